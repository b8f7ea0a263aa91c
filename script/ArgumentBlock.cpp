#include "script/ArgumentBlock.h"

#include <algorithm>

void CArgumentBlockKeeper::Fill(const RValue* args, int32_t argc)
{
    argc = std::clamp(argc, 0, kFrameValues);
    for (int32_t k = 0; k < argc; ++k)
        Value_Copy(m_frame.values[k], args[k]);
}

void CArgumentBlockKeeper::SetValues(const RValue* args, int32_t argc)
{
    Fill(args, argc);
    if (!m_scope)
        m_scope.emplace(m_frame.values, Code_ArgumentCount, Code_ScriptName.Text());
}

void CArgumentBlockKeeper::SetCall(const std::string& name, const RValue* args, int32_t argc)
{
    Fill(args, argc);
    m_scope.reset();
    m_scope.emplace(m_frame.values, std::clamp(argc, 0, kFrameValues), name);
}
