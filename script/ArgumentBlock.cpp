/*
 * Puts other arguments in front of the running script by opening a scope on the keeper's own frame
 * and then writing through the shared argument block.
 */
#include "script/ArgumentBlock.h"

#include <algorithm>

void CArgumentBlockKeeper::Fill(const RValue* args, int32_t argc)
{
    // An argc of 20 copies only kFrameValues values, and a negative one copies none.
    argc = std::clamp(argc, 0, kFrameValues);
    for (int32_t k = 0; k < argc; ++k)
        Value_Copy(Code_Arguments[static_cast<size_t>(k)], args[k]);
}

void CArgumentBlockKeeper::SetValues(const RValue* args, int32_t argc)
{
    // Opened once, so a repeated call writes to the same frame.
    if (!m_scope)
        m_scope.emplace(m_frame.values, Code_ArgumentCount, Code_ScriptName.Text());
    Fill(args, argc);
}

void CArgumentBlockKeeper::SetCall(const std::string& name, const RValue* args, int32_t argc)
{
    m_scope.reset();
    m_scope.emplace(m_frame.values, std::clamp(argc, 0, kFrameValues), name);
    Fill(args, argc);
}
