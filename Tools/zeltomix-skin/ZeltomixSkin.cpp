// zeltomix-skin: lets a skin author try what the skin engine makes of a formula or a document. Runs on the
// main thread.
//   zeltomix-skin eval FORMULA [--vars NAME=VALUE,...]
//   zeltomix-skin check FILE [--module M] [--objects] [--state-in F] [--state-out F]
//   zeltomix-skin render FILE --png OUT [--module M] [--state-in F] [--set ID=VALUE]... [--ticks N]
#include "ModelReport.h"
#include "SkinDocuments.h"

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Core/CLocale.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/SkinEngine/Formula.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Common/Pellit/System/ThreadInvoker.h"
#include "Common/Pellit/System/TimerProvider.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Pellit;

namespace {

// Exit codes, with 0 for success. kFailed means that the command line was accepted but the formula
// or document was not, and its message goes to stdout; kUsage means that the command line itself
// was refused, and its message goes to stderr.
constexpr int kFailed = 1;
constexpr int kUsage = 2;
// A day of the skin's clock.
constexpr long kMaxTicks = 24L * 60 * 60 * 20;

const char* const kUsageText =
    "usage: zeltomix-skin eval FORMULA [--vars NAME=VALUE,...]\n"
    "       zeltomix-skin check FILE [--module M] [--objects] [--state-in F] [--state-out F]\n"
    "       zeltomix-skin render FILE --png OUT [--module M] [--state-in F] [--set ID=VALUE]... [--ticks N]\n"
    "  eval   prints the value of FORMULA as %.17g, or a line starting \"error: \" (exit code 1).\n"
    "         Without --vars only pi is known; with --vars every other name is a parameter (0 unless\n"
    "         given), f(e) reads a curve and g(a, b) a surface, as in FORMULA_PARAM.\n"
    "  check  builds the skin model of the MODEL document FILE as a plug-in loads its model file\n"
    "         (pre-parse, then parse: only the ids the document refers to are made), or the whole\n"
    "         skin of a SKIN document as the plug-in's editor builds it (in a window of its own that\n"
    "         nobody sees, with timers that do not run), and prints the messages, one a line, as\n"
    "         \"error: \", \"warning: \" or \"info: \" and the text; exit code 1 when an error was\n"
    "         logged (for a SKIN document: when the load failed). A sub-skin's own loading report\n"
    "         follows as \"report: CAPTION\" and its lines indented; an error report fails too.\n"
    "         --module M     builds the SKIN document as the editor of the plug-in module M does, in\n"
    "                        place of its own skin: the module's objects, defines and action types\n"
    "                        are there, its property page open as a host opens it; the skin's\n"
    "                        messages are the log, an error fails. A file in the module's\n"
    "                        About folder is built in the module's about box instead, over\n"
    "                        the editor with its own skin. SKIN documents only, and none of\n"
    "                        the options below.\n"
    "         --state-in F   reads the model state file F into the persistent objects first.\n"
    "         --objects      then lists the model's objects sorted by id, one a line, as\n"
    "                        \"object ID KIND VALUE\" (KIND param, curve, surface, string, property,\n"
    "                        group, collection or action; VALUE a param's value as %.17g, a string's\n"
    "                        text, a collection's count, else \"-\"); events are not listed.\n"
    "         --state-out F  writes the persistent objects' state to the file F.\n"
    "  render builds the SKIN document FILE as check does, in a window of the skin's size, and saves\n"
    "         what it shows as the PNG file OUT, the only file it writes. A failed load prints the\n"
    "         messages and writes nothing (exit code 1). Actions that the skin runs do nothing.\n"
    "         --module M        builds it in the editor of the module M, as check does; then only\n"
    "                           --ticks may follow, the picture is the module's property page (or\n"
    "                           its about box) and the module's own action types are its real ones.\n"
    "         --state-in F      reads the model state file F into the persistent objects.\n"
    "         --set ID=VALUE    then writes VALUE into the model parameter or string ID.\n"
    "         --ticks N         then runs the model's timers N times, 50 ms of the skin's clock each\n"
    "                           (default 0).\n";

// Hands back kUsage so that a parsing loop can report and leave in one return statement.
int UsageError(const std::string& message)
{
    std::fprintf(stderr, "error: %s\n%s", message.c_str(), kUsageText);
    return kUsage;
}

// "x=1,y=2" into pairs; false with a message for a malformed entry.
bool ParseVars(const char* text, std::vector<std::pair<std::string, double>>& vars, std::string& message)
{
    // Entries are appended as they are read, so after a failure vars still holds those before the
    // bad one; Eval then gives up without using them. Empty entries are skipped: "x=1,,y=2" yields
    // two pairs, and an empty list is valid.
    std::string all(text);
    size_t start = 0;
    while (start <= all.size()) {
        const size_t comma = all.find(',', start);
        const size_t end = comma == std::string::npos ? all.size() : comma;
        const std::string item = all.substr(start, end - start);
        // Has to move on before the continue below, or an empty entry would be read again forever.
        // For the last entry end is the size, so start becomes size + 1 and the loop ends.
        start = end + 1;
        if (item.empty())
            continue;
        const size_t eq = item.find('=');
        // An entry needs an '=' with at least one character before it, so "=3" and "x" are both
        // refused.
        if (eq == 0 || eq == std::string::npos) {
            message = "'" + item + "' is not NAME=VALUE";
            return false;
        }
        const std::string value = item.substr(eq + 1);
        char* stop = nullptr;
        const double v = Core::StrToDoubleC(value.c_str(), &stop);
        // The number must use up the whole value: "1x" stops at the 'x'. An empty value has
        // nothing left over either, so it needs its own test. Commas were already taken as
        // separators, so "x=1,5" fails earlier, on the entry "5".
        if (value.empty() || *stop != '\0') {
            message = "'" + value + "' is not a number";
            return false;
        }
        // Duplicates are kept in order, so for "x=1,x=2" Eval sets x twice, 2 last.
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
        // The option is taken once and needs a following argument; a second --vars or one at the
        // end of the line falls through to the usage error.
        if (std::strcmp(argv[i], "--vars") == 0 && i + 1 < argc && varsText == nullptr)
            varsText = argv[++i];
        else
            return UsageError(std::string("unexpected argument '") + argv[i] + "'");
    }

    double value = 0.0;
    // The presence of --vars decides, not its content: an empty list still selects the
    // parametrized parser below.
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
        // Checked before the formula is parsed, so a malformed list gives the usage exit code even
        // when the formula is invalid too.
        if (!ParseVars(varsText, vars, message))
            return UsageError("--vars: " + message);
        std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> f(
            AppEngine::ParseParametrizedConstantFormula(formula));
        if (!f) {
            std::printf("error: '%s' is an invalid formula.\n", formula);
            return kFailed;
        }
        for (const auto& [name, v] : vars) {
            // A name that the formula lacks is only a warning on stderr; the value is still
            // printed alone on stdout and the exit code stays 0.
            if (!f->SetParamValue(name.c_str(), v))
                std::fprintf(stderr, "warning: the formula does not name '%s'\n", name.c_str());
        }
        // Read only after all parameters are set. The function is reached through f and not
        // deleted here.
        value = f->GetFunction()->GetValue();
    }
    // 17 significant digits are enough to read the same double back; 0.1 prints as
    // 0.10000000000000001.
    std::printf("%.17g\n", value);
    return 0;
}

