#pragma once
// What the light widget adapter's targets need to route a window's input into its light widget tree: the
// hit test that finds the widget under a point and the events made for deliveries. GUI thread only.

#include "Common/Pellit/GUI/Object.h"
#include "Common/Pellit/GUI/Win32Event.h"

namespace Pellit::GUI {

// The deepest shown widget under the point (in the widget's coordinates) that is enabled, mouse sensitive
// and accepts it; among siblings the one drawn last. Children are tried strictly inside their rectangle.
ILightWidget* LightHitTest(ILightWidget& widget, const Core::C2DPoint& point);

// The mouse event in the widget's own coordinates, for one delivery.
Private::CTranslatedMouseEvent MakeTranslatedMouseEvent(ILightWidget& widget, const IMouseEvent& event);

namespace Private {

// An event that is its own native event: every query answers zero, a result is dropped. Goes with the
// focus changes the input manager makes by itself.
class CDummyEvent : public virtual IEvent, public virtual INativeEvent
{
public:
    INativeEvent& GetNativeEvent() const override { return const_cast<CDummyEvent&>(*this); }
    uint32_t GetMessageId() const override { return 0; }
    uint64_t GetWParam() const override { return 0; }
    int64_t GetLParam() const override { return 0; }
    HWND GetWindowHandle() const override { return nullptr; }
    int64_t GetResult() const override { return 0; }
    void SetResult(int64_t) override {}
};

} // namespace Private
} // namespace Pellit::GUI
