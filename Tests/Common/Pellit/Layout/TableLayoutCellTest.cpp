#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Common/Pellit/Layout/TableLayoutCell.h"
#include "LayoutTestCells.h"

namespace {

using namespace Pellit::Layout;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DSize;
using Pellit::Core::Align::EHAlign;
using Pellit::Core::Align::EVAlign;
using Testing::CLeafCell;
using Testing::ContentOf;
using Testing::Options;
using RowOptions = CTableLayoutCell::CRowOptions;

RowOptions Natural(float flex = 0.0f) { return {-1.0f, -1, flex}; }
RowOptions Fixed(int32_t height) { return {-1.0f, height, 0.0f}; }
RowOptions Ratio(float ratio) { return {ratio, -1, 0.0f}; }

struct RowDef
{
    RowOptions options;
    std::vector<C2DSize> cells;
};

// A table whose leaf cells belong to the fixture; cells[r][k] is the k-th cell added to row r.
struct Table
{
    Table(int32_t hMargin, int32_t vMargin, int32_t hSpacing, int32_t vSpacing, const std::vector<RowDef>& defs,
          const CLayoutOptions& cellOptions = CLayoutOptions())
        : table(std::make_unique<CTableLayoutCell>(0, 0, hMargin, vMargin, hSpacing, vSpacing))
    {
        for (const RowDef& def : defs) {
            rows.push_back(table->AddRow(def.options));
            cells.emplace_back();
            for (const C2DSize& size : def.cells) {
                cells.back().push_back(std::make_unique<CLeafCell>(size.width, size.height));
                table->AddChild(cells.back().back().get(), cellOptions, 0);
            }
        }
    }
    ~Table() { table.reset(); }

    CLeafCell& Cell(size_t row, size_t k) { return *cells[row][k]; }
    std::vector<int32_t> Widths() const { return {table->GetColumnWidths().begin(), table->GetColumnWidths().end()}; }
    std::vector<int32_t> Heights() const { return {table->GetRowHeights().begin(), table->GetRowHeights().end()}; }
    void FixSize(int32_t width, int32_t height)
    {
        table->SetFit(false);
        table->SetRequestedSize(C2DSize(width, height));
    }

