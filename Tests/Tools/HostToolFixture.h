/*
 * Turns a list of arguments into one shell command, runs it and hands back a plain value for a
 * test to compare. A test typically writes its input with WriteWav under a name from Path, calls
 * Tool, and looks at the result through ReadWav, ReadFile or InputParams. Tool quotes the
 * arguments and leaves the redirection and the exit status to Run. The process environment is the
 * shared state: the child inherits it, so SetUp has to redirect the variables before the first
 * run, and TearDown puts the saved values back before it deletes the folder.
 */
#pragma once
// The host tool run as a process, as a user meets it: HOME, the XDG folders, TMPDIR and the registry file
// inside a private folder, then its exit code, its two output streams and the files it leaves.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Support/DebianPluginLeaks.h"
#include "Support/TestPaths.h"

namespace ZMHostToolTest {

namespace fs = std::filesystem;

inline const std::string kTool = ZM_HOST_TOOL;
inline const std::string kGain = ZM_TEST_GAIN_FILTER;
inline const std::string kMono = ZM_MONO_MODULE;
inline const std::string kStereo = ZM_STEREO_MODULE;
inline const char* const kGainClsid = "{B3C6F1A0-3E55-4C1B-9A77-5D2E0F1C7A21}";

struct ToolRun
{
    int code = -1;
    std::string out, err;
};

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Ends the quoted part, adds an escaped quote and opens a new part, since a shell has no escape
// inside single quotes: it's becomes 'it'\''s'.
inline std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The samples are interleaved, so 2000 of them with two channels make 1000 frames. The ASSERT
// leaves only this function when the file cannot be created; the calling test goes on.
inline void WriteWav(const fs::path& path, int channels, int subtype, const std::vector<float>& samples,
                     int rate = 44100)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(nullptr, f) << sf_strerror(nullptr);
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(f);
}

// The cleared info matters: libsndfile wants the format field zero when it opens a file for
// reading, and callers pass an uninitialised struct. A file that cannot be opened gives an empty
// vector.
inline std::vector<float> ReadWav(const fs::path& path, SF_INFO& info)
{
    info = SF_INFO{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return {};
    std::vector<float> s(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(f, s.data(), info.frames);
    sf_close(f);
    return s;
}

// The step is 0.01 radians a frame, about 70 Hz at 44100 Hz. The integer division i / channels
// gives the channels of a frame the same value.
inline std::vector<float> Sine(size_t frames, int channels, float amplitude)
{
    std::vector<float> s(frames * channels);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(0.01f * static_cast<float>(i / channels));
    return s;
}

// The values of the state's input parameters ("p5" -> "6") from the XML a module saves.
inline std::map<std::string, std::string> InputParams(const std::string& state)
{
    std::map<std::string, std::string> values;
    const size_t at = state.find("<inputParams");
    if (at == std::string::npos)
        return values;
    const size_t end = state.find('>', at);
    // The tag is split at white space, so a value must hold none. For p5="6" the equals sign is at
    // 2 and the last quote at 5, which leaves 5 - 2 - 2 = 1 character, the 6. The tag's name has
    // no =" and is passed over.
    std::istringstream in(state.substr(at, end - at));
    std::string item;
    while (in >> item) {
        const size_t eq = item.find("=\"");
        if (eq != std::string::npos)
            values[item.substr(0, eq)] = item.substr(eq + 2, item.rfind('"') - eq - 2);
    }
    return values;
}

using ZMTest::CDebianPluginLeaksIgnored;

class HostToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = ZMTest::MakePrivateFolder("zm-host-tool");
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "TMPDIR", "ZM_REGISTRY_FILE"}) {
            const char* old = std::getenv(name);
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        fs::create_directories(m_dir / "home");
        fs::create_directories(m_dir / "tmp");
        ::setenv("HOME", (m_dir / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_dir / "home/.config").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (m_dir / "home/Documents").c_str(), 1);
        ::setenv("TMPDIR", (m_dir / "tmp").c_str(), 1);
        m_registry = m_dir / "registry" / "registry.txt";
        ::setenv("ZM_REGISTRY_FILE", m_registry.c_str(), 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        fs::remove_all(m_dir);
    }

    // stdinPath: what the tool reads as standard input (default: nothing).
    ToolRun Tool(const std::vector<std::string>& args, const std::string& stdinPath = "/dev/null")
    {
        std::string cmd = Quote(kTool);
        for (const auto& a : args)
            cmd += " " + Quote(a);
        return Run(cmd, stdinPath);
    }

    // A command line of the system's shell, its streams captured.
    ToolRun Run(const std::string& cmd, const std::string& stdinPath = "/dev/null")
    {
        const fs::path out = m_dir / "stdout.txt", err = m_dir / "stderr.txt";
        const int status =
            std::system((cmd + " >" + Quote(out) + " 2>" + Quote(err) + " <" + Quote(stdinPath)).c_str());
        // The shell's wait status has to be unpacked to get the exit code; -1 stands for a shell
        // that did not exit normally. The capture files are removed once read, so that they do not
        // count among the files the tool leaves.
        ToolRun r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        fs::remove(out);
        fs::remove(err);
        return r;
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // Sets a variable of the environment for this test; TearDown restores it.
    void SetEnvironment(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }

    // Names in a folder that the tool may have left there (temporary files begin with a dot).
    static std::vector<std::string> Leftovers(const fs::path& folder)
    {
        // rfind with position 0 tests for the prefix only. Subfolders are not searched, and a
        // folder that does not exist makes the iterator throw.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string()[0] == '.' || e.path().filename().string().rfind("zeltomix-host-", 0) == 0)
                names.push_back(e.path().filename().string());
        return names;
    }

    fs::path m_dir, m_registry;
    // An empty optional marks a variable that was not set, so that TearDown removes it instead of
    // leaving it with an empty value.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace ZMHostToolTest

// A single expression without a closing semicolon, so it can stand in an if and else without
// braces. The text is evaluated again for the message on failure, so it should be a variable and
// not a call that runs the tool.
#define EXPECT_HAS(text, fragment)                                                                                     \
    EXPECT_NE(std::string::npos, (text).find(fragment)) << "'" << (fragment) << "' missing in:\n" << (text)
