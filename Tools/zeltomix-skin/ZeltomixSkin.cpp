// zeltomix-skin: lets a skin author try what the skin engine makes of a formula or a document. Runs on the
// main thread.
//   zeltomix-skin eval FORMULA [--vars NAME=VALUE,...]
//   zeltomix-skin check FILE [--objects] [--state-in F] [--state-out F]
#include "Common/Pellit/AppEngine/Model/DictionaryEntries.h"
#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Core/CLocale.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/SkinEngine/Formula.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Common/Pellit/System/ThreadInvoker.h"
#include "Common/Pellit/System/TimerProvider.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Pellit;

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char* const kUsageText =
    "usage: zeltomix-skin eval FORMULA [--vars NAME=VALUE,...]\n"
    "       zeltomix-skin check FILE [--objects] [--state-in F] [--state-out F]\n"
    "  eval   prints the value of FORMULA as %.17g, or a line starting \"error: \" (exit code 1).\n"
    "         Without --vars only pi is known; with --vars every other name is a parameter (0 unless\n"
    "         given), f(e) reads a curve and g(a, b) a surface, as in FORMULA_PARAM.\n"
    "  check  builds the skin model of the MODEL document FILE as a plug-in loads its model file\n"
    "         (pre-parse, then parse: only the ids the document refers to are made) and prints the\n"
    "         messages, one a line, as \"error: \", \"warning: \" or \"info: \" and the text; exit code 1\n"
    "         when an error was logged.\n"
    "         --state-in F   reads the model state file F into the persistent objects first.\n"
    "         --objects      then lists the model's objects sorted by id, one a line, as\n"
    "                        \"object ID KIND VALUE\" (KIND param, curve, surface, string, property,\n"
    "                        group, collection or action; VALUE a param's value as %.17g, a string's\n"
    "                        text, a collection's count, else \"-\"); events are not listed.\n"
    "         --state-out F  writes the persistent objects' state to the file F.\n";

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "error: %s\n%s", message.c_str(), kUsageText);
    return kUsage;
}

// "x=1,y=2" into pairs; false with a message for a malformed entry.
bool ParseVars(const char* text, std::vector<std::pair<std::string, double>>& vars, std::string& message)
{
    std::string all(text);
    size_t start = 0;
    while (start <= all.size()) {
        const size_t comma = all.find(',', start);
        const size_t end = comma == std::string::npos ? all.size() : comma;
        const std::string item = all.substr(start, end - start);
        start = end + 1;
        if (item.empty())
            continue;
        const size_t eq = item.find('=');
        if (eq == 0 || eq == std::string::npos) {
            message = "'" + item + "' is not NAME=VALUE";
            return false;
        }
        const std::string value = item.substr(eq + 1);
        char* stop = nullptr;
        const double v = Core::StrToDoubleC(value.c_str(), &stop);
        if (value.empty() || *stop != '\0') {
            message = "'" + value + "' is not a number";
            return false;
        }
        vars.emplace_back(item.substr(0, eq), v);
    }
    return true;
}

int Eval(int argc, char** argv)
{
    if (argc < 3)
        return UsageError("eval needs a formula");
    const char* formula = argv[2]; // always the formula, even when it starts with '-'
    const char* varsText = nullptr;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--vars") == 0 && i + 1 < argc && varsText == nullptr)
            varsText = argv[++i];
        else
            return UsageError(std::string("unexpected argument '") + argv[i] + "'");
    }

    double value = 0.0;
    if (varsText == nullptr) {
        std::unique_ptr<Math::IConstant> c(AppEngine::ParseConstantFormula(formula));
        if (!c) {
            std::printf("error: '%s' is an invalid formula.\n", formula);
            return kFailed;
        }
        value = c->GetValue();
    } else {
        std::vector<std::pair<std::string, double>> vars;
        std::string message;
        if (!ParseVars(varsText, vars, message))
            return UsageError("--vars: " + message);
        std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> f(
            AppEngine::ParseParametrizedConstantFormula(formula));
        if (!f) {
            std::printf("error: '%s' is an invalid formula.\n", formula);
            return kFailed;
        }
        for (const auto& [name, v] : vars) {
            if (!f->SetParamValue(name.c_str(), v))
                std::fprintf(stderr, "warning: the formula does not name '%s'\n", name.c_str());
        }
        value = f->GetFunction()->GetValue();
    }
    std::printf("%.17g\n", value);
    return 0;
}

// Timers that never fire: the model is built and looked at, never run.
class CIdleTimers : public System::ITimerProvider
{
public:
    void AddTimer(int32_t, Core::ICommand*) override {}
    void RemoveTimer(Core::ICommand* command, bool destroy) override
    {
        if (destroy)
            delete command;
    }
};

// Runs synchronous work at once and drops what would run later.
class CImmediateInvoker : public System::IThreadInvoker
{
public:
    bool InvokeSync(Core::ICommand* command, bool owned) override
    {
        if (command != nullptr)
            command->Execute();
        if (owned)
            delete command;
        return command != nullptr;
    }
    bool InvokeAsync(Core::ICommand* command, bool owned) override
    {
        if (owned)
            delete command;
        return false;
    }
    bool IsInvokerThread() override { return true; }
};

struct CheckOptions
{
    const char* file = nullptr;
    bool objects = false;
    const char* stateIn = nullptr;
    const char* stateOut = nullptr;
};

