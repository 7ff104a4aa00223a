// Both modules' skinned editors as a host opens them: the property page in a host window, loading the
// default skin from the data folder the build lays beside each module (0 mono, 1 stereo), and one 100 ms
// refresh of the open editor while a stream of noise and a tone moves every meter and the spectrum (the
// stream itself is pushed outside the timing). The window system runs on its own clock, so a refresh is
// the timers that one advance of 100 ms fires, and the painting that follows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/DirectShow/PageHost.h"
#include "Platform/DirectShow/TestHost.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinDialog.h"
#include "PluginsFilters/Product.h"
#include "PluginsFilters/Stereo/StereoProduct.h"

namespace {

constexpr DWORD Rate = 44100;
constexpr LONG Block = 512;

struct CBuild
{
    const char* path;
    void (*classId)(GUID&) noexcept;
    WORD channels;
};
const CBuild Builds[] = {{ZM_DX_MONO_MODULE, &PluginsFilters::GetFilterClassId, 1},
                         {ZM_DX_STEREO_MODULE, &PluginsFilters::Stereo::GetFilterClassId, 2}};

DirectShowHost::CModule& Module(int64_t build)
{
    static DirectShowHost::CModule modules[2];
    DirectShowHost::CModule& module = modules[build];
    if (!module.IsLoaded() && !module.Load(Builds[build].path, nullptr))
        std::abort();
    return module;
}

// Once per run: the clock, the screen, and the editor's boxes answered (a skin error makes the
// benchmark's result an error instead of a number).
bool& SkinFailed()
{
    static bool failed = false;
    static const bool prepared = [] {
        User::Testing::UseManualClock(true);
        User::Testing::SetScreenSize(2400, 1600);
        User::Testing::SetMessageBoxScript([](const User::Testing::MessageBoxCall& box) {
            if ((box.type & MB_ICONMASK) == MB_ICONHAND)
                failed = true;
            return 0;
        });
        Controls::Testing::SetFileDialogScript(
            [](const Controls::Testing::FileDialogCall&) -> std::optional<std::string> { return std::nullopt; });
        return true;
    }();
    (void)prepared;
    return failed;
}

struct CEditor
{
    explicit CEditor(int64_t build) : build(Builds[build])
    {
        GUID clsid{};
        this->build.classId(clsid);
        if (filter.CreateFilter(Module(build), clsid) != S_OK)
            std::abort();
    }
    void Stream()
    {
        DirectShowHost::CAudioFormat format;
        format.tag = WAVE_FORMAT_IEEE_FLOAT;
        format.bits = 32;
        format.channels = build.channels;
        format.rate = Rate;
        format.subFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
        if (filter.Connect(format, Block) != S_OK || filter.Run() != S_OK)
            std::abort();
        // 100 ms of noise over a 1 kHz tone, different on each side.
        std::mt19937 random(3);
        std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
        tenth.resize(static_cast<size_t>(Rate / 10) * build.channels);
        for (size_t i = 0; i < tenth.size(); ++i)
            tenth[i] =
                noise(random) + 0.4f * static_cast<float>(std::sin(6.283185307179586 * 1000.0 *
                                                                   static_cast<double>(i / build.channels) / Rate));
    }
    void PushTenth()
    {
        filter.Push(tenth.data(), static_cast<LONG>(tenth.size() / build.channels));
        filter.ClearOutput();
    }

    CBuild build;
    DirectShowHost::CFilterHost filter;
    DirectShowHost::CPageHost page;
    std::vector<float> tenth;
};

void BM_EditorLoadsTheDefaultSkin(benchmark::State& state)
{
    bool& failed = SkinFailed();
    failed = false;
    CEditor editor(state.range(0));
    std::string error;
    for (auto _ : state) {
        if (!editor.page.Open(Module(state.range(0)), editor.filter, 0, 0, 0, 0, error))
            std::abort();
        User::Testing::PumpUntilIdle();
        state.PauseTiming();
        editor.page.Close();
        User::Testing::PumpUntilIdle();
        state.ResumeTiming();
    }
    if (failed)
        state.SkipWithError("the default skin does not load");
}
BENCHMARK(BM_EditorLoadsTheDefaultSkin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EditorRefreshesWhileStreaming(benchmark::State& state)
{
    bool& failed = SkinFailed();
    failed = false;
    CEditor editor(state.range(0));
    editor.Stream();
    std::string error;
    if (!editor.page.Open(Module(state.range(0)), editor.filter, 0, 0, 0, 0, error))
        std::abort();
    User::Testing::AdvanceAndPump(500);
    for (auto _ : state) {
        state.PauseTiming();
        editor.PushTenth();
        state.ResumeTiming();
        User::Testing::AdvanceAndPump(100);
        UpdateWindow(editor.page.Window());
    }
    editor.page.Close();
    User::Testing::PumpUntilIdle();
    if (failed)
        state.SkipWithError("the default skin does not load");
}
BENCHMARK(BM_EditorRefreshesWhileStreaming)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
