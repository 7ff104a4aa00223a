// Saved states the modules refuse are refused in words that name what is wrong with them, and a run
// that meets the file size limit says so and leaves nothing behind.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostToolFixture.h"

namespace {

using namespace ZMHostToolTest;

// Runs the host tool on damaged saved states and under a shell's file size limit, and checks its
// exit code, its error text and that no output file remains. The first test has the tool save a
// good state, derives the damaged ones from it by cutting or replacing text, and feeds them back
// through --state-in. Replaced corrects the binary length in front of the XML, so that a case is
// refused for its edit and not for a wrong length. The second test goes through a shell, because
// the limit must hold in the process that becomes the tool.
class HostToolRefusalsTest : public HostToolTest
{
protected:
    void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

    // The state with the first occurrence of `from` in its text replaced by `to`, its length field kept
    // in step.
    static std::string Replaced(std::string bytes, const std::string& from, const std::string& to)
    {
        // The length field is the four bytes right before the XML, hence the check for text < 4.
        // When `from` is missing the state comes back unchanged, and the case using it then fails
        // on the exit code.
        const size_t text = bytes.find("<?xml"), at = bytes.find(from);
        if (text == std::string::npos || text < 4 || at == std::string::npos)
            return bytes;
        bytes.replace(at, from.size(), to);
        uint32_t length = 0;
        // The length is little-endian: bytes 10 27 00 00 in hex give 10000. The cast to unsigned
        // char keeps a byte of 0x80 or more from being sign-extended over the higher ones.
        for (int i = 0; i < 4; ++i)
            length |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[text - 4 + i])) << (8 * i);
        // Unsigned arithmetic wraps, so a shorter text works too: "(Stereo)" to "(Mono)" adds 6 -
        // 8 modulo 2^32, which takes 2 off.
        length += static_cast<uint32_t>(to.size()) - static_cast<uint32_t>(from.size());
        for (int i = 0; i < 4; ++i)
            bytes[text - 4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
        return bytes;
    }
};

TEST_F(HostToolRefusalsTest, RefusedStatesAreNamedForWhatIsWrong)
{
    const struct
    {
        const std::string& module;
        int channels;
        const char *own, *other, *otherName;
    } modules[] = {{kMono, 1, "(Mono)", "(Stereo)", "stereo"}, {kStereo, 2, "(Stereo)", "(Mono)", "mono"}};
    for (const auto& m : modules) {
        SCOPED_TRACE(m.own);
        const std::string in = Path("in.wav"), out = Path("out.wav"), saved = Path("saved.bin");
        WriteWav(in, m.channels, SF_FORMAT_FLOAT, Sine(500, m.channels, 0.5f));
        ASSERT_EQ(0, Tool({"process", m.module, in, out, "--state-out", saved}).code);
        const std::string state = ReadFile(saved);
        const size_t text = state.find("<?xml");
        ASSERT_NE(std::string::npos, text);
        // As stored (XML text) and as the message quotes it; the typo changes one letter of the build.
        const std::string stored = "Quillfen&apos;s Zelto Mixer 2 ", shown = "Quillfen's Zelto Mixer 2 ";
        const std::string product = stored + m.own;
        std::string typo = m.own;
        // Index 1 is the letter after the parenthesis: "(Mono)" becomes "(Xono)", of the same
        // length.
        typo[1] = 'X';
        struct Case
        {
            std::string bytes;
            std::string message;
        };
        // Changing only the closing tag breaks the XML itself. The root element case changes both
        // tags, so that the text still parses and the refusal comes from the name.
        std::vector<Case> cases = {
            {"", "the state file is empty; STG_E_READFAULT (0x8003001E)"},
            {state.substr(0, 10),
             "it is cut short at byte 10, inside the " + std::to_string(text) + " bytes of the header"},
            {Replaced(state, "</Preset>", "</Presex>"), "its text is not XML; "},
            {Replaced(Replaced(state, "<Preset ", "<Presex "), "</Preset>", "</Presex>"),
             "its root element is <Presex>, not <Preset>"},
            {Replaced(state, product, stored + typo),
             "it names the product '" + shown + typo + "'; the module is '" + shown + m.own + "'"},
            {Replaced(state, product, stored + m.other),
             std::string("the state belongs to the ") + m.otherName + " build"},
        };
        // A text cut short.
        cases.push_back({state.substr(0, 3000), "it is cut short at byte 3000 of the " + std::to_string(state.size()) +
                                                    " its header announces"});
        for (const auto& c : cases) {
            const std::string bad = Path("bad.bin");
            Write(bad, c.bytes);
            // The good run above wrote this file, and the check for a missing output would find
            // it.
            fs::remove(out);
            const ToolRun r = Tool({"process", m.module, in, out, "--state-in", bad});
            EXPECT_EQ(1, r.code) << c.message << "\n" << r.err;
            EXPECT_HAS(r.err, "the filter refuses the state in '" + bad + "': " + c.message);
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

TEST_F(HostToolRefusalsTest, AWritePastTheFileSizeLimitFailsWithItsReasonAndLeavesNothing)
{
    const std::string in = Path("in.wav"), out = Path("out.wav");
    // 88200 samples of 4 bytes make 352800 bytes, against a limit of 32768 or 65536.
    WriteWav(in, 1, SF_FORMAT_FLOAT, Sine(88200, 1, 0.5f));
    // 64 blocks of the shell's unit (512 or 1024 bytes): far below the 350 kB the output takes.
    const std::string cmd = "ulimit -f 64; exec " + Quote(kTool) + " process " + Quote(kMono) + " " + Quote(in) + " " +
                            Quote(out) + " >" + Quote(Path("o.txt")) + " 2>" + Quote(Path("e.txt")) + " </dev/null";
    // The command is quoted a second time because std::system starts a shell of its own, which
    // must pass it to the inner sh as one argument.
    const int status = std::system(("sh -c " + Quote(cmd)).c_str());
    // A write past the limit raises SIGXFSZ, which ends a process by default. Only a process that
    // survives it sees the write fail with EFBIG, the error behind "File too large".
    ASSERT_TRUE(WIFEXITED(status)) << "the tool died of a signal";
    EXPECT_EQ(1, WEXITSTATUS(status));
    const std::string err = ReadFile(Path("e.txt"));
    EXPECT_HAS(err, "File too large");
    EXPECT_FALSE(fs::exists(out));
    // The shell's redirections made these two files, so they go before the folder is searched for
    // leftovers.
    fs::remove(Path("o.txt"));
    fs::remove(Path("e.txt"));
    EXPECT_TRUE(Leftovers(m_dir).empty());
    EXPECT_TRUE(Leftovers(m_dir / "tmp").empty());
}

} // namespace
