/*
 * Reads skin attributes into viewers, controls, texts, images and 3D objects, and connects widgets
 * to the model objects they name. The Connect methods work in two steps: a queued link command
 * looks the id up later, and an unload command puts a placeholder back in its place. The Bind
 * methods apply attributes at once, then publish properties such as zoom or opacity as model
 * parameters for other elements to use. A null target counts as nothing to do and succeeds in the
 * Bind methods. Most names take a prefix, so that one element can carry several sets of the same
 * attributes.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "Common/Pellit/AppEngine/Model/ConnectCommands.h"
#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"
#include "Common/Pellit/AppEngine/UI/ImageSets.h"
#include "Common/Pellit/AppEngine/UI/PropertyPublisher.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/DataModel/Capture/CaptureCommands.h"
#include "Common/Pellit/DataModel/Controls/CurveViewer.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/ActionButton.h"
#include "Common/Pellit/DataModel/Objects/EnumToText.h"
#include "Common/Pellit/Graphics/ResourcesManager.h"
#include "Common/Pellit/Graphics/TextDrawer.h"
#include "Common/Pellit/GUI/OpenGL/3DObject.h"
#include "Common/Pellit/GUI/Widgets/TextEditBox.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/Keywords.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

namespace Pellit::AppEngine {

namespace {

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstCaptureParam;
using DataModel::Objects::IConstParamInfo;

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// A null prefix means none: "x_" and "zoom" give "x_zoom", null and "zoom" give "zoom".
std::string Join(const char* prefix, const char* word) { return Text(prefix) + word; }

using Failure = CPropertyPublisher::EFailure;

// A number attribute that is not finite reads as its default, so that "nan" or "inf" in a skin reach no
// viewer or drawing; a float saturates at the float range.
double ReadFinite(const Containers::IConstNamedAttributes& attributes, const char* name, double defaultValue)
{
    const double value = GetDouble(attributes, name, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}

float ReadFiniteFloat(const Containers::IConstNamedAttributes& attributes, const char* name, float defaultValue)
{
    const double value = ReadFinite(attributes, name, defaultValue);
    // The comparison is done in double because converting a value beyond the float range is
    // undefined: 1e300 becomes the largest float, -1e300 its negative.
    const double limit = std::numeric_limits<float>::max();
    return static_cast<float>(value < -limit ? -limit : value > limit ? limit : value);
}

// The deferred link of a parameter description: looked up as a parameter's description, reported with
// the binder's own kind word, handed to the viewer configuration.
class CParamInfoLink : public Core::TIReturnCommand<bool>
{
public:
    // The id is copied, as the command runs after the attributes have been read. config and lookup
    // are only referred to and must outlive the command.
    CParamInfoLink(const IConstSkinDynamicObjectsDictionary& lookup, DataModel::Controls::CParamViewerConfig* config,
                   const char* id)
        : lookup(lookup),
          config(config)
    {
        // A missing id leaves the optional empty, which Execute passes on as null; an empty id
        // stays an empty string, so the two remain distinct in the lookup.
        if (id != nullptr)
            this->id = id;
    }

    // GUI thread, once the document is parsed.
    bool Execute() override
    {
        const IConstParamInfo* found = FindTypedObject<IConstParamInfo>(lookup, id ? id->c_str() : nullptr,
                                                                        lookup.GetMessageLog(), "parameter info");
        // A null config fails as a missing object does, though the lookup has run by then.
        if (found == nullptr || config == nullptr)
            return false;
        config->SetParamInfo(*found);
        return true;
    }

private:
    const IConstSkinDynamicObjectsDictionary& lookup;
    DataModel::Controls::CParamViewerConfig* config;
    std::optional<std::string> id;
};

// The control's position, which it has through its viewer face.
double ControlPosition(DataModel::Controls::IParamControl& control) { return control.GetPosition(); }

// The control's edit gesture, which captures its parameter and is reported by the control's capture state.
void BeginControlEdit(DataModel::Controls::IParamControl& control) { control.Capture(); }
void EndControlEdit(DataModel::Controls::IParamControl& control) { control.Release(); }

// The control's position as "<prefix>value" writes: NaN moves nothing (the control clamps the rest).
void SetControlPosition(DataModel::Controls::IParamControl& control, double position)
{
    if (!std::isnan(position))
        control.SetPosition(position);
}

// The 3D object's "opacity" writes: NaN changes nothing, the rest is kept within 0 to 1.
void Set3DObjectOpacity(GUI::OpenGL::I3DObject& object, float opacity)
{
    // std::clamp would let NaN through, since every comparison with it is false, so it is tested
    // first. 1.5 becomes 1 and -0.2 becomes 0.
    if (!std::isnan(opacity))
        object.SetOpacity(std::clamp(opacity, 0.0f, 1.0f));
}

} // namespace

// ---- connections ------------------------------------------------------------------------------------

namespace {

// Queues the link from the attribute's id (none when it is missing) to the widget and leaves the unload
// command that hands the widget the placeholder.
template <class Kind>
void QueueConnection(CSkinModelFactory& factory, ISkinUI* skinUI, Core::TIConnect<Kind>* widget, const char* id,
                     Kind* placeholder)
{
    if (widget == nullptr)
        return;
    // Queued even for a null id, so a missing attribute is dealt with by the lookup and not here.
    factory.AddLinkCommand(
        MakeConnectByRefCommand<Kind>(factory.GetObjectDictionary(), widget, &Core::TIConnect<Kind>::Connect, id));
    // On unload the widget is moved from the model's object to the placeholder, so it does not go
    // on referring to the object it was linked to.
    if (skinUI != nullptr && placeholder != nullptr)
        skinUI->AddUnloadCommand(DataModel::MakeConnectCommand(widget, &Core::TIConnect<Kind>::Connect, *placeholder));
}

} // namespace

// With prefix "x_" the id is read from "x_param_id", so a widget with two parameters calls this
// once per prefix.
void CSkinUIElementsHandler::ConnectParam(Core::TIConnect<DataModel::Objects::ICaptureParam>* widget,
                                          const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    QueueConnection<DataModel::Objects::ICaptureParam>(modelFactory, skinUI, widget,
                                                       attributes.GetValue(Join(prefix, "param_id").c_str()),
                                                       skinUI->GetModel().GetParamPlaceholder());
}

void CSkinUIElementsHandler::ConnectConstParam(Core::TIConnect<DataModel::Objects::IConstCaptureParam>* widget,
                                               const Containers::IConstNamedAttributes& attributes)
{
    // Kind is spelled out because the placeholder is an ICaptureParam: deduction would find two
    // different types, while the explicit one lets the pointer convert to its read-only base.
    QueueConnection<DataModel::Objects::IConstCaptureParam>(
        modelFactory, skinUI, widget, attributes.GetValue("param_id"), skinUI->GetModel().GetParamPlaceholder());
}

void CSkinUIElementsHandler::ConnectCurve(Core::TIConnect<DataModel::Objects::IConstCaptureCurve>* widget,
                                          const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    // The prefix serves elements that show more than one curve: "a_" reads "a_curve_id".
    QueueConnection<DataModel::Objects::IConstCaptureCurve>(modelFactory, skinUI, widget,
                                                            attributes.GetValue(Join(prefix, "curve_id").c_str()),
                                                            skinUI->GetModel().GetCurvePlaceholder());
}

void CSkinUIElementsHandler::ConnectSurface(Core::TIConnect<DataModel::Objects::IConstCaptureSurface>* widget,
                                            const Containers::IConstNamedAttributes& attributes)
{
    QueueConnection<DataModel::Objects::IConstCaptureSurface>(
        modelFactory, skinUI, widget, attributes.GetValue("surface_id"), skinUI->GetModel().GetSurfacePlaceholder());
}

void CSkinUIElementsHandler::ConnectConstString(Core::TIConnect<DataModel::Objects::IConstCaptureString>* widget,
                                                const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    QueueConnection<DataModel::Objects::IConstCaptureString>(modelFactory, skinUI, widget,
                                                             attributes.GetValue(Join(prefix, "string_id").c_str()),
                                                             skinUI->GetModel().GetStringPlaceholder());
}

// The writable counterpart of ConnectConstString: it reads the same "string_id" attribute and uses
// the same placeholder, but the widget receives an interface it can write through.
void CSkinUIElementsHandler::ConnectString(Core::TIConnect<DataModel::Objects::ICaptureString>* widget,
                                           const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    QueueConnection<DataModel::Objects::ICaptureString>(modelFactory, skinUI, widget,
                                                        attributes.GetValue(Join(prefix, "string_id").c_str()),
                                                        skinUI->GetModel().GetStringPlaceholder());
}

void CSkinUIElementsHandler::ConnectParamInfo(DataModel::Controls::CParamViewerConfig* config,
                                              const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    if (config == nullptr)
        return;
    // A configuration is no TIConnect, so QueueConnection cannot serve it; this pair of commands
    // does the same work through SetParamInfo.
    modelFactory.AddLinkCommand(new CParamInfoLink(modelFactory.GetObjectDictionary(), config,
                                                   attributes.GetValue(Join(prefix, "param_info_id").c_str())));
    // The description belongs to the placeholder parameter, so it stays valid for the
    // configuration only as long as that placeholder exists.
    if (DataModel::Objects::ICaptureParam* placeholder = skinUI->GetModel().GetParamPlaceholder())
        skinUI->AddUnloadCommand(DataModel::MakeConnectCommand<DataModel::Controls::CParamViewerConfig,
                                                               const DataModel::Objects::IConstParamInfo>(
            config, &DataModel::Controls::CParamViewerConfig::SetParamInfo, placeholder->GetInfo()));
}

void CSkinUIElementsHandler::ConnectAction(Core::TIConnect<DataModel::Objects::IConstAction>* widget,
                                           const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("action");
    // "action" wins whenever it is present, even if empty; "action_id" is read only when it is
    // missing.
    if (id == nullptr)
        id = attributes.GetValue("action_id");
    QueueConnection<DataModel::Objects::IConstAction>(modelFactory, skinUI, widget, id,
                                                      skinUI->GetModel().GetActionPlaceholder());
}

// ---- viewers and controls ---------------------------------------------------------------------------

bool CSkinUIElementsHandler::BindViewAttributes(DataModel::Controls::IParamViewerConfig* config,
                                                const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
    if (config == nullptr)
        return true;
    auto name = [prefix](const char* word) { return Join(prefix, word); };
    // -1 stands for a missing attribute and leaves the viewer's own count in place.
    const int32_t positions = GetInt(attributes, name("positions_count").c_str(), -1);
    if (positions != -1)
        config->SetPositionsCount(positions);
    config->SetResponseCurve(ParseResponseCurveKeyword(attributes, name("response_curve").c_str()));
    // The result is kept and joined with the publisher's at the end, so a failure here does not
    // stop the attributes below from being applied.
    bool ok = modelFactory.BindReverseAttribute(config, attributes, prefix);
    config->SetZoom(ReadFinite(attributes, name("zoom").c_str(), 1.0));
    config->SetOffset(ReadFinite(attributes, name("offset").c_str(), 0.0));
    config->EnablePositionsZoom(GetBool(attributes, name("enable_positions_zoom").c_str(), "true"));
    config->SetPositionsZoomBaseFactor(GetInt(attributes, name("positions_zoom_base_factor").c_str(), 1));
    config->SetMaxPositionsZoom(GetInt(attributes, name("max_positions_zoom").c_str(), -1));
    config->SetLogScale(GetBool(attributes, name("scale").c_str(), "log"));
    // GetBool's last argument is the word to match, so the negation keeps the parameter curve in
    // use unless the skin says "false". The line above matches "log" in the same way.
    config->SetUseParameterCurve(!GetBool(attributes, name("use_parameter_curve").c_str(), "false"));

    // Attributes are applied before anything is published, so the published parameters start from
    // the values the skin has set.
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes,
                                 Failure::Continue);
    using DataModel::Controls::IParamViewerConfig;
    const std::string positionsWord = name("positions_count");
    // Asked first so that the description is put together only if the skin refers to this
    // property. The upper bound is the largest 32-bit signed integer, the type the count is read
    // as.
    if (publisher.Wants(positionsWord.c_str()))
        publisher.Param(positionsWord.c_str(),
                        {nullptr, 0.0, 2147483647.0, DataModel::Objects::ParamTypeInteger, {},
                         static_cast<double>(config->GetZoomedPositionsCount())},
                        *config, &IParamViewerConfig::GetPositionsCount, &IParamViewerConfig::SetPositionsCount);
    const std::string zoomWord = name("zoom");
    if (publisher.Wants(zoomWord.c_str())) {
        // The range never ends below its start.
        const double maxZoom = std::max(1.0, ReadFinite(attributes, name("max_zoom").c_str(), 10.0));
        // With no "max_zoom" the range is 1 to 10; a "max_zoom" of 0.5 is raised to 1 and leaves
        // the range 1 to 1. The event provider tells the published parameter when the viewer's
        // zoom changes by other means.
        publisher.Param(zoomWord.c_str(), {nullptr, 1.0, maxZoom, DataModel::Objects::ParamTypeReal}, *config,
                        &IParamViewerConfig::GetZoom, &IParamViewerConfig::SetZoom,
                        {&config->GetZoomEventProvider()});
    }
    // The offset is a fraction from 0 to 1 with fixed bounds, so there is nothing to work out
    // before publishing it.
    publisher.Param(name("offset").c_str(), {nullptr, 0.0, 1.0, DataModel::Objects::ParamTypeReal}, *config,
                    &IParamViewerConfig::GetOffset, &IParamViewerConfig::SetOffset,
                    {&config->GetOffsetEventProvider()});
    return publisher.IsOk() && ok;
}

bool CSkinUIElementsHandler::BindControlAttributes(DataModel::Controls::IParamControl* control,
                                                   const Containers::IConstNamedAttributes& attributes,
                                                   const char* prefix)
{
    if (control == nullptr)
        return true;
    // A control is also a viewer configuration, so it takes all the view attributes under the same
    // prefix before its own.
    bool ok = BindViewAttributes(control, attributes, prefix);
    control->SetFineRatio(GetInt(attributes, Join(prefix, "fine_ratio").c_str(), 10));
    // The call comes before "&& ok" so that the value is published even if a view attribute
    // failed.
    ok = PublishControlValue(control, attributes, prefix) && ok;
    // Reached whatever ok says: a property that could not be published does not keep the control
    // from being registered for capture.
    skinUI->AddCapture(control);
    return ok;
}

// Publishes the control's position as "<prefix>value". Writes go through SetControlPosition, and
// an edit of the published parameter captures and releases the control itself, so both sides share
// one gesture.
bool CSkinUIElementsHandler::PublishControlValue(DataModel::Controls::IParamControl* control,
                                                 const Containers::IConstNamedAttributes& attributes,
                                                 const char* prefix)
{
    if (control == nullptr)
        return true;
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes);
    const std::string word = Join(prefix, "value");
    // Tested before the binding is allocated: a value that nobody refers to needs no binding and
    // is no failure.
    if (!publisher.Wants(word.c_str()))
        return true;
    using DataModel::Controls::IParamControl;
    Core::IConstCapture& gestures = *control;
    // The control reports its own gestures, so the binding's capture follows the control's.
    using Binding = DataModel::TCaptureValueWrapper<IParamControl, IConstParamInfo, CParamInfo, double>;
    // Position changes, capture and release each have their own event, so the published value
    // follows the control when the user moves it directly.
    auto* binding = new Binding(control, &ControlPosition, &SetControlPosition,
                                &BeginControlEdit, &EndControlEdit,
                                &control->GetPositionEventProvider(), &gestures.GetCaptureEventProvider(),
                                &gestures.GetReleaseEventProvider());
    // The binding is handed over here and not deleted in this method, on success or on failure.
    return publisher.Register(word.c_str(), {nullptr, 0.0, 1.0, DataModel::Objects::ParamTypeInteger}, binding);
}

bool CSkinUIElementsHandler::BindMeterAttributes(DataModel::Controls::IParamViewer* viewer,
                                                 const Containers::IConstNamedAttributes& attributes)
{
    if (viewer == nullptr)
        return true;
    // A meter has no prefix: null makes every name the plain attribute word.
    bool ok = BindViewAttributes(viewer, attributes, nullptr);
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes);
    Core::IConstCapture& gestures = *viewer;
    // Published read-only: only a getter is given, so other elements can show the meter's position
    // but not set it. Capture and release count as changes too, besides the position event.
    publisher.ConstParam("value", {nullptr, 0.0, 1.0, DataModel::Objects::ParamTypeReal}, *viewer,
                         &DataModel::Controls::IParamViewer::GetPosition,
                         {&viewer->GetPositionEventProvider(), &gestures.GetCaptureEventProvider(),
                          &gestures.GetReleaseEventProvider()});
    return publisher.IsOk() && ok;
}

bool CSkinUIElementsHandler::BindCurveViewerAttributes(DataModel::Controls::ICurveViewer* viewer,
                                                       const Containers::IConstNamedAttributes& attributes,
                                                       const char* prefix)
{
    if (viewer == nullptr)
        return true;
    // Each axis is a full view configuration with its own prefix, added after the element's:
    // prefix "a_" reads the horizontal zoom from "a_x_zoom".
    bool ok = BindViewAttributes(&viewer->GetXConfig(), attributes, Join(prefix, "x_").c_str());
    // Binding comes before "&& ok", so the second axis is set up even when the first one failed.
    ok = BindViewAttributes(&viewer->GetYConfig(), attributes, Join(prefix, "y_").c_str()) && ok;
    viewer->SetVertical(GetBool(attributes, "orientation", "vertical"));
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes);
    // The texts are in value order: 0, not vertical, reads "horizontal" and 1 reads "vertical".
    // Swapping them would make the parameter show the opposite of IsVertical.
    publisher.Param(Join(prefix, "orientation").c_str(),
                    {nullptr, 0.0, 1.0, DataModel::Objects::ParamTypeBoolean, CValueTexts::Items("horizontal;vertical")},
                    *viewer, &DataModel::Controls::ICurveViewer::IsVertical,
                    &DataModel::Controls::ICurveViewer::SetVertical);
    return publisher.IsOk() && ok;
}

bool CSkinUIElementsHandler::BindSurfaceViewerAttributes(DataModel::Controls::ISurfaceViewer* viewer,
                                                         const Containers::IConstNamedAttributes& attributes,
                                                         const char* prefix)
{
    if (viewer == nullptr)
        return true;
    bool ok = BindViewAttributes(&viewer->GetXConfig(), attributes, Join(prefix, "x_").c_str());
    ok = BindViewAttributes(&viewer->GetYConfig(), attributes, Join(prefix, "y_").c_str()) && ok;
    // The third axis is what sets this apart from a curve viewer; the result is true only if all
    // three succeeded.
    ok = BindViewAttributes(&viewer->GetZConfig(), attributes, Join(prefix, "z_").c_str()) && ok;
    return ok;
}

// ---- texts ------------------------------------------------------------------------------------------

bool CSkinUIElementsHandler::BindTextAttributes(Graphics::CTextDrawer* drawer,
                                                const Containers::IConstNamedAttributes& attributes)
{
    if (drawer == nullptr)
        return true;
    drawer->SetAutoSize(false);
    // Font and colour are the handler's current ones at this point of the document, so later
    // changes to them do not reach this drawer.
    drawer->SetFont(GetCurrentFont());
    drawer->SetTextColor(GetCurrentTextColor());
    drawer->SetTransparent(true);
    // A missing or unknown word matches none of the branches and leaves the drawer's fit mode as
    // it was.
    const std::string fit = Text(attributes.GetValue("fit_text"));
    if (fit == "truncate")
        drawer->SetFitMode(Graphics::CTextDrawer::FitTruncate);
    else if (fit == "ellipsis")
        drawer->SetFitMode(Graphics::CTextDrawer::FitEllipsis);
    else if (fit == "abbreviate")
        drawer->SetFitMode(Graphics::CTextDrawer::FitAbbreviate);
    Graphics::CTextFormat format;
    // Text is single-line unless "multiline" is "true". The word-break flag is added on its own,
    // so it can be set together with SingleLine.
    format.flags = GetBool(attributes, "multiline", "true") ? 0 : Graphics::CTextFormat::SingleLine;
    if (GetBool(attributes, "word_break", "true"))
        format.flags |= Graphics::CTextFormat::WordBreak;
    const std::string horizontal = Text(attributes.GetValue("text_h_align"));
    // 0 is left, 2 is right, and everything else, including a missing attribute, is 1, the centre.
    // The vertical alignment below follows the same scheme with top and bottom.
    format.horizontalAlignment = horizontal == "left" ? 0 : horizontal == "right" ? 2 : 1;
    const std::string vertical = Text(attributes.GetValue("text_v_align"));
    format.verticalAlignment = vertical == "top" ? 0 : vertical == "bottom" ? 2 : 1;
    drawer->SetTextFormat(format);
    return true;
}

bool CSkinUIElementsHandler::BindEditBoxAttributes(GUI::Widgets::CTextEditBoxBase* box,
                                                   const Containers::IConstNamedAttributes& attributes)
{
    if (box == nullptr)
        return true;
    box->SetTextColor(GetCurrentTextColor());
    // The box's present colour is the default, so a skin without the attribute changes nothing.
    box->SetBackgroundColor(GetColor(attributes, "background_color", box->GetBackgroundColor()));
    // "background_color" alone colours the box while editing too.
    const Graphics::CColor editing = GetColor(attributes, "background_color", box->GetTextBackgroundColor());
    // Three levels of fallback: "background_edit_color", then "background_color", then the colour
    // the box already had for editing.
    box->SetTextBackgroundColor(GetColor(attributes, "background_edit_color", editing));
    box->SetClientEdge(!GetBool(attributes, "show_edges", "false"));
    box->SetFont(GetCurrentFont());
    box->SetFlag(GetBool(attributes, "change_on_type", "true"));
    const bool bound = BindWidgetAttributes(box, attributes);
    // Without these attributes the box is 100 wide and 20 high.
    const Core::C2DSize size(GetInt(attributes, "width", 100), GetInt(attributes, "height", 20));
    const bool added = AddNativeWidget(box, attributes, size, false, false, true);
    // Both calls have run by now, so the box is added even if binding its widget attributes
    // failed, and either failure is still reported.
    return bound && added;
}

// ---- images -----------------------------------------------------------------------------------------

CSkinUIElementsHandler::CLoadedImage
CSkinUIElementsHandler::LoadImageWithMasks(const Containers::IConstNamedAttributes& attributes,
                                           const std::vector<const char*>& parts)
{
    // Returned with no image when there is no parser, no resources or no matching file, so callers
    // have to check for an empty image.
    CLoadedImage loaded;
    if (parser == nullptr || resources == nullptr)
        return loaded;
    // "ignore_mask_files" overrides the two single switches below: when it is "true", neither mask
    // file is looked for, whatever they say.
    const bool ignoreAll = GetBool(attributes, "ignore_mask_files", "true");
    const bool ignoreMask = ignoreAll || GetBool(attributes, "ignore_mask_file", "true");
    const bool ignoreMouseMask = ignoreAll || GetBool(attributes, "ignore_mouse_mask_file", "true");
    // The path arrives as an array the caller must free, hence the unique_ptr with the array form
    // of delete. The same goes for the two mask paths.
    std::unique_ptr<char[]> path(parser->FindFileAttribute(attributes, parts));
    if (!path)
        return loaded;
    // The mask is searched under the same name with "_mask" added; a null path tells the cache to
    // load the image without one.
    std::unique_ptr<char[]> maskPath(ignoreMask ? nullptr
                                                : parser->FindFileAttributeWithSuffixes(attributes, parts, {"_mask"}));
    Graphics::CGraphicResourcesManager& cache = resources->GetGraphics();
    // hasAlpha is filled in by this call and decides about the mouse mask below, so the image has
    // to be loaded first.
    loaded.image.reset(cache.GetImage(path.get(), maskPath.get(), &loaded.hasAlpha));
    std::unique_ptr<char[]> mousePath(
        ignoreMouseMask ? nullptr : parser->FindFileAttributeWithSuffixes(attributes, parts, {"_mouse", "_mask"}));
    // A mouse mask file always wins. Without one, an image with alpha gets its mask from its own
    // alpha channel, and an image without alpha gets none, leaving mouseMask null.
    if (loaded.hasAlpha && !mousePath)
        loaded.mouseMask.reset(cache.GetAlphaMask(path.get()));
    else if (mousePath)
        loaded.mouseMask.reset(cache.GetMask(mousePath.get()));
    return loaded;
}

CSkinUIElementsHandler::CLoadedImage
CSkinUIElementsHandler::LoadImageAttribute(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    // A single part means the attribute is looked up under its plain name with no suffix.
    return LoadImageWithMasks(attributes, {name});
}

bool CSkinUIElementsHandler::LoadStateImages(DataModel::GUIWidgets::CPushableImageWidgetGraphics* widget,
                                             const Containers::IConstNamedAttributes& attributes)
{
    if (widget == nullptr)
        return true;
    using namespace DataModel::GUIWidgets::PushableWidget;
    // Each state is described by parts: the attribute name, then a suffix for every state but the
    // normal one, so the hover image is found through "image" and "_hover".
    SetImageFromAttributes(*this, *widget, attributes, {"image"}, StateNormal);
    SetImageFromAttributes(*this, *widget, attributes, {"image", "_disabled"}, StateDisabled);
    SetImageFromAttributes(*this, *widget, attributes, {"image", "_hover"}, StateHover);
    SetImageFromAttributes(*this, *widget, attributes, {"image", "_focus"}, StateFocus);
    SetImageFromAttributes(*this, *widget, attributes, {"image", "_pushed"}, StatePushed);
    // Called once after all five states are set, so the size is worked out from the complete set
    // of images.
    widget->UpdateSize();
    return true;
}

// ---- 3D objects -------------------------------------------------------------------------------------

bool CSkinUIElementsHandler::Bind3DObjectAttributes(GUI::OpenGL::I3DObject* object,
                                                    const Containers::IConstNamedAttributes& attributes)
{
    if (object == nullptr)
        return true;
    object->SetOpacity(ReadFiniteFloat(attributes, "opacity", 1.0f));
    // Visible unless the attribute is exactly "false", so a missing attribute shows the object.
    object->SetVisible(!GetBool(attributes, "visible", "false"));
    // Each missing or non-finite coordinate becomes 0 on its own, so one bad value does not
    // disturb the other two.
    const float position[3] = {ReadFiniteFloat(attributes, "x_position", 0.0f),
                               ReadFiniteFloat(attributes, "y_position", 0.0f),
                               ReadFiniteFloat(attributes, "z_position", 0.0f)};
    object->SetPosition(position);
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes,
                                 Failure::Continue);
    using GUI::OpenGL::I3DObject;
    // The setter is the free function, not the object's own method, so that values written through
    // the model are clamped and NaN is ignored.
    publisher.Param("opacity", {nullptr, 0.0, 1.0, DataModel::Objects::ParamTypeReal}, *object, &I3DObject::GetOpacity,
                    &Set3DObjectOpacity);
    // As with the orientation texts, the order is that of the values: 0 shows "false" and 1 shows
    // "true".
    publisher.Param("visible", {nullptr, 0.0, 1.0, DataModel::Objects::ParamTypeBoolean, CValueTexts::Items("false;true")},
                    *object, &I3DObject::IsVisible, &I3DObject::SetVisible);
    return publisher.IsOk();
}

} // namespace Pellit::AppEngine
