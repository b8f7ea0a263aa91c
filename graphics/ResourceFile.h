#pragma once
// The single-resource files (".bvspr" sprites, ".bvbck" backgrounds): the Integer
// 1234321, then one compressed Stream holding the record.
#include <cstdint>
#include <memory>
#include <string>

class CStream;

constexpr int32_t kResourceFileMagic = 1234321;

// The inflated body; false when the file is missing, unreadable, of another kind or damaged.
[[nodiscard]] bool ResourceFile_Read(const std::string& fname, std::unique_ptr<CStream>& body);
