// The product's factory skins checked as each module's editor builds them.
#include "Support/PngImage.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace SkinToolTest;

namespace {

// Every message of a good load, and nothing else.
const std::string kCleanLoad = "info: Pre-Parsing the model...\ninfo: Parsing the skin...\n" + kBuildSequence +
                               "info: Building widgets...\ninfo: Executing Post Open Commands\n";

// The module is a path, used both for --module and to find the skins beside it; variant only
// labels failures in the traces.
struct ModuleCase
{
    const char* module;
    const char* variant;
};

const ModuleCase kModules[] = {{ZM_MONO_MODULE, "mono"}, {ZM_STEREO_MODULE, "stereo"}};

// "<module> data" beside the module, as the build lays it out.
std::filesystem::path DataFolder(const char* module)
{
    // stem() drops the last extension, so /b/Synth.so gives the folder "/b/Synth data".
    const std::filesystem::path file(module);
    return file.parent_path() / (file.stem().string() + " data");
}

} // namespace

TEST(SkinToolModule, EveryFactorySkinOfEitherModuleLoadsInItsEditorWithAnEmptyLog)
{
    // Two modules with two skins each make four runs, and every one needs a fresh process.
    for (const ModuleCase& m : kModules)
        for (const char* skin : {"Skins/default.xml", "Skins/compact.xml"}) {
            SCOPED_TRACE(std::string(m.variant) + " " + skin);
            const std::string file = (DataFolder(m.module) / skin).string();
            // A missing skin stops the test here, so it is reported as a missing file and not as a
            // log that differs.
            ASSERT_TRUE(std::filesystem::is_regular_file(file));
            const ToolRun run = RunTool({"check", file, "--module", m.module});
            // The whole output is compared, so one extra warning or info line fails the test even
            // when the exit code is 0.
            EXPECT_EQ(run.out, kCleanLoad);
            EXPECT_EQ(run.code, 0);
        }
}

