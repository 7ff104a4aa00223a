/*
 * Creates a widget's native window, turns its messages into calls on the widget's targets, and
 * paints it. InitialWindowProc binds the widget to its window at WM_CREATE, and HandleEvent then
 * dispatches messages by kind. Invalidate gathers rectangles in pendingDirty, FoldPendingDirty
 * merges them into dirtyRegion, and OnPaint uses that region to decide what is redrawn, either
 * straight into the window or through a buffer. The region handles are owned by the widget, and a
 * null one stands for nothing dirty or nothing lagging. lastBounds carries the previous place and
 * size from one move or resize to the next.
 */
#include "Common/Pellit/GUI/Widget.h"

#include <algorithm>
#include <vector>

#include "Common/Pellit/Graphics/BitmapSurface.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/GUI/WidgetIterator.h"
#include "Common/Pellit/GUI/Win32/WindowSystem.h"
#include "Common/Pellit/GUI/Win32/WindowUtilities.h"
#include "Common/Pellit/GUI/Win32Event.h"
#include "Common/Pellit/GUI/Win32WindowClassManager.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

namespace {
// Position, size, activation and owner order stay as they are, so SetWindowPos with HWND_TOP
// changes just the z-order.
constexpr UINT OnTopFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS |
                            SWP_NOOWNERZORDER | SWP_DEFERERASE | SWP_ASYNCWINDOWPOS;

// A surface over a device context that stays its owner's: detached before it goes.
struct CBorrowedSurface
{
    explicit CBorrowedSurface(HDC context) : surface(Graphics::CreateBitmapSurface(context))
    {
        // CreateBitmapSurface may return null; the plain surface then stands in, so users can
        // dereference the member without a check.
        if (!surface)
            surface.reset(new Graphics::CDrawSurface(context));
    }
    ~CBorrowedSurface()
    {
        // This body runs before the member is destroyed, so the surface has let go of the context
        // by the time it is deleted. Users must end this object's scope before they release the
        // context.
        if (surface)
            surface->Detach();
    }
    std::unique_ptr<Graphics::IAdaptedDrawSurface> surface;
};

// The caller owns the handle. CombineRgn, GetUpdateRgn and GetClipRgn write into a region that
// already exists, so an empty one is made for them first.
HRGN EmptyRegion() { return ::CreateRectRgn(0, 0, 0, 0); }

// The false leaves the handle with the caller, who goes on using or deleting it.
bool IsEmptyRegion(HRGN region) { return Graphics::CSimple2DRegion(region, false).IsEmpty(); }

// The region as clipping of the surface, in the surface's own coordinates.
void SelectClip(Graphics::IDrawSurface& surface, HRGN region)
{
    // GDI takes clip regions in device coordinates, so the origin is added for the call: with
    // origin (10, 5), a region from (0, 0) to (20, 20) clips (10, 5) to (30, 25). GDI keeps a
    // copy, and the second offset gives the caller's region its old place back. RGN_AND can just
    // narrow the clip, so callers wrap this in SaveState and RestoreState.
    const Core::C2DPoint origin = surface.GetOrigin();
    ::OffsetRgn(region, origin.x, origin.y);
    ::ExtSelectClipRgn(surface.GetNativeHandle(), region, RGN_AND);
    ::OffsetRgn(region, -origin.x, -origin.y);
}

// The shown child widgets of a widget from the bottom of the z-order up, until (not including) a stop.
template <class F>
void ForEachShownChildUpward(IWidget& parent, IWidget* stop, F visit)
{
    CWidgetIterator children(parent);
    // The iterator's last child is the lowest one, so walking backwards visits in painting order.
    // A null stop matches no child and lets the walk reach the top.
    for (children.Last(); !children.IsDone(); children.Previous()) {
        IWidget& child = children.GetCurrent();
        if (&child == stop)
            break;
        if (child.IsShown())
            visit(child);
    }
}

// The region moved into a child's coordinates and cut to its size; null when nothing is left.
std::unique_ptr<Graphics::ISimple2DRegion> PartFor(IWidget& child, const Graphics::ISimple2DRegion& region,
                                                   Core::C2DPoint& at)
{
    // The position is written even when null is returned. For a child at (30, 10) of size 50 x 20
    // and a region from (0, 0) to (100, 15), the offset gives (-30, -10) to (70, 5), and the cut
    // leaves (0, 0) to (50, 5).
    child.GetPosition(at);
    std::unique_ptr<Graphics::ISimple2DRegion> part(region.Clone());
    part->Offset(Core::C2DVector(-at.x, -at.y));
    part->IntersectRectangle(Core::C2DRectangle(Core::C2DPoint(0, 0), child.GetSize()));
    if (part->IsEmpty())
        part.reset();
    return part;
}
} // namespace

