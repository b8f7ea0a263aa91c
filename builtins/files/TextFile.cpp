/*
 * Reads and writes game text files through one stdio stream, taking a byte at a time when reading.
 * Both end tests peek without moving, and the readers loop on them, so reading a string or a
 * number stops in front of a line end and only TextFile_ReadLn passes it. Closing accepts a file
 * that is not open; the other operations on a stream need a successful open first.
 */
#include "builtins/files/TextFile.h"

#include <cinttypes>
#include <cmath>

#include "platform/Files.h"

namespace {

constexpr int kEndOfFile = 26;

// One pushed-back byte is all that stdio guarantees, so nothing may push back a second one before
// the next read.
int TextFile_Peek(RTextFile& f)
{
    int c = std::getc(f.file);
    if (c != EOF)
        std::ungetc(c, f.file);
    return c;
}

}  // namespace

bool TextFile_Open(RTextFile& f, const std::string& path, TextFileMode mode)
{
    f.file = nullptr;
    if (path.empty())
        return false;
    // Only a regular file: a pipe would hang the game and a device such as /dev/zero
    // has no end for a line to reach.
    f.file = platform::File_OpenStream(path, mode == TextFileMode::Read    ? platform::FileStreamMode::Read
                                             : mode == TextFileMode::Write ? platform::FileStreamMode::Write
                                                                           : platform::FileStreamMode::Append);
    return f.file != nullptr;
}

bool TextFile_Close(RTextFile& f)
{
    if (!f.file)
        return true;
    // fclose writes out what is still buffered, so a full disk may show only here; the stream is
    // gone even then, hence the reset below.
    bool ok = std::fclose(f.file) == 0;
    f.file = nullptr;
    return ok;
}

bool TextFile_Eof(RTextFile& f)
{
    // A read error also peeks as EOF, which ends the loops of the readers; their ferror test then
    // tells it from a real end.
    int c = TextFile_Peek(f);
    return c == EOF || c == kEndOfFile;
}

bool TextFile_Eoln(RTextFile& f)
{
    int c = TextFile_Peek(f);
    return c == EOF || c == kEndOfFile || c == '\r' || c == '\n';
}

bool TextFile_ReadString(RTextFile& f, std::string& out)
{
    out.clear();
    while (!TextFile_Eoln(f))
        out.push_back(static_cast<char>(std::getc(f.file)));
    return !std::ferror(f.file);
}

bool TextFile_ReadReal(RTextFile& f, double& out)
{
    double value = 0, sign = 1, divisor = 1;
    bool started = false;
    while (!TextFile_Eoln(f)) {
        int c = std::getc(f.file);
        if ((c == ' ' || c == '\t') && !started)
            continue;
        if (c == '-' && !started) {
            sign = -1;
        } else if (c >= '0' && c <= '9') {
            started = true;
            int d = c - '0';
            // A divisor of 1 means the integer part is still being read. For "12.5" the value goes
            // 1, 12, then 12 + 5 / 10, and a second point ends the number.
            if (divisor == 1) {
                value = value * 10 + d;
            } else {
                value += d / divisor;
                divisor *= 10;
            }
        } else if ((c == '.' || c == ',') && divisor == 1) {
            divisor = 10;
            started = false;
        } else {
            break;
        }
    }
    out = value * sign;
    return !std::ferror(f.file);
}

bool TextFile_ReadLn(RTextFile& f)
{
    while (!TextFile_Eoln(f))
        std::getc(f.file);
    // At the end of the file nothing is consumed, so a byte 26 stays in place for later end tests.
    if (!TextFile_Eof(f)) {
        if (std::getc(f.file) == '\r' && TextFile_Peek(f) == '\n')
            std::getc(f.file);
    }
    return !std::ferror(f.file);
}

bool TextFile_Write(RTextFile& f, const std::string& text, bool flush)
{
    bool ok = std::fwrite(text.data(), 1, text.size(), f.file) == text.size();
    // The flush comes first in the condition so that it runs even after a short write.
    if (flush)
        ok = std::fflush(f.file) == 0 && ok;
    return ok;
}

std::string TextFile_FormatReal(double x)
{
    std::string text = " ";
    if (x < 0) {
        text += "-";
        // Working on the magnitude makes the cut go towards zero: -2.5 gives " -2.500000", where
        // the floor of -2.5 itself would be -3.
        x = -x;
    }
    // Infinity and NaN must leave here, as their fraction could not be converted to an integer
    // below.
    if (!std::isfinite(x))
        return text + (std::isnan(x) ? "nan" : "inf");
    // The fraction is taken in extended precision and cut, so 0.3 (just below 3/10 as a
    // double) gives 299999 millionths.
    long double whole = std::floor(static_cast<long double>(x));
    long double fraction = std::floor((static_cast<long double>(x) - whole) * 1000000.0L);
    char digits[400];  // the largest double has 309 digits
    std::snprintf(digits, sizeof digits, "%.0Lf", whole);
    text += digits;
    if (fraction != 0) {
        std::snprintf(digits, sizeof digits, ".%06" PRId64, static_cast<int64_t>(fraction));
        text += digits;
    }
    return text;
}
