// A file game code opens with a media command, and the command's words: the file's length
// and any stretch of it are read without fault, a stretch reads back as a file of the
// same kind no longer than the file, and every command splits into words.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "platform/MediaCommand.h"
#include "sound/MediaFile.h"

static void MediaFileTarget_Initialise()
{
    bvfuzz::StartUp();
}

// The input: a command line, then the file's bytes.
static int MediaFileTarget_TestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* newline = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    const size_t split = newline ? size_t(newline - data) : size;
    platform::RMediaCommand command;
    if (platform::MediaCommand_Parse(std::string(reinterpret_cast<const char*>(data), split), command))
        bvfuzz::Check(command.options.size() + 2 <= split + 2, "more words than the command has characters");
    const std::vector<uint8_t> bytes(data + std::min(size, split + 1), data + size);
    RMediaFile file;
    if (!MediaFile_Read(bytes, file))
        return 0;
    bvfuzz::Check(file.lengthMs >= 0, "a negative length");
    const int64_t third = file.lengthMs / 3;
    for (const auto& [from, to] : {std::pair<int64_t, int64_t>{0, file.lengthMs}, {third, 2 * third}, {third, third + 1}}) {
        const std::vector<uint8_t> stretch = MediaFile_Cut(file, from, to);
        if (stretch.empty())
            continue;
        RMediaFile again;
        bvfuzz::Check(MediaFile_Read(stretch, again) && again.kind == file.kind, "a stretch that is no file of its kind");
        bvfuzz::Check(again.lengthMs <= file.lengthMs + 1, "a stretch longer than its file");
    }
    return 0;
}

BV_FUZZ_TARGET(media_file, MediaFileTarget_Initialise, MediaFileTarget_TestOneInput);
