// The numbered binary and text files, the single text file, and the area's registration.
#include "builtins/files/FileBuiltins.h"

#include <vector>

#include "builtins/BuiltinKit.h"
#include "builtins/files/TextFile.h"
#include "core/Numeric.h"
#include "core/SecureMode.h"
#include "platform/Files.h"
#include "platform/PathTranslate.h"
#include "platform/Web.h"
#include "script/ErrorReport.h"

namespace {

constexpr int kSlotCount = 32;
// Text_Slot accepts only 1 to 32, so no handle passed to the numbered built-ins can reach this
// slot.
constexpr int kSingleFile = 0;  // the text slot of the file_open_read ... file_writeln built-ins

// A slot is free exactly when it is kClosed. Files opened for appending are kWriting too, since
// the write built-ins only need to know the direction.
enum TextState { kClosed = 0, kReading = 1, kWriting = 2 };

struct RBinarySlot {
    bool open = false;
    platform::OpenFile file;
};
struct RTextSlot {
    TextState state = kClosed;
    RTextFile file;
    std::string path;          // the real path, for the line that says a write failed
    bool writeFailed = false;  // said once for the open file: every write after fails the same way
};

// Index 0 of the binary table is never used; handles are 1 to 32.
RBinarySlot FileBin_Slots[kSlotCount + 1];
// One element more than kSlotCount: index 0 holds the single file and 1 to 32 the numbered ones,
// so a handle is used as the index without an offset.
RTextSlot FileText_Slots[kSlotCount + 1];

// The slot of a handle, or nullptr when the handle is outside 1 to 32.
RBinarySlot* Bin_Slot(const RValue& handle)
{
    int64_t h = Arg_Int64(handle);
    return h >= 1 && h <= kSlotCount ? &FileBin_Slots[h] : nullptr;
}
RTextSlot* Text_Slot(const RValue& handle)
{
    int64_t h = Arg_Int64(handle);
    return h >= 1 && h <= kSlotCount ? &FileText_Slots[h] : nullptr;
}

// An open binary file, or nullptr after reporting that it is not open.
RBinarySlot* Bin_Open(const RValue& handle)
{
    RBinarySlot* slot = Bin_Slot(handle);
    if (!slot || !slot->open) {
        Builtin_Report("File is not opened.");
        return nullptr;
    }
    return slot;
}

// Closing a closed slot does nothing, which lets the reset run over the whole table. The slot is
// marked closed even when Close fails, so its handle can be given out again. `report` is false
// where the game is not to be told.
void Bin_CloseSlot(RBinarySlot& slot, bool report)
{
    if (!slot.open)
        return;
    bool ok = slot.file.Close();
    slot.open = false;
    if (!ok && report)
        Builtin_Report("Error closing file.");
}

// Returns whether the close succeeded and leaves it to the caller to tell the game. A failed close
// of a file being written is also passed to File_ReportWriteFailure here, whoever the caller is.
bool Text_CloseSlot(RTextSlot& slot)
{
    const bool writing = slot.state == kWriting;
    bool ok = TextFile_Close(slot.file);
    if (!ok && writing)
        platform::File_ReportWriteFailure(slot.path);
    // Cleared after a failed close as well, otherwise the slot would stay taken and
    // Text_OpenNumbered would pass over it.
    slot.state = kClosed;
    return ok;
}

// ---- binary files

BUILTIN_ROUTINE(F_BinOpen)
{
    // The result is set to failure first, so each early return below gives -1 without setting it
    // again.
    Value_SetReal(r, -1);
    int handle = 0;
    // The loop ends at the lowest free slot: with 1 and 3 open, the handle is 2. Handles are
    // therefore reused as soon as their file is closed.
    for (int k = 1; k <= kSlotCount && !handle; ++k)
        if (!FileBin_Slots[k].open)
            handle = k;
    if (!handle) {
        Builtin_Report("Cannot open another file (maximum exceeded).");
        return;
    }
    const std::string& fname = a[0].str;
    int64_t mode = Arg_Int64(a[1]);
    std::string path = File_GamePath(fname);
    bool exists = !path.empty() && platform::Path_Exists(path);
    // A missing file is created whatever the mode, so in secure mode even reading a
    // missing file under a folder would write one there.
    if ((mode != 0 || !exists) && File_RefuseSecureWrite(fname))
        return;
    using Access = platform::OpenFile::Access;
    // Mode 0 reads and 1 writes; every other number, negative ones included, opens for both.
    Access access = mode == 0 ? Access::Read : mode == 1 ? Access::Write : Access::ReadWrite;
    // Only a regular file, made when missing: a pipe or a device is refused.
    if (path.empty() || !FileBin_Slots[handle].file.Open(path, access)) {
        Builtin_Report("Error opening binary file.");
        return;
    }
    // Marked only once Open has succeeded, so a refused or failed open leaves the slot free for
    // the next call.
    FileBin_Slots[handle].open = true;
    Value_SetReal(r, handle);
}

BUILTIN_ROUTINE(F_BinRewrite)
{
    // Looks the slot up with Bin_Slot, not Bin_Open, because rewriting and closing have their own
    // wording for a file that is not open.
    RBinarySlot* slot = Bin_Slot(a[0]);
    if (!slot || !slot->open) {
        Builtin_Report("Trying to rewrite unopened file.");
        return;
    }
    if (!slot->file.Truncate())
        Builtin_Report("Error rewriting file.");
}

BUILTIN_ROUTINE(F_BinClose)
{
    RBinarySlot* slot = Bin_Slot(a[0]);
    if (!slot || !slot->open) {
        Builtin_Report("Trying to close unopened file.");
        return;
    }
    Bin_CloseSlot(*slot, true);
}

BUILTIN_ROUTINE(F_BinPosition)
{
    RBinarySlot* slot = Bin_Open(a[0]);
    if (!slot)
        return;
    uint64_t pos = 0;
    // The result is set only on success. A double holds whole numbers exactly up to 2^53, so
    // positions and sizes below that come through unchanged.
    if (!slot->file.Position(pos))
        Builtin_Report("Error retrieving file position.");
    else
        Value_SetReal(r, static_cast<double>(pos));
}

BUILTIN_ROUTINE(F_BinSize)
{
    RBinarySlot* slot = Bin_Open(a[0]);
    if (!slot)
        return;
    uint64_t size = 0;
    if (!slot->file.Size(size))
        Builtin_Report("Error retrieving file size.");
    else
        Value_SetReal(r, static_cast<double>(size));
}

BUILTIN_ROUTINE(F_BinSeek)
{
    RBinarySlot* slot = Bin_Open(a[0]);
    if (!slot)
        return;
    int64_t pos = Arg_Int64(a[1]);
    // The sign is tested before the cast, because -1 as an unsigned 64-bit number would be
    // 18446744073709551615, a huge offset and not an error.
    if (pos < 0 || !slot->file.Seek(static_cast<uint64_t>(pos)))
        Builtin_Report("Error seeking.");
}

BUILTIN_ROUTINE(F_BinReadByte)
{
    RBinarySlot* slot = Bin_Open(a[0]);
    if (!slot)
        return;
    uint8_t byte = 0;
    if (!slot->file.ReadByte(byte)) {
        Builtin_Report("Error reading byte.");  // the end of the file included
        return;
    }
    Value_SetReal(r, byte);
}

BUILTIN_ROUTINE(F_BinWriteByte)
{
    RBinarySlot* slot = Bin_Open(a[0]);
    if (!slot)
        return;
    // Keeps the low eight bits, so values outside 0 to 255 wrap round: 256 writes 0, 300 writes 44
    // and -1 writes 255. Going through the unsigned type makes the wrap the same for negative
    // numbers.
    uint8_t byte = static_cast<uint8_t>(static_cast<uint64_t>(Arg_Int64(a[1])));
    if (!slot->file.WriteByte(byte))
        Builtin_Report("Error writing byte.");
}

// ---- text files: what the numbered files and the single file share

constexpr const char* kWriteStringFailed = "Error writing string.";
constexpr const char* kWriteRealFailed = "Error writing real.";
constexpr const char* kWriteLineFailed = "Error writing line.";

// Opens `fname` into the slot; the slot is closed before. Reports the Part's texts.
bool Text_OpenInto(RTextSlot& slot, const std::string& fname, TextFileMode mode)
{
    std::string path = File_GamePath(fname);
    if (mode == TextFileMode::Read) {
        if (path.empty() || !platform::Path_Exists(path, true))
            return false;  // a missing file is no error
    } else if (mode == TextFileMode::Write) {
        // Writing uses the check shared with the binary files, which reports its own refusal.
        // Appending has a separate wording, so it tests for a folder part itself.
        if (File_RefuseSecureWrite(fname))
            return false;
    } else if (Run_SecureMode && platform::Path_HasFolder(fname)) {
        Builtin_Report("In secure mode you cannot append to file " + fname);
        return false;
    }
    if (!TextFile_Open(slot.file, path, mode)) {
        Builtin_Report(mode == TextFileMode::Read    ? "Error opening file for reading."
               : mode == TextFileMode::Write ? "Error opening file for writing."
                                             : "Error opening file for appending.");
        return false;
    }
    // The slot's fields change only after the open has succeeded; until then it stays kClosed, and
    // a caller that gets false has nothing to undo.
    slot.state = mode == TextFileMode::Read ? kReading : kWriting;
    slot.path = path;
    // The slot may have served a file whose writes failed. Without this the new file's first
    // failure would go unreported.
    slot.writeFailed = false;
    return true;
}

// Gives the handle of the opened file, or -1 when no slot is free or the open fails. Only the
// first free slot is tried.
void Text_OpenNumbered(const RValue& fname, RValue& r, TextFileMode mode)
{
    Value_SetReal(r, -1);
    for (int k = 1; k <= kSlotCount; ++k) {
        if (FileText_Slots[k].state != kClosed)
            continue;
        if (Text_OpenInto(FileText_Slots[k], fname.str, mode))
            Value_SetReal(r, k);
        // Returns whether or not the open worked: another slot would not help a file that cannot
        // be opened, and the line after the loop is only for a full table.
        return;
    }
    Builtin_Report("Cannot open another file (maximum exceeded).");
}

void Text_ReadString(RTextSlot& slot, RValue& r)
{
    std::string text;
    bool ok = TextFile_ReadString(slot.file, text);
    // The result is stored before the failure is reported, so the game gets whatever text the read
    // left, empty if none was set.
    Value_SetString(r, std::move(text));
    if (!ok)
        Builtin_Report("Error reading string.");
}

void Text_ReadReal(RTextSlot& slot, RValue& r)
{
    double x = 0;
    bool ok = TextFile_ReadReal(slot.file, x);
    // As with strings, the number is stored on failure too; it is 0 unless the read set it.
    Value_SetReal(r, x);
    if (!ok)
        Builtin_Report("Error reading real.");
}

void Text_ReadLn(RTextSlot& slot)
{
    if (!TextFile_ReadLn(slot.file))
        Builtin_Report("Error reading line.");
}

// An output failure (a full disk) is reported once for the open file, at the write that
// meets it: on standard error with the file and the system's reason, and to the game with
// `message`, which names what was written.
void Text_Write(RTextSlot& slot, const std::string& text, bool flush, const char* message)
{
    // The write comes first in the test, so it is tried even after an earlier failure; writeFailed
    // only keeps the later ones quiet.
    if (TextFile_Write(slot.file, text, flush) || slot.writeFailed)
        return;
    slot.writeFailed = true;
    platform::File_ReportWriteFailure(slot.path);
    Builtin_Report(message);
}

// ---- numbered text files

RTextSlot* Text_ForReading(const RValue& handle)
{
    // A handle out of range, a closed slot and a file open for writing all get the same message.
    RTextSlot* slot = Text_Slot(handle);
    if (!slot || slot->state != kReading) {
        Builtin_Report("File is not opened for reading.");
        return nullptr;
    }
    return slot;
}
RTextSlot* Text_ForWriting(const RValue& handle)
{
    RTextSlot* slot = Text_Slot(handle);
    if (!slot || slot->state != kWriting) {
        Builtin_Report("File not opened for writing.");
        return nullptr;
    }
    return slot;
}

BUILTIN_ROUTINE(F_TextOpenRead) { Text_OpenNumbered(a[0], r, TextFileMode::Read); }
BUILTIN_ROUTINE(F_TextOpenWrite) { Text_OpenNumbered(a[0], r, TextFileMode::Write); }
BUILTIN_ROUTINE(F_TextOpenAppend) { Text_OpenNumbered(a[0], r, TextFileMode::Append); }

BUILTIN_ROUTINE(F_TextClose)
{
    RTextSlot* slot = Text_Slot(a[0]);
    if (!slot) {
        Builtin_Report("Trying to close unexisting text file.");
        return;
    }
    // Closing a numbered text file that is already closed is silent, unlike a binary one; only a
    // handle outside 1 to 32 is reported above.
    if (slot->state != kClosed && !Text_CloseSlot(*slot))
        Builtin_Report("Error closing file.");
}

BUILTIN_ROUTINE(F_TextReadString)
{
    if (RTextSlot* slot = Text_ForReading(a[0]))
        Text_ReadString(*slot, r);
}
BUILTIN_ROUTINE(F_TextReadReal)
{
    if (RTextSlot* slot = Text_ForReading(a[0]))
        Text_ReadReal(*slot, r);
}
BUILTIN_ROUTINE(F_TextReadLn)
{
    if (RTextSlot* slot = Text_ForReading(a[0]))
        Text_ReadLn(*slot);
}
BUILTIN_ROUTINE(F_TextEof)
{
    if (RTextSlot* slot = Text_ForReading(a[0]))
        Value_SetReal(r, TextFile_Eof(slot->file) ? 1 : 0);
}
BUILTIN_ROUTINE(F_TextEoln)
{
    if (RTextSlot* slot = Text_ForReading(a[0]))
        Value_SetReal(r, TextFile_Eoln(slot->file) ? 1 : 0);
}
BUILTIN_ROUTINE(F_TextWriteString)
{
    if (RTextSlot* slot = Text_ForWriting(a[0]))
        Text_Write(*slot, a[1].str, true, kWriteStringFailed);
}
BUILTIN_ROUTINE(F_TextWriteReal)
{
    // The number is turned into text first, so it takes the same path as a string and differs only
    // in the message for a failure.
    if (RTextSlot* slot = Text_ForWriting(a[0]))
        Text_Write(*slot, TextFile_FormatReal(a[1].val), true, kWriteRealFailed);
}
BUILTIN_ROUTINE(F_TextWriteLn)
{
    // A line ends with the two characters CR and LF on every platform. No flush is asked for here,
    // unlike after strings and numbers.
    if (RTextSlot* slot = Text_ForWriting(a[0]))
        Text_Write(*slot, "\r\n", false, kWriteLineFailed);
}

// ---- the single file

RTextSlot& Single() { return FileText_Slots[kSingleFile]; }

// Does nothing when no single file is open, so the open built-ins can call it without checking
// first.
void Single_Close(bool report)
{
    if (Single().state != kClosed && !Text_CloseSlot(Single()) && report)
        Builtin_Report("Error closing file.");
}

// The message comes from the caller, because the reading built-ins and the end tests word the same
// failure differently.
RTextSlot* Single_ForReading(const char* message)
{
    if (Single().state != kReading) {
        Builtin_Report(message);
        return nullptr;
    }
    return &Single();
}
RTextSlot* Single_ForWriting()
{
    if (Single().state != kWriting) {
        Builtin_Report("File not opened for writing.");
        return nullptr;
    }
    return &Single();
}

BUILTIN_ROUTINE(F_OpenRead)
{
    // Text_OpenInto needs a closed slot, so the earlier file goes first. If the new open then
    // fails, no single file is open, and the old one does not come back.
    Single_Close(true);
    (void)Text_OpenInto(Single(), a[0].str, TextFileMode::Read);  // reported inside
}
BUILTIN_ROUTINE(F_OpenWrite)
{
    Single_Close(true);
    (void)Text_OpenInto(Single(), a[0].str, TextFileMode::Write);
}
BUILTIN_ROUTINE(F_OpenAppend)
{
    // Closing first also matters when the game appends to the file it was just writing: the old
    // handle is finished before the new one opens.
    Single_Close(true);
    (void)Text_OpenInto(Single(), a[0].str, TextFileMode::Append);
}
BUILTIN_ROUTINE(F_Close) { Single_Close(true); }

// Used by the built-ins that read; the one below, with "is", belongs to the end-of-file and
// end-of-line tests.
constexpr const char* kSingleNotRead = "File not opened for reading.";
constexpr const char* kSingleNotReadTest = "File is not opened for reading.";

BUILTIN_ROUTINE(F_ReadString)
{
    if (RTextSlot* slot = Single_ForReading(kSingleNotRead))
        Text_ReadString(*slot, r);
}
BUILTIN_ROUTINE(F_ReadReal)
{
    if (RTextSlot* slot = Single_ForReading(kSingleNotRead))
        Text_ReadReal(*slot, r);
}
BUILTIN_ROUTINE(F_ReadLn)
{
    if (RTextSlot* slot = Single_ForReading(kSingleNotRead))
        Text_ReadLn(*slot);
}
BUILTIN_ROUTINE(F_Eof)
{
    if (RTextSlot* slot = Single_ForReading(kSingleNotReadTest))
        Value_SetReal(r, TextFile_Eof(slot->file) ? 1 : 0);
}
BUILTIN_ROUTINE(F_Eoln)
{
    if (RTextSlot* slot = Single_ForReading(kSingleNotReadTest))
        Value_SetReal(r, TextFile_Eoln(slot->file) ? 1 : 0);
}
BUILTIN_ROUTINE(F_WriteString)
{
    if (RTextSlot* slot = Single_ForWriting())
        Text_Write(*slot, a[0].str, true, kWriteStringFailed);
}
BUILTIN_ROUTINE(F_WriteReal)
{
    if (RTextSlot* slot = Single_ForWriting())
        Text_Write(*slot, TextFile_FormatReal(a[0].val), true, kWriteRealFailed);
}
BUILTIN_ROUTINE(F_WriteLn)
{
    if (RTextSlot* slot = Single_ForWriting())
        Text_Write(*slot, "\r\n", false, kWriteLineFailed);
}

}  // namespace

