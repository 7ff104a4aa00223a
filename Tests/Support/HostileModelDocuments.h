#pragma once
// Model documents written as a hostile skin author would (a skin or model file is something users
// download): one for each way such a document got through, and for the kinds already refused. The skin
// tool's suite and the plug-in model file's suite run them all.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ZMTest {

// The sanitizers' shadow memory does not fit in the address-space limit the hostile runs set.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

inline std::string HostileRepeat(const std::string& part, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

inline std::string HostileModel(const std::string& content) { return "<MODEL id='m'>\n" + content + "\n</MODEL>\n"; }

struct HostileCase
{
    const char* name;
    // The document "model.xml", and other files of its folder.
    std::string model;
    std::vector<std::pair<std::string, std::string>> files;
    // Makes what files cannot hold (FIFOs, links, large files) in the folder.
    std::function<void(const std::filesystem::path&)> setup;
    // More arguments after "check model.xml"; "@" stands for the folder.
    std::vector<std::string> extra;
    std::vector<std::string> expected;
    int code;
};

inline std::vector<HostileCase> HostileModelCases()
{
    const std::string forever = "int Forever() { while (true) {} return 0; }\n";
    return {
        // 1: nesting that overflowed the script compiler's stack.
        {"ScriptNesting", HostileModel("<SCRIPT src='deep.as'/>"),
         {{"deep.as", "double x = " + HostileRepeat("(", 5000) + "1" + HostileRepeat(")", 5000) + ";\n"}}, nullptr, {},
         {"nested deeper than 128 levels"}, 1},
        {"EvalNesting", HostileModel("<SCRIPT src='eval.as'/>"),
         {{"eval.as", "string Deep() { string s = \"1\"; for (int i = 0; i < 5000; ++i) s = \"(\" + s + \")\";"
                      " return s; }\nany@ g = eval(Deep());\n"}},
         nullptr, {}, {"nested deeper than 128 levels"}, 1},
        // 2: loops in initializers, destructors and native work.
        {"InitializerLoop", HostileModel("<SCRIPT src='init.as'/>"), {{"init.as", forever + "int g = Forever();\n"}}, nullptr,
         {}, {"Exception: Script execution budget exceeded"}, 1},
        {"DestructorLoop", HostileModel("<SCRIPT src='dtor.as'/>"),
         {{"dtor.as", "class Stuck { ~Stuck() { while (true) {} } }\nStuck g;\n"}}, nullptr, {},
         {"info: Cleaning..."}, 0},
        {"NativeWorkLoop", HostileModel("<SCRIPT src='work.as'/>"),
         {{"work.as", "int Work() { array<int> a; while (true) { a.resize(1000000); a.resize(0); } return 0; }\n"
                      "int g = Work();\n"}},
         nullptr, {}, {"Exception: Script execution budget exceeded"}, 1},
        // 3: a dangling link inside the folder leads a write outside.
        {"DanglingLink", HostileModel("<SCRIPT src='write.as'/>"),
         {{"write.as", "bool Write() { file f; return f.open(\"link.txt\", \"w\") >= 0; }\nbool g = Write();\n"}},
         [](const std::filesystem::path& folder) {
             std::filesystem::create_symlink(folder.parent_path() / (folder.filename().string() + "-outside.txt"),
                                             folder / "link.txt");
         },
         {}, {"Exception: File access outside the allowed folders"}, 1},
        // 4: memory from tiny files.
        {"DoublingVariable",
         HostileModel("<VARIABLE id='a' value='x'/><REPEAT count='64'><VARIABLE id='a' value='$a$$a$' override='true'/>"
               "</REPEAT><STRING id='s' default='$a$'/>"),
         {}, nullptr, {}, {"a value would be longer than 1048576 bytes after substitution"}, 1},
        {"EntityUses",
         "<!DOCTYPE MODEL [<!ENTITY e '" + std::string(100000, 'e') + "'>]>\n" +
             HostileModel("<STRING id='s' default='" + HostileRepeat("&e;", 9000) + "'/>"),
         {}, nullptr, {}, {"refused: entities hold at most 4096 characters each"}, 1},
        {"LongFormula", HostileModel("<FORMULA_PARAM id='f' formula='" + HostileRepeat("1+", 1000000) + "1' exposed='true'/>"), {},
         nullptr, {}, {"error: "}, 1},
        // 5: script memory and messages.
        {"ScriptMemory", HostileModel("<SCRIPT src='memory.as'/>"),
         {{"memory.as", "int Fill() { array<array<int>@> all; while (true) { array<int> a(1 << 20); "
                        "all.insertLast(a); } return 0; }\nint g = Fill();\n"}},
         nullptr, {}, {"Exception: Out of memory"}, 1},
        {"PrintLoop", HostileModel("<SCRIPT src='print.as'/>"),
         {{"print.as", "int Talk() { for (int i = 0; i < 1000000; ++i) print(\"x\"); return 0; }\nint g = Talk();\n"}},
         nullptr, {}, {"Script messages stopped: more than 10000"}, 1},
        // 6: sources and state inputs that are no regular files.
        {"ScriptFifo", HostileModel("<SCRIPT src='fifo.as'/>"), {},
         [](const std::filesystem::path& folder) { ::mkfifo((folder / "fifo.as").c_str(), 0600); }, {},
         {"The script file is not a regular file"}, 1},
        {"PreprocessedScriptFifo", HostileModel("<SCRIPT src='fifo.as' preprocess='true'/>"), {},
         [](const std::filesystem::path& folder) { ::mkfifo((folder / "fifo.as").c_str(), 0600); }, {},
         {"Failed to load file"}, 1},
        {"ScriptDevice", HostileModel("<SCRIPT src='zero.as'/>"), {},
         [](const std::filesystem::path& folder) { std::filesystem::create_symlink("/dev/zero", folder / "zero.as"); }, {},
         {"The script file is not a regular file"}, 1},
        {"LargeScript", HostileModel("<SCRIPT src='large.as'/>"), {},
         [](const std::filesystem::path& folder) {
             std::ofstream(folder / "large.as") << "int a;";
             std::filesystem::resize_file(folder / "large.as", 300u << 20);
         },
         {}, {"The script file is larger than 16 MiB"}, 1},
        {"StateFifo", HostileModel("<PARAM id='p' persistent='true'/>"), {},
         [](const std::filesystem::path& folder) { ::mkfifo((folder / "state.xml").c_str(), 0600); },
         {"--state-in", "@/state.xml"}, {"cannot read the model state file"}, 1},
        // 7: a full disk fails the state write and keeps the old file.
        {"FullDisk", HostileModel("<STRING id='s' default='" + std::string(8000, 's') + "' persistent='true'/>"),
         {{"out.xml", "<state version='4'/>"}}, nullptr, {"--state-out", "@/out.xml"},
         {"cannot write the model state"}, 1},
        // 8: scripts run in the tool as in the plug-in; states of another version are named.
        {"ScriptRuns", HostileModel("<SCRIPT src='ok.as'/>"), {{"ok.as", "int Answer() { print(\"ran\"); return 42; }\n"
                                                                  "int g = Answer();\n"}},
         nullptr, {}, {"info: ran"}, 0},
        {"OtherStateVersion", HostileModel("<PARAM id='p' persistent='true'/>"), {{"state.xml", "<preset version='9'/>"}},
         nullptr, {"--state-in", "@/state.xml"},
         {"the root element is 'preset', not 'state'", "a model state of version 9; this build writes 4"}, 0},
        // 9: strings kept on the script stack reach native functions whole.
        {"NestedStrings", HostileModel("<SCRIPT src='nested.as'/>"),
         {{"nested.as", "bool g = exec(\"int b = 2; string t = \\\"local\\\"; int c = 3; string u = t + c; "
                        "print(u);\");\n"}},
         nullptr, {}, {"info: local3"}, 0},
        // Refused already, kept so.
        {"ExternalEntity", "<!DOCTYPE MODEL [<!ENTITY x SYSTEM '/etc/passwd'>]>\n" + HostileModel("<STRING id='s' default='&x;'/>"),
         {}, nullptr, {}, {"error: Fatal error line 3: external entity"}, 1},
        {"RepeatBomb", HostileModel("<REPEAT count='1000000000'><REPEAT count='1000000000'><PARAM id='p$index$'/></REPEAT>"
                             "</REPEAT>"),
         {}, nullptr, {}, {"error: "}, 1},
        {"TemplateBomb", HostileModel("<TEMPLATE id='T'><T/><T/></TEMPLATE><T/>"), {}, nullptr, {},
         {"Template and REPEAT expansion stopped"}, 1},
        {"ElementNesting", HostileModel(HostileRepeat("<GROUP>", 5000) + HostileRepeat("</GROUP>", 5000)), {}, nullptr, {},
         {"elements nest more than 1024 levels deep"}, 1},
        {"IncludeCycle", HostileModel("<INCLUDE file='a.xml'/>"), {{"a.xml", "<INCLUDE file='a.xml'/>"}}, nullptr, {},
         {"file includes itself"}, 1},
        {"IncludeDevice", HostileModel("<INCLUDE file='/dev/zero'/>"), {}, nullptr, {}, {"file does not exist"}, 1},
        {"FormulaRecursion", HostileModel("<FORMULA_PARAM id='f' formula='" + HostileRepeat("(", 10000) + "1" + HostileRepeat(")", 10000) +
                                   "' exposed='true'/>"),
         {}, nullptr, {}, {"error: "}, 1},
        {"ScriptReadOutside", HostileModel("<SCRIPT src='read.as'/>"),
         {{"read.as", "bool Read() { file f; return f.open(\"/etc/passwd\", \"r\") >= 0; }\nbool g = Read();\n"}},
         nullptr, {}, {"Exception: File access outside the allowed folders"}, 1},
    };
}

inline void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

} // namespace ZMTest
