#pragma once
// The resources of the game description whose kinds the scripting language owns, and their section writers.
#include <string>
#include <vector>

#include "script/Constant.h"

class CStream;

struct RScriptDescription {
    std::string name;
    std::string code;
};

struct ScriptResources {
    std::vector<RGameConstant> constants;
    // Script slots in index order; an empty name leaves the slot empty.
    std::vector<RScriptDescription> scripts;
};

void Writer_WriteExtensionPackages(const ScriptResources& resources, CStream& stream);
void Writer_WriteConstants(const ScriptResources& resources, CStream& stream);
void Writer_WriteScripts(const ScriptResources& resources, CStream& stream);
