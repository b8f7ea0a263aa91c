// Code that game code hands over as a text, or names as a file, compiled and run at once.
#include <cstdint>
#include <string>
#include <vector>

#include "builtins/BuiltinKit.h"
#include "builtins/files/FileBuiltins.h"
#include "builtins/misc/MiscBuiltins.h"
#include "core/Utf16.h"
#include "platform/Files.h"
#include "script/ArgumentBlock.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Interpreter.h"

namespace {

// Runs `text` as a program for self and other with the further arguments as argument0
// onwards; the running script keeps its count and gets its own values back afterwards.
void Execute_Text(CInstance* self, CInstance* other, const std::string& text, const char* compileError, int32_t n,
                  RValue* a, RValue& r)
{
    CArgumentBlockKeeper keeper;
    keeper.SetValues(a + 1, n - 1);
    CCode code(text, false);
    if (!code.Compile()) {
        Code_ReportError(std::string(compileError) + "\r" + Code_ErrorMessage, false);
        return;
    }
    (void)Code_ExecuteShowError(self, other, code, r);
}

// The file's lines, each ended by a carriage return, whatever ended it in the file.
std::string File_ProgramText(const std::vector<uint8_t>& bytes)
{
    std::string text;
    text.reserve(bytes.size() + 1);
    bool open = false;
    for (size_t k = 0; k < bytes.size(); ++k) {
        const char ch = static_cast<char>(bytes[k]);
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n')
                ++k;
            text.push_back('\r');
            open = false;
        } else {
            text.push_back(ch);
            open = true;
        }
    }
    if (open)
        text.push_back('\r');
    // Texts are UTF-8 inside; bytes that are not become the replacement character.
    return Utf16_ToUtf8(Utf8_ToUtf16(text));
}

BUILTIN_ROUTINE(F_ExecuteString)
{
    if (argc < 1)
        return;
    Execute_Text(self, other, a[0].str, "COMPILATION ERROR in string to be executed", argc, a, r);
}

BUILTIN_ROUTINE(F_ExecuteFile)
{
    if (argc < 1)
        return;
    const std::string path = File_GamePath(a[0].str);
    std::vector<uint8_t> bytes;
    if (path.empty() || !platform::File_Exists(path) || !platform::File_ReadAll(path, bytes, platform::kFileBoundText)) {
        Code_ReportActionError("Trying to execute non-existing file.", false);
        return;
    }
    Execute_Text(self, other, File_ProgramText(bytes), "COMPILATION ERROR in file to be executed", argc, a, r);
}

}  // namespace

const RBuiltinHandler kExecuteHandlers[] = {
    {BI::execute_string, F_ExecuteString},
    {BI::execute_file, F_ExecuteFile},
};
const int32_t kExecuteHandlerCount = sizeof(kExecuteHandlers) / sizeof(kExecuteHandlers[0]);