CWidget::CWidget()
    : eventsHandler(static_cast<IWindowProc*>(this)),
      mouseTarget(static_cast<IWindowProc*>(this)),
      keyboardTarget(static_cast<IWindowProc*>(this))
{
    cursor.reset(Win32::CreateStandardCursorObject(0));
}

CWidget::~CWidget()
{
    // The buffers would go by themselves, but the two regions are raw GDI handles and have to be
    // deleted by hand.
    memoryBuffer.reset();
    cardBuffer.reset();
    DestroyDirtyRegion();
    DestroyLagRegion();
}

// ---- creation --------------------------------------------------------------------------------------

bool CWidget::CreateChildWindow(HWND parent, bool clipChildren, bool doubleClicks, uint32_t extraClassStyles)
{
    // Windows sends double-click messages just to windows whose class has CS_DBLCLKS. The style
    // belongs to the class and not to the window, hence a class name for each case.
    return CreateChildWindowOfClass(parent, doubleClicks ? DoubleClickChildClassSuffix : ChildClassSuffix, clipChildren,
                                    (doubleClicks ? CS_DBLCLKS : 0u) | extraClassStyles);
}

bool CWidget::CreateChildWindowOfClass(HWND parent, const char* classSuffix, bool clipChildren, uint32_t classStyles)
{
    if (handle)
        Destroy();
    const Core::CCharString className = Win32::MakeModuleName(classSuffix);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = classStyles;
    windowClass.lpfnWndProc = &InitialWindowProc;
    windowClass.hInstance = Win32::GetModuleInstance();
    windowClass.lpszClassName = className.c_str();
    CWin32WindowClassManager::Get().Register(windowClass);

    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    if (IsVisible())
        style |= WS_VISIBLE;
    if (!IsEnabled())
        style |= WS_DISABLED;
    if (clipChildren)
        style |= WS_CLIPCHILDREN;
    Core::C2DPoint at;
    GetPositionInParent(at);
    Core::C2DSize stored;
    GetStoredSize(stored);
    // The cast fixes which base address travels through the void pointer: InitialWindowProc casts
    // it back to CWidget*, and with several bases another pointer type could hold a different
    // address.
    return ::CreateWindowExA(0, className.c_str(), nullptr, style, at.x, at.y, stored.width, stored.height, parent,
                             nullptr, Win32::GetModuleInstance(), static_cast<CWidget*>(this)) != nullptr;
}

LRESULT CWidget::InitialWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // Messages sent before WM_CREATE, such as WM_NCCREATE, find no widget attached yet and get
    // default processing. The message is tested first because lParam points to a CREATESTRUCTA
    // just for some messages.
    if (message != WM_CREATE || !create || !create->lpCreateParams)
        return ::DefWindowProcA(window, message, wParam, lParam);
    auto* widget = static_cast<CWidget*>(create->lpCreateParams);
    // The widget must have its handle before it processes WM_CREATE, since the handlers work on
    // it. A result of -1 from HandleEvent is returned below and makes CreateWindowExA fail with
    // null.
    widget->AttachWindow(window);
    CWin32NativeEvent event(window, message, wParam, lParam);
    widget->ProcessEvent(event);
    if (Win32::IsChildWindow(window))
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, OnTopFlags);
    return static_cast<LRESULT>(event.GetResult());
}

bool CWidget::CreateSystemControl(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                                  IWidget* parent)
{
    if (handle)
        Destroy();
    if (IsVisible())
        style |= WS_VISIBLE;
    if (!IsEnabled())
        style |= WS_DISABLED;
    Core::C2DPoint at;
    GetPositionInParent(at);
    Core::C2DSize stored;
    GetStoredSize(stored);
    HWND window = ::CreateWindowExA(exStyle, className, title, style, at.x, at.y, stored.width, stored.height,
                                    parent ? parent->GetHandle() : nullptr, nullptr, nullptr, nullptr);
    if (!window)
        return false;
    // The window exists already when it is attached, so the widget's HandleEvent does not see the
    // creation messages of a system control, and OnCreate is not called from there.
    AttachWindow(window);
    if (Win32::IsChildWindow(window))
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, OnTopFlags);
    return true;
}

