#pragma once
// Screenshots of the drawing area: "screenshot" + n + ".png" in a folder, n the lowest
// number from 100 up whose file does not exist yet.
#include <string>

// The file name the next screenshot in `folder` takes.
std::string Screenshot_NextFileName(const std::string& folder);
// Reads the whole drawing area back and writes it opaque as PNG under the next free
// name in `folder`; the name written, or empty when nothing could be read or written.
std::string Screenshot_Save(const std::string& folder);
