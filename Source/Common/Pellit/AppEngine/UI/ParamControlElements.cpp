/*
 * Builds the skin elements that show or edit one parameter: switches, buttons, sliders, knobs,
 * menu buttons and meters. A handler pushes the inherited style, creates its widget on the model's
 * placeholder parameter, connects and binds the real one, sets up the drawing and hands the widget
 * to AddLightWidget. Image widgets must have their images loaded before their size is worked out,
 * while invisible ones take it from the attributes. Errors are collected in a flag rather than
 * returned at once, so the widget is still added when, say, one image cannot be read, and the
 * handler then reports false.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Common/Pellit/AppEngine/UI/ImageSets.h"
#include "Common/Pellit/AppEngine/UI/PropertyPublisher.h"
#include "Common/Pellit/AppEngine/UI/AttributeBinders.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/DataModel/GUIWidgets/ImageKnob.h"
#include "Common/Pellit/DataModel/GUIWidgets/ImageParamMeter.h"
#include "Common/Pellit/DataModel/GUIWidgets/ImageSlider.h"
#include "Common/Pellit/DataModel/GUIWidgets/InvisibleWidgets.h"
#include "Common/Pellit/DataModel/GUIWidgets/LinearMeter.h"
#include "Common/Pellit/DataModel/GUIWidgets/ParamButtons.h"
#include "Common/Pellit/DataModel/GUIWidgets/ParamDropDownList.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/GUI/Event.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"

namespace Pellit::AppEngine {

namespace {

using Containers::IConstNamedAttributes;
using namespace DataModel::GUIWidgets;

// Film strips lie side by side only for "horizontal".
int32_t StripOrientation(const IConstNamedAttributes& attributes)
{
    // Yields 0 for strips laid out horizontally and 1 for the rest, an absent attribute included.
    // This is the image layout, which is separate from the "orientation" attribute.
    return GetBool(attributes, "image_orientation", "horizontal") ? 0 : 1;
}

int32_t ResetModifier(const IConstNamedAttributes& attributes)
{
    // Alt is the fallback: Control is chosen only when the attribute asks for "ctrl".
    return GetBool(attributes, "reset_modifier_key", "ctrl") ? GUI::ModifierControl : GUI::ModifierAlt;
}

// An invisible widget's dimension: -1 leaves it automatic, other negatives count as 0.
struct CFreeSize
{
    Core::C2DSize size;
    bool fitWidth;
    bool fitHeight;
};

// An absent dimension reads as -1 and so becomes automatic. With width="40" and no height, the
// size is 40 x 0, fitWidth is false and fitHeight is true; the 0 is just a filler beside the flag.
CFreeSize ReadFreeSize(const IConstNamedAttributes& attributes)
{
    const int32_t width = Binders::ReadCoordinate(attributes, "width", -1);
    const int32_t height = Binders::ReadCoordinate(attributes, "height", -1);
    return CFreeSize{Core::C2DSize(std::max(0, width), std::max(0, height)), width == -1, height == -1};
}

// The image named by the joined parts into the set at the index. False only when the skin names an
// image that could not be loaded; an absent attribute leaves the state empty.
template <class Images>
bool LoadStateImage(CSkinUIElementsHandler& handler, Images& images, const IConstNamedAttributes& attributes,
                    const std::vector<const char*>& parts, int32_t index)
{
    // A false result here can mean either no attribute or an unreadable image, so the attribute is
    // looked up again below to tell the two apart.
    if (SetImageFromAttributes(handler, images, attributes, parts, index))
        return true;
    std::string name;
    // The parts must be joined in the same way as for the load: {"image", "_hover"} becomes
    // "image_hover". If that attribute is absent the result is true; if it is present, its image
    // has failed and the result is false.
    for (const char* part : parts)
        name += part;
    return attributes.GetValue(name.c_str()) == nullptr;
}

// The five state images of a pushable widget, in the order normal, disabled, hover, focus, pushed.
template <class Images>
bool LoadPushableImages(CSkinUIElementsHandler& handler, Images& images, const IConstNamedAttributes& attributes)
{
    using namespace PushableWidget;
    // In these lines the load is written before "&& ok", so all five states are tried even after a
    // failure. The other order would skip the remaining images and leave their states empty.
    bool ok = LoadStateImage(handler, images, attributes, {"image"}, StateNormal);
    ok = LoadStateImage(handler, images, attributes, {"image", "_disabled"}, StateDisabled) && ok;
    ok = LoadStateImage(handler, images, attributes, {"image", "_hover"}, StateHover) && ok;
    ok = LoadStateImage(handler, images, attributes, {"image", "_focus"}, StateFocus) && ok;
    return LoadStateImage(handler, images, attributes, {"image", "_pushed"}, StatePushed) && ok;
}

// A track, its selected part and a thumb, each in the given widget states.
template <class Drawer>
bool LoadTrackImages(CSkinUIElementsHandler& handler, Drawer& drawer, const IConstNamedAttributes& attributes,
                     const std::vector<std::pair<const char*, int32_t>>& states)
{
    // The suffix is added to three base names: "_disabled" reads "image_disabled",
    // "image_selected_disabled" and "thumb_image_disabled". The caller supplies the states because
    // sliders and meters number them with different constants.
    bool ok = true;
    for (const auto& [suffix, index] : states)
        ok = LoadStateImage(handler, drawer.GetTrack().GetPlainImages(), attributes, {"image", suffix}, index) && ok;
    for (const auto& [suffix, index] : states)
        ok = LoadStateImage(handler, drawer.GetTrack().GetSelectedImages(), attributes, {"image_selected", suffix},
                            index) &&
             ok;
    for (const auto& [suffix, index] : states)
        ok = LoadStateImage(handler, drawer.GetThumb().GetCatalog(), attributes, {"thumb_image", suffix}, index) && ok;
    // Must follow the loading loops: the callers ask the drawer for its computed size right after
    // this returns, and the track and thumb have to be up to date by then.
    drawer.GetTrack().UpdateSize();
    drawer.GetThumb().UpdateSize();
    return ok;
}

// The natural size of a track drawing, with a given width or height in its place.
Core::C2DSize TrackSize(const Core::C2DSize& natural, const IConstNamedAttributes& attributes)
{
    // Width and height are replaced independently. With a natural size of 120 x 20, width="200"
    // alone gives 200 x 20, and width="-5" gives 0 x 20, because only -1 stands for "not given".
    const int32_t width = Binders::ReadCoordinate(attributes, "width", -1);
    const int32_t height = Binders::ReadCoordinate(attributes, "height", -1);
    return Core::C2DSize(width != -1 ? std::max(0, width) : natural.width,
                         height != -1 ? std::max(0, height) : natural.height);
}

// Shared by the slider and the linear meter. A track is horizontal only when "orientation" says
// so, and a missing or negative margin counts as 0. It has to run before the drawer's size is
// computed, as both callers do.
void SetMargins(CMultiBitmapLinearDrawer& track, const IConstNamedAttributes& attributes)
{
    track.SetHorizontal(GetBool(attributes, "orientation", "horizontal"));
    track.SetMarginBefore(std::max(0, Binders::ReadCoordinate(attributes, "margin_before", 0)));
    track.SetMarginAfter(std::max(0, Binders::ReadCoordinate(attributes, "margin_after", 0)));
}

} // namespace

void CSkinUIElementsHandler::RegisterParamControlElementHandlers()
{
    const std::pair<const char*, OpenHandler> elements[] = {
        {"IMAGE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::OnImageParamToggleSwitch},
        {"INVISIBLE_PARAM_TOGGLE_SWITCH", &CSkinUIElementsHandler::OnInvisibleParamToggleSwitch},
        {"IMAGE_PARAM_BUTTON", &CSkinUIElementsHandler::OnImageParamButton},
        {"INVISIBLE_PARAM_BUTTON", &CSkinUIElementsHandler::OnInvisibleParamButton},
        {"IMAGE_PARAM_SLIDER", &CSkinUIElementsHandler::OnImageParamSlider},
        {"IMAGE_PARAM_METER", &CSkinUIElementsHandler::OnImageParamMeter},
        {"IMAGE_PARAM_LINEAR_METER", &CSkinUIElementsHandler::OnImageParamLinearMeter},
        {"IMAGE_PARAM_KNOB", &CSkinUIElementsHandler::OnImageParamKnob},
        {"IMAGE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::OnImageParamMenuButton},
        {"INVISIBLE_PARAM_MENU_BUTTON", &CSkinUIElementsHandler::OnInvisibleParamMenuButton},
    };
    // Taking both handlers from one row keeps the open and close registrations paired for every
    // name in the table.
    for (const auto& [name, member] : elements) {
        AddOpenHandler(name, member);
        AddCloseHandler(name, &CSkinUIElementsHandler::CloseElement);
    }
}

// Connects the parameter first and then binds the remaining control attributes to it. The result
// covers the binding alone: ConnectParam reports nothing back here.
bool CSkinUIElementsHandler::BindParamControl(DataModel::Controls::CParamControl& control,
                                              const IConstNamedAttributes& attributes)
{
    ConnectParam(&control, attributes);
    return BindControlAttributes(&control, attributes);
}

// Offers the button's loop flag to the model as a boolean property with the texts "false" and
// "true". The callers apply the plain "loop" attribute beforehand, so the button already holds its
// starting value when the property is published.
bool CSkinUIElementsHandler::PublishLoop(CButtonUserControl& button, const IConstNamedAttributes& attributes)
{
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes);
    return publisher.Param("loop", {"Loop", 0.0, 1.0, DataModel::Objects::ParamTypeBoolean, CValueTexts::Items("false;true")},
                           button, &CButtonUserControl::IsLoop, &CButtonUserControl::SetLoop);
}

bool CSkinUIElementsHandler::OnImageParamToggleSwitch(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIImageParamToggleSwitch(*modelFactory.GetModel()->GetParamPlaceholder());
    bool ok = BindParamControl(widget->GetControl(), attributes);
    ok = LoadPushableImages(*this, widget->GetDrawer(), attributes) && ok;
    // The size is read a few lines below, so the drawer must be updated once its images are in and
    // before GetSize is called.
    widget->GetDrawer().UpdateSize();
    ok = PublishPushedState(&widget->GetPushableState(), attributes) && ok;
    const Core::C2DSize size = widget->GetDrawer().GetSize();
    // AddLightWidget is evaluated before ok, so the widget is handed over whatever failed earlier.
    // Swapping the two would drop the new widget after a failed image.
    return AddLightWidget(widget, attributes, true, size, false, false, true, true) && ok;
}

bool CSkinUIElementsHandler::OnInvisibleParamToggleSwitch(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIInvisibleParamToggleSwitch(*modelFactory.GetModel()->GetParamPlaceholder());
    bool ok = BindParamControl(widget->GetControl(), attributes);
    // There is no image to measure, so the size rests on the attributes, and a dimension left out
    // is marked automatic.
    const CFreeSize size = ReadFreeSize(attributes);
    ok = PublishPushedState(&widget->GetPushableState(), attributes) && ok;
    return AddLightWidget(widget, attributes, true, size.size, size.fitWidth, size.fitHeight, true, true) && ok;
}

bool CSkinUIElementsHandler::OnImageParamButton(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIImageParamButton(*modelFactory.GetModel()->GetParamPlaceholder());
    bool ok = BindParamControl(widget->GetControl(), attributes);
    CParamKnobGraphics& drawer = widget->GetDrawer();
    // The strip is taken to hold two images unless "images_count" is given. The count and the
    // orientation are set before the images are loaded and the size updated.
    drawer.SetImagesCount(GetInt(attributes, "images_count", 2));
    drawer.SetStripOrientation(StripOrientation(attributes));
    // Looping is on by default: only "false" turns it off, and an absent attribute leaves it on.
    widget->SetLoop(!GetBool(attributes, "loop", "false"));
    widget->GetUserControl().SetResetModifier(ResetModifier(attributes));
    ok = LoadPushableImages(*this, drawer, attributes) && ok;
    drawer.UpdateSize();
    ok = PublishPushedState(&widget->GetPushableState(), attributes) && ok;
    ok = PublishLoop(widget->GetUserControl(), attributes) && ok;
    const Core::C2DSize size = drawer.GetSize();
    return AddLightWidget(widget, attributes, true, size, false, false, true, true) && ok;
}

bool CSkinUIElementsHandler::OnInvisibleParamButton(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIInvisibleParamButton(*modelFactory.GetModel()->GetParamPlaceholder());
    bool ok = BindParamControl(widget->GetControl(), attributes);
    // The same default as for the image button: the button loops unless the skin says "false".
    widget->SetLoop(!GetBool(attributes, "loop", "false"));
    const CFreeSize size = ReadFreeSize(attributes);
    ok = PublishPushedState(&widget->GetPushableState(), attributes) && ok;
    ok = PublishLoop(widget->GetUserControl(), attributes) && ok;
    return AddLightWidget(widget, attributes, true, size.size, size.fitWidth, size.fitHeight, true, true) && ok;
}

bool CSkinUIElementsHandler::OnImageParamSlider(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CSkinLinearParamSlider(*modelFactory.GetModel()->GetParamPlaceholder());
    bool ok = BindParamControl(widget->GetControl(), attributes);
    CSkinParamLinearSliderGraphics& drawer = widget->GetDrawer();
    // The orientation is kept in two places, the widget and its track. SetMargins below reads the
    // same attribute for the track, so the two agree.
    widget->SetHorizontal(GetBool(attributes, "orientation", "horizontal"));
    widget->GetMouseControl().SetResetModifier(ResetModifier(attributes));
    SetMargins(drawer.GetTrack(), attributes);
    // Centres are handed on as read, with -1 for a coordinate that is absent; unlike the margins,
    // they are not raised to 0.
    drawer.trackCentre = Core::C2DPoint(Binders::ReadCoordinate(attributes, "h_center", -1),
                                        Binders::ReadCoordinate(attributes, "v_center", -1));
    drawer.thumbCentre = Core::C2DPoint(Binders::ReadCoordinate(attributes, "thumb_h_center", -1),
                                        Binders::ReadCoordinate(attributes, "thumb_v_center", -1));
    using State = GUI::IWidgetBase::EWidgetState;
    // A slider has four image states here and no "_pushed" one, although its pushed state is
    // published further down.
    ok = LoadTrackImages(*this, drawer, attributes,
                         {{"", State::StateNormal},
                          {"_disabled", State::StateDisabled},
                          {"_hover", State::StateMouseOver},
                          {"_focus", State::StateFocused}}) &&
         ok;
    // Computed after the margins, centres and images are set, then given back to the drawer. The
    // drawer and AddLightWidget thus work with the same size, including a width or height that
    // overrides the natural one.
    const Core::C2DSize size = TrackSize(drawer.ComputeSize(), attributes);
    drawer.SetSize(size);
    // The value -1 stands for "not given" and keeps the widget's own pixel range.
    const int32_t pixelRange = GetInt(attributes, "pixel_range", -1);
    if (pixelRange != -1)
        widget->SetPixelRange(pixelRange);
    ok = PublishPushedState(&widget->GetPushableState(), attributes) && ok;
    return AddLightWidget(widget, attributes, true, size, false, false, true, true) && ok;
}

bool CSkinUIElementsHandler::OnImageParamMeter(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIImageParamMeter(*modelFactory.GetModel()->GetParamPlaceholder());
    // A meter has a viewer instead of a control, so it goes through the const connection and the
    // meter attributes rather than BindParamControl.
    ConnectConstParam(&widget->GetViewer(), attributes);
    bool ok = BindMeterAttributes(&widget->GetViewer(), attributes);
    CGUIImageParamMeterGraphics& drawer = widget->GetDrawer();
    drawer.SetImagesCount(GetInt(attributes, "images_count", 2));
    drawer.SetStripOrientation(StripOrientation(attributes));
    // Meters know just the normal and disabled states, numbered by InactiveWidget and not by
    // PushableWidget, so LoadPushableImages does not fit here.
    ok = LoadStateImage(*this, drawer, attributes, {"image"}, InactiveWidget::StateNormal) && ok;
    ok = LoadStateImage(*this, drawer, attributes, {"image", "_disabled"}, InactiveWidget::StateDisabled) && ok;
    drawer.UpdateSize();
    const Core::C2DSize size = drawer.GetSize();
    return AddLightWidget(widget, attributes, false, size, false, false, true, true) && ok;
}

bool CSkinUIElementsHandler::OnImageParamLinearMeter(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIImageParamLinearMeter(*modelFactory.GetModel()->GetParamPlaceholder());
    ConnectConstParam(&widget->GetViewer(), attributes);
    bool ok = BindMeterAttributes(&widget->GetViewer(), attributes);
    CGUIImageParamLinearMeterGraphics& drawer = widget->GetDrawer();
    SetMargins(drawer.GetTrack(), attributes);
    // Only the two meter states are passed, so hover and focus images named in the skin are not
    // read for this element.
    ok = LoadTrackImages(*this, drawer, attributes,
                         {{"", InactiveWidget::StateNormal}, {"_disabled", InactiveWidget::StateDisabled}}) &&
         ok;
    const Core::C2DSize size = TrackSize(drawer.ComputeSize(), attributes);
    drawer.SetSize(size);
    return AddLightWidget(widget, attributes, false, size, false, false, true, true) && ok;
}

bool CSkinUIElementsHandler::OnImageParamKnob(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIImageParamKnob(*modelFactory.GetModel()->GetParamPlaceholder());
    bool ok = BindParamControl(widget->GetControl(), attributes);
    CParamKnobGraphics& drawer = widget->GetDrawer();
    drawer.SetImagesCount(GetInt(attributes, "images_count", 2));
    const int32_t pixelRange = GetInt(attributes, "pixel_range", -1);
    if (pixelRange != -1)
        widget->SetPixelRange(pixelRange);
    widget->GetMouseControl().SetResetModifier(ResetModifier(attributes));
    // For a knob, "orientation" picks the drag direction and leaves the film strip alone, whose
    // layout comes from "image_orientation". A vertical strip can therefore be combined with a
    // horizontal drag.
    widget->SetHorizontalDrag(GetBool(attributes, "orientation", "horizontal"));
    drawer.SetStripOrientation(StripOrientation(attributes));
    ok = LoadPushableImages(*this, drawer, attributes) && ok;
    drawer.UpdateSize();
    ok = PublishPushedState(&widget->GetPushableState(), attributes) && ok;
    const Core::C2DSize size = drawer.GetSize();
    return AddLightWidget(widget, attributes, true, size, false, false, true, true) && ok;
}

bool CSkinUIElementsHandler::OnImageParamMenuButton(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIImageParamDropDownList(*modelFactory.GetModel()->GetParamPlaceholder());
    bool ok = BindParamControl(widget->GetControl(), attributes);
    // The same attributes connect two objects: the control bound above, and the text viewer of the
    // widget's action. The viewer must be connected as well, or it would stay on the placeholder
    // parameter.
    ConnectConstParam(&widget->GetAction().GetTextViewer(), attributes);
    // A bad format only warns and keeps the default.
    modelFactory.ParseValueFormat(&widget->GetAction().GetTextViewer().GetFormatter(), attributes);
    ok = LoadPushableImages(*this, widget->GetDrawer(), attributes) && ok;
    widget->GetDrawer().UpdateSize();
    ok = PublishPushedState(&widget->GetPushableState(), attributes) && ok;
    const Core::C2DSize size = widget->GetDrawer().GetSize();
    return AddLightWidget(widget, attributes, true, size, false, false, true, true) && ok;
}

bool CSkinUIElementsHandler::OnInvisibleParamMenuButton(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* widget = new CGUIInvisibleParamDropDownList(*modelFactory.GetModel()->GetParamPlaceholder());
    bool ok = BindParamControl(widget->GetControl(), attributes);
    // As with the image menu button, the text viewer needs its own connection beside that of the
    // control.
    ConnectConstParam(&widget->GetAction().GetTextViewer(), attributes);
    // A bad format only warns and keeps the default.
    modelFactory.ParseValueFormat(&widget->GetAction().GetTextViewer().GetFormatter(), attributes);
    const CFreeSize size = ReadFreeSize(attributes);
    // A failed publication lowers the result but does not keep the widget from being added on the
    // next line.
    ok = PublishPushedState(&widget->GetPushableState(), attributes) && ok;
    return AddLightWidget(widget, attributes, true, size.size, size.fitWidth, size.fitHeight, true, true) && ok;
}

} // namespace Pellit::AppEngine
