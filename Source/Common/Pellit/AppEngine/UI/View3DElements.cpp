/*
 * Turns the 3D elements of a skin into a native OpenGL view and the objects drawn in it, and
 * publishes their values under ids in the skin model. The link between the handlers is the stack
 * containers3D: the open handlers here push one entry on every path, failures included, and the
 * close handler pops one. OnView3D pushes the root of the scene, and Add3DObject hangs a group
 * under the top entry and pushes that group, so nesting in the skin becomes nesting in the scene.
 * A null entry marks a place where no object can be added. Scripted objects also need the model's
 * script engine, which compiles their code later.
 */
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

// A missing attribute and an empty one come out alike, so callers test for empty alone; a
// std::string must not be built from a null pointer.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// One transform or ratio value of the view: its attribute, default, exposed range and accessors.
// A finite value reaches the view; anything else changes nothing.
template <void (GUI::OpenGL::COpenGLWidget::*Set)(float)>
void SetFinite(GUI::OpenGL::COpenGLWidget& view, float value)
{
    // NaN and the infinities are dropped before the setter, so the view keeps its previous value.
    // The plain function form fits both the table of CViewValue and the setter argument of the
    // publisher.
    if (std::isfinite(value))
        (view.*Set)(value);
}

// One number of the view: its attribute, its default, its published range, the view's getter and setter
// and the events the view fires for it (none for the ratios).
struct CViewValue
{
    // Serves twice: as the attribute that gives the starting value and as the word the value is
    // published under.
    const char* word;
    // Used when the attribute is missing and also when it reads as a number that is not finite.
    float defaultValue;
    // The range is handed to the publisher alone. The starting value from the attribute goes to
    // the setter without being held to it.
    double min;
    double max;
    float (GUI::OpenGL::COpenGLWidget::*get)() const;
    void (*set)(GUI::OpenGL::COpenGLWidget&, float);
    // Borrowed from the view. Null marks a ratio, which the second loop of OnView3D passes over.
    Core::IEventProvider* events;
};

} // namespace

