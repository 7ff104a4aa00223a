#pragma once

#include <cstdint>
#include <utility>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Core/Align.h"
#include "Common/Pellit/Core/Dirty.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Layout/LayoutOptions.h"

namespace Pellit::Layout {

// Stored as a plain 32-bit value; a group of any other type measures and places nothing.
enum class ELayoutType : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Stack = 2,
};

class IGroupLayoutCell;

// A rectangle of a layout tree. Every operation is for the GUI thread only.
class ILayoutCell : public virtual Graphics::I2DSize
{
public:
    // Removes (and deletes the owned) children.
    virtual void Clear() = 0;
    // Lays the cell out again at its last origin.
    virtual void Relayout() = 0;
    // Measures the cell, then lays it out as a root at the origin.
    virtual void LayoutAt(const Core::C2DPoint& origin) = 0;
    // Recomputes the natural size when the cell is dirty.
    virtual void UpdateSize() = 0;
    // Places the cell with its top-left corner at origin; position is relative to the parent's inner
    // box. Lays out the children.
    virtual void Layout(const Core::C2DPoint& origin, const Core::C2DPoint& position) = 0;
    virtual bool HasParent() const = 0;
    // Called by the parent's AddChild; options is the parent's copy for this cell (owned by the parent).
    virtual void SetParent(IGroupLayoutCell* parent, ILayoutOptions* options) = 0;
    virtual void Detach() = 0;
    // A hidden cell takes no room in its parent.
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // Visible, and so are all ancestors.
    virtual bool IsShown() const = 0;
    virtual void SetUpdatesEnabled(bool enabled) = 0;
    virtual bool AreUpdatesEnabled() const = 0;
    // Marks the cell dirty and, with updates enabled, lays out the cell or its parent.
    virtual void Update() = 0;
    // Suspends or resumes the size and position events; answers the previous state.
    virtual bool EnableNotifications(bool enable) = 0;
    virtual Core::C2DPoint& GetPosition(Core::C2DPoint& out) const = 0;
    virtual Core::IEventProvider& GetPositionEvents() = 0;
    // Fixed sides ignore SetSize and the size constraints.
    virtual void SetFixedSize(const Core::C2DSize& size) = 0;
    virtual void SetFixedHeight(const Core::C2DSize& size) = 0;
    virtual void SetFixedWidth(const Core::C2DSize& size) = 0;
    // A negative side means no limit; a minimum beats a smaller maximum.
    virtual void SetMaxSize(const Core::C2DSize& size) = 0;
    virtual Core::C2DSize& GetMaxSize(Core::C2DSize& out) const = 0;
    virtual void SetMinSize(const Core::C2DSize& size) = 0;
    virtual Core::C2DSize& GetMinSize(Core::C2DSize& out) const = 0;
    virtual Core::C2DVector& GetOffset(Core::C2DVector& out) const = 0;
    // Moves everything the cell places; lays the cell out at once.
    virtual void SetOffset(const Core::C2DVector& offset) = 0;
};

using CInternalAlign = std::pair<Core::Align::EHAlign, Core::Align::EVAlign>;

// A cell with children. GUI thread only.
class IGroupLayoutCell : public virtual ILayoutCell
{
public:
    // Stores a copy of options for the child and answers it; null (and nothing added) for a null child
    // or when the group cannot take one now. With owned 1 the group deletes the child.
    virtual ILayoutOptions* AddChild(ILayoutCell* child, const CLayoutOptions& options, uint32_t owned) = 0;
    // Deletes the child only when destroy is set and the child was added as owned.
    virtual void RemoveChild(ILayoutCell* child, bool destroy) = 0;
    // Later AddChild calls insert after this child; null inserts at the front.
    virtual void SetInsertAfter(ILayoutCell* child) = 0;
    virtual ILayoutCell* GetInsertAfter() const = 0;
    virtual void SetHorizontalFit(bool fit) = 0;
    virtual void SetVerticalFit(bool fit) = 0;
    // The size on the axes that do not fit their content.
    virtual void SetRequestedSize(const Core::C2DSize& size) = 0;
    virtual void SetInternalAlign(const CInternalAlign& align) = 0;
    virtual void SetInternalHAlign(Core::Align::EHAlign align) = 0;
    virtual Core::Align::EHAlign GetInternalHAlign() const = 0;
    virtual void SetInternalVAlign(Core::Align::EVAlign align) = 0;
    virtual Core::Align::EVAlign GetInternalVAlign() const = 0;
    virtual void SetHMargin(int32_t margin) = 0;
    virtual int32_t GetHMargin() const = 0;
    virtual void SetVMargin(int32_t margin) = 0;
    virtual int32_t GetVMargin() const = 0;
};

