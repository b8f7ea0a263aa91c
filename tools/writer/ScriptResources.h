#pragma once
// The resources of the game description whose kinds the scripting language owns, and their section writers.
#include <cstdint>
#include <string>
#include <vector>

#include "script/Constant.h"
#include "script/ExtensionPackage.h"

class CStream;

struct RScriptDescription {
    std::string name;
    std::string code;
};

// A package with the bytes of its files, in file order (a file of kind 3 has none).
struct RExtensionPackageDescription {
    CExtensionPackage package;
    std::vector<std::vector<uint8_t>> data;
};

struct ScriptResources {
    std::vector<RExtensionPackageDescription> extensions;
    std::vector<RGameConstant> constants;
    // Script slots in index order; an empty name leaves the slot empty.
    std::vector<RScriptDescription> scripts;
};

void Writer_WriteExtensionPackages(const ScriptResources& resources, CStream& stream);
void Writer_WriteConstants(const ScriptResources& resources, CStream& stream);
void Writer_WriteScripts(const ScriptResources& resources, CStream& stream);
