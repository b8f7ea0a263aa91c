// 3-D model files, as a game finds them on disk: any text at all. A file the reader takes
// must write out as a text that reads back to the same model; a file it refuses must
// leave the model empty, as a load clears it first.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "graphics/Model.h"

static int ModelFileTarget_TestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(bvfuzz::AsText(data, size));
    C3D_Model model;
    model.AddEntry(10, {1, 2, 3, 4, 5, 6, 7, 8});
    const std::string empty = C3D_Model().SaveToText();
    if (!model.LoadFromText(text)) {
        if (model.SaveToText() != empty) {
            std::fprintf(stderr, "a refused file left entries in the model\n");
            std::abort();
        }
        return 0;
    }
    const std::string written = model.SaveToText();
    C3D_Model again;
    if (!again.LoadFromText(written) || again.SaveToText() != written) {
        std::fprintf(stderr, "a model written from what was read reads back differently\n");
        std::abort();
    }
    return 0;
}

BV_FUZZ_TARGET(model_file, nullptr, ModelFileTarget_TestOneInput);