// Size, position, constraints, visibility and the update protocol shared by every cell. A new cell is
// dirty, detached, visible, with notifications on and updates off, so building a tree lays nothing out.
class CLayoutCell : public virtual ILayoutCell
{
public:
    CLayoutCell() { dirty.SetDirty(); }
    CLayoutCell(const CLayoutCell&) = delete;
    CLayoutCell& operator=(const CLayoutCell&) = delete;
    // Leaves the parent, so that a group never keeps a pointer to a deleted child.
    ~CLayoutCell() override;

    // After a fixed side changed: the cell and then its parent (or itself, as a root) must be laid out.
    virtual void FixedSizeChanged();

    Core::C2DSize GetSize() const override { return size; }
    Core::IEventProvider& GetSizeEvents() override { return sizeEvents; }
    void SetSize(const Core::C2DSize& size) override;

    void Relayout() override;
    void LayoutAt(const Core::C2DPoint& origin) override;
    bool HasParent() const override { return parent != nullptr; }
    void SetParent(IGroupLayoutCell* parent, ILayoutOptions* options) override;
    void Detach() override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override { return visible; }
    bool IsShown() const override;
    void SetUpdatesEnabled(bool enabled) override;
    bool AreUpdatesEnabled() const override { return updatesEnabled; }
    void Update() override;
    bool EnableNotifications(bool enable) override;
    Core::C2DPoint& GetPosition(Core::C2DPoint& out) const override;
    Core::IEventProvider& GetPositionEvents() override { return positionEvents; }
    void SetFixedSize(const Core::C2DSize& size) override;
    void SetFixedHeight(const Core::C2DSize& size) override;
    void SetFixedWidth(const Core::C2DSize& size) override;
    void SetMaxSize(const Core::C2DSize& size) override;
    Core::C2DSize& GetMaxSize(Core::C2DSize& out) const override;
    void SetMinSize(const Core::C2DSize& size) override;
    Core::C2DSize& GetMinSize(Core::C2DSize& out) const override;
    Core::C2DVector& GetOffset(Core::C2DVector& out) const override;
    void SetOffset(const Core::C2DVector& offset) override;

    // The last origin given to Layout.
    Core::C2DPoint& GetOrigin(Core::C2DPoint& out) const;
    IGroupLayoutCell* GetParent() const noexcept { return parent; }
    // The parent's copy of the options of this cell; null while detached.
    ILayoutOptions* GetLayoutOptions() const noexcept { return options; }
    bool IsDirty() const { return dirty.IsDirty(); }

protected:
    // Used by every Layout: stores the position and announces a change.
    void SetPosition(const Core::C2DPoint& position);
    void SetOrigin(const Core::C2DPoint& origin_) noexcept { origin = origin_; }
    const Core::C2DPoint& Origin() const noexcept { return origin; }
    const Core::C2DPoint& Position() const noexcept { return position; }
    const Core::C2DVector& Offset() const noexcept { return offset; }
    const Core::C2DSize& MaxSize() const noexcept { return maxSize; }
    const Core::C2DSize& MinSize() const noexcept { return minSize; }
    bool IsWidthFixed() const noexcept { return widthFixed; }
    bool IsHeightFixed() const noexcept { return heightFixed; }
    void SetDirtyFlag() { dirty.SetDirty(); }
    void ClearDirtyFlag() { dirty.ClearDirty(); }

private:
    Core::CDirty dirty;
    Core::C2DVector offset;
    Core::C2DPoint origin;
    Core::C2DPoint position;
    Core::C2DSize size;
    Core::C2DPoint savedPosition;
    Core::C2DSize savedSize;
    IGroupLayoutCell* parent = nullptr;
    ILayoutOptions* options = nullptr;
    Core::CEventProvider sizeEvents;
    Core::CEventProvider positionEvents;
    bool notificationsEnabled = true;
    // Set while the destructor leaves the parent: a dying cell announces nothing.
    bool destroying = false;
    bool updatesEnabled = false;
    bool visible = true;
    bool parentUpdatePending = false;
    bool widthFixed = false;
    bool heightFixed = false;
    Core::C2DSize maxSize{-1, -1};
    Core::C2DSize minSize{-1, -1};
};

} // namespace Pellit::Layout
