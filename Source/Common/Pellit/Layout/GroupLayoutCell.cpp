/*
 * Arranges children on top of each other, in a row or in a column, the last two optionally wrapped
 * into lines. Work comes in two phases: ComputeContentSize measures the children into contentSize,
 * and Layout then sets relative sizes, shares out free space by flex and gives the children their
 * positions. Placing reads contentSize, so it is measured again without recompute whenever Layout
 * has resized a child. Calls into children can run listeners that change the list, so the loops go
 * by index and hold each entry by shared pointer.
 */
#include "Common/Pellit/Layout/GroupLayoutCell.h"

#include <algorithm>

#include "Common/Pellit/Layout/LayoutMath.h"

namespace Pellit::Layout {

using Core::C2DPoint;
using Core::C2DSize;
using Detail::Clamp32;

namespace {

// Rows and columns are measured and placed by the same code: "main" is the axis along which the
// children follow each other, "cross" the other one.
int32_t Main(const C2DSize& s, bool horizontal) { return horizontal ? s.width : s.height; }
int32_t Cross(const C2DSize& s, bool horizontal) { return horizontal ? s.height : s.width; }
int32_t Main(const C2DPoint& p, bool horizontal) { return horizontal ? p.x : p.y; }
int32_t Cross(const C2DPoint& p, bool horizontal) { return horizontal ? p.y : p.x; }

// The way back from Main and Cross: main 30 and cross 10 give 30 x 10 in a row and 10 x 30 in a
// column. Callers calculate in 64 bits, and only the result is narrowed.
C2DSize MakeSize(int64_t main, int64_t cross, bool horizontal)
{
    return horizontal ? C2DSize(Clamp32(main), Clamp32(cross)) : C2DSize(Clamp32(cross), Clamp32(main));
}

C2DPoint MakePoint(int64_t main, int64_t cross, bool horizontal)
{
    return horizontal ? C2DPoint(Clamp32(main), Clamp32(cross)) : C2DPoint(Clamp32(cross), Clamp32(main));
}

C2DPoint Add(const C2DPoint& p, const C2DPoint& q)
{
    return C2DPoint(Clamp32(int64_t{p.x} + q.x), Clamp32(int64_t{p.y} + q.y));
}

bool MainPositionSet(const CLayoutOptions& o, bool horizontal)
{
    return horizontal ? o.IsHPositionSet() : o.IsVPositionSet();
}
bool CrossPositionSet(const CLayoutOptions& o, bool horizontal)
{
    return horizontal ? o.IsVPositionSet() : o.IsHPositionSet();
}
int32_t MainPosition(const CLayoutOptions& o, bool horizontal)
{
    return horizontal ? o.GetHPosition() : o.GetVPosition();
}
int32_t CrossPosition(const CLayoutOptions& o, bool horizontal)
{
    return horizontal ? o.GetVPosition() : o.GetHPosition();
}
// Both alignment enums become plain integers so that one AlignedStart call serves either axis;
// this relies on their values running in parallel.
int32_t CrossAlign(const CLayoutOptions& o, bool horizontal)
{
    return horizontal ? static_cast<int32_t>(o.GetVAlign()) : static_cast<int32_t>(o.GetHAlign());
}

bool IsVisibleEntry(const CChildEntry& e) { return e.child != nullptr && e.child->IsVisible(); }

} // namespace

CGroupLayoutCell::CGroupLayoutCell(int32_t width, int32_t height, int32_t hMargin, int32_t vMargin, int32_t spacing_,
                                   ELayoutType type)
    : CGroupLayoutCell(C2DSize(width, height), hMargin, vMargin, spacing_, type)
{}

CGroupLayoutCell::CGroupLayoutCell(const C2DSize& requestedSize, int32_t hMargin, int32_t vMargin, int32_t spacing_,
                                   ELayoutType type)
    : CBaseGroupLayoutCell(requestedSize, hMargin, vMargin),
      spacing(spacing_),
      layoutType(type)
{}

// Hidden children are skipped and so take no room in the measurement. The size is read again in
// each round and the entry is copied, so f may remove children, even the current one.
template <class F>
void CGroupLayoutCell::ForEachVisible(F&& f)
{
    for (size_t i = 0; i < children.size(); ++i) {
        const CChildEntryPtr entry = children[i];
        if (IsVisibleEntry(*entry))
            f(*entry);
    }
}

// Measuring may remove the child after the visibility check; f is then still called, with a
// default size. So f may use the entry's options but must not rely on its child.
template <class F>
void CGroupLayoutCell::ForEachMeasured(bool recompute, F&& f)
{
    ForEachVisible([&](CChildEntry& entry) {
        C2DSize sz;
        GetChildSize(sz, entry, recompute);
        f(entry, sz);
    });
}

// Unlike the measuring loops it also reaches hidden children and lays them out at (0, 0). f gets
// the shared pointer itself, so PlaceWrapped can keep the entry beyond the loop.
template <class F>
void CGroupLayoutCell::ForEachPlaced(F&& f)
{
    for (size_t i = 0; i < children.size(); ++i) {
        const CChildEntryPtr entry = children[i];
        ILayoutCell* child = entry->child;
        if (child == nullptr)
            continue;
        if (child->IsVisible())
            f(entry, *child);
        else
            child->Layout(C2DPoint(0, 0), C2DPoint(0, 0));
    }
}

CGroupLayoutCell::~CGroupLayoutCell()
{
    // The list is emptied before any child is released, so code called back meanwhile finds a
    // group without children.
    CChildList list;
    list.swap(children);
    ReleaseAll(list, true);
}

// Inserts at the insertion point and moves it behind the new child, so that several calls keep
// their order: with A, B and the point at 1, adding X and then Y gives A, X, Y, B. Returns null
// for a null child, for this group itself and for one of its ancestors.
ILayoutOptions* CGroupLayoutCell::AddChild(ILayoutCell* child, const CLayoutOptions& options, uint32_t owned)
{
    CChildEntryPtr entry = NewEntry(child, options, owned);
    if (entry == nullptr)
        return nullptr;
    // Leaving a former parent may have been leaving this group: the insertion point moved to the end.
    const size_t at = std::min(insertionPoint, children.size());
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), entry);
    insertionPoint = at + 1;
    return Adopt(*entry);
}

