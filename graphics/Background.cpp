/*
 * Keeps a picture in memory and a texture made from it in step. Each way of making a new picture,
 * apart from the plain stream load, clears the old one, fills i_bitmap, adjusts its pixels where
 * needed and then calls InitTexture. That order matters, since the texture is built from i_bitmap
 * as it stands at the call. The object owns its texture: copies build their own, and moves hand it
 * over.
 */
#include "graphics/Background.h"

#include "core/CStream.h"
#include "graphics/ImagePreparation.h"
#include "graphics/ImageTexture.h"
#include "graphics/ResourceFile.h"

CBackground& CBackground::operator=(const CBackground& back)
{
    Assign(back);
    return *this;
}

CBackground& CBackground::operator=(CBackground&& back) noexcept
{
    if (this == &back)
        return *this;
    // The texture held here is freed before i_tex is overwritten, or its index would be lost.
    Clear();
    i_bitmap = std::move(back.i_bitmap);
    i_tex = back.i_tex;
    // Without this the source's destructor would free the texture that now belongs here.
    back.i_tex = -1;
    return *this;
}

CBackground::~CBackground() { FreeTexture(); }

void CBackground::Clear()
{
    i_bitmap.Clear();
    FreeTexture();
}

void CBackground::Assign(const CBackground& back)
{
    if (this == &back)
        return;
    Clear();
    i_bitmap = back.i_bitmap;
    InitTexture();
}

bool CBackground::LoadFromStream(CStream& stream)
{
    Clear();
    try {
        // The version is read first, and on a mismatch the image is not read at all. After a
        // success InitTexture must still be called before anything can be drawn.
        return stream.ReadInteger() == kBackgroundVersion && i_bitmap.LoadFromStream(stream);
    } catch (const EStreamError&) {
        return false;
    }
}

void CBackground::SaveToStream(CStream& stream) const
{
    stream.WriteInteger(kBackgroundVersion);
    i_bitmap.SaveToStream(stream);
}

bool CBackground::LoadFromFile(const std::string& fname, bool removeback, bool smooth)
{
    // The old picture goes before the file is tried, so a failed load leaves this background
    // empty.
    Clear();
    if (!i_bitmap.LoadFromImageFile(fname))
        return false;
    BM32_PrepareLoaded(&i_bitmap, removeback, smooth);
    InitTexture();
    return true;
}

bool CBackground::LoadFromBackgroundFile(const std::string& fname)
{
    std::unique_ptr<CStream> body;
    if (!ResourceFile_Read(fname, body))
        return false;
    // Cleared only once the file has been read: an unreadable file leaves the old picture in
    // place, while a wrong version loses it.
    Clear();
    try {
        if (body->ReadInteger() != kBackgroundVersion)
            return false;
        // Settings of the editor that the runner has no use for.
        body->ReadBoolean();
        // These values must still be read, as the image follows them in the stream.
        for (int i = 0; i < 6; ++i)
            body->ReadInteger();
        if (!i_bitmap.LoadFromStream(*body))
            return false;
    } catch (const EStreamError&) {
        Clear();
        return false;
    }
    BM32_FixTransparentColors(&i_bitmap);
    InitTexture();
    return true;
}

void CBackground::CreateFromBitmap(const platform::Image& bbb, bool removeback, bool smooth)
{
    Clear();
    i_bitmap.AssignGraphic(bbb);
    BM32_PrepareLoaded(&i_bitmap, removeback, smooth);
    InitTexture();
}

void CBackground::CreateColor(int w, int h, int32_t col)
{
    Clear();
    i_bitmap = TBitmap32(w, h, BM32_MakeColor32(col, 255));
    InitTexture();
}

void CBackground::CreateGradient(int w, int h, int32_t col1, int32_t col2, int kind)
{
    Clear();
    i_bitmap = BM32_CreateGradient(w, h, col1, col2, kind);
    InitTexture();
}

void CBackground::SetAlphaFromBackground(const CBackground& back)
{
    const TBitmap32 source = back.i_bitmap;  // back may be this background
    BM32_AlphaFromLuminance(&i_bitmap, &source);
    InitTexture();
}

void CBackground::InitTexture()
{
    // Frees the old texture first, so calling this again after a change of pixels replaces the
    // texture.
    FreeTexture();
    i_tex = ImageTexture_Create(i_bitmap);
}

void CBackground::FreeTexture()
{
    ImageTexture_Free(i_tex);
    i_tex = -1;
}

std::unique_ptr<platform::Image> CBackground::GetWindowsBitmap() const
{
    return std::make_unique<platform::Image>(i_bitmap.CreateBitmap());
}
