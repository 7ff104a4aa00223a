/*
 * Runs the skin tool's check and render commands on small skins written to temporary folders, and
 * compares the log, the exit code and the files left behind. The expected logs are put together
 * from the phase strings below and kBuildSequence, in the order in which a load prints them, so a
 * message in the wrong phase fails as surely as a wrong message. The check tests cover the log of
 * a load, sub-skins, nesting depth and a corpus of skins; the render tests cover pictures,
 * settings and refused arguments. Each test makes its own folders, and Listing shows whether a run
 * added or removed a file in them.
 */
#include "ToolRun.h"
#include "Support/PngImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace SkinToolTest;

namespace {

// The phases are separate strings because a load can stop or log errors between them: a failed
// pre-parse prints this line, its error and kFatal, and nothing of the later phases.
const std::string kPreParse = "info: Pre-Parsing the model...\n";
const std::string kParse = "info: Parsing the skin...\n";
const std::string kOpen = "info: Building widgets...\ninfo: Executing Post Open Commands\n";
// Closes the log of a failed load once, however many errors came before it.
const std::string kFatal = "error: Fatal error: skin loading failed\n";

// One skin with the complete output expected of it; out is compared whole, so the order of the
// lines counts.
struct SkinCase
{
    const char* name;
    std::string skin;
    std::vector<std::string> extra; // arguments after the file
    std::string out;
    int code;
};

// Skin paths are kept with backslashes.
std::string WindowsPath(std::string path)
{
    // The path is taken by value, so the caller's string keeps its slashes while the copy is
    // changed in place.
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The names of everything in the folder, at every depth.
std::set<std::string> Listing(const std::string& folder)
{
    // A set is sorted, so two listings compare equal whatever order the file system returns the
    // entries in. It holds full paths only; the folder itself is not among them.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(entry.path().string());
    return names;
}

} // namespace

TEST(SkinToolSkinCheck, PrintsEachLoadsMessagesInOrderWithItsExitCode)
{
    TempFolder folder;
    // TempFolder leaves its path empty when it cannot make a folder, and Write would then aim at
    // /skin.xml in the root.
    ASSERT_FALSE(folder.path.empty());
    // The good counterpart to the misplaced rows below: a TABLE_ROW directly under SKIN or in a
    // COLUMN is an error, while this one loads without a message.
    const std::string table = "<TABLE><TABLE_ROW><TEXT value='a'/></TABLE_ROW></TABLE>";
    // Where an error stands in the expected text tells which phase finds it. A missing model
    // object is found while linking, so kBuildSequence is cut at "info: Executing" and the error
    // goes between the halves, after "Linking objects...". A misplaced row is found in the parse,
    // before the build. The opacity cases show the value read and held to 0 to 1: 50% gives 0.5,
    // 150% gives 1 and -1 gives 0. Each refers to window.opacity in a PARAM_TEXT, since otherwise
    // --objects would not list it.
    const SkinCase cases[] = {
        {"empty skin", "<SKIN/>", {}, kPreParse + kParse + kBuildSequence + kOpen, 0},
        {"unknown and skipped tags in both passes",
         "<SKIN><FOO/><SCENE_3D/><IMAGE_ACTIVATE_BUTTON/></SKIN>",
         {},
         kPreParse +
             "info: Skipping 'FOO': unknown tag\ninfo: Skipping 'SCENE_3D': unknown tag\n"
             "info: Skipping 'IMAGE_ACTIVATE_BUTTON': unknown tag\n" +
             kParse +
             "info: Skipping 'FOO': unknown tag\ninfo: Skipping 'SCENE_3D': unknown tag\n"
             "info: Skipping 'IMAGE_ACTIVATE_BUTTON': unknown tag\n" +
             kBuildSequence + kOpen,
         0},
        {"a table row in its table", "<SKIN>" + table + "</SKIN>", {}, kPreParse + kParse + kBuildSequence + kOpen, 0},
        {"errors fail the load once, after the widgets",
         "<SKIN><TABLE_ROW/><COLUMN><TABLE_ROW/></COLUMN></SKIN>",
         {},
         kPreParse + kParse + "error: Cannot TABLE_ROW element outside a TABLE element.\n" +
             "error: Cannot TABLE_ROW element outside a TABLE element.\n" + kBuildSequence + kOpen + kFatal,
         1},
        {"a failed pre-parse stops before the parse",
         "<SKIN><ACTION id='a' type='Nope'/></SKIN>",
         {},
         kPreParse + "error: Nope: unkown action type\n" + kFatal,
         1},
        {"a missing model object",
         "<SKIN><PARAM_TEXT param_id='gone'/></SKIN>",
         {},
         kPreParse + kParse + kBuildSequence.substr(0, kBuildSequence.find("info: Executing")) +
             "error: gone: Unknown identifier (object does not exist).\n" +
             kBuildSequence.substr(kBuildSequence.find("info: Executing")) + kOpen + kFatal,
         1},
        {"a font file that cannot be loaded",
         "<SKIN><LOAD_FONT file='none.ttf'/></SKIN>",
         {},
         kPreParse + kParse + "error: Could not load font " + WindowsPath(folder.path) + "\\none.ttf\n" +
             kBuildSequence + kOpen + kFatal,
         1},
        {"a second root",
         "<SKIN><SKIN/></SKIN>",
         {},
         kPreParse + "error: Invalid file: 'SKIN' is reserved for root element\n" + kFatal,
         1},
        {"opacity as a percentage",
         "<SKIN window.opacity='50%'><PARAM_TEXT param_id='window.opacity'/></SKIN>",
         {"--objects"},
         kPreParse + kParse + kBuildSequence + kOpen + "object window.opacity param 0.5\n",
         0},
        {"opacity above one",
         "<SKIN window.opacity='150%'><PARAM_TEXT param_id='window.opacity'/></SKIN>",
         {"--objects"},
         kPreParse + kParse + kBuildSequence + kOpen + "object window.opacity param 1\n",
         0},
        {"opacity below zero",
         "<SKIN window.opacity='-1'><PARAM_TEXT param_id='window.opacity'/></SKIN>",
         {"--objects"},
         kPreParse + kParse + kBuildSequence + kOpen + "object window.opacity param 0\n",
         0},
        {"an empty opacity changes nothing",
         "<SKIN window.opacity=''><PARAM_TEXT param_id='window.opacity'/></SKIN>",
         {"--objects"},
         kPreParse + kParse + kBuildSequence + kOpen + "object window.opacity param 1\n",
         0},
        // Published objects exist only for the ids the skin refers to.
        {"unreferenced ids publish nothing",
         "<SKIN window.opacity='50%'><TEXT id='t' value='x'/></SKIN>",
         {"--objects"},
         kPreParse + kParse + kBuildSequence + kOpen,
         0},
        {"a referenced widget property",
         "<SKIN><TEXT id='t' value='x'/><TEXT id='u' value='y'/><PARAM_TEXT param_id='t.visible'/></SKIN>",
         {"--objects"},
         kPreParse + kParse + kBuildSequence + kOpen + "object t.visible param 1\n",
         0},
    };
    for (const SkinCase& c : cases) {
        // The cases share one folder, and each writes over skin.xml just before its run. The extra
        // arguments go after the file, as in check skin.xml --objects.
        const ToolRun run = RunTool([&] {
            std::vector<std::string> args{"check", folder.Write("skin.xml", c.skin)};
            args.insert(args.end(), c.extra.begin(), c.extra.end());
            return args;
        }());
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.code, c.code) << c.name;
    }
}

