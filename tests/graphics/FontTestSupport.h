#pragma once
// What the font tests share: a rasteriser whose glyphs are plain rectangles with metrics
// computed from the character, and the test font configuration (only the faces the
// tests rely on).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Font.h"
#include "platform/SystemFonts.h"
#include "tests/support/Harness.h"

namespace bvtest {

// Glyph metrics of the fake faces, a function of the character alone.
struct RFakeGlyph {
    int bbx, bby, ox, oy, inc;
    bool ink;
};

inline RFakeGlyph FakeGlyph(char32_t ch)
{
    if (ch == U' ')
        return {0, 0, 0, 0, 0, false};  // no ink and no advance: the face's average width stands in
    const int n = int(ch % 97);
    const int bbx = n % 5 + 1, bby = n % 7 + 2;
    return {bbx, bby, n % 3 - 1, bby - n % 2, bbx + 1, true};
}

class FakeFace : public platform::FontFace {
public:
    explicit FakeFace(std::vector<char32_t>& asked) : m_asked(asked) {}
    static constexpr platform::FontMetrics kMetrics{9, 3, 12, 5, 8};
    platform::FontMetrics Metrics() const override { return kMetrics; }
    bool Glyph(char32_t ch, platform::GlyphMetrics& out) override
    {
        m_asked.push_back(ch);
        const RFakeGlyph g = FakeGlyph(ch);
        out = {g.ink ? g.bbx : 0, g.ink ? g.bby : 0, g.ox, g.oy, g.inc, g.ink};
        return true;
    }
    // Full coverage over the whole box.
    bool Render(char32_t ch, int levels, platform::GlyphBitmap& out) override
    {
        Glyph(ch, out.metrics);
        m_asked.pop_back();
        out.pitch = (out.metrics.blackBoxX + 3) / 4 * 4;
        out.coverage.assign(size_t(out.pitch) * size_t(out.metrics.blackBoxY), 0);
        for (int y = 0; y < out.metrics.blackBoxY; ++y)
            for (int x = 0; x < out.metrics.blackBoxX; ++x)
                out.coverage[size_t(y * out.pitch + x)] = uint8_t(levels);
        return true;
    }

private:
    std::vector<char32_t>& m_asked;
};

// Opens every face but "missing"; remembers the requests and the characters asked for.
class FakeRasterizer : public platform::FontRasterizer {
public:
    std::unique_ptr<platform::FontFace> Open(const platform::FontRequest& request) override
    {
        requests.push_back(request);
        if (request.face == "missing")
            return nullptr;
        return std::make_unique<FakeFace>(asked);
    }
    std::vector<platform::FontRequest> requests;
    std::vector<char32_t> asked;
};

// Every stored field alike.
inline void ExpectSameFont(const CFont& a, const CFont& b)
{
    EXPECT_EQ(a.s_name, b.s_name);
    EXPECT_EQ(a.s_size, b.s_size);
    EXPECT_EQ(a.s_bold, b.s_bold);
    EXPECT_EQ(a.s_italic, b.s_italic);
    EXPECT_EQ(a.s_first, b.s_first);
    EXPECT_EQ(a.s_last, b.s_last);
    EXPECT_EQ(a.s_charset, b.s_charset);
    EXPECT_EQ(a.s_AntiAlias, b.s_AntiAlias);
    EXPECT_EQ(a.s_x, b.s_x);
    EXPECT_EQ(a.s_y, b.s_y);
    EXPECT_EQ(a.s_w, b.s_w);
    EXPECT_EQ(a.s_h, b.s_h);
    EXPECT_EQ(a.s_shift, b.s_shift);
    EXPECT_EQ(a.s_offset, b.s_offset);
    EXPECT_EQ(a.s_bw, b.s_bw);
    EXPECT_EQ(a.s_bh, b.s_bh);
    EXPECT_EQ(a.s_bytes, b.s_bytes);
}

// Puts a fake rasteriser in place for the test.
class FakeFontTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Font_SetRasterizer(&fake); }
    void TearDown() override
    {
        Font_ClearAll();
        platform::Font_SetRasterizer(nullptr);
    }
    FakeRasterizer fake;
};

// Points fontconfig at the test configuration while it lives; the old setting comes back
// afterwards.
class TestFontConfig {
public:
    TestFontConfig()
    {
        if (const char* old = std::getenv("FONTCONFIG_FILE"))
            m_old = old;
        setenv("FONTCONFIG_FILE", (SourceDir() + "/tests/support/fonts/fonts.conf").c_str(), 1);
        platform::Font_ReloadConfig();
    }
    ~TestFontConfig()
    {
        if (m_old)
            setenv("FONTCONFIG_FILE", m_old->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
        platform::Font_ReloadConfig();
    }
    TestFontConfig(const TestFontConfig&) = delete;
    TestFontConfig& operator=(const TestFontConfig&) = delete;

private:
    std::optional<std::string> m_old;
};

}  // namespace bvtest
