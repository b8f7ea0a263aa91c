#include "script/CodeError.h"

#include <new>

#include <algorithm>

#include "core/Utf16.h"
#include "script/Code.h"

namespace {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';

struct RTextPlace {
    int32_t line = 1;
    int32_t column = 0;
    std::u16string sourceLine;
};

// Line and column of the character at `pos` (1-based, already clamped), and its line.
// A CR breaks a line, and so does an LF that does not follow a CR; so the LF of a
// CR LF pair counts as a column.
RTextPlace Text_Locate(const std::u16string& text, size_t pos)
{
    RTextPlace place;
    for (size_t k = 0; k < pos; ++k) {
        char16_t ch = text[k];
        if (ch == kCR || (ch == kLF && (k == 0 || text[k - 1] != kCR))) {
            ++place.line;
            place.column = 0;
        } else {
            ++place.column;
        }
    }
    if (pos == 0)
        return place;
    size_t start = pos - 1;
    while (start > 0 && text[start - 1] != kCR)
        --start;
    size_t end = text.find(kCR, start);
    if (end == std::u16string::npos)
        end = text.size();
    place.sourceLine = text.substr(start, end - start);
    return place;
}

}  // namespace

void Code_SetError(const CCode& code, int32_t position, std::string_view message)
{
    if (Code_ErrorFlag)
        return;
    // Built aside and set at the end: an error that memory running out interrupts must not
    // leave the flag set with an empty message, which every later report would then show.
    std::string out;
    try {
        std::u16string text = Utf8_ToUtf16(code.GetText());
        int64_t pos = std::max<int64_t>(position, 1);
        pos = std::min<int64_t>(pos, static_cast<int64_t>(text.size()));
        RTextPlace place = Text_Locate(text, static_cast<size_t>(pos));
        if (code.Kind() == kCodeProgram) {
            out = "Error in code at line " + std::to_string(place.line) + ":\r   " + Utf16_ToUtf8(place.sourceLine) +
                  "\r" + std::string(static_cast<size_t>(place.column) + 1, ' ') + "^\rat position " +
                  std::to_string(place.column) + ": ";
        } else {
            out = "Error in expression:" + code.GetText() + "\r position " + std::to_string(place.column) + ": ";
        }
        out += message;
        Code_ErrorMessage.assign(out);
    } catch (const std::bad_alloc&) {
        // No memory to place the error in its code: the message alone still says what went
        // wrong, and fits the room the recorded text keeps.
        Code_ErrorMessage.assign(message.substr(0, std::max(Code_ErrorMessage.capacity(), size_t(1)) - 1));
    }
    Code_ErrorFlag = true;
}

void Code_ClearError() { Code_ErrorFlag = false; }