TEST(SkinToolSkinCheck, ASubSkinsOwnLoadingReportFollowsTheLogAndFailsBothCommands)
{
    TempFolder folder;
    // Lies beside skin.xml, which names it by a relative src.
    folder.Write("sub.xml", "<SKIN><TABLE_ROW/></SKIN>");
    const std::string skin = folder.Write("skin.xml", "<SKIN><PSML_WIDGET src='sub.xml'/></SKIN>");
    // The sub-skin's errors, its closing fatal error included, are indented under the report and
    // do not appear in the outer skin's log.
    const std::string report = "report: PSML Loading Error\n"
                               "  There were errors while loading sub.xml:\n"
                               "  - error: Cannot TABLE_ROW element outside a TABLE element.\n"
                               "  - error: Fatal error: skin loading failed\n";
    const ToolRun check = RunTool({"check", skin});
    // The outer log is that of a good load, without kFatal, yet the exit code is 1: the report
    // alone makes the run fail.
    EXPECT_EQ(check.out, kPreParse + kParse + kBuildSequence + kOpen + report);
    EXPECT_EQ(check.code, 1);

    const std::string out = folder.path + "/out.png";
    const ToolRun render = RunTool({"render", skin, "--png", out});
    // Both commands must give the same text, so a change to the report has to reach both.
    EXPECT_EQ(render.out, check.out);
    EXPECT_EQ(render.code, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(SkinToolSkinCheck, RefusesSkinsBeyondTheNestingLimitWithOneError)
{
    TempFolder folder;
    std::string deep = "<SKIN>";
    // 300 levels go well past the limit of 256, so dozens of elements lie too deep, and one error
    // for each of them would show in the count below.
    for (int i = 0; i < 300; ++i)
        deep += "<WIDGET>";
    for (int i = 0; i < 300; ++i)
        deep += "</WIDGET>";
    deep += "</SKIN>";
    const ToolRun run = RunTool({"check", folder.Write("deep.xml", deep)});
    std::vector<std::string> errors;
    std::istringstream lines(run.out);
    // rfind with position 0 matches only at the start of a line, so a message that merely contains
    // the word is not counted.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("error: ", 0) == 0)
            errors.push_back(line);
    // Exactly two lines are allowed: the first element too deep and the closing fatal error.
    EXPECT_EQ(errors,
              (std::vector<std::string>{"error: Cannot place 'WIDGET': elements are nested more than 256 levels deep.",
                                        "error: Fatal error: skin loading failed"}));
    EXPECT_EQ(run.code, 1);
}

// Every skin of the fuzz corpus loads or fails with exit code 1 exactly when it logs an error, render writes
// its picture exactly when it succeeds, and both leave the skin's folder as it was: the tool opens, shows
// and writes nothing that a skin asks for.
TEST(SkinToolSkinCheck, TheSkinFuzzCorpusChangesNoFileAndFailsExactlyOnErrors)
{
    TempFolder folder;
    std::vector<std::string> skins;
    // The skins are copied out first, so whatever a run might write beside its skin lands in the
    // temporary folder and not in the corpus.
    for (const auto& entry : std::filesystem::directory_iterator(ZM_SKIN_CORPUS)) {
        const std::string copy = folder.path + "/" + entry.path().filename().string();
        std::filesystem::copy_file(entry.path(), copy);
        skins.push_back(copy);
    }
    // With an empty corpus the loop below would check nothing and still pass.
    ASSERT_FALSE(skins.empty());
    // Taken after the copying and before the first run; the pictures get a folder of their own so
    // that they do not show up in the comparison at the end.
    const std::set<std::string> before = Listing(folder.path);
    TempFolder pictures;
    const std::string out = pictures.path + "/out.png";
    for (const std::string& skin : skins) {
        const ToolRun run = RunTool({"check", skin});
        // Searches the whole output, so the indented errors in a sub-skin's report count too, as
        // they also fail the run.
        const bool logged = run.out.find("error: ") != std::string::npos;
        EXPECT_EQ(run.code, logged ? 1 : 0) << skin << "\n" << run.out;
        // render fails where check does (and, for a picture too large to draw, on its own).
        const ToolRun render = RunTool({"render", skin, "--png", out, "--ticks", "3"});
        EXPECT_TRUE(render.code == 0 || render.code == 1) << skin << "\n" << render.out;
        // Reads as "if check failed, render failed". The reverse is not asked, since a skin can
        // load well and still be too large to draw.
        EXPECT_TRUE(run.code == 0 || render.code == 1) << skin;
        EXPECT_EQ(std::filesystem::exists(out), render.code == 0) << skin << "\n" << render.out;
        // Clears the picture so that the next skin's exists() speaks for its own render; remove
        // does nothing when there is no file.
        std::filesystem::remove(out);
    }
    EXPECT_EQ(Listing(folder.path), before);
}

// Actions on a timer, in the skin and in an inline sub-skin, in the tool's window and in each module's
// editor (whose framework is the module's own): the ticks run them, and they show, open and write nothing.
TEST(SkinToolRender, ActionsTheSkinRunsShowOpenAndWriteNothing)
{
    // The cast gives the list one element type: a bare nullptr beside the paths would leave it
    // with none to deduce. The null entry stands for a run without --module.
    for (const char* module : {static_cast<const char*>(nullptr), ZM_MONO_MODULE, ZM_STEREO_MODULE}) {
        SCOPED_TRACE(module != nullptr ? module : "the tool's window");
        TempFolder folder;
        // The ids of a sub-skin go into the enclosing model: the two sets differ by a prefix.
        const auto actions = [](const std::string& x) {
            // All three actions hang on one timer. With x = "sub_" the trigger ties sub_box to
            // sub_t.elapsed, and SaveObject has sub_p to save, so each action has what it refers
            // to.
            return "<PARAM id='" + x + "p'/><TIMER id='" + x + "t' refresh_time_ms='50'/>" + "<ACTION id='" + x +
                   "box' type='DisplayMessageBox' text='hello' title='t'/>" + "<ACTION id='" + x +
                   "url' type='OpenUrl' url='https://example.com/'/>" + "<ACTION id='" + x +
                   "save' type='SaveObject' object_id='" + x + "p' file_path='saved.xml' root_path='.'/>" +
                   "<ACTION_TRIGGER action_id='" + x + "box' event_id='" + x + "t.elapsed'/>" +
                   "<ACTION_TRIGGER action_id='" + x + "url' event_id='" + x + "t.elapsed'/>" +
                   "<ACTION_TRIGGER action_id='" + x + "save' event_id='" + x + "t.elapsed'/>";
        };
        const std::string inner = "<SKIN><MODEL>" + actions("sub_") + "</MODEL></SKIN>";
        // The inner skin goes into an attribute quoted with apostrophes, so its own apostrophes
        // and angle brackets must be escaped: <SKIN> becomes &lt;SKIN&gt;. The ampersand needs no
        // case because the inner text has none.
        std::string escaped;
        for (char c : inner)
            escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '\'' ? "&apos;" : std::string(1, c);
        const std::string skin = folder.Write("skin.xml", "<SKIN><PSML_WIDGET innerPSML='" + escaped + "'/><MODEL>" +
                                                              actions("") + "</MODEL></SKIN>");
        // Taken once skin.xml exists, so that it counts as there from the start.
        const std::set<std::string> before = Listing(folder.path);
        const std::string out = folder.path + "/out.png";
        std::vector<std::string> args{"render", skin, "--png", out, "--ticks", "5"};
        if (module != nullptr)
            args.insert(args.end(), {"--module", module});
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.code, 0) << run.out;
        // Errors in a sub-skin show as a report. One here would mean that the inner actions did
        // not load, and the check on the files would prove nothing about them.
        EXPECT_EQ(run.out.find("report: "), std::string::npos) << run.out;
        std::set<std::string> expected = before;
        // The picture is the one new name allowed; a saved.xml made by SaveObject anywhere in the
        // folder would make the sets differ.
        expected.insert(out);
        EXPECT_EQ(Listing(folder.path), expected);
    }
}

TEST(SkinToolRender, ASizelessSkinIsTwentyPixelsSquare)
{
    TempFolder folder;
    const std::string out = folder.path + "/out.png";
    const ToolRun run = RunTool({"render", folder.Write("skin.xml", "<SKIN/>"), "--png", out});
    EXPECT_EQ(run.code, 0) << run.out;
    ZMTest::CPngImage picture;
    // Stops when the picture is missing or cannot be read, since its sizes would then mean
    // nothing.
    ASSERT_TRUE(ZMTest::ReadPng(out, picture));
    EXPECT_EQ(picture.width, 20u);
    EXPECT_EQ(picture.height, 20u);
}

TEST(SkinToolRender, WritesNothingWhenTheLoadOrTheArgumentsFail)
{
    TempFolder folder;
    // Declares p as a parameter and s as a string, so --set gets as far as its own checks: q=1
    // fails on the id, p=x on the value.
    const std::string skin = folder.Write("skin.xml", "<SKIN><PARAM_TEXT param_id='p'/><MODEL><PARAM id='p'/>"
                                                      "<STRING id='s'/></MODEL></SKIN>");
    const std::string bad = folder.Write("bad.xml", "<SKIN><TABLE_ROW/></SKIN>");
    // One side over the limit of 8192 is enough. The skin itself loads without error, so the
    // refusal comes from render, after kOpen.
    const std::string huge = folder.Write("huge.xml", "<SKIN width='1000000' height='20'/>");
    const std::string out = folder.path + "/out.png";
    // The skin's own MODEL is built, then the skin's model.
    const std::string loaded = kPreParse + kParse + kBuildSequence + kBuildSequence + kOpen;
    struct RenderCase
    {
        const char* name;
        std::vector<std::string> args;
        std::string out;
        int code;
    };
    // The output shows when each failure is found. A bad place for the picture or a model document
    // gives its error with no load messages before it, so these are refused before the load
    // begins. The last three cases are faulty arguments, which end with code 2 and print nothing
    // to the captured output.
    const RenderCase cases[] = {
        {"failed load",
         {"render", bad, "--png", out},
         kPreParse + kParse + "error: Cannot TABLE_ROW element outside a TABLE element.\n" + kBuildSequence + kOpen +
             kFatal,
         1},
        {"too large to draw",
         {"render", huge, "--png", out},
         kPreParse + kParse + kBuildSequence + kOpen +
             "error: the skin is 1000000 x 20 pixels; render draws at most 8192 a side\n",
         1},
        {"unknown id",
         {"render", skin, "--png", out, "--set", "q=1"},
         loaded + "error: --set: 'q' is no parameter or string of the skin's model\n",
         1},
        {"not a number",
         {"render", skin, "--png", out, "--set", "p=x"},
         loaded + "error: --set p: 'x' is not a number\n",
         1},
        {"no folder for the picture",
         {"render", skin, "--png", folder.path + "/none/out.png"},
         "error: " + folder.path + "/none/out.png: is in no existing folder\n",
         1},
        {"a folder in the way",
         {"render", skin, "--png", folder.path},
         "error: " + folder.path + ": is not a regular file\n",
         1},
        {"a folder's name",
         {"render", skin, "--png", folder.path + "/"},
         "error: " + folder.path + "/: names no file\n",
         1},
        {"a model document",
         {"render", folder.Write("model.xml", "<MODEL/>"), "--png", out},
         "error: " + folder.path + "/model.xml: not a SKIN document\n",
         1},
        {"no picture named", {"render", skin}, "", 2},
        {"bad tick count", {"render", skin, "--png", out, "--ticks", "-1"}, "", 2},
        {"bad setting", {"render", skin, "--png", out, "--set", "=1"}, "", 2},
    };
    // The cases share one folder, and no case may leave out.png behind, so the check holds for
    // each run in turn without clearing up.
    for (const RenderCase& c : cases) {
        const ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.code, c.code) << c.name;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
}

// The sample skin beside the tool, as the README renders it, against the picture our build made of it.
TEST(SkinToolRender, TheSampleSkinShowsItsValuesAsTheReference)
{
    TempFolder folder;
    const std::string shot = folder.path + "/sample.png";
    const ToolRun run =
        RunTool({"render", ZM_SKIN_SAMPLE, "--png", shot, "--set", "gain=12", "--set", "high=1", "--ticks", "2"});
    // Stops here on a failed run, as copying a picture that does not exist would throw.
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("error: "), std::string::npos) << run.out;
    // With ZM_TEST_ROOT set, the picture is kept outside the temporary folder, which is removed
    // when the test ends. The copy is made before the comparison, so it is there to look at when
    // the two differ.
    if (const char* root = std::getenv("ZM_TEST_ROOT")) {
        std::filesystem::create_directories(std::string(root) + "/SkinTool");
        // Without overwrite_existing, copy_file would fail on the picture left by an earlier run.
        std::filesystem::copy_file(shot, std::string(root) + "/SkinTool/Sample.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ZMTest::ExpectSamePicture(shot, std::string(ZM_SKIN_TOOL_REFERENCES) + "/Sample.png", "the sample skin");
}
