#include "core/SharedText.h"

#include <new>
#include <ostream>

const std::string& CText::EmptyString() noexcept
{
    // Made in place and never destroyed, so that no static destructor touches it.
    alignas(std::string) static unsigned char storage[sizeof(std::string)];
    static const std::string* const empty = new (storage) std::string();
    return *empty;
}

CText& CText::append(std::string_view more)
{
    if (more.empty())
        return *this;
    if (m_block && m_block->refs == 1) {
        m_block->text.append(more);  // copes with `more` lying in this very text
        return *this;
    }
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
std::string operator+(std::string&& a, const CText& b) { return std::move(a.append(b.View())); }
std::string operator+(const char* a, const CText& b) { return Join(a, b.View()); }
std::string operator+(char a, const CText& b) { return Join(std::string_view(&a, 1), b.View()); }

std::ostream& operator<<(std::ostream& out, const CText& text) { return out << text.View(); }