// The insertion point goes to the end in either case, also when the child is not in this group;
// nothing else happens then.
void CGroupLayoutCell::RemoveChild(ILayoutCell* child, bool destroy)
{
    const auto found =
        std::find_if(children.begin(), children.end(), [child](const CChildEntryPtr& e) { return e->child == child; });
    if (child == nullptr || found == children.end()) {
        insertionPoint = children.size();
        return;
    }
    // Copied because erase invalidates found and drops the list's share, while ReleaseEntry still
    // needs the entry.
    const CChildEntryPtr entry = *found;
    children.erase(found);
    insertionPoint = children.size();
    ReleaseEntry(*entry, destroy);
    Update();
}

// Null puts the next child at the front, and a child that is not in the group puts it at the end.
void CGroupLayoutCell::SetInsertAfter(ILayoutCell* child)
{
    if (child == GetInsertAfter())
        return;
    if (child == nullptr) {
        insertionPoint = 0;
        return;
    }
    const auto found =
        std::find_if(children.begin(), children.end(), [child](const CChildEntryPtr& e) { return e->child == child; });
    insertionPoint = found == children.end() ? children.size() : static_cast<size_t>(found - children.begin()) + 1;
}

// Null means that the next child goes to the front, which is also the answer for an empty group. A
// point at or past the end gives the last child.
ILayoutCell* CGroupLayoutCell::GetInsertAfter() const
{
    if (children.empty() || insertionPoint == 0)
        return nullptr;
    if (insertionPoint >= children.size())
        return children.back()->child;
    return children[insertionPoint - 1]->child;
}

