/*
 * Gives tests ready-made widgets and windows whose operations store a value, return a fixed answer
 * or do nothing. The layers build on each other: a template covers the common object operations, a
 * second one adds those of system objects, and the concrete widget and window derive from that.
 * State lives in public fields that a test sets or reads directly. Setters raise no events, and
 * most event getters hand out one shared provider. Fields that start as null pointers are not
 * owned here, and those returned by reference must be set before their getter is called.
 */
#pragma once
// Do-nothing implementations of the GUI interfaces, so that a test writes only the operations it watches.

#include "Common/Pellit/GUI/Object.h"

namespace GUITest {

using namespace Pellit;

// Every operation of IObject and its bases; values are stored where a test may read them back.
template <class Interface>
class TStubObject : public virtual Interface
{
public:
    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEventProvider() override { return events; }
    void SetEnabled(bool value) override { enabled = value; }
    Core::C2DSize GetSize() const override { return size; }
    // The same provider serves the enabled, visible, focus and opacity events, so a subscriber to
    // one of them is notified together with the subscribers to the others.
    Core::IEventProvider& GetSizeEvents() override { return events; }
    void SetSize(const Core::C2DSize& value) override { size = value; }

    HWND GetRootWindowHandle() override { return nullptr; }
    void SetVisible(bool value) override { visible = value; }
    bool IsVisible() const override { return visible; }
    // Reports the object's own flag only; whether a parent is visible plays no part.
    bool IsShown() override { return visible; }
    Core::IEventProvider& GetVisibleEvents() override { return events; }
    void SetPosition(const Core::C2DPoint& value) override { position = value; }
    void MoveBy(const Core::C2DVector& offset) override { position += offset; }
    // Fills the caller's object and returns a reference to that same object, as the other getters
    // with an out parameter do.
    Core::C2DPoint& GetPosition(Core::C2DPoint& out) override { return out = position; }
    void BringToFront() override {}
    // There is no setter for this; a test writes the field.
    bool IsLayered() override { return layered; }
    // The request is dropped, so HasFocus keeps answering false after it.
    void SetFocus(bool) override {}
    bool HasFocus() override { return false; }
    Core::IEventProvider& GetFocusEvents() override { return events; }
    void SetOpacity(float value) override { opacity = value; }
    float GetOpacity() const override { return opacity; }
    Core::IEventProvider& GetOpacityEvents() override { return events; }
    Core::TIArgEventProvider<const GUI::IEvent&>& GetNativeEvents() override { return nativeEvents; }

    bool enabled = true;
    // Objects start enabled but hidden: IsVisible and IsShown answer false until a test calls
    // SetVisible(true) or sets this field.
    bool visible = false;
    bool layered = false;
    float opacity = 1.0f;
    Core::C2DSize size;
    Core::C2DPoint position;
    Core::CEventProvider events;
    // Separate from events because its subscribers receive the native event as an argument.
    Core::TArgEventProvider<const GUI::IEvent&> nativeEvents;
};

// ISystemObject over a stub object.
template <class Interface>
class TStubSystemObject : public TStubObject<Interface>
{
public:
    // Changes no state and raises no destroy event.
    void Destroy() override {}
    // The base class depends on the template parameter, so its members are found only through
    // this->.
    Core::IEventProvider& GetDestroyEvents() override { return this->events; }
    bool IsCreated() const override { return false; }
    // There is no frame: the client size equals the whole size, and the client area is that size
    // placed at (0, 0).
    Core::C2DSize& GetClientSize(Core::C2DSize& out) override { return out = this->size; }
    Core::C2DRectangle& GetClientArea(Core::C2DRectangle& out) override
    {
        return out = Core::C2DRectangle(Core::C2DPoint(0, 0), this->size);
    }
    // Dereferences the pointer, so a test whose code asks for timers must set the field first; the
    // same holds for the thread invoker.
    System::ITimerProvider& GetTimerProvider() override { return *timers; }
    System::IThreadInvoker& GetThreadInvoker() override { return *invoker; }

