#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "Common/Pellit/AppEngine/Model/ConnectCommands.h"
#include "Common/Pellit/AppEngine/Model/DerivedModelValues.h"
#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"
#include "Common/Pellit/AppEngine/UI/ImageSets.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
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

std::string Join(const char* prefix, const char* word) { return Text(prefix) + word; }

// The parameter description of a published property, named after its id.
CParamInfo PublishedInfo(int32_t type, double min, double max, double value, const std::string& id,
                         const char* texts = nullptr)
{
    return CParamInfo(type, min, max, value, id.c_str(), nullptr, nullptr,
                      texts != nullptr ? new DataModel::Objects::CEnumToText(texts) : nullptr);
}

// A model value over a number of the widget; writable when a setter is given. The model owns it.
bool Publish(ISkinModel& model, ISkinModelExposure& referenced, const std::string& id, const CParamInfo& info,
             std::function<double()> getter, std::function<void(double)> setter, Core::IEventProvider* events)
{
    auto* value = new CDerivedParam(std::move(getter), std::move(setter), events);
    value->GetDescription().CopyFrom(info);
    if (value->IsWritable())
        return model.AddParamWrapper(id.c_str(), value, &referenced, 1);
    return model.AddConstParamWrapper(id.c_str(), value, &referenced, 1);
}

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
    const double limit = std::numeric_limits<float>::max();
    return static_cast<float>(value < -limit ? -limit : value > limit ? limit : value);
}

// A model value written by scripts as an int: NaN changes nothing, the rest saturates.
bool ToInt32(double value, int32_t& result) noexcept
{
    if (std::isnan(value))
        return false;
    if (value <= static_cast<double>(INT32_MIN))
        result = INT32_MIN;
    else if (value >= static_cast<double>(INT32_MAX))
        result = INT32_MAX;
    else
        result = static_cast<int32_t>(value);
    return true;
}

// The deferred link of a parameter description: looked up as a parameter's description, reported with
// the binder's own kind word, handed to the viewer configuration.
class CParamInfoLink : public Core::TIReturnCommand<bool>
{
public:
    CParamInfoLink(const IConstSkinDynamicObjectsDictionary& lookup, DataModel::Controls::CParamViewerConfig* config,
                   const char* id)
        : lookup(lookup),
          config(config)
    {
        if (id != nullptr)
            this->id = id;
    }

    // GUI thread, once the document is parsed.
    bool Execute() override
    {
        const IConstParamInfo* found = FindTypedObject<IConstParamInfo>(lookup, id ? id->c_str() : nullptr,
                                                                        lookup.GetMessageLog(), "parameter info");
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

// The control's normalised position as a writable model value: writes move the control as an edit
// would, the model's gestures become the control's, and the control's events reach the model.
class CControlPositionValue : public CDerivedParam
{
public:
    // Not inlined: gcc misreads the virtual bases' offsets against the allocation's size otherwise.
    [[gnu::noinline]] explicit CControlPositionValue(DataModel::Controls::IParamControl& control)
        : CDerivedParam([target = &control] { return target->GetPosition(); },
                        [target = &control](double value) {
                            if (!std::isnan(value))
                                target->SetPosition(value);
                        },
                        &control.GetPositionEventProvider()),
          control(&control)
    {
        control.GetCaptureEventProvider().AddNotify(&captureListener);
        control.GetReleaseEventProvider().AddNotify(&releaseListener);
    }
    ~CControlPositionValue() override { Unlisten(); }

    // Model thread (the GUI thread).
    void Disconnect() override
    {
        Unlisten();
        CDerivedParam::Disconnect();
    }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return control != nullptr && control->IsCaptured(); }
    void Capture() override
    {
        if (control != nullptr)
            control->Capture();
    }
    void Release() override
    {
        if (control != nullptr)
            control->Release();
    }

private:
    void Unlisten()
    {
        if (control == nullptr)
            return;
        control->GetCaptureEventProvider().RemoveNotify(&captureListener);
        control->GetReleaseEventProvider().RemoveNotify(&releaseListener);
        control = nullptr;
    }
    void OnCapture() { captureEvents.Notify(); }
    void OnRelease() { releaseEvents.Notify(); }

    DataModel::Controls::IParamControl* control;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    Core::TCommand<CControlPositionValue> captureListener{this, &CControlPositionValue::OnCapture};
    Core::TCommand<CControlPositionValue> releaseListener{this, &CControlPositionValue::OnRelease};
};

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
    factory.AddLinkCommand(
        MakeConnectByRefCommand<Kind>(factory.GetObjectDictionary(), widget, &Core::TIConnect<Kind>::Connect, id));
    if (skinUI != nullptr && placeholder != nullptr)
        skinUI->AddUnloadCommand(new Core::TCallCommand([widget, placeholder] { widget->Connect(*placeholder); }));
}

} // namespace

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
    QueueConnection<DataModel::Objects::IConstCaptureParam>(
        modelFactory, skinUI, widget, attributes.GetValue("param_id"), skinUI->GetModel().GetParamPlaceholder());
}

