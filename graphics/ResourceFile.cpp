#include "graphics/ResourceFile.h"

#include "core/CStream.h"
#include "platform/Files.h"

bool ResourceFile_Read(const std::string& fname, std::unique_ptr<CStream>& body)
{
    std::vector<uint8_t> bytes;
    if (!platform::File_Exists(fname) || !platform::File_ReadAll(fname, bytes, platform::kFileBoundPicture))
        return false;
    try {
        CStream file(std::move(bytes));
        if (file.ReadInteger() != kResourceFileMagic)
            return false;
        body = file.ReadStreamC();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