// Timers that never fire: the model is built and looked at, never run.
class CIdleTimers : public System::ITimerProvider
{
public:
    // The command is neither run nor kept, so RemoveTimer has no list to search and deals only
    // with ownership.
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
    // The command runs before an owned one is deleted. A null command is accepted and gives false,
    // as nothing ran.
    bool InvokeSync(Core::ICommand* command, bool owned) override
    {
        if (command != nullptr)
            command->Execute();
        if (owned)
            delete command;
        return command != nullptr;
    }
    // False tells the caller that nothing was queued. An owned command is still deleted, since no
    // later run will do it.
    bool InvokeAsync(Core::ICommand* command, bool owned) override
    {
        if (owned)
            delete command;
        return false;
    }
    bool IsInvokerThread() override { return true; }
};

// Splits on the kind of document: a SKIN goes to CheckSkin with all options, anything else is
// built here as a model.
int Check(int argc, char** argv)
{
    SkinTool::CRunOptions options;
    for (int i = 2; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--objects") == 0)
            options.objects = true;
        else if (std::strcmp(argv[i], "--state-in") == 0 && hasValue && options.stateIn == nullptr)
            options.stateIn = argv[++i];
        else if (std::strcmp(argv[i], "--state-out") == 0 && hasValue && options.stateOut == nullptr)
            options.stateOut = argv[++i];
        else if (std::strcmp(argv[i], "--module") == 0 && hasValue && options.module == nullptr)
            options.module = argv[++i];
        else if (options.file == nullptr && std::strncmp(argv[i], "--", 2) != 0)
            options.file = argv[i];
        else
            return UsageError(std::string("unexpected argument '") + argv[i] + "'");
    }
    if (options.file == nullptr)
        return UsageError("check needs one file");
    if (SkinTool::IsSkinDocument(options.file))
        return SkinTool::CheckSkin(options);
    // A missing or unreadable file also counts as no skin, so with --module it ends here too.
    if (options.module != nullptr) {
        std::printf("error: %s: not a SKIN document\n", options.file);
        return kFailed;
    }

    // The order of these locals matters: parser and model are given pointers to the log, timers
    // and invoker, and locals are destroyed in reverse, so the things pointed to go last.
    CoreUtilities::CMemMessageLog log;
    CIdleTimers timers;
    CImmediateInvoker invoker;
    AppEngine::CSkinParser parser(&log);
    AppEngine::CSkinModel model(&timers, &invoker, &log);
    bool failed = false;
    {
        // The factory lives only for the load; the model it fills is used after it is gone. The
        // outcome is taken from the log, not from this call.
        AppEngine::CSkinModelFactory factory(&log, &parser, &model);
        factory.ParseModelFile(options.file, true);
    }
    // Reading comes before writing, so with both options the output is written from a model that
    // has already taken in the input state. Both get the log, and so must run before PrintMessages
    // for their messages to be shown and counted.
    if (options.stateIn != nullptr)
        SkinTool::ReadState(options.stateIn, model, log);
    if (options.stateOut != nullptr)
        SkinTool::WriteState(options.stateOut, model, log);
    failed = SkinTool::PrintMessages(log, 0);
    // The listing follows the messages even when an error was logged.
    if (options.objects)
        SkinTool::PrintObjects(model);
    // Must stay after the listing, which needs the objects.
    model.Clear();
    return failed ? kFailed : 0;
}

