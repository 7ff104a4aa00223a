#pragma once
// Windowless widgets: they draw into the window of a host native widget and get their input from it.
// Light widgets form trees; the list order of a widget's children is their drawing order (the first child
// at the bottom). The root of an attached tree stores the host and the host's input manager; every other
// widget finds them through its ancestors. A concrete widget supplies its graphics, calls ConnectGraphics
// at the end of its constructor and DisconnectGraphics at the start of its destructor. GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::Graphics {
class IBitmap;
class CRegionParts;
} // namespace Pellit::Graphics

namespace Pellit::GUI {

class CLightWidget : public virtual ILightWidget
{
public:
    // The drawer of a widget together with its subtree: the widget's own graphics, then each visible
    // child, translated and clipped to its rectangle. Applies the widget's opacity through an off-screen
    // bitmap and can keep that bitmap as a cache of the whole subtree.
    class CRecursiveGraphics : public virtual Graphics::I2DGraphics
    {
    public:
        explicit CRecursiveGraphics(CLightWidget& owner);
        CRecursiveGraphics(const CRecursiveGraphics&) = delete;
        CRecursiveGraphics& operator=(const CRecursiveGraphics&) = delete;
        ~CRecursiveGraphics() override;

        void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
        // Point in the owner's coordinates; visibility and mouse sensitivity are not consulted.
        bool HitTest(const Core::C2DPoint& point) override;
        Core::C2DSize GetSize() const override;
        Core::IEventProvider& GetSizeEvents() override;
        void SetSize(const Core::C2DSize& size) override;
        Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvents() override { return invalidateEvents; }
        bool IsTransparent() const override;

        void SetCached(bool cached);
        bool IsCached() const noexcept { return cached; }
        // The off-screen picture, when one exists.
        const Graphics::IBitmap* GetCacheBitmap() const noexcept { return cacheBitmap.get(); }
        // A root keeps, for its largest painted rectangle, what is drawn there under the children that
        // invalidated it: the ancestors, the lower siblings and the own graphics of the widget found by
        // descending into the topmost child that meets and holds the rectangle, and that widget's children
        // below the lowest one that invalidated the rectangle. It is made on the second paint in a row of
        // that rectangle and copied under the live children afterwards; any other invalidation over it, and
        // any change while the tree is not shown, drops it. GUI thread.
        void SetBackdropCached(bool cache);
        const Graphics::IBitmap* GetBackdropBitmap() const noexcept { return backdrop.get(); }

    private:
        void OnOwnerInvalidated(const Core::C2DRectangle& rectangle);
        void DrawTree(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion& region);
        // The root's path down to the backdrop's widget for a rectangle, with that widget's rectangle.
        bool FindBackdropPath(const Core::C2DRectangle& rectangle, std::vector<CLightWidget*>& path,
                              Core::C2DRectangle& at) const;
        // Draws through the backdrop; false when the region is not the backdrop's to draw.
        bool DrawWithBackdrop(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion& region);
        void DropBackdrop();
        // Which children of a widget on the backdrop's path one pass draws: the own graphics and the
        // children below the path (its last widget's own graphics end the pass), or the last widget's
        // children and the children above the path.
        enum class EPathPass
        {
            Backdrop,
            Above
        };
        // The pass from the path's widget at depth on, the region in that widget's coordinates. Every widget
        // on the path is shown, opaque and not cached, so its recursive graphics is its tree drawn in place.
        static void DrawAlongPath(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion& region,
                                  const std::vector<CLightWidget*>& path, size_t split, size_t depth, EPathPass pass);

        bool backdropCached = true;
        std::unique_ptr<Graphics::IBitmap> backdrop;
        // Compared only, never followed: the widget is found again on each paint.
        // The children of the path's last widget from `split` on are drawn over the backdrop.
        const CLightWidget* backdropWidget = nullptr;
        Core::C2DRectangle backdropRect;
        size_t backdropSplit = 0;
        uint64_t backdropUnseen = 0;
        const CLightWidget* candidateWidget = nullptr;
        Core::C2DRectangle candidateRect;
        size_t candidateSplit = 0;
        uint64_t candidateUnseen = 0;

