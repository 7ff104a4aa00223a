/*
 * Applies the attributes of a skin element to cursors, widgets, tooltips and windows, and
 * publishes their live state as model properties under the element's id. The free binders work on
 * a context of borrowed pointers; the handler's members build that context for a call, let null
 * objects pass as success and forward to the binders. Windows are bound by the handler itself,
 * because that also creates a controller, queues the showing and pushes an open list. State is set
 * from the attributes before it is published, and a missing model or id set means nothing is
 * published, which is not a failure.
 */
#include "Common/Pellit/AppEngine/UI/AttributeBinders.h"
#include "Common/Pellit/AppEngine/UI/PropertyPublisher.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/AppEngine/UI/UIHelpers.h"
#include "Common/Pellit/AppEngine/UI/WindowController.h"

#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/GUI/Object.h"
#include "Common/Pellit/GUI/Widgets/Tooltip.h"
#include "Common/Pellit/GUI/Win32/WindowUtilities.h"
#include "Common/Pellit/Graphics/Cursor.h"
#include "Common/Pellit/Graphics/Font.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"
#include "Platform/Paint/WinPaint.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace Pellit::AppEngine::Binders {

namespace {

using DataModel::Objects::ParamTypeBoolean;
using DataModel::Objects::ParamTypeReal;

void Warn(const CBinderContext& context, const std::string& text)
{
    if (context.log != nullptr)
        context.log->AddMessage(Core::IMessageLog::Warning, text.c_str(), 0);
}

// An empty value still counts as present. Callers use this where a missing attribute must leave
// the current setting alone instead of reading as false.
bool IsPresent(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return attributes.GetValue(name) != nullptr;
}

// The steps that native and light widgets share: cursor, visible, auto_focus.
void BindCursorVisibilityAndFocus(const CBinderContext& context, GUI::IWidgetBase& widget,
                                  const Containers::IConstNamedAttributes& attributes)
{
    // The cursor object is destroyed at the end of this statement, so SetCursor has to take what
    // it needs during the call.
    if (std::unique_ptr<GUI::CCursor> cursor{ReadCursorAttribute(context, attributes)})
        widget.SetCursor(cursor.get());
    // Only the text "false" hides the widget; a missing attribute shows it.
    widget.SetVisible(!GetBool(attributes, "visible", "false"));
    if (IsPresent(attributes, "auto_focus"))
        widget.SetAutoFocus(!GetBool(attributes, "auto_focus", "false"));
}

// enabled and "<id>.enabled", then opacity; false when the enabled state could not be published.
bool BindEnabledAndOpacity(const CBinderContext& context, GUI::IWidgetBase& widget,
                           const Containers::IConstNamedAttributes& attributes)
{
    // Without a factory there is nothing to bind, which counts as success. A failure is only
    // remembered here, so the opacity below is still applied.
    const bool enabled =
        context.modelFactory == nullptr || context.modelFactory->BindEnabledAttribute(&widget, attributes);
    float opacity = 1.0f;
    if (ReadOpacity(attributes, "opacity", opacity))
        widget.SetOpacity(opacity);
    return enabled;
}

// Bounded opacities, NaN changing nothing: what the bindings of "opacity" write.
void SetBoundedOpacity(GUI::IObject& object, float value)
{
    // The test must come before the clamp, because std::clamp hands NaN back unchanged. A value of
    // 1.7 is written as 1 and -0.2 as 0.
    if (!std::isnan(value))
        object.SetOpacity(std::clamp(value, 0.0f, 1.0f));
}

// "<id>.mouse_over", "<id>.focus", "<id>.opacity" of a widget of either kind; the first failed
// registration ends it.
bool PublishWidgetProperties(const CBinderContext& context, GUI::IWidgetBase& widget,
                             const Containers::IConstNamedAttributes& attributes)
{
    if (context.model == nullptr || context.referenced == nullptr)
        return true;
    CPropertyPublisher publish(*context.model, *context.referenced, attributes);
    GUI::IObject& object = widget;
    // The mouse state is published with a getter only; focus and opacity below also take a setter,
    // so the model can change them.
    publish.ConstParam("mouse_over", {nullptr, 0, 1, ParamTypeBoolean, {}, 0.0}, widget, &GUI::IWidgetBase::IsMouseOver,
                       {&widget.GetMouseOverEvents()});
    publish.Param("focus", {nullptr, 0, 1, ParamTypeBoolean, {}, 0.0}, object, &GUI::IObject::HasFocus,
                  &GUI::IObject::SetFocus, {&object.GetFocusEvents()});
    publish.Param("opacity", {nullptr, 0, 1, ParamTypeReal}, object, &GUI::IObject::GetOpacity, &SetBoundedOpacity,
                  {&object.GetOpacityEvents()});
    return publish.IsOk();
}

} // namespace

