/*
 * Extends, joins and scans shared texts. Appending writes into the block when this text is its one
 * holder; otherwise it builds a fresh string and adopts that, so other holders keep the old text.
 * The joining operators reduce their CText operands to views and return a plain std::string,
 * leaving those blocks untouched.
 */
#include "core/SharedText.h"

#include <cstring>
#include <new>
#include <ostream>

const std::string& CText::EmptyString() noexcept
{
    // Made in place and never destroyed, so that no static destructor touches it.
    alignas(std::string) static unsigned char storage[sizeof(std::string)];
    static const std::string* const empty = new (storage) std::string();
    return *empty;
}

void CText::Drop() noexcept
{
    if (--m_block->refs == 0)
        delete m_block;
    m_block = nullptr;
}

bool CText::Bytes_AreAscii(std::string_view bytes) noexcept
{
    const char* p = bytes.data();
    size_t n = bytes.size();
    // ORs the bytes together so that one test of the top bits answers for the whole text. Tail
    // bytes land in the lowest byte, which the mask covers too: a C3 there leaves 80 set and gives
    // false.
    uint64_t high = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; n > 0; ++p, --n)
        high |= static_cast<unsigned char>(*p);
    return (high & 0x8080808080808080ULL) == 0;
}

CText& CText::append(std::string_view more)
{
    if (more.empty())
        return *this;
    if (m_block && m_block->refs == 1) {
        // What is known stays known: ASCII stays so only with ASCII added, and a text
        // with a longer character keeps it.
        if (m_block->ascii == kAsciiYes && !Bytes_AreAscii(more))
            m_block->ascii = kAsciiNo;
        m_block->text.append(more);  // copes with `more` lying in this very text
        return *this;
    }
    // Reached with no block or a shared one. Both parts are copied before the assignment lets go
    // of the old block, so `more` may point into it.
    std::string joined;
    joined.reserve(size() + more.size());
    joined.append(View());
    joined.append(more);
    return *this = CText(std::move(joined));
}

namespace {

std::string Join(std::string_view a, std::string_view b)
{
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a);
    out.append(b);
    return out;
}

}  // namespace

std::string operator+(const CText& a, const CText& b) { return Join(a.View(), b.View()); }
std::string operator+(const CText& a, std::string_view b) { return Join(a.View(), b); }
std::string operator+(const CText& a, const std::string& b) { return Join(a.View(), b); }
std::string operator+(const CText& a, const char* b) { return Join(a.View(), b); }
std::string operator+(const CText& a, char b) { return Join(a.View(), std::string_view(&b, 1)); }
std::string operator+(std::string_view a, const CText& b) { return Join(a, b.View()); }
std::string operator+(const std::string& a, const CText& b) { return Join(a, b.View()); }
// append returns an lvalue reference; without std::move the result would be a copy instead of
// taking over the buffer of `a`.
std::string operator+(std::string&& a, const CText& b) { return std::move(a.append(b.View())); }
std::string operator+(const char* a, const CText& b) { return Join(a, b.View()); }
std::string operator+(char a, const CText& b) { return Join(std::string_view(&a, 1), b.View()); }

std::ostream& operator<<(std::ostream& out, const CText& text) { return out << text.View(); }