// The kind word and the value text of a model object; false for kinds that are not listed.
bool DescribeObject(Runtime::IDynamicObject* object, const char*& kind, std::string& value)
{
    using namespace DataModel::Objects;
    using Runtime::GetDynamicInterface;
    value = "-";
    if (auto* param = GetDynamicInterface<IConstCaptureParam>(object)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", param->GetValue());
        kind = "param";
        value = text;
    } else if (GetDynamicInterface<IConstCaptureCurve>(object) != nullptr) {
        kind = "curve";
    } else if (GetDynamicInterface<IConstCaptureSurface>(object) != nullptr) {
        kind = "surface";
    } else if (auto* text = GetDynamicInterface<IConstCaptureString>(object)) {
        kind = "string";
        value = text->GetValue() != nullptr ? text->GetValue() : "";
    } else if (GetDynamicInterface<IConstCaptureCustomProperty>(object) != nullptr) {
        kind = "property";
    } else if (GetDynamicInterface<DataModel::IConstObjectsGroup>(object) != nullptr) {
        kind = "group";
    } else if (auto* collection = GetDynamicInterface<DataModel::IConstCollection>(object)) {
        kind = "collection";
        value = std::to_string(collection->GetCount());
    } else if (GetDynamicInterface<IConstAction>(object) != nullptr) {
        kind = "action";
    } else {
        return false;
    }
    return true;
}

void PrintObjects(AppEngine::ISkinModel& model)
{
    std::vector<std::pair<std::string, std::string>> lines;
    AppEngine::ForEachEntry(model.GetObjects(), [&lines](const char* id, Runtime::IDynamicObject* object) {
        const char* kind = nullptr;
        std::string value;
        if (DescribeObject(object, kind, value))
            lines.emplace_back(id, std::string(kind) + " " + value);
    });
    // std::string orders bytes as unsigned values.
    std::sort(lines.begin(), lines.end());
    for (const auto& [id, rest] : lines)
        std::printf("object %s %s\n", id.c_str(), rest.c_str());
}

// Reads the state file into the persistent objects, reporting what it cannot use into the log.
void ReadState(const char* path, AppEngine::ISkinModel& model, Core::IMessageLog& log)
{
    Serialization::CXmlDataObject file("state");
    std::string message = std::string(path) + ": ";
    if (!file.LoadFile(path)) {
        log.AddMessage(Core::IMessageLog::Error, (message + "cannot read the model state file").c_str(), 0);
        return;
    }
    AppEngine::CModelState state;
    if (!state.DeSerialize(file) && !state.HasReadProblems())
        log.AddMessage(Core::IMessageLog::Error, (message + "not a model state").c_str(), 0);
    state.ReportReadProblems(log);
    Core::IMessageLog* previous = model.GetPersistentObjects().SetMessageLog(&log);
    model.RestoreState(state, false);
    model.GetPersistentObjects().SetMessageLog(previous);
}

void WriteState(const char* path, AppEngine::ISkinModel& model, Core::IMessageLog& log)
{
    AppEngine::CModelState state;
    model.SaveState(state);
    Serialization::CXmlDataObject file("state");
    if (!state.Serialize(file) || !file.SaveFile(path))
        log.AddMessage(Core::IMessageLog::Error, (std::string(path) + ": cannot write the model state").c_str(), 0);
}

// Prints the records from index first on; true when one was an error.
bool PrintMessages(const CoreUtilities::CMemMessageLog& log, int32_t first)
{
    bool failed = false;
    for (int32_t i = first; i < log.GetRecordCount(); ++i) {
        const CoreUtilities::CMemMessageLog::Record& r = log.GetRecord(i);
        const char* level = r.level == 0 ? "error" : r.level == 1 ? "warning" : "info";
        failed = failed || r.level == 0;
        std::printf("%s: %s\n", level, r.text.c_str());
    }
    return failed;
}

int Check(int argc, char** argv)
{
    CheckOptions options;
    for (int i = 2; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--objects") == 0)
            options.objects = true;
        else if (std::strcmp(argv[i], "--state-in") == 0 && hasValue && options.stateIn == nullptr)
            options.stateIn = argv[++i];
        else if (std::strcmp(argv[i], "--state-out") == 0 && hasValue && options.stateOut == nullptr)
            options.stateOut = argv[++i];
        else if (options.file == nullptr && std::strncmp(argv[i], "--", 2) != 0)
            options.file = argv[i];
        else
            return UsageError(std::string("unexpected argument '") + argv[i] + "'");
    }
    if (options.file == nullptr)
        return UsageError("check needs one file");

    CoreUtilities::CMemMessageLog log;
    CIdleTimers timers;
    CImmediateInvoker invoker;
    AppEngine::CSkinParser parser(&log);
    AppEngine::CSkinModel model(&timers, &invoker, &log);
    bool failed = false;
    {
        AppEngine::CSkinModelFactory factory(&log, &parser, &model);
        factory.ParseModelFile(options.file, true);
    }
    if (options.stateIn != nullptr)
        ReadState(options.stateIn, model, log);
    if (options.stateOut != nullptr)
        WriteState(options.stateOut, model, log);
    failed = PrintMessages(log, 0);
    if (options.objects)
        PrintObjects(model);
    model.Clear();
    return failed ? kFailed : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        std::fputs(kUsageText, argc < 2 ? stderr : stdout);
        return argc < 2 ? kUsage : 0;
    }
    if (std::strcmp(argv[1], "eval") == 0)
        return Eval(argc, argv);
    if (std::strcmp(argv[1], "check") == 0)
        return Check(argc, argv);
    return UsageError(std::string("unknown command '") + argv[1] + "'");
}