GUI::CCursor* ReadCursorAttribute(const CBinderContext& context, const Containers::IConstNamedAttributes& attributes)
{
    const char* text = attributes.GetValue("cursor");
    // A missing or empty attribute is no mistake of the skin, so it gives no warning.
    if (text == nullptr || *text == '\0')
        return nullptr;
    // The returned array is owned here. When no path comes back, the raw attribute text is used.
    std::unique_ptr<char[]> resolved{GetFilePath(attributes, "cursor", context.skinFolder)};
    const std::string path = resolved ? resolved.get() : text;
    // The marker is looked for anywhere in the path, not just at its start, because the path has
    // been through GetFilePath and may have text in front of it. The cursor name is whatever
    // follows the marker.
    const size_t marker = path.find("system::");
    if (marker == std::string::npos) {
        HCURSOR handle = GUI::Win32::LoadCursorFile(path.c_str());
        if (handle == nullptr) {
            Warn(context, "'" + path + "': could not load cursor. Using default cursor instead.");
            return nullptr;
        }
        return new GUI::CCursor(handle, true);
    }
    const std::string name = path.substr(marker + std::strlen("system::"));
    const int32_t kind = FindSystemCursorKind(name.c_str());
    // An unknown name and a known kind that gives no cursor object end in the same warning and a
    // null result.
    GUI::CCursor* cursor = kind >= 0 ? GUI::Win32::CreateStandardCursorObject(kind) : nullptr;
    if (cursor == nullptr)
        Warn(context, "'" + name + "': unknown system cursor. Using default cursor instead.");
    return cursor;
}

bool BindWidgetAttributes(const CBinderContext& context, GUI::IWidget& widget,
                          const Containers::IConstNamedAttributes& attributes)
{
    BindCursorVisibilityAndFocus(context, widget, attributes);

    // The steps below run in order and the later ones can only switch buffering off. With
    // offscreen_type "card" and buffered "false" the result is OffscreenNone; buffered "true" does
    // not undo an anti_flicker of "false".
    GUI::IWidgetBase::EOffscreenType mode = GUI::IWidgetBase::OffscreenMemory;
    if (GetBool(attributes, "offscreen_type", "card"))
        mode = GUI::IWidgetBase::OffscreenCard;
    else if (GetBool(attributes, "offscreen_type", "none"))
        mode = GUI::IWidgetBase::OffscreenNone;
    if (IsPresent(attributes, "anti_flicker") && !GetBool(attributes, "anti_flicker", "true"))
        mode = GUI::IWidgetBase::OffscreenNone;
    if (IsPresent(attributes, "buffered") && !GetBool(attributes, "buffered", "true"))
        mode = GUI::IWidgetBase::OffscreenNone;
    widget.SetOffscreenType(mode);

    if (context.refreshPriority > 1)
        widget.SetAutoUpdate(true);

    // After a failure here none of the widget's other properties are published, though its
    // attributes have been applied.
    if (!BindEnabledAndOpacity(context, widget, attributes))
        return false;
    return PublishWidgetProperties(context, widget, attributes);
}

bool BindLightWidgetAttributes(const CBinderContext& context, GUI::ILightWidget& widget,
                               const Containers::IConstNamedAttributes& attributes)
{
    BindCursorVisibilityAndFocus(context, widget, attributes);
    const bool enabled = BindEnabledAndOpacity(context, widget, attributes);
    // When "buffered" is present, "anti_flicker" is not read at all. So buffered "true" with
    // anti_flicker "false" does buffer a light widget, unlike a native one. Any other outcome
    // leaves the widget's cache setting as it was.
    const char* buffering = IsPresent(attributes, "buffered") ? "buffered" : "anti_flicker";
    if (GetBool(attributes, buffering, "true"))
        widget.SetCached(true);
    return enabled && PublishWidgetProperties(context, widget, attributes);
}

