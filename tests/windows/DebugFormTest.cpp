// The debugger without a window: its actions' states while paused and running, watches
// evaluated after steps, its information texts, the watch list saved and loaded, code
// executed, the speed set, game code's messages, and an information text printed to a
// PDF file. A stand-in view answers its questions as a player would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/Value.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Print.h"
#include "platform/Window.h"
#include "script/ErrorReport.h"
#include "script/Variable.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"
#include "tools/writer/GameWriter.h"
#include "windows/DebugForm.h"
#include "windows/DebugText.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

// Answers the queries in turn (no answer left: cancelled) and keeps what it was told.
class TFakeView final : public IDebugView {
public:
    std::deque<std::string> answers;
    std::vector<std::string> captions, initials, messages;
    std::string path;
    std::string printedTitle, printedText;
    std::string pdfPath;
    // The debugger says it is busy while its questions are open (so the program waits).
    bool busyWhileAsked = true;
    // The debugger's window's number on the window system.
    uint64_t SystemHandle() override { return 777; }

    bool InputQuery(const std::string& caption, const std::string&, std::string& text) override
    {
        captions.push_back(caption);
        initials.push_back(text);
        busyWhileAsked = busyWhileAsked && Debug_Busy();
        if (answers.empty())
            return false;
        text = answers.front();
        answers.pop_front();
        return true;
    }
    bool OpenDialog(std::string& p) override { return Chosen(p); }
    bool SaveDialog(std::string& p) override { return Chosen(p); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    // What the player does while game code is under way (it has just sent a message).
    std::function<void()> onMessage;
    void MessageAdded(TDebugInfoForm&, const std::string&) override
    {
        if (onMessage)
            onMessage();
    }
    bool Print(const std::string& title, const std::string& text) override
    {
        printedTitle = title;
        printedText = text;
        return !pdfPath.empty() && platform::Print_TextToPdf(title, text, pdfPath);
    }

private:
    bool Chosen(std::string& p)
    {
        if (path.empty())
            return false;
        p = path;
        return true;
    }
};

RValue Real(double x)
{
    RValue v;
    Value_SetReal(v, x);
    return v;
}

TEST(DebugTextTest, ValuesShowWithTheFewestDecimalsThatShowThem)
{
    setenv("LC_ALL", "C", 1);
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {7.0, "7"},          {2.5, "2.50"},       {1.0 / 3, "0.3333333333"}, {-0.0, "0"},
        {-3.0, "-3"},        {0.125, "0.1250"},   {1.234567, "1.234567"},    {1e-13, "0"},
        {0.30000000001, "0.3000000000"}, {-2.75, "-2.75"}, {12345678901.5, "1.23456789E10"},
        {1e20, "100000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Debug_FormatValue(Real(c.value)), c.shown) << c.value;
    RValue text;
    Value_SetString(text, "as \"it\" is");
    EXPECT_EQ(Debug_FormatValue(text), "as \"it\" is");
    EXPECT_EQ(Debug_FixedText(2.5, 2, ','), "2,50");
    unsetenv("LC_ALL");
}

TEST(DebugTextTest, InformationLinesPadTheNameToTwentyCharacters)
{
    EXPECT_EQ(Debug_InfoLine("x", "5"), "x:" + std::string(18, ' ') + "5\r\n");
    EXPECT_EQ(Debug_InfoLine("a_rather_long_name_indeed", "1"), "a_rather_long_name_indeed:1\r\n");
    int32_t v = 0;
    EXPECT_TRUE(Debug_TextToInt(" -12 ", v));
    EXPECT_EQ(v, -12);
    for (const char* bad : {"", "12a", "1.5", "99999999999", "-"})
        EXPECT_FALSE(Debug_TextToInt(bad, v)) << bad;
}

// A room with two instances of obj_ball (100001 at 10,20 and 100002) and one of obj_wall
// (100003); every step adds 1 to global.steps and the balls keep their own count.
class DebugFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("LC_ALL", "C", 1);
        GameDescription& g = h.Game();
        g.debug = true;
        auto ball = std::make_unique<CObject>();
        ball->CreateEvent(kEventCreate, 0)->AddCodeAction("hits = id - 100000; global.steps = 0;");
        ball->CreateEvent(kEventStep, 0)->AddCodeAction("hits += 0.5; if (id == 100001) global.steps += 1;");
        const int ballIndex = g.world.AddObject("obj_ball", std::move(ball));
        const int wallIndex = g.world.AddObject("obj_wall");
        CRoom room;
        room.r_speed = 30;
        Writer_PlaceInstance(room, 10, 20, ballIndex, 100001);
        Writer_PlaceInstance(room, 50, 60, ballIndex, 100002);
        Writer_PlaceInstance(room, 0, 0, wallIndex, 100003);
        g.world.AddRoom("first", std::move(room));
        ASSERT_TRUE(h.Load()) << h.LoadMessages();
        form = &Debug_Create(&view);
        h.Start();
    }
    void TearDown() override
    {
        Debug_Destroy();
        unsetenv("LC_ALL");
    }

