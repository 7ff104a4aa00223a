/*
 * Runs the skin tool's eval and check commands through RunTool and compares text and exit code
 * with literal expectations. The eval test walks a table of argument lists; the check tests write
 * small XML documents into a TempFolder, pass their paths to the tool and read back the state
 * files it writes. In the last test the runs form a chain: the state saved by the first is edited
 * for the second, and a damaged copy of that goes to the third, so their order matters.
 */
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace SkinToolTest;

namespace {

struct EvalCase
{
    std::vector<std::string> args;
    std::string out;
    // In the rows below, 0 goes with a printed value, 1 with a formula that is refused, and 2 with
    // wrong arguments, where out stays empty.
    int code;
};

} // namespace

TEST(SkinToolEval, PrintsValuesAndFailuresWithTheirExitCodes)
{
    // Rows that pin easily changed rules: powers group from the left, so 2^3^2 is 8^2 = 64; the
    // minus sign binds tighter than the power, so -2^2 is (-2)^2 = 4; halves round away from zero;
    // numbers carry up to 17 significant digits. With x=1.5 and y=2, x*y+z gives 3, so a name left
    // out of --vars counts as 0, while x+1 with no --vars is refused.
    const EvalCase cases[] = {
        {{"eval", "2^3^2"}, "64\n", 0},
        {{"eval", "-2^2"}, "4\n", 0},
        {{"eval", "-7%3"}, "-1\n", 0},
        {{"eval", "round(-2.5)"}, "-3\n", 0},
        {{"eval", "sqrt(-4)"}, "0\n", 0},
        {{"eval", "1/0"}, "inf\n", 0},
        {{"eval", "-1/0"}, "-inf\n", 0},
        {{"eval", "0.1+0.2"}, "0.30000000000000004\n", 0},
        {{"eval", "pi"}, "3.1415926535897931\n", 0},
        {{"eval", "1 ?+ 2"}, "3\n", 0},
        {{"eval", "-1"}, "-1\n", 0},
        {{"eval", "--vars"}, "error: '--vars' is an invalid formula.\n", 1},
        {{"eval", "x+1"}, "error: 'x+1' is an invalid formula.\n", 1},
        {{"eval", "if(1,2,3)"}, "error: 'if(1,2,3)' is an invalid formula.\n", 1},
        {{"eval", "x*y+z", "--vars", "x=1.5,y=2"}, "3\n", 0},
        {{"eval", "dsp.input1 > 0.5", "--vars", "dsp.input1=0.75"}, "1\n", 0},
        {{"eval", "gain(3) + mix(1, 3)", "--vars", ""}, "5\n", 0},
        {{"eval", "x b", "--vars", "x=1"}, "error: 'x b' is an invalid formula.\n", 1},
        {{"eval", "x", "--vars", "x=abc"}, "", 2},
        {{"eval", "x", "--vars", "=1"}, "", 2},
        {{"eval", "1", "--other"}, "", 2},
        {{"eval"}, "", 2},
        {{"frobnicate"}, "", 2},
        {{}, "", 2},
    };
    for (const EvalCase& c : cases) {
        const ToolRun run = RunTool(c.args);
        std::string line;
        // The expectations do not stop the loop, so the message must identify the row; the
        // brackets keep an empty argument visible.
        for (const std::string& a : c.args)
            line += " [" + a + "]";
        EXPECT_EQ(run.out, c.out) << "args:" << line;
        EXPECT_EQ(run.code, c.code) << "args:" << line;
    }
}

using namespace SkinToolTest;

namespace {} // namespace