    std::unique_ptr<CTableLayoutCell> table;
    std::vector<ITableLayoutRow*> rows;
    std::vector<std::vector<std::unique_ptr<CLeafCell>>> cells;
};

TEST(TableLayoutCell, ColumnsTakeTheWidestCellAndRowsTheTallest)
{
    Table t(1, 1, 2, 3, {{Natural(), {{10, 5}, {20, 8}}}, {Natural(), {{30, 4}}}});
    t.table->UpdateSize();
    EXPECT_EQ(t.Widths(), (std::vector<int32_t>{30, 20}));
    EXPECT_EQ(t.Heights(), (std::vector<int32_t>{8, 4}));
    EXPECT_EQ(ContentOf(*t.table), C2DSize(54, 17));
    EXPECT_EQ(t.table->GetSize(), C2DSize(54, 17));
}

struct RowHeightCase
{
    const char* name;
    RowOptions options;
    int32_t measured;    // content height after a full measure
    int32_t laidOut;     // the row's height after Layout
    int32_t contentLaid; // content height after Layout
};

TEST(TableLayoutCell, FixedRelativeAndNaturalRows)
{
    const RowHeightCase cases[] = {
        {"natural", Natural(), 2 * 10 + 6, 6, 2 * 10 + 6},
        {"fixed beats the cells", Fixed(25), 2 * 10 + 25, 25, 2 * 10 + 25},
        {"ratio counts 0 while measuring", Ratio(0.5f), 2 * 10, 40, 2 * 10 + 40},
        {"ratio exactly 0 is never counted", Ratio(0.0f), 2 * 10, 0, 2 * 10},
        {"NaN ratio is no ratio", Ratio(std::numeric_limits<float>::quiet_NaN()), 2 * 10 + 6, 6, 2 * 10 + 6},
    };
    for (const RowHeightCase& c : cases) {
        Table t(0, 10, 0, 0, {{c.options, {{5, 6}}}});
        t.table->UpdateSize();
        EXPECT_EQ(ContentOf(*t.table).height, c.measured) << c.name;
        t.FixSize(50, 100);
        t.table->LayoutAt(C2DPoint());
        EXPECT_EQ(t.Heights()[0], c.laidOut) << c.name;
        EXPECT_EQ(ContentOf(*t.table).height, c.contentLaid) << c.name;
    }
}

TEST(TableLayoutCell, OnlyVisibleCellsTakeColumns)
{
    Table t(0, 0, 0, 0, {{Natural(), {{10, 5}, {20, 5}}}, {Natural(), {{7, 5}, {3, 5}}}});
    t.Cell(0, 0).SetVisible(false);
    t.table->LayoutAt(C2DPoint());
    EXPECT_EQ(t.Widths(), (std::vector<int32_t>{20, 3}));
    EXPECT_EQ(t.Cell(0, 1).Origin().x, 0);
    EXPECT_EQ(t.Cell(0, 0).Origin(), C2DPoint(0, 0));
}

TEST(TableLayoutCell, CellFlexSharesTheFreeWidthAnewInEveryRow)
{
    CLayoutOptions flexible = Options(-1.0f, -1.0f, 1.0f);
    Table side(0, 0, 0, 0, {{Natural(), {{10, 5}, {20, 5}}}}, flexible);
    side.FixSize(70, 5);
    side.table->LayoutAt(C2DPoint());
    EXPECT_EQ(side.Cell(0, 0).GetSize().width, 30);
    EXPECT_EQ(side.Cell(0, 1).GetSize().width, 40);
    EXPECT_EQ(side.Cell(0, 1).Origin().x, 30);

    Table stacked(0, 0, 0, 0, {{Natural(), {{10, 5}}}, {Natural(), {{10, 5}}}}, flexible);
    stacked.FixSize(50, 10);
    stacked.table->LayoutAt(C2DPoint());
    EXPECT_EQ(stacked.Cell(0, 0).GetSize().width, 50);
    EXPECT_EQ(stacked.Cell(1, 0).GetSize().width, 50);
}

struct RowFlexCase
{
    const char* name;
    std::vector<RowDef> rows;
    int32_t tableHeight;
    std::vector<int32_t> heights; // after Layout, and again after a second Layout
};

TEST(TableLayoutCell, FlexibleRowsShareTheSpareHeight)
{
    const RowFlexCase cases[] = {
        // Spare 100 - 15 = 85: 42.5 rounds to 43, the carry leaves 42.
        {"natural rows", {{Natural(1.0f), {{10, 5}}}, {Natural(1.0f), {{10, 10}}}}, 100, {48, 52}},
        {"by weight",
         {{Natural(3.0f), {{10, 10}}}, {Natural(), {{10, 10}}}, {Natural(1.0f), {{10, 10}}}},
         70,
         {40, 10, 20}},
        // The relative row is 10; spare 100 - 15 = 85.
        {"natural and relative", {{Natural(1.0f), {{10, 5}}}, {{0.1f, -1, 1.0f}, {{10, 5}}}}, 100, {48, 52}},
        // A fixed row keeps its height and leaves the spare to the others.
        {"fixed", {{{-1.0f, 20, 1.0f}, {{10, 5}}}, {Natural(1.0f), {{10, 5}}}}, 100, {20, 80}},
        // A table smaller than its content shrinks the flexible rows, never below nothing.
        {"too small", {{Natural(1.0f), {{10, 30}}}, {Natural(), {{10, 30}}}}, 40, {10, 30}},
        {"far too small", {{Natural(1.0f), {{10, 30}}}, {Natural(), {{10, 30}}}}, 10, {0, 30}},
    };
    for (const RowFlexCase& c : cases) {
        Table t(0, 0, 0, 0, c.rows);
        t.FixSize(10, c.tableHeight);
        t.table->LayoutAt(C2DPoint());
        EXPECT_EQ(t.Heights(), c.heights) << c.name;
        t.table->LayoutAt(C2DPoint());
        EXPECT_EQ(t.Heights(), c.heights) << c.name << ", laid out again";
    }
}

TEST(TableLayoutCell, CellsOfAFlexibleRowLieInItsWholeHeight)
{
    CLayoutOptions o;
    o.SetVAlign(EVAlign::Bottom);
    Table t(0, 2, 0, 4, {{Natural(1.0f), {{10, 10}, {10, 6}}}, {Natural(), {{10, 10}}}}, o);
    t.Cell(0, 0).GetLayoutOptions()->SetHeight(1.0f); // the whole row's height
    t.FixSize(20, 60);
    t.table->LayoutAt(C2DPoint());
    // Spare 60 - (2 * 2 + 10 + 4 + 10) = 32: the first row is 42 tall, the second starts below it.
    EXPECT_EQ(t.Heights(), (std::vector<int32_t>{42, 10}));
    EXPECT_EQ(t.Cell(0, 0).GetSize().height, 42);
    EXPECT_EQ(t.Cell(0, 1).Origin().y, 2 + 42 - 6);
    EXPECT_EQ(t.Cell(1, 0).Origin().y, 2 + 42 + 4);
    EXPECT_EQ(ContentOf(*t.table).height, 60);
}

TEST(TableLayoutCell, CellsAlignInTheirBoxAndReportPositionsWithinTheRow)
{
    CLayoutOptions o;
    o.SetHAlign(EHAlign::Right);
    o.SetVAlign(EVAlign::Bottom);
    o.SetHPosition(500); // plays no part in a table
    Table t(4, 2, 3, 1, {{Natural(), {{10, 10}, {20, 20}}}, {Natural(), {{30, 4}, {6, 6}}}}, o);
    t.Cell(1, 1).GetLayoutOptions()->SetHAlign(EHAlign::Center);
    t.Cell(1, 1).GetLayoutOptions()->SetVAlign(EVAlign::Top);
    t.Cell(1, 0).GetLayoutOptions()->SetHAlign(static_cast<EHAlign>(3));
    t.table->LayoutAt(C2DPoint(100, 200));
    // Columns 30 and 20 wide, rows 20 and 6 tall.
    EXPECT_EQ(t.Cell(0, 0).Origin(), C2DPoint(124, 212));
    EXPECT_EQ(t.Cell(0, 0).Position(), C2DPoint(20, 10));
    EXPECT_EQ(t.Cell(0, 1).Origin(), C2DPoint(137, 202));
    EXPECT_EQ(t.Cell(1, 0).Origin(), C2DPoint(0, 225));
    EXPECT_EQ(t.Cell(1, 1).Origin(), C2DPoint(144, 223));
    EXPECT_EQ(t.Cell(1, 1).Position(), C2DPoint(40, 0));
}

TEST(TableLayoutCell, InternalAlignmentMovesTheWholeGrid)
{
    Table t(0, 0, 0, 0, {{Natural(), {{10, 10}}}});
    t.FixSize(50, 30);
    t.table->SetInternalAlign({EHAlign::Right, EVAlign::Center});
    t.table->LayoutAt(C2DPoint());
    EXPECT_EQ(t.Cell(0, 0).Origin(), C2DPoint(40, 10));
}

TEST(TableLayoutCell, RemovingCellsAndRowsShrinksTheGrid)
{
    Table t(0, 0, 0, 5, {{Natural(), {{10, 10}, {10, 10}, {10, 10}}}, {Natural(), {{10, 20}}}});
    t.table->UpdateSize();
    EXPECT_EQ(t.table->GetColumnCount(), 3u);
    EXPECT_EQ(ContentOf(*t.table).height, 35);
    t.table->RemoveChild(&t.Cell(0, 2), false);
    EXPECT_EQ(t.table->GetColumnCount(), 2u);
    EXPECT_FALSE(t.Cell(0, 2).HasParent());
    t.rows[0]->Remove();
    EXPECT_EQ(t.table->GetRowCount(), 1u);
    EXPECT_EQ(t.table->GetColumnCount(), 1u);
    t.table->UpdateSize();
    EXPECT_EQ(ContentOf(*t.table).height, 20);
    // The cells of a removed row were not owned: they are detached, not deleted.
    EXPECT_FALSE(t.Cell(0, 0).HasParent());
}

TEST(TableLayoutCell, CellsNeedACurrentRow)
{
    CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    CLeafCell cell(1, 1);
    EXPECT_EQ(table.AddChild(&cell, CLayoutOptions(), 0), nullptr);
    ITableLayoutRow* row = table.AddRow(Natural());
    EXPECT_EQ(table.GetCurrentRow(), row);
    EXPECT_EQ(table.AddChild(nullptr, CLayoutOptions(), 0), nullptr);
    table.SetCurrentRow(nullptr);
    EXPECT_EQ(table.GetCurrentRow(), nullptr);
    EXPECT_EQ(table.AddChild(&cell, CLayoutOptions(), 0), nullptr);
    EXPECT_FALSE(cell.HasParent());
}

TEST(TableLayoutCell, CursorsChooseWhereRowsAndCellsGo)
{
    CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    CLeafCell a(10, 1), b(20, 1), c(30, 1), d(40, 1);
    ITableLayoutRow* first = table.AddRow(Natural());
    table.AddChild(&a, CLayoutOptions(), 0);
    table.AddChild(&b, CLayoutOptions(), 0);
    ITableLayoutRow* second = table.AddRow(Natural());
    table.AddChild(&c, CLayoutOptions(), 0);
    EXPECT_EQ(table.GetInsertAfter(), &c);

    table.SetInsertAfter(&a); // back into the first row, after a
    EXPECT_EQ(table.GetCurrentRow(), first);
    table.AddChild(&d, CLayoutOptions(), 0);
    table.LayoutAt(C2DPoint());
    // Columns 30 (a, c), 40 (d) and 20 (b) wide.
    EXPECT_EQ(d.Origin().x, 30);
    EXPECT_EQ(b.Origin().x, 70);

    table.SetInsertAfter(nullptr);
    EXPECT_EQ(table.GetInsertAfter(), nullptr);
    table.SetCurrentRow(second);
    EXPECT_EQ(table.GetInsertAfter(), &c);

    CTableLayoutCell other(0, 0, 0, 0, 0, 0);
    ITableLayoutRow* foreign = other.AddRow(Natural());
    table.RemoveRow(foreign); // another table's row: only the cursors move
    EXPECT_EQ(table.GetRowCount(), 2u);
    EXPECT_EQ(table.GetCurrentRow(), second);
    table.Clear();
    EXPECT_FALSE(a.HasParent());
}

TEST(TableLayoutCell, OwnedCellsDieWithTheirRowOrTable)
{
    int deleted = 0;
    auto table = std::make_unique<CTableLayoutCell>(0, 0, 0, 0, 0, 0);
    ITableLayoutRow* row = table->AddRow(Natural());
    for (int i = 0; i < 2; ++i) {
        auto* cell = new CLeafCell(1, 1);
        cell->deleted = &deleted;
        table->AddChild(cell, CLayoutOptions(), 1);
    }
    delete row; // a row deleted directly leaves its table first
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(table->GetRowCount(), 0u);
    EXPECT_EQ(table->GetColumnCount(), 0u);

    table->AddRow(Natural());
    auto* cell = new CLeafCell(1, 1);
    cell->deleted = &deleted;
    table->AddChild(cell, CLayoutOptions(), 1);
    table.reset();
    EXPECT_EQ(deleted, 3);
}

TEST(TableLayoutCell, UpdatesReachTheCells)
{
    Table t(0, 0, 0, 0, {{Natural(), {{10, 10}, {10, 10}}}});
    t.table->SetUpdatesEnabled(true);
    EXPECT_TRUE(t.Cell(0, 1).AreUpdatesEnabled());
    t.Cell(0, 0).natural = C2DSize(25, 10);
    t.Cell(0, 0).Update();
    EXPECT_EQ(t.Cell(0, 1).Origin().x, 25);
    EXPECT_EQ(t.table->GetSize(), C2DSize(35, 10));
}

TEST(TableLayoutCell, RowsAndCellsRemovedDuringAPassAreSkipped)
{
    int deleted = 0;
    auto table = std::make_unique<CTableLayoutCell>(0, 0, 0, 0, 0, 0);
    table->AddRow(Natural());
    auto* trigger = new CLeafCell(10, 10);
    table->AddChild(trigger, CLayoutOptions(), 1);
    ITableLayoutRow* doomed = table->AddRow(Natural());
    auto* victim = new CLeafCell(10, 10);
    victim->deleted = &deleted;
    table->AddChild(victim, CLayoutOptions(), 1);
    trigger->onLayout = [&] { doomed->Remove(); };
    table->LayoutAt(C2DPoint());
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(table->GetRowCount(), 1u);
}

TEST(TableLayoutCell, DeletingAnAttachedCellTakesItOutOfTheTable)
{
    Table t(0, 0, 0, 0, {{Natural(), {{10, 10}, {20, 10}}}});
    t.cells[0][0].reset();
    EXPECT_EQ(t.table->GetColumnCount(), 1u);
    t.table->LayoutAt(C2DPoint());
    EXPECT_EQ(t.Cell(0, 1).Origin().x, 0);
    EXPECT_EQ(t.table->GetSize(), C2DSize(20, 10));
}

TEST(TableLayoutCell, HugeSizesAndCountsStayDefined)
{
    const int32_t big = std::numeric_limits<int32_t>::max();
    Table t(big, big, big, big,
            {{Natural(std::numeric_limits<float>::infinity()), {{big, big}, {big, -big}}}, {Fixed(big), {{-big, big}}}},
            Options(-1.0f, 2.0f, std::numeric_limits<float>::infinity()));
    t.table->UpdateSize();
    EXPECT_EQ(ContentOf(*t.table).width, big);
    t.FixSize(-big, big);
    t.table->LayoutAt(C2DPoint(-big, big));

    CTableLayoutCell wide(0, 0, 0, 0, 1, 1);
    std::vector<std::unique_ptr<CLeafCell>> cells;
    wide.AddRow(Natural());
    for (int i = 0; i < 5000; ++i) {
        cells.push_back(std::make_unique<CLeafCell>(2, 1));
        wide.AddChild(cells.back().get(), CLayoutOptions(), 0);
    }
    wide.LayoutAt(C2DPoint());
    EXPECT_EQ(wide.GetSize().width, 5000 * 2 + 4999);
    EXPECT_EQ(cells.back()->Origin().x, 4999 * 3);
    wide.Clear();
}

} // namespace
