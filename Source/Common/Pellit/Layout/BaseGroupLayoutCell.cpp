/*
 * Keeps the settings and the child bookkeeping that layout groups share. The setters call Update
 * only on a real change, and UpdateSize then gets the content size from the derived group's
 * ComputeContentSize. A child enters through NewEntry and then Adopt, and leaves through
 * ReleaseEntry, which undoes both. A layout pass begins with StartLayout and does its work between
 * SuspendNotifications and ResumeNotifications; entries are shared pointers, so one removed during
 * the pass stays readable with a null child.
 */
#include "Common/Pellit/Layout/GroupLayoutCell.h"

#include "Common/Pellit/Layout/LayoutMath.h"

namespace Pellit::Layout {

using Core::C2DSize;

CBaseGroupLayoutCell::CBaseGroupLayoutCell(const C2DSize& requestedSize_, int32_t hMargin_, int32_t vMargin_)
    : hMargin(hMargin_),
      vMargin(vMargin_),
      requestedSize(requestedSize_)
{}

void CBaseGroupLayoutCell::SetFit(bool fit)
{
    if (fit == fitWidth && fit == fitHeight)
        return;
    fitWidth = fit;
    fitHeight = fit;
    Update();
}

// With recompute the child measures itself first, and a side with a relative option (0 or more)
// counts only with its minimum: a child left 200 wide by the last pass with a minimum of 40 counts
// as 40. Without recompute the sizes count as they stand.
C2DSize& CBaseGroupLayoutCell::GetChildSize(C2DSize& out, const CChildEntry& entry, bool recompute)
{
    if (recompute && entry.child != nullptr)
        entry.child->UpdateSize();
    // Measuring may have run listeners that removed the child.
    if (entry.child == nullptr) {
        out = C2DSize();
        return out;
    }
    out = entry.child->GetSize();
    if (recompute) {
        // The size a relative side was last given belongs to the old layout; only the minimum counts.
        C2DSize minimum;
        entry.child->GetMinSize(minimum);
        if (entry.options.GetWidth() >= 0.0f)
            out.width = minimum.width >= 1 ? minimum.width : 0;
        if (entry.options.GetHeight() >= 0.0f)
            out.height = minimum.height >= 1 ? minimum.height : 0;
    }
    return out;
}

void CBaseGroupLayoutCell::UpdateSize()
{
    if (!IsDirty())
        return;
    ComputeContentSize(true);
    // Each side is chosen on its own: content 120 x 300 and request 200 x 50 with only the width
    // fitted give 120 x 50.
    SetSize(C2DSize(fitWidth ? contentSize.width : requestedSize.width,
                    fitHeight ? contentSize.height : requestedSize.height));
    ClearDirtyFlag();
}

void CBaseGroupLayoutCell::SetHorizontalFit(bool fit)
{
    if (fit == fitWidth)
        return;
    fitWidth = fit;
    Update();
}

void CBaseGroupLayoutCell::SetVerticalFit(bool fit)
{
    if (fit == fitHeight)
        return;
    fitHeight = fit;
    Update();
}

void CBaseGroupLayoutCell::SetRequestedSize(const C2DSize& size)
{
    if (size == requestedSize)
        return;
    requestedSize = size;
    Update();
}

void CBaseGroupLayoutCell::SetInternalAlign(const CInternalAlign& align)
{
    if (align.first == internalHAlign && align.second == internalVAlign)
        return;
    internalHAlign = align.first;
    internalVAlign = align.second;
    Update();
}

void CBaseGroupLayoutCell::SetInternalHAlign(Core::Align::EHAlign align)
{
    if (align == internalHAlign)
        return;
    internalHAlign = align;
    Update();
}

void CBaseGroupLayoutCell::SetInternalVAlign(Core::Align::EVAlign align)
{
    if (align == internalVAlign)
        return;
    internalVAlign = align;
    Update();
}

void CBaseGroupLayoutCell::SetHMargin(int32_t margin)
{
    if (margin == hMargin)
        return;
    hMargin = margin;
    Update();
}

void CBaseGroupLayoutCell::SetVMargin(int32_t margin)
{
    if (margin == vMargin)
        return;
    vMargin = margin;
    Update();
}

C2DSize& CBaseGroupLayoutCell::GetContentSize(C2DSize& out) const
{
    out = contentSize;
    return out;
}

C2DSize& CBaseGroupLayoutCell::GetRequestedSize(C2DSize& out) const
{
    out = requestedSize;
    return out;
}

CChildEntryPtr CBaseGroupLayoutCell::NewEntry(ILayoutCell* child, const CLayoutOptions& options, uint32_t owned)
{
    if (child == nullptr)
        return nullptr;
    // Walks up through the parents and refuses this group itself or one of its ancestors, since a
    // cycle would make measuring recurse without end.
    for (const ILayoutCell* cell = this; cell != nullptr;) {
        if (cell == child)
            return nullptr;
        const auto* layoutCell = dynamic_cast<const CLayoutCell*>(cell);
        cell = layoutCell != nullptr ? layoutCell->GetParent() : nullptr;
    }
    // One parent at a time: the former one would keep a pointer to the child.
    if (child->HasParent())
        child->Detach();
    return std::make_shared<CChildEntry>(child, options, owned);
}

// The entry should already be in the child list, because Update may start a layout. The returned
// options live inside the entry and go away with it.
ILayoutOptions* CBaseGroupLayoutCell::Adopt(CChildEntry& entry)
{
    entry.child->SetParent(this, &entry.options);
    entry.options.GetChangeEvents().AddNotify(&updateCommand);
    Update();
    return &entry.options;
}

void CBaseGroupLayoutCell::ReleaseEntry(CChildEntry& entry, bool destroy, bool clearChild)
{
    Core::INotify* listener = &updateCommand;
    entry.options.GetChangeEvents().RemoveNotify(listener);
    ILayoutCell* child = entry.child;
    // Cleared before anything is called on the child, so loops that still hold the entry skip it
    // and a second release does nothing more.
    entry.child = nullptr;
    if (child == nullptr)
        return;
    const bool destroyChild = destroy && entry.owned == 1;
    // A child released during a pass gets its notifications back here, because ResumeNotifications
    // skips entries whose child is null.
    if (entry.resumeAfterPass && !destroyChild)
        child->EnableNotifications(true);
    entry.resumeAfterPass = false;
    child->SetParent(nullptr, nullptr);
    if (clearChild)
        child->Clear();
    if (destroyChild)
        delete child;
}

void CBaseGroupLayoutCell::ReleaseAll(CChildList& list, bool destroy, bool clearChildren)
{
    for (const CChildEntryPtr& entry : list)
        ReleaseEntry(*entry, destroy, clearChildren);
    list.clear();
}

void CBaseGroupLayoutCell::StartLayout(const Core::C2DPoint& originIn, const Core::C2DPoint& positionIn,
                                       Core::C2DPoint& a, Core::C2DPoint& b)
{
    // Copies first: the arguments may be this cell's own stored values.
    const Core::C2DPoint origin = originIn;
    const Core::C2DPoint position = positionIn;
    SetOrigin(origin);
    SetPosition(position);
    // a is the group's corner in the origin's coordinates; b turns such a point into one relative
    // to the corner inside the margins. With origin 100, no offset and margin 5, a is 100 and b is
    // -105, so a child at 115 gets position 10.
    a = Core::C2DPoint(Detail::Clamp32(int64_t{origin.x} + Offset().x),
                       Detail::Clamp32(int64_t{origin.y} + Offset().y));
    b = Core::C2DPoint(Detail::Clamp32(-int64_t{a.x} - hMargin), Detail::Clamp32(-int64_t{a.y} - vMargin));
}

void CBaseGroupLayoutCell::SuspendNotifications(const CChildList& list, CSuspended& suspended)
{
    suspended.reserve(suspended.size() + list.size());
    for (const CChildEntryPtr& entry : list) {
        if (entry->child == nullptr)
            continue;
        const bool previous = entry->child->EnableNotifications(false);
        // Marked only if notifications were on. A pass nested in another finds them already off
        // and leaves it to the outer pass to switch them on again.
        if (previous)
            entry->resumeAfterPass = true;
        suspended.emplace_back(entry, previous);
    }
}

void CBaseGroupLayoutCell::ResumeNotifications(CSuspended& suspended)
{
    for (auto& [entry, previous] : suspended) {
        if (!previous || entry->child == nullptr || !entry->resumeAfterPass)
            continue;
        // Reset first, so that a release during the next call does not enable the child a second
        // time.
        entry->resumeAfterPass = false;
        entry->child->EnableNotifications(true);
    }
    suspended.clear();
}

} // namespace Pellit::Layout
