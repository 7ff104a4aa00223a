#include "Common/Pellit/Layout/TableLayoutCell.h"

#include <algorithm>

#include "Common/Pellit/Layout/LayoutMath.h"

namespace Pellit::Layout {

using Core::C2DPoint;
using Core::C2DSize;
using Detail::Clamp32;

namespace {

using CRowOptions = CTableLayoutCell::CRowOptions;

bool IsFixed(const CRowOptions& o) { return o.fixedHeight >= 0; }
bool IsRelative(const CRowOptions& o) { return o.fixedHeight < 0 && o.heightRatio >= 0.0f; }
// A NaN ratio counts as no ratio.
bool IsNatural(const CRowOptions& o) { return !IsFixed(o) && !IsRelative(o); }

bool IsVisibleEntry(const CChildEntry& e) { return e.child != nullptr && e.child->IsVisible(); }

// Hands each visible cell of a row to f with its column; only visible cells take columns.
template <class F>
void ForEachColumnCell(const CChildList& cells, size_t columns, F&& f)
{
    size_t k = 0;
    for (const CChildEntryPtr& entry : cells) {
        if (!IsVisibleEntry(*entry) || k >= columns)
            continue;
        f(*entry, k);
        ++k;
    }
}

void Resize(CChildEntry& entry, const C2DSize& size, bool& resized)
{
    if (entry.child->GetSize() == size)
        return;
    entry.child->SetSize(size);
    resized = true;
}

size_t FindCell(const CChildList& cells, const ILayoutCell* child)
{
    const auto found =
        std::find_if(cells.begin(), cells.end(), [child](const CChildEntryPtr& e) { return e->child == child; });
    return static_cast<size_t>(found - cells.begin());
}

} // namespace

CTableLayoutCell::CRow::CRow(CTableLayoutCell& table_, const CRowOptions& options_) : options(options_), table(&table_)
{}

CTableLayoutCell::CRow::~CRow()
{
    if (table->UnlinkRow(this)) {
        table->RecomputeColumnCount();
        table->rowCursor = table->rows.size();
        table->cellCursor = table->rows.empty() ? 0 : table->rows.back()->cells.size();
    }
    CChildList list;
    list.swap(cells);
    table->ReleaseAll(list, true);
}

void CTableLayoutCell::CRow::Remove() { table->RemoveRow(this); }

CTableLayoutCell::CTableLayoutCell(int32_t width, int32_t height, int32_t hMargin, int32_t vMargin, int32_t hSpacing_,
                                   int32_t vSpacing_)
    : CBaseGroupLayoutCell(C2DSize(width, height), hMargin, vMargin),
      hSpacing(hSpacing_),
      vSpacing(vSpacing_)
{}

CTableLayoutCell::~CTableLayoutCell()
{
    CLayoutCell::SetUpdatesEnabled(false);
    Clear();
}

size_t CTableLayoutCell::FindRow(const ITableLayoutRow* row) const
{
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [row](const CRow* r) { return static_cast<const ITableLayoutRow*>(r) == row; });
    return static_cast<size_t>(found - rows.begin());
}

bool CTableLayoutCell::UnlinkRow(const CRow* row)
{
    const size_t at = FindRow(row);
    if (at == rows.size())
        return false;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
    rowCount = static_cast<uint32_t>(rows.size());
    return true;
}

CTableLayoutCell::CRow* CTableLayoutCell::CurrentRow() const
{
    if (rowCursor == 0 || rows.empty())
        return nullptr;
    return rows[std::min(rowCursor, rows.size()) - 1];
}

ITableLayoutRow* CTableLayoutCell::AddRow(const CRowOptions& options)
{
    auto* row = new CRow(*this, options);
    const size_t at = std::min(rowCursor, rows.size());
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), row);
    rowCursor = at + 1;
    cellCursor = 0;
    rowCount = static_cast<uint32_t>(rows.size());
    Update();
    return row;
}

void CTableLayoutCell::RecomputeColumnCount()
{
    uint32_t largest = 0;
    for (const CRow* row : rows)
        largest = std::max(largest, row->cellCount);
    columnCount = largest;
}

void CTableLayoutCell::RemoveRow(ITableLayoutRow* row)
{
    const size_t at = FindRow(row);
    if (at < rows.size()) {
        CRow* removed = rows[at];
        UnlinkRow(removed);
        if (removed->cellCount >= columnCount)
            RecomputeColumnCount();
        delete removed;
        Update();
    }
    rowCursor = rows.size();
    cellCursor = rows.empty() ? 0 : rows.back()->cells.size();
}

void CTableLayoutCell::SetCurrentRow(ITableLayoutRow* row)
{
    if (row == GetCurrentRow())
        return;
    const size_t at = FindRow(row);
    rowCursor = at < rows.size() ? at + 1 : 0;
    const CRow* current = CurrentRow();
    cellCursor = current != nullptr ? current->cells.size() : 0;
}

