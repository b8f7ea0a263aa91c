#pragma once
// Ports for network tests that run beside others: one the system has just found free.
#include <cstdint>

namespace bvtest {

// A UDP port no socket of this machine holds right now (the system's choice for a
// socket bound to port 0); 0 when none could be had.
uint16_t FreeUdpPort();

}  // namespace bvtest