int Render(int argc, char** argv)
{
    SkinTool::CRunOptions options;
    // A flag of its own, because 0 is a valid count: "--ticks 0 --ticks 5" is refused as a repeat.
    bool ticksGiven = false;
    for (int i = 2; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--png") == 0 && hasValue && options.png == nullptr) {
            options.png = argv[++i];
        } else if (std::strcmp(argv[i], "--state-in") == 0 && hasValue && options.stateIn == nullptr) {
            options.stateIn = argv[++i];
        } else if (std::strcmp(argv[i], "--module") == 0 && hasValue && options.module == nullptr) {
            options.module = argv[++i];
        } else if (std::strcmp(argv[i], "--set") == 0 && hasValue) {
            const std::string item = argv[++i];
            // The first '=' splits, so "title=a=b" writes "a=b" into title, and "title=" is
            // accepted with an empty value.
            const size_t eq = item.find('=');
            if (eq == 0 || eq == std::string::npos)
                return UsageError("--set: '" + item + "' is not ID=VALUE");
            options.sets.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        } else if (std::strcmp(argv[i], "--ticks") == 0 && hasValue && !ticksGiven) {
            const char* text = argv[++i];
            char* stop = nullptr;
            const long ticks = std::strtol(text, &stop, 10);
            // The limit is 24 * 60 * 60 * 20 = 1728000 ticks, 20 of 50 ms to the second. "1e3" is
            // refused because reading stops at the 'e', and a number too big for long is clamped
            // by strtol to LONG_MAX, which is over the limit.
            if (*text == '\0' || *stop != '\0' || ticks < 0 || ticks > kMaxTicks)
                return UsageError(std::string("--ticks: '") + text + "' is not a count from 0 to " +
                                  std::to_string(kMaxTicks));
            // The range test above makes the narrowing lossless.
            options.ticks = static_cast<int>(ticks);
            ticksGiven = true;
        } else if (options.file == nullptr && std::strncmp(argv[i], "--", 2) != 0) {
            options.file = argv[i];
        } else {
            return UsageError(std::string("unexpected argument '") + argv[i] + "'");
        }
    }
    if (options.file == nullptr)
        return UsageError("render needs one file");
    if (options.png == nullptr)
        return UsageError("render needs --png OUT");
    // The command line is well formed at this point, so a wrong document gives kFailed without the
    // usage text.
    if (!SkinTool::IsSkinDocument(options.file)) {
        std::printf("error: %s: not a SKIN document\n", options.file);
        return kFailed;
    }
    return SkinTool::RenderSkin(options);
}

} // namespace

int main(int argc, char** argv)
{
    // The count is tested first, as argv[1] may not be read as a string without it. Help that was
    // asked for goes to stdout with 0; a bare call gets the same text on stderr with kUsage.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        std::fputs(kUsageText, argc < 2 ? stderr : stdout);
        return argc < 2 ? kUsage : 0;
    }
    // Commands receive the whole argv, which is why their own arguments start at index 2.
    if (std::strcmp(argv[1], "eval") == 0)
        return Eval(argc, argv);
    if (std::strcmp(argv[1], "check") == 0)
        return Check(argc, argv);
    if (std::strcmp(argv[1], "render") == 0)
        return Render(argc, argv);
    return UsageError(std::string("unknown command '") + argv[1] + "'");
}
