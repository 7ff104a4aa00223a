#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "Common/Pellit/AppEngine/Model/ScriptEngine.h"
#include "Common/Pellit/AppEngine/UI/3DGLScriptObject.h"
#include "Common/Pellit/AppEngine/UI/PropertyPublisher.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/AppEngine/UI/UIHelpers.h"
#include "Common/Pellit/DataModel/GUIWidgets/3DColorSurface.h"
#include "Common/Pellit/DataModel/GUIWidgets/3DGrid.h"
#include "Common/Pellit/DataModel/GUIWidgets/3DXYZCurves.h"
#include "Common/Pellit/CoreUtilities/DestroyAdapter.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/GUI/OpenGL/3DObjectBase.h"
#include "Common/Pellit/GUI/OpenGL/GUI3DObjectViewer.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

namespace Pellit::AppEngine {

namespace {

using Containers::IConstNamedAttributes;
using GUI::OpenGL::CGUI3DObjectViewer;
using namespace DataModel::GUIWidgets;

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// One transform or ratio value of the view: its attribute, default, exposed range and accessors.
struct CViewValue
{
    const char* word;
    float defaultValue;
    double min;
    double max;
    std::function<float()> get;
    std::function<void(float)> set;
    Core::IEventProvider* events;
};

} // namespace

void CSkinUIElementsHandler::RegisterView3DElementHandlers()
{
    AddOpenHandler("VIEW_3D", &CSkinUIElementsHandler::OnView3D);
    AddCloseHandler("VIEW_3D", &CSkinUIElementsHandler::CloseView3D);
    const std::pair<const char*, OpenHandler> objects[] = {
        {"COLOR_SURFACE_3D", &CSkinUIElementsHandler::OnColorSurface3D},
        {"XY_CURVES_3D", &CSkinUIElementsHandler::OnXYCurves3D},
        {"GRID_3D", &CSkinUIElementsHandler::OnGrid3D},
        {"GL_OBJECT_3D", &CSkinUIElementsHandler::OnGLObject3D},
    };
    for (const auto& [name, member] : objects) {
        AddOpenHandler(name, member);
        AddCloseHandler(name, &CSkinUIElementsHandler::Close3DObject);
    }
}

bool CSkinUIElementsHandler::CloseView3D()
{
    Close3DObject();
    return CloseElement();
}

bool CSkinUIElementsHandler::Close3DObject()
{
    if (!containers3D.empty())
        containers3D.pop_back();
    return true;
}

bool CSkinUIElementsHandler::OnView3D(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    if (GetCurrent3DContainer() != nullptr) {
        Message(Core::IMessageLog::Error, "Cannot instantiate a 3D viewer within another");
        // The close handler pops what an open view would have pushed; the objects inside find no view.
        containers3D.push_back(nullptr);
        PushCellLevel(nullptr);
        PushParentContext(GetParentContext());
        return false;
    }
    auto* root = new GUI::OpenGL::C3DCompositeObject();
    auto* view = new CGUI3DObjectViewer(root);
    containers3D.push_back(root);
    CViewValue values[] = {
        {"x_ratio", 1.0f, 0.0, 1.0, [view] { return view->GetScaleX(); }, [view](float v) { view->SetScaleX(v); },
         nullptr},
        {"y_ratio", 1.0f, 0.0, 1.0, [view] { return view->GetScaleY(); }, [view](float v) { view->SetScaleY(v); },
         nullptr},
        {"z_ratio", 1.0f, 0.0, 1.0, [view] { return view->GetScaleZ(); }, [view](float v) { view->SetScaleZ(v); },
         nullptr},
        {"transform.rx", 0.0f, -180.0, 180.0, [view] { return view->GetRotationX(); },
         [view](float v) { view->SetRotationX(v); }, &view->GetRotationXEvents()},
        {"transform.ry", 0.0f, -180.0, 180.0, [view] { return view->GetRotationY(); },
         [view](float v) { view->SetRotationY(v); }, &view->GetRotationYEvents()},
        {"transform.rz", 0.0f, -180.0, 180.0, [view] { return view->GetRotationZ(); },
         [view](float v) { view->SetRotationZ(v); }, &view->GetRotationZEvents()},
        {"transform.tx", 0.0f, -10.0, 10.0, [view] { return view->GetTranslationX(); },
         [view](float v) { view->SetTranslationX(v); }, &view->GetTranslationXEvents()},
        {"transform.ty", 0.0f, -10.0, 10.0, [view] { return view->GetTranslationY(); },
         [view](float v) { view->SetTranslationY(v); }, &view->GetTranslationYEvents()},
        {"transform.tz", -2.0f, -20.0, 0.0, [view] { return view->GetTranslationZ(); },
         [view](float v) { view->SetTranslationZ(v); }, &view->GetTranslationZEvents()},
    };
    for (CViewValue& value : values) {
        const float read = GetFloat(attributes, value.word, value.defaultValue);
        value.set(std::isfinite(read) ? read : value.defaultValue);
    }
    // The values read become the view's defaults, which a reset of the view returns to.
    view->SetDefaultRotationX(view->GetRotationX());
    view->SetDefaultRotationY(view->GetRotationY());
    view->SetDefaultRotationZ(view->GetRotationZ());
    view->SetDefaultTranslationX(view->GetTranslationX());
    view->SetDefaultTranslationY(view->GetTranslationY());
    view->SetDefaultTranslationZ(view->GetTranslationZ());
    const int32_t width = GetInt(attributes, "width", -1);
    const int32_t height = GetInt(attributes, "height", -1);
    const Core::C2DSize size(width < 0 ? 0 : width, height < 0 ? 0 : height);
    const bool persistent = GetBool(attributes, "persistent_viewpoint", "true");

    bool ok = true;
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes);
    bool capturing = false;
    for (CViewValue& value : values) {
        if (!publisher.IsReferenced(value.word))
            continue;
        auto get = value.get;
        auto set = value.set;
        ok = publisher.Param(
                 value.word,
                 publisher.NumberInfo(value.word, DataModel::Objects::ParamTypeReal, value.min, value.max,
                                      static_cast<double>(get())),
                 [get] { return static_cast<double>(get()); },
                 [set](double v) {
                     if (std::isfinite(v))
                         set(static_cast<float>(v));
                 },
                 value.events) &&
             ok;
        const bool transform = value.events != nullptr;
        capturing = capturing || transform;
        if (ok && transform && persistent) {
            const std::string id = publisher.IdOf(value.word);
            ok = modelFactory.GetModel()->AddPersistentObject(id.c_str(), nullptr, true) && ok;
        }
    }
    if (capturing)
        skinUI->AddCapture(&view->GetCapture());
    const std::pair<const char*, const char* (CGUI3DObjectViewer::*)() const> texts[] = {
        {"vendor", &CGUI3DObjectViewer::GetVendor},
        {"renderer", &CGUI3DObjectViewer::GetRenderer},
        {"version", &CGUI3DObjectViewer::GetVersion}};
    for (const auto& [word, getter] : texts) {
        if (!publisher.IsReferenced(word))
            continue;
        auto member = getter;
        ok = publisher.String(
                 word, [view, member] { return std::string((view->*member)()); }, nullptr, nullptr) &&
             ok;
    }
    return AddNativeWidget(view, attributes, size, width == -1, height == -1, true) && ok;
}

