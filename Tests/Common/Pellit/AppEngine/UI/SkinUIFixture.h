#pragma once
// Loads a SKIN text into a headless skin widget inside a top window of a clean window system (manual
// clock), with the loading report off so that no message box waits, and reads back the log, the model
// and the pixels. Skin files go to a private folder per test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/CustomAction.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Platform/User/DialogTesting.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/Graphics/ImageFile.h"
#include "Common/Pellit/GUI/GUIFixture.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/User/UserTesting.h"
#include "Support/TestPaths.h"

namespace SkinUITest {

// A custom ACTION type whose actions count their runs, then do what the test gives them to do.
class CCountingActionFactory : public Pellit::AppEngine::ICustomActionFactory
{
public:
    class CAction : public Pellit::AppEngine::ICustomAction
    {
    public:
        CAction(int& runs, const std::function<void()>& effect) : runs(runs), effect(effect) {}
        Pellit::Core::IMessageLog* SetMessageLog(Pellit::Core::IMessageLog*) override { return nullptr; }
        bool Connect(Pellit::AppEngine::IAppModelConnect&) override { return true; }
        void Disconnect() override {}
        void Execute() override
        {
            ++runs;
            if (effect)
                effect();
        }

    private:
        int& runs;
        const std::function<void()>& effect;
    };