void CSkinUIElementsHandler::RegisterView3DElementHandlers()
{
    AddOpenHandler("VIEW_3D", &CSkinUIElementsHandler::OnView3D);
    AddCloseHandler("VIEW_3D", &CSkinUIElementsHandler::CloseView3D);
    // The four object elements share one close handler because each of their open handlers leaves
    // exactly one entry on containers3D.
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

// Undoes OnView3D: first the container entry, then what the element itself opened. The result of
// Close3DObject is dropped because it is true in every case.
bool CSkinUIElementsHandler::CloseView3D()
{
    Close3DObject();
    return CloseElement();
}

bool CSkinUIElementsHandler::Close3DObject()
{
    // An empty stack is left alone, as pop_back on an empty container is undefined.
    if (!containers3D.empty())
        containers3D.pop_back();
    return true;
}

// Builds the view, gives it its starting values, publishes them and adds it as a widget. The
// objects written inside the element arrive after this method has returned, through the root left
// on containers3D.
bool CSkinUIElementsHandler::OnView3D(const IConstNamedAttributes& attributes)
{
    // Comes before the nesting test, so a refused view has pushed the same style level as an
    // accepted one.
    PushInheritedStyle(attributes, false);
    if (GetCurrent3DContainer() != nullptr) {
        Message(Core::IMessageLog::Error, "Cannot instantiate a 3D viewer within another");
        // The close handler pops what an open view would have pushed; the objects inside find no view.
        containers3D.push_back(nullptr);
        // Together with the container above and the parent context below, this keeps the stacks
        // level for CloseView3D, which runs the same steps for a refused view.
        PushCellLevel(nullptr);
        PushParentContext(GetParentContext());
        return false;
    }
    auto* root = new GUI::OpenGL::C3DCompositeObject();
    // The viewer is built on the same root that goes on the stack, so whatever Add3DObject hangs
    // under it later belongs to this view's scene.
    auto* view = new CGUI3DObjectViewer(root);
    containers3D.push_back(root);
    using GUI::OpenGL::COpenGLWidget;
    CViewValue values[] = {
        {"x_ratio", 1.0f, 0.0, 1.0, &COpenGLWidget::GetScaleX, &SetFinite<&COpenGLWidget::SetScaleX>, nullptr},
        {"y_ratio", 1.0f, 0.0, 1.0, &COpenGLWidget::GetScaleY, &SetFinite<&COpenGLWidget::SetScaleY>, nullptr},
        {"z_ratio", 1.0f, 0.0, 1.0, &COpenGLWidget::GetScaleZ, &SetFinite<&COpenGLWidget::SetScaleZ>, nullptr},
        {"transform.rx", 0.0f, -180.0, 180.0, &COpenGLWidget::GetRotationX, &SetFinite<&COpenGLWidget::SetRotationX>,
         &view->GetRotationXEvents()},
        {"transform.ry", 0.0f, -180.0, 180.0, &COpenGLWidget::GetRotationY, &SetFinite<&COpenGLWidget::SetRotationY>,
         &view->GetRotationYEvents()},
        {"transform.rz", 0.0f, -180.0, 180.0, &COpenGLWidget::GetRotationZ, &SetFinite<&COpenGLWidget::SetRotationZ>,
         &view->GetRotationZEvents()},
        {"transform.tx", 0.0f, -10.0, 10.0, &COpenGLWidget::GetTranslationX,
         &SetFinite<&COpenGLWidget::SetTranslationX>, &view->GetTranslationXEvents()},
        {"transform.ty", 0.0f, -10.0, 10.0, &COpenGLWidget::GetTranslationY,
         &SetFinite<&COpenGLWidget::SetTranslationY>, &view->GetTranslationYEvents()},
        // The view looks down the negative z axis: its scene sits in front of it.
        {"transform.tz", -2.0f, -20.0, 0.0, &COpenGLWidget::GetTranslationZ,
         &SetFinite<&COpenGLWidget::SetTranslationZ>, &view->GetTranslationZEvents()},
    };
    // The default is put in here for a value that is not finite, because SetFinite alone would
    // skip it and leave whatever the view was constructed with. A NaN read for transform.tz thus
    // ends as -2.
    for (CViewValue& value : values) {
        const float read = GetFloat(attributes, value.word, value.defaultValue);
        value.set(*view, std::isfinite(read) ? read : value.defaultValue);
    }
    // The values read become the view's defaults, which a reset of the view returns to.
    view->SetDefaultRotationX(view->GetRotationX());
    // The defaults come from the getters and not from the attributes, so they are what the view
    // holds once its setters have run.
    view->SetDefaultRotationY(view->GetRotationY());
    view->SetDefaultRotationZ(view->GetRotationZ());
    view->SetDefaultTranslationX(view->GetTranslationX());
    view->SetDefaultTranslationY(view->GetTranslationY());
    view->SetDefaultTranslationZ(view->GetTranslationZ());
    // Here -1 stands for a missing size. A missing width gives a size of 0 and a true flag in the
    // AddNativeWidget call below; a width of -5 also gives 0, but with a false flag.
    const int32_t width = GetInt(attributes, "width", -1);
    const int32_t height = GetInt(attributes, "height", -1);
    const Core::C2DSize size(width < 0 ? 0 : width, height < 0 ? 0 : height);
    const bool persistent = GetBool(attributes, "persistent_viewpoint", "true");

    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes,
                                 CPropertyPublisher::EFailure::Continue);
    // The accessors are members of the base COpenGLWidget, so the publisher gets the view as that
    // type.
    GUI::OpenGL::COpenGLWidget& gl = *view;
    // The ratios are published one by one without event providers; the loop below handles the
    // values that have them.
    publisher.Param("x_ratio", {nullptr, 0.0, 1.0, DataModel::Objects::ParamTypeReal}, gl,
                    &GUI::OpenGL::COpenGLWidget::GetScaleX, &SetFinite<&GUI::OpenGL::COpenGLWidget::SetScaleX>);
    publisher.Param("y_ratio", {nullptr, 0.0, 1.0, DataModel::Objects::ParamTypeReal}, gl,
                    &GUI::OpenGL::COpenGLWidget::GetScaleY, &SetFinite<&GUI::OpenGL::COpenGLWidget::SetScaleY>);
    publisher.Param("z_ratio", {nullptr, 0.0, 1.0, DataModel::Objects::ParamTypeReal}, gl,
                    &GUI::OpenGL::COpenGLWidget::GetScaleZ, &SetFinite<&GUI::OpenGL::COpenGLWidget::SetScaleZ>);
    // The transform follows the view and is captured while a drag or a reset of the view is.
    Core::IConstCapture& drag = view->GetCapture();
    bool transformed = false;
    for (CViewValue& value : values) {
        if (value.events == nullptr)
            continue;
        transformed = true;
        // Needed apart from Param because a transform value is made persistent only if it is
        // wanted and persistent_viewpoint holds. Ratios never reach this point.
        const bool wanted = publisher.Wants(value.word);
        // Three providers go along: the value's own change events and the capture and release
        // events of the view's drag.
        publisher.Param(value.word, {nullptr, value.min, value.max, DataModel::Objects::ParamTypeReal}, gl, value.get,
                        value.set, {value.events, &drag.GetCaptureEventProvider(), &drag.GetReleaseEventProvider()});
        if (wanted && persistent) {
            const std::string id = publisher.IdOf(value.word);
            modelFactory.GetModel()->AddPersistentObject(id.c_str(), nullptr, true);
        }
    }
    if (transformed)
        skinUI->AddCapture(&view->GetCapture());
    // The driver texts are read through a base class further up than the one used above, and they
    // are constant, so they have no setter, range or events.
    GUI::OpenGL::COpenGLWidgetBase& driver = *view;
    publisher.ConstText("vendor", nullptr, driver, &GUI::OpenGL::COpenGLWidgetBase::GetVendor);
    publisher.ConstText("renderer", nullptr, driver, &GUI::OpenGL::COpenGLWidgetBase::GetRenderer);
    publisher.ConstText("version", nullptr, driver, &GUI::OpenGL::COpenGLWidgetBase::GetVersion);
    const bool ok = publisher.IsOk();
    // AddNativeWidget stands left of the &&, so the view is added even when publishing something
    // has failed.
    return AddNativeWidget(view, attributes, size, width == -1, height == -1, true) && ok;
}