void BindTooltipAttributes(GUI::Widgets::CTooltipBase& tooltip, const Graphics::IFont& systemFont,
                           const Containers::IConstNamedAttributes& attributes)
{
    // The system's tooltip colours are the defaults, as they are at the time of this call.
    tooltip.SetBackgroundColor(
        GetColor(attributes, "background_color", Graphics::CColor::FromColorRef(::GetSysColor(COLOR_INFOBK))));
    tooltip.SetTextColor(
        GetColor(attributes, "text_color", Graphics::CColor::FromColorRef(::GetSysColor(COLOR_INFOTEXT))));
    // Negative times keep the system's timing; the control takes 16 bits.
    const int32_t delay = GetInt(attributes, "delay_ms", -1);
    // Without the limit the cast would wrap: 70000 would become 4464 instead of 65535.
    if (delay >= 0)
        tooltip.SetDelay(static_cast<uint16_t>(std::min(delay, 65535)));
    const int32_t showTime = GetInt(attributes, "show_time_ms", -1);
    if (showTime >= 0)
        tooltip.SetShowTime(static_cast<uint16_t>(std::min(showTime, 65535)));
    tooltip.SetShowOnClick(GetBool(attributes, "show_on_click", "true"));

    // The font attributes change a clone, because systemFont is shared by the tooltips of the
    // whole handler. The clone dies at the end of this function, so SetFont must not depend on it
    // afterwards.
    std::unique_ptr<Graphics::IFont> font{systemFont.Clone()};
    ReadFontAttributes(*font, attributes);
    tooltip.SetFont(*font);
}

// Every failed step leaves font null and ends in the fallback object, so the result is never null
// and callers may dereference it.
Graphics::IFont* CreateSystemTooltipFont()
{
    GUI::CFrameWindow window;
    Graphics::IFont* font = nullptr;
    // Hidden from the start: a window shown for the probe would take the activation from the user's window
    // and reach the display.
    window.SetVisible(false);
    if (window.Create(nullptr)) {
        if (GUI::IWidget* content = window.GetContent()) {
            GUI::Widgets::CTooltip tooltip(0);
            if (tooltip.CreateInWidget(*content)) {
                // The font is taken over while the tooltip control still exists; the pointer from
                // GetFont is not used after Destroy.
                if (Graphics::IFont* used = tooltip.GetFont())
                    font = new Graphics::CSharedFont(Graphics::GetFontManager(), *used);
                tooltip.Destroy();
            }
        }
        window.Destroy();
    }
    return font != nullptr ? font : new Graphics::CFont(static_cast<HFONT>(nullptr));
}

namespace {

// Returns the position by value, which gives the publisher a getter to pair with MoveWindow.
Core::C2DPoint WindowPosition(GUI::IObject& window)
{
    Core::C2DPoint at;
    return window.GetPosition(at);
}

// Positions stay within MaxCoordinate either way.
void MoveWindow(GUI::IObject& window, const Core::C2DPoint& at)
{
    // The published range reaches 2147483647, so the limit has to be applied here: a write of
    // 5000000 moves the window to 1000000.
    window.SetPosition(Core::C2DPoint(std::clamp(at.x, -MaxCoordinate, MaxCoordinate),
                                      std::clamp(at.y, -MaxCoordinate, MaxCoordinate)));
}

} // namespace