// Goes further than releasing: Clear is also called on each child, including those the group does
// not own, which survive but are no longer attached.
void CGroupLayoutCell::Clear()
{
    CChildList list;
    list.swap(children);
    insertionPoint = 0;
    ReleaseAll(list, true, true);
    Update();
}

void CGroupLayoutCell::SetUpdatesEnabled(bool enabled)
{
    // By index: enabling updates lays cells out, and listeners may change the list meanwhile.
    for (size_t i = 0; i < children.size(); ++i) {
        const CChildEntryPtr entry = children[i];
        if (entry->child != nullptr)
            entry->child->SetUpdatesEnabled(enabled);
    }
    CLayoutCell::SetUpdatesEnabled(enabled);
}

// Passes the switch down to the whole subtree, but returns only what CLayoutCell reports for this
// cell. SuspendNotifications in a parent group relies on that result.
bool CGroupLayoutCell::EnableNotifications(bool enable)
{
    for (size_t i = 0; i < children.size(); ++i) {
        const CChildEntryPtr entry = children[i];
        if (entry->child != nullptr)
            entry->child->EnableNotifications(enable);
    }
    return CLayoutCell::EnableNotifications(enable);
}

void CGroupLayoutCell::SetSpacing(int32_t spacing_)
{
    if (spacing_ == spacing)
        return;
    spacing = spacing_;
    Update();
}

void CGroupLayoutCell::SetLayoutType(ELayoutType type)
{
    if (type == layoutType)
        return;
    layoutType = type;
    Update();
}

void CGroupLayoutCell::SetReflow(bool reflow_)
{
    if (reflow_ == reflow)
        return;
    reflow = reflow_;
    Update();
}

// Dispatches on the layout type; reflow matters only for rows and columns. A type outside the
// enum's three cases leaves contentSize as it was.
void CGroupLayoutCell::ComputeContentSize(bool recompute)
{
    switch (layoutType) {
    case ELayoutType::Stack:
        ComputeStackContent(recompute);
        break;
    case ELayoutType::Horizontal:
    case ELayoutType::Vertical: {
        const bool horizontal = layoutType == ELayoutType::Horizontal;
        if (GetReflow())
            ComputeWrappedContent(horizontal, recompute);
        else
            ComputeLineContent(horizontal, recompute);
        break;
    }
    default:
        break;
    }
}

// The largest need on each axis wins, because stacked children share the same room. With margin 5
// a child 40 wide needs 50. If it is positioned at 20 it needs 65: the position counts from the
// group's edge, so only the trailing margin is added.
void CGroupLayoutCell::ComputeStackContent(bool recompute)
{
    const int64_t hMargin = GetHMargin();
    const int64_t vMargin = GetVMargin();
    int64_t width = 0;
    int64_t height = 0;
    ForEachMeasured(recompute, [&](const CChildEntry& entry, const C2DSize& sz) {
        const CLayoutOptions& o = entry.options;
        width = std::max(width, o.IsHPositionSet() ? hMargin + o.GetHPosition() + sz.width : sz.width + 2 * hMargin);
        height =
            std::max(height, o.IsVPositionSet() ? vMargin + o.GetVPosition() + sz.height : sz.height + 2 * vMargin);
    });
    contentSize = C2DSize(Clamp32(width), Clamp32(height));
}

