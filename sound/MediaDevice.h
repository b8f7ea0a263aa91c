#pragma once
// The media commands of game code over files ("open "music.mid" alias music", "play music
// repeat", "status music mode"), played by the sound engine. The device keeps the aliases
// and the files they opened; a command for any other device ("cdaudio" and the rest)
// goes on to the machine's device, which answers as a drive without a disc.
//
// Replies are those of a command-string device: "playing", "paused" or "stopped" for the
// mode, lengths and positions in milliseconds (the one time format), "true" for a file
// that is open, and "" for a command that gives no text, a command it does not know, an
// alias that names nothing and a command it refuses (which then changes nothing).
#include <string>

#include "platform/MediaCommand.h"

// The device game code's media commands go to.
platform::MediaCommandDevice& Media_FileDevice();
// Stops and forgets every file the device opened (the start of the program again).
void Media_CloseAll();
