// The game information's rich text, as a game carries it or a file gives it: any bytes.
// What the reader makes of them must stay within its bounds and lay out and draw
// without harm.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "windows/RtfReader.h"
#include "windows/RtfView.h"

static int RtfTarget_TestOneInput(const uint8_t* data, size_t size)
{
    RRtfDocument document = Rtf_Read(bvfuzz::AsText(data, size));
    size_t bytes = 0;
    for (const RRtfParagraph& p : document.paragraphs)
        for (const RRtfRun& r : p.runs)
            bytes += r.text.size();
    if (bytes > kRtfMaxTextBytes) {
        std::fprintf(stderr, "the text is larger than its bound\n");
        std::abort();
    }
    // Drawing is slow next to reading; a small picture is enough to reach every path.
    if (size < 4096) {
        TRtfView view;
        view.SetDocument(std::move(document));
        platform::Image image = Paint_NewImage(96, 64, 0xFFFFFF);
        view.Draw(image, {0, 0, 96, 64}, 0, 0xFFFFFF);
        view.Draw(image, {0, 0, 96, 64}, view.ContentHeight() / 2, 0xFFFFFF);
    }
    return 0;
}

BV_FUZZ_TARGET(rtf, nullptr, RtfTarget_TestOneInput);
