#include "Common/Pellit/GUI/LightWidgets/TextLightWidget.h"

#include "Common/Pellit/GUI/Win32/WindowSystem.h"

namespace Pellit::GUI::LightWidgets {

namespace {
// System colour kinds.
constexpr int32_t WindowTextColour = 0;
constexpr int32_t WindowColour = 3;
} // namespace

CTextLightWidget::CTextLightWidget(bool transparent) : text(""), drawer(text)
{
    drawer.SetTransparent(transparent);
    drawer.SetBackgroundColor(Win32::GetSystemColor(WindowColour));
    drawer.SetTextColor(Win32::GetSystemColor(WindowTextColour));
    ConnectGraphics();
}

CTextLightWidget::~CTextLightWidget() { DisconnectGraphics(); }

} // namespace Pellit::GUI::LightWidgets
