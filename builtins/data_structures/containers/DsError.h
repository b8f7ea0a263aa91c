#pragma once
// Where the data-structure built-ins send their errors (bad handles, impossible sizes).
// Every such error passes through here, so the reporter can change in one place.
#include <string_view>

constexpr const char* kDsErrorMissing = "Data structure with index does not exist.";
constexpr const char* kDsErrorGridSize = "Invalid grid size.";

// A non-fatal error of the running action.
void DS_ReportError(std::string_view text);
