/*
 * Checks how actions, objects, time lines and triggers turn their script text into constants or
 * compiled code, and what is reported when the text is wrong. Each test fills actions or the
 * global lists by hand, compiles them, and reads back the converted fields or the error state.
 * That state (Code_ErrorLast, Code_Aborting and the Event_Current values) is global, so the
 * fixture resets it around each test, and a test that provokes several errors resets the report
 * between them. The world's error host must be installed before compiling, as it supplies the
 * place named in the messages.
 */
#include <gtest/gtest.h>

#include "runner/WorldHooks.h"
#include "script/Code.h"
#include "script/Language.h"
#include "world/EventState.h"
#include "world/Object.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"
#include "world/World.h"

namespace {

class ActionCompileTest : public testing::Test {
protected:
    void SetUp() override
    {
        World_Reset();
        Language_Reset();
        ErrorReport_Reset();
        ErrorReport_SetHost(World_ErrorHost());
        // Error reports also go to stderr; the capture begun here has to be ended in TearDown,
        // because only one can be active at a time.
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        m_stderr = testing::internal::GetCapturedStderr();
        ErrorReport_SetHost(RErrorHost{});
        ErrorReport_Reset();
        World_Reset();
        Language_Reset();
    }

    // Builds an action that calls a function, from pairs of argument type and source text. It is
    // not compiled yet, so a test can still look at or change it.
    static std::unique_ptr<CAction> Function(std::vector<std::pair<int32_t, std::string>> args)
    {
        auto a = std::make_unique<CAction>(kActionNormal);
        a->act_exetype = kActionExecuteFunction;
        a->act_argumentcount = static_cast<int32_t>(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            a->act_argtype[i] = args[i].first;
            a->act_argstring[i] = args[i].second;
        }
        return a;
    }

