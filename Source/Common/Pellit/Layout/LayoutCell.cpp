/*
 * Implements the part of a layout cell that does not depend on its kind: size with limits and
 * fixed sides, position, visibility, and the protocol that passes a change up the tree. Most
 * setters store a value and call Update, which remeasures through UpdateSize and then either hands
 * the work to the parent or lays out this cell in place. The dirty flag remembers changes made
 * while updates are off, so that switching them on can catch up.
 */
#include "Common/Pellit/Layout/LayoutCell.h"

namespace Pellit::Layout {

using Core::C2DPoint;
using Core::C2DSize;
using Core::C2DVector;

CLayoutCell::~CLayoutCell()
{
    destroying = true;
    Detach();
}

void CLayoutCell::SetSize(const C2DSize& newSize)
{
    C2DSize s = newSize;
    if (widthFixed)
        s.width = size.width;
    if (heightFixed)
        s.height = size.height;
    // The maximum first and the minimum last, so that a minimum above the maximum wins.
    if (maxSize.width >= 0 && s.width > maxSize.width)
        s.width = maxSize.width;
    if (maxSize.height >= 0 && s.height > maxSize.height)
        s.height = maxSize.height;
    // With a maximum width of 100 and a minimum of 120, a request for 110 is cut to 100 and then
    // raised to 120. A limit of 0 is a real limit; only negative ones are skipped.
    if (minSize.width >= 0 && s.width < minSize.width)
        s.width = minSize.width;
    if (minSize.height >= 0 && s.height < minSize.height)
        s.height = minSize.height;
    if (s == size)
        return;
    size = s;
    dirty.SetDirty();
    sizeEvents.Notify();
}

void CLayoutCell::Relayout()
{
    const C2DPoint at = origin;
    LayoutAt(at);
}

void CLayoutCell::LayoutAt(const C2DPoint& at)
{
    const C2DPoint copy = at;
    UpdateSize();
    Layout(copy, C2DPoint(0, 0));
}

void CLayoutCell::SetParent(IGroupLayoutCell* parent_, ILayoutOptions* options_)
{
    parent = parent_;
    options = options_;
}

void CLayoutCell::Detach()
{
    if (parent == nullptr)
        return;
    // The parent owns the options copy, so the pointer is dropped before removal can free it.
    // Passing false keeps the group from deleting even an owned child, which matters when the
    // destructor is already running.
    options = nullptr;
    IGroupLayoutCell* former = parent;
    former->RemoveChild(this, false);
    parent = nullptr;
}

void CLayoutCell::SetVisible(bool visible_)
{
    if (visible_ == visible)
        return;
    visible = visible_;
    // Toggling visibility need not change the size, so this flag forces the parent's update. It
    // outlasts an Update that returns early because updates are off.
    parentUpdatePending = true;
    Update();
}

bool CLayoutCell::IsShown() const { return visible && (parent == nullptr || parent->IsShown()); }

void CLayoutCell::SetUpdatesEnabled(bool enabled)
{
    updatesEnabled = enabled;
    if (enabled && dirty.IsDirty())
        Update();
}

void CLayoutCell::Update()
{
    dirty.SetDirty();
    if (!updatesEnabled)
        return;
    // In a nested call this answers false, so only the outermost Update resumes the events.
    const bool previous = EnableNotifications(false);
    const C2DSize old = GetSize();
    UpdateSize();
    // UpdateSize may have put the natural size in place of a share given by the parent. If the
    // width is relative, was 200 and now measures 80, it goes back to 200 and does not trigger a
    // parent update.
    if (options != nullptr && options->GetFlex() == 0.0f) {
        // A relative side belongs to the parent, which gave it.
        C2DSize s = GetSize();
        if (options->GetWidth() >= 0.0f)
            s.width = old.width;
        if (options->GetHeight() >= 0.0f)
            s.height = old.height;
        SetSize(s);
    }
    if (parent != nullptr && (parentUpdatePending || (GetSize() != old && visible))) {
        parent->Update();
    } else {
        // Layout takes references and may overwrite these members, hence the copies.
        const C2DPoint at = origin;
        const C2DPoint where = position;
        Layout(at, where);
    }
    parentUpdatePending = false;
    if (previous)
        EnableNotifications(true);
}

bool CLayoutCell::EnableNotifications(bool enable)
{
    if (enable == notificationsEnabled || destroying)
        return notificationsEnabled;
    notificationsEnabled = enable;
    sizeEvents.EnableNotifications(enable);
    positionEvents.EnableNotifications(enable);
    if (!enable) {
        savedSize = GetSize();
        GetPosition(savedPosition);
    } else {
        // One announcement for the whole suspended stretch, and none when it ended where it began.
        C2DPoint now;
        if (GetSize() != savedSize)
            sizeEvents.Notify();
        if (GetPosition(now) != savedPosition)
            positionEvents.Notify();
    }
    return !enable;
}

C2DPoint& CLayoutCell::GetPosition(C2DPoint& out) const
{
    out = position;
    return out;
}

void CLayoutCell::SetFixedSize(const C2DSize& s)
{
    // The side becomes fixed even when the size is unchanged. The size is written directly because
    // SetSize would keep the old value of a fixed side.
    widthFixed = true;
    heightFixed = true;
    if (s == size)
        return;
    size = s;
    FixedSizeChanged();
}

void CLayoutCell::SetFixedHeight(const C2DSize& s)
{
    heightFixed = true;
    if (s.height == size.height)
        return;
    size.height = s.height;
    FixedSizeChanged();
}

void CLayoutCell::SetFixedWidth(const C2DSize& s)
{
    widthFixed = true;
    if (s.width == size.width)
        return;
    size.width = s.width;
    FixedSizeChanged();
}

void CLayoutCell::FixedSizeChanged()
{
    dirty.SetDirty();
    // Listeners hear of the new size even while updates are off; only the layout waits, with the
    // dirty flag set.
    sizeEvents.Notify();
    if (!updatesEnabled)
        return;
    if (parent != nullptr) {
        parent->Update();
    } else {
        const C2DPoint at = origin;
        const C2DPoint where = position;
        Layout(at, where);
    }
}

void CLayoutCell::SetMaxSize(const C2DSize& s)
{
    if (s == maxSize)
        return;
    maxSize = s;
    Update();
}

C2DSize& CLayoutCell::GetMaxSize(C2DSize& out) const
{
    out = maxSize;
    return out;
}

void CLayoutCell::SetMinSize(const C2DSize& s)
{
    if (s == minSize)
        return;
    minSize = s;
    Update();
}

C2DSize& CLayoutCell::GetMinSize(C2DSize& out) const
{
    out = minSize;
    return out;
}

C2DVector& CLayoutCell::GetOffset(C2DVector& out) const
{
    out = offset;
    return out;
}

void CLayoutCell::SetOffset(const C2DVector& v)
{
    if (v == offset)
        return;
    offset = v;
    // An offset moves content without changing the size, so nothing is remeasured and the parent
    // is not involved. This runs even with updates off.
    const C2DPoint at = origin;
    const C2DPoint where = position;
    Layout(at, where);
}

C2DPoint& CLayoutCell::GetOrigin(C2DPoint& out) const
{
    out = origin;
    return out;
}

void CLayoutCell::SetPosition(const C2DPoint& p)
{
    if (p == position)
        return;
    position = p;
    positionEvents.Notify();
}

} // namespace Pellit::Layout
