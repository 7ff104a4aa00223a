// libFuzzer target for the model factory with every element handler it registers: a pre-parse and a
// parse of any bytes into a skin model with a timer provider, a thread invoker and a script engine that
// the target drives itself, then a second parse into the same model, Clear and destruction. Between,
// the timers tick and the queued work runs, the model state of the persistent objects is written, read
// back and written again (the same bytes), and applied. Never a crash, a leak or unbounded time.
#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Common/Pellit/System/ThreadInvoker.h"
#include "Common/Pellit/System/TimerProvider.h"
#include "Support/ModelStateText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>
#include <vector>

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

// Timers that fire only when the target ticks them.
class CFuzzTimers : public System::ITimerProvider
{
public:
    void AddTimer(int32_t, Core::ICommand* command) override
    {
        if (command != nullptr && std::find(commands.begin(), commands.end(), command) == commands.end())
            commands.push_back(command);
    }
    void RemoveTimer(Core::ICommand* command, bool destroy) override
    {
        commands.erase(std::remove(commands.begin(), commands.end(), command), commands.end());
        if (destroy)
            delete command;
    }
    // Every timer once; a timer removed by another's tick does not fire.
    void Tick()
    {
        const std::vector<Core::ICommand*> due = commands;
        for (Core::ICommand* command : due)
            if (std::find(commands.begin(), commands.end(), command) != commands.end())
                command->Execute();
    }

private:
    std::vector<Core::ICommand*> commands;
};

// Runs synchronous work at once and queues the rest until the target drains it.
class CFuzzInvoker : public System::IThreadInvoker
{
public:
    ~CFuzzInvoker() override
    {
        for (auto& [command, owned] : queue)
            if (owned)
                delete command;
    }
    bool InvokeSync(Core::ICommand* command, bool owned) override
    {
        if (command == nullptr)
            return false;
        command->Execute();
        if (owned)
            delete command;
        return true;
    }
    bool InvokeAsync(Core::ICommand* command, bool owned) override
    {
        if (command == nullptr)
            return false;
        queue.emplace_back(command, owned);
        return true;
    }
    bool IsInvokerThread() override { return true; }
    // Work that queues more work is bounded by a fixed number of runs.
    void Drain()
    {
        for (int runs = 0; !queue.empty() && runs < 1000; ++runs) {
            auto [command, owned] = queue.front();
            queue.pop_front();
            command->Execute();
            if (owned)
                delete command;
        }
        for (auto& [command, owned] : queue)
            if (owned)
                delete command;
        queue.clear();
    }

private:
    std::deque<std::pair<Core::ICommand*, bool>> queue;
};

// Accepts every script and hands out commands that do nothing.
class CFuzzEngine : public IAppScriptEngine
{
public:
    bool PrepareScriptModel(IConstSkinDynamicObjectsDictionary&) override { return true; }
    bool BuildScriptModel(IConstSkinDynamicObjectsDictionary&) override { return true; }
    bool AddScriptFile(const char*, Core::IMessageLog*) override { return true; }
    bool AddScriptSection(const char*, const char*, Core::IMessageLog*) override { return true; }
    bool RequireLibrary(const char*) override { return true; }
    // Snippets do nothing when run, so that the timers and triggers that run them still fire.
    Core::ICommand* CreateScriptCommand(const char*, const char*, const char*, int) override
    {
        return new Core::TCallCommand([] {});
    }
    bool CompileScripts(Core::IMessageLog*) override { return true; }
    void Disconnect() override {}
};

class CFuzzEngineFactory : public IAppScriptEngineFactory
{
public:
    IAppScriptEngine* CreateScriptEngine() override { return new CFuzzEngine(); }
};

// The persistent objects' state reads back whole, writes the same bytes again and applies.
void CheckState(ISkinModel& model)
{
    CModelState saved;
    model.SaveState(saved);
    CModelState read;
    ZMFuzz::ReadBackState(ZMFuzz::PrintState(saved), read);
    model.RestoreState(read, false);
}

void Parse(const std::string& text, CSkinParser& parser, CSkinModel& model, CFuzzEngineFactory& engines,
           Core::IMessageLog& log, bool preParse)
{
    CSkinModelFactory factory(&log, &parser, &model);
    factory.SetScriptEngineFactory(&engines);
    factory.ParseModelBuffer(text.c_str(), preParse);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The XML engine stays up between inputs, as a skin load keeps it for its passes and items: starting
    // and ending it for each of the three parses costs far more than parsing a small input.
    static const CSkinParser::CEngineHold engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CoreUtilities::CMemMessageLog log;
    CFuzzTimers timers;
    CFuzzInvoker invoker;
    CFuzzEngineFactory engines;
    CSkinParser parser(&log);
    CSkinModel model(&timers, &invoker, &log);
    Parse(text, parser, model, engines, log, true);
    for (int i = 0; i < 3; ++i)
        timers.Tick();
    invoker.Drain();
    CheckState(model);
    Parse(text, parser, model, engines, log, false);
    timers.Tick();
    model.Clear();
    invoker.Drain();
    return 0;
}
