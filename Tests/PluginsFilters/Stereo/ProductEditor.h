#pragma once
// The product's editor as a host shows it, for the tests that use it as a person does: one editor of a
// module over a connected, running filter in a host's property page window, the module kept loaded for
// the run, a probe that acts from inside a modal loop, and helpers for pictures, message boxes and menus.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/DirectShow/PageHost.h"
#include "Platform/DirectShow/TestHost.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/MenuTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"
#include "Support/FloatOutput.h"
#include "Support/PngImage.h"

namespace ProductEditorTesting {

namespace fs = std::filesystem;
using User::Testing::Button;

constexpr DWORD Rate = 44100;
constexpr double Pi = 3.14159265358979323846;

// The module of that file, loaded once for the run and never unloaded: the thread proxies of an editor keep
// the records of posts whose queue went away in a set that lives as long as the module, so unloading a
// module strands them. Null when the module does not load.
inline DirectShowHost::CModule* KeptModule(const std::string& path)
{
    static auto* modules = new std::map<std::string, DirectShowHost::CModule*>;
    auto& module = (*modules)[path];
    if (module == nullptr) {
        auto* loaded = new DirectShowHost::CModule;
        std::string error;
        if (!loaded->Load(path, &error)) {
            ADD_FAILURE() << error;
            delete loaded;
            return nullptr;
        }
        module = loaded;
    }
    return module;
}

// One editor of a module: its filter connected and running, its page open at (x, y) on the screen.
struct CEditor
{
    CEditor(DirectShowHost::CModule& module, void (*classId)(CLSID&) noexcept, WORD channels, int x, int y)
        : channels(channels)
    {
        CLSID clsid{};
        classId(clsid);
        EXPECT_EQ(filter.CreateFilter(module, clsid), S_OK);
        EXPECT_EQ(filter.Connect(ZMTest::FloatFormat(channels, Rate), 512), S_OK);
        EXPECT_EQ(filter.Run(), S_OK);
        std::string error;
        EXPECT_TRUE(page.Open(module, filter, x, y, 0, 0, error)) << error;
        Settle();
    }
    ~CEditor()
    {
        page.Close();
        User::Testing::PumpUntilIdle();
        filter.Stop();
    }

    // The editor's timers run a few times.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            User::Testing::AdvanceAndPump(100);
    }

    POINT Screen(POINT client) const
    {
        RECT r{};
        GetWindowRect(page.Window(), &r);
        return POINT{r.left + client.x, r.top + client.y};
    }

    void Drag(POINT from, POINT to) const
    {
        const POINT a = Screen(from), b = Screen(to);
        User::Testing::MouseMove(a.x, a.y);
        User::Testing::PumpUntilIdle();
        User::Testing::MouseDown(Button::Left);
        User::Testing::PumpUntilIdle();
        for (int step = 1; step <= 8; ++step) {
            User::Testing::MouseMove(a.x + (b.x - a.x) * step / 8, a.y + (b.y - a.y) * step / 8);
            User::Testing::AdvanceAndPump(10);
        }
        User::Testing::MouseUp(Button::Left);
        Settle();
    }

    void Click(POINT at) const
    {
        const POINT p = Screen(at);
        User::Testing::Click(Button::Left, p.x, p.y);
        User::Testing::PumpUntilIdle();
    }

    float Param(const char* label)
    {
        const LONG index = filter.FindParam(label);
        EXPECT_GE(index, 0) << label;
        MP_DATA value = -1.0f;
        EXPECT_EQ(filter.MediaParams()->GetParam(static_cast<DWORD>(index), &value), S_OK);
        return value;
    }

    // The output's level in dB for a second of a sine on every channel, measured over its last half
    // (ramps and crossovers settled).
    double ToneLevel(double hz)
    {
        const size_t frames = Rate;
        std::vector<float> in(frames * channels);
        for (size_t i = 0; i < frames; ++i)
            for (WORD c = 0; c < channels; ++c)
                in[i * channels + c] =
                    static_cast<float>(0.25 * std::sin(2.0 * Pi * hz * static_cast<double>(i) / Rate));
        filter.ClearOutput();
        EXPECT_EQ(filter.Push(in.data(), static_cast<LONG>(frames)), S_OK);
        const std::vector<BYTE>& out = filter.Output();
        const size_t count = out.size() / 4;
        double energy = 0.0;
        size_t used = 0;
        for (size_t k = count / 2; k < count; ++k) {
            float v;
            std::memcpy(&v, out.data() + 4 * k, 4);
            energy += static_cast<double>(v) * v;
            ++used;
        }
        filter.ClearOutput();
        return used == 0 ? -999.0 : 10.0 * std::log10(energy / static_cast<double>(used) + 1e-30);
    }

