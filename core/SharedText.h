#pragma once
// The text of a value: an immutable UTF-8 text shared by every value that holds it.
// Copying one is a pointer copy and a count; the empty text is no block at all, so a real
// and an empty text cost no allocation. The read side looks like std::string's, and a
// CText turns into a std::string_view or a const std::string& for nothing, so code that
// reads a text reads it as it would a string.
//
// The count is not atomic: values live on the game's thread. Anything a worker thread is
// given (sound, network, movie, dialogs) is a std::string copied from the text, never a
// CText.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

class CText {
public:
    static constexpr size_t npos = std::string::npos;

    CText() noexcept = default;
    CText(const char* text) { Adopt(std::string(text)); }  // NOLINT: implicit, as a literal is
    explicit CText(std::string_view text) { Adopt(std::string(text)); }
    explicit CText(const std::string& text) { Adopt(std::string(text)); }
    explicit CText(std::string&& text) { Adopt(std::move(text)); }
    // A text its maker knows holds only ASCII characters (bytes below 128), so that the
    // question is never asked of it.
    [[nodiscard]] static CText FromAscii(std::string&& text)
    {
        CText out(std::move(text));
        if (out.m_block)
            out.m_block->ascii = kAsciiYes;
        return out;
    }
    CText(const CText& other) noexcept : m_block(other.m_block)
    {
        if (m_block)
            ++m_block->refs;
    }
    CText(CText&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    ~CText() { Release(); }

    CText& operator=(const CText& other) noexcept
    {
        RBlock* block = other.m_block;  // read first: `other` may be this very text
        if (block)
            ++block->refs;
        Release();
        m_block = block;
        return *this;
    }
    CText& operator=(CText&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }
    CText& operator=(const char* text) { return *this = CText(text); }
    CText& operator=(std::string_view text) { return *this = CText(text); }
    CText& operator=(const std::string& text) { return *this = CText(text); }
    CText& operator=(std::string&& text) { return *this = CText(std::move(text)); }

    // Reading.
    [[nodiscard]] bool empty() const noexcept { return m_block == nullptr; }
    [[nodiscard]] size_t size() const noexcept { return m_block ? m_block->text.size() : 0; }
    [[nodiscard]] size_t length() const noexcept { return size(); }
    [[nodiscard]] const char* data() const noexcept { return m_block ? m_block->text.data() : ""; }
    [[nodiscard]] const char* c_str() const noexcept { return data(); }
    [[nodiscard]] const char* begin() const noexcept { return data(); }
    [[nodiscard]] const char* end() const noexcept { return data() + size(); }
    // i < size(); as for a string, i == size() reads the terminating 0.
    [[nodiscard]] char operator[](size_t i) const noexcept { return data()[i]; }
    [[nodiscard]] char front() const noexcept { return data()[0]; }
    [[nodiscard]] char back() const noexcept { return data()[size() - 1]; }
    [[nodiscard]] std::string_view View() const noexcept
    {
        return m_block ? std::string_view(m_block->text) : std::string_view();
    }
    [[nodiscard]] const std::string& Str() const noexcept { return m_block ? m_block->text : EmptyString(); }
    operator std::string_view() const noexcept { return View(); }  // NOLINT: implicit by design
    operator const std::string&() const noexcept { return Str(); }  // NOLINT: implicit by design

    [[nodiscard]] int compare(std::string_view other) const noexcept { return View().compare(other); }
    [[nodiscard]] size_t find(std::string_view what, size_t from = 0) const noexcept { return View().find(what, from); }
    [[nodiscard]] size_t find(char c, size_t from = 0) const noexcept { return View().find(c, from); }
    [[nodiscard]] size_t rfind(std::string_view what, size_t from = npos) const noexcept
    {
        return View().rfind(what, from);
    }
    [[nodiscard]] size_t rfind(char c, size_t from = npos) const noexcept { return View().rfind(c, from); }
    [[nodiscard]] std::string substr(size_t from = 0, size_t count = npos) const { return Str().substr(from, count); }
    [[nodiscard]] bool starts_with(std::string_view prefix) const noexcept { return View().starts_with(prefix); }
    [[nodiscard]] bool ends_with(std::string_view suffix) const noexcept { return View().ends_with(suffix); }

    // Changing. A shared block is never written: the text that changes gets a block of its
    // own, and only a block this text alone holds is extended in place.
    void clear() noexcept { Release(); }
    CText& append(std::string_view more);
    CText& operator+=(std::string_view more) { return append(more); }
    CText& operator+=(const CText& more)
    {
        if (empty())
            return *this = more;  // nothing to join: the other block is shared
        return append(more.View());
    }
    CText& operator+=(const char* more) { return append(std::string_view(more)); }
    CText& operator+=(const std::string& more) { return append(std::string_view(more)); }
    CText& operator+=(char c) { return append(std::string_view(&c, 1)); }
    void swap(CText& other) noexcept { std::swap(m_block, other.m_block); }

    // Whether every byte is below 128, so that a byte is a character and a UTF-16 unit.
    // Worked out once for a shared text and kept with it; the empty text is ASCII.
    [[nodiscard]] bool IsAscii() const noexcept
    {
        if (!m_block)
            return true;
        if (m_block->ascii == kAsciiUnknown)
            m_block->ascii = Bytes_AreAscii(m_block->text) ? kAsciiYes : kAsciiNo;
        return m_block->ascii == kAsciiYes;
    }
    [[nodiscard]] static bool Bytes_AreAscii(std::string_view bytes) noexcept;

    // Whether the two hold the one block (two empty texts hold none, and share nothing).
    [[nodiscard]] bool SharesWith(const CText& other) const noexcept { return m_block && m_block == other.m_block; }
    // How many texts hold this one's block; 0 for the empty text.
    [[nodiscard]] size_t UseCount() const noexcept { return m_block ? m_block->refs : 0; }

    friend bool operator==(const CText& a, const CText& b) noexcept
    {
        return a.m_block == b.m_block || a.View() == b.View();
    }
    friend bool operator==(const CText& a, std::string_view b) noexcept { return a.View() == b; }
    friend bool operator==(const CText& a, const std::string& b) noexcept { return a.View() == std::string_view(b); }
    friend bool operator==(const CText& a, const char* b) noexcept { return a.View() == std::string_view(b); }
    // Byte order, as std::string has it (the language's own order is Utf16_Compare's).
    friend auto operator<=>(const CText& a, const CText& b) noexcept { return a.View() <=> b.View(); }
    friend auto operator<=>(const CText& a, std::string_view b) noexcept { return a.View() <=> b; }
    friend auto operator<=>(const CText& a, const std::string& b) noexcept { return a.View() <=> std::string_view(b); }
    friend auto operator<=>(const CText& a, const char* b) noexcept { return a.View() <=> std::string_view(b); }

private:
    static constexpr int8_t kAsciiUnknown = -1, kAsciiNo = 0, kAsciiYes = 1;
    struct RBlock {
        size_t refs;
        std::string text;  // never empty
        int8_t ascii = kAsciiUnknown;  // whether text is all ASCII, once asked
    };

    static const std::string& EmptyString() noexcept;
    void Adopt(std::string&& text)
    {
        if (!text.empty())
            m_block = new RBlock{1, std::move(text), kAsciiUnknown};
    }
    // The test for no block stays where the text is let go of: most texts of values are
    // empty, and their release is that test alone.
    void Release() noexcept
    {
        if (m_block)
            Drop();
    }
    void Drop() noexcept
    {
        if (--m_block->refs == 0)
            delete m_block;
        m_block = nullptr;
    }

    RBlock* m_block = nullptr;
};

inline void swap(CText& a, CText& b) noexcept { a.swap(b); }

// Joining gives a std::string, as joining strings does.
std::string operator+(const CText& a, const CText& b);
std::string operator+(const CText& a, std::string_view b);
std::string operator+(const CText& a, const std::string& b);
std::string operator+(const CText& a, const char* b);
std::string operator+(const CText& a, char b);
std::string operator+(std::string_view a, const CText& b);
std::string operator+(const std::string& a, const CText& b);
std::string operator+(std::string&& a, const CText& b);
std::string operator+(const char* a, const CText& b);
std::string operator+(char a, const CText& b);

std::ostream& operator<<(std::ostream& out, const CText& text);
