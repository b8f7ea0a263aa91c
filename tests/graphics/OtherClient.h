#pragma once
// What another program on the same X server does to us, for the real-window tests.
namespace bvtest {

// Moves the pointer to a screen position from a connection of its own, as another
// program would; false when there is no X server to connect to.
bool OtherClient_WarpPointer(int x, int y);

}  // namespace bvtest
