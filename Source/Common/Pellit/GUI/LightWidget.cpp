/*
 * Keeps a tree of widgets that have no window of their own, and turns their changes into
 * invalidated rectangles of the host at the root. Parent and child links are changed by SetParent,
 * AddChild and RemoveChild calling one another, each step ending the recursion by finding its work
 * already done. A changed area climbs from widget to parent, clipped and reduced by the siblings
 * above it; a lazily rebuilt index of child rectangles speeds this up and must be marked stale
 * whenever a child's place, size or membership changes. Input arrives through the nested mouse and
 * keyboard targets, which call the handler first and then the listeners.
 */
#include "Common/Pellit/GUI/LightWidget.h"

#include <algorithm>
#include <cmath>

#include "Common/Pellit/Graphics/Cursor.h"
#include "Platform/User/WinUser.h"

namespace Pellit::GUI {

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Core::C2DVector;

namespace {

// The sums are made in 64 bits, so they cannot overflow before Narrow brings them back to the
// coordinate type. The size is unchanged.
C2DRectangle Moved(C2DRectangle r, int32_t dx, int32_t dy)
{
    r.x = Core::Detail::Narrow(int64_t{r.x} + dx);
    r.y = Core::Detail::Narrow(int64_t{r.y} + dy);
    return r;
}

// !Intersection(a, b).IsEmpty(), without making the intersection: the test runs for every sibling above.
bool Meet(const C2DRectangle& a, const C2DRectangle& b)
{
    // The strict comparison leaves out touching edges: a rectangle ending at x = 10 and one
    // starting there do not meet. A rectangle of zero or negative width or height meets nothing.
    return std::min(a.Right(), b.Right()) > std::max(a.x, b.x) && std::min(a.Bottom(), b.Bottom()) > std::max(a.y, b.y);
}

// The rectangle is in the coordinates of the widget's parent, as is the position.
C2DRectangle RectangleOf(ILightWidget& widget)
{
    C2DPoint p;
    widget.GetPosition(p);
    return C2DRectangle(p, widget.GetConstGraphics().GetSize());
}

} // namespace

// A stack, one entry for each light parent whose invalidation is running on this thread. An entry
// names the parent and the child's place in its index, and is valid only during that call.
thread_local std::vector<CLightWidget::CFromChild> CLightWidget::invalidatedFromChild;
// Counts changes that reach no invalidation, such as those in widgets that are not shown.
thread_local uint64_t CLightWidget::unseenChanges = 0;

// ---- child iterator ----

// Walks a copy of the child list taken at First or Last, so that the list may change under it.
class CLightWidget::CChildIterator : public virtual Containers::I2WaysIterator<ILightWidget>
{
public:
    explicit CChildIterator(const CLightWidget& owner) : owner(&owner) {}

    bool IsDone() const override { return Settle() >= snapshot.size(); }
    // Drops the snapshot's shared entries; IsDone() then answers true until First or Last takes a
    // new one.
    void Close() override
    {
        snapshot.clear();
        index = Done;
    }
    void First() override
    {
        snapshot = owner->SnapshotChildren();
        index = 0;
        forward = true;
    }
    void Last() override
    {
        snapshot = owner->SnapshotChildren();
        index = snapshot.empty() ? Done : snapshot.size() - 1;
        forward = false;
    }
    void Next() override
    {
        // With A, B and C in the snapshot and B removed while current, this steps to C. The test
        // against the size keeps Done from wrapping round to 0 and starting the walk again.
        forward = true;
        // From the entry last reached, even when its child has left since.
        index = index >= snapshot.size() ? Done : index + 1;
    }
    void Previous() override
    {
        forward = false;
        index = (index >= snapshot.size() || index == 0) ? Done : index - 1;
    }
    // Call only while IsDone() is false, since Done is no index into the snapshot.
    const ILightWidget& GetCurrent() const override { return *snapshot[Settle()]->widget; }
    ILightWidget& GetCurrent() override { return *snapshot[Settle()]->widget; }

private:
    static constexpr size_t Done = static_cast<size_t>(-1);