// Pairs each built-in's id with its routine; a new routine has no effect until it has a row here.
// The extern declaration in the header gives this const array external linkage.
const RBuiltinHandler kFileSlotHandlers[] = {
    {BI::file_bin_open, F_BinOpen},
    {BI::file_bin_rewrite, F_BinRewrite},
    {BI::file_bin_close, F_BinClose},
    {BI::file_bin_position, F_BinPosition},
    {BI::file_bin_size, F_BinSize},
    {BI::file_bin_seek, F_BinSeek},
    {BI::file_bin_read_byte, F_BinReadByte},
    {BI::file_bin_write_byte, F_BinWriteByte},
    {BI::file_text_open_read, F_TextOpenRead},
    {BI::file_text_open_write, F_TextOpenWrite},
    {BI::file_text_open_append, F_TextOpenAppend},
    {BI::file_text_close, F_TextClose},
    {BI::file_text_read_string, F_TextReadString},
    {BI::file_text_read_real, F_TextReadReal},
    {BI::file_text_readln, F_TextReadLn},
    {BI::file_text_eof, F_TextEof},
    {BI::file_text_eoln, F_TextEoln},
    {BI::file_text_write_string, F_TextWriteString},
    {BI::file_text_write_real, F_TextWriteReal},
    {BI::file_text_writeln, F_TextWriteLn},
    {BI::file_open_read, F_OpenRead},
    {BI::file_open_write, F_OpenWrite},
    {BI::file_open_append, F_OpenAppend},
    {BI::file_close, F_Close},
    {BI::file_read_string, F_ReadString},
    {BI::file_read_real, F_ReadReal},
    {BI::file_readln, F_ReadLn},
    {BI::file_eof, F_Eof},
    {BI::file_eoln, F_Eoln},
    {BI::file_write_string, F_WriteString},
    {BI::file_write_real, F_WriteReal},
    {BI::file_writeln, F_WriteLn},
};
// The header declares the array without a size, so other files cannot use sizeof on it and need
// this count. It follows the table when rows are added.
const int32_t kFileSlotHandlerCount = static_cast<int32_t>(sizeof kFileSlotHandlers / sizeof kFileSlotHandlers[0]);

