#pragma once
// The state every native widget keeps (window handle, flags, geometry, opacity, cursor) and the providers
// that report its changes; the window-dependent operations are left to the widget base.

#include <memory>

#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Graphics/Cursor.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::GUI {

class CWidgetRoot : public virtual IWidget, protected virtual IWindowProc
{
public:
    CWidgetRoot() = default;
    CWidgetRoot(const CWidgetRoot&) = delete;
    CWidgetRoot& operator=(const CWidgetRoot&) = delete;
    // Notifies the destruction events.
    ~CWidgetRoot() override;

    // Notified by the destructor, after the window is gone.
    virtual Core::IEventProvider& GetDestructionEvents() { return destructionEvents; }

    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEventProvider() override { return enableEvents; }
    Core::IEventProvider& GetSizeEvents() override { return sizeEvents; }
    bool IsVisible() const override { return visible; }
    Core::IEventProvider& GetVisibleEvents() override { return visibleEvents; }
    Core::IEventProvider& GetFocusEvents() override { return focusEvents; }
    float GetOpacity() const override { return opacity; }
    Core::IEventProvider& GetOpacityEvents() override { return opacityEvents; }
    Core::TIArgEventProvider<const IEvent&>& GetNativeEvents() override { return nativeEvents; }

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

    Core::IEventProvider& GetDestroyEvents() override { return destroyEvents; }
    bool IsCreated() const override { return handle != nullptr; }
    HWND GetHandle() override { return handle; }

protected:
    HWND handle = nullptr;
    std::unique_ptr<ICursor> cursor;
    Core::CEventProvider mouseOverEvents;
    bool mouseOver = false;
    Core::CEventProvider destructionEvents;
    Core::CEventProvider destroyEvents;
    Core::CEventProvider sizeEvents;
    Core::CEventProvider focusEvents;
    Core::TArgEventProvider<const Core::C2DPoint&> hoverEvents;
    Core::TArgEventProvider<const IEvent&> nativeEvents;
    Core::CEventProvider opacityEvents;
    Core::CEventProvider enableEvents;
    Core::CEventProvider visibleEvents;
    Core::CEventProvider positionEvents;
    Core::CEventProvider rootWindowEvents;
    bool enabled = true;
    // Mutable: the size getter refreshes it from the window.
    mutable Core::C2DSize size;
    bool visible = true;
    Core::C2DPoint position;
    float opacity = 1.0f;
    bool mouseSensitive = true;
    bool autoFocus = false;
    bool focusOnClick = true;
};

} // namespace Pellit::GUI
