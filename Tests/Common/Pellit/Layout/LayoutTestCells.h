#pragma once
// Doubles shared by the layout tests: a leaf cell that records its layouts and event counters.

#include <functional>
#include <optional>
#include <utility>

#include "Common/Pellit/Layout/GroupLayoutCell.h"
#include "Support/CountingNotify.h"

namespace Pellit::Layout::Testing {

// A cell without children whose natural size is whatever SetSize last gave it.
class CLeafCell : public CLayoutCell
{
public:
    CLeafCell() = default;
    CLeafCell(int32_t width, int32_t height) { SetSize(Core::C2DSize(width, height)); }
    ~CLeafCell() override
    {
        if (deleted != nullptr)
            ++*deleted;
    }

    void Clear() override { ++clears; }
    void UpdateSize() override
    {
        ++updateSizes;
        if (natural)
            SetSize(*natural);
    }
    void Layout(const Core::C2DPoint& origin, const Core::C2DPoint& position) override
    {
        SetOrigin(origin);
        SetPosition(position);
        ++layouts;
        if (onLayout)
            onLayout();
    }

    Core::C2DPoint Origin() const
    {
        Core::C2DPoint p;
        return GetOrigin(p);
    }
    Core::C2DPoint Position() const
    {
        Core::C2DPoint p;
        return GetPosition(p);
    }

    // When set, measuring brings the cell back to this size.
    std::optional<Core::C2DSize> natural;
    int layouts = 0;
    int updateSizes = 0;
    int clears = 0;
    int* deleted = nullptr;
    std::function<void()> onLayout;
};

using CCounter = ZMTest::CCountingNotify;

// Runs an action on every notification.
class CAction : public Core::INotify
{
public:
    explicit CAction(std::function<void()> action_) : action(std::move(action_)) {}
    void Notify() override
    {
        if (action)
            action();
    }
    std::function<void()> action;
};

inline CLayoutOptions Options(float width = -1.0f, float height = -1.0f, float flex = 0.0f)
{
    CLayoutOptions o;
    o.SetWidth(width);
    o.SetHeight(height);
    o.SetFlex(flex);
    return o;
}

inline Core::C2DSize ContentOf(const CBaseGroupLayoutCell& cell)
{
    Core::C2DSize s;
    return cell.GetContentSize(s);
}

inline Core::C2DPoint PositionOf(const ILayoutCell& cell)
{
    Core::C2DPoint p;
    return cell.GetPosition(p);
}

} // namespace Pellit::Layout::Testing