void CSkinUIElementsHandler::ConnectCurve(Core::TIConnect<DataModel::Objects::IConstCaptureCurve>* widget,
                                          const Containers::IConstNamedAttributes& attributes, const char* prefix)
{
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
    modelFactory.AddLinkCommand(new CParamInfoLink(modelFactory.GetObjectDictionary(), config,
                                                   attributes.GetValue(Join(prefix, "param_info_id").c_str())));
    if (DataModel::Objects::ICaptureParam* placeholder = skinUI->GetModel().GetParamPlaceholder())
        skinUI->AddUnloadCommand(
            new Core::TCallCommand([config, placeholder] { config->SetParamInfo(placeholder->GetInfo()); }));
}

void CSkinUIElementsHandler::ConnectAction(Core::TIConnect<DataModel::Objects::IConstAction>* widget,
                                           const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("action");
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
    const int32_t positions = GetInt(attributes, name("positions_count").c_str(), -1);
    if (positions != -1)
        config->SetPositionsCount(positions);
    config->SetResponseCurve(ParseResponseCurveKeyword(attributes, name("response_curve").c_str()));
    bool ok = modelFactory.BindReverseAttribute(config, attributes, prefix);
    config->SetZoom(ReadFinite(attributes, name("zoom").c_str(), 1.0));
    config->SetOffset(ReadFinite(attributes, name("offset").c_str(), 0.0));
    config->EnablePositionsZoom(GetBool(attributes, name("enable_positions_zoom").c_str(), "true"));
    config->SetPositionsZoomBaseFactor(GetInt(attributes, name("positions_zoom_base_factor").c_str(), 1));
    config->SetMaxPositionsZoom(GetInt(attributes, name("max_positions_zoom").c_str(), -1));
    config->SetLogScale(GetBool(attributes, name("scale").c_str(), "log"));
    config->SetUseParameterCurve(!GetBool(attributes, name("use_parameter_curve").c_str(), "false"));

    const std::string id = Text(attributes.GetValue("id"));
    if (id.empty())
        return ok;
    ISkinModel& model = *modelFactory.GetModel();
    ISkinModelExposure& referenced = modelFactory.GetRequiredSet();
    const std::string positionsId = id + "." + name("positions_count");
    if (IsReferenced(positionsId.c_str()))
        ok = Publish(
                 model, referenced, positionsId,
                 PublishedInfo(DataModel::Objects::ParamTypeInteger, 0.0, 2147483647.0, config->GetPositionsCount(),
                               positionsId),
                 [config] { return static_cast<double>(config->GetPositionsCount()); },
                 [config](double value) {
                     int32_t count = 0;
                     if (ToInt32(value, count))
                         config->SetPositionsCount(count);
                 },
                 &config->GetConfigurationEventProvider()) &&
             ok;
    const std::string zoomId = id + "." + name("zoom");
    if (IsReferenced(zoomId.c_str())) {
        // The range never ends below its start.
        const double maxZoom = std::max(1.0, ReadFinite(attributes, name("max_zoom").c_str(), 10.0));
        ok = Publish(
                 model, referenced, zoomId,
                 PublishedInfo(DataModel::Objects::ParamTypeReal, 1.0, maxZoom, config->GetZoom(), zoomId),
                 [config] { return config->GetZoom(); }, [config](double value) { config->SetZoom(value); },
                 &config->GetZoomEventProvider()) &&
             ok;
    }
    const std::string offsetId = id + "." + name("offset");
    if (IsReferenced(offsetId.c_str()))
        ok = Publish(
                 model, referenced, offsetId,
                 PublishedInfo(DataModel::Objects::ParamTypeReal, 0.0, 1.0, config->GetOffset(), offsetId),
                 [config] { return config->GetOffset(); }, [config](double value) { config->SetOffset(value); },
                 &config->GetOffsetEventProvider()) &&
             ok;
    return ok;
}

bool CSkinUIElementsHandler::BindControlAttributes(DataModel::Controls::IParamControl* control,
                                                   const Containers::IConstNamedAttributes& attributes,
                                                   const char* prefix)
{
    if (control == nullptr)
        return true;
    bool ok = BindViewAttributes(control, attributes, prefix);
    control->SetFineRatio(GetInt(attributes, Join(prefix, "fine_ratio").c_str(), 10));
    ok = PublishControlValue(control, attributes, prefix) && ok;
    skinUI->AddCapture(control);
    return ok;
}