bool CWidget::CreateInWindow(IWindow& window)
{
    bool created = false;
    // Without a widget behind the window's handle nothing is created and the result stays false.
    if (IWidget* host = Win32::GetObjectFromHandle(window.GetHandle()))
        created = CreateInWidget(*host);
    window.SetContent(this, false);
    return created;
}

bool CWidget::CreateInLightWidget(ILightWidget& widget)
{
    IWidget* host = widget.GetHostWidget();
    if (!host)
        return false;
    Core::C2DPoint at;
    // The new window becomes a child of the host and not of the light widget, so its position has
    // to count from the host: a widget at (5, 5) in a light widget at (100, 40) moves to (105,
    // 45). A missing host returns before the position is touched.
    widget.GetPositionInHost(at);
    MoveBy(Core::C2DVector(at.x, at.y));
    return CreateInWidget(*host);
}

// ---- overrides -------------------------------------------------------------------------------------

bool CWidget::IsLayered()
{
    // Top-level windows and widgets without a window do not count as layered, whatever their
    // opacity. For a child window, an opacity below 1 is enough; otherwise the painter decides.
    if (!handle || !Win32::IsChildWindow(handle))
        return false;
    if (GetOpacity() < 1.0f)
        return true;
    Graphics::I2DGraphics* painter = GetPainter();
    return painter && painter->IsTransparent();
}

void CWidget::SetSize(const Core::C2DSize& value)
{
    // With a window, the painter gets its size from OnSize when WM_SIZE arrives. Without one no
    // such message comes, so the size is passed on here.
    if (Graphics::I2DGraphics* painter = GetPainter(); painter && !handle)
        painter->SetSize(value);
    CWidgetBase::SetSize(value);
}

void CWidget::Invalidate(const Core::C2DRectangle& r, bool includeAllChildren)
{
    CWidgetBase::Invalidate(r, includeAllChildren);
    // Without an off-screen buffer nothing reads the list, and an empty rectangle would add
    // nothing to it.
    if (offscreenType == OffscreenNone || r.width == 0 || r.height == 0)
        return;
    const auto inside = [&r](const Core::C2DRectangle& p) {
        return p.width > 0 && p.height > 0 && r.x >= p.x && r.y >= p.y && r.Right() <= p.Right() &&
               r.Bottom() <= p.Bottom();
    };
    // With (0, 0, 100, 50) pending, a new (10, 10, 20, 20) ends at (30, 30) and is dropped. Just
    // single pending rectangles are tested, so one covered by two together is still added. A
    // rectangle with a negative side skips the test and is added as it is.
    if (r.width > 0 && r.height > 0 && std::any_of(pendingDirty.begin(), pendingDirty.end(), inside))
        return;
    // Bounded, so that a widget that is never painted keeps no growing list.
    if (pendingDirty.size() >= MaxPendingDirty)
        FoldPendingDirty();
    pendingDirty.push_back(r);
}

void CWidget::FoldPendingDirty()
{
    if (pendingDirty.empty())
        return;
    // The region is made on first need, because code elsewhere takes a null dirtyRegion to mean
    // that nothing is dirty.
    if (!dirtyRegion)
        dirtyRegion = EmptyRegion();
    for (const Core::C2DRectangle& r : pendingDirty) {
        HRGN added = ::CreateRectRgn(r.x, r.y, static_cast<int>(r.Right()), static_cast<int>(r.Bottom()));
        ::CombineRgn(dirtyRegion, dirtyRegion, added, RGN_OR);
        ::DeleteObject(added);
    }
    pendingDirty.clear();
}

void CWidget::SetOffscreenType(EOffscreenType type)
{
    offscreenType = type;
    // Dirty parts matter just to a buffer, so they go together with it.
    if (type == OffscreenNone) {
        memoryBuffer.reset();
        cardBuffer.reset();
        DestroyDirtyRegion();
    }
}

void CWidget::DestroyLagRegion()
{
    if (bufferLag)
        ::DeleteObject(bufferLag);
    bufferLag = nullptr;
}

bool CWidget::DrawsPastTheBuffer(HRGN update)
{
    // A transparent painter is ruled out because what lies under it must be drawn afresh, not
    // mixed with the pixels the window shows now.
    Graphics::I2DGraphics* painter = GetPainter();
    if (!dirtyRegion || !painter || painter->IsTransparent())
        return false;
    HRGN outside = EmptyRegion();
    // Nothing of the update may lie outside the dirty region: an update of (0, 0) to (50, 50) with
    // (0, 0) to (40, 50) dirty leaves a strip 10 wide, and the paint then goes through the buffer.
    const bool covered = ::CombineRgn(outside, update, dirtyRegion, RGN_DIFF) == NULLREGION;
    ::DeleteObject(outside);
    return covered;
}