    ZMTest::CPngImage Shot(const fs::path& path) const
    {
        UpdateWindow(page.Window());
        User::Testing::PumpUntilIdle();
        EXPECT_TRUE(Paint::Testing::SaveWindowAsPng(page.Window(), path.string().c_str()));
        ZMTest::CPngImage image;
        EXPECT_TRUE(ZMTest::ReadPng(path.string(), image));
        return image;
    }

    WORD channels;
    DirectShowHost::CFilterHost filter;
    DirectShowHost::CPageHost page;
};

// Whether two pictures of one size differ inside the rectangle.
inline bool Differs(const ZMTest::CPngImage& a, const ZMTest::CPngImage& b, const RECT& r)
{
    if (a.width != b.width || a.height != b.height)
        return true;
    for (LONG y = r.top; y < r.bottom && y < static_cast<LONG>(a.height); ++y)
        for (LONG x = r.left; x < r.right && x < static_cast<LONG>(a.width); ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t at = (static_cast<size_t>(y) * a.width + static_cast<size_t>(x)) * 3 + c;
                if (a.rgb[at] != b.rgb[at])
                    return true;
            }
    return false;
}

// A fresh desktop for an editor: the hand-driven clock, a screen the editors fit on, no scripted dialogs or
// menus left from an earlier test.
inline void ResetDesktop()
{
    User::Testing::Reset();
    User::Testing::UseManualClock(true);
    User::Testing::SetScreenSize(2400, 1600);
    User::Testing::ResetDialogs();
    User::Testing::ResetMenus();
}

// The shown editor window of band 1's first slot, null when none shows.
inline HWND SlotEditorWindow()
{
    for (HWND window : User::Testing::TopLevelWindows()) {
        char text[200] = {};
        GetWindowTextA(window, text, sizeof text);
        if (IsWindowVisible(window) && std::string(text).rfind("Band 1, slot 1: ", 0) == 0)
            return window;
    }
    return nullptr;
}

inline std::string Messages()
{
    std::string text;
    for (const auto& box : User::Testing::MessageBoxCalls())
        text += box.caption + ": " + box.text + "\n";
    return text;
}

// Runs a check from inside a modal loop: a message posted before the loop starts comes to this window.
class CModalProbe
{
public:
    explicit CModalProbe(std::function<void()> check)
    {
        Check() = std::move(check);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = "ProductEditorProbe";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "ProductEditorProbe", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }
    ~CModalProbe()
    {
        DestroyWindow(window);
        Check() = nullptr;
    }
    void Post() const { PostMessageA(window, WM_USER + 7, 0, 0); }

private:
    static std::function<void()>& Check()
    {
        static std::function<void()> check;
        return check;
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM w, LPARAM l)
    {
        if (message == WM_USER + 7 && Check())
            Check()();
        return DefWindowProcA(hwnd, message, w, l);
    }
    HWND window = nullptr;
};

// Every item text of a menu and its sub-menus.
inline void CollectItems(HMENU menu, std::vector<std::string>& texts)
{
    for (const auto& item : User::Testing::MenuItems(menu)) {
        texts.push_back(item.text);
        if (item.subMenu != nullptr)
            CollectItems(item.subMenu, texts);
    }
}

inline bool FindItemEndingWith(HMENU menu, const std::string& name, User::Testing::MenuChoice& found)
{
    const auto items = User::Testing::MenuItems(menu);
    for (UINT i = 0; i < items.size(); ++i) {
        const std::string& text = items[i].text;
        if (items[i].subMenu == nullptr && text.size() >= name.size() &&
            text.compare(text.size() - name.size(), name.size(), name) == 0) {
            found = User::Testing::MenuChoice{menu, i};
            return true;
        }
        if (items[i].subMenu != nullptr && FindItemEndingWith(items[i].subMenu, name, found))
            return true;
    }
    return false;
}

} // namespace ProductEditorTesting