bool CSkinUIElementsHandler::PublishControlValue(DataModel::Controls::IParamControl* control,
                                                 const Containers::IConstNamedAttributes& attributes,
                                                 const char* prefix)
{
    const std::string id = Text(attributes.GetValue("id"));
    if (control == nullptr || id.empty())
        return true;
    const std::string valueId = id + "." + Join(prefix, "value");
    if (!IsReferenced(valueId.c_str()))
        return true;
    auto* value = new CControlPositionValue(*control);
    value->GetDescription().CopyFrom(
        PublishedInfo(DataModel::Objects::ParamTypeReal, 0.0, 1.0, control->GetPosition(), valueId));
    return modelFactory.GetModel()->AddParamWrapper(valueId.c_str(), value, &modelFactory.GetRequiredSet(), 1);
}

bool CSkinUIElementsHandler::BindMeterAttributes(DataModel::Controls::IParamViewer* viewer,
                                                 const Containers::IConstNamedAttributes& attributes)
{
    if (viewer == nullptr)
        return true;
    bool ok = BindViewAttributes(viewer, attributes, nullptr);
    const std::string id = Text(attributes.GetValue("id"));
    const std::string valueId = id + ".value";
    if (!id.empty() && IsReferenced(valueId.c_str()))
        ok = Publish(
                 *modelFactory.GetModel(), modelFactory.GetRequiredSet(), valueId,
                 PublishedInfo(DataModel::Objects::ParamTypeReal, 0.0, 1.0, viewer->GetPosition(), valueId),
                 [viewer] { return viewer->GetPosition(); }, nullptr, &viewer->GetPositionEventProvider()) &&
             ok;
    return ok;
}

bool CSkinUIElementsHandler::BindCurveViewerAttributes(DataModel::Controls::ICurveViewer* viewer,
                                                       const Containers::IConstNamedAttributes& attributes,
                                                       const char* prefix)
{
    if (viewer == nullptr)
        return true;
    bool ok = BindViewAttributes(&viewer->GetXConfig(), attributes, Join(prefix, "x_").c_str());
    ok = BindViewAttributes(&viewer->GetYConfig(), attributes, Join(prefix, "y_").c_str()) && ok;
    viewer->SetVertical(GetBool(attributes, "orientation", "vertical"));
    const std::string id = Text(attributes.GetValue("id"));
    const std::string orientationId = id + "." + Join(prefix, "orientation");
    if (!id.empty() && IsReferenced(orientationId.c_str()))
        ok = Publish(
                 *modelFactory.GetModel(), modelFactory.GetRequiredSet(), orientationId,
                 PublishedInfo(DataModel::Objects::ParamTypeBoolean, 0.0, 1.0, viewer->IsVertical() ? 1.0 : 0.0,
                               orientationId, "horizontal;vertical"),
                 [viewer] { return viewer->IsVertical() ? 1.0 : 0.0; },
                 [viewer](double value) {
                     if (!std::isnan(value))
                         viewer->SetVertical(value != 0.0);
                 },
                 nullptr) &&
             ok;
    return ok;
}

bool CSkinUIElementsHandler::BindSurfaceViewerAttributes(DataModel::Controls::ISurfaceViewer* viewer,
                                                         const Containers::IConstNamedAttributes& attributes,
                                                         const char* prefix)
{
    if (viewer == nullptr)
        return true;
    bool ok = BindViewAttributes(&viewer->GetXConfig(), attributes, Join(prefix, "x_").c_str());
    ok = BindViewAttributes(&viewer->GetYConfig(), attributes, Join(prefix, "y_").c_str()) && ok;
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
    drawer->SetFont(GetCurrentFont());
    drawer->SetTextColor(GetCurrentTextColor());
    drawer->SetTransparent(true);
    const std::string fit = Text(attributes.GetValue("fit_text"));
    if (fit == "truncate")
        drawer->SetFitMode(Graphics::CTextDrawer::FitTruncate);
    else if (fit == "ellipsis")
        drawer->SetFitMode(Graphics::CTextDrawer::FitEllipsis);
    else if (fit == "abbreviate")
        drawer->SetFitMode(Graphics::CTextDrawer::FitAbbreviate);
    Graphics::CTextFormat format;
    format.flags = GetBool(attributes, "multiline", "true") ? 0 : Graphics::CTextFormat::SingleLine;
    if (GetBool(attributes, "word_break", "true"))
        format.flags |= Graphics::CTextFormat::WordBreak;
    const std::string horizontal = Text(attributes.GetValue("text_h_align"));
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
    box->SetBackgroundColor(GetColor(attributes, "background_color", box->GetBackgroundColor()));
    // "background_color" alone colours the box while editing too.
    const Graphics::CColor editing = GetColor(attributes, "background_color", box->GetTextBackgroundColor());
    box->SetTextBackgroundColor(GetColor(attributes, "background_edit_color", editing));
    box->SetClientEdge(!GetBool(attributes, "show_edges", "false"));
    box->SetFont(GetCurrentFont());
    box->SetFlag(GetBool(attributes, "change_on_type", "true"));
    const bool bound = BindWidgetAttributes(box, attributes);
    const Core::C2DSize size(GetInt(attributes, "width", 100), GetInt(attributes, "height", 20));
    const bool added = AddNativeWidget(box, attributes, size, false, false, true);
    return bound && added;
}

