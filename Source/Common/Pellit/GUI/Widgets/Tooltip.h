#pragma once
// A native tooltip attached to one widget, the tool (native or light), showing the text of a value and
// following its changes. The tooltip listens to the tool's native events and relays the mouse to the tip
// control; a button press hides the tip, or with show on click shows it again. GUI thread.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Holder.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/DataModel/Capture/CaptureText.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Common/Pellit/Graphics/Font.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/Widget.h"

namespace Pellit::GUI::Widgets {

class CTooltipBase : public CWidget, protected CWidgetEventsTarget
{
public:
    static constexpr int32_t BalloonStyle = 1;

    // The text source is not owned and must outlive the tooltip. Tip style 1 is a balloon.
    CTooltipBase(Core::TIConstValue<const char*>* textSource, int32_t tipStyle);
    ~CTooltipBase() override;

    // The parent becomes the tool.
    bool CreateInWidget(IWidget& parent) override;
    // The light widget becomes the tool; false when it has no host.
    bool CreateInLightWidget(ILightWidget& widget) override;
    IWidgetEventsTarget* GetEventsTarget() override { return static_cast<CWidgetEventsTarget*>(this); }

    // These only send to the tip control: nothing happens before creation.
    void SetBackgroundColor(const Graphics::CColor& color);
    void SetTextColor(const Graphics::CColor& color);
    // The initial and the reshow delay.
    void SetDelay(uint16_t milliseconds);
    // How long a shown tip stays.
    void SetShowTime(uint16_t milliseconds);

    void SetShowOnClick(bool showOnClick) { this->showOnClick = showOnClick; }
    // Kept for creation too.
    void SetFont(const Graphics::IFont& font);
    // Owned by the tooltip.
    Graphics::IFont* GetFont();
    // The widget of the registered tool window; null without a tool.
    IWidget* GetToolWidget();

protected:
    void OnDestroy(const IEvent& event) override;

private:
    bool Create(IWidget& tool);
    void UpdateText();
    void RelayMouseEvent(const IEvent& event);
    void OnToolMouseOver();
    void RelayMouseMove();
    void Activate(bool active);
    void RemoveToolListeners();

    Core::TIArgCommand<const IEvent&>* relayListener = nullptr;
    Core::ICommand* mouseOverListener = nullptr;
    HWND toolWindow = nullptr;
    Core::TIConstValue<const char*>* textSource;
    int32_t tipStyle;
    bool showOnClick = false;
    Graphics::IFont* font;
    bool fontSet = false;
    IWidgetBase* toolWidget = nullptr;
    ILightWidget* lightTool = nullptr;
    Core::TCommand<CTooltipBase> textListener{this, &CTooltipBase::UpdateText};
};

// The same tooltip holding its own text, which starts empty.
class CTooltip : private Core::THolder<DataModel::CCaptureText, 0>, public CTooltipBase
{
public:
    explicit CTooltip(int32_t tipStyle) : CTooltipBase(&GetHeld(), tipStyle) {}

    void SetText(const char* text) { GetHeld().SetValue(text); }
};

} // namespace Pellit::GUI::Widgets