ITableLayoutRow* CTableLayoutCell::GetCurrentRow() const { return CurrentRow(); }

ILayoutOptions* CTableLayoutCell::AddChild(ILayoutCell* child, const CLayoutOptions& options, uint32_t owned)
{
    if (CurrentRow() == nullptr)
        return nullptr;
    CChildEntryPtr entry = NewEntry(child, options, owned);
    // Leaving a former place in this table may have moved the cursors.
    CRow* row = CurrentRow();
    if (entry == nullptr || row == nullptr)
        return nullptr;
    const size_t at = std::min(cellCursor, row->cells.size());
    row->cells.insert(row->cells.begin() + static_cast<std::ptrdiff_t>(at), entry);
    cellCursor = at + 1;
    row->cellCount = static_cast<uint32_t>(row->cells.size());
    columnCount = std::max(columnCount, row->cellCount);
    return Adopt(*entry);
}

void CTableLayoutCell::RemoveChild(ILayoutCell* child, bool destroy)
{
    if (child == nullptr)
        return;
    for (CRow* row : rows) {
        const size_t at = FindCell(row->cells, child);
        if (at == row->cells.size())
            continue;
        const CChildEntryPtr entry = row->cells[at];
        row->cells.erase(row->cells.begin() + static_cast<std::ptrdiff_t>(at));
        row->cellCount = static_cast<uint32_t>(row->cells.size());
        RecomputeColumnCount();
        if (row == CurrentRow())
            cellCursor = row->cells.size();
        ReleaseEntry(*entry, destroy);
        Update();
        return;
    }
}

void CTableLayoutCell::SetInsertAfter(ILayoutCell* child)
{
    if (child == GetInsertAfter())
        return;
    if (child == nullptr) {
        if (CurrentRow() != nullptr)
            cellCursor = 0;
        return;
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const size_t at = FindCell(rows[r]->cells, child);
        if (at < rows[r]->cells.size()) {
            rowCursor = r + 1;
            cellCursor = at + 1;
            return;
        }
    }
    rowCursor = rows.size();
    cellCursor = rows.empty() ? 0 : rows.back()->cells.size();
}

ILayoutCell* CTableLayoutCell::GetInsertAfter() const
{
    const CRow* row = CurrentRow();
    if (row == nullptr || row->cells.empty() || cellCursor == 0)
        return nullptr;
    if (cellCursor >= row->cells.size())
        return row->cells.back()->child;
    return row->cells[cellCursor - 1]->child;
}

void CTableLayoutCell::Clear()
{
    std::vector<CRow*> removed;
    removed.swap(rows);
    rowCount = 0;
    columnCount = 0;
    rowCursor = 0;
    cellCursor = 0;
    columnWidths.SetCount(0, true);
    rowHeights.SetCount(0, true);
    for (CRow* row : removed)
        delete row;
    Update();
}

void CTableLayoutCell::SetUpdatesEnabled(bool enabled)
{
    CLayoutCell::SetUpdatesEnabled(enabled);
    for (const CRowSnapshot& row : SnapshotRows())
        for (const CChildEntryPtr& entry : row.cells)
            if (entry->child != nullptr)
                entry->child->SetUpdatesEnabled(enabled);
}

bool CTableLayoutCell::EnableNotifications(bool enable)
{
    const bool previous = CLayoutCell::EnableNotifications(enable);
    for (const CRowSnapshot& row : SnapshotRows())
        for (const CChildEntryPtr& entry : row.cells)
            if (entry->child != nullptr)
                entry->child->EnableNotifications(enable);
    return previous;
}

std::vector<CTableLayoutCell::CRowSnapshot> CTableLayoutCell::SnapshotRows() const
{
    std::vector<CRowSnapshot> snapshot;
    snapshot.reserve(rows.size());
    for (const CRow* row : rows)
        snapshot.push_back({row->options, row->cells});
    return snapshot;
}

