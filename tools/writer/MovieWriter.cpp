/*
 * Builds a whole movie in memory, one filled picture for each colour and an optional sine tone,
 * then hands it to the platform encoder, whose result is returned.
 */
#include "tools/writer/MovieWriter.h"

#include <cmath>

#include "platform/MovieEncoder.h"

namespace {

constexpr int kToneRate = 44100;

}  // namespace

bool Movie_Write(const std::string& path, const RMovieRecipe& recipe)
{
    platform::MovieContent content;
    content.width = recipe.width;
    content.height = recipe.height;
    content.framesPerSecond = recipe.framesPerSecond;
    for (const int32_t color : recipe.colors) {
        platform::Image picture;
        picture.width = recipe.width;
        picture.height = recipe.height;
        picture.bgra.resize(size_t(recipe.width) * size_t(recipe.height) * 4);
        // Red is in the low byte: 0x102030 gives r 0x30, g 0x20 and b 0x10, stored below as b, g,
        // r and an opaque alpha.
        const uint8_t b = uint8_t(color >> 16), g = uint8_t(color >> 8), r = uint8_t(color);
        for (size_t i = 0; i < picture.bgra.size(); i += 4) {
            picture.bgra[i] = b;
            picture.bgra[i + 1] = g;
            picture.bgra[i + 2] = r;
            picture.bgra[i + 3] = 255;
        }
        content.frames.push_back(std::move(picture));
    }
    if (recipe.sound) {
        content.sampleRate = kToneRate;
        // Multiplying before dividing keeps short movies from losing their sound: 3 frames at 10
        // per second give 13230 samples, while 3 / 10 alone would be 0. The rate must not be zero
        // here.
        const int total = static_cast<int>(recipe.colors.size()) * kToneRate / recipe.framesPerSecond;
        content.samples.resize(size_t(total));
        for (int k = 0; k < total; ++k)
            content.samples[size_t(k)] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * k / kToneRate));
    }
    return platform::Movie_Encode(path, content);
}
