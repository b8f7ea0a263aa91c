#pragma once
// CD audio: every operation is a few command strings to the device alias "cdaudio",
// asking afresh for what it needs; nothing is kept between calls. Times are whole
// milliseconds. The device's time format is switched per operation and left as "tmsf"
// (track:minutes:seconds:frames) by every operation that changed it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/MediaCommand.h"

// Where the commands go: the device of game code's media files (which passes the CD's
// commands on to the machine's), unless a test hands in its own (nullptr gives it back).
void CD_SetDevice(platform::MediaCommandDevice* device);

// One command with a reply buffer of `bufferSize` characters: the reply, up to its
// terminating zero, holds at most bufferSize - 1 of them; empty when the device refuses
// the command.
std::string Media_SendCommand(const std::string& command, size_t bufferSize);
// The reply buffer of the media-command built-in.
constexpr size_t kMediaReplyBuffer = 255;

// A command of the CD operations, with their reply buffer of 20 characters.
std::string CD_SendCommand(const std::string& command);
// The number the reply's digits make, in order (0 without any); the largest Integer
// when they make more.
int32_t CD_ParseNumber(const std::string& reply);

void CD_Init();
[[nodiscard]] bool CD_Present();
int32_t CD_TrackCount();
[[nodiscard]] bool CD_Playing();
// True while paused, and for a stopped disc.
[[nodiscard]] bool CD_Paused();
int32_t CD_CurrentTrack();
int32_t CD_Length();
int32_t CD_TrackLength(int32_t track);
int32_t CD_Position();
// Within the current track; frames are left out.
int32_t CD_TrackPosition();
// Plays the tracks first to last; from first to the end of the disc when last is the
// last track or beyond it.
void CD_Play(int32_t first, int32_t last);
void CD_Stop();
void CD_Pause();
void CD_Resume();
void CD_SetPosition(int32_t ms);
void CD_SetTrackPosition(int32_t ms);
void CD_OpenDoor();
void CD_CloseDoor();
