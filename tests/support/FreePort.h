#pragma once
// Ports for network tests that run beside others: one that no other test takes, and that no
// socket the system gives a port of its choosing can take either.
#include <cstdint>

namespace bvtest {

// A UDP port no socket of this machine holds right now, below the range the system gives
// out to sockets bound to port 0, and claimed for this process until it ends, so that no
// other test is given it; 0 when none could be had.
uint16_t FreeUdpPort();

}  // namespace bvtest
