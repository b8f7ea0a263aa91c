// The numbered binary and text files and the single file: formats byte for byte, line
// ends, slots, and the messages of each misuse.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "builtins/files/FileBuiltins.h"
#include "builtins/files/TextFile.h"
#include "platform/Files.h"
#include "tests/builtins/FileFixture.h"

namespace bvtest {
namespace {

// Put writes through the platform layer instead of the builtins under test, so a test decides each
// byte of its input, line ends included.
class FileSlotsTest : public FileTest {
protected:
    void Put(const std::string& name, const std::string& bytes) const
    {
        // A fatal assertion returns only from the function it stands in, so a failed write is
        // recorded but the calling test goes on.
        ASSERT_TRUE(platform::File_WriteAll(Work(name), bytes.data(), bytes.size()));
    }
};

TEST_F(FileSlotsTest, WrittenTextIsByteForByte)
{
    // Handles count from 1, and -1 stands for a failed open.
    double f = Num("file_text_open_write", {S("out.txt")});
    ASSERT_EQ(f, 1);
    Call("file_text_write_string", {R(f), S("h\xC3\xA9llo")});
    Call("file_text_writeln", {R(f)});
    // The fraction is cut in extended precision: 0.3 and 0.000001 are both just below
    // their decimal values as doubles, so they lose their last digit.
    for (double x : {3.0, 2.5, -1.25, 0.0000015, 0.000001, 0.3, 100.0, 0.0, -0.5, 1e-7, 4294967296.5})
        Call("file_text_write_real", {R(f), R(x)});
    Call("file_text_writeln", {R(f)});
    Call("file_text_close", {R(f)});
    EXPECT_EQ(LastError(), "");
    // Each real gets a blank in front. A fraction is cut to six digits and left out when those are
    // all zero, so 0.0000015 becomes 0.000001 while 1e-7 becomes a bare 0. Lines end in CR LF.
    EXPECT_EQ(Read("out.txt"), "h\xC3\xA9llo\r\n"
                               " 3 2.500000 -1.250000 0.000001 0 0.299999 100 0 -0.500000 0 4294967296.500000\r\n");
}

// A write that does not fit (the file may grow no further, as on a full disk) is the
// game's to hear of, at the write that meets it and once for the open file, with a line
// on standard error that names the file and the reason; the next file is told again.
TEST_F(FileSlotsTest, AWriteThatDoesNotFitIsReportedWithTheFileAndTheReason)
{
    // Far above the limit of 4096 bytes set below, so a single write is enough to meet it.
    const std::string big(100000, 'x');
    struct Case {
        const char* name;
        // A closure because the cases differ in how they reach the limit: the strings do it in one
        // call, the reals only through many small ones.
        std::function<void()> write;
        std::function<void()> close;
        const char* error;
    };
    // Declared before the cases because their closures capture it by reference; each turn of the
    // loop stores the current handle here before the closures run.
    double f = 0;
    const std::vector<Case> cases = {
        {"file_text_write_string", [&] { Call("file_text_write_string", {R(f), S(big)}); },
         [&] { Call("file_text_close", {R(f)}); }, "Error writing string."},
        {"file_write_string", [&] { Call("file_write_string", {S(big)}); }, [&] { Call("file_close"); },
         "Error writing string."},
        {"file_text_write_real",
         [&] {
             // A blank and at least one digit make two bytes or more per number, so 20000 of them
             // go well past 4096 bytes.
             for (int k = 0; k < 20000; ++k)
                 Call("file_text_write_real", {R(f), R(k)});
         },
         [&] { Call("file_text_close", {R(f)}); }, "Error writing real."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An error left by the previous case would otherwise be taken for this one's.
        ClearError();
        const std::string name = std::string(c.name) + ".txt";
        // The single file has no handle, so it is opened by a different call and f goes unused.
        if (std::string(c.name) == "file_write_string")
            Call("file_open_write", {S(name)});
        else
            f = Num("file_text_open_write", {S(name)});
        std::string said;
        {
            // The limit object and the capture share this block. The close belongs inside too, so
            // that a message about text written only at that point is counted as well.
            RFileSizeLimit limit(4096);
            testing::internal::CaptureStderr();
            c.write();
            EXPECT_EQ(LastError(), c.error);
            // The error is cleared between the two writes: the second one fails too but must stay
            // silent, which the empty LastError after the block confirms.
            ClearError();
            c.write();
            c.close();
            said = testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(LastError(), "") << "said once for the file";
        const std::string line = "Cannot write " + Work(name) + ": File too large\n";
        EXPECT_NE(said.find(line), std::string::npos) << said;
        // The first and the last place of the line are the same, so it was printed exactly once.
        EXPECT_EQ(said.find(line), said.rfind(line)) << said;
    }
}

// Integer parts beyond 32 bits are written in full rather than wrapped.
TEST(TextFileReal, LargeAndOddNumbers)
{
    // 1e20 is beyond the range of a 64-bit integer, and -3e9 below that of a signed 32-bit one.
    EXPECT_EQ(TextFile_FormatReal(1e20), " 100000000000000000000");
    EXPECT_EQ(TextFile_FormatReal(-3e9), " -3000000000");
    std::string largest = TextFile_FormatReal(1.7976931348623157e308);
    // The largest double has 309 digits before the point, and the leading blank makes 310.
    EXPECT_EQ(largest.size(), 310u);
    EXPECT_EQ(largest.substr(0, 6), " 17976");
    EXPECT_EQ(TextFile_FormatReal(-HUGE_VAL), " -inf");
    EXPECT_EQ(TextFile_FormatReal(NAN), " nan");
}

TEST_F(FileSlotsTest, RealsAreReadAsWritten)
{
    struct Case {
        const char* line;
        std::vector<double> reals;  // read one after the other from the line
    };
    // A number ends at the first character that cannot continue it, and that character is
    // consumed. In "7x8" the x ends 7, so the next read starts at 8; in "abc" three reads take one
    // letter each and give 0.
    const Case cases[] = {
        {" -12.5 7", {-12.5, 7}},  // the blank after 12.5 ends it and is consumed
        {"3,25", {3.25}},
        {"1.2.3", {1.2, 3}},        // the second point ends the first number and is lost
        {"abc", {0, 0, 0}},         // each letter ends a number and is consumed
        {"\t\t42", {42}},
        {"-.5", {-0.5}},
        {"1.-5", {-1.5}},           // blanks and "-" after the separator are still taken
        {"7x8", {7, 8}},
        {"", {0}},
    };
    for (const Case& c : cases) {
        // The second line shows where reading stopped: after the reals, one readln must lead
        // exactly to "next".
        Put("reals.txt", std::string(c.line) + "\r\nnext");
        double f = Num("file_text_open_read", {S("reals.txt")});
        for (double expected : c.reals)
            EXPECT_DOUBLE_EQ(Num("file_text_read_real", {R(f)}), expected) << c.line;
        EXPECT_EQ(Num("file_text_eoln", {R(f)}), 1) << c.line << ": the line end is never consumed";
        Call("file_text_readln", {R(f)});
        EXPECT_EQ(Str("file_text_read_string", {R(f)}), "next") << c.line;
        Call("file_text_close", {R(f)});
    }
    EXPECT_EQ(LastError(), "");
}

TEST_F(FileSlotsTest, LineEndsAndTheEndOfFile)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // The literal "\x1A" "abc" is split because a hexadecimal escape takes in as many hexadecimal
    // digits as follow it, and a, b and c are such digits.
    const Case cases[] = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"LF alone", "one\ntwo", {"one", "two"}},
        {"CR alone", "one\rtwo", {"one", "two"}},
        {"empty lines", "\r\n\r\nx", {"", "", "x"}},
        {"byte 26 ends the file", std::string("one\r\ntwo\x1Athree\r\nfour", 20), {"one", "two"}},
        {"byte 26 first", std::string("\x1A" "abc", 4), {}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        Put("lines.txt", c.bytes);
        double f = Num("file_text_open_read", {S("lines.txt")});
        std::vector<std::string> lines;
        // The guard ends the loop after ten turns if the end is never reported; the longest case
        // has three lines.
        for (int guard = 0; guard < 10 && Num("file_text_eof", {R(f)}) == 0; ++guard) {
            lines.push_back(Str("file_text_read_string", {R(f)}));
            // Reading a string stops in front of the line end, and the end of the file counts as a
            // line end too. Only readln moves to the next line.
            EXPECT_EQ(Num("file_text_eoln", {R(f)}), 1) << c.what;
            Call("file_text_readln", {R(f)});
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        // At the end, reading gives the empty results and no error.
        EXPECT_EQ(Str("file_text_read_string", {R(f)}), "") << c.what;
        EXPECT_EQ(Num("file_text_read_real", {R(f)}), 0) << c.what;
        Call("file_text_readln", {R(f)});
        EXPECT_EQ(Num("file_text_eof", {R(f)}), 1) << c.what;
        Call("file_text_close", {R(f)});
        EXPECT_EQ(LastError(), "") << c.what;
    }
}

TEST_F(FileSlotsTest, AppendingAddsAtTheEndAndMakesMissingFiles)
{
    // There is no log.txt yet, so this open has to create it.
    double f = Num("file_text_open_append", {S("log.txt")});
    Call("file_text_write_string", {R(f), S("a")});
    Call("file_text_writeln", {R(f)});
    Call("file_text_close", {R(f)});
    f = Num("file_text_open_append", {S("LOG.TXT")});  // the same file in any case
    Call("file_text_write_string", {R(f), S("b")});
    Call("file_text_close", {R(f)});
    // Appending adds no line end of its own: "b" starts a new line only because writeln ended the
    // first one.
    EXPECT_EQ(Read("log.txt"), "a\r\nb");
    // Writing empties a file that is there.
    f = Num("file_text_open_write", {S("log.txt")});
    // Opening and closing without a write is enough to leave the file empty.
    Call("file_text_close", {R(f)});
    EXPECT_EQ(Read("log.txt"), "");
}

TEST_F(FileSlotsTest, ThirtyTwoTextSlotsThenTheLowestFreeOne)
{
    Put("in.txt", "x");
    // One file may be open many times over, and each open takes a slot of its own.
    for (int k = 1; k <= 32; ++k)
        ASSERT_EQ(Num("file_text_open_read", {S("in.txt")}), k);
    EXPECT_EQ(Num("file_text_open_read", {S("in.txt")}), -1);
    EXPECT_EQ(LastError(), "Cannot open another file (maximum exceeded).");
    ClearError();
    EXPECT_EQ(Num("file_text_open_write", {S("other.txt")}), -1);
    EXPECT_EQ(LastError(), "Cannot open another file (maximum exceeded).");
    // With no slot free the open must fail before it touches the disk, or it would leave an empty
    // file behind.
    EXPECT_FALSE(platform::File_Exists(Work("other.txt")));
    ClearError();
    Call("file_text_close", {R(5)});
    // Slot 5 is the only free one, and appending takes its handle from the same set as reading.
    EXPECT_EQ(Num("file_text_open_append", {S("other.txt")}), 5);
    // The single file has a slot of its own.
    Call("file_open_read", {S("in.txt")});
    EXPECT_EQ(Str("file_read_string"), "x");
    EXPECT_EQ(LastError(), "");
}

TEST_F(FileSlotsTest, MissingFilesOpenForReadingSilently)
{
    EXPECT_EQ(Num("file_text_open_read", {S("missing.txt")}), -1);
    EXPECT_EQ(LastError(), "");
    Call("file_open_read", {S("missing.txt")});
    EXPECT_EQ(LastError(), "");
    // The failed open gave no message, so the first sign of trouble is this read, which finds the
    // single file closed.
    Call("file_read_string");
    EXPECT_EQ(LastError(), "File not opened for reading.");
    // A folder is there but cannot be read as a file.
    ASSERT_TRUE(platform::Directory_CreateAll(Work("folder")));
    ClearError();
    // Unlike a missing file, something that exists but cannot be read does report an error.
    EXPECT_EQ(Num("file_text_open_read", {S("folder")}), -1);
    EXPECT_EQ(LastError(), "Error opening file for reading.");
    ClearError();
    // Backslashes act as folder separators. As plain name characters they would let this open
    // succeed and make a file with that odd name. Missing folders are not created.
    EXPECT_EQ(Num("file_text_open_write", {S("no\\such\\folder\\x.txt")}), -1);
    EXPECT_EQ(LastError(), "Error opening file for writing.");
    ClearError();
    EXPECT_EQ(Num("file_text_open_append", {S("no/such/x.txt")}), -1);
    EXPECT_EQ(LastError(), "Error opening file for appending.");
}

// A pipe with nobody writing to it would block an open for ever.
TEST_F(FileSlotsTest, PipesNeverHangTheGame)
{
    // Nobody holds the other end, so a plain blocking open would wait here for a partner in either
    // direction.
    ASSERT_EQ(mkfifo(Work("pipe").c_str(), 0600), 0);
    EXPECT_EQ(Num("file_text_open_read", {S("pipe")}), -1);
    EXPECT_EQ(LastError(), "Error opening file for reading.");
    ClearError();
    EXPECT_EQ(Num("file_text_open_write", {S("pipe")}), -1);
    EXPECT_EQ(LastError(), "Error opening file for writing.");
    ClearError();
    EXPECT_EQ(Num("file_bin_open", {S("pipe"), R(0)}), -1);
    EXPECT_EQ(LastError(), "Error opening binary file.");
    ClearError();
    // Copying has to refuse the pipe as a source before it makes the target.
    Call("file_copy", {S("pipe"), S("copy")});
    EXPECT_FALSE(platform::File_Exists(Work("copy")));
    Call("ini_open", {S("pipe")});
    // The pipe is treated like an ini file without entries, so the default "d" comes back and no
    // error is raised.
    EXPECT_EQ(Str("ini_read_string", {S("s"), S("k"), S("d")}), "d");
    Call("ini_close");
    EXPECT_EQ(LastError(), "");
    // Looks at the path itself after ini_close, because saving the ini file could have put a
    // regular file in the pipe's place.
    struct stat st;
    ASSERT_EQ(stat(Work("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was not written over";
}

TEST_F(FileSlotsTest, MisusedTextHandles)
{
    Put("in.txt", "data");
    double r = Num("file_text_open_read", {S("in.txt")});
    double w = Num("file_text_open_write", {S("out.txt")});
    Call("file_open_read", {S("in.txt")});  // the single file must never answer for a numbered one
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    };
    // Valid handles run from 1 to 32, so 0, -1 and 33 are out of range while 7, 9 and 12 are in
    // range but not open. Handles r and w are open, each used here in the wrong direction. Reading
    // and writing give one message for these different mistakes; closing complains only about a
    // handle out of range.
    const Case cases[] = {
        {"file_text_read_string", {R(w)}, "File is not opened for reading."},
        {"file_text_read_real", {R(0)}, "File is not opened for reading."},
        {"file_text_readln", {R(33)}, "File is not opened for reading."},
        {"file_text_eof", {R(7)}, "File is not opened for reading."},
        {"file_text_eoln", {R(-1)}, "File is not opened for reading."},
        {"file_text_write_string", {R(r), S("x")}, "File not opened for writing."},
        {"file_text_write_real", {R(0), R(1)}, "File not opened for writing."},
        {"file_text_writeln", {R(9)}, "File not opened for writing."},
        {"file_text_close", {R(0)}, "Trying to close unexisting text file."},
        {"file_text_close", {R(33)}, "Trying to close unexisting text file."},
        {"file_text_close", {R(12)}, ""},  // valid but closed: nothing
    };
    for (const Case& c : cases) {
        ClearError();
        RValue result = Call(c.name, c.args);
        EXPECT_EQ(LastError(), c.error) << c.name;
        // A refused call must not return text, whether or not the function normally gives a
        // string.
        EXPECT_TRUE(result.str.empty()) << c.name;
    }
    ClearError();
    // Both files still deliver their text from the first byte, so the refused calls moved neither
    // read position.
    EXPECT_EQ(Str("file_text_read_string", {R(r)}), "data");
    EXPECT_EQ(Str("file_read_string"), "data");
    EXPECT_EQ(LastError(), "");
}

TEST_F(FileSlotsTest, TheSingleFile)
{
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    };
    // Without an open file the reading and writing calls each report an error, and only file_close
    // stays silent. The wording for eof and eoln differs slightly from that of the reads.
    const Case closed[] = {
        {"file_read_string", {}, "File not opened for reading."},
        {"file_read_real", {}, "File not opened for reading."},
        {"file_readln", {}, "File not opened for reading."},
        {"file_eof", {}, "File is not opened for reading."},
        {"file_eoln", {}, "File is not opened for reading."},
        {"file_write_string", {S("x")}, "File not opened for writing."},
        {"file_write_real", {R(1)}, "File not opened for writing."},
        {"file_writeln", {}, "File not opened for writing."},
        {"file_close", {}, ""},
    };
    for (const Case& c : closed) {
        ClearError();
        Call(c.name, c.args);
        EXPECT_EQ(LastError(), c.error) << c.name;
    }
    ClearError();
    Call("file_open_write", {S("single.txt")});
    Call("file_write_string", {S("n")});
    Call("file_write_real", {R(-2)});
    Call("file_writeln");
    Call("file_open_append", {S("single.txt")});  // closes the file first, so the line is there
    Call("file_write_real", {R(0.25)});
    // Opening for reading also closes the file being appended to, so its last number is on disk
    // before the first read.
    Call("file_open_read", {S("single.txt")});
    // The string and the number share a line, and the blank between them is the one written in
    // front of a real.
    EXPECT_EQ(Str("file_read_string"), "n -2");
    EXPECT_EQ(Num("file_eoln"), 1);
    Call("file_readln");
    EXPECT_DOUBLE_EQ(Num("file_read_real"), 0.25);
    EXPECT_EQ(Num("file_eof"), 1);
    // The file is open, but for reading, and the message is the same as for a closed one.
    Call("file_write_string", {S("x")});
    EXPECT_EQ(LastError(), "File not opened for writing.");
    Call("file_close");
    EXPECT_EQ(Read("single.txt"), "n -2\r\n 0.250000");
}

TEST_F(FileSlotsTest, BinaryFiles)
{
    // Mode 0 on a missing file makes an empty one.
    double f = Num("file_bin_open", {S("data.bin"), R(0)});
    ASSERT_EQ(f, 1);
    EXPECT_TRUE(platform::File_Exists(Work("data.bin")));
    EXPECT_EQ(Num("file_bin_size", {R(f)}), 0);
    Call("file_bin_close", {R(f)});

    // Mode 2 allows both writing and reading. The numbers are rounded to integers, halves to the
    // even one, and only the low eight bits are kept: 256 gives 0, -1 gives 255, 1.5 and 2.5 both
    // give 2, and 300 gives 44.
    f = Num("file_bin_open", {S("data.bin"), R(2)});
    for (double b : {65.0, 256.0, -1.0, 1.5, 2.5, 300.0})
        Call("file_bin_write_byte", {R(f), R(b)});
    EXPECT_EQ(Num("file_bin_position", {R(f)}), 6);
    EXPECT_EQ(Num("file_bin_size", {R(f)}), 6);
    // Positions count from 0, so this is the second byte, the 0 left of 256, and the 255 left of
    // -1 follows.
    Call("file_bin_seek", {R(f), R(1)});
    EXPECT_EQ(Num("file_bin_read_byte", {R(f)}), 0);
    EXPECT_EQ(Num("file_bin_read_byte", {R(f)}), 255);
    Call("file_bin_close", {R(f)});
    EXPECT_EQ(LastError(), "");
    // The length is given because the second byte is 0, where a plain literal would end the
    // string.
    EXPECT_EQ(Read("data.bin"), std::string("A\x00\xFF\x02\x02\x2C", 6));

    // Mode 1 writes over the start without emptying the file; rewrite empties it.
    f = Num("file_bin_open", {S("DATA.BIN"), R(1)});
    Call("file_bin_write_byte", {R(f), R('Z')});
    Call("file_bin_close", {R(f)});
    EXPECT_EQ(Read("data.bin"), std::string("Z\x00\xFF\x02\x02\x2C", 6));
    f = Num("file_bin_open", {S("data.bin"), R(2)});
    // Seeks away from the start first, so that position 0 afterwards comes from the rewrite.
    Call("file_bin_seek", {R(f), R(4)});
    Call("file_bin_rewrite", {R(f)});
    EXPECT_EQ(Num("file_bin_position", {R(f)}), 0);
    EXPECT_EQ(Num("file_bin_size", {R(f)}), 0);
    EXPECT_EQ(LastError(), "");
    Call("file_bin_close", {R(f)});
}

TEST_F(FileSlotsTest, ReadingPastTheEndNeverReachesAnotherFile)
{
    Put("one.bin", "\x01");
    Put("two.bin", "\x02\x03");
    double one = Num("file_bin_open", {S("one.bin"), R(0)});
    double two = Num("file_bin_open", {S("two.bin"), R(0)});
    EXPECT_EQ(Num("file_bin_read_byte", {R(one)}), 1);
    // The only byte has been read, so this read gives 0 together with an error; the error tells it
    // from a stored 0.
    EXPECT_EQ(Num("file_bin_read_byte", {R(one)}), 0);
    EXPECT_EQ(LastError(), "Error reading byte.");
    ClearError();
    Call("file_bin_seek", {R(one), R(100)});  // beyond the end is a place, not an error
    EXPECT_EQ(Num("file_bin_read_byte", {R(one)}), 0);
    EXPECT_EQ(LastError(), "Error reading byte.");
    // The failed reads on the first file must not have advanced or drawn on the second, which
    // still starts with its own first byte.
    EXPECT_EQ(Num("file_bin_read_byte", {R(two)}), 2);
    // A file opened for writing only cannot be read.
    double w = Num("file_bin_open", {S("two.bin"), R(1)});
    ClearError();
    // Mode 1 permits writing only. The 0 comes with an error although the file has bytes to offer.
    EXPECT_EQ(Num("file_bin_read_byte", {R(w)}), 0);
    EXPECT_EQ(LastError(), "Error reading byte.");
}

TEST_F(FileSlotsTest, BinarySlotsAndMisuse)
{
    for (int k = 1; k <= 32; ++k)
        ASSERT_EQ(Num("file_bin_open", {S("b" + std::to_string(k)), R(0)}), k);
    EXPECT_EQ(Num("file_bin_open", {S("b33"), R(0)}), -1);
    EXPECT_EQ(LastError(), "Cannot open another file (maximum exceeded).");
    // As with the text files, a refused open must leave no new file behind.
    EXPECT_FALSE(platform::File_Exists(Work("b33")));
    Call("file_bin_close", {R(7)});
    ClearError();
    // Slot 7 is the only free one, so its number is handed out again.
    EXPECT_EQ(Num("file_bin_open", {S("b33"), R(0)}), 7);

    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    };
    // Closing slot 3 supplies an unopened handle for the cases. It also keeps a slot free, so the
    // opens at the end fail because of their names and not with the message about the maximum.
    Call("file_bin_close", {R(3)});
    // Handle 1 is open in mode 0, which is for reading, so writing and rewriting fail on it.
    // Seeking to -1 fails as well, although a place beyond the end is accepted.
    const Case cases[] = {
        {"file_bin_rewrite", {R(3)}, "Trying to rewrite unopened file."},
        {"file_bin_close", {R(3)}, "Trying to close unopened file."},
        {"file_bin_close", {R(0)}, "Trying to close unopened file."},
        {"file_bin_position", {R(33)}, "File is not opened."},
        {"file_bin_size", {R(3)}, "File is not opened."},
        {"file_bin_seek", {R(3), R(0)}, "File is not opened."},
        {"file_bin_read_byte", {R(-1)}, "File is not opened."},
        {"file_bin_write_byte", {R(3), R(1)}, "File is not opened."},
        {"file_bin_seek", {R(1), R(-1)}, "Error seeking."},
        {"file_bin_write_byte", {R(1), R(1)}, "Error writing byte."},  // opened for reading
        {"file_bin_rewrite", {R(1)}, "Error rewriting file."},
    };
    for (const Case& c : cases) {
        ClearError();
        Call(c.name, c.args);
        EXPECT_EQ(LastError(), c.error) << c.name;
    }
    ClearError();
    EXPECT_EQ(Num("file_bin_open", {S("no\\such\\folder\\x.bin"), R(1)}), -1);
    EXPECT_EQ(LastError(), "Error opening binary file.");
    ClearError();
    // The file b1 exists, so cutting the name at the NUL byte would open it. The whole name has to
    // be refused.
    EXPECT_EQ(Num("file_bin_open", {S(std::string("b1\0x", 4)), R(0)}), -1);
    EXPECT_EQ(LastError(), "Error opening binary file.");
}

TEST_F(FileSlotsTest, NamesWithANulByteAreRefused)
{
    // The 16 counts eight characters, the NUL and seven more. Without it the string would end at
    // the NUL, and the test would use the ordinary name save.txt.
    const std::string name("save.txt\0../../x", 16);
    ClearError();
    EXPECT_EQ(Num("file_text_open_write", {S(name)}), -1);
    EXPECT_EQ(LastError(), "Error opening file for writing.");
    // System calls take a name only up to its first NUL, so passing this one on would have created
    // save.txt.
    EXPECT_FALSE(platform::File_Exists(Work("save.txt")));
    EXPECT_EQ(Num("file_text_open_read", {S(name)}), -1);
    EXPECT_EQ(Num("file_exists", {S(name)}), 0);
}

TEST_F(FileSlotsTest, ResetClosesEveryFileAndWritesItsText)
{
    double f = Num("file_text_open_write", {S("left.txt")});
    Call("file_text_writeln", {R(f)});  // buffered, not flushed
    Call("file_open_write", {S("single.txt")});
    Call("file_writeln");
    // Neither file has been closed, so the line ends expected below reach the disk only through
    // this call.
    Files_ResetAll();
    EXPECT_EQ(Read("left.txt"), "\r\n");
    EXPECT_EQ(Read("single.txt"), "\r\n");
    // Handle 1 belonged to left.txt before the reset, so getting it again shows that its slot was
    // given back.
    EXPECT_EQ(Num("file_text_open_read", {S("left.txt")}), 1) << "every slot is free again";
}

}  // namespace
}  // namespace bvtest