TEST(SkinToolModule, ABrokenCopyOfTheDefaultSkinGivesItsErrorAndFails)
{
    for (const ModuleCase& m : kModules) {
        SCOPED_TRACE(m.variant);
        TempFolder folder;
        // The copy sits where the original does, so its images and fonts are found as the original's are.
        std::filesystem::copy(DataFolder(m.module) / "Skins", folder.path + "/Skins",
                              std::filesystem::copy_options::recursive);
        // The text comes from the data folder, while Write below replaces the file in the
        // temporary copy; the product's own skin is not touched.
        const std::string original = ReadFile((DataFolder(m.module) / "Skins/default.xml").string());
        // Replaced returns its text unchanged when nothing matches. Without this check, a renamed
        // id in the product would leave the skin whole, and the failures below would point at the
        // tool. The quotes keep a longer id, such as dsp.input01, from matching.
        ASSERT_NE(original.find("\"dsp.input0\""), std::string::npos);
        const std::string broken =
            folder.Write("Skins/default.xml", Replaced(original, "\"dsp.input0\"", "\"dsp.input_missing\""));

        const ToolRun check = RunTool({"check", broken, "--module", m.module});
        EXPECT_NE(check.out.find("error: dsp.input_missing: Unknown identifier (object does not exist).\n"),
                  std::string::npos)
            << check.out;
        // The original loads without warnings, so a warning here would mean that the copy differs
        // by more than the one id.
        EXPECT_EQ(check.out.find("warning: "), std::string::npos) << check.out;
        EXPECT_EQ(check.code, 1);

        const std::string png = folder.path + "/broken.png";
        const ToolRun render = RunTool({"render", broken, "--module", m.module, "--png", png});
        EXPECT_NE(render.out.find("error: dsp.input_missing: "), std::string::npos) << render.out;
        EXPECT_EQ(render.code, 1);
        // The folder is new for each module, so a picture found here could only come from the
        // failed render.
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

TEST(SkinToolModule, RendersTheModulesPropertyPageWithTheSkin)
{
    TempFolder folder;
    const std::string png = folder.path + "/default.png";
    const std::string skin = (DataFolder(ZM_STEREO_MODULE) / "Skins/default.xml").string();
    const ToolRun run = RunTool({"render", skin, "--module", ZM_STEREO_MODULE, "--png", png, "--ticks", "3"});
    EXPECT_EQ(run.out, kCleanLoad);
    EXPECT_EQ(run.code, 0);
    // file_size throws when the file is missing, which also fails the test. The picture's content
    // is not compared here, only that it has some.
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

// A skin in the About folder is built in the module's about box, which gives it the product's texts and
// its "CloseWindow" action; the close does not run, the box shows.
TEST(SkinToolModule, TheAboutSkinShowsInTheModulesAboutBox)
{
    for (const ModuleCase& m : kModules) {
        SCOPED_TRACE(m.variant);
        const std::string skin = (DataFolder(m.module) / "About/about.xml").string();
        const ToolRun check = RunTool({"check", skin, "--module", m.module});
        // A clean log also shows that the skin's close action was found; the plain copy at the end
        // of this test gets an error for it.
        EXPECT_EQ(check.out, kCleanLoad);
        EXPECT_EQ(check.code, 0);
    }
    TempFolder folder;
    // Each build's product name shows whole.
    for (const auto& [module, reference] : {std::pair{ZM_MONO_MODULE, "AboutMono.png"},
                                            std::pair{ZM_STEREO_MODULE, "AboutStereo.png"}}) {
        SCOPED_TRACE(reference);
        const std::string png = folder.path + "/" + reference;
        const std::string about = (DataFolder(module) / "About/about.xml").string();
        const ToolRun render = RunTool({"render", about, "--module", module, "--png", png, "--ticks", "2"});
        EXPECT_EQ(render.out, kCleanLoad);
        // Stops before the comparison, which needs a picture that only a successful render leaves.
        ASSERT_EQ(render.code, 0);
        ZMTest::ExpectSamePicture(png, std::string(ZM_SKIN_TOOL_REFERENCES) + "/" + reference, "the about box");
    }
    const std::string skin = (DataFolder(ZM_MONO_MODULE) / "About/about.xml").string();

    // Outside a module's About folder the skin is no about box: nobody offers its close action.
    const std::string copy = folder.Write("about.xml", ReadFile(skin));
    // The text is the same as that of the skin that passed above, so the file's place alone makes
    // the difference.
    const ToolRun plain = RunTool({"check", copy, "--module", ZM_MONO_MODULE});
    EXPECT_NE(plain.out.find("error: CloseWindow: Unknown identifier"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.code, 1);
}

TEST(SkinToolModule, RefusesWhatTheModulesEditorCannotTake)
{
    TempFolder folder;
    const std::string skin = (DataFolder(ZM_MONO_MODULE) / "Skins/default.xml").string();
    const std::string model = folder.Write("model.xml", "<MODEL/>");
    // The out member is a prefix of the expected output, not the whole of it.
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        std::string out;
        int code;
    };
    // Code 2 stands for arguments that are refused together, 1 for a file that turns out unusable.
    // The cases with code 2 have an empty out, which matches any output, so for them the code
    // alone decides.
    const Case cases[] = {
        {"objects", {"check", skin, "--module", ZM_MONO_MODULE, "--objects"}, "", 2},
        {"state", {"check", skin, "--module", ZM_MONO_MODULE, "--state-in", model}, "", 2},
        {"set", {"render", skin, "--module", ZM_MONO_MODULE, "--png", folder.path + "/x.png", "--set", "a=1"}, "", 2},
        {"model document",
         {"check", model, "--module", ZM_MONO_MODULE},
         "error: " + model + ": not a SKIN document\n",
         1},
        {"no module", {"check", skin, "--module", folder.path + "/none.so"}, "error: " + folder.path + "/none.so: ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = RunTool(c.args);
        // Cutting the output to the prefix's length leaves the end of a message open: for none.so
        // only "error: ", the path and ": " are fixed, not the reason that follows.
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << run.out;
        EXPECT_EQ(run.code, c.code);
    }
    // Only the "set" case names this picture, so one look after the loop is enough.
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/x.png"));
}
