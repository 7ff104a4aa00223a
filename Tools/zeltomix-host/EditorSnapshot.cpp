/*
 * Carries out the editor command: options are parsed and the input audio and state are read into
 * memory before a module is opened. Without --png all of it is handed to the live editor. With
 * --png the page is opened under a manual clock and scripted dialogs, the audio is pushed in
 * slices that each move the clock, and the settled window is saved as a picture. The exit code is
 * 0 on success, 1 for a failure or an error box shown by the module, and 2 for wrong usage.
 */
#include "EditorSnapshot.h"

#include <sndfile.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "EditorLive.h"
#include "Help.h"
#include "ModuleEditor.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinDialog.h"
#include "TempFiles.h"

namespace ZeltomixHost {

namespace {

using namespace DirectShowHost;

constexpr int kDefaultRate = 44100;
constexpr DWORD kSliceMs = 10;
// Long enough for the 100 ms editor refresh and the 50 ms model timers to run a few times each.
constexpr int kSettleRounds = 6;
constexpr DWORD kSettleStepMs = 100;
// 268435456 bytes; a file of exactly this size is still accepted.
constexpr std::uintmax_t kMaxStateBytes = 256u << 20;

// The parsed command line. An empty text means the option was not given, and so does a width and
// height of 0, since --size accepts only positive numbers. An empty png selects the live editor.
struct CEditorOptions
{
    std::string module, png, stateIn, stateOut, in, clsid;
    std::vector<std::string> sets;
    int width = 0, height = 0;
    bool quiet = false, loop = false;
};

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zeltomix-host: %s\n", message.c_str());
    return 1;
}

int Usage(const std::string& message)
{
    std::fprintf(stderr, "zeltomix-host: %s\n", message.c_str());
    PrintUsageHint("editor");
    return 2;
}

std::string Hex(HRESULT hr)
{
    // "0x", eight digits and the terminator take 11 of the 16 bytes.
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", static_cast<unsigned>(hr));
    return b;
}

// Each number must fill its side of the first 'x': "800x600" gives 800 and 600, while "800x600x2"
// fails because the second number stops before the end. On false, width and height may already be
// changed, so the caller must not go on with them.
bool ParseSize(const std::string& text, int& width, int& height)
{
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    const char* end = text.data() + text.size();
    const auto w = std::from_chars(text.data(), text.data() + x, width);
    const auto h = std::from_chars(text.data() + x + 1, end, height);
    return w.ec == std::errc() && w.ptr == text.data() + x && h.ec == std::errc() && h.ptr == end && width > 0 &&
           height > 0 && width <= 8192 && height <= 8192;
}

bool ReadState(const std::string& path, std::vector<BYTE>& bytes, std::string& error)
{
    std::error_code ec;
    // With the error code passed in, a missing path answers false instead of throwing. Directories
    // and pipes end here too, as the size must be known before reading.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read state file '" + path + "': not a file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The size is tested before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size > kMaxStateBytes) {
        error = ec ? "cannot read state file '" + path + "'" : "state file '" + path + "' is larger than 256 MiB";
        return false;
    }
    std::ifstream f(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    // A file that could not be opened is caught here as well, because reading from a failed stream
    // fails. An empty file succeeds and leaves bytes empty.
    if (!f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read state file '" + path + "'";
        return false;
    }
    return true;
}

// Serves the window system for a while: the clock moves, other threads get time to answer, then every
// message they posted is dispatched.
void Settle(DWORD milliseconds)
{
    // The clock is moved by the given time, but the real wait is only about 5 ms: six rounds of
    // 100 ms advance it by 600 ms and sleep about 30 ms.
    User::Testing::AdvanceAndPump(milliseconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    User::Testing::PumpUntilIdle();
}

// The audio input: the WAV file's frames, interleaved floats.
struct CInput
{
    int channels = 1, rate = kDefaultRate;
    std::vector<float> samples;
};

bool ReadInput(const std::string& path, CInput& input, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read '" + path + "': not a file";
        return false;
    }
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr) {
        // No handle exists after a failed open, so libsndfile is asked for its last global error.
        error = "cannot read '" + path + "': " + sf_strerror(nullptr);
        return false;
    }
    // Ten minutes at most: the editor needs seconds to show what a stream does.
    const bool usable = info.channels > 0 && info.channels <= 64 && info.samplerate >= 8000 &&
                        info.samplerate <= 768000 && info.frames >= 0 && info.frames <= 600LL * info.samplerate;
    // The limits bound the buffer: ten minutes of stereo at 44100 Hz are 26460000 frames, or
    // 52920000 floats.
    if (usable) {
        input.channels = info.channels;
        input.rate = info.samplerate;
        input.samples.resize(static_cast<size_t>(info.frames * info.channels));
        // Shrinks the buffer to the frames really decoded, so a file shorter than its header says
        // is used as far as it goes. A file without frames leaves samples empty, and nothing is
        // streamed.
        input.samples.resize(static_cast<size_t>(sf_readf_float(f, input.samples.data(), info.frames) * info.channels));
    }
    sf_close(f);
    if (!usable)
        error = "cannot read '" + path + "': unsupported channel count, rate or length (at most 10 minutes)";
    return usable;
}

