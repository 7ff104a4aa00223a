/*
 * Lets tests see what skin elements ask of a script engine without running any script. The factory
 * hands out an engine, the engine turns each snippet into a command, and executing that command
 * appends its code to the one journal they share by reference. That journal must therefore outlive
 * the factory, its engines and their commands.
 */
#pragma once

#include "Common/Pellit/AppEngine/Model/ScriptEngine.h"
#include "Common/Pellit/Core/Command.h"

#include <string>
#include <vector>

namespace ZMTest {

// What the recording engine's commands ran, in order.
using Journal = std::vector<std::string>;

class CJournalCommand : public Pellit::Core::ICommand
{
public:
    CJournalCommand(Journal& journal, std::string code) : journal(journal), code(std::move(code)) {}
    void Execute() override { journal.push_back(code); }

private:
    Journal& journal;
    std::string code;
};

// A script engine that records what the elements hand it; its commands write their code into the journal.
class CRecordingEngine : public virtual Pellit::AppEngine::IAppScriptEngine
{
public:
    struct Snippet
    {
        std::string code, thisName, section;
        int line;
    };

    explicit CRecordingEngine(Journal& journal) : journal(journal) {}
    bool AddScriptFile(const char* path, Pellit::Core::IMessageLog*) override
    {
        files.emplace_back(path);
        // The path is recorded even when fileResult is false, so a test can make the call fail and
        // still see what was asked for.
        return fileResult;
    }
    bool AddScriptSection(const char* name, const char* code, Pellit::Core::IMessageLog*) override
    {
        sections.emplace_back(std::string(name) + "=" + code);
        return true;
    }
    bool RequireLibrary(const char*) override { return true; }
    Pellit::Core::ICommand* CreateScriptCommand(const char* code, const char* thisName, const char* section,
                                                int line) override
    {
        // A null thisName is stored as the text (null), while code and section go straight into
        // strings and must not be null.
        snippets.push_back({code, thisName != nullptr ? thisName : "(null)", section, line});
        return new CJournalCommand(journal, code);
    }
    bool CompileScripts(Pellit::Core::IMessageLog*) override
    {
        ++compiles;
        return true;
    }
    // Counts the call and returns true, since the incremented counter is above zero.
    bool PrepareScriptModel(Pellit::AppEngine::IConstSkinDynamicObjectsDictionary&) override { return ++prepares > 0; }
    bool BuildScriptModel(Pellit::AppEngine::IConstSkinDynamicObjectsDictionary&) override { return ++builds > 0; }
    void Disconnect() override {}

    Journal& journal;
    std::vector<std::string> files, sections;
    std::vector<Snippet> snippets;
    bool fileResult = true;
    int compiles = 0, prepares = 0, builds = 0;
};

class CRecordingFactory : public Pellit::AppEngine::IAppScriptEngineFactory
{
public:
    explicit CRecordingFactory(Journal& journal) : journal(journal) {}
    Pellit::AppEngine::IAppScriptEngine* CreateScriptEngine() override { return last = new CRecordingEngine(journal); }
    Journal& journal;
    // Holds just the newest engine and does not own it, so it dangles once that engine is deleted.
    CRecordingEngine* last = nullptr;
};

} // namespace ZMTest