void CWidget::DestroyDirtyRegion()
{
    pendingDirty.clear();
    if (dirtyRegion)
        ::DeleteObject(dirtyRegion);
    dirtyRegion = nullptr;
}

bool CWidget::IsMouseHit(const Core::C2DPoint& point)
{
    if (!IsMouseSensitive())
        return false;
    // Pixels are tested just for a layered child window. An opaque one is hit anywhere in its
    // area.
    if (!IsLayered() || !Win32::IsChildWindow(handle))
        return true;
    Graphics::I2DDrawer* tester = GetPainter();
    if (!tester)
        tester = GetDrawer();
    // While the widget holds the capture, points over its transparent parts still count as hits,
    // so a drag is not lost there.
    if (tester == GetDrawer() || Win32::GetCaptureWindow() == handle)
        return true;
    return tester->HitTest(point);
}

// ---- messages --------------------------------------------------------------------------------------

void CWidget::HandleEvent(INativeEvent& event)
{
    const UINT message = event.GetMessageId();
    IWidgetEventsTarget* events = GetEventsTarget();
    IMouseTarget* mouse = GetMouseTarget();
    IKeyboardTarget* keyboard = GetKeyboardTarget();
    switch (message) {
    case WM_CREATE: {
        // A widget without an events target accepts creation. Refusal gives -1, which makes
        // Windows destroy the new window.
        const bool accepted = !events || events->OnCreate(CWin32OpenEvent(event));
        if (accepted)
            DestroyDirtyRegion();
        event.SetResult(accepted ? 0 : -1);
        return;
    }
    case WM_DESTROY:
        if (events)
            events->OnDestroy(Private::CEvent(event));
        DestroyDirtyRegion();
        return;
    case WM_MOVE:
        OnMove();
        if (events)
            events->OnMove(CWin32PositionEvent(event));
        return;
    case WM_SIZE:
        OnSize(event);
        if (events)
            events->OnSize(CWin32SizeEvent(event));
        return;
    case WM_SETFOCUS:
        if (keyboard)
            keyboard->OnSetFocus(Private::CEvent(event));
        return;
    case WM_KILLFOCUS:
        if (keyboard)
            keyboard->OnKillFocus(Private::CEvent(event));
        return;
    case WM_ENABLE:
        if (events)
            events->OnEnable(CWin32EnableEvent(event));
        return;
    case WM_PAINT:
        OnPaint(event);
        return;
    case WM_ERASEBKGND:
        OnEraseBackground(event);
        return;
    case WM_PRINTCLIENT:
        OnPrintClient(event);
        return;
    case WM_NCHITTEST: {
        // The coordinates are signed 16-bit values, as monitors left of or above the primary one
        // have negative positions: 0xFFF6 must become -10 and not 65526.
        Core::C2DPoint point(static_cast<int16_t>(event.GetLParam() & 0xFFFF),
                             static_cast<int16_t>((event.GetLParam() >> 16) & 0xFFFF));
        Win32::ScreenToClientPoint(handle, point);
        if (IsMouseHit(point))
            CallDefaultWindowProc(event);
        else
            event.SetResult(HTTRANSPARENT);
        return;
    }
    case WM_GETDLGCODE:
        // The widget's own native target leaves the answer to the control. With another target, or
        // none, the widget asks for all keys, so that a dialog does not take Tab or the arrow keys
        // for navigation.
        if (keyboard == &keyboardTarget)
            CallDefaultWindowProc(event);
        else
            event.SetResult(DLGC_WANTALLKEYS);
        return;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP: {
        CWin32KeyEvent key(event);
        // WM_CHAR goes to OnKeyDown as well, so a target sees both messages for a typed character.
        // A refused key, or one without a target, is posted to the parent window and handled there
        // after this call has returned.
        if (keyboard && keyboard->AcceptsKey(key)) {
            if (message == WM_KEYUP)
                keyboard->OnKeyUp(key);
            else
                keyboard->OnKeyDown(key);
        } else if (HWND parent = ::GetParent(handle)) {
            ::PostMessageA(parent, message, static_cast<WPARAM>(event.GetWParam()),
                           static_cast<LPARAM>(event.GetLParam()));
        }
        return;
    }
    case WM_HOTKEY:
        if (keyboard)
            keyboard->OnHotKey(CWin32HotKeyEvent(event));
        return;
    default:
        break;
    }

    // The mouse: handled here, no default processing.
    CWin32MouseEvent position(event);
    switch (message) {
    case WM_MOUSEMOVE:
        // The flag turns the first move after WM_MOUSELEAVE into an enter. It is set before the
        // calls, so a move handled during OnEnter does not enter again.
        if (!mouseOver) {
            mouseOver = true;
            if (mouse)
                mouse->OnEnter(position);
            mouseOverEvents.Notify();
        }
        if (mouse) {
            mouse->OnMouseMove(position);
            if (leftDown || rightDown || middleDown)
                mouse->OnDrag(position);
        }
        return;
    case WM_LBUTTONDOWN:
        OnButtonDown(leftDown, event);
        if (mouse)
            mouse->OnLeftDown(position);
        return;
    case WM_LBUTTONUP: {
        // The old state is kept because the flag must be cleared before ReleaseCaptureIfUp looks
        // at it. A click needs a press seen by this widget: a button pressed elsewhere and
        // released here gives OnLeftUp alone.
        const bool wasDown = leftDown;
        leftDown = false;
        ReleaseCaptureIfUp();
        if (mouse) {
            mouse->OnLeftUp(position);
            if (wasDown)
                mouse->OnLeftClick(position);
        }
        return;
    }
    // The flag is not set here, so the release that follows a double-click gives OnLeftUp but no
    // second OnLeftClick.
    case WM_LBUTTONDBLCLK:
        if (mouse)
            mouse->OnLeftDoubleClick(position);
        return;
    case WM_RBUTTONDOWN:
        rightDown = true;
        // Unlike with the left button, the target hears of the press before the focus and the
        // capture change.
        if (mouse)
            mouse->OnRightDown(position);
        OnButtonDown(rightDown, event);
        return;
    case WM_RBUTTONUP: {
        const bool wasDown = rightDown;
        rightDown = false;
        ReleaseCaptureIfUp();
        if (mouse) {
            mouse->OnRightUp(position);
            if (wasDown)
                mouse->OnRightClick(position);
        }
        return;
    }
    case WM_RBUTTONDBLCLK:
        if (mouse)
            mouse->OnRightDoubleClick(position);
        return;
    case WM_MBUTTONDOWN:
        // The middle button has no target calls of its own; it counts for the capture and for
        // OnDrag.
        OnButtonDown(middleDown, event);
        return;
    case WM_MBUTTONUP:
        middleDown = false;
        ReleaseCaptureIfUp();
        return;
    case WM_MOUSEWHEEL:
        if (mouse)
            mouse->OnWheel(CWin32MouseWheelEvent(event));
        return;
    case WM_MOUSEHOVER:
        if (mouse)
            mouse->OnHover(position);
        return;
    case WM_MOUSELEAVE:
        mouseOver = false;
        if (mouse)
            mouse->OnLeave(Private::CEvent(event));
        mouseOverEvents.Notify();
        return;
    default:
        if (handle)
            CallDefaultWindowProc(event);
        return;
    }
}

