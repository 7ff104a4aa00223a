/*
 * Handles the layout elements of a skin: columns, rows, generic cells, layer stacks, tables with
 * their rows, and the image group box. An open handler pushes the inherited style, builds the cell
 * from the attributes, binds them and pushes the cell as the parent of what follows; the close
 * handler undoes those levels. Open and close must therefore stay balanced, also for elements
 * refused because they are nested too deep. Tables keep a stack of their own, on which a null
 * entry marks a refused table. A table row pushes no cell level, just a style.
 */
#include <cmath>
#include <string>

#include "Common/Pellit/AppEngine/UI/AttributeBinders.h"
#include "Common/Pellit/AppEngine/UI/ImageSets.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/DataModel/GUIWidgets/ImageGroupBox.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"
#include "Common/Pellit/Layout/TableLayoutCell.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"

namespace Pellit::AppEngine {

namespace {

using Binders::ReadCoordinate;
using Containers::IConstNamedAttributes;

// A row that a nested build added to a table of the outer skin: it leaves the table with the build.
class CReleasedTableRow : public ISkinReleasedObject
{
public:
    // The row is borrowed from its table and may be null. The object must come from new, since
    // Release deletes it, and must not be used after that call.
    explicit CReleasedTableRow(Layout::ITableLayoutRow* row) : row(row) {}
    // GUI thread, at the unload of the nested build; the object goes with it.
    void Release() override
    {
        if (row != nullptr)
            row->Remove();
        delete this;
    }

private:
    Layout::ITableLayoutRow* row;
};

// A finite number, else the default.
float ReadFiniteFloat(const IConstNamedAttributes& attributes, const char* name, float defaultValue)
{
    const float value = GetFloat(attributes, name, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}

// Relative row heights above this many times the table's height are cut, so that the pixel sums stay in
// range.
constexpr float kMaxHeightRatio = 1000.0f;

} // namespace

// Open and close handlers are registered in pairs, and the close must match what the open pushed:
// CloseCell for a plain cell, CloseTable for the extra table level, CloseTableRow for a row and
// CloseElement for the group box, which is a widget.
void CSkinUIElementsHandler::RegisterLayoutElementHandlers()
{
    AddOpenHandler("COLUMN", &CSkinUIElementsHandler::OnColumn);
    AddCloseHandler("COLUMN", &CSkinUIElementsHandler::CloseCell);
    AddOpenHandler("ROW", &CSkinUIElementsHandler::OnRow);
    AddCloseHandler("ROW", &CSkinUIElementsHandler::CloseCell);
    AddOpenHandler("CELL", &CSkinUIElementsHandler::OnCell);
    AddCloseHandler("CELL", &CSkinUIElementsHandler::CloseCell);
    AddOpenHandler("LAYER_STACK", &CSkinUIElementsHandler::OnLayerStack);
    AddCloseHandler("LAYER_STACK", &CSkinUIElementsHandler::CloseCell);
    AddOpenHandler("TABLE", &CSkinUIElementsHandler::OnTable);
    AddCloseHandler("TABLE", &CSkinUIElementsHandler::CloseTable);
    AddOpenHandler("TABLE_ROW", &CSkinUIElementsHandler::OnTableRow);
    AddCloseHandler("TABLE_ROW", &CSkinUIElementsHandler::CloseTableRow);
    AddOpenHandler("IMAGE_GROUP_BOX", &CSkinUIElementsHandler::OnImageGroupBox);
    AddCloseHandler("IMAGE_GROUP_BOX", &CSkinUIElementsHandler::CloseElement);
}

bool CSkinUIElementsHandler::RefuseNestedCell()
{
    // The cell elements push no parent context: take back the one that the refusal pushed.
    const bool result = RefuseNested();
    // This has to follow RefuseNested, which pushes the context removed here.
    if (!parentContexts.empty())
        parentContexts.pop_back();
    return result;
}

// Shared by the four group elements, which differ in the layout type alone. The style is pushed
// before the depth test, so a refused element has its style level as well.
bool CSkinUIElementsHandler::OpenGroupCell(const IConstNamedAttributes& attributes, Layout::ELayoutType type)
{
    PushInheritedStyle(attributes, false);
    if (IsNestingTooDeep())
        return RefuseNestedCell();
    // "margin" is the default for both directions: margin="4" with h_margin="10" gives 10
    // horizontally and 4 vertically.
    const int32_t margin = ReadCoordinate(attributes, "margin", 0);
    auto* cell = new Layout::CGroupLayoutCell(
        ReadCoordinate(attributes, "width", 0), ReadCoordinate(attributes, "height", 0),
        ReadCoordinate(attributes, "h_margin", margin), ReadCoordinate(attributes, "v_margin", margin),
        ReadCoordinate(attributes, "spacing", 0), type);
    const bool bound = BindGroupAttributes(cell, attributes);
    // Read again with -1 as the default, which tells a missing size from an explicit 0.
    // width="120" turns the fit off and requests 120; no width, or a negative one, turns it on and
    // requests -1.
    const int32_t width = ReadCoordinate(attributes, "width", -1);
    const int32_t height = ReadCoordinate(attributes, "height", -1);
    cell->SetHorizontalFit(width < 0);
    cell->SetVerticalFit(height < 0);
    cell->SetRequestedSize(Core::C2DSize(width < 0 ? -1 : width, height < 0 ? -1 : height));
    // The cell is pushed even when its binding failed, so that it finds an owner and the close
    // finds its level; the two results are joined afterwards.
    const bool pushed = PushCell(cell, attributes);
    return pushed && bound;
}

bool CSkinUIElementsHandler::OnColumn(const IConstNamedAttributes& attributes)
{
    return OpenGroupCell(attributes, Layout::ELayoutType::Vertical);
}

bool CSkinUIElementsHandler::OnRow(const IConstNamedAttributes& attributes)
{
    return OpenGroupCell(attributes, Layout::ELayoutType::Horizontal);
}

bool CSkinUIElementsHandler::OnLayerStack(const IConstNamedAttributes& attributes)
{
    return OpenGroupCell(attributes, Layout::ELayoutType::Stack);
}

bool CSkinUIElementsHandler::OnCell(const IConstNamedAttributes& attributes)
{
    // The value may be null, from which a std::string must not be built, so a missing word becomes
    // an empty one. That, like an unknown word, ends in the vertical layout.
    const char* word = attributes.GetValue("layout_type");
    const std::string type = word != nullptr ? word : "";
    if (type == "row")
        return OpenGroupCell(attributes, Layout::ELayoutType::Horizontal);
    if (type == "layer_stack")
        return OpenGroupCell(attributes, Layout::ELayoutType::Stack);
    return OpenGroupCell(attributes, Layout::ELayoutType::Vertical);
}

bool CSkinUIElementsHandler::OnTable(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    if (IsNestingTooDeep()) {
        // The close pops a table level as well; an empty one makes the rows inside report their error.
        tables.push_back(nullptr);
        return RefuseNestedCell();
    }
    const int32_t margin = ReadCoordinate(attributes, "margin", 0);
    const int32_t spacing = ReadCoordinate(attributes, "spacing", 0);
    // -1 marks a direction that takes the common "spacing": spacing="6" with v_spacing="2" gives 6
    // horizontally and 2 vertically. An explicit -1 counts as missing too.
    const int32_t hSpacing = ReadCoordinate(attributes, "h_spacing", -1);
    const int32_t vSpacing = ReadCoordinate(attributes, "v_spacing", -1);
    auto* table = new Layout::CTableLayoutCell(
        0, 0, ReadCoordinate(attributes, "h_margin", margin), ReadCoordinate(attributes, "v_margin", margin),
        hSpacing == -1 ? spacing : hSpacing, vSpacing == -1 ? spacing : vSpacing);
    // From here on, rows find this table as the current one until CloseTable removes it.
    tables.push_back(table);
    const bool bound = BindCellAttributes(table, attributes);
    const int32_t width = ReadCoordinate(attributes, "width", -1);
    const int32_t height = ReadCoordinate(attributes, "height", -1);
    table->SetHorizontalFit(width < 0);
    table->SetVerticalFit(height < 0);
    table->SetRequestedSize(Core::C2DSize(width < 0 ? -1 : width, height < 0 ? -1 : height));
    const bool pushed = PushCell(table, attributes);
    return pushed && bound;
}

bool CSkinUIElementsHandler::CloseTable()
{
    // Removes the table level before the cell level; OnTable pushes an entry for refused tables
    // too, so the pop does not take an outer table's entry.
    if (!tables.empty())
        tables.pop_back();
    return CloseCell();
}

bool CSkinUIElementsHandler::OnTableRow(const IConstNamedAttributes& attributes)
{
    // The style goes first, before any return, because CloseTableRow pops one whether or not the
    // row was accepted.
    PushInheritedStyle(attributes, false);
    // Inside a table refused for its nesting: that refusal was reported.
    if (!tables.empty() && tables.back() == nullptr)
        return false;
    Layout::CTableLayoutCell* table = GetCurrentTable();
    if (table == nullptr) {
        Message(Core::IMessageLog::Error, "Cannot TABLE_ROW element outside a TABLE element.");
        return false;
    }
    Layout::CTableLayoutCell::CRowOptions options;
    const char* height = attributes.GetValue("height");
    const std::string text = height != nullptr ? height : "";
    if (!text.empty() && text.back() == '%') {
        // "75%" gives a ratio of 0.75, and "200000%" would give 2000 and is cut to 1000. Without a
        // readable finite number the default of -100 yields -1, the same value a missing fixed
        // height has.
        const float percent = ReadFiniteFloat(attributes, "height", -100.0f);
        options.heightRatio = percent * 0.01f > kMaxHeightRatio ? kMaxHeightRatio : percent * 0.01f;
    } else {
        options.fixedHeight = ReadCoordinate(attributes, "height", -1);
    }
    options.flex = ReadFiniteFloat(attributes, "flex", 0.0f);
    Layout::ITableLayoutRow* row = table->AddRow(options);
    // With no table opened in this build, the row went into the outer skin's table, which outlives
    // the build. The skin therefore gets an object that removes the row at unload.
    if (tables.empty() && table == GetBaseState().currentTable && skinUI != nullptr)
        skinUI->AddReleasedObject(new CReleasedTableRow(row));
    return true;
}

bool CSkinUIElementsHandler::CloseTableRow()
{
    PopStyle();
    return true;
}

bool CSkinUIElementsHandler::OnImageGroupBox(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* box = new DataModel::GUIWidgets::CGUIImageGroupBox();
    const char* const suffixes[] = {"_top_left", "_top",         "_top_right", "_left",        "_center",
                                    "_right",    "_bottom_left", "_bottom",    "_bottom_right"};
    // The index follows the order of the suffixes, row by row: "image_top_left" is 0,
    // "image_center" 4 and "image_bottom_right" 8. It advances for a missing image too, so the
    // later parts keep their places.
    int32_t part = 0;
    for (const char* suffix : suffixes)
        SetImageFromAttributes(*this, box->GetDrawer(), attributes, {"image", suffix}, part++);
    if (GetBool(attributes, "stretch", "true"))
        box->GetDrawer().SetDrawMode(Graphics::CImageGraphics::Stretch);
    const int32_t width = ReadCoordinate(attributes, "width", -1);
    const int32_t height = ReadCoordinate(attributes, "height", -1);
    // A side that is not given enters as 0 together with a true flag for that side, so a missing
    // width is told apart from width="0".
    const bool added =
        AddLightWidget(box, attributes, false, Core::C2DSize(width < 0 ? 0 : width, height < 0 ? 0 : height), width < 0,
                       height < 0, true, true);
    // The box gets its size directly when both sides are given; with one missing there is no
    // complete size to set.
    if (width >= 0 && height >= 0)
        box->SetSize(Core::C2DSize(width, height));
    return added;
}

} // namespace Pellit::AppEngine