// Adds up the children along the main axis and takes the largest need across it. With margin 5,
// spacing 3 and lengths 10 and 20, run goes 5, 18, 41, and the result is 41 - 3 + 5 = 43. An
// explicitly positioned child restarts the run at its own position.
void CGroupLayoutCell::ComputeLineContent(bool horizontal, bool recompute)
{
    const int64_t mainMargin = horizontal ? GetHMargin() : GetVMargin();
    const int64_t crossMargin = horizontal ? GetVMargin() : GetHMargin();
    int64_t run = mainMargin;
    int64_t crossNeed = 0;
    bool any = false;
    ForEachMeasured(recompute, [&](const CChildEntry& entry, const C2DSize& sz) {
        const CLayoutOptions& o = entry.options;
        any = true;
        run = MainPositionSet(o, horizontal) ? int64_t{MainPosition(o, horizontal)} + Main(sz, horizontal)
                                             : run + Main(sz, horizontal);
        run += spacing;
        const int64_t need = CrossPositionSet(o, horizontal)
                                 ? crossMargin + CrossPosition(o, horizontal) + Cross(sz, horizontal)
                                 : Cross(sz, horizontal) + 2 * crossMargin;
        crossNeed = std::max(crossNeed, need);
    });
    // Spacing belongs between children, so the one added after the last child comes off again.
    // Without children none was added, and just the two margins remain.
    const int64_t main = (any ? run - spacing : run) + mainMargin;
    contentSize = MakeSize(main, crossNeed, horizontal);
}

// Breaks the children into lines as PlaceWrapped does and measures the block of lines. With limit
// 50, spacing 5, cross margin 4 and three children of 20 x 10 in a row, two fit the first line and
// the third opens another; the height is 10 + 4 + 10 + 8 = 32.
void CGroupLayoutCell::ComputeWrappedContent(bool horizontal, bool recompute)
{
    const int64_t mainMargin = horizontal ? GetHMargin() : GetVMargin();
    const int64_t crossMargin = horizontal ? GetVMargin() : GetHMargin();
    const bool fitMain = horizontal ? GetHorizontalFit() : GetVerticalFit();
    const bool fixedMain = horizontal ? IsWidthFixed() : IsHeightFixed();
    C2DSize requested;
    GetRequestedSize(requested);
    // A side that fits its content or is fixed has no usable request, so its maximum sets the line
    // length, or the present size if the maximum is negative.
    const int64_t available = (fitMain || fixedMain) ? (Main(MaxSize(), horizontal) >= 0 ? Main(MaxSize(), horizontal)
                                                                                         : Main(GetSize(), horizontal))
                                                     : Main(requested, horizontal);
    const int64_t limit = available - 2 * mainMargin;

    int64_t x = 0;
    int64_t lineCross = 0;
    int64_t contentMain = 0;
    int64_t contentCross = 0;
    uint32_t inLine = 0;
    ForEachMeasured(recompute, [&](const CChildEntry& entry, const C2DSize& sz) {
        const CLayoutOptions& o = entry.options;
        const int64_t length = Main(sz, horizontal);
        const bool positioned = MainPositionSet(o, horizontal);
        const int64_t start = positioned ? int64_t{MainPosition(o, horizontal)} : 0;
        // x already includes the spacing after the previous child. The second condition lets the
        // first child open a line without a comparison.
        if (length + x > limit || inLine == 0) {
            // The closed line still counts the spacing after its last child.
            contentMain = std::max(contentMain, x);
            x = positioned ? start + length : length;
            // Lines are separated by the cross margin, the same distance PlaceWrapped gives its
            // outer group as spacing. Before the first line there is nothing to add.
            contentCross += lineCross;
            if (inLine > 0)
                contentCross += crossMargin;
            lineCross = 0;
            inLine = 0;
        } else {
            x = positioned ? start + length : x + length;
        }
        x += spacing;
        lineCross = std::max(lineCross, Cross(sz, horizontal) + (CrossPositionSet(o, horizontal)
                                                                     ? crossMargin + CrossPosition(o, horizontal)
                                                                     : int64_t{0}));
        ++inLine;
    });
    if (inLine > 0)
        x -= spacing;
    contentMain = std::max(contentMain, x) + 2 * mainMargin;
    contentCross += lineCross + 2 * crossMargin;
    contentSize = MakeSize(contentMain, contentCross, horizontal);
}

