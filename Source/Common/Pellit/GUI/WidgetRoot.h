#pragma once
// The state every native widget keeps: that of every native object (window handle, flags, geometry,
// opacity), the cursor, the mouse and focus settings, and the providers that report their changes; the
// window-dependent operations are left to the widget base.

#include <memory>

#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Graphics/Cursor.h"
#include "Common/Pellit/GUI/NativeObjectBase.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::GUI {

class CWidgetRoot : public TNativeObjectRoot<IWidget>
{
public:
    CWidgetRoot() = default;
    // Notifies the destruction events.
    ~CWidgetRoot() override;

    void SetAutoFocus(bool value) override { autoFocus = value; }
    bool IsAutoFocus() const override { return autoFocus; }
    void SetFocusOnClick(bool value) override { focusOnClick = value; }
    bool IsFocusOnClick() const override { return focusOnClick; }
    bool IsMouseOver() const override { return mouseOver; }
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetHoverEvents() override { return hoverEvents; }
    Core::IEventProvider& GetMouseOverEvents() override { return mouseOverEvents; }
    void SetMouseSensitive(bool value) override { mouseSensitive = value; }
    bool IsMouseSensitive() const override { return mouseSensitive; }
    void SetCursor(const ICursor* cursor) override;
    const ICursor* GetCursor() const override { return cursor.get(); }
    Core::C2DPoint& GetPositionInHost(Core::C2DPoint& position) override { return GetPositionInParent(position); }
    Core::IEventProvider& GetPositionInHostEvents() override { return positionEvents; }

protected:
    std::unique_ptr<ICursor> cursor;
    Core::CEventProvider mouseOverEvents;
    bool mouseOver = false;
    Core::TArgEventProvider<const Core::C2DPoint&> hoverEvents;
    Core::CEventProvider positionEvents;
    Core::CEventProvider rootWindowEvents;
    bool mouseSensitive = true;
    bool autoFocus = false;
    bool focusOnClick = true;
};

} // namespace Pellit::GUI
