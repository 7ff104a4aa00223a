// A stand-in for one plug-in module: its own copy of the script engine code in a shared library of its
// own, reached through one exported function.
#include "Common/Pellit/AngelScriptEngine/ASEngine.h"
#include "Common/Pellit/Core/MessageLog.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

class LastMessage : public Pellit::Core::IMessageLog
{
public:
    void AddMessage(uint32_t, const char* text, uint32_t) override { last = text; }
    std::string last;
};

} // namespace

// Runs code (a global section, then a call of Run()) in a new engine with a memory budget of budget
// bytes; true when it ran to its end. The last message goes to message. The test's thread.
extern "C" __attribute__((visibility("default"))) bool ZMTestRunScript(const char* code, size_t budget, char* message,
                                                                       size_t capacity)
{
    Pellit::AngelScriptEngine::CASEngine engine;
    LastMessage log;
    bool finished = false;
    if (engine.Initialize(&log)) {
        engine.SetMemoryBudget(budget);
        if (engine.AddScriptSection("module", code, &log) && engine.BuildModule(&log)) {
            std::unique_ptr<Pellit::AngelScriptEngine::IASScript> run(engine.CompileScript("Run();", &log));
            finished = run != nullptr && run->Execute(&log);
        }
    }
    if (capacity > 0) {
        std::strncpy(message, log.last.c_str(), capacity - 1);
        message[capacity - 1] = 0;
    }
    return finished;
}