// Gives relative sides their share of the room inside the margins; a group 210 wide with margin 5
// has 200 to divide. Returns the total flex for DistributeFlex: the sum along a line, but the
// maximum in a stack, where children do not compete for length.
float CGroupLayoutCell::ApplyRelativeSizes()
{
    const bool stack = layoutType == ELayoutType::Stack;
    const C2DSize own = GetSize();
    const int64_t innerWidth = int64_t{own.width} - 2 * int64_t{GetHMargin()};
    const int64_t innerHeight = int64_t{own.height} - 2 * int64_t{GetVMargin()};
    float flexTotal = 0.0f;
    bool resized = false;
    ForEachVisible([&](CChildEntry& entry) {
        const CLayoutOptions& o = entry.options;
        flexTotal = stack ? std::max(flexTotal, o.GetFlex()) : flexTotal + o.GetFlex();
        const C2DSize current = entry.child->GetSize();
        C2DSize relative = current;
        if (o.GetWidth() >= 0.0f)
            relative.width = Detail::Fraction(innerWidth, o.GetWidth());
        if (o.GetHeight() >= 0.0f)
            relative.height = Detail::Fraction(innerHeight, o.GetHeight());
        if (relative != current) {
            entry.child->SetSize(relative);
            resized = true;
        }
    });
    // Measured without recompute, so the sizes just set count in full. With recompute they would
    // shrink back to their minimums.
    if (resized)
        ComputeContentSize(false);
    return flexTotal;
}

// Hands the free main length to the children in proportion to their flex. Content larger than the
// group makes the free length negative, so the same steps shrink the children. flexTotal must not
// be 0, since it is the divisor; Layout checks that.
void CGroupLayoutCell::DistributeFlex(float flexTotal)
{
    const bool stack = layoutType == ELayoutType::Stack;
    const bool horizontal = layoutType == ELayoutType::Horizontal;
    if (!stack && !horizontal && layoutType != ELayoutType::Vertical)
        return;
    const C2DSize own = GetSize();
    const int64_t free = int64_t{Main(own, horizontal)} - Main(contentSize, horizontal);
    if (!stack && free == 0)
        return;
    const int64_t innerWidth = int64_t{own.width} - 2 * int64_t{GetHMargin()};
    const int64_t innerHeight = int64_t{own.height} - 2 * int64_t{GetVMargin()};
    const float perUnit = stack ? 0.0f : static_cast<float>(free) / flexTotal;
    float carry = 0.0f;
    bool resized = false;
    ForEachVisible([&](CChildEntry& entry) {
        const float flex = entry.options.GetFlex();
        if (flex == 0.0f)
            return;
        const C2DSize s = entry.child->GetSize();
        C2DSize grown;
        if (stack) {
            // No carry: every child takes its share of what it leaves free itself.
            const float ratio = flex / flexTotal;
            grown = C2DSize(
                Clamp32(s.width + int64_t{Detail::RoundHalfAway(static_cast<float>(innerWidth - s.width) * ratio)}),
                Clamp32(s.height + int64_t{Detail::RoundHalfAway(static_cast<float>(innerHeight - s.height) * ratio)}));
        } else {
            // The carry hands each rounding remainder on, so that the shares add up to the free length.
            carry += perUnit * flex;
            const int32_t share = Detail::RoundHalfAway(carry);
            carry -= static_cast<float>(share);
            grown = MakeSize(int64_t{Main(s, horizontal)} + share, Cross(s, horizontal), horizontal);
        }
        if (grown != s) {
            entry.child->SetSize(grown);
            resized = true;
        }
    });
    // PlaceLine aligns by the length still free, so contentSize must include what was just handed
    // out; otherwise the children would be shifted by space already used.
    if (resized)
        ComputeContentSize(false);
}