bool CSkinUIElementsHandler::Add3DObject(GUI::OpenGL::C3DObjectBase* object)
{
    GUI::OpenGL::C3DCompositeObject* parent = GetCurrent3DContainer();
    if (parent == nullptr) {
        Message(Core::IMessageLog::Error, "Cannot create 3D Object outside of a 3D Viewer");
        delete object;
        // The close handler pops one entry.
        containers3D.push_back(nullptr);
        return false;
    }
    // Each object sits in a group of its own, which its nested objects join, so that they move, fade and
    // hide with it.
    auto* group = new GUI::OpenGL::C3DCompositeObject();
    group->AddChild(object);
    parent->AddChild(group);
    containers3D.push_back(group);
    return true;
}

bool CSkinUIElementsHandler::OnColorSurface3D(const IConstNamedAttributes& attributes)
{
    auto* object = new C3DColorSurface(*modelFactory.GetModel()->GetSurfacePlaceholder());
    if (!Add3DObject(object))
        return false;
    bool ok = Bind3DObjectAttributes(GetCurrent3DContainer(), attributes);
    if (attributes.GetValue("surface_id") != nullptr)
        ConnectSurface(&object->GetSurfaceViewer(), attributes);
    ok = BindSurfaceViewerAttributes(&object->GetSurfaceViewer(), attributes) && ok;
    object->SetLowColor(GetColor(attributes, "low_color", Graphics::CColor(0, 0, 0)));
    object->SetHighColor(GetColor(attributes, "high_color", Graphics::CColor(255, 255, 255)));
    object->SetDrawStyle(ReadDrawStyle(attributes, nullptr));
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes);
    if (publisher.IsReferenced("draw_style"))
        ok = publisher.Param(
                 "draw_style",
                 publisher.EnumInfo("draw_style", DataModel::Objects::ParamTypeInteger, 1.0, 2.0,
                                    static_cast<double>(object->GetDrawStyle()), "wireframe;solid"),
                 [object] { return static_cast<double>(object->GetDrawStyle()); },
                 [object](double value) {
                     if (std::isfinite(value))
                         object->SetDrawStyle(value < 1.5 ? 1 : 2);
                 },
                 nullptr) &&
             ok;
    return ok;
}

