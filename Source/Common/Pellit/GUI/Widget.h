#pragma once
// A native widget whose child window the framework creates with its own classes. It turns the window's
// messages into calls on its events, mouse and keyboard targets, paints through its painter (optionally
// through an off-screen buffer), draws transparent widgets over their parent and lower siblings, keeps the
// mouse captured while a button is down for a custom mouse target, and passes refused keys to its parent
// window. Native controls create a window of a system class instead. GUI thread only.

#include <memory>
#include <vector>

#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/Offscreen.h"
#include "Common/Pellit/Graphics/Region.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/WidgetBase.h"

namespace Pellit::GUI {

class CWidget : public CWidgetBase, public virtual ICreatableWidget
{
public:
    static constexpr const char* ChildClassSuffix = "::_Pellit_GUI_ChildWindowClass64_";
    static constexpr const char* DoubleClickChildClassSuffix = "::_Pellit_GUI_DoubleClickChildWindowClass64_";

    // Starts with the standard arrow cursor.
    CWidget();
    ~CWidget() override;

    bool CreateInLightWidget(ILightWidget& widget) override;
    // In the window's handle (adapted); the widget becomes the window's content, not owned.
    bool CreateInWindow(IWindow& window) override;
    bool CreateInWidget(IWidget& parent) override = 0;
    virtual Graphics::I2DGraphics* GetPainter() { return nullptr; }
    virtual IWidgetEventsTarget* GetEventsTarget() { return &eventsHandler; }
    virtual IMouseTarget* GetMouseTarget() { return &mouseTarget; }
    virtual IKeyboardTarget* GetKeyboardTarget() { return &keyboardTarget; }
    // The widget's answer to WM_NCHITTEST at a point of its client area.
    virtual bool IsMouseHit(const Core::C2DPoint& point);

    bool IsLayered() override;
    void SetSize(const Core::C2DSize& size) override;
    void Invalidate(const Core::C2DRectangle& rectangle, bool includeAllChildren) override;
    void SetPaintOnErase(bool paintOnErase) override { this->paintOnErase = paintOnErase; }
    void SetOffscreenType(EOffscreenType type) override;
    void HandleEvent(INativeEvent& event) override;

    EOffscreenType GetOffscreenType() const noexcept { return offscreenType; }
    bool HasDirtyRegion() const noexcept { return dirtyRegion != nullptr || !pendingDirty.empty(); }

    // Draws the widget with what shows through it: under a layered child widget its parent and the
    // shown siblings below it first.
    static void DrawWidget(IWidget& widget, Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion& region);
    // The widget, then its shown children bottom to top, each within the region.
    static void DrawWidgetTree(IWidget& widget, Graphics::IDrawSurface& surface,
                               const Graphics::ISimple2DRegion& region);

protected:
    // A child window of the framework's classes; an existing window is destroyed first.
    bool CreateChildWindow(HWND parent, bool clipChildren, bool doubleClicks, uint32_t extraClassStyles);
    // The same with a class of the widget's own (the suffix of its module-prefixed name) and its styles;
    // the first registration of a name fixes the class's styles.
    bool CreateChildWindowOfClass(HWND parent, const char* classSuffix, bool clipChildren, uint32_t classStyles);
    // A window of a system class, subclassed; an existing window is destroyed first.
    bool CreateSystemControl(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                             IWidget* parent);

private:
    static LRESULT CALLBACK InitialWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void OnPaint(INativeEvent& event);
    void OnEraseBackground(INativeEvent& event);
    void OnPrintClient(INativeEvent& event);
    void OnMove();
    void OnSize(INativeEvent& event);
    void OnButtonDown(bool& down, INativeEvent& event);
    // Releases the capture when the last button went up (custom mouse targets only).
    void ReleaseCaptureIfUp();
    void UpdateOffscreenBuffer(const Core::C2DSize& size);
    // GUI thread, in WM_PAINT: redraws the dirty part of the update into the buffer and copies the update
    // from it to the window.
    void PaintThroughBuffer(Graphics::IDrawSurface& target, const Graphics::CSimple2DRegion& update);
    void DestroyBuffers();
    void DestroyDirtyRegion();
    void DestroyLagRegion();
    // GUI thread, in WM_PAINT: whether a paint of the update draws straight into the window: the update is all dirty
    // and the painter covers what it draws, so no pixel from before the paint shows.
    bool DrawsPastTheBuffer(HRGN update);
    // Adds the pending rectangles to the dirty region.
    void FoldPendingDirty();
    bool HasNativeMouseTarget() { return GetMouseTarget() == &mouseTarget; }

    static constexpr size_t MaxPendingDirty = 64;

    EOffscreenType offscreenType = OffscreenNone;
    std::unique_ptr<Graphics::CDIBBitmap> memoryBuffer;
    std::unique_ptr<Graphics::COffscreen> cardBuffer;
    HRGN dirtyRegion = nullptr;
    // Where the window shows a newer picture than the memory buffer holds.
    HRGN bufferLag = nullptr;
    // Invalidated since the last paint and not yet in the dirty region: the same parts are invalidated many
    // times between two paints, and a rectangle inside one already pending adds nothing.
    std::vector<Core::C2DRectangle> pendingDirty;
    CNativeWidgetEventsHandler eventsHandler;
    CNativeMouseTarget mouseTarget;
    CNativeKeyboardTarget keyboardTarget;
    Core::C2DRectangle lastBounds;
    bool paintOnErase = false;
    bool rightDown = false;
    bool leftDown = false;
    bool middleDown = false;
};

} // namespace Pellit::GUI