    std::vector<bool> States()
    {
        form->UpdateTheActions();
        std::vector<bool> s;
        for (EDebugAction a : {EDebugAction::Run, EDebugAction::Pause, EDebugAction::Step, EDebugAction::Restart,
                               EDebugAction::Stop})
            s.push_back(form->Enabled(a));
        return s;
    }

    GameHarness h;
    TFakeView view;
    TDebugForm* form = nullptr;
};

TEST_F(DebugFormTest, PausedOnlyRunStepRestartAndStopRunningOnlyPauseRestartAndStop)
{
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false, true, true}));
    form->DoPause();
    EXPECT_TRUE(Run_Paused);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, true, true, true}));
    // A step while paused runs one iteration and stays paused.
    const int32_t before = Run_StepCount;
    form->DoStep();
    EXPECT_EQ(Run_StepCount, before + 1);
    EXPECT_TRUE(Run_Paused);
    // Pause repeats its guard: nothing happens while paused.
    form->DoPause();
    EXPECT_EQ(States(), (std::vector<bool>{true, false, true, true, true}));
    form->Execute(EDebugAction::Stop);
    EXPECT_FALSE(Run_Running);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false, false, false}));
}

// While game code is under way (here code the debugger runs, which could wait in a
// message box it opened) the game is held: Run, Step, Restart and Stop are unavailable,
// Step pressed (by its action or its keys) runs nothing, and Pause only marks the game.
// The watches still refresh; once the code has returned the controls are back.
TEST_F(DebugFormTest, GameCodeUnderWayHoldsTheGameAgainstRunAndStep)
{
    form->AddWatch("global.steps");
    h.Step(2);
    for (const bool pausedFirst : {false, true}) {
        if (pausedFirst)
            form->DoPause();
        const int32_t steps = Run_StepCount;
        std::vector<bool> held;
        std::string watched;
        view.onMessage = [&] {
            form->DoPause();  // the player pauses the game behind the box...
            held = States();
            for (int k = 0; k < 5; ++k) {  // ...and presses Step five times
                if (k % 2)
                    form->DoStep();
                else
                    Debug_Shortcut('S', platform::kModControl | platform::kModAlt);
            }
            form->DoRun();
            form->Execute(EDebugAction::Restart);
            form->Execute(EDebugAction::Stop);
            form->Update();
            watched = form->Watch(0).value;
        };
        view.answers = {"global.steps += 100; show_debug_message('held');"};
        form->DoExecute();
        view.onMessage = nullptr;
        EXPECT_EQ(held, (std::vector<bool>{false, false, false, false, false})) << pausedFirst;
        EXPECT_EQ(Run_StepCount, steps) << pausedFirst;
        EXPECT_TRUE(Run_Running);
        EXPECT_TRUE(Run_Paused);
        EXPECT_EQ(Run_PendingCode, kPendingNone);
        EXPECT_EQ(watched, std::to_string(steps + (pausedFirst ? 200 : 100)));
        // The code has returned: paused, the controls are there again.
        EXPECT_EQ(States(), (std::vector<bool>{true, false, true, true, true}));
        form->DoStep();
        EXPECT_EQ(Run_StepCount, steps + 1);
    }
}