void CGroupLayoutCell::Layout(const C2DPoint& origin, const C2DPoint& position)
{
    C2DPoint a;
    C2DPoint b;
    StartLayout(origin, position, a, b);

    CSuspended suspended;
    // Children stay quiet from here until ResumeNotifications, while the pass itself resizes and
    // moves them.
    SuspendNotifications(children, suspended);
    const float flexTotal = ApplyRelativeSizes();
    // With reflow the flex is left to PlaceWrapped, whose line groups share out the free length
    // line by line.
    if (flexTotal != 0.0f && !reflow)
        DistributeFlex(flexTotal);
    switch (layoutType) {
    case ELayoutType::Stack:
        PlaceStack(a, b);
        break;
    case ELayoutType::Horizontal:
    case ELayoutType::Vertical: {
        const bool horizontal = layoutType == ELayoutType::Horizontal;
        if (reflow)
            PlaceWrapped(horizontal, a, b);
        else
            PlaceLine(horizontal, a, b);
        break;
    }
    default:
        break;
    }
    ResumeNotifications(suspended);
}

// Places each child independently of the others, so they may overlap. Hidden children get a
// regular place too, unlike in a line. A set position counts from the group's corner without the
// margin, as in ComputeStackContent.
void CGroupLayoutCell::PlaceStack(const C2DPoint& a, const C2DPoint& b)
{
    const C2DSize own = GetSize();
    for (size_t i = 0; i < children.size(); ++i) {
        const CChildEntryPtr entry = children[i];
        if (entry->child == nullptr)
            continue;
        const CLayoutOptions& o = entry->options;
        const C2DSize sz = entry->child->GetSize();
        const int64_t x = o.IsHPositionSet() ? int64_t{a.x} + o.GetHPosition()
                                             : Detail::AlignedStart(static_cast<int32_t>(o.GetHAlign()), a.x,
                                                                    GetHMargin(), own.width, sz.width);
        const int64_t y = o.IsVPositionSet() ? int64_t{a.y} + o.GetVPosition()
                                             : Detail::AlignedStart(static_cast<int32_t>(o.GetVAlign()), a.y,
                                                                    GetVMargin(), own.height, sz.height);
        const C2DPoint p(Clamp32(x), Clamp32(y));
        entry->child->Layout(p, Add(p, b));
    }
}

void CGroupLayoutCell::PlaceLine(bool horizontal, const C2DPoint& a, const C2DPoint& b)
{
    const C2DSize own = GetSize();
    const int32_t mainMargin = horizontal ? GetHMargin() : GetVMargin();
    const int32_t crossMargin = horizontal ? GetVMargin() : GetHMargin();
    const int32_t internalAlign =
        horizontal ? static_cast<int32_t>(GetInternalHAlign()) : static_cast<int32_t>(GetInternalVAlign());
    int64_t cursor = int64_t{Main(a, horizontal)} + mainMargin;
    const int64_t free = int64_t{Main(own, horizontal)} - Main(contentSize, horizontal);
    // The whole run is shifted as one block: with length 100 and content 60, value 1 moves it by
    // 20 and value 2 by 40. If the content is too long, the shift is negative and the run begins
    // before the margin.
    if (free != 0) {
        if (internalAlign == 1)
            cursor += free / 2;
        else if (internalAlign == 2)
            cursor += free;
    }
    ForEachPlaced([&](const CChildEntryPtr& entry, ILayoutCell& child) {
        const CLayoutOptions& o = entry->options;
        const C2DSize sz = child.GetSize();
        const int64_t main =
            MainPositionSet(o, horizontal) ? int64_t{Main(a, horizontal)} + MainPosition(o, horizontal) : cursor;
        const int64_t cross = CrossPositionSet(o, horizontal)
                                  ? int64_t{Cross(a, horizontal)} + CrossPosition(o, horizontal)
                                  : Detail::AlignedStart(CrossAlign(o, horizontal), Cross(a, horizontal), crossMargin,
                                                         Cross(own, horizontal), Cross(sz, horizontal));
        const C2DPoint p = MakePoint(main, cross, horizontal);
        child.Layout(p, Add(p, b));
        // Children after an explicitly positioned one follow it.
        cursor = int64_t{Main(p, horizontal)} + Main(sz, horizontal) + spacing;
    });
}

