// The text form of every container, as ds_*_read takes it from a game. The first byte
// picks the container; unless its top bit is set, the rest is the stream inside the
// text and the target writes it as hexadecimal digits, so that mutations reach the
// fields rather than only breaking the digits. A text that was accepted must be
// written back in a form that reads again.
#include <cstdio>
#include <cstdlib>

#include "builtins/data_structures/containers/DsGrid.h"
#include "builtins/data_structures/containers/DsList.h"
#include "builtins/data_structures/containers/DsMap.h"
#include "builtins/data_structures/containers/DsPriority.h"
#include "builtins/data_structures/containers/DsQueue.h"
#include "builtins/data_structures/containers/DsStack.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

namespace {

template <class T> void ReadBack(T& container, std::string_view text, T& again)
{
    if (!container.ReadFromString(text))
        return;
    if (!again.ReadFromString(container.WriteToString())) {
        std::fprintf(stderr, "an accepted text did not read again once written\n");
        std::abort();
    }
}

template <class T> void Read(std::string_view text)
{
    T container, again;
    ReadBack(container, text, again);
}

void ReadGrid(std::string_view text)
{
    CDS_Grid grid(1, 1), again(1, 1);
    ReadBack(grid, text, again);
}

}  // namespace

static void DsTextTarget_Initialise()
{
    bvfuzz::StartUp();
}

static int DsTextTarget_TestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto kind = static_cast<bvfuzz::DsKind>((data[0] & ~bvfuzz::kDsRawText) %
                                                  static_cast<uint8_t>(bvfuzz::DsKind::Count));
    std::string text;
    if (data[0] & bvfuzz::kDsRawText)
        text.assign(bvfuzz::AsText(data + 1, size - 1));
    else
        text = CStream(data + 1, size - 1).ConvertToString();
    using K = bvfuzz::DsKind;
    switch (kind) {
    case K::Stack: Read<CDS_Stack>(text); break;
    case K::Queue: Read<CDS_Queue>(text); break;
    case K::List: Read<CDS_List>(text); break;
    case K::Map: Read<CDS_Map>(text); break;
    case K::Priority: Read<CDS_Priority>(text); break;
    case K::Grid: ReadGrid(text); break;
    case K::Count: break;
    }
    return 0;
}

BV_FUZZ_TARGET(ds_text, DsTextTarget_Initialise, DsTextTarget_TestOneInput);