bool CSkinUIElementsHandler::OnXYCurves3D(const IConstNamedAttributes& attributes)
{
    DataModel::Objects::ICaptureCurve& placeholder = *modelFactory.GetModel()->GetCurvePlaceholder();
    auto* object = new C3DXYZCurves(placeholder, placeholder);
    if (!Add3DObject(object))
        return false;
    bool ok = Bind3DObjectAttributes(GetCurrent3DContainer(), attributes);
    if (attributes.GetValue("x_curve_id") != nullptr)
        ConnectCurve(&object->GetXCurveViewer(), attributes, "x_");
    if (attributes.GetValue("y_curve_id") != nullptr)
        ConnectCurve(&object->GetYCurveViewer(), attributes, "y_");
    ok = BindCurveViewerAttributes(&object->GetXCurveViewer(), attributes, "x_curve.") && ok;
    ok = BindCurveViewerAttributes(&object->GetYCurveViewer(), attributes, "y_curve.") && ok;
    object->SetColor(GetColor(attributes, "color", GetCurrentTextColor()));
    object->SetPositionsCount(GetInt(attributes, "positions_count", 1024));
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes);
    if (publisher.IsReferenced("positions_count"))
        ok =
            publisher.Param(
                "positions_count",
                publisher.NumberInfo("positions_count", DataModel::Objects::ParamTypeInteger, 0.0, 2147483647.0,
                                     static_cast<double>(object->GetPositionsCount())),
                [object] { return static_cast<double>(object->GetPositionsCount()); },
                [object](double value) {
                    if (std::isfinite(value))
                        object->SetPositionsCount(static_cast<int32_t>(std::fmin(std::fmax(value, 0.0), 2147483647.0)));
                },
                nullptr) &&
            ok;
    return ok;
}

bool CSkinUIElementsHandler::OnGrid3D(const IConstNamedAttributes& attributes)
{
    const DataModel::Objects::IConstParamInfo& placeholder = modelFactory.GetModel()->GetParamPlaceholder()->GetInfo();
    auto* object = new C3DGrid(placeholder, placeholder, placeholder);
    if (!Add3DObject(object))
        return false;
    bool ok = Bind3DObjectAttributes(GetCurrent3DContainer(), attributes);
    const std::pair<const char*, DataModel::Controls::CParamViewerConfig*> axes[] = {
        {"x_", &object->GetXConfig()}, {"y_", &object->GetYConfig()}, {"z_", &object->GetZConfig()}};
    for (const auto& [prefix, config] : axes) {
        // An axis without an id stays on the placeholder, silently.
        if (attributes.GetValue((std::string(prefix) + "param_info_id").c_str()) != nullptr)
            ConnectParamInfo(config, attributes, prefix);
        ok = BindViewAttributes(config, attributes, prefix) && ok;
    }
    return ok;
}

bool CSkinUIElementsHandler::OnGLObject3D(const IConstNamedAttributes& attributes)
{
    GUI::OpenGL::C3DCompositeObject* parent = GetCurrent3DContainer();
    if (parent == nullptr)
        return Add3DObject(nullptr);
    // Without an object the close pops the parent again; objects written inside join it.
    ISkinModel& model = *modelFactory.GetModel();
    IAppScriptEngine* engine = modelFactory.TakeScriptEngine();
    if (engine == nullptr) {
        Message(Core::IMessageLog::Error, "no script engine available, cannot use script.");
        containers3D.push_back(parent);
        return true;
    }
    const std::string script = Text(attributes.GetValue("render_script"));
    if (script.empty()) {
        Message(Core::IMessageLog::Error, "render_script attribute is empty");
        containers3D.push_back(parent);
        return false;
    }
    engine->RequireLibrary("OpenGL");
    const std::string id = Text(attributes.GetValue("id"));
    const char* path = parser != nullptr ? parser->GetCurrentFilePath() : "";
    const int line = parser != nullptr ? std::max(parser->GetCurrentLine() - 1, 0) : 0;
    Core::ICommand* command =
        engine->CreateScriptCommand(script.c_str(), id.empty() ? nullptr : id.c_str(), path, line);
    if (command != nullptr)
        model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<Core::ICommand>(command));
    auto* object = new C3DGLScriptObject(command);
    Add3DObject(object);
    bool ok = Bind3DObjectAttributes(GetCurrent3DContainer(), attributes);
    model.AddConnection(object, 0);
    const std::string invalidateId = id + ".Invalidate";
    if (!id.empty() && IsReferenced(invalidateId.c_str())) {
        auto* action =
            new DataModel::Objects::CAction(new Core::TCallCommand([object] { object->Invalidate(); }), true);
        action->GetActionInfo().SetName("Invalidate");
        ok = model.AddDisconnectableAction(invalidateId.c_str(), action, &modelFactory.GetRequiredSet(), 1) && ok;
    }
    return ok;
}

} // namespace Pellit::AppEngine
