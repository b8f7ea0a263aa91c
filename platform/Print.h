#pragma once
// Plain text on paper: lines in a fixed-pitch face, broken into pages inside a margin of
// 200 printer units (taken at 600 per inch, so a third of an inch on every printer) on
// each side. The desktop's print dialog sends it to a printer or a file; the same pages
// can be written straight to a PDF file, which needs no display.
#include <string>

namespace platform {

// `title` names the print job (and the PDF document). Lines end with CR LF or LF.
[[nodiscard]] bool Print_TextToPdf(const std::string& title, const std::string& text, const std::string& path);
// The print dialog, then the pages printed; false when cancelled, failed, or with no
// display.
[[nodiscard]] bool Print_TextWithDialog(const std::string& title, const std::string& text);
// The number of pages the text takes on the PDF file's paper (A4).
int Print_PdfPageCount(const std::string& text);

}  // namespace platform
