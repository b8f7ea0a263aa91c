/*
 * Checks a file's leading Integer and inflates the stream behind it; body is assigned last, so a
 * failed read leaves the caller's pointer as it was.
 */
#include "graphics/ResourceFile.h"

#include "core/CStream.h"
#include "platform/Files.h"

bool ResourceFile_Read(const std::string& fname, std::unique_ptr<CStream>& body)
{
    CStream file;
    if (!platform::File_Exists(fname) || !file.LoadFromFile(fname, platform::kFileBoundPicture))
        return false;
    try {
        if (file.ReadInteger() != kResourceFileMagic)
            return false;
        body = file.ReadStreamC();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