// Takes over the object: it goes into the scene, or it is deleted when there is no view. After
// false the caller must not touch its pointer again. The object may be null when there is no
// parent, since deleting null does nothing.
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
    // From here the current container is the group, which is why the callers bind the element's
    // common attributes to GetCurrent3DContainer().
    containers3D.push_back(group);
    return true;
}

bool CSkinUIElementsHandler::OnColorSurface3D(const IConstNamedAttributes& attributes)
{
    // The surface object needs a surface at construction, so it starts on the model's placeholder
    // and stays there when surface_id is missing.
    auto* object = new C3DColorSurface(*modelFactory.GetModel()->GetSurfacePlaceholder());
    if (!Add3DObject(object))
        return false;
    bool ok = Bind3DObjectAttributes(GetCurrent3DContainer(), attributes);
    if (attributes.GetValue("surface_id") != nullptr)
        ConnectSurface(&object->GetSurfaceViewer(), attributes);
    // The call stands left of the && so that these attributes are bound even after an earlier
    // failure; the same order is used for the results below.
    ok = BindSurfaceViewerAttributes(&object->GetSurfaceViewer(), attributes) && ok;
    object->SetLowColor(GetColor(attributes, "low_color", Graphics::CColor(0, 0, 0)));
    object->SetHighColor(GetColor(attributes, "high_color", Graphics::CColor(255, 255, 255)));
    // A null prefix reads plain draw_style: 0 for points, 1 for wireframe and 2 for anything else.
    object->SetDrawStyle(ReadDrawStyle(attributes, nullptr));
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes);
    // The item texts count from 1, so "wireframe" is 1 and "solid" is 2, the same numbers
    // ReadDrawStyle gives. The 0 for points can come from the attribute but lies outside the
    // published range.
    publisher.Param("draw_style",
                    {nullptr, 1.0, 2.0, DataModel::Objects::ParamTypeInteger, CValueTexts::Items("wireframe;solid", 1)},
                    *object, &C3DColorSurface::GetDrawStyle, &C3DColorSurface::SetDrawStyle);
    ok = publisher.IsOk() && ok;
    return ok;
}

bool CSkinUIElementsHandler::OnXYCurves3D(const IConstNamedAttributes& attributes)
{
    DataModel::Objects::ICaptureCurve& placeholder = *modelFactory.GetModel()->GetCurvePlaceholder();
    // Both axes start on the same placeholder curve; each is replaced on its own when its id
    // attribute is present.
    auto* object = new C3DXYZCurves(placeholder, placeholder);
    if (!Add3DObject(object))
        return false;
    bool ok = Bind3DObjectAttributes(GetCurrent3DContainer(), attributes);
    if (attributes.GetValue("x_curve_id") != nullptr)
        ConnectCurve(&object->GetXCurveViewer(), attributes, "x_");
    if (attributes.GetValue("y_curve_id") != nullptr)
        ConnectCurve(&object->GetYCurveViewer(), attributes, "y_");
    // Two prefixes are in play: "x_" finds the curve itself, as in x_curve_id, while "x_curve."
    // leads the attributes of its viewer.
    ok = BindCurveViewerAttributes(&object->GetXCurveViewer(), attributes, "x_curve.") && ok;
    ok = BindCurveViewerAttributes(&object->GetYCurveViewer(), attributes, "y_curve.") && ok;
    // Without a color attribute the curve takes the text colour in force at this element.
    object->SetColor(GetColor(attributes, "color", GetCurrentTextColor()));
    object->SetPositionsCount(GetInt(attributes, "positions_count", 1024));
    CPropertyPublisher publisher(*modelFactory.GetModel(), modelFactory.GetRequiredSet(), attributes);
    publisher.Param("positions_count", {nullptr, 0.0, 2147483647.0, DataModel::Objects::ParamTypeInteger}, *object,
                    &C3DXYZCurves::GetPositionsCount, &C3DXYZCurves::SetPositionsCount);
    ok = publisher.IsOk() && ok;
    return ok;
}