        CLightWidget* owner;
        Core::TArgEventProvider<const Core::C2DRectangle&> invalidateEvents;
        Core::TArgCommand<CRecursiveGraphics, const Core::C2DRectangle&> ownerInvalidatedCommand{
            this, &CRecursiveGraphics::OnOwnerInvalidated};
        bool cached = false;
        std::unique_ptr<Graphics::IBitmap> cacheBitmap;
        bool dirty = true;
    };

    CLightWidget();
    CLightWidget(const CLightWidget&) = delete;
    CLightWidget& operator=(const CLightWidget&) = delete;
    // Takes the widget out of the input manager and out of its parent's list, destroys the owned children
    // and leaves the others detached. Nothing is invalidated: the graphics of a concrete widget are gone.
    ~CLightWidget() override;

    // ---- ILightWidget ----
    IWidget* GetHostWidget() override;
    IInputManager* GetInputManager() override;
    void SetParent(ILightWidget* parent, bool owned) override;
    void SetHost(IWidget* host, IInputManager* inputManager) override;
    Core::IEventProvider& GetShownEvents() override { return shownEvents; }
    void NotifyShownChanged() override;
    void NotifyPositionInHostChanged() override;
    ILightWidget* GetParent() override { return parent; }
    void AddChild(ILightWidget* child, bool owned) override;
    bool RemoveChild(ILightWidget* child) override;
    void RemoveAllChildren() override;
    // Walks the children as they were at First or Last; children removed meanwhile are skipped.
    Containers::I2WaysIterator<ILightWidget>* CreateChildIterator() override;
    const Graphics::I2DGraphics& GetConstGraphics() const override
    {
        return const_cast<CLightWidget*>(this)->GetGraphics();
    }
    Graphics::I2DGraphics& GetRecursiveGraphics() override { return recursiveGraphics; }
    IKeyboardTarget& GetKeyboardTarget() override { return lightKeyboardTarget; }
    IMouseTarget& GetMouseTarget() override { return lightMouseTarget; }
    Core::TIConstValue<EWidgetState>& GetState() override { return state; }
    void SetCached(bool cached) override { recursiveGraphics.SetCached(cached); }
    bool IsCached() const override { return recursiveGraphics.IsCached(); }

    // ---- IConstEnable, IEnable, sizes ----
    bool IsEnabled() const override { return enabled; }
    Core::IEventProvider& GetEventProvider() override { return enabledEvents; }
    void SetEnabled(bool enabled) override;
    using IObject::GetSize;
    // The size of the graphics: a light widget stores none of its own.
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeEvents() override { return sizeEvents; }
    void SetSize(const Core::C2DSize& size) override;

    // ---- IObject ----
    HWND GetRootWindowHandle() override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override { return visible; }
    bool IsShown() override;
    Core::IEventProvider& GetVisibleEvents() override { return visibleEvents; }
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DVector& offset) override;
    // Relative to the parent.
    Core::C2DPoint& GetPosition(Core::C2DPoint& out) override { return out = position; }
    void BringToFront() override;
    bool IsLayered() override;
    void SetFocus(bool focus) override;
    bool HasFocus() override;
    Core::IEventProvider& GetFocusEvents() override { return focusEvents; }
    // Kept as given, unclamped; NaN is refused.
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return opacity; }
    Core::IEventProvider& GetOpacityEvents() override { return opacityEvents; }
    Core::TIArgEventProvider<const IEvent&>& GetNativeEvents() override { return nativeEvents; }

    // ---- IWidgetBase ----
    void SetAutoFocus(bool autoFocus) override;
    bool IsAutoFocus() const override { return lightMouseTarget.autoFocus; }
    void SetFocusOnClick(bool focusOnClick) override { lightMouseTarget.focusOnClick = focusOnClick; }
    bool IsFocusOnClick() const override { return lightMouseTarget.focusOnClick; }
    bool IsMouseOver() const override { return lightMouseTarget.mouseOver; }
    // The widget's own graphics only; children are not consulted.
    bool HitTest(const Core::C2DPoint& point) override;
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetHoverEvents() override { return hoverEvents; }
    Core::IEventProvider& GetMouseOverEvents() override { return mouseOverEvents; }
    void SetMouseSensitive(bool sensitive) override { mouseSensitive = sensitive; }
    bool IsMouseSensitive() const override { return mouseSensitive; }
    // Climbs through the parents to the host, narrowed by the opaque siblings drawn above.
    void InvalidateRect(const Core::C2DRectangle& rectangle) override;
    void InvalidateAll() override;
    void SetCursor(const ICursor* cursor) override;
    const ICursor* GetCursor() const override { return cursor.get(); }
    // The position plus that of every ancestor, the root's included.
    Core::C2DPoint& GetPositionInHost(Core::C2DPoint& out) override;
    Core::IEventProvider& GetPositionInHostEvents() override { return positionInHostEvents; }

    // ---- own operations ----
    // (0, 0) without a host.
    virtual Core::C2DPoint& GetScreenPosition(Core::C2DPoint& out);
    virtual Core::IEventProvider& GetRedrawEvents() { return redrawEvents; }
    // Each rectangle invalidated in the widget, in its coordinates.
    virtual Core::TIArgEventProvider<const Core::C2DRectangle&>& GetInvalidateEvents() { return invalidateEvents; }
    virtual IKeyboardTarget& GetKeyboardHandler() { return keyboardHandler; }
    virtual IMouseTarget& GetMouseHandler() { return mouseHandler; }

    // Fired by SetPosition and MoveBy.
    Core::IEventProvider& GetPositionEvents() { return positionEvents; }