bool PublishWindowProperties(const CBinderContext& context, CWindowController& controller,
                             const Containers::IConstNamedAttributes& attributes)
{
    GUI::IWindow* window = controller.GetWindow();
    // A controller without a window has nothing to publish, and that is success.
    if (window == nullptr || context.model == nullptr || context.referenced == nullptr)
        return true;
    CPropertyPublisher publish(*context.model, *context.referenced, attributes);
    GUI::IObject& object = *window;
    publish.Param("focus", {nullptr, 0, 1, ParamTypeBoolean, {}, 0.0}, object, &GUI::IObject::HasFocus,
                  &GUI::IObject::SetFocus, {&object.GetFocusEvents()});
    publish.Param("opacity", {nullptr, 0, 1, ParamTypeReal}, object, &GUI::IObject::GetOpacity, &SetBoundedOpacity,
                  {&object.GetOpacityEvents()});
    // Visibility and modality go through the controller, not straight to the window, so that a
    // change made by the model takes the controller's own path.
    publish.Param("visible", {nullptr, 0, 1, ParamTypeBoolean}, controller, &CWindowController::IsVisible,
                  &CWindowController::SetVisible, {&object.GetVisibleEvents()});
    publish.Param("modal", {nullptr, 0, 1, ParamTypeBoolean}, controller, &CWindowController::IsModal,
                  &CWindowController::SetModal);
    // The title is read only when the property is wanted. A null title is published as an empty
    // text.
    if (publish.Wants("title")) {
        const char* title = window->GetTitle();
        publish.Text("title", title != nullptr ? title : "", *window, &GUI::IWindow::GetTitle, &GUI::IWindow::SetTitle);
    }
    const int32_t kindInteger = DataModel::Objects::ParamTypeInteger;
    // "v_position" is attempted after a failed "h_position", not after an earlier failure.
    const bool beforePosition = publish.IsOk();
    // Both positions share the getter and setter of the whole point; the member pointer picks the
    // coordinate that this property stands for.
    publish.Field("h_position", {"H Position", 0, 2147483647.0, kindInteger, CValueTexts::Format("%.0f")}, object,
                  &WindowPosition, &MoveWindow, &Core::C2DPoint::x);
    if (beforePosition)
        publish.Resume();
    publish.Field("v_position", {"V Position", 0, 2147483647.0, kindInteger, CValueTexts::Format("%.0f")}, object,
                  &WindowPosition, &MoveWindow, &Core::C2DPoint::y);
    return publish.IsOk();
}

bool PublishPushedState(const CBinderContext& context, DataModel::GUIWidgets::CPushableWidgetState& state,
                        const Containers::IConstNamedAttributes& attributes)
{
    if (context.model == nullptr || context.referenced == nullptr)
        return true;
    CPropertyPublisher publish(*context.model, *context.referenced, attributes);
    return publish.Param("pushed", {"Pushed", 0, 1, ParamTypeBoolean, CValueTexts::Items("up;down")}, state,
                         &DataModel::GUIWidgets::CPushableWidgetState::IsPushed,
                         &DataModel::GUIWidgets::CPushableWidgetState::SetPushed, {&state.pushedEvents}, true);
}

} // namespace Pellit::AppEngine::Binders