    System::ITimerProvider* timers = nullptr;
    System::IThreadInvoker* invoker = nullptr;
};

// A widget without a native window, children or drawer. It remembers its parent, but leaves the
// parent untouched.
class CStubWidget : public TStubSystemObject<GUI::ICreatableWidget>
{
public:
    void SetAutoFocus(bool) override {}
    bool IsAutoFocus() const override { return false; }
    void SetFocusOnClick(bool) override {}
    // Fixed answer: SetFocusOnClick(false) does not change it, just as SetAutoFocus(true) leaves
    // IsAutoFocus at false.
    bool IsFocusOnClick() const override { return true; }
    bool IsMouseOver() const override { return false; }
    // Every point hits, even one outside the stored size.
    bool HitTest(const Core::C2DPoint&) override { return true; }
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetHoverEvents() override { return hoverEvents; }
    Core::IEventProvider& GetMouseOverEvents() override { return events; }
    void SetMouseSensitive(bool) override {}
    bool IsMouseSensitive() const override { return true; }
    void InvalidateRect(const Core::C2DRectangle&) override {}
    void InvalidateAll() override {}
    void SetCursor(const GUI::ICursor*) override {}
    const GUI::ICursor* GetCursor() const override { return nullptr; }
    Core::C2DPoint& GetPositionInHost(Core::C2DPoint& out) override { return out = position; }
    Core::IEventProvider& GetPositionInHostEvents() override { return events; }

    HWND GetHandle() override { return handle; }
    void Invalidate(const Core::C2DRectangle&, bool) override {}
    GUI::IWidget* GetParentWidget() override { return parent; }
    // Keeps only the address, so the parent must outlive any use of GetParentWidget's result.
    void SetParent(GUI::IWidget& widget) override { parent = &widget; }
    // Null rather than an empty iterator, so code under test that walks the children must accept
    // null.
    Containers::IIterator<GUI::IWidget>* CreateChildIterator() override { return nullptr; }
    void PlaceAbove(GUI::IWidget&) override {}
    bool IsTabStop() override { return false; }
    void SetTabStop(bool) override {}
    Core::C2DPoint& GetPositionInParent(Core::C2DPoint& out) override { return out = position; }
    // Positions in the host, in the parent and on the screen are all the stored one, with no
    // parent offset added: a widget at (5, 5) in a parent at (10, 20) still reports (5, 5).
    Core::C2DPoint& GetScreenPosition(Core::C2DPoint& out) override { return out = position; }
    Core::IEventProvider& GetRootWindowEvents() override { return events; }
    const Graphics::I2DDrawer* GetDrawer() const override { return nullptr; }
    Graphics::I2DDrawer* GetDrawer() override { return nullptr; }
    void SetPaintOnErase(bool) override {}
    void SetOffscreenType(EOffscreenType) override {}
    void SetAutoUpdate(bool) override {}

    // All three ways of creation report failure and record nothing, so neither the parent nor the
    // handle changes.
    bool CreateInWindow(GUI::IWindow&) override { return false; }
    bool CreateInWidget(GUI::IWidget&) override { return false; }
    bool CreateInLightWidget(GUI::ILightWidget&) override { return false; }

    HWND handle = nullptr;
    GUI::IWidget* parent = nullptr;
    Core::TArgEventProvider<const Core::C2DPoint&> hoverEvents;
};

// A window with no title, content or modal loop of its own; a test supplies the handle and the
// button manager where needed.
class CStubWindow : public TStubSystemObject<GUI::IWindow>
{
public:
    HWND GetHandle() override { return handle; }
    void SetTopMost() override {}
    Core::IEventProvider& GetUserCloseEvents() override { return events; }
    Core::IEventProvider& GetMoveEvents() override { return events; }
    void SetTitle(const char*) override {}
    const char* GetTitle() override { return ""; }
    GUI::IWidget* GetContent() override { return nullptr; }
    // The widget is neither stored nor deleted, whatever the flag says, so it stays with the
    // caller and GetContent still answers null.
    void SetContent(GUI::IWidget*, bool) override {}
    // Needs buttons to be set beforehand, since it starts as null.
    GUI::CDefaultButtonManager& GetDefaultButtonManager() override { return *buttons; }
    void SetCloseOnEscape(bool) override {}
    void SetOwner(HWND) override {}
    // Returns at once instead of waiting for EndModal.
    void RunModal(bool) override {}
    void EndModal() override {}
    void SetOwnerDisabled(bool) override {}

    HWND handle = nullptr;
    GUI::CDefaultButtonManager* buttons = nullptr;
};

} // namespace GUITest
