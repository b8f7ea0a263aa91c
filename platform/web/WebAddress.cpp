// Addresses for the web engine, in every build: what is an address and how a file name
// becomes one.
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/Web.h"

namespace platform {

namespace {

bool g_enabled = true;

bool Scheme_Char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }

// The slash counts as unreserved here so that path separators pass through unescaped.
bool Unreserved(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

bool Web_Available() { return Web_Built() && g_enabled; }

void Web_SetEnabled(bool enabled) { g_enabled = enabled; }

bool Web_IsAddress(const std::string& text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    size_t k = 1;
    while (k < text.size() && Scheme_Char(text[k]))
        ++k;
    // A scheme needs two characters or more, so a drive letter is not taken for one: "http:" stops
    // at k = 4 and passes, "C:/a" stops at k = 1 and does not.
    return k >= 2 && k < text.size() && text[k] == ':';
}

std::string Web_AddressFor(const std::string& text)
{
    if (text.empty() || Web_IsAddress(text))
        return text;
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(text, ec);
    if (ec)
        path = text;
    const std::string plain = path.lexically_normal().string();
    static const char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char c : plain) {
        if (Unreserved(c)) {
            address += c;
        } else {
            // Unsigned, because a negative char would index outside kHex; each byte of a
            // multi-byte character is escaped by itself.
            const auto b = static_cast<unsigned char>(c);
            address += '%';
            address += kHex[b >> 4];
            address += kHex[b & 15];
        }
    }
    return address;
}

}  // namespace platform