TEST(SkinToolCheck, BuildsTheModelInTwoPassesAndFailsOnErrors)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());

    const ToolRun plain = RunTool({"check", folder.Write("plain.xml", "<MODEL id='m'>\n<X a='1'/>\n</MODEL>")});
    // The unknown tag is reported once per pass, but as information: the build still runs and the
    // exit code stays 0.
    EXPECT_EQ(plain.out, "info: Pre-Parsing the model...\ninfo: Skipping 'X': unknown tag\n"
                         "info: Parsing the model...\ninfo: Skipping 'X': unknown tag\n" +
                             kBuildSequence);
    EXPECT_EQ(plain.code, 0);

    // Any root but SKIN is taken for a model document.
    const ToolRun skin = RunTool({"check", folder.Write("other.xml", "<!-- SKIN --><OTHER/>")});
    // The word SKIN in an XML comment must not decide the document type; the root OTHER does, so
    // the model parser gets the file and refuses it.
    EXPECT_EQ(skin.out, "info: Pre-Parsing the model...\nerror: Invalid file: root element must be 'MODEL'\n"
                        "error: Fatal error: model parsing failed\n");
    EXPECT_EQ(skin.code, 1);

    const ToolRun bad = RunTool({"check", folder.Write("bad.xml", "<MODEL>\n</B>")});
    // rfind from position 0 is a prefix test. The wording between the line number and the file
    // name is left open.
    EXPECT_EQ(bad.out.rfind("info: Pre-Parsing the model...\nerror: Fatal error line 2: ", 0), 0u) << bad.out;
    EXPECT_NE(bad.out.find(" (bad.xml)\nerror: Fatal error: model parsing failed\n"), std::string::npos) << bad.out;
    EXPECT_EQ(bad.code, 1);

    const ToolRun entity =
        RunTool({"check", folder.Write("entity.xml",
                                       "<!DOCTYPE MODEL [<!ENTITY e SYSTEM '/etc/hostname'>]>\n<MODEL>&e;</MODEL>")});
    EXPECT_NE(entity.out.find("error: line 2: external entity '/etc/hostname' refused (entity.xml)\n"),
              std::string::npos)
        << entity.out;
    EXPECT_EQ(entity.code, 1);

    // The preprocessor runs: includes next to the root file, REPEAT formulas with their line; a failed
    // pre-parse skips the parse.
    folder.Write("part.xml", "<X/>");
    const ToolRun preprocessed = RunTool(
        {"check", folder.Write("pre.xml", "<MODEL>\n<INCLUDE file='part.xml'/>\n<REPEAT count='x+'/>\n</MODEL>")});
    // One 'Skipping' line and no 'Parsing the model' line show that the run ended in the first
    // pass. The included file does not shift the line number of the REPEAT.
    EXPECT_EQ(preprocessed.out, "info: Pre-Parsing the model...\ninfo: Skipping 'X': unknown tag\n"
                                "error: Line 3:'x+' is an invalid formula.\n"
                                "error: Fatal error: model parsing failed\n");
    EXPECT_EQ(preprocessed.code, 1);

    const std::string missing = folder.path + "/missing.xml";
    const ToolRun none = RunTool({"check", missing});
    EXPECT_EQ(none.out, "info: Pre-Parsing the model...\nerror: " + missing +
                            ": file does not exist\nerror: Fatal error: model parsing failed\n");
    EXPECT_EQ(none.code, 1);

    // The test writes no a.xml, so code 2, not the 1 of a model that cannot be read, shows that
    // the arguments are judged first. The first element spells out its type because nested braces
    // alone give the loop nothing to deduce it from.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"check"},
                                                 {"check", "a.xml", "b.xml"},
                                                 {"check", "a.xml", "--state-in"},
                                                 {"check", "a.xml", "--other"},
                                                 {"check", "--objects"}})
        EXPECT_EQ(RunTool(args).code, 2) << args.back();
}

