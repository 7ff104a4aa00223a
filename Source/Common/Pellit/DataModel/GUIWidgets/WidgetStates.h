#pragma once
// The visual states that image widgets draw from: a read-only widget's enabled state, and a pressable
// widget's state folded from enabled, pushed, hover and focus. Both follow the light widget's own state
// value; the widget is borrowed and must outlive them. GUI thread only.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/DataModel/Controls/ControlInterfaces.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::DataModel::GUIWidgets {

namespace InactiveWidget {
// Also the catalog index of the image to show.
enum EStateValue : int32_t
{
    StateDisabled = 0,
    StateNormal = 1,
};
} // namespace InactiveWidget

namespace PushableWidget {
// Also the index of the state's image: "_disabled", base, "_focus", "_hover", "_pushed".
enum EStateValue : int32_t
{
    StateDisabled = 0,
    StateNormal = 1,
    StateFocus = 2,
    StateHover = 3,
    StatePushed = 4,
};
constexpr int32_t StatesCount = 5;
} // namespace PushableWidget

// 1 while the widget is enabled, 0 while it is disabled.
class CInactiveWidgetState : public Core::TValue<InactiveWidget::EStateValue, Core::CEventProvider>,
                             public virtual Core::IUpdate
{
public:
    explicit CInactiveWidgetState(GUI::ILightWidget& widget);
    CInactiveWidgetState(const CInactiveWidgetState&) = delete;
    CInactiveWidgetState& operator=(const CInactiveWidgetState&) = delete;
    ~CInactiveWidgetState() override;

    // GUI thread, whenever the widget's own state changes.
    void Update() override;

private:
    Core::TCommand<CInactiveWidgetState> listener{this, &CInactiveWidgetState::Update};
    GUI::ILightWidget* widget;
};

// Disabled wins over pushed, pushed over hover, hover over focus; listeners hear only real changes.
class CPushableWidgetState : public Core::TValue<PushableWidget::EStateValue, Core::CEventProvider>,
                             public virtual Core::IUpdate
{
public:
    explicit CPushableWidgetState(GUI::ILightWidget& widget);
    CPushableWidgetState(const CPushableWidgetState&) = delete;
    CPushableWidgetState& operator=(const CPushableWidgetState&) = delete;
    ~CPushableWidgetState() override;

    // GUI thread, whenever the widget's own state changes, and from SetPushed.
    void Update() override;
    // GUI thread, from the input handlers. An equal flag does nothing; a change updates, then notifies
    // the pushed events.
    void SetPushed(bool pushed);
    bool IsPushed() const noexcept { return pushed; }

    // Notified whenever the pushed flag changes; a builder may publish the flag through it.
    Core::CEventProvider pushedEvents;

private:
    Core::TCommand<CPushableWidgetState> listener{this, &CPushableWidgetState::Update};
    GUI::ILightWidget* widget;
    bool pushed = false;
};

} // namespace Pellit::DataModel::GUIWidgets