void CWidget::OnButtonDown(bool& down, INativeEvent&)
{
    down = true;
    if (IsMouseSensitive())
        SetFocus(true);
    // The capture brings the release here even when the mouse has left the window. A native
    // control handles its own capture, so it is left alone.
    if (!HasNativeMouseTarget())
        ::SetCapture(handle);
}

void CWidget::ReleaseCaptureIfUp()
{
    // Holding left and right and releasing one keeps the capture, because the other flag is still
    // set.
    if (!HasNativeMouseTarget() && !leftDown && !rightDown && !middleDown)
        ::ReleaseCapture();
}

void CWidget::OnMove()
{
    Core::C2DPoint at;
    GetPosition(at);
    if (Win32::IsChildWindow(handle) && IsShown()) {
        const Core::C2DSize current = GetSize();
        InvalidateRect(Core::C2DRectangle(0, 0, current.width, current.height));
        // The old place is expressed in the widget's new coordinates: after a move from (10, 10)
        // to (30, 10) it starts at (-20, 0). lastBounds must therefore be replaced after this line
        // and not before.
        InvalidateRect(Core::C2DRectangle(lastBounds.x - at.x, lastBounds.y - at.y, current.width, current.height));
    }
    lastBounds = Core::C2DRectangle(at, GetSize());
}