void CGroupLayoutCell::PlaceWrapped(bool horizontal, const C2DPoint& a, const C2DPoint& b)
{
    // The lines are measured and placed by temporary groups, one per line, each child stood for by a
    // proxy of its size that carries its options; the result is copied back to the children.
    const C2DSize own = GetSize();
    const CInternalAlign internalAlign(GetInternalHAlign(), GetInternalVAlign());
    // The outer group runs across the lines: a wrapped row becomes a column of rows. It has this
    // group's margins and size, and it owns the lines, which own the proxies, so all of them go
    // when it leaves scope.
    CGroupLayoutCell outer(own, GetHMargin(), GetVMargin(), horizontal ? GetVMargin() : GetHMargin(),
                           horizontal ? ELayoutType::Vertical : ELayoutType::Horizontal);
    outer.SetSize(own);
    outer.SetFit(false);
    outer.SetInternalAlign(internalAlign);
    const int64_t limit =
        int64_t{Main(outer.GetSize(), horizontal)} - 2 * int64_t{horizontal ? GetHMargin() : GetVMargin()};

    // entry keeps the real child's record alive even if the child is removed meanwhile; line and
    // proxy are borrowed from outer and valid only as long as it exists.
    struct CPlaced
    {
        CChildEntryPtr entry;
        CGroupLayoutCell* line;
        CGroupLayoutCell* proxy;
    };
    std::vector<CPlaced> placed;
    CGroupLayoutCell* line = nullptr;
    int64_t x = 0;
    ForEachPlaced([&](const CChildEntryPtr& entry, ILayoutCell& child) {
        const C2DSize sz = child.GetSize();
        // An empty group with fit switched off reports exactly the requested size, so it takes the
        // same room as the child.
        auto* proxy = new CGroupLayoutCell(sz, 0, 0, 0, ELayoutType::Vertical);
        proxy->SetFit(false);
        // The same test as in ComputeWrappedContent. The null check opens the first line, and a
        // child longer than the limit still gets a line, so no line stays empty.
        if (line == nullptr || Main(sz, horizontal) + x > limit) {
            line = new CGroupLayoutCell(MakeSize(limit, 0, horizontal), 0, 0, spacing, layoutType);
            line->SetInternalAlign(internalAlign);
            // Without fit along the main axis the line is as long as the limit, which leaves free
            // length for flex and inner alignment to use.
            if (horizontal)
                line->SetHorizontalFit(false);
            else
                line->SetVerticalFit(false);
            outer.AddChild(line, CLayoutOptions(), 1);
            x = 0;
        }
        line->AddChild(proxy, entry->options, 1);
        placed.push_back({entry, line, proxy});
        const CLayoutOptions& o = entry->options;
        x = MainPositionSet(o, horizontal) ? int64_t{Main(sz, horizontal)} + MainPosition(o, horizontal)
                                           : x + Main(sz, horizontal);
        x += spacing;
    });
    // Must run before the positions are read below: it places the lines in outer and the proxies
    // in their lines, still without touching the real children.
    outer.Relayout();
    const C2DPoint inner(GetHMargin(), GetVMargin());
    for (const CPlaced& item : placed) {
        // Laying out an earlier child in this loop may have removed this one.
        if (item.entry->child == nullptr)
            continue;
        C2DPoint linePosition;
        C2DPoint proxyPosition;
        item.line->GetPosition(linePosition);
        item.proxy->GetPosition(proxyPosition);
        // The proxy's position is relative to its line and the line's to the area inside the
        // margins, so both are added to the corner a and the margin. With a at 100, margin 5, line
        // at 0 and proxy at 25 the child lands at 130, and adding b (-105) gives its position 25
        // again.
        const C2DPoint p = Add(Add(Add(proxyPosition, linePosition), a), inner);
        // The proxy's size is taken over because flex or a relative option may have changed it
        // inside the line.
        item.entry->child->SetSize(item.proxy->GetSize());
        item.entry->child->Layout(p, Add(p, b));
    }
}

} // namespace Pellit::Layout