    std::string m_stderr;
};

TEST_F(ActionCompileTest, ArgumentsBecomeConstantsOrCode)
{
    // One argument for each way to convert: "3*4" folds to 12; an either-argument is plain text
    // without quotes and an expression with them; string and text arguments keep "x + 1" as it is;
    // as an expression the same text needs x at run time and becomes code; the last one folds to
    // "ab".
    auto a = Function({{kArgumentExpression, "3*4"},
                       {kArgumentEither, "abc"},
                       {kArgumentEither, "'abc'"},
                       {kArgumentString, "x + 1"},
                       {kArgumentText, "x + 1"},
                       {kArgumentExpression, "x + 1"},
                       {7, "\"a\" + \"b\""}});
    ASSERT_TRUE(a->Compile());
    EXPECT_TRUE(a->ArgumentIsConstant(0));
    EXPECT_EQ(a->act_argvalue[0].kind, kValueReal);
    EXPECT_EQ(a->act_argvalue[0].val, 12);
    EXPECT_EQ(a->act_argtype[1], kArgumentString);
    EXPECT_EQ(a->act_argvalue[1].str, "abc");
    EXPECT_EQ(a->act_argtype[2], kArgumentExpression);
    EXPECT_TRUE(a->ArgumentIsConstant(2));
    EXPECT_EQ(a->act_argvalue[2].kind, kValueString);
    EXPECT_EQ(a->act_argvalue[2].str, "abc");
    EXPECT_EQ(a->act_argvalue[3].str, "x + 1");
    EXPECT_EQ(a->act_argvalue[4].str, "x + 1");
    EXPECT_FALSE(a->ArgumentIsConstant(5));
    ASSERT_NE(a->act_argcode[5], nullptr);
    EXPECT_EQ(a->act_argcode[5]->GetText(), "x + 1");
    EXPECT_EQ(a->act_argvalue[6].str, "ab");
    // Compiling uses up the source texts, those of constants as well as those of code.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(a->act_argstring[i], "") << i;
}

TEST_F(ActionCompileTest, VariableAndCodeActionsBecomeCode)
{
    struct Case {
        int32_t kind;
        bool relative;
        std::vector<std::string> args;
        const char* code;
    };
    // A variable action joins its two arguments into an assignment, with += when it is relative; a
    // code action takes its single argument as it stands.
    const Case cases[] = {
        {kActionVariable, true, {"x", "5"}, "x += 5"},
        {kActionVariable, false, {"x", "5"}, "x = 5"},
        {kActionCode, false, {"y = 2;"}, "y = 2;"},
    };
    for (const auto& c : cases) {
        auto a = std::make_unique<CAction>(c.kind);
        a->act_exetype = kActionExecuteCode;
        a->act_relative = c.relative;
        a->act_argumentcount = static_cast<int32_t>(c.args.size());
        for (size_t i = 0; i < c.args.size(); ++i)
            a->act_argstring[i] = c.args[i];
        ASSERT_TRUE(a->Compile()) << c.code;
        // After compiling, all three look alike: normal kind, no arguments, only code.
        EXPECT_EQ(a->act_kind, kActionNormal);
        EXPECT_EQ(a->act_argumentcount, 0);
        ASSERT_NE(a->act_codecode, nullptr);
        EXPECT_EQ(a->act_codecode->GetText(), c.code);
        EXPECT_EQ(a->act_codestring, "");
    }
}

TEST_F(ActionCompileTest, CompileErrorsNameThePlaceAndStopTheCompile)
{
    auto obj = std::make_unique<CObject>();
    obj->CreateEvent(kEventStep, 0)->AddCodeAction("x = 1;");
    obj->CreateEvent(kEventAlarm, 4)->AddCodeAction("a = 1;");
    // Added to the same alarm event as the line before, so the faulty action has index 1 there,
    // and the message counts it from one as number 2.
    obj->CreateEvent(kEventAlarm, 4)->AddCodeAction("x = = ;");
    obj->CreateEvent(kEventDraw, 0)->AddCodeAction("never compiled");
    // An empty slot comes first: compiling must step over it, and the object gets index 1.
    Objects.Append(nullptr, "");
    Objects.Append(std::move(obj), "o");
    EXPECT_FALSE(Object_CompileAll());
    EXPECT_EQ(Event_CurrentObject, 1);
    EXPECT_EQ(Event_CurrentType, kEventAlarm);
    EXPECT_EQ(Event_CurrentNumber, 4);
    EXPECT_EQ(Event_CurrentAction, 1);
    // The reporter names the action, the event and the object through the world's hooks.
    EXPECT_EQ(Code_ErrorLast.rfind("FATAL ERROR in\r\naction number 2\r\nof Alarm Event for alarm 4\r\n"
                                   "for object o:\r\n\r\nCOMPILATION ERROR in code action\r",
                                   0),
              0u)
        << Code_ErrorLast;
    EXPECT_TRUE(Code_Aborting);
    // The draw event comes after the faulty alarm, so its action must still be without code.
    EXPECT_EQ(Object_Get(1)->GetEventDirect(kEventDraw, 0)->GetAction(0)->act_codecode, nullptr);

    ErrorReport_Reset();
    auto arg = Function({{kArgumentExpression, "1 +"}, {kArgumentExpression, "2"}});
    EXPECT_FALSE(arg->Compile());
    EXPECT_NE(Code_ErrorLast.find("\r\n\r\nCOMPILATION ERROR in argument 0\r"), std::string::npos) << Code_ErrorLast;

    // The moment sits at index 0 but at time step 12; the report and Event_CurrentNumber must give
    // the step and not the index.
    auto line = std::make_unique<CTimeLine>();
    line->AddMoment(12);
    line->GetEvent(0)->AddCodeAction("if");
    TimeLines.Append(std::move(line), "t");
    ErrorReport_Reset();
    EXPECT_FALSE(TimeLine_CompileAll());
    EXPECT_NE(Code_ErrorLast.find("at time step 12\r\nof time line t:"), std::string::npos) << Code_ErrorLast;
    EXPECT_EQ(Event_CurrentType, kTimeLineEventKind);
    EXPECT_EQ(Event_CurrentNumber, 12);
    EXPECT_EQ(Event_CurrentObject, 0);
}

TEST_F(ActionCompileTest, TriggerConditionsCompileAsPrograms)
{
    Triggers.push_back(std::make_unique<CTrigger>());
    Triggers.back()->i_name = "fine";
    Triggers.back()->i_condition = "return x > 3;";
    // A missing trigger in the list is skipped and does not make the whole preparation fail.
    Triggers.push_back(nullptr);
    EXPECT_TRUE(Trigger_PrepareAll());
    ASSERT_NE(Trigger_Get(0)->Code(), nullptr);
    EXPECT_EQ(Trigger_Get(0)->Code()->Kind(), kCodeProgram);

    Triggers.push_back(std::make_unique<CTrigger>());
    Triggers.back()->i_name = "broken";
    Triggers.back()->i_condition = "return (;";
    // The broken trigger has index 2 because the empty slot keeps its place.
    EXPECT_FALSE(Trigger_Get(2)->Prepare());
    EXPECT_EQ(Code_ErrorLast.rfind("COMPILATION ERROR in condition of trigger broken\r", 0), 0u) << Code_ErrorLast;
    EXPECT_TRUE(Code_Aborting);
}

}  // namespace
