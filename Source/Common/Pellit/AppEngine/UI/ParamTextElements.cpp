/*
 * Turns the value text and tooltip elements of a skin into widgets bound to model values. The open
 * handlers of value elements build a widget on a model placeholder, connect it to what the
 * attributes name and parse the value format. The two light text elements are then measured, since
 * their size depends on font, format and text, and handed on with that size. Tooltips take no part
 * in layout: they are wrapped in an opener that is queued and creates the native tip later, when
 * the parent opens.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "Common/Pellit/AppEngine/UI/AttributeBinders.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeTextWidgets.h"
#include "Common/Pellit/DataModel/GUIWidgets/ParamTextControl.h"
#include "Common/Pellit/DataModel/GUIWidgets/ParamTextWidget.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/GUI/Event.h"
#include "Common/Pellit/GUI/Widgets/Tooltip.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/TextDrawer.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"

namespace Pellit::AppEngine {

namespace {

using Containers::IConstNamedAttributes;
using namespace DataModel::GUIWidgets;

// The size of a value text: measured with its font and format at the given width (0 when none), a
// given width or height in place of the measured one; the drawer sizes itself in the others. Without a
// width the text stays on one line.
struct CTextSize
{
    Core::C2DSize size;
    // Tells a given width of 0 from no width at all, which the size alone cannot show once the
    // text has been measured.
    bool widthGiven;
};

// Needs the drawer to have its final font and value format already, so callers bind the attributes
// and parse the format first. Besides returning the size it changes the drawer: word breaking,
// size and auto-size are all set here.
CTextSize SizeText(Graphics::CTextDrawer& drawer, const IConstNamedAttributes& attributes)
{
    // Here -1 stands for "not given", and other negative values are clamped to 0 below. For
    // example, width 120 without a height measures the text at 120, returns 120 by the measured
    // height, and leaves auto-size off for the width and on for the height.
    const int32_t width = Binders::ReadCoordinate(attributes, "width", -1);
    const int32_t height = Binders::ReadCoordinate(attributes, "height", -1);
    if (width == -1) {
        // The flag is cleared on a local format, so it takes effect only through SetTextFormat,
        // and that has to come before the measuring or the text could still be measured with
        // breaks.
        Graphics::CTextFormat format = drawer.GetTextFormat();
        format.flags &= ~Graphics::CTextFormat::WordBreak;
        drawer.SetTextFormat(format);
    }
    const Core::C2DSize measured = drawer.MeasureText(width != -1 ? std::max(0, width) : 0);
    const Core::C2DSize size(width != -1 ? std::max(0, width) : measured.width,
                             height != -1 ? std::max(0, height) : measured.height);
    drawer.SetSize(size);
    drawer.SetAutoSize(width == -1, height == -1);
    return CTextSize{size, width != -1};
}

// Creates a tooltip in its target when the skin's widgets are opened, then gives it the element's look
// and timing: the tip control takes them only once it exists. The skin UI owns the opener as an unload
// command, and the opener owns the tooltip: the unload deletes the tooltip while its tool still exists
// (the tooltip's end unhooks itself from the tool).
class CTooltipOpener : public GUI::IChildCreate, public Core::ICommand
{
public:
    CTooltipOpener(GUI::Widgets::CTooltipBase* tooltip, const Graphics::IFont& systemFont,
                   const IConstNamedAttributes& attributes)
        : tooltip(tooltip),
          systemFont(systemFont.Clone()),
          attributes(attributes)
    {}

    // The tooltip test covers an opening after Execute has already deleted the tip: the answer is
    // then false and nothing is touched. Bind receives the creation's result as its argument, so
    // the native tip is always attempted before its look is applied.
    bool CreateInWindow(GUI::IWindow& window) override { return tooltip && Bind(tooltip->CreateInWindow(window)); }
    bool CreateInWidget(GUI::IWidget& parent) override { return tooltip && Bind(tooltip->CreateInWidget(parent)); }
    bool CreateInLightWidget(GUI::ILightWidget& widget) override
    {
        return tooltip && Bind(tooltip->CreateInLightWidget(widget));
    }
    // GUI thread, at the skin's unload.
    void Execute() override { tooltip.reset(); }

private:
    // Passes the creation result through unchanged; a tip that could not be created gets no
    // attributes.
    bool Bind(bool created)
    {
        if (created)
            Binders::BindTooltipAttributes(*tooltip, *systemFont, attributes);
        return created;
    }

    std::unique_ptr<GUI::Widgets::CTooltipBase> tooltip;
    std::unique_ptr<Graphics::IFont> systemFont;
    Containers::CNamedAttributes attributes;
};

} // namespace

// The text elements push an inherited style when they open and the tooltips do not, and the two
// groups are registered with different close handlers. A new element needs the close handler that
// matches what its open handler does.
void CSkinUIElementsHandler::RegisterParamTextElementHandlers()
{
    AddOpenHandler("PARAM_TEXT", &CSkinUIElementsHandler::OnParamText);
    AddCloseHandler("PARAM_TEXT", &CSkinUIElementsHandler::CloseElement);
    AddOpenHandler("PARAM_TEXT_CONTROL", &CSkinUIElementsHandler::OnParamTextControl);
    AddCloseHandler("PARAM_TEXT_CONTROL", &CSkinUIElementsHandler::CloseElement);
    AddOpenHandler("PARAM_TEXT_EDIT_BOX", &CSkinUIElementsHandler::OnParamTextEditBox);
    AddCloseHandler("PARAM_TEXT_EDIT_BOX", &CSkinUIElementsHandler::CloseElement);
    AddOpenHandler("TOOLTIP", &CSkinUIElementsHandler::OnTooltip);
    AddCloseHandler("TOOLTIP", &CSkinUIElementsHandler::CloseTooltip);
    AddOpenHandler("PARAM_TOOLTIP", &CSkinUIElementsHandler::OnParamTooltip);
    AddCloseHandler("PARAM_TOOLTIP", &CSkinUIElementsHandler::CloseTooltip);
}

bool CSkinUIElementsHandler::OnParamText(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    // The constructor takes a parameter by reference, so the widget starts on the model's
    // placeholder and has a parameter to show even before one is connected.
    auto* widget = new CGUIParamTextWidget(*modelFactory.GetModel()->GetParamPlaceholder(), true);
    ConnectConstParam(&widget->GetViewer(), attributes);
    const bool ok = BindTextAttributes(&widget->GetDrawer(), attributes);
    // A bad format only warns and keeps the default.
    modelFactory.ParseValueFormat(&widget->GetViewer().GetFormatter(), attributes);
    const CTextSize size = SizeText(widget->GetDrawer(), attributes);
    // AddLightWidget stands left of the &&, so the widget is handed over even when binding its
    // text attributes failed; the failure still reaches the caller through ok.
    return AddLightWidget(widget, attributes, false, size.size, false, false, size.widthGiven, true) && ok;
}

bool CSkinUIElementsHandler::OnParamTextControl(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIParamTextControl(*modelFactory.GetModel()->GetParamPlaceholder(), true);
    // The control, which changes the value, is connected through the writable path, and the
    // viewer, which only shows it, through the constant one. Both read the same attributes.
    ConnectParam(&widget->GetControl(), attributes);
    ConnectConstParam(&widget->GetViewer(), attributes);
    Graphics::CTextDrawer& text = widget->GetDrawer().GetTextDrawer();
    bool ok = BindTextAttributes(&text, attributes);
    modelFactory.ParseValueFormat(&widget->GetViewer().GetFormatter(), attributes);
    const int32_t modifier =
        GetBool(attributes, "reset_modifier_key", "ctrl") ? GUI::ModifierControl : GUI::ModifierAlt;
    widget->GetMouseControl().SetResetModifier(modifier);
    const CTextSize size = SizeText(text, attributes);
    // SizeText has sized only the inner text drawer; the graphics object around it holds its own
    // size and needs the same one.
    widget->GetDrawer().SetSize(size.size);
    using namespace PushableWidget;
    // Each missing colour falls back to one read before it, so the order of these reads matters.
    // With only text_color_hover given, focus takes hover and pushed takes focus, so all three
    // show the hover colour, while disabled stays at the normal one.
    const Graphics::CColor normal = GetCurrentTextColor();
    const Graphics::CColor disabled = GetColor(attributes, "text_color_disabled", normal);
    const Graphics::CColor hover = GetColor(attributes, "text_color_hover", normal);
    const Graphics::CColor focus = GetColor(attributes, "text_color_focus", hover);
    const Graphics::CColor pushed = GetColor(attributes, "text_color_pushed", focus);
    CTextControlGraphics& drawer = widget->GetDrawer();
    drawer.SetStateTextColor(StateNormal, normal);
    drawer.SetStateTextColor(StateDisabled, disabled);
    drawer.SetStateTextColor(StateHover, hover);
    drawer.SetStateTextColor(StateFocus, focus);
    drawer.SetStateTextColor(StatePushed, pushed);
    // Without the attribute the widget keeps its own pixel range.
    const int32_t pixelRange = GetInt(attributes, "pixel_range", -1);
    if (pixelRange != -1)
        widget->SetPixelRange(pixelRange);
    widget->SetHorizontalDrag(GetBool(attributes, "orientation", "horizontal"));
    // The calls come before "&& ok" so that each of them runs even after an earlier failure.
    ok = BindControlAttributes(&widget->GetControl(), attributes) && ok;
    ok = PublishPushedState(&widget->GetPushableState(), attributes) && ok;
    return AddLightWidget(widget, attributes, true, size.size, false, false, size.widthGiven, true) && ok;
}

// Unlike the two light text elements, the box is neither measured nor added as a light widget
// here; BindEditBoxAttributes gets the whole box.
bool CSkinUIElementsHandler::OnParamTextEditBox(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* box = new CGUISysParamTextEditBox(*modelFactory.GetModel()->GetParamPlaceholder());
    ConnectParam(&box->GetControl(), attributes);
    modelFactory.ParseValueFormat(&box->GetControl().GetFormatter(), attributes);
    const bool ok = BindEditBoxAttributes(box, attributes);
    // Done whatever ok says, so the control is registered with the skin UI even after a failed
    // binding.
    skinUI->AddCapture(&box->GetControl());
    return ok;
}

bool CSkinUIElementsHandler::OnTooltip(const IConstNamedAttributes& attributes)
{
    const bool balloon = GetBool(attributes, "tip_style", "balloon");
    GUI::Widgets::CTooltipBase* tooltip = nullptr;
    // The mere presence of string_id decides: an element with both string_id and text shows the
    // connected string, and its text is ignored.
    if (attributes.GetValue("string_id") != nullptr) {
        auto* strings = new CGUISysStringTooltip(*modelFactory.GetModel()->GetStringPlaceholder(), balloon);
        ConnectConstString(&strings->GetViewer(), attributes);
        tooltip = strings;
    } else {
        auto* plain = new GUI::Widgets::CTooltip(balloon ? GUI::Widgets::CTooltipBase::BalloonStyle : 0);
        const char* text = attributes.GetValue("text");
        plain->SetText(text != nullptr ? text : "");
        tooltip = plain;
    }
    AttachTooltip(*tooltip, attributes);
    // The native tip is created later by the opener, so this result does not tell whether that
    // creation succeeds.
    return true;
}

bool CSkinUIElementsHandler::OnParamTooltip(const IConstNamedAttributes& attributes)
{
    auto* tooltip = new CGUISysParamTooltip(*modelFactory.GetModel()->GetParamPlaceholder(),
                                            GetBool(attributes, "tip_style", "balloon"));
    ConnectConstParam(&tooltip->GetViewer(), attributes);
    modelFactory.ParseValueFormat(&tooltip->GetViewer().GetFormatter(), attributes);
    AttachTooltip(*tooltip, attributes);
    return true;
}

// Takes ownership although it is passed a reference: the opener stores the address in a
// unique_ptr, so the tooltip must come from new and the caller must not delete it.
void CSkinUIElementsHandler::AttachTooltip(GUI::Widgets::CTooltipBase& tooltip, const IConstNamedAttributes& attributes)
{
    // This binding runs before the native tip exists; the opener applies the attributes that need
    // it after creation.
    BindTooltipAttributes(&tooltip, attributes);
    auto* opener = new CTooltipOpener(&tooltip, GetSystemTooltipFont(), attributes);
    // One object serves both lists, as the unload command that owns the tip and as the child that
    // creates it. It gets its owner before it is queued for opening.
    skinUI->AddUnloadCommand(opener);
    QueueOpenWindow(opener);
}

} // namespace Pellit::AppEngine