void CWidget::OnSize(INativeEvent&)
{
    const Core::C2DSize current = GetSize();
    if (Graphics::I2DGraphics* painter = GetPainter())
        painter->SetSize(current);
    if (offscreenType != OffscreenNone) {
        // A resize makes the whole client area dirty, as a buffer of another size is thrown away
        // and built anew. Pending rectangles are covered by that and can go.
        DestroyDirtyRegion();
        const Core::C2DRectangle client = Win32::GetWindowClientArea(handle);
        dirtyRegion = ::CreateRectRgn(0, 0, client.width, client.height);
    }
    if (Win32::IsChildWindow(handle) && IsShown()) {
        InvalidateRect(Core::C2DRectangle(0, 0, current.width, current.height));
        InvalidateRect(Core::C2DRectangle(0, 0, lastBounds.width, lastBounds.height));
        HWND parent = ::GetParent(handle);
        if (Win32::IsFrameworkWindow(parent))
            if (IWidget* parentWidget = GetParentWidget())
                parentWidget->InvalidateRect(lastBounds); // where the widget was, in the parent's coordinates
    }
    Core::C2DPoint at;
    // Stored last, because the invalidations above need the bounds from before the resize.
    lastBounds = Core::C2DRectangle(GetPosition(at), current);
}

// ---- painting --------------------------------------------------------------------------------------

void CWidget::DrawWidget(IWidget& widget, Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion& region)
{
    IWidget* parent = nullptr;
    if (widget.IsLayered() && Win32::IsChildWindow(widget.GetHandle()))
        parent = widget.GetParentWidget();
    if (parent) {
        Core::C2DPoint p;
        widget.GetPosition(p);
        surface.SaveState();
        // The drawing moves into the parent's coordinates: for a widget at (40, 20), a region at
        // (0, 0) becomes (40, 20) there, and the origin shifts by (-40, -20) so that the pixels
        // stay in place.
        surface.OffsetOrigin(Core::C2DVector(-p.x, -p.y));
        std::unique_ptr<Graphics::ISimple2DRegion> inParent(region.Clone());
        inParent->Offset(Core::C2DVector(p.x, p.y));
        // The recursion lets a layered parent draw its own parent first, and ends at the first
        // widget that is not layered or has no parent widget.
        DrawWidget(*parent, surface, *inParent);
        ForEachShownChildUpward(*parent, &widget, [&](IWidget& sibling) {
            Core::C2DPoint q;
            if (auto part = PartFor(sibling, *inParent, q)) {
                surface.OffsetOrigin(Core::C2DVector(q.x, q.y));
                // Siblings are drawn with DrawWidgetTree because DrawWidget would draw the parent
                // again under a layered sibling, over what is already there.
                DrawWidgetTree(sibling, surface, *part);
                surface.OffsetOrigin(Core::C2DVector(-q.x, -q.y));
            }
        });
        // This must bring the origin back, since the widget's own drawer works in the widget's
        // coordinates.
        surface.RestoreState();
    }
    if (Graphics::I2DDrawer* drawer = widget.GetDrawer())
        drawer->Draw(surface, &region);
}

void CWidget::DrawWidgetTree(IWidget& widget, Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion& region)
{
    if (Graphics::I2DDrawer* drawer = widget.GetDrawer())
        drawer->Draw(surface, &region);
    ForEachShownChildUpward(widget, nullptr, [&](IWidget& child) {
        Core::C2DPoint q;
        if (auto part = PartFor(child, region, q)) {
            // The shift is undone by hand after the child, so the next sibling starts from this
            // widget's origin again. The part was cut to the child's size, so deeper levels get
            // smaller regions, and a child outside the region ends its branch.
            surface.OffsetOrigin(Core::C2DVector(q.x, q.y));
            DrawWidgetTree(child, surface, *part);
            surface.OffsetOrigin(Core::C2DVector(-q.x, -q.y));
        }
    });
}