protected:
    void ConnectGraphics();
    void DisconnectGraphics();
    void UpdateState();

private:
    struct CChild
    {
        // Null once the child left the list.
        ILightWidget* widget;
        bool owned;
    };
    using CChildPtr = std::shared_ptr<CChild>;
    class CChildIterator;

    class CLightMouseTarget : public virtual IMouseTarget
    {
    public:
        explicit CLightMouseTarget(CLightWidget& owner) noexcept : owner(&owner) {}

        void OnLeftDown(const IMouseEvent& event) override;
        void OnLeftUp(const IMouseEvent& event) override;
        void OnLeftClick(const IMouseEvent& event) override;
        void OnLeftDoubleClick(const IMouseEvent& event) override;
        void OnRightDown(const IMouseEvent& event) override;
        void OnRightUp(const IMouseEvent& event) override;
        void OnRightClick(const IMouseEvent& event) override;
        void OnRightDoubleClick(const IMouseEvent& event) override;
        void OnEnter(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        void OnHover(const IMouseEvent& event) override;
        void OnLeave(const IEvent& event) override;
        void OnDrag(const IMouseEvent& event) override;
        void OnWheel(const IMouseWheelEvent& event) override;

        CLightWidget* owner;
        bool mouseOver = false;
        bool autoFocus = false;
        bool focusOnClick = true;

    private:
        void SetMouseOver(bool over);
    };

    class CLightKeyboardTarget : public virtual IKeyboardTarget
    {
    public:
        explicit CLightKeyboardTarget(CLightWidget& owner) noexcept : owner(&owner) {}

        void OnKeyDown(const IKeyEvent& event) override;
        void OnKeyUp(const IKeyEvent& event) override;
        void OnHotKey(const IHotKeyEvent& event) override;
        bool AcceptsKey(const IKeyEvent& event) override;
        void OnSetFocus(const IEvent& event) override;
        void OnKillFocus(const IEvent& event) override;

    private:
        void FocusChanged(const IEvent& event, bool gained);

        CLightWidget* owner;
    };

    void OnGraphicsSizeChanged();
    CChildPtr FindChild(const ILightWidget* child) const;
    // Takes the entry out of the list; answers false when the child is not in it.
    bool TakeOutChild(const ILightWidget* child, bool& owned);
    // Empties the list; owned children are destroyed, the others detached.
    void ReleaseChildren(bool invalidate);
    // True when the widget is this one or one of its ancestors.
    bool IsSelfOrAncestor(const ILightWidget* widget);
    std::vector<CChildPtr> SnapshotChildren() const { return children; }
    // The children in list order with their rectangles in this widget, which every invalidation of a
    // child reads to pass over the siblings above that cannot cover it. Rebuilt after a change of the
    // list or of a child's position or size; a child whose size it cannot follow (a widget of another
    // class, or one whose graphics are not connected) is asked each time.
    struct COcclusionEntry
    {
        ILightWidget* widget;
        Core::C2DRectangle rectangle;
        bool tracked;
    };
    const std::vector<COcclusionEntry>& OcclusionIndex();
    // The index as the paint walks it: a copy, since drawing a child may change the list, and the build
    // it was made as. While the copy is current its rectangles are the children's, so the children clear
    // of a box are passed over without being read; once not, a child is drawn only while still in the list.
    struct CPaintIndex
    {
        std::vector<COcclusionEntry> entries;
        uint64_t build;
    };
    CPaintIndex PaintIndex();
    bool IsChildSince(const CPaintIndex& index, const ILightWidget* child) const
    {
        return (!occlusionStale && occlusionBuilds == index.build) || FindChild(child) != nullptr;
    }
    // Entries [from, to) of the index in list order, each meeting the box drawn in its part (GUI thread).
    void DrawIndexedChildren(const CPaintIndex& index, size_t from, size_t to, Graphics::IDrawSurface& surface,
                             const Core::C2DRectangle& box, const Graphics::CRegionParts& parts);
    // The parent's index no longer holds this widget's rectangle.
    void LeaveParentIndex();
    // Occlude for each indexed child from `from` on whose rectangle meets r.
    static void OccludeByIndex(CLightWidget& owner, size_t from, Core::C2DRectangle& r,
                               const Core::C2DRectangle& bounds);
    // InvalidateRect of a widget known to be shown (GUI thread).
    void InvalidateShownRect(const Core::C2DRectangle& rectangle);
    // The widgets an invalidation in progress reached from one of their children, with that child's place
    // in their list, innermost last; and a count of changes no invalidation recorded (a hidden tree, a
    // destroyed widget). GUI thread.
    struct CFromChild
    {
        const CLightWidget* parent;
        size_t index;
    };
    static thread_local std::vector<CFromChild> invalidatedFromChild;
    static thread_local uint64_t unseenChanges;
    Core::C2DRectangle GetRectangleInParent();
    // The sibling S against R within the bounds B, in the coordinates of S's parent.
    static void Occlude(ILightWidget& sibling, Core::C2DRectangle& r, const Core::C2DRectangle& bounds);
    // Clears the designations of the widget and of its whole subtree.
    static void ForgetSubtree(IInputManager& manager, ILightWidget& widget);

    std::vector<CChildPtr> children;
    std::vector<COcclusionEntry> occlusion;
    bool occlusionStale = true;
    uint64_t occlusionBuilds = 0;
    bool graphicsConnected = false;
    bool visible = true;
    bool enabled = true;
    bool mouseSensitive = true;
    Core::C2DPoint position;
    float opacity = 1.0f;
    Core::TValue<EWidgetState, Core::CEventProvider> state{StateNormal};
    std::unique_ptr<ICursor> cursor;
    ILightWidget* parent = nullptr;
    IWidget* host = nullptr;
    IInputManager* inputManager = nullptr;

    Core::CEventProvider visibleEvents;
    Core::CEventProvider enabledEvents;
    Core::CEventProvider positionEvents;
    Core::CEventProvider redrawEvents;
    Core::TArgEventProvider<const Core::C2DRectangle&> invalidateEvents;
    Core::CEventProvider sizeEvents;
    Core::CEventProvider mouseOverEvents;
    Core::CEventProvider focusEvents;
    Core::CEventProvider opacityEvents;
    Core::CEventProvider positionInHostEvents;
    Core::CEventProvider shownEvents;
    Core::TArgEventProvider<const Core::C2DPoint&> hoverEvents;
    Core::TArgEventProvider<const IEvent&> nativeEvents;

    CKeyboardTarget keyboardHandler;
    CMouseTarget mouseHandler;
    CLightMouseTarget lightMouseTarget{*this};
    CLightKeyboardTarget lightKeyboardTarget{*this};
    CRecursiveGraphics recursiveGraphics{*this};
    Core::TArgCommand<CLightWidget, const Core::C2DRectangle&> graphicsInvalidateCommand{this,
                                                                                         &CLightWidget::InvalidateRect};
    Core::TCommand<CLightWidget> graphicsSizeCommand{this, &CLightWidget::OnGraphicsSizeChanged};
    Core::C2DSize lastSize;
};

} // namespace Pellit::GUI
