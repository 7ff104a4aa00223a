/*
 * Builds the skin's pad elements, whose widgets drive two to six parameters through prefixed
 * attributes such as "x_param_id". Registration ties the element names to open handlers that share
 * one course: push the inherited style, create the widget on the model's placeholder parameter,
 * connect the axes that name a parameter, bind the axis attributes, then add the widget. Failures
 * are gathered in a flag instead of ending the handler, so a faulty attribute makes the result
 * false but the widget is still handed to AddLightWidget.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common/Pellit/AppEngine/UI/ImageSets.h"
#include "Common/Pellit/AppEngine/UI/PropertyPublisher.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/DataModel/GUIWidgets/ImageJoystick.h"
#include "Common/Pellit/DataModel/GUIWidgets/MouseCoordinates.h"
#include "Common/Pellit/DataModel/GUIWidgets/ScratchPad.h"
#include "Common/Pellit/DataModel/GUIWidgets/XYZoomSelector.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/GUI/Event.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

namespace Pellit::AppEngine {

namespace {

using Containers::IConstNamedAttributes;
using namespace DataModel::GUIWidgets;

// A pixel range the pad's mouse travel divides by: never below 0.
template <void (CParamScratchPad::*Set)(int32_t)>
void SetPixelRange(CParamScratchPad& pad, int32_t pixels)
{
    (pad.*Set)(pixels < 0 ? 0 : pixels);
}

// Constructing a std::string from a null pointer is undefined, so null becomes the empty text.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Tests presence, not content: an attribute given with an empty value counts as present.
bool Has(const IConstNamedAttributes& attributes, const std::string& name)
{
    return attributes.GetValue(name.c_str()) != nullptr;
}

// The comparison is exact, so "ctrl" selects Control while "Ctrl", another word or no attribute
// selects Alt.
int32_t ResetModifier(const IConstNamedAttributes& attributes)
{
    const char* value = attributes.GetValue("reset_modifier_key");
    return value != nullptr && std::string(value) == "ctrl" ? GUI::ModifierControl : GUI::ModifierAlt;
}

// A pad's dimension: -1 or none leaves it automatic (handed on as 0), other negatives count as 0.
struct CPadSize
{
    Core::C2DSize size;
    bool fitWidth;
    bool fitHeight;
};

// The default of -1 makes an absent attribute equal to an explicit -1. For example, width="-1"
// height="-5" gives the size 0 x 0 with fitWidth true and fitHeight false.
CPadSize ReadPadSize(const IConstNamedAttributes& attributes)
{
    const int32_t width = GetInt(attributes, "width", -1);
    const int32_t height = GetInt(attributes, "height", -1);
    return CPadSize{Core::C2DSize(std::max(0, width), std::max(0, height)), width == -1, height == -1};
}

} // namespace

void CSkinUIElementsHandler::RegisterPadElementHandlers()
{
    const std::pair<const char*, OpenHandler> elements[] = {
        {"XYZ_PARAM_SCRATCH_PAD", &CSkinUIElementsHandler::OnXYZParamScratchPad},
        {"XY_PARAM_PAD", &CSkinUIElementsHandler::OnXYParamPad},
        {"XY_ZOOM_SELECT_PAD", &CSkinUIElementsHandler::OnXYZoomSelectPad},
        {"XYZ_IMAGE_PARAM_JOYSTICK", &CSkinUIElementsHandler::OnXYZImageParamJoystick},
    };
    // Open and close handlers are registered from the same row, so a new pad needs just one more
    // entry in the table.
    for (const auto& [name, member] : elements) {
        AddOpenHandler(name, member);
        AddCloseHandler(name, &CSkinUIElementsHandler::CloseElement);
    }
}

// Reads the parser's current element name, so it must be called while that element is being
// handled. It only logs: the handlers' results do not depend on it.
void CSkinUIElementsHandler::WarnUnconnectedPad(const char* axes)
{
    const std::string text = Text(parser->GetCurrentElementName()) + ", not connected to any parameter (" + axes + ")";
    Message(Core::IMessageLog::Warning, text.c_str());
}

// Pads take their size from the attributes alone. This holds for the image joystick too, whose
// thumb images have no say in the size passed here.
bool CSkinUIElementsHandler::AddPadWidget(GUI::ILightWidget* widget, const IConstNamedAttributes& attributes)
{
    const CPadSize size = ReadPadSize(attributes);
    return AddLightWidget(widget, attributes, true, size.size, size.fitWidth, size.fitHeight, true, true);
}

bool CSkinUIElementsHandler::OnXYZParamScratchPad(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    // The widget's constructor needs a parameter for each axis, so all of them start on the shared
    // placeholder. An axis without a "param_id" is not connected to another one here.
    DataModel::Objects::ICaptureParam& placeholder = *modelFactory.GetModel()->GetParamPlaceholder();
    auto* widget = new CParamScratchPad(placeholder, placeholder, placeholder);
    // Lets the three axes run through the same loops. The control member is a reference into the
    // widget, so the array is usable only while the widget lives.
    struct CAxis
    {
        const char* prefix;
        DataModel::Controls::CParamControl& control;
        int32_t (CParamScratchPad::*range)() const;
        void (*setRange)(CParamScratchPad&, int32_t);
    };
    CAxis axes[] = {
        {"x_", widget->GetXControl(), &CParamScratchPad::GetXPixelRange,
         &SetPixelRange<&CParamScratchPad::SetXPixelRange>},
        {"y_", widget->GetYControl(), &CParamScratchPad::GetYPixelRange,
         &SetPixelRange<&CParamScratchPad::SetYPixelRange>},
        {"z_", widget->GetZControl(), &CParamScratchPad::GetZPixelRange,
         &SetPixelRange<&CParamScratchPad::SetZPixelRange>},
    };
    bool connected = false;
    for (CAxis& axis : axes) {
        if (Has(attributes, std::string(axis.prefix) + "param_id")) {
            ConnectParam(&axis.control, attributes, axis.prefix);
            connected = true;
        }
    }
    // Done before the pixel range loop below, so that an explicit "z_pixel_range" still replaces
    // this 0.
    if (!Has(attributes, "z_param_id"))
        widget->SetZPixelRange(0);
    widget->GetMouseControl().SetResetModifier(ResetModifier(attributes));
    if (!connected)
        WarnUnconnectedPad("x, y or z");
    bool ok = true;
    // The bind call stands before "&& ok" on purpose: with the operands swapped, a failure on x
    // would short-circuit and leave y and z unbound.
    for (CAxis& axis : axes)
        ok = BindControlAttributes(&axis.control, attributes, axis.prefix) && ok;
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes);
    for (CAxis& axis : axes) {
        // The word is built from the prefix, as in "x_pixel_range". A value of -1 or no attribute
        // keeps the widget's own range, 300 is set as it is, and -20 goes through the clamping
        // setter and becomes 0.
        const std::string word = std::string(axis.prefix) + "pixel_range";
        const int32_t pixels = GetInt(attributes, word.c_str(), -1);
        if (pixels != -1)
            axis.setRange(*widget, pixels);
        // Publishes the range as an integer property from 0 up to the int32_t maximum. It uses the
        // same clamping setter as the attribute, so both ways in keep the range at 0 or above.
        publisher.Param(word.c_str(), {nullptr, 0.0, 2147483647.0, DataModel::Objects::ParamTypeInteger}, *widget,
                        axis.range, axis.setRange);
    }
    ok = publisher.IsOk() && ok;
    // AddPadWidget comes first so that the widget is added even when ok is already false.
    return AddPadWidget(widget, attributes) && ok;
}

bool CSkinUIElementsHandler::OnXYParamPad(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    DataModel::Objects::ICaptureParam& placeholder = *modelFactory.GetModel()->GetParamPlaceholder();
    auto* widget = new CGUIParamMouseCoordinates(placeholder, placeholder);
    const std::pair<const char*, DataModel::Controls::CParamControl*> axes[] = {{"x_", &widget->GetXControl()},
                                                                                {"y_", &widget->GetYControl()}};
    bool connected = false;
    // One "param_id" is enough to count as connected: a pad with just "x_param_id" gives no
    // warning, and its y axis is not connected.
    for (const auto& [prefix, control] : axes) {
        if (Has(attributes, std::string(prefix) + "param_id")) {
            ConnectParam(control, attributes, prefix);
            connected = true;
        }
    }
    if (!connected)
        WarnUnconnectedPad("x or y");
    bool ok = true;
    for (const auto& [prefix, control] : axes)
        ok = BindControlAttributes(control, attributes, prefix) && ok;
    return AddPadWidget(widget, attributes) && ok;
}

bool CSkinUIElementsHandler::OnXYZoomSelectPad(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    DataModel::Objects::ICaptureParam& placeholder = *modelFactory.GetModel()->GetParamPlaceholder();
    auto* widget = new CGUIXYZoomSelector(placeholder, placeholder, placeholder, placeholder, placeholder, placeholder);
    const std::pair<const char*, DataModel::Controls::CParamControl*> axes[] = {
        {"x_", &widget->GetXControl()},
        {"y_", &widget->GetYControl()},
        {"x_zoom_", &widget->GetXZoomControl()},
        {"y_zoom_", &widget->GetYZoomControl()},
        {"x_offset_", &widget->GetXOffsetControl()},
        {"y_offset_", &widget->GetYOffsetControl()},
    };
    // The six axes are independent, and a selector that names no parameter at all is accepted here
    // without a warning.
    for (const auto& [prefix, control] : axes)
        if (Has(attributes, std::string(prefix) + "param_id"))
            ConnectParam(control, attributes, prefix);
    // The rectangle is white unless "color" says otherwise.
    widget->GetDrawer().GetRectangle().SetColor(GetColor(attributes, "color", Graphics::CColor(255, 255, 255)));
    widget->GetMouseControl().SetResetModifier(ResetModifier(attributes));
    bool ok = true;
    for (const auto& [prefix, control] : axes)
        ok = BindControlAttributes(control, attributes, prefix) && ok;
    return AddPadWidget(widget, attributes) && ok;
}

bool CSkinUIElementsHandler::OnXYZImageParamJoystick(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    DataModel::Objects::ICaptureParam& placeholder = *modelFactory.GetModel()->GetParamPlaceholder();
    auto* widget = new CGUIImageParamJoystick(placeholder, placeholder, placeholder);
    const std::pair<const char*, DataModel::Controls::CParamControl*> axes[] = {
        {"x_", &widget->GetXControl()}, {"y_", &widget->GetYControl()}, {"z_", &widget->GetZControl()}};
    bool ok = true;
    bool connected = false;
    for (const auto& [prefix, control] : axes) {
        // A connected axis may be switched by its own prefixed enabled attribute. An axis without
        // a parameter is disabled outright, so the enabled attribute is not bound for it.
        if (Has(attributes, std::string(prefix) + "param_id")) {
            ConnectParam(control, attributes, prefix);
            ok = modelFactory.BindEnabledAttribute(control, attributes, prefix) && ok;
            connected = true;
        } else {
            control->SetEnabled(false);
        }
    }
    // Mouse and keyboard controls hold separate z ranges, so both must be set to 0 when no z
    // parameter is named.
    if (!Has(attributes, "z_param_id")) {
        widget->GetMouseControl().SetZPixelRange(0);
        widget->GetKeyboardControl().SetZPixelRange(0);
    }
    widget->GetMouseControl().SetResetModifier(ResetModifier(attributes));
    if (!connected)
        WarnUnconnectedPad("x, y or z");
    for (const auto& [prefix, control] : axes)
        ok = BindControlAttributes(control, attributes, prefix) && ok;
    CImageJoystickGraphics& drawer = widget->GetDrawer();
    using namespace PushableWidget;
    const std::pair<const char*, int32_t> states[] = {{"", StateNormal},
                                                      {"_disabled", StateDisabled},
                                                      {"_hover", StateHover},
                                                      {"_focus", StateFocus},
                                                      {"_pushed", StatePushed}};
    // The suffix is joined to "thumb_image", so the normal state reads "thumb_image" and the hover
    // state "thumb_image_hover". One failed image does not stop the others from loading.
    for (const auto& [suffix, index] : states) {
        // An absent attribute leaves the state empty; a named image that cannot be read fails.
        if (!SetImageFromAttributes(*this, drawer, attributes, {"thumb_image", suffix}, index) &&
            Has(attributes, std::string("thumb_image") + suffix))
            ok = false;
    }
    // The drawer's present margin serves as the default, so an absent attribute changes nothing.
    drawer.SetXMargin(GetInt(attributes, "h_margin", drawer.GetXMargin()));
    drawer.SetYMargin(GetInt(attributes, "v_margin", drawer.GetYMargin()));
    ok = PublishPushedState(&widget->GetPushableState(), attributes) && ok;
    return AddPadWidget(widget, attributes) && ok;
}

} // namespace Pellit::AppEngine
