#include "tools/pack/PackAreas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/Files.h"
#include "runner/GameData.h"
#include "runner/Startup.h"
#include "script/Code.h"
#include "script/CodeError.h"
#include "script/Constant.h"
#include "tools/writer/GameWriter.h"

// What the packer checks beyond the manifest's own form: that the runner given is one of
// ours, and that the game's code compiles, as the runner will find it at start.

void PackContext::NoteCode(const ManifestReader& r, const ManifestEntry& e, const std::string& text, bool expression)
{
    const bool fromFile = !e.value.empty() && e.value[0] == '@';
    code.push_back({r.At(e.line), fromFile ? e.value.substr(1) : std::string(), text, expression});
}

namespace {

// The number after `word` in the compiler's message, `otherwise` when there is none.
int NumberAfter(const std::string& message, const std::string& word, int otherwise)
{
    const size_t at = message.rfind(word);
    return at == std::string::npos ? otherwise : std::atoi(message.c_str() + at + word.size());
}

// The compiler's message, which shows the code over several lines, as one line that
// says where: the file and its line for code from a file, else the game.ini line.
std::string CompileWarning(const RPackCode& piece, const std::string& message)
{
    const int line = NumberAfter(message, "at line ", 1);
    // Code is packed with CR LF line ends, whose LF the runner counts in the position of
    // every line after the first: the warning gives the column in the file's line.
    const int position = NumberAfter(message, "position ", 0) - (line > 1 ? 1 : 0);
    const size_t colon = message.find(": ", message.rfind("position "));
    const std::string what = colon == std::string::npos ? message : message.substr(colon + 2);
    if (!piece.file.empty())
        return piece.file + ":" + std::to_string(line) + " (" + piece.at + "): " + what + " (position " +
               std::to_string(position) + ")";
    return piece.at + ": " + what + " (code line " + std::to_string(line) + ", position " + std::to_string(position) +
           ")";
}

}  // namespace

bool Pack_CheckRunner(const std::string& path, std::string& error, std::string& note)
{
    std::vector<uint8_t> bytes;
    if (!platform::File_ReadAll(path, bytes)) {
        error = "cannot read the runner " + path;
        return false;
    }
    static const char kElf[] = {0x7F, 'E', 'L', 'F'};
    const std::string mark = std::string(BV_RUNNER_MARK_HEAD) + BV_RUNNER_MARK_TAIL;
    const bool elf = bytes.size() >= sizeof kElf && std::memcmp(bytes.data(), kElf, sizeof kElf) == 0;
    if (!elf || std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end()) == bytes.end()) {
        error = path + " is not a Brontavel runner (games are packed behind the brontavel-runner program the build "
                       "makes)";
        return false;
    }
    const size_t program = GameWriter_RunnerPart(bytes);
    if (program < bytes.size())
        note = path + " carries a game already: its first " + std::to_string(program) +
               " bytes, the runner's program, are packed behind, not the " + std::to_string(bytes.size() - program) +
               " bytes of the game";
    return true;
}

void Pack_CompileCode(PackContext& context)
{
    // The game as the runner loads it: its scripts, resources, packages and constants are
    // the names its code may use.
    // Any window the loading would make (a debug game's loading window) shows nowhere.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Startup_InitModules();
    if (!Runner_LoadGameBytes(GameWriter_Pack({}, context.game))) {
        context.warnings.push_back("the packed game does not load; its code is not checked");
        return;
    }
    for (const RGameConstant& c : context.game.script.constants) {
        CCode value(c.value, true);
        if (value.Compile())
            (void)Constant_AddUser(c.name, c.value);
    }
    for (const RPackCode& piece : context.code) {
        CCode code(piece.text, piece.expression);
        if (!code.Compile())
            context.warnings.push_back(CompileWarning(piece, Code_ErrorMessage));
    }
}
