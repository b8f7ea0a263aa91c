#pragma once
// The text files of game code: buffered, CR LF line ends, texts as their bytes, numbers
// as plain digits. A line ends at CR or LF (CR LF counts as one end), and the file ends
// at byte 26 or at its physical end, so nothing after a byte 26 is ever read.
#include <cstdio>
#include <string>

struct RTextFile {
    FILE* file = nullptr;
};

enum class TextFileMode { Read, Write, Append };

// Opens the real path; false when it cannot be opened (a folder cannot be read as a file).
[[nodiscard]] bool TextFile_Open(RTextFile& f, const std::string& path, TextFileMode mode);
// Closes the file when open; false when buffered text could not be written. The file
// counts as closed either way.
[[nodiscard]] bool TextFile_Close(RTextFile& f);

[[nodiscard]] bool TextFile_Eof(RTextFile& f);
[[nodiscard]] bool TextFile_Eoln(RTextFile& f);
// The rest of the line without its end, which stays unread. False on a read failure.
[[nodiscard]] bool TextFile_ReadString(RTextFile& f, std::string& out);
// A number as game code writes them; the character that ends it is consumed, the line
// end is not. False on a read failure, with `out` the number read so far.
[[nodiscard]] bool TextFile_ReadReal(RTextFile& f, double& out);
// Past the rest of the line and its end.
[[nodiscard]] bool TextFile_ReadLn(RTextFile& f);
// Writes the bytes; with `flush`, hands them to the system at once.
[[nodiscard]] bool TextFile_Write(RTextFile& f, const std::string& text, bool flush);

// A real as text files hold it: a blank (and "-" when negative), the integer part,
// then "." and six digits of the fraction, cut (not rounded), when they are not all 0.
std::string TextFile_FormatReal(double x);
