// zeltomix-skin: lets a skin author try what the skin engine makes of a formula or a document. Runs on the
// main thread.
//   zeltomix-skin eval FORMULA [--vars NAME=VALUE,...]
//   zeltomix-skin check FILE
#include "Common/Pellit/Core/CLocale.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Common/Pellit/SkinEngine/Formula.h"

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
    "       zeltomix-skin check FILE\n"
    "  eval   prints the value of FORMULA as %.17g, or a line starting \"error: \" (exit code 1).\n"
    "         Without --vars only pi is known; with --vars every other name is a parameter (0 unless\n"
    "         given), f(e) reads a curve and g(a, b) a surface, as in FORMULA_PARAM.\n"
    "  check  parses the PSML document FILE and prints its messages, one a line, as \"error: \",\n"
    "         \"warning: \" or \"info: \" and the text; exit code 1 when an error was logged.\n";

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

int Check(int argc, char** argv)
{
    if (argc != 3)
        return UsageError("check needs one file");
    CoreUtilities::CMemMessageLog log;
    AppEngine::CSkinParser parser(&log);
    parser.ParseFile(argv[2]);
    bool failed = false;
    for (int32_t i = 0; i < log.GetRecordCount(); ++i) {
        const CoreUtilities::CMemMessageLog::Record& r = log.GetRecord(i);
        const char* level = r.level == 0 ? "error" : r.level == 1 ? "warning" : "info";
        failed = failed || r.level == 0;
        std::printf("%s: %s\n", level, r.text.c_str());
    }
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
