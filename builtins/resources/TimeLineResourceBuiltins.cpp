// Time lines at run time: new and deleted time lines, their moments cleared, and code
// added to a moment. A moment may clear itself or its time line while it runs, so what
// is taken away is retired rather than freed.
#include "builtins/resources/ResourceGroups.h"
#include "builtins/resources/ResourceKit.h"
#include "world/Retired.h"
#include "world/TimeLine.h"

namespace {

CTimeLine* TimeLineOf(const RValue& v)
{
    const int32_t index = Arg_Int(v);
    return TimeLine_Exists(index) ? TimeLine_Get(index) : nullptr;
}

void RetireMoments(CTimeLine& line)
{
    for (auto& event : line.s_event)
        Retired_Keep(std::move(event));
    line.Clear();
}

BUILTIN_ROUTINE(F_TimeLineAdd) { Value_SetReal(r, TimeLine_Add()); }

BUILTIN_ROUTINE(F_TimeLineDelete)
{
    CTimeLine* line = TimeLineOf(a[0]);
    if (!line) {
        Builtin_Report("Trying to delete non-existing timeline.");
        return;
    }
    RetireMoments(*line);
    (void)TimeLine_Delete(Arg_Int(a[0]));  // it exists, so it is deleted
    Value_SetReal(r, 1);
}

BUILTIN_ROUTINE(F_TimeLineClear)
{
    if (CTimeLine* line = TimeLineOf(a[0]))
        RetireMoments(*line);
}

BUILTIN_ROUTINE(F_TimeLineMomentClear)
{
    CTimeLine* line = TimeLineOf(a[0]);
    if (!line)
        return;
    const int32_t step = Arg_Int(a[1]);
    const int moment = line->Find(step);
    if (moment < 0)
        return;
    Retired_Keep(std::move(line->s_event[static_cast<size_t>(moment)]));
    line->DeleteMoment(step);
}

// The code is compiled at once; code that does not compile is a fatal error.
BUILTIN_ROUTINE(F_TimeLineMomentAdd)
{
    CTimeLine* line = TimeLineOf(a[0]);
    if (!line)
        return;
    const int32_t step = Arg_Int(a[1]);
    line->AddMoment(step);
    CEvent* event = line->GetEvent(line->Find(step));
    if (!event)
        return;
    event->AddCodeAction(a[2].str);
    (void)event->GetAction(event->Count() - 1)->Compile();  // a failure has been reported
}

constexpr RBuiltinHandler kTimeLineHandlers[] = {
    {BI::timeline_add, F_TimeLineAdd},
    {BI::timeline_delete, F_TimeLineDelete},
    {BI::timeline_clear, F_TimeLineClear},
    {BI::timeline_moment_clear, F_TimeLineMomentClear},
    {BI::timeline_moment_add, F_TimeLineMomentAdd},
};

}  // namespace

const RHandlerGroup kTimeLineResourceGroup{kTimeLineHandlers};