TEST_F(DebugFormTest, WatchesShowTheirValuesAfterEachStepAndCompileErrors)
{
    for (const char* w : {"global.steps", "obj_ball.hits + 0.25", "1 +", "global.steps", "'t' + string(2)"})
        form->AddWatch(w);
    h.Step(1);
    EXPECT_EQ(form->Watch(0).value, "1");
    EXPECT_EQ(form->Watch(1).value, "1.75");
    EXPECT_EQ(form->Watch(2).value, kDebugCompileError);
    EXPECT_EQ(form->Watch(3).value, "1");
    EXPECT_EQ(form->Watch(4).value, "t2");
    h.Step(2);
    EXPECT_EQ(form->Watch(0).value, "3");
    EXPECT_EQ(form->Watch(1).value, "2.75");
    EXPECT_EQ(form->Watch(3).value, "3");
    // A stepped game refreshes too.
    form->DoPause();
    form->DoStep();
    EXPECT_EQ(form->Watch(0).value, "4");
    EXPECT_EQ(form->panels[1], "3 inst");
    EXPECT_EQ(form->panels[2], "mouse id: ");
}

// The window an error of a watch opens belongs to the debugger's window, not the game's.
uint64_t g_errorOwner = 0;
bool RecordErrorOwner(const std::vector<std::string>&, bool)
{
    g_errorOwner = platform::Window_GetOwner();
    return true;  // ignored: the game goes on
}

TEST_F(DebugFormTest, AnErrorInAWatchOpensItsWindowOverTheDebugger)
{
    platform::Window_SetOwner(555);  // the game window
    ErrorReport_SetForm(RecordErrorOwner);
    form->AddWatch("1 + no_such_variable");
    h.Step(1);
    EXPECT_EQ(g_errorOwner, 777u);
    EXPECT_EQ(platform::Window_GetOwner(), 555u);  // the game's again after the watches

    ErrorReport_SetForm(nullptr);
    platform::Window_SetOwner(0);
}

TEST_F(DebugFormTest, WatchRowsAreAddedChangedDeletedAndCleared)
{
    view.answers = {"a", "", "b"};
    form->Execute(EDebugAction::WatchAdd);
    form->Execute(EDebugAction::WatchAdd);  // empty: nothing added
    form->selected = form->WatchCount();    // the empty row: Change is Add
    form->Execute(EDebugAction::WatchChange);
    ASSERT_EQ(form->WatchCount(), 2);
    EXPECT_EQ(form->Watch(1).expression, "b");
    view.answers = {""};
    form->selected = 0;
    form->Execute(EDebugAction::WatchChange);  // an empty text is taken
    EXPECT_EQ(view.initials.back(), "a");
    EXPECT_EQ(form->Watch(0).expression, "");
    form->selected = 2;
    form->Execute(EDebugAction::WatchDelete);  // the empty row
    EXPECT_EQ(form->WatchCount(), 2);
    form->selected = 0;
    form->Execute(EDebugAction::WatchDelete);
    ASSERT_EQ(form->WatchCount(), 1);
    EXPECT_EQ(form->Watch(0).expression, "b");
    form->Execute(EDebugAction::WatchClear);
    EXPECT_EQ(form->WatchCount(), 0);
    EXPECT_TRUE(view.busyWhileAsked);
    EXPECT_FALSE(Debug_Busy());
}

