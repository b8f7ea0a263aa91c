#include "tools/writer/SharedObjectWriter.h"

namespace {

constexpr uint8_t kElfClass64 = 2;
constexpr uint8_t kElfBigEndian = 2;
constexpr uint64_t kElfPage = 4096;

// Integers of the file in its byte order; addresses and offsets as wide as its class.
class RElfBytes {
public:
    RElfBytes(bool wide, bool bigEndian) : m_wide(wide), m_big(bigEndian) {}
    void Put(uint64_t v, int bytes)
    {
        for (int k = 0; k < bytes; ++k) {
            const int shift = 8 * (m_big ? bytes - 1 - k : k);
            out.push_back(static_cast<uint8_t>(v >> shift));
        }
    }
    void U16(uint64_t v) { Put(v, 2); }
    void U32(uint64_t v) { Put(v, 4); }
    // An address, an offset or a size: 8 bytes in a 64-bit file, 4 in a 32-bit one.
    void Word(uint64_t v) { Put(v, m_wide ? 8 : 4); }

    std::vector<uint8_t> out;

private:
    bool m_wide;
    bool m_big;
};

}  // namespace

std::vector<uint8_t> SharedObject_Write(const RSharedObjectRecipe& recipe)
{
    const bool wide = recipe.kind.elfClass == kElfClass64;
    RElfBytes e(wide, recipe.kind.byteOrder == kElfBigEndian);
    const uint64_t headerBytes = wide ? 64 : 52;
    const uint64_t entryBytes = wide ? 56 : 32;
    const uint64_t count = recipe.segments.size();
    e.out = {0x7F, 'E', 'L', 'F', recipe.kind.elfClass, recipe.kind.byteOrder, 1 /* EV_CURRENT */};
    e.out.resize(16, 0);
    e.U16(recipe.type);
    e.U16(recipe.kind.machine);
    e.U32(1);                             // version
    e.Word(0);                            // entry
    e.Word(count > 0 ? headerBytes : 0);  // program headers
    e.Word(0);                            // no section headers
    e.U32(0);                             // flags
    e.U16(headerBytes);
    e.U16(entryBytes);
    e.U16(count);
    e.U16(wide ? 64 : 40);  // section-header entry size
    e.U16(0);
    e.U16(0);
    uint64_t offset = headerBytes + count * entryBytes;
    for (size_t k = 0; k < recipe.segments.size(); ++k) {
        const RSharedObjectSegment& s = recipe.segments[k];
        // Each segment at its own page in memory, at the same place within the page as in the file.
        const uint64_t address = (k + 1) * kElfPage * 16 + offset % kElfPage;
        e.U32(s.type);
        if (wide)
            e.U32(4);  // readable
        e.Word(offset);
        e.Word(address);
        e.Word(address);
        e.Word(s.fileBytes);
        e.Word(s.memoryBytes);
        if (!wide)
            e.U32(4);
        e.Word(kElfPage);
        offset += s.fileBytes;
    }
    for (size_t k = 0; k < recipe.segments.size(); ++k)
        e.out.insert(e.out.end(), recipe.segments[k].fileBytes, static_cast<uint8_t>(k + 1));
    return e.out;
}
