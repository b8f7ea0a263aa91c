#pragma once
// The library initialisation code: texts of code run once at game start.
#include <string>
#include <vector>

class CStream;

extern std::vector<std::string> LibraryInitCode;

[[nodiscard]] bool LibraryInit_LoadAll(CStream& stream);
void LibraryInit_SaveAll(const std::vector<std::string>& code, CStream& stream);
void LibraryInit_ClearAll();
