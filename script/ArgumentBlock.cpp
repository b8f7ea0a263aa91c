#include "script/ArgumentBlock.h"

#include <algorithm>

#include "script/Script.h"

CArgumentBlockKeeper::CArgumentBlockKeeper() : m_values(Code_Arguments), m_count(Code_ArgumentCount), m_name(Code_ScriptName) {}

CArgumentBlockKeeper::~CArgumentBlockKeeper()
{
    Code_Arguments = std::move(m_values);
    Code_ArgumentCount = m_count;
    Code_ScriptName = std::move(m_name);
}

void CArgumentBlockKeeper::SetValues(const RValue* args, int32_t argc)
{
    argc = std::clamp(argc, 0, 16);
    for (int32_t k = 0; k < 16; ++k) {
        RValue& v = Code_Arguments[static_cast<size_t>(k)];
        if (k < argc)
            Value_Copy(v, args[k]);
        else
            Value_SetReal(v, 0);
    }
}

void CArgumentBlockKeeper::SetCall(const std::string& name, const RValue* args, int32_t argc)
{
    SetValues(args, argc);
    Code_ArgumentCount = std::clamp(argc, 0, 16);
    Code_ScriptName = name;
}