void CWidget::OnPaint(INativeEvent& event)
{
    // Opaque widgets paint too: only a widget without painter, or one whose window is not a child, leaves
    // the message to the default processing.
    if (!GetPainter() || !Win32::IsChildWindow(handle)) {
        CallDefaultWindowProc(event);
        return;
    }
    HWND window = handle;
    // The update region has to be read before BeginPaint, which validates the window and leaves
    // nothing to ask for.
    Graphics::CSimple2DRegion update(EmptyRegion(), true);
    ::GetUpdateRgn(window, update.GetHandle(), FALSE);
    PAINTSTRUCT paint{};
    HDC context = ::BeginPaint(window, &paint);
    update.IntersectRectangle(Core::C2DRectangle(paint.rcPaint.left, paint.rcPaint.top,
                                                 paint.rcPaint.right - paint.rcPaint.left,
                                                 paint.rcPaint.bottom - paint.rcPaint.top));
    if (!update.IsEmpty() && context) {
        // The surface lives inside this block, so it is detached before EndPaint takes the context
        // back.
        CBorrowedSurface screen(context);
        Graphics::IDrawSurface& target = *screen.surface;
        if (offscreenType == OffscreenNone) {
            target.SaveState();
            SelectClip(target, update.GetHandle());
            DrawWidget(*this, target, update);
            target.RestoreState();
        } else {
            Core::C2DSize client;
            UpdateOffscreenBuffer(GetClientSize(client));
            // The test below looks at dirtyRegion alone, so the pending rectangles must be in it
            // by then.
            FoldPendingDirty();
            if (memoryBuffer && DrawsPastTheBuffer(update.GetHandle())) {
                // The window keeps what it shows: a paint that redraws its whole update with an opaque
                // painter draws there, and the buffer catches up when a paint next copies from it.
                target.SaveState();
                SelectClip(target, update.GetHandle());
                DrawWidget(*this, target, update);
                target.RestoreState();
                ::CombineRgn(dirtyRegion, dirtyRegion, update.GetHandle(), RGN_DIFF);
                // An empty region is turned into null, which HasDirtyRegion and the tests for
                // dirtyRegion rely on.
                if (IsEmptyRegion(dirtyRegion))
                    DestroyDirtyRegion();
                if (!bufferLag)
                    bufferLag = EmptyRegion();
                ::CombineRgn(bufferLag, bufferLag, update.GetHandle(), RGN_OR);
            } else {
                PaintThroughBuffer(target, update);
            }
        }
    }
    ::EndPaint(window, &paint);
}

void CWidget::PaintThroughBuffer(Graphics::IDrawSurface& target, const Graphics::CSimple2DRegion& update)
{
    std::unique_ptr<Graphics::IDrawSurface> buffer;
    if (memoryBuffer)
        buffer.reset(memoryBuffer->CreateDrawSurface(&target));
    else if (cardBuffer)
        buffer.reset(cardBuffer->CreateDrawSurface(&target));
    // The target is drawn on directly when neither buffer exists.
    Graphics::IDrawSurface* drawing = buffer ? buffer.get() : (memoryBuffer || cardBuffer ? nullptr : &target);
    // The newer pixels are fetched from the window first. Later, the redraw of dirty parts would
    // be overwritten by them, and without them the copy to the screen would bring back the older
    // picture.
    if (bufferLag && memoryBuffer && buffer) {
        buffer->SaveState();
        SelectClip(*buffer, bufferLag);
        buffer->CopySurface(target, Core::C2DPoint(0, 0), Core::C2DPoint(0, 0), memoryBuffer->GetSize());
        buffer->RestoreState();
        DestroyLagRegion();
    }
    if (dirtyRegion) {
        HRGN both = EmptyRegion();
        ::CombineRgn(both, update.GetHandle(), dirtyRegion, RGN_AND);
        // Just what is both dirty and in the update is redrawn: with x from 0 to 60 dirty and 40
        // to 100 updated, 40 to 60 is drawn, 0 to 40 stays dirty for a later paint, and 60 to 100
        // comes from the buffer unchanged.
        if (!IsEmptyRegion(both) && drawing) {
            drawing->SaveState();
            SelectClip(*drawing, both);
            DrawWidget(*this, *drawing, Graphics::CSimple2DRegion(both, false));
            drawing->RestoreState();
        }
        ::CombineRgn(dirtyRegion, dirtyRegion, both, RGN_DIFF);
        ::DeleteObject(both);
        if (IsEmptyRegion(dirtyRegion))
            DestroyDirtyRegion();
    }
    if (cardBuffer && !memoryBuffer && buffer) {
        target.CopySurface(*buffer, Core::C2DPoint(0, 0), Core::C2DPoint(0, 0), cardBuffer->GetSize());
    } else if (memoryBuffer) {
        // The buffer's surface lets go of the bitmap before it is copied; only the update rectangles
        // travel to the screen.
        buffer.reset();
        // The first call asks for the size, the second fills the data. A failure gives 0 bytes,
        // which the size test catches before the header is read. An L-shaped update travels as its
        // separate rectangles and not as the box around them.
        const DWORD bytes = ::GetRegionData(update.GetHandle(), 0, nullptr);
        std::vector<unsigned char> data(bytes);
        auto* regionData = reinterpret_cast<RGNDATA*>(data.data());
        if (bytes >= sizeof(RGNDATAHEADER) && ::GetRegionData(update.GetHandle(), bytes, regionData) == bytes) {
            const auto* rects = reinterpret_cast<const RECT*>(regionData->Buffer);
            for (DWORD i = 0; i < regionData->rdh.nCount; ++i) {
                const RECT& r = rects[i];
                target.DrawBitmap(*memoryBuffer, Core::C2DPoint(r.left, r.top), Core::C2DPoint(r.left, r.top),
                                  Core::C2DSize(r.right - r.left, r.bottom - r.top));
            }
        }
    }
}

