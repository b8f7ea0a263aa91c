/*
 * Splits a media command into a lower-case verb, a device and the remaining words as options. For
 * example, PLAY "My Song" wait gives the verb play, the device My Song with its case kept, and the
 * option wait.
 */
#include "platform/MediaCommand.h"

#include <algorithm>

namespace platform {

std::string MediaCommand_Lower(const std::string& word)
{
    std::string lower = word;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

bool MediaCommand_Parse(const std::string& text, RMediaCommand& out)
{
    out = RMediaCommand();
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++at;
            continue;
        }
        std::string word;
        if (c == '"') {
            const size_t close = text.find('"', at + 1);
            // A quote left open takes the rest of the text; the position then lands one past the
            // size, which ends the loop.
            const size_t end = close == std::string::npos ? text.size() : close;
            word = text.substr(at + 1, end - at - 1);
            at = end + 1;
        } else {
            const size_t end = text.find_first_of(" \t\r\n", at);
            word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? text.size() : end;
        }
        words.push_back(std::move(word));
    }
    if (words.empty())
        return false;
    out.verb = MediaCommand_Lower(words[0]);
    if (words.size() > 1)
        out.device = words[1];
    // The min keeps the start within the list when there is a verb alone.
    out.options.assign(words.begin() + std::min<size_t>(2, words.size()), words.end());
    return true;
}

}  // namespace platform
