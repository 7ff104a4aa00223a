#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Layout/LayoutCell.h"

namespace Pellit::Layout {

// A child of a group or of a table row. Entries are shared so that a layout pass can keep walking
// entries that a listener removes meanwhile; a removed entry has no child any more.
struct CChildEntry
{
    CChildEntry(ILayoutCell* child_, const CLayoutOptions& options_, uint32_t owned_)
        : child(child_),
          options(options_),
          owned(owned_)
    {}

    ILayoutCell* child = nullptr;
    CLayoutOptions options;
    // 1: the group deletes the child.
    uint32_t owned = 0;
    // The running layout pass suspended the child's notifications and owes it their return.
    bool resumeAfterPass = false;
};

using CChildEntryPtr = std::shared_ptr<CChildEntry>;
using CChildList = std::vector<CChildEntryPtr>;

// What every cell with children shares: margins, requested size, fit flags, internal alignment and the
// content size, and the measuring half of the layout. GUI thread only.
class CBaseGroupLayoutCell : public CLayoutCell, public virtual IGroupLayoutCell
{
public:
    CBaseGroupLayoutCell(const Core::C2DSize& requestedSize, int32_t hMargin, int32_t vMargin);

    // Both fit flags at once.
    virtual void SetFit(bool fit);
    // Fills the content size from the visible children. With recompute, children are measured again
    // and relatively sized children count with their minimum.
    virtual void ComputeContentSize(bool recompute) = 0;
    // The size a child counts with in the content size.
    virtual Core::C2DSize& GetChildSize(Core::C2DSize& out, const CChildEntry& entry, bool recompute);

    void UpdateSize() override;

    void SetHorizontalFit(bool fit) override;
    void SetVerticalFit(bool fit) override;
    void SetRequestedSize(const Core::C2DSize& size) override;
    void SetInternalAlign(const CInternalAlign& align) override;
    void SetInternalHAlign(Core::Align::EHAlign align) override;
    Core::Align::EHAlign GetInternalHAlign() const override { return internalHAlign; }
    void SetInternalVAlign(Core::Align::EVAlign align) override;
    Core::Align::EVAlign GetInternalVAlign() const override { return internalVAlign; }
    void SetHMargin(int32_t margin) override;
    int32_t GetHMargin() const override { return hMargin; }
    void SetVMargin(int32_t margin) override;
    int32_t GetVMargin() const override { return vMargin; }

    Core::C2DSize& GetContentSize(Core::C2DSize& out) const;
    Core::C2DSize& GetRequestedSize(Core::C2DSize& out) const;
    bool GetHorizontalFit() const noexcept { return fitWidth; }
    bool GetVerticalFit() const noexcept { return fitHeight; }

protected:
    // A new entry for AddChild, not yet in any list. Null for a null child and for a child that is
    // this group or one of its ancestors (the tree would loop); a child of another parent leaves it.
    CChildEntryPtr NewEntry(ILayoutCell* child, const CLayoutOptions& options, uint32_t owned);
    // Once the entry is in its list: the child learns its parent, the group follows the options and
    // updates. Answers the options copy.
    ILayoutOptions* Adopt(CChildEntry& entry);
    // For an entry already taken out of its list: the group stops following its options and the child
    // forgets its parent, so that no pointer into the entry survives it. With clearChild the child's
    // own Clear runs; with destroy an owned child is deleted.
    void ReleaseEntry(CChildEntry& entry, bool destroy, bool clearChild = false);
    void ReleaseAll(CChildList& list, bool destroy, bool clearChildren = false);

    // Opens a layout pass: stores the origin and the position, and answers a, this cell's top-left
    // corner as the children see it (origin plus offset), and b, which turns a child's origin into
    // its position within the inner box.
    void StartLayout(const Core::C2DPoint& origin, const Core::C2DPoint& position, Core::C2DPoint& a,
                     Core::C2DPoint& b);

    // Step around a layout pass: children announce their new size and position once, at the end.
    using CSuspended = std::vector<std::pair<CChildEntryPtr, bool>>;
    static void SuspendNotifications(const CChildList& list, CSuspended& suspended);
    static void ResumeNotifications(CSuspended& suspended);

    Core::C2DSize contentSize;

private:
    void OnOptionsChanged() { Update(); }

    Core::TCommand<CBaseGroupLayoutCell> updateCommand{this, &CBaseGroupLayoutCell::OnOptionsChanged};
    int32_t hMargin;
    int32_t vMargin;
    Core::C2DSize requestedSize;
    Core::Align::EHAlign internalHAlign = Core::Align::EHAlign::Left;
    Core::Align::EVAlign internalVAlign = Core::Align::EVAlign::Top;
    bool fitWidth = true;
    bool fitHeight = true;
};

// Children in a row, in a column (optionally wrapping to further lines) or on top of each other.
// GUI thread only.
class CGroupLayoutCell : public CBaseGroupLayoutCell
{
public:
    CGroupLayoutCell(int32_t width, int32_t height, int32_t hMargin, int32_t vMargin, int32_t spacing,
                     ELayoutType type);
    CGroupLayoutCell(const Core::C2DSize& requestedSize, int32_t hMargin, int32_t vMargin, int32_t spacing,
                     ELayoutType type);
    // Deletes the owned children; the others are left detached.
    ~CGroupLayoutCell() override;

    ILayoutOptions* AddChild(ILayoutCell* child, const CLayoutOptions& options, uint32_t owned) override;
    void RemoveChild(ILayoutCell* child, bool destroy) override;
    void SetInsertAfter(ILayoutCell* child) override;
    ILayoutCell* GetInsertAfter() const override;

    void Clear() override;
    void Layout(const Core::C2DPoint& origin, const Core::C2DPoint& position) override;
    void SetUpdatesEnabled(bool enabled) override;
    bool EnableNotifications(bool enable) override;
    void ComputeContentSize(bool recompute) override;

    void SetSpacing(int32_t spacing);
    int32_t GetSpacing() const noexcept { return spacing; }
    void SetLayoutType(ELayoutType type);
    ELayoutType GetLayoutType() const noexcept { return layoutType; }
    void SetReflow(bool reflow);
    bool GetReflow() const noexcept { return reflow; }

    size_t GetChildCount() const noexcept { return children.size(); }

private:
    // Walks the visible children by index: the callbacks may run listeners that change the list.
    template <class F>
    void ForEachVisible(F&& f);
    // The same, with the size each child counts with.
    template <class F>
    void ForEachMeasured(bool recompute, F&& f);
    // Every child in order for a row or column placement: hidden ones are parked at (0, 0), the
    // visible ones handed to f.
    template <class F>
    void ForEachPlaced(F&& f);
    // Row (horizontal true) or column measuring and placement, written once for both axes.
    void ComputeLineContent(bool horizontal, bool recompute);
    void ComputeWrappedContent(bool horizontal, bool recompute);
    void ComputeStackContent(bool recompute);
    float ApplyRelativeSizes();
    void DistributeFlex(float flexTotal);
    void PlaceLine(bool horizontal, const Core::C2DPoint& a, const Core::C2DPoint& b);
    void PlaceWrapped(bool horizontal, const Core::C2DPoint& a, const Core::C2DPoint& b);
    void PlaceStack(const Core::C2DPoint& a, const Core::C2DPoint& b);

    CChildList children;
    // Index before which AddChild inserts; the size of the list means the end.
    size_t insertionPoint = 0;
    int32_t spacing;
    ELayoutType layoutType;
    bool reflow = false;
};

} // namespace Pellit::Layout
