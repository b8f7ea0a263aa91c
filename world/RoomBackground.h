#pragma once
// What a room needs of its backgrounds: their size, for the slots stretched over it.
#include <cstdint>

// The size of an existing background; false when there is none.
[[nodiscard]] bool RoomBackground_Size(int32_t background, int32_t& width, int32_t& height);
