#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"

namespace Pellit::AppEngine {

bool CSkinUIElementsHandler::BindCellAttributes(Layout::IGroupLayoutCell*, const Containers::IConstNamedAttributes&)
{
    return true;
}

bool CSkinUIElementsHandler::BindGroupAttributes(Layout::CGroupLayoutCell* cell,
                                                 const Containers::IConstNamedAttributes& attributes)
{
    return BindCellAttributes(cell, attributes);
}

bool CSkinUIElementsHandler::PushCell(Layout::ILayoutCell* cell, const Containers::IConstNamedAttributes& attributes)
{
    if (cell == nullptr) {
        PushCellLevel(nullptr);
        return true;
    }
    Layout::IGroupLayoutCell* parent = GetCurrentCell();
    Layout::CLayoutOptions options;
    bool result = BindLayoutOptions(&options, attributes);
    if (parent != nullptr)
        parent->AddChild(cell, options, 1);
    if (parent == nullptr || parent == GetBaseState().rootCell)
        GetSkinUI()->AddRootCell(cell);
    if (parent == nullptr)
        AddCellToLayOut(cell);
    PushCellLevel(dynamic_cast<Layout::IGroupLayoutCell*>(cell));
    return result;
}

bool CSkinUIElementsHandler::BindLayoutOptions(Layout::ILayoutOptions*, const Containers::IConstNamedAttributes&)
{
    return true;
}

} // namespace Pellit::AppEngine