// Answers -1 when the command should go on, otherwise the exit code to return at once: 0 after
// printing the help, 2 after a usage error.
int ParseOptions(const std::vector<std::string>& raw, CEditorOptions& o)
{
    std::vector<std::string> args;
    for (const auto& a : raw) {
        const size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            args.push_back(a.substr(0, eq));
            args.push_back(a.substr(eq + 1));
        } else {
            args.push_back(a);
        }
    }
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            PrintHelp("editor");
            return 0;
        }
        if (a == "-q" || a == "--quiet") {
            o.quiet = true;
            continue;
        }
        if (a == "--loop") {
            o.loop = true;
            continue;
        }
        // A lone "-" or an empty argument counts as positional.
        if (a.size() < 2 || a[0] != '-') {
            positional.push_back(a);
            continue;
        }
        if (a != "--png" && a != "--set" && a != "--state-in" && a != "--state-out" && a != "--in" && a != "--size" &&
            a != "--clsid")
            return Usage("unknown option '" + a + "' for editor");
        if (i + 1 >= args.size())
            return Usage("option '" + a + "' needs a value");
        // The next argument is the value whatever it looks like, even when it begins with '-'. A
        // repeated option keeps its last value, except --set, which collects its values in order.
        const std::string& v = args[++i];
        if (a == "--png")
            o.png = v;
        else if (a == "--set")
            o.sets.push_back(v);
        else if (a == "--state-in")
            o.stateIn = v;
        else if (a == "--state-out")
            o.stateOut = v;
        else if (a == "--in")
            o.in = v;
        else if (a == "--clsid")
            o.clsid = v;
        else if (!ParseSize(v, o.width, o.height))
            return Usage("--size takes WIDTHxHEIGHT (1..8192 each), not '" + v + "'");
    }
    if (positional.size() != 1)
        return Usage(std::string("editor takes MODULE") + (positional.empty() ? " (missing)" : " (too many)"));
    if (!o.png.empty() && (o.loop || !o.stateOut.empty()))
        return Usage("--loop and --state-out belong to the live editor, not to --png");
    if (o.loop && o.in.empty())
        return Usage("--loop repeats the --in file; give one");
    o.module = positional[0];
    return -1;
}

} // namespace