// Walks both tables from index 0, which takes in the single text file as well as the numbered
// ones. The unused binary slot 0 is never open and is skipped inside.
void FileSlots_Reset()
{
    for (RBinarySlot& slot : FileBin_Slots)
        Bin_CloseSlot(slot, false);
    for (RTextSlot& slot : FileText_Slots)
        (void)Text_CloseSlot(slot);  // nobody is left to tell of a failure
}

std::string File_GamePath(const std::string& fname) { return platform::Path_FromGame(fname, ""); }

std::string File_GameAddress(const std::string& text)
{
    // An address goes out unchanged, since translating it as a file name could alter its slashes.
    return platform::Web_IsAddress(text) ? text : File_GamePath(text);
}

bool File_RefuseSecureWrite(const std::string& fname)
{
    // An empty text means the write is allowed. Otherwise it is the message for the game, and the
    // caller must stop without writing.
    std::string refusal = SecureMode_WriteRefusal(fname);
    if (refusal.empty())
        return false;
    Builtin_Report(refusal);
    return true;
}

void Files_ResetAll()
{
    FileSlots_Reset();
    FileSystem_Reset();
    Registry_ResetRoot();
    Ini_Reset();
}

bool Builtins_RegisterFiles()
{
    // Every slot starts closed; files a game left open from an earlier registration are
    // closed rather than forgotten.
    FileSlots_Reset();
    // The area is registered as four groups, each a table with its own count, in this order: file
    // slots, file system, registry, INI files. The result is passed on for the caller to check.
    return Builtins_RegisterArea(BuiltinArea::Files,
                                 {RHandlerGroup(kFileSlotHandlers, size_t(kFileSlotHandlerCount)),
                                  RHandlerGroup(kFileSystemHandlers, size_t(kFileSystemHandlerCount)),
                                  RHandlerGroup(kRegistryHandlers, size_t(kRegistryHandlerCount)),
                                  RHandlerGroup(kIniHandlers, size_t(kIniHandlerCount))});
}
