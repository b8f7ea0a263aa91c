#include "runtime/IncludedFile.h"

#include "runtime/CStream.h"
#include "runtime/ResourceList.h"

// This build reads no included-file records yet: only an empty section is accepted.
bool IncludedFile_LoadAll(CStream& stream)
{
    return stream.ReadInteger() == kResourceListVersion && stream.ReadInteger() == 0;
}

void IncludedFile_ClearAll() {}