    // Moves on, in the walking direction, past entries whose child left the list since the iterator
    // reached them; answers the position.
    size_t Settle() const
    {
        // Entries are shared with the child list, and TakeOutChild clears their widget pointer;
        // that is how a walk in progress learns that a child has left. Walking backwards past
        // entry 0 ends the walk.
        while (index < snapshot.size() && !snapshot[index]->widget)
            index = forward ? index + 1 : (index == 0 ? Done : index - 1);
        if (index >= snapshot.size())
            index = Done;
        return index;
    }

    const CLightWidget* owner;
    std::vector<CChildPtr> snapshot;
    mutable size_t index = Done;
    bool forward = true;
};

// ---- construction ----

CLightWidget::CLightWidget() : cursor(CreateStandardCursor(0)) {}

CLightWidget::~CLightWidget()
{
    // A widget made later at this address is not the one a backdrop was made for.
    ++unseenChanges;
    // Must run while the parent link still stands, because the input manager is found by walking
    // up to the root. The same holds for the release of the children below.
    if (IInputManager* manager = GetInputManager())
        manager->Forget(this);
    ReleaseChildren(false);
    if (parent) {
        // A light widget parent drops the entry without asking this half-destroyed widget anything.
        if (auto* lightParent = dynamic_cast<CLightWidget*>(parent)) {
            bool owned = false;
            lightParent->TakeOutChild(this, owned);
        }
        parent = nullptr;
    }
}

// ---- tree and host ----

IWidget* CLightWidget::GetHostWidget() { return parent ? parent->GetHostWidget() : host; }

// Only the root's own pointer counts; a widget with a parent has its host and input manager
// cleared by SetParent.
IInputManager* CLightWidget::GetInputManager() { return parent ? parent->GetInputManager() : inputManager; }

// Works through the child iterator, so it also reaches children that are not CLightWidget objects.
void CLightWidget::ForgetSubtree(IInputManager& manager, ILightWidget& widget)
{
    manager.Forget(&widget);
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(widget.CreateChildIterator());
    if (!it)
        return;
    for (it->First(); !it->IsDone(); it->Next())
        ForgetSubtree(manager, it->GetCurrent());
}

bool CLightWidget::IsSelfOrAncestor(const ILightWidget* widget)
{
    for (ILightWidget* w = this; w; w = w->GetParent())
        if (w == widget)
            return true;
    return false;
}

void CLightWidget::SetParent(ILightWidget* newParent, bool owned)
{
    // A widget under itself would make every walk up the tree endless.
    if (newParent && newParent != parent)
        for (ILightWidget* w = newParent; w; w = w->GetParent())
            if (w == this)
                return;
    // A detached subtree must leave no designation behind: its widgets may be destroyed later, away from
    // the input manager.
    if (IInputManager* manager = GetInputManager())
        ForgetSubtree(*manager, *this);
    // Adding c to a runs: a.AddChild, c.SetParent, a.AddChild again. The inner AddChild finds the
    // parent already equal, skips this block and inserts the entry; the outer one then finds that
    // entry and only sets its ownership.
    if (newParent != parent) {
        // The former parent's RemoveChild calls back with a null parent. That nested call finds
        // the entry already taken out, so the recursion stops there.
        if (ILightWidget* former = parent)
            former->RemoveChild(this);
        parent = newParent;
        if (newParent)
            newParent->AddChild(this, owned);
    }
    host = nullptr;
    inputManager = nullptr;
}

void CLightWidget::SetHost(IWidget* newHost, IInputManager* newInputManager)
{
    // The designations are dropped before any link is cut, as the old input manager can no longer
    // be reached afterwards.
    if (IInputManager* manager = GetInputManager())
        ForgetSubtree(*manager, *this);
    if (ILightWidget* former = parent) {
        former->RemoveChild(this);
        parent = nullptr;
    }
    host = newHost;
    inputManager = newInputManager;
}

void CLightWidget::NotifyShownChanged()
{
    shownEvents.Notify();
    // Descendants are told even if they are hidden themselves, so IsShown() need not have changed
    // for each listener. The snapshot and the null test allow a listener to remove children during
    // the walk.
    for (const CChildPtr& child : SnapshotChildren())
        if (child->widget)
            child->widget->NotifyShownChanged();
}

void CLightWidget::NotifyPositionInHostChanged()
{
    positionInHostEvents.Notify();
    for (const CChildPtr& child : SnapshotChildren())
        if (child->widget)
            child->widget->NotifyPositionInHostChanged();
}

CLightWidget::CChildPtr CLightWidget::FindChild(const ILightWidget* child) const
{
    for (const CChildPtr& entry : children)
        if (entry->widget == child)
            return entry;
    return nullptr;
}

bool CLightWidget::TakeOutChild(const ILightWidget* child, bool& owned)
{
    auto it = std::find_if(children.begin(), children.end(),
                           [child](const CChildPtr& entry) { return entry->widget == child; });
    if (it == children.end())
        return false;
    // Held locally so that the entry survives the erase even when no iterator shares it. Clearing
    // the widget pointer below is what tells other snapshots that the child is gone.
    CChildPtr entry = *it;
    children.erase(it);
    occlusionStale = true;
    owned = entry->owned;
    entry->widget = nullptr;
    entry->owned = false;
    return true;
}

void CLightWidget::AddChild(ILightWidget* child, bool owned)
{
    // Adding this widget or one of its ancestors would close a loop in the tree, so it is ignored,
    // as is null.
    if (!child || IsSelfOrAncestor(child))
        return;
    child->SetParent(this, owned);
    // The child may have refused the new parent, for example because of a loop; it must not be
    // listed then.
    if (child->GetParent() != this)
        return;
    // Adding a child that is already here changes its ownership but not its place in the order.
    if (CChildPtr entry = FindChild(child)) {
        entry->owned = owned;
        return;
    }
    // The end of the list is the top: later entries hide earlier ones.
    children.push_back(std::make_shared<CChild>(CChild{child, owned}));
    occlusionStale = true;
    InvalidateRect(RectangleOf(*child));
}

bool CLightWidget::RemoveChild(ILightWidget* child)
{
    bool owned = false;
    // The entry goes first, so that the RemoveChild call made from the child's SetParent returns
    // at once.
    if (!child || !TakeOutChild(child, owned))
        return false;
    const C2DRectangle rectangle = RectangleOf(*child);
    child->SetParent(nullptr, true);
    InvalidateRect(rectangle);
    // True means that this widget owned the child: it is not deleted here, so the caller has to
    // take it over.
    return owned;
}

void CLightWidget::ReleaseChildren(bool invalidate)
{
    // Taken out first: destructors and listeners below may reach this list again.
    std::vector<CChildPtr> released;
    // Since the list is empty from here on, a child that asks its parent to remove it below finds
    // no entry.
    released.swap(children);
    occlusionStale = true;
    for (const CChildPtr& entry : released) {
        ILightWidget* child = entry->widget;
        const bool owned = entry->owned;
        entry->widget = nullptr;
        if (!child)
            continue;
        if (invalidate)
            InvalidateRect(RectangleOf(*child));
        if (owned)
            delete child;
        else
            child->SetParent(nullptr, true);
    }
}

void CLightWidget::RemoveAllChildren() { ReleaseChildren(true); }

// The caller owns the iterator and must call First or Last before using it.
Containers::I2WaysIterator<ILightWidget>* CLightWidget::CreateChildIterator() { return new CChildIterator(*this); }

// ---- enable and size ----

void CLightWidget::SetEnabled(bool enable)
{
    if (enable == enabled)
        return;
    enabled = enable;
    UpdateState();
    enabledEvents.Notify();
}

C2DSize CLightWidget::GetSize() const { return GetConstGraphics().GetSize(); }

void CLightWidget::SetSize(const C2DSize& size) { GetGraphics().SetSize(size); }

// ---- IObject ----

HWND CLightWidget::GetRootWindowHandle()
{
    IWidget* widget = GetHostWidget();
    return widget ? widget->GetRootWindowHandle() : nullptr;
}

void CLightWidget::SetVisible(bool show)
{
    if (show == visible)
        return;
    // Hiding must invalidate before the flag changes, because InvalidateRect passes nothing on for
    // a widget that is not shown; showing must do so after. The parent's index stays valid, as it
    // holds no visibility.
    if (visible)
        InvalidateAll();
    visible = show;
    if (visible)
        InvalidateAll();
    visibleEvents.Notify();
    NotifyShownChanged();
}

bool CLightWidget::IsShown()
{
    if (!visible)
        return false;
    if (parent)
        return parent->IsShown();
    return host && host->IsShown();
}

void CLightWidget::SetPosition(const C2DPoint& newPosition)
{
    if (newPosition == position)
        return;
    // Moving does not change whether the widget is shown, so one answer serves both the old and
    // the new area.
    const bool shown = IsShown();
    if (shown)
        InvalidateAll();
    position = newPosition;
    // Follows the change of position directly, so that the listeners and invalidations after it do
    // not work with the old rectangle.
    LeaveParentIndex();
    if (shown)
        InvalidateAll();
    positionEvents.Notify();
    NotifyPositionInHostChanged();
}

void CLightWidget::MoveBy(const C2DVector& offset)
{
    if (offset == C2DVector(0, 0))
        return;
    C2DPoint moved = position;
    moved += offset;
    SetPosition(moved);
}

void CLightWidget::BringToFront()
{
    ILightWidget* owner = parent;
    if (!owner)
        return;
    // Removal and insertion put the widget at the end of the parent's list, which is the top, with
    // its ownership kept. On the way the input manager is told to forget the whole subtree.
    const bool owned = owner->RemoveChild(this);
    owner->AddChild(this, owned);
    if (IsShown())
        InvalidateAll();
}

bool CLightWidget::IsLayered() { return GetConstGraphics().IsTransparent() || !(opacity >= 1.0f); }

void CLightWidget::SetFocus(bool focus)
{
    IInputManager* manager = GetInputManager();
    if (!manager)
        return;
    // Giving up focus acts only when this widget holds it, so it cannot take the focus from
    // another one.
    if (focus)
        manager->SetFocusedWidget(this);
    else if (manager->GetFocusedWidget() == this)
        manager->SetFocusedWidget(nullptr);
}

bool CLightWidget::HasFocus()
{
    IInputManager* manager = GetInputManager();
    return manager && manager->GetFocusedWidget() == this;
}

void CLightWidget::SetOpacity(float value)
{
    // NaN differs from itself and would otherwise pass as a new value on every call.
    if (value == opacity || std::isnan(value))
        return;
    opacity = value;
    if (IsShown())
        InvalidateAll();
    opacityEvents.Notify();
}

// ---- IWidgetBase ----

void CLightWidget::SetAutoFocus(bool autoFocus)
{
    if (autoFocus == lightMouseTarget.autoFocus)
        return;
    lightMouseTarget.autoFocus = autoFocus;
    // If the pointer is already over the widget, no further enter event is due, so focus is taken
    // now.
    if (autoFocus && lightMouseTarget.mouseOver)
        SetFocus(true);
}

bool CLightWidget::HitTest(const C2DPoint& point)
{
    return const_cast<Graphics::I2DGraphics&>(GetConstGraphics()).HitTest(point);
}

// Reduces r by what the sibling hides. Both r and bounds are in the coordinates of the sibling's
// parent, and bounds limits how far the sibling can hide anything.
void CLightWidget::Occlude(ILightWidget& sibling, C2DRectangle& r, const C2DRectangle& bounds)
{
    // A sibling clear of the rectangle hides none of it, whatever it is: the cheap test goes first.
    const C2DRectangle whole = RectangleOf(sibling);
    if (C2DRectangle::Intersection(whole, r).IsEmpty() || !sibling.IsVisible())
        return;
    const C2DRectangle s = C2DRectangle::Intersection(whole, bounds);
    if (s.IsEmpty())
        return;
    if (!sibling.IsLayered()) {
        r.Subtract(s);
        return;
    }
    // A layered sibling hides nothing itself, but its opaque children may.
    if (C2DRectangle::Intersection(r, s).IsEmpty())
        return;
    C2DPoint p;
    sibling.GetPosition(p);
    // Moves into the sibling's coordinates: with the sibling at (100, 50), a rectangle at (110,
    // 60) becomes one at (10, 10). The clipped area s goes along as bounds, so grandchildren hide
    // nothing outside the sibling. The result is moved back at the end.
    C2DRectangle inner = Moved(r, -p.x, -p.y);
    const C2DRectangle innerBounds = Moved(s, -p.x, -p.y);
    // Occluding only reads the children, so a light widget's own list needs no snapshot.
    if (auto* light = dynamic_cast<CLightWidget*>(&sibling)) {
        OccludeByIndex(*light, 0, inner, innerBounds);
    } else {
        std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(sibling.CreateChildIterator());
        if (it)
            for (it->First(); !it->IsDone() && !inner.IsEmpty(); it->Next())
                Occlude(it->GetCurrent(), inner, innerBounds);
    }
    r = Moved(inner, p.x, p.y);
}

void CLightWidget::LeaveParentIndex()
{
    // A null parent or one of another type gives null here, and there is no index to mark.
    if (auto* light = dynamic_cast<CLightWidget*>(parent))
        light->occlusionStale = true;
}

const std::vector<CLightWidget::COcclusionEntry>& CLightWidget::OcclusionIndex()
{
    if (occlusionStale) {
        occlusion.clear();
        occlusion.reserve(children.size());
        for (const CChildPtr& entry : children) {
            ILightWidget* child = entry->widget;
            if (!child)
                continue;
            const auto* light = dynamic_cast<CLightWidget*>(child);
            // A rectangle may be cached only if its changes are reported. Without connected
            // graphics a size change would go unnoticed, so the entry is left untracked and
            // OccludeByIndex measures that child afresh each time.
            const bool tracked = light && light->graphicsConnected;
            occlusion.push_back(COcclusionEntry{child, tracked ? RectangleOf(*child) : C2DRectangle(), tracked});
        }
        occlusionStale = false;
        ++occlusionBuilds;
    }
    return occlusion;
}

// Applies the children from the given place upwards. InvalidateShownRect starts just above the
// changed child, Occlude at 0 for all children of a layered sibling. The loop ends early once
// nothing of r is left.
void CLightWidget::OccludeByIndex(CLightWidget& owner, size_t from, C2DRectangle& r, const C2DRectangle& bounds)
{
    // Indexed, since nothing here changes the tree and so the index stays as it is.
    owner.OcclusionIndex();
    for (size_t k = from; k < owner.occlusion.size() && !r.IsEmpty(); ++k) {
        const COcclusionEntry& entry = owner.occlusion[k];
        if (!entry.tracked || Meet(entry.rectangle, r))
            Occlude(*entry.widget, r, bounds);
    }
}

void CLightWidget::InvalidateRect(const C2DRectangle& rectangle)
{
    // Negative sides count as empty too: they describe no area.
    if (rectangle.IsEmpty())
        return;
    if (!IsShown()) {
        ++unseenChanges;
        return;
    }
    InvalidateShownRect(rectangle);
}

void CLightWidget::InvalidateShownRect(const C2DRectangle& rectangle)
{
    if (ILightWidget* owner = parent) {
        const C2DRectangle bounds(C2DPoint(0, 0), owner->GetConstGraphics().GetSize());
        // From the widget's own coordinates into the parent's: an area at (2, 3) in a widget at
        // (10, 20) becomes one at (12, 23), then is cut to the parent's size.
        C2DRectangle r = C2DRectangle::Intersection(Moved(rectangle, position.x, position.y), bounds);
        if (auto* light = dynamic_cast<CLightWidget*>(owner)) {
            // The siblings above are only read, so the parent's own list needs no snapshot; this widget
            // being shown, so is its parent.
            const std::vector<COcclusionEntry>& index = light->OcclusionIndex();
            const auto at = std::find_if(index.begin(), index.end(),
                                         [this](const COcclusionEntry& entry) { return entry.widget == this; });
            const size_t place = static_cast<size_t>(at - index.begin());
            if (at != index.end())
                OccludeByIndex(*light, place + 1, r, bounds);
            if (!r.IsEmpty()) {
                // Pushed only around the parent's own invalidation, so that its listeners can tell
                // which child the change came from. The call climbs further, hence one entry per
                // level, removed in reverse order.
                invalidatedFromChild.push_back(CFromChild{at != index.end() ? light : nullptr, place});
                light->InvalidateShownRect(r);
                invalidatedFromChild.pop_back();
            }
        } else {
            std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(owner->CreateChildIterator());
            bool above = false;
            if (it)
                for (it->First(); !it->IsDone() && !r.IsEmpty(); it->Next()) {
                    ILightWidget& sibling = it->GetCurrent();
                    // Siblings before this widget in the order lie below it and are passed over;
                    // only those after it can hide it.
                    if (above)
                        Occlude(sibling, r, bounds);
                    else if (&sibling == static_cast<ILightWidget*>(this))
                        above = true;
                }
            owner->InvalidateRect(r);
        }
    } else if (host) {
        host->InvalidateRect(rectangle);
    }
    // Listeners get the full rectangle in this widget's own coordinates, even when siblings hide
    // all of it, and after the parents have been served.
    invalidateEvents.Notify(rectangle);
    redrawEvents.Notify();
}

void CLightWidget::InvalidateAll() { InvalidateRect(C2DRectangle(C2DPoint(0, 0), GetSize())); }

void CLightWidget::SetCursor(const ICursor* newCursor)
{
    // Cloned before the current one goes: the argument may be the widget's own cursor.
    std::unique_ptr<ICursor> clone(newCursor ? newCursor->Clone() : nullptr);
    cursor = std::move(clone);
}

C2DPoint& CLightWidget::GetPositionInHost(C2DPoint& out)
{
    // Adds up the positions to the root: (5, 5) inside a parent at (10, 20) that is the root gives
    // (15, 25).
    out = position;
    for (ILightWidget* w = parent; w; w = w->GetParent()) {
        C2DPoint p;
        out += w->GetPosition(p);
    }
    return out;
}

C2DPoint& CLightWidget::GetScreenPosition(C2DPoint& out)
{
    IWidget* widget = GetHostWidget();
    // Without a host there is no window to convert from, and the answer is (0, 0).
    if (!widget) {
        out = C2DPoint(0, 0);
        return out;
    }
    GetPositionInHost(out);
    POINT p{out.x, out.y};
    ClientToScreen(widget->GetHandle(), &p);
    out = C2DPoint(p.x, p.y);
    return out;
}

// ---- for concrete widgets ----

void CLightWidget::ConnectGraphics()
{
    // From here on redraw and size changes of the graphics reach this widget through its two
    // commands, and the parent may cache its rectangle.
    Graphics::I2DGraphics& graphics = GetGraphics();
    graphics.GetRedrawEvents().AddNotify(&graphicsInvalidateCommand);
    graphics.GetSizeEvents().AddNotify(&graphicsSizeCommand);
    // The area already drawn counts as the old one at the first size change.
    lastSize = graphics.GetSize();
    graphicsConnected = true;
    LeaveParentIndex();
}

void CLightWidget::DisconnectGraphics()
{
    // Must run while the graphics still exist, and with the same command objects that were added.
    // Afterwards the parent's index no longer relies on size reports from this widget.
    Graphics::I2DGraphics& graphics = GetGraphics();
    graphics.GetRedrawEvents().RemoveNotify(&graphicsInvalidateCommand);
    graphics.GetSizeEvents().RemoveNotify(&graphicsSizeCommand);
    graphicsConnected = false;
    LeaveParentIndex();
}

void CLightWidget::OnGraphicsSizeChanged()
{
    LeaveParentIndex();
    // Both areas are needed: when 100 x 20 shrinks to 60 x 20, only the old one covers the strip
    // that was given up. lastSize therefore changes only after both calls.
    InvalidateRect(C2DRectangle(C2DPoint(0, 0), lastSize));
    InvalidateAll();
    lastSize = GetSize();
    sizeEvents.Notify();
}

void CLightWidget::UpdateState()
{
    // The order sets the rank: a disabled widget under the pointer is StateDisabled, and a focused
    // one under the pointer is StateMouseOver. Call this after any change to one of the three
    // inputs.
    EWidgetState value = StateNormal;
    if (!enabled)
        value = StateDisabled;
    else if (lightMouseTarget.mouseOver)
        value = StateMouseOver;
    else if (HasFocus())
        value = StateFocused;
    state.SetValue(value);
}

// ---- light mouse target ----

void CLightWidget::CLightMouseTarget::SetMouseOver(bool over)
{
    mouseOver = over;
    owner->UpdateState();
}

#define ZM_LIGHT_FORWARD(Operation, EventType)                                                                         \
    void CLightWidget::CLightMouseTarget::Operation(const EventType& event)                                            \
    {                                                                                                                  \
        owner->GetMouseHandler().Operation(event);                                                                     \
        owner->nativeEvents.Notify(event);                                                                             \
    }

// For these operations the handler runs before the listeners, and the mouse-over flag stays as it
// is.
ZM_LIGHT_FORWARD(OnLeftUp, IMouseEvent)
ZM_LIGHT_FORWARD(OnLeftClick, IMouseEvent)
ZM_LIGHT_FORWARD(OnLeftDoubleClick, IMouseEvent)
ZM_LIGHT_FORWARD(OnRightUp, IMouseEvent)
ZM_LIGHT_FORWARD(OnRightClick, IMouseEvent)
ZM_LIGHT_FORWARD(OnRightDoubleClick, IMouseEvent)
ZM_LIGHT_FORWARD(OnMouseMove, IMouseEvent)
ZM_LIGHT_FORWARD(OnDrag, IMouseEvent)
ZM_LIGHT_FORWARD(OnWheel, IMouseWheelEvent)

#undef ZM_LIGHT_FORWARD

void CLightWidget::CLightMouseTarget::OnLeftDown(const IMouseEvent& event)
{
    // A press shows that the pointer is here, so the state is right for the handler even if no
    // enter event came first.
    SetMouseOver(true);
    owner->GetMouseHandler().OnLeftDown(event);
    owner->nativeEvents.Notify(event);
    if (focusOnClick)
        owner->SetFocus(true);
}

void CLightWidget::CLightMouseTarget::OnRightDown(const IMouseEvent& event)
{
    SetMouseOver(true);
    owner->GetMouseHandler().OnRightDown(event);
    owner->nativeEvents.Notify(event);
    if (focusOnClick)
        owner->SetFocus(true);
}

void CLightWidget::CLightMouseTarget::OnEnter(const IMouseEvent& event)
{
    SetMouseOver(true);
    owner->GetMouseHandler().OnEnter(event);
    owner->nativeEvents.Notify(event);
    owner->mouseOverEvents.Notify();
    if (autoFocus && owner->GetHostWidget()) {
        HWND top = owner->GetRootWindowHandle();
        // Focus follows the pointer only within the active window. The null test matters because
        // GetActiveWindow can return null, which would equal a missing root window.
        if (top && top == GetActiveWindow())
            owner->SetFocus(true);
    }
}

void CLightWidget::CLightMouseTarget::OnHover(const IMouseEvent& event)
{
    SetMouseOver(true);
    owner->GetMouseHandler().OnHover(event);
    owner->nativeEvents.Notify(event);
    C2DPoint p;
    // The position is read into a local that lasts only for this call.
    owner->hoverEvents.Notify(event.GetPosition(p));
}

void CLightWidget::CLightMouseTarget::OnLeave(const IEvent& event)
{
    SetMouseOver(false);
    owner->GetMouseHandler().OnLeave(event);
    owner->nativeEvents.Notify(event);
    owner->mouseOverEvents.Notify();
}

// ---- light keyboard target ----

void CLightWidget::CLightKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    owner->GetKeyboardHandler().OnKeyDown(event);
    owner->nativeEvents.Notify(event);
}

