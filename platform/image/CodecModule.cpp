// The entry of the picture codecs' module. The decoders need nothing of the program.
#include "platform/image/CodecModule.h"

#include "platform/Module.h"

namespace platform {
namespace {

const RCodecCalls kCalls = {Image_DecodePng, Image_DecodeJpeg, Image_DecodeTiff, Image_DecodeGif};

}  // namespace
}  // namespace platform

BV_MODULE_ENTRY const void* bv_module_codecs(int version)
{
    return version == platform::kModuleVersion ? &platform::kCalls : nullptr;
}