bool CSkinUIElementsHandler::OnGrid3D(const IConstNamedAttributes& attributes)
{
    const DataModel::Objects::IConstParamInfo& placeholder = modelFactory.GetModel()->GetParamPlaceholder()->GetInfo();
    auto* object = new C3DGrid(placeholder, placeholder, placeholder);
    if (!Add3DObject(object))
        return false;
    bool ok = Bind3DObjectAttributes(GetCurrent3DContainer(), attributes);
    // The pointers lead into the grid object, so connecting and binding an axis changes the grid
    // directly. With the prefix "x_" the id is read from x_param_info_id.
    const std::pair<const char*, DataModel::Controls::CParamViewerConfig*> axes[] = {
        {"x_", &object->GetXConfig()}, {"y_", &object->GetYConfig()}, {"z_", &object->GetZConfig()}};
    for (const auto& [prefix, config] : axes) {
        // An axis without an id stays on the placeholder, silently.
        if (attributes.GetValue((std::string(prefix) + "param_info_id").c_str()) != nullptr)
            ConnectParamInfo(config, attributes, prefix);
        // Runs for an axis without an id too, so its view attributes still apply to the
        // placeholder.
        ok = BindViewAttributes(config, attributes, prefix) && ok;
    }
    return ok;
}

bool CSkinUIElementsHandler::OnGLObject3D(const IConstNamedAttributes& attributes)
{
    GUI::OpenGL::C3DCompositeObject* parent = GetCurrent3DContainer();
    // Add3DObject is called for its failure path: it logs the error, pushes the null entry for the
    // close handler and returns false.
    if (parent == nullptr)
        return Add3DObject(nullptr);
    // Without an object the close pops the parent again; objects written inside join it.
    ISkinModel& model = *modelFactory.GetModel();
    IAppScriptEngine* engine = modelFactory.TakeScriptEngine();
    // A missing engine is logged but the element counts as handled, whereas an empty script below
    // makes it fail.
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
    // The script may call OpenGL, so the library is asked for before the command is created.
    engine->RequireLibrary("OpenGL");
    const std::string id = Text(attributes.GetValue("id"));
    const char* path = parser != nullptr ? parser->GetCurrentFilePath() : "";
    const int line = parser != nullptr ? std::max(parser->GetCurrentLine() - 1, 0) : 0;
    // An empty id is passed as null, which leaves the word "this" in the script as it is;
    // otherwise the id takes its place.
    Core::ICommand* command =
        engine->CreateScriptCommand(script.c_str(), id.empty() ? nullptr : id.c_str(), path, line);
    // The model owns the command through the adapter, and the object below merely uses it.
    if (command != nullptr)
        model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<Core::ICommand>(command));
    auto* object = new C3DGLScriptObject(command);
    // The result can be ignored: the one failure of Add3DObject is a missing parent, and that was
    // tested at the top.
    Add3DObject(object);
    bool ok = Bind3DObjectAttributes(GetCurrent3DContainer(), attributes);
    model.AddConnection(object, 0);
    const std::string invalidateId = id + ".Invalidate";
    // The action is created only when the skin refers to it. The test for an empty id keeps
    // ".Invalidate" from being taken as a name.
    if (!id.empty() && IsReferenced(invalidateId.c_str())) {
        // The lambda holds a plain pointer to the object, so the action must not run once the
        // object is gone.
        auto* action =
            new DataModel::Objects::CAction(new Core::TCallCommand([object] { object->Invalidate(); }), true);
        action->GetActionInfo().SetName("Invalidate");
        ok = model.AddDisconnectableAction(invalidateId.c_str(), action, &modelFactory.GetRequiredSet(), 1) && ok;
    }
    return ok;
}

} // namespace Pellit::AppEngine