void CTableLayoutCell::ComputeContentSize(bool recompute)
{
    if (columnCount == 0)
        return;
    const std::vector<CRowSnapshot> snapshot = SnapshotRows();
    // Worked out on copies: measuring runs listeners, which may lay the table out again meanwhile.
    std::vector<int32_t> widths(columnCount, 0);
    std::vector<int32_t> heights(snapshot.size(), 0);
    if (static_cast<size_t>(rowHeights.GetCount()) == snapshot.size())
        std::copy(rowHeights.begin(), rowHeights.end(), heights.begin());

    int64_t height = 0;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        const CRowOptions& o = snapshot[i].options;
        if (IsNatural(o))
            heights[i] = 0;
        ForEachColumnCell(snapshot[i].cells, widths.size(), [&](const CChildEntry& entry, size_t k) {
            C2DSize sz;
            GetChildSize(sz, entry, recompute);
            widths[k] = std::max(widths[k], sz.width);
            if (IsNatural(o))
                heights[i] = std::max(heights[i], sz.height);
        });
        if (IsFixed(o))
            heights[i] = o.fixedHeight;
        else if (IsRelative(o) && recompute)
            heights[i] = 0;
        // A relative row counts only outside a full measure, and never with a ratio of exactly 0.
        if (!IsRelative(o) || (o.heightRatio != 0.0f && !recompute))
            height += heights[i];
    }
    int64_t width = 0;
    for (int32_t w : widths)
        width += w;
    width += (int64_t{columnCount} - 1) * hSpacing + 2 * int64_t{GetHMargin()};
    height += (static_cast<int64_t>(snapshot.size()) - 1) * vSpacing + 2 * int64_t{GetVMargin()};

    columnWidths.SetCount(static_cast<int32_t>(widths.size()));
    std::copy(widths.begin(), widths.end(), columnWidths.begin());
    rowHeights.SetCount(static_cast<int32_t>(heights.size()));
    std::copy(heights.begin(), heights.end(), rowHeights.begin());
    contentSize = C2DSize(Clamp32(width), Clamp32(height));
}

void CTableLayoutCell::Layout(const C2DPoint& origin, const C2DPoint& position)
{
    C2DPoint a;
    C2DPoint b;
    StartLayout(origin, position, a, b);

    std::vector<CRowSnapshot> snapshot = SnapshotRows();
    CSuspended suspended;
    for (const CRowSnapshot& row : snapshot)
        SuspendNotifications(row.cells, suspended);

    const auto sized = [&] {
        return static_cast<uint32_t>(columnWidths.GetCount()) == columnCount &&
               static_cast<uint32_t>(rowHeights.GetCount()) == rowCount && rowCount == snapshot.size();
    };
    if (!sized())
        ComputeContentSize(true);
    if (sized()) {
        // Relative rows and cells; each column takes the largest flex of its cells.
        const C2DSize own = GetSize();
        const int64_t innerWidth = int64_t{own.width} - 2 * int64_t{GetHMargin()};
        const int64_t innerHeight = int64_t{own.height} - 2 * int64_t{GetVMargin()};
        std::vector<float> columnFlex(columnCount, 0.0f);
        float rowFlexTotal = 0.0f;
        bool resized = false;
        for (size_t i = 0; i < snapshot.size(); ++i) {
            const CRowOptions& o = snapshot[i].options;
            if (IsRelative(o)) {
                rowHeights[static_cast<int32_t>(i)] = Detail::Fraction(innerHeight, o.heightRatio);
                resized = true;
            }
            // A fixed row keeps exactly its height, so its flex would only waste the spare height.
            if (!IsFixed(o))
                rowFlexTotal += o.flex;
            ForEachColumnCell(snapshot[i].cells, columnFlex.size(), [&](CChildEntry& entry, size_t k) {
                const CLayoutOptions& cell = entry.options;
                C2DSize relative = entry.child->GetSize();
                // A fraction of the table's inner width, not of the column.
                if (cell.GetWidth() >= 0.0f)
                    relative.width = Detail::Fraction(innerWidth, cell.GetWidth());
                if (cell.GetHeight() >= 0.0f)
                    relative.height = Detail::Fraction(rowHeights[static_cast<int32_t>(i)], cell.GetHeight());
                Resize(entry, relative, resized);
                columnFlex[k] = std::max(columnFlex[k], cell.GetFlex());
            });
        }
        if (resized)
            ComputeContentSize(false);
        resized = false;
        const std::vector<int32_t> flexedHeights = ApplyRowFlex(snapshot, rowFlexTotal, resized);
        ApplyCellFlex(snapshot, columnFlex, resized);
        if (resized)
            ComputeContentSize(false);
        KeepRowFlex(flexedHeights);
        Place(snapshot, a, b);
    }
    ResumeNotifications(suspended);
}

std::vector<int32_t> CTableLayoutCell::ApplyRowFlex(const std::vector<CRowSnapshot>& snapshot, float rowFlexTotal,
                                                    bool& resized)
{
    std::vector<int32_t> flexedHeights(snapshot.size(), -1);
    const int64_t free = int64_t{GetSize().height} - contentSize.height;
    if (free == 0)
        return flexedHeights;
    const float perUnit = rowFlexTotal != 0.0f ? static_cast<float>(free) / rowFlexTotal : 0.0f;
    float carry = 0.0f;
    for (size_t i = 0; i < snapshot.size() && i < static_cast<size_t>(rowHeights.GetCount()); ++i) {
        const CRowOptions& o = snapshot[i].options;
        if (o.flex == 0.0f || IsFixed(o))
            continue;
        carry += o.flex * perUnit;
        const int32_t share = Detail::RoundHalfAway(carry);
        carry -= static_cast<float>(share);
        int32_t& h = rowHeights[static_cast<int32_t>(i)];
        // A table smaller than its content takes height from the flexible rows, down to nothing.
        h = std::max(0, Clamp32(int64_t{h} + share));
        if (IsNatural(o))
            flexedHeights[i] = h;
        resized = true;
    }
    return flexedHeights;
}

