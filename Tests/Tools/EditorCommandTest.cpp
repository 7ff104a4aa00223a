// The editor command as a user runs it: a copy of a module with a skin in its data folder, the tool run as
// a process, then its exit code, what it printed and the picture it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Support/PngImage.h"
#include "Support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

// Two lines of text over a plain background: B1 Gain's value and B1's output peak.
constexpr const char* kTextSkin = R"(<SKIN width="240" height="60" background_color="#203040" layout_type="column"
      text_color="#FFFFFF">
  <PARAM_TEXT param_id="dsp.input5" width="200" height="20" show_unit="true"/>
  <PARAM_TEXT param_id="dsp.output0" width="200" height="20" show_unit="true"/>
</SKIN>)";

// The code stays -1 when the shell did not exit normally, a value that no test here expects.
struct CRun
{
    int code = -1;
    std::string out, err;
};

class EditorCommandTest : public ::testing::Test
{
protected:
    void SetUp() override { folder = ZMTest::MakePrivateFolder("editor-command"); }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not turn into a test failure.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // A copy of the module with this default skin in its data folder.
    std::string Install(const char* source, const std::string& skin) const
    {
        // The data folder sits beside the module copy and bears its name: /x/Foo.so gets /x/Foo
        // data/Skins/default.xml. The source module and its own data folder stay untouched.
        const fs::path module = folder / fs::path(source).filename();
        fs::copy_file(source, module, fs::copy_options::overwrite_existing);
        const fs::path skins = folder / (module.stem().string() + " data") / "Skins";
        fs::create_directories(skins);
        std::ofstream(skins / "default.xml", std::ios::binary | std::ios::trunc) << skin;
        return module.string();
    }

    // The tool's own mono test signal.
    std::string Tone(double seconds) const
    {
        const std::string path = (folder / "tone.wav").string();
        std::ostringstream cmd;
        cmd << "'" << ZM_HOST_TOOL << "' demo '" << path << "' --seconds " << seconds << " >/dev/null";
        EXPECT_EQ(std::system(cmd.str().c_str()), 0);
        return path;
    }

    // Runs the tool through the shell and waits for it. Both streams go to files in the folder,
    // which the next call overwrites; their text is copied into the result, so earlier results
    // stay valid.
    CRun Tool(const std::vector<std::string>& args) const
    {
        // Single quotes keep the blank of 'B1 Gain=+6dB' inside one argument. The text goes in as
        // it is, so an argument must hold no single quote itself.
        std::string cmd = std::string("'") + ZM_HOST_TOOL + "'";
        for (const auto& a : args)
            cmd += " '" + a + "'";
        const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
        cmd += " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
        const int status = std::system(cmd.c_str());
        CRun r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream o(out), e(err);
        std::stringstream so, se;
        so << o.rdbuf();
        se << e.rdbuf();
        r.out = so.str();
        r.err = se.str();
        return r;
    }

    // A picture that cannot be read is reported here, but the test goes on, so a caller has to
    // check the size before it indexes the pixels.
    ZMTest::CPngImage Picture(const std::string& name) const
    {
        ZMTest::CPngImage image;
        EXPECT_TRUE(ZMTest::ReadPng((folder / name).string(), image)) << name;
        return image;
    }