TEST_F(DebugFormTest, WatchListsAreSavedAndLoadedLineByLine)
{
    TempDir dir;
    form->AddWatch("global.steps");
    form->AddWatch("x + y");
    view.path = dir.File("watches.txt");
    form->Execute(EDebugAction::WatchSave);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::File_ReadAll(view.path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "global.steps\r\nx + y\r\n");

    const std::string three = "1 + 1\n\r\nglobal.steps * 2";
    ASSERT_TRUE(platform::File_WriteAtomic(dir.File("three.txt"), three.data(), three.size()));
    view.path = dir.File("three.txt");
    form->Execute(EDebugAction::WatchLoad);
    ASSERT_EQ(form->WatchCount(), 5);
    EXPECT_EQ(form->Watch(0).expression, "global.steps");
    EXPECT_EQ(form->Watch(2).expression, "1 + 1");
    EXPECT_EQ(form->Watch(3).expression, "");
    EXPECT_EQ(form->Watch(4).expression, "global.steps * 2");
    EXPECT_EQ(form->Watch(2).value, "2");  // refreshed at once

    view.path = dir.File("missing.txt");
    form->Execute(EDebugAction::WatchLoad);
    EXPECT_EQ(form->WatchCount(), 5);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find("missing.txt"), std::string::npos);
}

TEST_F(DebugFormTest, InformationTextsListGlobalsInstancesAndLocals)
{
    h.Step(1);
    view.answers = {"100002", "obj_ball", "999"};
    form->Execute(EDebugAction::ShowGlobal);
    form->Execute(EDebugAction::ShowInstances);
    form->Execute(EDebugAction::ShowLocal);
    form->Execute(EDebugAction::ShowLocal);
    form->Execute(EDebugAction::ShowLocal);

    const std::string globals = form->GlobalsForm()->text;
    EXPECT_EQ(form->GlobalsForm()->caption, "Global Variables");
    EXPECT_EQ(globals.rfind("mouse_x:", 0), 0u);
    EXPECT_NE(globals.find("\r\n" + std::string(32, '_') + "\r\nscore:"), std::string::npos);
    EXPECT_NE(globals.find(Debug_InfoLine("room_speed", "30")), std::string::npos);
    EXPECT_NE(globals.find(Debug_InfoLine("steps", "1")), std::string::npos);

    EXPECT_EQ(form->InstancesForm()->text, "   Id     Object Name    Sprite Name\r\n" + std::string(36, '_') +
                                               "\r\n100001       obj_ball    <undefined>\r\n"
                                               "100002       obj_ball    <undefined>\r\n"
                                               "100003       obj_wall    <undefined>\r\n");
    ASSERT_EQ(form->LocalForms().size(), 3u);
    const RInfoRec& byId = form->LocalForms()[0];
    EXPECT_EQ(byId.localvarid, 100002);
    EXPECT_EQ(byId.localvarname, kDebugNoName);
    EXPECT_EQ(byId.LocalInfoForm->caption, "Local Variables for 100002");
    const std::string local = byId.LocalInfoForm->text;
    EXPECT_EQ(local.rfind(Debug_InfoLine("x", "50") + Debug_InfoLine("y", "60"), 0), 0u);
    EXPECT_NE(local.find(Debug_InfoLine("id", "100002")), std::string::npos);
    EXPECT_NE(local.find(Debug_InfoLine("hits", "2.50")), std::string::npos);
    const RInfoRec& byName = form->LocalForms()[1];
    EXPECT_EQ(byName.localvarid, -1);
    EXPECT_NE(byName.LocalInfoForm->text.find(Debug_InfoLine("id", "100001")), std::string::npos);
    EXPECT_EQ(form->LocalForms()[2].LocalInfoForm->text, kDebugNoSuchInstance);

    // Hidden windows are reused; a refresh follows the game.
    form->LocalForms()[1].LocalInfoForm->visible = false;
    view.answers = {"100003"};
    form->Execute(EDebugAction::ShowLocal);
    EXPECT_EQ(form->LocalForms().size(), 3u);
    EXPECT_EQ(form->LocalForms()[1].localvarid, 100003);
    h.Step(1);
    EXPECT_NE(form->LocalForms()[0].LocalInfoForm->text.find(Debug_InfoLine("hits", "3")), std::string::npos);
    EXPECT_NE(form->GlobalsForm()->text.find(Debug_InfoLine("steps", "2")), std::string::npos);
}