namespace Pellit::AppEngine {

// The context is built anew for each use, so it follows the current user interface, log and
// parser. Until a user interface exists, the factory's model is used and the priority is 0. Its
// pointers are borrowed, so it should not be kept beyond the call.
Binders::CBinderContext CSkinUIElementsHandler::MakeBinderContext()
{
    Binders::CBinderContext context;
    context.model = skinUI != nullptr ? &skinUI->GetModel() : modelFactory.GetModel();
    context.referenced = &modelFactory.GetRequiredSet();
    context.modelFactory = &modelFactory;
    context.log = log;
    context.skinFolder = parser != nullptr ? parser->GetRootFilePath() : nullptr;
    const uint32_t priority = skinUI != nullptr ? skinUI->GetRefreshPriority() : 0;
    // A plain cast could turn a huge priority negative: 4294967295 would become -1 and fail the
    // "above 1" test that switches on prompt repainting.
    context.refreshPriority = static_cast<int32_t>(std::min<uint32_t>(priority, INT32_MAX));
    return context;
}

// Creates the window's controller, applies the attributes, queues the showing, pushes the open
// list and publishes the properties last. The order matters: modal overrides visible, the showing
// depends on both, and the open list must be pushed before any failure is returned.
bool CSkinUIElementsHandler::BindWindowAttributes(GUI::IWindow* window,
                                                  const Containers::IConstNamedAttributes& attributes)
{
    if (window == nullptr) {
        // CloseWindow pops a level whatever happened here.
        if (!IsCollectionItem())
            PushOpenList(GetCurrentOpenList());
        return true;
    }
    const Binders::CBinderContext context = MakeBinderContext();
    auto* controller = new CWindowController(window);
    // The controller is handed to the model before the queued command and the open list take
    // pointers to it, and before the early return below.
    context.model->AddConnection(controller, 1);

    // Without the attribute the window keeps the visibility it came with.
    if (attributes.GetValue("visible") != nullptr) {
        const bool visible = !GetBool(attributes, "visible", "false");
        if (controller->GetWindow() != nullptr) {
            if (visible)
                controller->Open();
            window->SetVisible(visible);
            window->SetOwnerDisabled(visible && controller->IsModal());
        }
    }
    if (attributes.GetValue("modal") != nullptr) {
        const bool modal = GetBool(attributes, "modal", "true");
        // A modal window starts hidden: showing it disables its owner.
        if (modal && controller->GetWindow() != nullptr) {
            // This undoes the step above: with visible "true" and modal "true" the window ends up
            // hidden and its owner enabled, so no showing is queued below.
            window->SetVisible(false);
            window->SetOwnerDisabled(false);
        }
        controller->SetModal(modal);
    }
    // The result is kept and not returned at once, because title, position and open list must
    // still be dealt with.
    const bool enabled = modelFactory.BindEnabledAttribute(window, attributes);
    float opacity = 1.0f;
    if (ReadOpacity(attributes, "opacity", opacity))
        window->SetOpacity(opacity);
    window->SetTitle(attributes.GetValue("title"));
    // Test this only after visible and modal have both been applied. The showing is queued as a
    // post-open command instead of being done here.
    if (window->IsVisible())
        AddPostOpenCommand(new Core::TReturnCommand<CWindowController, bool>(controller, &CWindowController::Show));

    Core::C2DPoint position;
    // Starting from the current position lets a coordinate that the skin leaves out keep its
    // value.
    window->GetPosition(position);
    const char* h = attributes.GetValue("h_position");
    const char* v = attributes.GetValue("v_position");
    // An empty value counts as missing, so that direction is centred instead of being placed at 0.
    const bool hSet = h != nullptr && *h != '\0';
    const bool vSet = v != nullptr && *v != '\0';
    if (hSet)
        position.x = Binders::ReadCoordinate(attributes, "h_position", 0);
    if (vSet)
        position.y = Binders::ReadCoordinate(attributes, "v_position", 0);
    window->SetPosition(position);
    // Each direction is centred unless it was given: h_position "40" alone puts the window at x 40
    // and leaves the vertical direction to the centre command.
    controller->GetCenterCommand().SetHorizontal(!hSet);
    controller->GetCenterCommand().SetVertical(!vSet);

    // This has to come before the return for a failed enabled binding, as the close handler pops a
    // level in that case too. An item of a collection pushes none.
    if (!IsCollectionItem())
        PushOpenList(controller);
    if (!enabled)
        return false;
    // The properties are published last, so their getters find the title, opacity and position
    // that the skin asked for.
    return Binders::PublishWindowProperties(context, *controller, attributes);
}

bool CSkinUIElementsHandler::BindWidgetAttributes(GUI::IWidget* widget,
                                                  const Containers::IConstNamedAttributes& attributes)
{
    return widget == nullptr || Binders::BindWidgetAttributes(MakeBinderContext(), *widget, attributes);
}

bool CSkinUIElementsHandler::BindLightWidgetAttributes(GUI::ILightWidget* widget,
                                                       const Containers::IConstNamedAttributes& attributes)
{
    return widget == nullptr || Binders::BindLightWidgetAttributes(MakeBinderContext(), *widget, attributes);
}

GUI::CCursor* CSkinUIElementsHandler::ReadCursorAttribute(const Containers::IConstNamedAttributes& attributes)
{
    return Binders::ReadCursorAttribute(MakeBinderContext(), attributes);
}

void CSkinUIElementsHandler::BindTooltipAttributes(GUI::Widgets::CTooltipBase* tooltip,
                                                   const Containers::IConstNamedAttributes& attributes)
{
    if (tooltip != nullptr)
        Binders::BindTooltipAttributes(*tooltip, GetSystemTooltipFont(), attributes);
}

const Graphics::IFont& CSkinUIElementsHandler::GetSystemTooltipFont()
{
    // The font is made on first use, since finding it takes a hidden window and a tooltip control;
    // later tooltips share it. The reference stays good only as long as the handler keeps this
    // font.
    if (!systemTooltipFont)
        systemTooltipFont.reset(Binders::CreateSystemTooltipFont());
    return *systemTooltipFont;
}

bool CSkinUIElementsHandler::PublishPushedState(DataModel::GUIWidgets::CPushableWidgetState* state,
                                                const Containers::IConstNamedAttributes& attributes)
{
    return state == nullptr || Binders::PublishPushedState(MakeBinderContext(), *state, attributes);
}

} // namespace Pellit::AppEngine
