#pragma once
// Loads a SKIN text into a headless skin widget inside a top window of a clean window system (manual
// clock), with the loading report off so that no message box waits, and reads back the log, the model
// and the pixels. Skin files go to a private folder per test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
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

// One message of a load: level and text.
struct CMessage
{
    uint32_t level;
    std::string text;
    bool operator==(const CMessage& other) const { return level == other.level && text == other.text; }
};

// Copies every message a log receives, so that a test sees what a load reported after the widget has
// cleared its own log.
class CRecordingLog : public Pellit::CoreUtilities::CMemMessageLog
{
public:
    void AddMessage(uint32_t level, const char* text, uint32_t depth) override
    {
        messages.push_back({level, text != nullptr ? text : ""});
        CMemMessageLog::AddMessage(level, text, depth);
    }
    bool Has(uint32_t level, const std::string& text) const
    {
        for (const CMessage& message : messages)
            if (message.level == level && message.text == text)
                return true;
        return false;
    }
    std::size_t CountOf(const std::string& text) const
    {
        std::size_t count = 0;
        for (const CMessage& message : messages)
            count += message.text == text ? 1 : 0;
        return count;
    }

    std::vector<CMessage> messages;
};

class SkinUIFixture : public GUITest::GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        top = Top(100, 100, 400, 300);
        host = Pellit::GUI::Win32::GetObjectFromHandle(top);
        ASSERT_NE(host, nullptr);
        folder = ZMTest::MakePrivateFolder("skinui");
        widget = std::make_unique<Pellit::AppEngine::CGUISkinWidget>();
        widget->SetShowReport(false);
    }

    void TearDown() override
    {
        widget.reset();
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

    Pellit::AppEngine::ISkinModel& Model() { return widget->GetSkinUI().GetModel(); }
    Pellit::Runtime::IDynamicObject* Find(const char* id) { return Model().GetObjects().Find(id); }

    HWND top = nullptr;
    Pellit::GUI::IWidget* host = nullptr;
    std::filesystem::path folder;
    std::unique_ptr<Pellit::AppEngine::CGUISkinWidget> widget;
};

} // namespace SkinUITest