    CCountingActionFactory(int& runs, const std::function<void()>& effect) : runs(runs), effect(effect) {}
    Pellit::Core::IMessageLog* SetMessageLog(Pellit::Core::IMessageLog*) override { return nullptr; }
    Pellit::AppEngine::ICustomAction* Create(const Pellit::Containers::IConstNamedAttributes&) const override
    {
        return new CAction(runs, effect);
    }

private:
    int& runs;
    const std::function<void()>& effect;
};

// BOX, an element of the tests' own: a light widget of one "color" (default black), "width" x "height"
// (default 10 x 10), placed like any widget element; fail="true" makes its open handler fail after its
// pushes.
inline bool OpenBox(Pellit::AppEngine::CSkinUIElementsHandler& handler,
                    const Pellit::Containers::IConstNamedAttributes& attributes)
{
    using namespace Pellit;
    handler.PushInheritedStyle(attributes, false);
    const Core::C2DSize size(AppEngine::GetInt(attributes, "width", 10), AppEngine::GetInt(attributes, "height", 10));
    auto* drawer =
        new Graphics::CColorDrawer(AppEngine::GetColor(attributes, "color", Graphics::CColor(0, 0, 0)), false);
    drawer->SetSize(size);
    auto* box = new GUI::LightWidgets::CGraphicsLightWidget(drawer, 1);
    const bool added = handler.AddLightWidget(box, attributes, false, size, false, false, true, false);
    return added && !AppEngine::GetBool(attributes, "fail", "true");
}

class SkinUIFixture : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        User::Testing::ResetDialogs();
        top = Top(100, 100, 400, 300);
        host = Pellit::GUI::Win32::GetObjectFromHandle(top);
        ASSERT_NE(host, nullptr);
        folder = ZMTest::MakePrivateFolder("skinui");
        widget = std::make_unique<Pellit::AppEngine::CGUISkinWidget>();
        widget->GetUIFactory().GetElementsHandler().RegisterHostElement("BOX", &OpenBox, nullptr);
        widget->GetUIFactory().GetModelFactory().RegisterCustomActionFactory(
            "Count", new CCountingActionFactory(actionRuns, actionEffect), true);
    }

    void TearDown() override
    {
        widget.reset();
        User::Testing::ResetDialogs();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        GUIFixture::TearDown();
    }

    // Writes the text as a file of the test's folder; the path in the system's form.
    std::string WriteSkin(const std::string& text, const char* name = "skin.xml")
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Writes and opens the skin in the top window; the widget's answer.
    bool Open(const std::string& text, bool visible = true)
    {
        return widget->OpenSkin(*host, WriteSkin(text).c_str(), visible);
    }

    // What the user sees at a point of the widget (client coordinates), children composed over it.
    COLORREF Pixel(int x, int y)
    {
        User::Testing::PumpUntilIdle();
        return Paint::Testing::GetComposedPixel(widget->GetHandle(), x, y);
    }

    // Saves what the widget shows as a PNG for a person to look at (in the build's test data folder) and
    // compares it with the reference of that name, which ZM_UPDATE_REFERENCES=1 rewrites. Answers the
    // number of differing pixels, -1 without a reference.
    int MatchReference(const std::string& name)
    {
        User::Testing::PumpUntilIdle();
        HBITMAP picture = Paint::Testing::ComposeWindow(widget->GetHandle());
        if (picture == nullptr)
            return -1;
        if (const char* root = std::getenv("ZM_TEST_ROOT")) {
            const std::filesystem::path shown = std::filesystem::path(root) / "SkinUI";
            std::filesystem::create_directories(shown);
            GdiSaveBitmapAsPng(picture, (shown / (name + ".png")).string().c_str(), FALSE);
        }
        const std::filesystem::path reference = std::filesystem::path(ZM_SKINUI_REFERENCES) / (name + ".png");
        const char* update = std::getenv("ZM_UPDATE_REFERENCES");
        if (update != nullptr && std::string(update) == "1")
            GdiSaveBitmapAsPng(picture, reference.string().c_str(), FALSE);
        HBITMAP loaded = Pellit::Graphics::LoadPNGFile(reference.string().c_str(), nullptr);
        int differing = -1;
        if (loaded != nullptr) {
            BITMAP shown{};
            BITMAP expected{};
            GetObjectA(picture, sizeof shown, &shown);
            GetObjectA(loaded, sizeof expected, &expected);
            if (shown.bmWidth != expected.bmWidth || shown.bmHeight != expected.bmHeight) {
                differing = shown.bmWidth * shown.bmHeight;
            } else {
                differing = 0;
                HDC first = CreateCompatibleDC(nullptr);
                HDC second = CreateCompatibleDC(nullptr);
                HGDIOBJ oldFirst = SelectObject(first, picture);
                HGDIOBJ oldSecond = SelectObject(second, loaded);
                for (int y = 0; y < shown.bmHeight; ++y)
                    for (int x = 0; x < shown.bmWidth; ++x)
                        differing += GetPixel(first, x, y) != GetPixel(second, x, y) ? 1 : 0;
                SelectObject(first, oldFirst);
                SelectObject(second, oldSecond);
                DeleteDC(first);
                DeleteDC(second);
            }
            DeleteObject(loaded);
        }
        DeleteObject(picture);
        return differing;
    }

    Pellit::AppEngine::ISkinModel& Model() { return widget->GetSkinUI().GetModel(); }
    Pellit::Runtime::IDynamicObject* Find(const char* id) { return Model().GetObjects().Find(id); }
    // The model parameter of the id, or null.
    Pellit::DataModel::Objects::ICaptureParam* Param(const char* id)
    {
        Pellit::Runtime::IDynamicObject* object = Find(id);
        return object != nullptr
                   ? Pellit::Runtime::GetDynamicInterface<Pellit::DataModel::Objects::ICaptureParam>(object)
                   : nullptr;
    }

    // The lines of the last loading report box with its caption, empty without one.
    struct CReport
    {
        std::string caption;
        std::vector<std::string> lines;
    };
    static CReport LastReport()
    {
        const std::vector<User::Testing::MessageBoxCall> calls = User::Testing::MessageBoxCalls();
        CReport report;
        if (calls.empty())
            return report;
        report.caption = calls.back().caption;
        std::string line;
        for (char c : calls.back().text) {
            if (c == '\n') {
                report.lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        report.lines.push_back(line);
        return report;
    }
    // How many lines of the report read exactly so.
    static std::size_t CountLines(const CReport& report, const std::string& text)
    {
        std::size_t count = 0;
        for (const std::string& line : report.lines)
            count += line == text ? 1 : 0;
        return count;
    }

    // The window that receives the light widgets' mouse input.
    HWND Content()
    {
        HWND child = GetWindow(widget->GetHandle(), GW_CHILD);
        return child != nullptr ? child : widget->GetHandle();
    }

    // A left-button drag over the content from one point to another, in three moves.
    void Drag(int x, int y, int toX, int toY)
    {
        HWND target = Content();
        SendMessageA(target, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        SendMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(target, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((x + toX) / 2, (y + toY) / 2));
        SendMessageA(target, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, toY));
        SendMessageA(target, WM_LBUTTONUP, 0, MAKELPARAM(toX, toY));
        User::Testing::PumpUntilIdle();
    }

    HWND top = nullptr;
    Pellit::GUI::IWidget* host = nullptr;
    std::filesystem::path folder;
    std::unique_ptr<Pellit::AppEngine::CGUISkinWidget> widget;
    int actionRuns = 0;
    // What each run of a "Count" action does after counting.
    std::function<void()> actionEffect;
};

} // namespace SkinUITest
