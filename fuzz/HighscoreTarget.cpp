// High-score values as the registry gives them back: any text (another program, or a
// damaged store, may have written it). Decoding never fails, and what it gives is stored
// and read back unchanged.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "windows/Highscore.h"

static int HighscoreTarget_TestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int32_t gameId = int32_t(uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                                   uint32_t(data[3]) << 24);
    const std::string text(bvfuzz::AsText(data + 4, size - 4));
    std::string name;
    int32_t score = 0;
    Highscore_Decode(text, gameId, name, score);
    std::string again;
    int32_t againScore = 0;
    Highscore_Decode(Highscore_Encode(name, score, gameId), gameId, again, againScore);
    size_t characters = 0;
    for (unsigned char c : name)
        characters += (c & 0xC0) != 0x80;
    if (againScore != score || (characters <= kHighscoreMaxName && again != name)) {
        std::fprintf(stderr, "a decoded rank does not read back as it was written\n");
        std::abort();
    }
    return 0;
}

BV_FUZZ_TARGET(highscore, nullptr, HighscoreTarget_TestOneInput);