void CWidget::UpdateOffscreenBuffer(const Core::C2DSize& bufferSize)
{
    const bool empty = bufferSize.width <= 0 || bufferSize.height <= 0;
    // At most one kind of buffer is kept, so a change of type drops the other. A buffer of another
    // size is dropped too, and an empty client area gets none.
    if (offscreenType == OffscreenCard) {
        memoryBuffer.reset();
        if (cardBuffer && cardBuffer->GetSize() != bufferSize)
            cardBuffer.reset();
        if (!cardBuffer && !empty) {
            HDC windowContext = ::GetDC(handle);
            {
                // The inner block detaches the reference surface before the context is released.
                CBorrowedSurface reference(windowContext);
                cardBuffer = std::make_unique<Graphics::CDDBOffscreen>(bufferSize, reference.surface.get());
            }
            ::ReleaseDC(handle, windowContext);
        }
    } else if (offscreenType == OffscreenMemory) {
        cardBuffer.reset();
        if (memoryBuffer && memoryBuffer->GetSize() != bufferSize)
            memoryBuffer.reset();
        if (!memoryBuffer && !empty) {
            memoryBuffer = std::make_unique<Graphics::CDIBBitmap>(bufferSize, 32);
            // The lag described the previous buffer. Kept, it would make the next paint copy
            // window pixels into the new one for no reason.
            DestroyLagRegion();
        }
    } else {
        memoryBuffer.reset();
        cardBuffer.reset();
        DestroyDirtyRegion();
    }
}

void CWidget::OnEraseBackground(INativeEvent& event)
{
    if (!GetPainter()) {
        CallDefaultWindowProc(event);
        return;
    }
    if (paintOnErase) {
        // The flag is down while drawing, so an erase message that arrives meanwhile draws nothing
        // and is just answered.
        paintOnErase = false;
        HDC context = reinterpret_cast<HDC>(static_cast<uintptr_t>(event.GetWParam()));
        RECT box{};
        ::GetClipBox(context, &box);
        CBorrowedSurface surface(context);
        DrawWidget(*this, *surface.surface,
                   Graphics::CSimple2DRegion(
                       Core::C2DRectangle(box.left, box.top, box.right - box.left, box.bottom - box.top)));
        paintOnErase = true;
    }
    // A nonzero result tells Windows that the background is done, so no class brush is painted and
    // no flicker comes from it.
    event.SetResult(1);
}

void CWidget::OnPrintClient(INativeEvent& event)
{
    Graphics::I2DGraphics* painter = GetPainter();
    if (!painter) {
        CallDefaultWindowProc(event);
        return;
    }
    HDC context = reinterpret_cast<HDC>(static_cast<uintptr_t>(event.GetWParam()));
    CBorrowedSurface surface(context);
    Graphics::CSimple2DRegion clip(EmptyRegion(), true);
    // A result of 1 means that a clip region was copied; 0 for none and -1 for an error both lead
    // to the whole client area. The copy is in device coordinates, so the origin is subtracted,
    // the reverse of what SelectClip does.
    if (::GetClipRgn(context, clip.GetHandle()) == 1) {
        const Core::C2DPoint origin = surface.surface->GetOrigin();
        clip.Offset(Core::C2DVector(-origin.x, -origin.y));
    } else {
        // A context without clipping shows the whole client area.
        Core::C2DSize client;
        GetClientSize(client);
        ::SetRectRgn(clip.GetHandle(), 0, 0, client.width, client.height);
    }
    if (!clip.IsEmpty())
        painter->Draw(*surface.surface, &clip);
}

} // namespace Pellit::GUI