TEST(SkinToolCheck, ReadsReportsAndWritesTheModelState)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string model = folder.Write("model.xml", "<MODEL id='m'/>");
    const std::string stored =
        folder.Write("in.xml", "<state version='4'><params pCount='1'><p0 name='gain' value='3'/></params>"
                               "<curves cCount='0'/><surfaces sCount='0'/><strings sCount='0'/>"
                               "<collectionCounts cCount='0'/><properties pCount='1'><p0 name='slot'/></properties>"
                               "<groups gCount='0'/></state>");
    const std::string out = folder.path + "/out.xml";
    const ToolRun run = RunTool({"check", model, "--state-in", stored, "--state-out", out, "--objects"});
    // The warning for slot precedes the error for gain although slot stands later in the file. The
    // error is what makes the code 1; a warning alone leaves it at 0, as the last test shows.
    EXPECT_EQ(run.out,
              "info: Pre-Parsing the model...\ninfo: Parsing the model...\n" + kBuildSequence +
                  "warning: slot: the saved value could not be read; it is skipped (\"properties\", item p0).\n"
                  "error: gain: Unknown identifier (object does not exist).\n");
    EXPECT_EQ(run.code, 1);
    // The state is written although the run reported an error; the entries that did not fit are
    // dropped and their sections stay with a count of 0.
    const std::string written = ReadFile(out);
    EXPECT_EQ(written, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<state version=\"4\">\n"
                       "    <params pCount=\"0\"/>\n    <curves cCount=\"0\"/>\n    <surfaces sCount=\"0\"/>\n"
                       "    <strings sCount=\"0\"/>\n    <collectionCounts cCount=\"0\"/>\n"
                       "    <properties pCount=\"0\"/>\n    <groups gCount=\"0\"/>\n</state>\n");

    const std::string again = folder.path + "/again.xml";
    EXPECT_EQ(RunTool({"check", model, "--state-in", out, "--state-out", again}).code, 0);
    EXPECT_EQ(ReadFile(again), written);

    const ToolRun junk = RunTool({"check", model, "--state-in", folder.Write("junk.xml", "junk")});
    EXPECT_NE(junk.out.find("error: " + folder.path + "/junk.xml: cannot read the model state file\n"),
              std::string::npos)
        << junk.out;
    EXPECT_EQ(junk.code, 1);

    const ToolRun unwritable = RunTool({"check", model, "--state-out", folder.path + "/no/such/folder.xml"});
    EXPECT_NE(unwritable.out.find(": cannot write the model state\n"), std::string::npos) << unwritable.out;
    EXPECT_EQ(unwritable.code, 1);
}

using namespace SkinToolTest;

namespace {

// Real objects of most kinds; "unused" is referenced by nothing, so the check (which pre-parses) leaves it out.
const char* const kObjectsDocument = R"(<MODEL id='tool'>
  <PARAM id='gain' min='0' max='10' default='2' unit='dB' persistent='true'/>
  <PARAM id='mode' type='enumeration' max='2' enum_values='Low;Mid;High' persistent='true'/>
  <PARAM id='unused' max='5'/>
  <PARAM id='mirror' max='10'/>
  <FORMULA_PARAM id='twice' formula='gain*2' max='20' exposed='true'/>
  <CURVE id='shape' y_default='0.5' persistent='true'/>
  <SURFACE id='field' z_default='0.25' exposed='true'/>
  <FORMULA_CURVE id='ramp' formula='x*gain' exposed='true'/>
  <STRING id='title' default='Band one' persistent='true'/>
  <STRING id='copy'/>
  <STRING id='gain_text'/>
  <PROPERTY id='slot' persistent='true'/>
  <GROUP id='bundle' object_ids='gain;title' persistent='true'/>
  <PARAM_LINK from='gain' to='mirror'/>
  <PARAM_TO_STRING_LINK from='gain' to='gain_text'/>
  <STRING_LINK from='title' to='copy'/>
  <FUNCTION_INVOKE_ACTION id='help' function='OpenUrl' arg_url='title'/>
  <TIMER id='tick' refresh_time_ms='100'/>
  <ACTION_TRIGGER action_id='help' event_id='tick.elapsed' condition_formula='mode &gt; 1'/>
  <COLLECTION id='bands' count='2' max_count='4' persistent='true'>
    <PARAM id='$item_id$.gain' max='10' default='1' persistent='true'/>
  </COLLECTION>
</MODEL>
)";

const std::string kObjectsLog = "info: Pre-Parsing the model...\ninfo: Skipping 'TIMER': unknown tag\n"
                                "info: Parsing the model...\n" +
                                kBuildSequence;

