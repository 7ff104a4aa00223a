#pragma once
// The window system of GUIFixture with a top window at (100, 100), 400 x 300, and the framework widget that
// adapts it: the host that widget tests create their widgets in.

#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "GUIFixture.h"

namespace GUITest {

class HostWindowFixture : public GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        top = Top(100, 100, 400, 300);
        host = Pellit::GUI::Win32::GetObjectFromHandle(top);
        ASSERT_NE(host, nullptr);
    }

    HWND top = nullptr;
    Pellit::GUI::IWidget* host = nullptr;
};

} // namespace GUITest
