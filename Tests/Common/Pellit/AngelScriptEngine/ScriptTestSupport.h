#pragma once
// A message log that keeps texts, and an engine ready for tests.

#include "Common/Pellit/AngelScriptEngine/ASEngine.h"
#include "Common/Pellit/Core/MessageLog.h"

#include <scriptany.h>

#include <string>
#include <vector>

namespace ZMTest {

class TextLog : public Pellit::Core::IMessageLog
{
public:
    struct Entry
    {
        uint32_t level;
        std::string text;
    };

    void AddMessage(uint32_t level, const char* text, uint32_t) override { entries.push_back({level, text}); }

    bool Contains(const std::string& text) const
    {
        for (const Entry& entry : entries)
            if (entry.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::string All() const
    {
        std::string all;
        for (const Entry& entry : entries)
            all += entry.text + "\n";
        return all;
    }

    std::vector<Entry> entries;
};

// Runs code that returns an any handle and reads it as a double; false when there was no handle.
inline bool EvaluateToDouble(Pellit::AngelScriptEngine::CASEngine& engine, const std::string& code, double& value,
                             Pellit::Core::IMessageLog* log = nullptr)
{
    Pellit::AngelScriptEngine::IASScript* script =
        engine.CompileTypedScript(code.c_str(), engine.GetAnyHandleTypeId(), log);
    if (script == nullptr)
        return false;
    AngelScript::CScriptAny* any = nullptr;
    const bool ran = script->Evaluate(&any, engine.GetAnyHandleTypeId(), log);
    delete script;
    if (!ran || any == nullptr)
        return false;
    const bool read = any->Retrieve(value);
    any->Release();
    return read;
}

} // namespace ZMTest