// ---- images -----------------------------------------------------------------------------------------

CSkinUIElementsHandler::CLoadedImage
CSkinUIElementsHandler::LoadImageWithMasks(const Containers::IConstNamedAttributes& attributes,
                                           const std::vector<const char*>& parts)
{
    CLoadedImage loaded;
    if (parser == nullptr || resources == nullptr)
        return loaded;
    const bool ignoreAll = GetBool(attributes, "ignore_mask_files", "true");
    const bool ignoreMask = ignoreAll || GetBool(attributes, "ignore_mask_file", "true");
    const bool ignoreMouseMask = ignoreAll || GetBool(attributes, "ignore_mouse_mask_file", "true");
    std::unique_ptr<char[]> path(parser->FindFileAttribute(attributes, parts));
    if (!path)
        return loaded;
    std::unique_ptr<char[]> maskPath(ignoreMask ? nullptr
                                                : parser->FindFileAttributeWithSuffixes(attributes, parts, {"_mask"}));
    Graphics::CGraphicResourcesManager& cache = resources->GetGraphics();
    loaded.image.reset(cache.GetImage(path.get(), maskPath.get(), &loaded.hasAlpha));
    std::unique_ptr<char[]> mousePath(
        ignoreMouseMask ? nullptr : parser->FindFileAttributeWithSuffixes(attributes, parts, {"_mouse", "_mask"}));
    if (loaded.hasAlpha && !mousePath)
        loaded.mouseMask.reset(cache.GetAlphaMask(path.get()));
    else if (mousePath)
        loaded.mouseMask.reset(cache.GetMask(mousePath.get()));
    return loaded;
}

CSkinUIElementsHandler::CLoadedImage
CSkinUIElementsHandler::LoadImageAttribute(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return LoadImageWithMasks(attributes, {name});
}

bool CSkinUIElementsHandler::LoadStateImages(DataModel::GUIWidgets::CPushableImageWidgetGraphics* widget,
                                             const Containers::IConstNamedAttributes& attributes)
{
    if (widget == nullptr)
        return true;
    using namespace DataModel::GUIWidgets::PushableWidget;
    SetImageFromAttributes(*this, *widget, attributes, {"image"}, StateNormal);
    SetImageFromAttributes(*this, *widget, attributes, {"image", "_disabled"}, StateDisabled);
    SetImageFromAttributes(*this, *widget, attributes, {"image", "_hover"}, StateHover);
    SetImageFromAttributes(*this, *widget, attributes, {"image", "_focus"}, StateFocus);
    SetImageFromAttributes(*this, *widget, attributes, {"image", "_pushed"}, StatePushed);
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
    object->SetVisible(!GetBool(attributes, "visible", "false"));
    const float position[3] = {ReadFiniteFloat(attributes, "x_position", 0.0f),
                               ReadFiniteFloat(attributes, "y_position", 0.0f),
                               ReadFiniteFloat(attributes, "z_position", 0.0f)};
    object->SetPosition(position);
    const std::string id = Text(attributes.GetValue("id"));
    if (id.empty())
        return true;
    ISkinModel& model = *modelFactory.GetModel();
    ISkinModelExposure& referenced = modelFactory.GetRequiredSet();
    bool ok = true;
    const std::string opacityId = id + ".opacity";
    if (IsReferenced(opacityId.c_str()))
        ok = Publish(
                 model, referenced, opacityId,
                 PublishedInfo(DataModel::Objects::ParamTypeReal, 0.0, 1.0, object->GetOpacity(), opacityId),
                 [object] { return static_cast<double>(object->GetOpacity()); },
                 [object](double value) {
                     if (!std::isnan(value))
                         object->SetOpacity(static_cast<float>(value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value));
                 },
                 &object->GetChangeEvents()) &&
             ok;
    const std::string visibleId = id + ".visible";
    if (IsReferenced(visibleId.c_str()))
        ok = Publish(
                 model, referenced, visibleId,
                 PublishedInfo(DataModel::Objects::ParamTypeBoolean, 0.0, 1.0, object->IsVisible() ? 1.0 : 0.0,
                               visibleId, "false;true"),
                 [object] { return object->IsVisible() ? 1.0 : 0.0; },
                 [object](double value) {
                     if (!std::isnan(value))
                         object->SetVisible(value != 0.0);
                 },
                 &object->GetChangeEvents()) &&
             ok;
    return ok;
}

} // namespace Pellit::AppEngine