TEST_F(DebugFormTest, ExecutedCodeRunsAndABadTextSaysCompileError)
{
    view.answers = {"global.steps = 42; with (obj_wall) x = 7;", "this is not code ("};
    form->DoExecute();
    EXPECT_EQ(h.Global("steps").val, 42);
    EXPECT_EQ(h.InstanceById(100003)->i_x, 7);
    EXPECT_TRUE(view.messages.empty());
    form->DoExecute();
    EXPECT_EQ(view.initials.back(), "global.steps = 42; with (obj_wall) x = 7;");  // offered again
    EXPECT_EQ(view.messages, std::vector<std::string>{kDebugCompileError});
    EXPECT_EQ(form->Debug_LastCode, "this is not code (");
}

TEST_F(DebugFormTest, TheSpeedTakesWholeNumbersOnly)
{
    view.answers = {"15", "fast"};
    form->Execute(EDebugAction::Speed);
    EXPECT_EQ(view.initials.back(), "30");
    EXPECT_EQ(Run_CurrentRoom->r_speed, 15);
    form->Execute(EDebugAction::Speed);
    EXPECT_EQ(Run_CurrentRoom->r_speed, 15);
}

TEST_F(DebugFormTest, DebugMessagesGoToTheMessagesWindowWithoutShowingIt)
{
    view.answers = {"show_debug_message('hello'); show_debug_message(2.5)"};
    form->DoExecute();
    ASSERT_NE(form->MessagesForm(), nullptr);
    EXPECT_FALSE(form->MessagesForm()->visible);
    EXPECT_EQ(form->MessagesForm()->text, "hello\r\n2.50\r\n");
    form->Execute(EDebugAction::ShowMessages);
    EXPECT_TRUE(form->MessagesForm()->visible);
    EXPECT_EQ(form->MessagesForm()->caption, "Messages");
}

TEST_F(DebugFormTest, AnInformationTextIsSavedAndPrintedToAPdfFile)
{
    TempDir dir;
    form->Execute(EDebugAction::ShowInstances);
    TDebugInfoForm& info = *form->InstancesForm();
    view.path = dir.File("instances.txt");
    form->SaveInfo(info);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::File_ReadAll(view.path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), info.text);

    view.pdfPath = dir.File("instances.pdf");
    form->PrintInfo(info);
    EXPECT_EQ(view.printedTitle, "Debug Information");
    EXPECT_EQ(view.printedText, info.text);
    ASSERT_TRUE(platform::File_ReadAll(view.pdfPath, bytes));
    const std::string pdf(bytes.begin(), bytes.end());
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("Debug Information"), std::string::npos);  // the document's title
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

// Pages of a printed text: one for a short text, more for a long one, as many as the
// layout counts.
TEST(DebugPrintTest, LongTextsTakeSeveralPages)
{
    TempDir dir;
    std::string text;
    for (int k = 0; k < 200; ++k)
        text += "line " + std::to_string(k) + "\r\n";
    for (const std::string& t : {std::string("one line\r\n"), text}) {
        const std::string path = dir.File("pages.pdf");
        ASSERT_TRUE(platform::Print_TextToPdf("Debug Information", t, path));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(platform::File_ReadAll(path, bytes));
        const std::string pdf(bytes.begin(), bytes.end());
        int pages = 0;
        for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
            pages += pdf.compare(at, 12, "/Type /Pages") != 0;
        EXPECT_EQ(pages, platform::Print_PdfPageCount(t));
        EXPECT_EQ(pages > 1, t.size() > 100);
    }
    EXPECT_FALSE(platform::Print_TextToPdf("x", "y", dir.File("no/such/folder/x.pdf")));
}

}  // namespace
}  // namespace bvtest