// The "object" lines of kObjectsDocument with gain, the title and the values that follow them.
std::string ObjectLines(const std::string& gain, const std::string& gainText, const std::string& twice,
                        const std::string& title)
{
    // Names are in character order: '.' sorts before '[', so bands.count precedes bands[0].gain.
    // Kinds without a single value to show print '-'. The gain argument also serves mirror, and
    // title also serves copy, because the links make them equal.
    return "object bands collection 2\n"
           "object bands.count param 2\n"
           "object bands[0].gain param 1\n"
           "object bands[1].gain param 1\n"
           "object bundle group -\n"
           "object copy string " +
           title +
           "\n"
           "object field surface -\n"
           "object gain param " +
           gain +
           "\n"
           "object gain_text string " +
           gainText +
           "\n"
           "object help action -\n"
           "object mirror param " +
           gain +
           "\n"
           "object mode param 0\n"
           "object ramp curve -\n"
           "object shape curve -\n"
           "object slot property -\n"
           "object title string " +
           title +
           "\n"
           "object twice param " +
           twice + "\n";
}

} // namespace

TEST(SkinToolCheck, ListsTheReferencedObjectsAndRoundTripsTheirState)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string model = folder.Write("model.xml", kObjectsDocument);
    const std::string out = folder.path + "/out.xml";

    const ToolRun built = RunTool({"check", model, "--objects", "--state-out", out});
    EXPECT_EQ(built.out, kObjectsLog + ObjectLines("2", "2.0 dB", "4", "Band one"));
    EXPECT_EQ(built.code, 0);
    const std::string saved = ReadFile(out);
    // Item numbers follow the sorted names: bands[0].gain is p0, bands[1].gain p1, gain p2 and
    // mode p3. bands.count is stored as a collection count, not a parameter, and field is not
    // persistent, which leaves the surface count at 0.
    for (const char* entry : {"<p2 name=\"gain\" value=\"2\"/>", "name=\"mode\" value=\"0\"/>", "<c0 name=\"shape\">",
                              "<s0 name=\"title\" value=\"Band one\"/>", "<p0 name=\"slot\">", "<g0 name=\"bundle\">",
                              "<surfaces sCount=\"0\"/>", "<c0 name=\"bands.count\" value=\"2\"/>",
                              "<p1 name=\"bands[1].gain\" value=\"1\"/>"})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << "\n" << saved;
    // mirror is not marked persistent; after a restore it gets its value through the link from
    // gain.
    EXPECT_EQ(saved.find("mirror"), std::string::npos) << saved;

    // An edited state comes back into the objects, the linked ones follow, and it is written out unchanged.
    const std::string edited = Replaced(Replaced(saved, "name=\"gain\" value=\"2\"", "name=\"gain\" value=\"7.5\""),
                                        "value=\"Band one\"", "value=\"Saved &amp; back\"");
    // Had the edits changed nothing, the next run would restore the old values and prove little.
    ASSERT_NE(edited, saved);
    const std::string again = folder.path + "/again.xml";
    const ToolRun restored =
        RunTool({"check", model, "--objects", "--state-in", folder.Write("edited.xml", edited), "--state-out", again});
    // The restored 7.5 reaches mirror and gain_text through the links, and twice becomes 7.5*2 =
    // 15. The title's ampersand is escaped in the file but prints plain.
    EXPECT_EQ(restored.out, kObjectsLog + ObjectLines("7.5", "7.5 dB", "15", "Saved & back"));
    EXPECT_EQ(restored.code, 0);
    EXPECT_EQ(ReadFile(again), edited);

    // A value the parameter cannot hold is skipped with a warning, and the rest is still applied.
    const std::string damaged = Replaced(edited, "name=\"mode\" value=\"0\"", "name=\"mode\" value=\"junk\"");
    const ToolRun partial = RunTool({"check", model, "--objects", "--state-in", folder.Write("damaged.xml", damaged)});
    // mode keeps its default 0, the value fixed in ObjectLines, while the entries around it still
    // arrive.
    EXPECT_EQ(partial.out,
              kObjectsLog + "warning: mode: the saved value could not be read; it is skipped (\"params\", item p3).\n" +
                  ObjectLines("7.5", "7.5 dB", "15", "Saved & back"));
    EXPECT_EQ(partial.code, 0);
}
