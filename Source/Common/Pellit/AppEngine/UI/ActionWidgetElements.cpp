/*
 * Opens the skin elements for action buttons, plain widgets and windows. Each handler pushes the
 * inherited style, builds its widget, binds what the attributes ask for and passes the widget on
 * to be added to the layout. A window is opened in two steps: first the window itself, then a root
 * widget made by the plain widget handler from an edited copy of the same attributes. Handlers
 * carry on after a failed step and return the combined result.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/AppEngine/UI/UIHelpers.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/DataModel/GUIWidgets/ActionButton.h"
#include "Common/Pellit/DataModel/GUIWidgets/InvisibleWidgets.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"

namespace Pellit::AppEngine {

namespace {

using Containers::IConstNamedAttributes;
using namespace DataModel::GUIWidgets;

// A dimension of -1 (or none) is automatic; other negatives count as 0.
struct CFreeSize
{
    Core::C2DSize size;
    bool fitWidth;
    bool fitHeight;
};

// A width of -1 gives size 0 with fitWidth set, while -5 gives a fixed width of 0. The flags are
// therefore taken from the raw values, before the negatives are raised to 0.
CFreeSize ReadFreeSize(const IConstNamedAttributes& attributes)
{
    const int32_t width = GetInt(attributes, "width", -1);
    const int32_t height = GetInt(attributes, "height", -1);
    return CFreeSize{Core::C2DSize(std::max(0, width), std::max(0, height)), width == -1, height == -1};
}

// The attributes of a window's root widget: the element's without what only the window shows, always
// mouse sensitive, and named "<id>.content" when the window has an id.
Containers::CNamedAttributes RootWidgetAttributes(const IConstNamedAttributes& attributes)
{
    Containers::CNamedAttributes root(attributes);
    // These apply to the window alone; left in the copy, an opacity, for example, would be bound a
    // second time to the content.
    for (const char* name : {"display", "visible", "opacity", "h_position", "v_position"})
        root.Remove(name);
    // OnWidget reads this from the copy, so it overrides whatever the window element says.
    root.SetValue("mouse_sensitive", "true");
    const char* id = attributes.GetValue("id");
    // The suffix keeps the properties published for the root widget apart from those of the
    // window, which uses the bare id.
    if (id != nullptr)
        root.SetValue("id", (std::string(id) + ".content").c_str());
    return root;
}

} // namespace

void CSkinUIElementsHandler::RegisterActionWidgetElementHandlers()
{
    const std::pair<const char*, OpenHandler> elements[] = {
        {"IMAGE_ACTION_BUTTON", &CSkinUIElementsHandler::OnImageActionButton},
        {"INVISIBLE_ACTION_BUTTON", &CSkinUIElementsHandler::OnInvisibleActionButton},
        {"WIDGET", &CSkinUIElementsHandler::OnWidget},
    };
    for (const auto& [name, member] : elements) {
        AddOpenHandler(name, member);
        AddCloseHandler(name, &CSkinUIElementsHandler::CloseElement);
    }
    // A window has its own close handler because opening it does more than opening a widget, such
    // as pushing an open list.
    AddOpenHandler("WINDOW", &CSkinUIElementsHandler::OnWindow);
    AddCloseHandler("WINDOW", &CSkinUIElementsHandler::CloseWindow);
}

bool CSkinUIElementsHandler::OnImageActionButton(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    // The button is built on the model's placeholder action; ConnectAction then deals with the
    // action named by the attributes.
    auto* widget = new CGUIImageActionButton(*modelFactory.GetModel()->GetActionPlaceholder());
    ConnectAction(&widget->GetActionControl(), attributes);
    bool ok = LoadStateImages(&widget->GetDrawer(), attributes);
    // The call stands left of "&& ok" so that it runs even when the images failed to load. The
    // same order is used for AddLightWidget below.
    ok = PublishPushedState(&widget->GetPushableState(), attributes) && ok;
    widget->GetUserControl().SetExecuteOnMouseDown(GetBool(attributes, "execute_on_mouse_down", "true"));
    // Read this only after LoadStateImages has filled the drawer: the button is given the size of
    // its images, and neither dimension is automatic.
    const Core::C2DSize size = widget->GetDrawer().GetSize();
    ok = AddLightWidget(widget, attributes, true, size, false, false, true, true) && ok;
    skinUI->AddCapture(&widget->GetActionControl());
    return ok;
}

bool CSkinUIElementsHandler::OnInvisibleActionButton(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIInvisibleActionButton(*modelFactory.GetModel()->GetActionPlaceholder());
    ConnectAction(&widget->GetActionControl(), attributes);
    bool ok = PublishPushedState(&widget->GetPushableState(), attributes);
    widget->GetUserControl().SetExecuteOnMouseDown(GetBool(attributes, "execute_on_mouse_down", "true"));
    // There are no images to take a size from, so the attributes give it and a missing dimension
    // is automatic.
    const CFreeSize size = ReadFreeSize(attributes);
    ok = AddLightWidget(widget, attributes, true, size.size, size.fitWidth, size.fitHeight, true, true) && ok;
    skinUI->AddCapture(&widget->GetActionControl());
    return ok;
}

bool CSkinUIElementsHandler::OnWidget(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* graphics = new Graphics::C2DEmptyGraphics(true, GetBool(attributes, "mouse_sensitive", "true"));
    auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(graphics, 1);
    const CFreeSize size = ReadFreeSize(attributes);
    // The size is set here only when both dimensions are fixed. With one of them automatic, the
    // size and the two flags go to AddLightWidget alone.
    if (!size.fitWidth && !size.fitHeight)
        widget->SetSize(size.size);
    return AddLightWidget(widget, attributes, false, size.size, size.fitWidth, size.fitHeight, true, true);
}

bool CSkinUIElementsHandler::OnWindow(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, true);
    auto* window = new GUI::CGenericWindow;
    window->options = ReadWindowOptions(attributes);
    const bool added = AddWindow(window, attributes);
    // Both results are stored before they are combined, so the content is opened even when adding
    // the window failed. OnWidget pushes an inherited style of its own, on top of the one pushed
    // above.
    const bool content = OnWidget(RootWidgetAttributes(attributes));
    return added && content;
}

} // namespace Pellit::AppEngine