void CLightWidget::CLightKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    owner->GetKeyboardHandler().OnKeyUp(event);
    owner->nativeEvents.Notify(event);
}

void CLightWidget::CLightKeyboardTarget::OnHotKey(const IHotKeyEvent& event)
{
    owner->GetKeyboardHandler().OnHotKey(event);
    owner->nativeEvents.Notify(event);
}

bool CLightWidget::CLightKeyboardTarget::AcceptsKey(const IKeyEvent& event)
{
    const bool accepted = owner->GetKeyboardHandler().AcceptsKey(event);
    // Listeners hear the question as well as the key event itself, so one key press can reach them
    // more than once.
    owner->nativeEvents.Notify(event);
    return accepted;
}

void CLightWidget::CLightKeyboardTarget::FocusChanged(const IEvent& event, bool gained)
{
    // Comes first so that the handler and listeners see the new state. It asks the input manager
    // through HasFocus, whose focused widget must therefore already be up to date.
    owner->UpdateState();
    if (gained)
        owner->GetKeyboardHandler().OnSetFocus(event);
    else
        owner->GetKeyboardHandler().OnKillFocus(event);
    owner->nativeEvents.Notify(event);
    owner->focusEvents.Notify();
}

void CLightWidget::CLightKeyboardTarget::OnSetFocus(const IEvent& event) { FocusChanged(event, true); }

void CLightWidget::CLightKeyboardTarget::OnKillFocus(const IEvent& event) { FocusChanged(event, false); }

} // namespace Pellit::GUI
