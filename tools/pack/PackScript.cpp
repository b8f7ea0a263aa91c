/*
 * Builds the script part of the packed game from constants, scripts and extension packages.
 * Pack_RegisterScript puts the section functions into the packer's table, and each goes through
 * its section's entries in order and appends to c.game.script. Extension files depend on that
 * order: they join the extension pushed last, so its section has to be read before theirs.
 * Function ids follow from what is already stored, so moving files or functions in the manifest
 * changes them.
 */
#include "tools/pack/PackAreas.h"

// The manifest sections of the scripting language's resources: [constants] with one
// `name = value text` a line, [script name] with `code = text` (or `code = @file`), and
// the extension packages: [extension name] followed by its files, each an
// [extension_file filename] section.

#include <string>
#include <vector>

namespace {

struct RFileKind {
    const char* name;
    int32_t kind;
};
// Matched against the whole value of a 'kind' entry, so case counts.
const RFileKind kFileKinds[] = {{"dll", kExtensionFileDll},
                                {"script", kExtensionFileScript},
                                {"none", kExtensionFileNoData},
                                {"other", kExtensionFileOther}};

// An unknown word leaves out untouched; the caller reports it with its line.
bool Type_Parse(const std::string& word, int32_t& out)
{
    if (word == "real")
        out = kExtensionReal;
    else if (word == "string")
        out = kExtensionString;
    else
        return false;
    return true;
}

// Counts the functions of files already stored. The file being read is not among them, so the
// caller adds that file's own count: with 5 stored and 2 read so far, the next id is 7.
int32_t Function_Count(const PackContext& c)
{
    int32_t n = 0;
    for (const auto& d : c.game.script.extensions)
        for (const auto& file : d.package.s_includes)
            n += file.FunctionsCount();
    return n;
}

// function = [stdcall] [extern:<name>] <name> <result> [<type> ... | ...]
bool Function_Parse(ManifestReader& r, const ManifestEntry& e, int32_t id, CExtensionFunction& f)
{
    std::vector<std::string> words = ManifestReader::Words(e.value);
    size_t k = 0;
    f.s_id = id;
    f.s_kind = kExtensionCdecl;
    // Flags may come in either order, and the first word that is neither ends them and is the
    // function name. In "extern:Foo bar real string" k stops at 1, giving name bar, result real
    // and one string argument.
    for (; k < words.size(); ++k) {
        if (words[k] == "stdcall")
            f.s_kind = 11;
        else if (words[k].rfind("extern:", 0) == 0)
            f.s_extname = words[k].substr(7);
        else
            break;
    }
    // The size test comes first because words[k + 1] is read right after it.
    if (words.size() < k + 2 || !Type_Parse(words[k + 1], f.s_returntype))
        return r.Fail(e.line, "a function is [stdcall] [extern:<name>] <name> <real|string> [<real|string> ...|...]");
    f.s_name = words[k];
    f.s_argcount = 0;
    for (size_t t = k + 2; t < words.size(); ++t) {
        // The dots count only as the last word; elsewhere they reach Type_Parse and fail. They
        // replace the count, so "real ..." stores one type but ends with -1.
        if (words[t] == "..." && t + 1 == words.size()) {
            f.s_argcount = -1;
            break;
        }
        // The limit is tested before the count is used as an index, so a 17th type is refused
        // without being stored.
        if (f.s_argcount >= 16 || !Type_Parse(words[t], f.s_argtype[static_cast<size_t>(f.s_argcount)]))
            return r.Fail(e.line, "an argument type is real or string, at most 16 of them, or ... for any count");
        ++f.s_argcount;
    }
    return true;
}

bool PackExtension(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    RExtensionPackageDescription d;
    d.package.s_name = s.name;
    // The folder is the extension's own name unless a folder entry replaces it.
    d.package.s_folder = s.name;
    for (const auto& e : s.entries) {
        if (e.key == "folder")
            d.package.s_folder = e.value;
        else if (!Pack_UnknownKey(r, s, e))
            return false;
    }
    c.game.script.extensions.push_back(std::move(d));
    return true;
}

bool PackExtensionFile(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    if (c.game.script.extensions.empty())
        return r.Fail(s.line, "an [extension_file] belongs to an [extension] above it");
    if (s.name.empty())
        return r.Fail(s.line, "an [extension_file] section needs a file name");
    RExtensionPackageDescription& d = c.game.script.extensions.back();
    CExtensionFile file;
    file.s_filename = s.name;
    file.s_kind = kExtensionFileOther;
    std::vector<uint8_t> data;
    for (const auto& e : s.entries) {
        if (e.key == "kind") {
            bool known = false;
            for (const RFileKind& k : kFileKinds)
                if (e.value == k.name) {
                    file.s_kind = k.kind;
                    known = true;
                }
            if (!known)
                return r.Fail(e.line, "'kind' is dll, script, other or none");
        } else if (e.key == "data") {
            if (!r.FileBytes(e, data))
                return false;
        } else if (e.key == "init") {
            file.s_init = e.value;
        } else if (e.key == "final") {
            file.s_final = e.value;
        } else if (e.key == "function") {
            CExtensionFunction f;
            if (!Function_Parse(r, e, Function_Count(c) + file.FunctionsCount(), f))
                return false;
            file.s_functions.push_back(std::move(f));
        } else if (e.key == "constant") {
            std::vector<std::string> words = ManifestReader::Words(e.value);
            if (words.empty())
                return r.Fail(e.line, "a constant is <name> <value>");
            // Cuts right after the first word, so the value keeps its inner spacing and the blanks
            // before it: "MAX 10 + 2" gives MAX and " 10 + 2".
            const size_t at = e.value.find(words[0]) + words[0].size();
            file.s_constants.push_back({words[0], e.value.substr(at)});
        } else if (!Pack_UnknownKey(r, s, e)) {
            return false;
        }
    }
    // The runner splits a script file into its functions at CR, so its lines are ended
    // as the runner's code is.
    if (file.s_kind == kExtensionFileScript) {
        // Done after the loop because the kind entry may stand below the data entry.
        const std::string lines = CodeLines(std::string(data.begin(), data.end()));
        data.assign(lines.begin(), lines.end());
    }
    // File and bytes are pushed together so that the same index finds both; a file without a data
    // entry gets an empty block.
    d.package.s_includes.push_back(std::move(file));
    d.data.push_back(std::move(data));
    return true;
}

bool PackConstants(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    for (const auto& e : s.entries) {
        c.game.script.constants.push_back({e.key, e.value});
        c.NoteCode(r, e, e.value, true);
    }
    return true;
}

bool PackScript(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    RScriptDescription script{s.name, {}};
    for (const auto& e : s.entries) {
        if (e.key == "code") {
            if (!r.Code(e, script.code))
                return false;
            // Notes the code that was read, not e.value, which may be just an @file reference.
            c.NoteCode(r, e, script.code);
        } else if (!Pack_UnknownKey(r, s, e)) {
            return false;
        }
    }
    c.game.script.scripts.push_back(std::move(script));
    return true;
}

}  // namespace

void Pack_RegisterScript(std::vector<PackSectionKind>& kinds)
{
    kinds.push_back({"constants", false, PackConstants});
    kinds.push_back({"script", true, PackScript});
    kinds.push_back({"extension", true, PackExtension});
    kinds.push_back({"extension_file", false, PackExtensionFile});
}