    std::string Png(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;
};

TEST_F(EditorCommandTest, WritesTheSkinAtItsSizeAndShowsWhatTheParametersAndTheStreamChange)
{
    const std::string module = Install(ZM_MONO_MODULE, kTextSkin);
    const std::string tone = Tone(0.5);
    const struct
    {
        const char* png;
        std::vector<std::string> options;
    } runs[] = {
        {"plain.png", {}},
        {"again.png", {}},
        {"gain.png", {"--set", "B1 Gain=+6dB"}},
        {"stream.png", {"--in", tone}},
        {"large.png", {"--size", "320x100"}},
    };
    // The five runs share one module copy and one skin, so a difference between the pictures comes
    // from the options alone.
    for (const auto& run : runs) {
        std::vector<std::string> args{"editor", module, "--png", Png(run.png)};
        args.insert(args.end(), run.options.begin(), run.options.end());
        const CRun r = Tool(args);
        EXPECT_EQ(r.code, 0) << run.png << ": " << r.err;
        EXPECT_NE(r.out.find(std::string("wrote ") + Png(run.png)), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
    }
    const ZMTest::CPngImage plain = Picture("plain.png");
    // ASSERT, because the index below is computed from this size and must lie inside the pixel
    // data.
    ASSERT_EQ(plain.width, 240u);
    ASSERT_EQ(plain.height, 60u);
    // The skin's background, away from its texts.
    const size_t corner = (static_cast<size_t>(plain.height - 1) * plain.width + plain.width - 1) * 3;
    // The index is that of the last pixel at three bytes each: (59 * 240 + 239) * 3 = 43197, with
    // red, green and blue following each other as in #203040.
    EXPECT_EQ(plain.rgb[corner], 0x20);
    EXPECT_EQ(plain.rgb[corner + 1], 0x30);
    EXPECT_EQ(plain.rgb[corner + 2], 0x40);
    // The tool's clock makes runs alike; a parameter and a stream change what the editor shows.
    EXPECT_TRUE(Picture("again.png").rgb == plain.rgb);
    EXPECT_FALSE(Picture("gain.png").rgb == plain.rgb);
    EXPECT_FALSE(Picture("stream.png").rgb == plain.rgb);
    const ZMTest::CPngImage large = Picture("large.png");
    EXPECT_EQ(large.width, 320u);
    EXPECT_EQ(large.height, 100u);
}

TEST_F(EditorCommandTest, ASkinErrorPrintsTheSkinsMessagesAndExitsOne)
{
    const std::string module = Install(ZM_STEREO_MODULE, R"(<SKIN width="100" height="50">
  <PARAM_TEXT param_id="no_such_object"/>
</SKIN>)");
    // The skin's messages are expected on stdout, unlike the usage and input errors, which the
    // next test looks for in stderr.
    const CRun r = Tool({"editor", module, "--png", Png("broken.png")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("PSML Loading Error"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("no_such_object"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Could not load factory default skin. Please reinstall the software."), std::string::npos)
        << r.out;
    // The window is still written, so that the user sees what the host would show.
    EXPECT_TRUE(fs::exists(Png("broken.png")));
}

// Exit code 2 means that the command line itself is wrong, 1 that it is well formed but something
// it names or needs cannot be used. The --loop case with a missing input file expects 2, so the
// options have to be checked before that file is opened.
TEST_F(EditorCommandTest, UsageErrorsExitTwoAndBadInputsOne)
{
    const std::string module = Install(ZM_MONO_MODULE, kTextSkin);
    const std::string missing = (folder / "missing.wav").string();
    const struct
    {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {{"editor", module}, 1, "the editor needs a display"},
        {{"editor", module, "--png", Png("x.png"), "--loop", "--in", missing}, 2, "belong to the live editor"},
        {{"editor", module, "--loop"}, 2, "--loop repeats the --in file"},
        {{"editor", "--png", Png("x.png")}, 2, "editor takes MODULE (missing)"},
        {{"editor", module, "--png", Png("x.png"), "--size", "0x10"}, 2, "--size takes WIDTHxHEIGHT"},
        {{"editor", module, "--png", Png("x.png"), "--block", "64"}, 2, "unknown option '--block'"},
        {{"editor", module, "--png", Png("x.png"), "--in", missing}, 1, "cannot read"},
        {{"editor", module, "--png", Png("x.png"), "--set", "Nothing=1"}, 1, "no parameter 'Nothing'"},
        {{"editor", module, "--png", Png("x.png"), "--state-in", folder.string()}, 1, "cannot read state file"},
    };
    // Headless: the live editor has no display to open on.
    const char* display = std::getenv("DISPLAY");
    // The value is copied before unsetenv, since the pointer from getenv need not stay valid when
    // the environment changes. Afterwards the pointer only tells whether the variable was set.
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    // The loop uses EXPECT, since an ASSERT that fails would leave the test before DISPLAY is put
    // back.
    for (const auto& c : cases) {
        const CRun r = Tool(c.args);
        EXPECT_EQ(r.code, c.code) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    if (display)
        ::setenv("DISPLAY", saved.c_str(), 1);
    // None of the refused commands may leave a picture, though most of them name this file.
    EXPECT_FALSE(fs::exists(Png("x.png")));
}

} // namespace