int RunEditorCommand(const std::vector<std::string>& args)
{
    CEditorOptions o;
    if (const int parsed = ParseOptions(args, o); parsed >= 0)
        return parsed;

    std::string error;
    CInput input;
    if (!o.in.empty() && !ReadInput(o.in, input, error))
        return Fail(error);
    std::vector<BYTE> state;
    if (!o.stateIn.empty() && !ReadState(o.stateIn, state, error))
        return Fail(error);
    if (o.png.empty()) {
        CLiveEditorOptions live;
        live.editor.module = o.module;
        live.editor.clsid = o.clsid;
        // Without --in, input still holds its default of one channel, so 0 is passed to show that
        // no file set the count. The rate then stays at 44100.
        live.editor.channels = o.in.empty() ? 0 : input.channels;
        live.editor.rate = input.rate;
        live.editor.state = std::move(state);
        live.editor.stateName = o.stateIn;
        live.editor.sets = o.sets;
        live.editor.width = o.width;
        live.editor.height = o.height;
        live.samples = std::move(input.samples);
        live.loop = o.loop;
        live.stateOut = o.stateOut;
        live.quiet = o.quiet;
        return RunLiveEditor(live);
    }
    // Created before the module is opened, so a failure here ends the command before any
    // rendering. The picture goes to this file first and takes the requested name only at Commit.
    CTempFile png;
    if (!png.Create(o.png, error))
        return Fail(error);

    // Time moves only as the stream does, so the picture shows the same refreshes on every run.
    User::Testing::UseManualClock(true);
    // The editor's boxes and dialogs are answered as a user who only looks would: the default button, Cancel.
    User::Testing::SetMessageBoxScript([](const User::Testing::MessageBoxCall&) { return 0; });
    // Lives outside the block below because the file dialog script fills it by reference while the
    // editor runs, and the titles are printed after the editor is gone.
    std::vector<std::string> dialogs;
    Controls::Testing::SetFileDialogScript(
        [&](const Controls::Testing::FileDialogCall& call) -> std::optional<std::string> {
            dialogs.push_back(call.title);
            return std::nullopt;
        });
    Controls::Testing::SetFolderDialogScript(
        [](const Controls::Testing::FolderDialogCall&) -> std::optional<std::string> { return std::nullopt; });

    // Becomes 1 only through an error box. The block below destroys the editor before the recorded
    // boxes are read, so one shown while it closes counts too.
    int code = 0;
    {
        CModuleEditorOptions editor;
        editor.module = o.module;
        editor.clsid = o.clsid;
        editor.channels = o.in.empty() ? 0 : input.channels;
        editor.rate = input.rate;
        editor.state = std::move(state);
        editor.stateName = o.stateIn;
        editor.sets = o.sets;
        editor.width = o.width;
        editor.height = o.height;
        CModuleEditor s;
        if (!s.Open(editor, error))
            return Fail(error);
        Settle(kSettleStepMs);
        HRESULT hr = S_OK;

        if (!input.samples.empty()) {
            // The filter is paused before it runs, and hr keeps the result of whichever call
            // failed for the message.
            if (FAILED(hr = s.Filter().Pause()) || FAILED(hr = s.Filter().Run()))
                return Fail("cannot start the filter: " + Hex(hr));
            // 441 frames at 44100 Hz. ReadInput refuses rates under 8000 Hz, so a slice has at
            // least 80 frames; with 0 the loop below would not advance.
            const size_t slice = static_cast<size_t>(input.rate) * kSliceMs / 1000;
            const size_t frames = input.samples.size() / static_cast<size_t>(input.channels);
            for (size_t at = 0; at < frames; at += slice) {
                const size_t n = std::min(slice, frames - at);
                hr = s.Filter().Push(input.samples.data() + at * static_cast<size_t>(input.channels),
                                     static_cast<LONG>(n));
                if (FAILED(hr))
                    return Fail("the filter failed while streaming: " + Hex(hr));
                s.Filter().ClearOutput();
                // Clock and audio move together, so one second of input takes 100 steps and the
                // page's timers fire between slices. A shorter last slice still moves the clock by
                // the full 10 ms.
                User::Testing::AdvanceAndPump(kSliceMs);
            }
        }
        // Several short steps instead of one jump of 600 ms, so that messages are served and other
        // threads get time after each. This runs without input audio too.
        for (int round = 0; round < kSettleRounds; ++round)
            Settle(kSettleStepMs);
        // Paints what is still marked invalid now, so that the picture includes the last changes.
        UpdateWindow(s.Window());
        User::Testing::PumpUntilIdle();
        if (!Paint::Testing::SaveWindowAsPng(s.Window(), png.Path().c_str()))
            return Fail("cannot write '" + o.png + "'");
        if (!png.Commit(error))
            return Fail(error);
        RECT r{};
        GetWindowRect(s.Window(), &r);
        if (!o.quiet)
            std::printf("wrote %s: %ldx%ld\n", o.png.c_str(), static_cast<long>(r.right - r.left),
                        static_cast<long>(r.bottom - r.top));
    }

    for (const auto& box : User::Testing::MessageBoxCalls()) {
        // The type also carries the button bits, so the icon is masked out first: a Yes/No error
        // box, 0x14, gives 0x10, which is MB_ICONHAND. Such a box makes the exit code 1 even
        // though the picture has been written.
        const bool isError = (box.type & MB_ICONMASK) == MB_ICONHAND;
        std::printf("%s: %s\n", box.caption.c_str(), box.text.c_str());
        if (isError)
            code = 1;
    }
    for (const auto& title : dialogs)
        std::printf("file dialog \"%s\": cancelled\n", title.c_str());
    // Comes last, once the recorded boxes and titles have been printed.
    User::Testing::ResetDialogs();
    Controls::Testing::ResetCommonDialogs();
    return code;
}

} // namespace ZeltomixHost