void CTableLayoutCell::KeepRowFlex(const std::vector<int32_t>& flexedHeights)
{
    int64_t height = contentSize.height;
    for (size_t i = 0; i < flexedHeights.size() && i < static_cast<size_t>(rowHeights.GetCount()); ++i) {
        if (flexedHeights[i] < 0)
            continue;
        int32_t& h = rowHeights[static_cast<int32_t>(i)];
        height += int64_t{flexedHeights[i]} - h;
        h = flexedHeights[i];
    }
    contentSize.height = Clamp32(height);
}

void CTableLayoutCell::ApplyCellFlex(std::vector<CRowSnapshot>& snapshot, const std::vector<float>& columnFlex,
                                     bool& resized)
{
    float total = 0.0f;
    for (float f : columnFlex)
        total += f;
    const float perUnit =
        total != 0.0f ? static_cast<float>(int64_t{GetSize().width} - contentSize.width) / total : 0.0f;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        // Every row shares out the free width anew.
        float carry = 0.0f;
        ForEachColumnCell(snapshot[i].cells, columnFlex.size(), [&](CChildEntry& entry, size_t k) {
            const CLayoutOptions& cell = entry.options;
            C2DSize flexed = entry.child->GetSize();
            if (cell.GetFlex() != 0.0f) {
                carry += cell.GetFlex() * perUnit;
                const int32_t share = Detail::RoundHalfAway(carry);
                carry -= static_cast<float>(share);
                const float column = static_cast<float>(columnWidths[static_cast<int32_t>(k)]);
                flexed.width = Clamp32(int64_t{share} + Detail::RoundHalfAway(column * cell.GetFlex() / columnFlex[k]));
            }
            if (cell.GetHeight() >= 0.0f)
                flexed.height = Detail::Fraction(rowHeights[static_cast<int32_t>(i)], cell.GetHeight());
            Resize(entry, flexed, resized);
        });
    }
}

void CTableLayoutCell::Place(const std::vector<CRowSnapshot>& snapshot, const C2DPoint& a, const C2DPoint& b)
{
    // Copies: the cells' Layout may run listeners that measure the table again.
    const std::vector<int32_t> widths(columnWidths.begin(), columnWidths.end());
    const std::vector<int32_t> heights(rowHeights.begin(), rowHeights.end());
    const C2DSize own = GetSize();
    const auto shift = [](int32_t align, int64_t freeLength) -> int64_t {
        if (freeLength == 0)
            return 0;
        return align == 1 ? freeLength / 2 : align == 2 ? freeLength : 0;
    };
    int64_t y = int64_t{a.y} + GetVMargin() +
                shift(static_cast<int32_t>(GetInternalVAlign()), int64_t{own.height} - contentSize.height);
    const int64_t x0 = int64_t{a.x} + GetHMargin() +
                       shift(static_cast<int32_t>(GetInternalHAlign()), int64_t{own.width} - contentSize.width);
    for (size_t i = 0; i < snapshot.size() && i < heights.size(); ++i) {
        int64_t x = x0;
        size_t k = 0;
        for (const CChildEntryPtr& entry : snapshot[i].cells) {
            ILayoutCell* child = entry->child;
            if (child == nullptr)
                continue;
            if (!child->IsVisible() || k >= widths.size()) {
                child->Layout(C2DPoint(0, 0), C2DPoint(0, 0));
                continue;
            }
            const C2DSize sz = child->GetSize();
            const CLayoutOptions& cell = entry->options;
            // Explicit positions play no part in a table.
            const C2DPoint p(
                Clamp32(Detail::AlignedStart(static_cast<int32_t>(cell.GetHAlign()), x, 0, widths[k], sz.width)),
                Clamp32(Detail::AlignedStart(static_cast<int32_t>(cell.GetVAlign()), y, 0, heights[i], sz.height)));
            // x within the table's inner box, y within the row.
            const C2DPoint q(Clamp32(int64_t{p.x} + b.x), Clamp32(int64_t{p.y} - y));
            child->Layout(p, q);
            x += int64_t{widths[k]} + hSpacing;
            ++k;
        }
        y += int64_t{heights[i]} + vSpacing;
    }
}

} // namespace Pellit::Layout
