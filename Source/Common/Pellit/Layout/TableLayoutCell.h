#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Pellit/Core/DynamicVector.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"

namespace Pellit::Layout {

// A row of a table, as its builders see it. GUI thread only.
class ITableLayoutRow
{
public:
    // Takes the row out of its table and deletes it.
    virtual void Remove() = 0;
    virtual ~ITableLayoutRow() = default;
};

// Cells in rows and columns: the k-th visible cell of every row is in column k, a column is as wide as
// its widest cell, a row as tall as its tallest unless it has a fixed or relative height. Free width
// goes to cells by their flex, free height to rows by theirs. GUI thread only.
class CTableLayoutCell : public CBaseGroupLayoutCell
{
public:
    struct CRowOptions
    {
        // 0 or more (and no fixed height): this fraction of the table's inner height.
        float heightRatio = -1.0f;
        // 0 or more: exactly this height.
        int32_t fixedHeight = -1;
        // Share of the table's free height.
        float flex = 0.0f;
    };

    class CRow : public virtual ITableLayoutRow
    {
    public:
        CRow(CTableLayoutCell& table, const CRowOptions& options);
        CRow(const CRow&) = delete;
        CRow& operator=(const CRow&) = delete;
        // Deletes the owned cells and leaves the others detached; a row deleted directly also leaves
        // its table.
        ~CRow() override;

        void Remove() override;

        const CRowOptions& GetOptions() const noexcept { return options; }
        uint32_t GetCellCount() const noexcept { return cellCount; }

    private:
        friend class CTableLayoutCell;

        CChildList cells;
        CRowOptions options;
        uint32_t cellCount = 0;
        CTableLayoutCell* table;
    };

    CTableLayoutCell(int32_t width, int32_t height, int32_t hMargin, int32_t vMargin, int32_t hSpacing,
                     int32_t vSpacing);
    ~CTableLayoutCell() override;

    // Deletes the row when it belongs to this table. The cursors go to the end in every case.
    virtual void RemoveRow(ITableLayoutRow* row);
    // Later AddChild calls append to this row; a null or foreign row leaves no current row.
    virtual void SetCurrentRow(ITableLayoutRow* row);
    virtual ITableLayoutRow* GetCurrentRow() const;

    // Inserts a row at the row cursor and makes it current. The table owns the row.
    ITableLayoutRow* AddRow(const CRowOptions& options);
    void RecomputeColumnCount();

    // Needs a current row; adds to it at the cell cursor.
    ILayoutOptions* AddChild(ILayoutCell* child, const CLayoutOptions& options, uint32_t owned) override;
    void RemoveChild(ILayoutCell* child, bool destroy) override;
    void SetInsertAfter(ILayoutCell* child) override;
    ILayoutCell* GetInsertAfter() const override;

    void Clear() override;
    void Layout(const Core::C2DPoint& origin, const Core::C2DPoint& position) override;
    void SetUpdatesEnabled(bool enabled) override;
    bool EnableNotifications(bool enable) override;
    void ComputeContentSize(bool recompute) override;

    uint32_t GetColumnCount() const noexcept { return columnCount; }
    uint32_t GetRowCount() const noexcept { return rowCount; }
    const Core::TNCDynamicVector<int32_t>& GetColumnWidths() const noexcept { return columnWidths; }
    const Core::TNCDynamicVector<int32_t>& GetRowHeights() const noexcept { return rowHeights; }
    int32_t GetHSpacing() const noexcept { return hSpacing; }
    int32_t GetVSpacing() const noexcept { return vSpacing; }

private:
    // The rows as they are when a pass starts: listeners called during the pass may change the table.
    struct CRowSnapshot
    {
        CRowOptions options;
        CChildList cells;
    };
    std::vector<CRowSnapshot> SnapshotRows() const;
    CRow* CurrentRow() const;
    size_t FindRow(const ITableLayoutRow* row) const;
    // Takes the row out of the list without deleting it; answers whether it was there.
    bool UnlinkRow(const CRow* row);
    // Answers per row the height the flex gave a natural row, -1 for the others: measuring the row's
    // cells again would take the share back.
    std::vector<int32_t> ApplyRowFlex(const std::vector<CRowSnapshot>& rows, float rowFlexTotal, bool& resized);
    void KeepRowFlex(const std::vector<int32_t>& flexedHeights);
    void ApplyCellFlex(std::vector<CRowSnapshot>& rows, const std::vector<float>& columnFlex, bool& resized);
    void Place(const std::vector<CRowSnapshot>& rows, const Core::C2DPoint& a, const Core::C2DPoint& b);

    int32_t hSpacing;
    int32_t vSpacing;
    uint32_t columnCount = 0;
    uint32_t rowCount = 0;
    Core::TNCDynamicVector<int32_t> columnWidths;
    Core::TNCDynamicVector<int32_t> rowHeights;
    std::vector<CRow*> rows;
    // Index in the current row's cells before which AddChild inserts; the size means the end.
    size_t cellCursor = 0;
    // Index in the rows before which AddRow inserts; the current row is the one before it.
    size_t rowCursor = 0;
};

} // namespace Pellit::Layout
