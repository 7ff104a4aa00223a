/*
 * Builds the PSML_WIDGET and PSML_WINDOW elements, which embed one skin inside another. During
 * pre-parse a temporary widget reads the embedded source just to learn which ids it names, and
 * these go into the required set of the enclosing skin. During the build a lasting widget is
 * created, its properties are published on the model, and its first load is queued until after the
 * element has opened. A window is a frame whose content goes through the same widget path. The
 * handler's build and pre-load counters are shared by the sub-skins of one pass, so the work they
 * cause together stays bounded.
 */
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "Common/Pellit/AppEngine/Model/SkinModelExposure.h"
#include "Common/Pellit/AppEngine/UI/PropertyPublisher.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SubSkinLightWidget.h"
#include "Common/Pellit/AppEngine/UI/SubSkinPersistentWrapper.h"
#include "Common/Pellit/AppEngine/UI/UIHelpers.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/GUI/FrameWindow.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

namespace Pellit::AppEngine {

namespace {

using Containers::IConstNamedAttributes;

// A missing attribute and an empty one count as the same thing here.
bool HasText(const char* text) { return text != nullptr && *text != '\0'; }

// The first load of a sub-skin, once its parent is built. A sub-skin that fails shows its own report
// and leaves the parent loaded.
class CEnsureLoadedCommand : public Core::TIReturnCommand<bool>
{
public:
    CEnsureLoadedCommand(CGUISubSkinLightWidget& widget, int& builds, int& preLoads)
        : widget(widget),
          builds(builds),
          preLoads(preLoads)
    {}
    bool Execute() override
    {
        // Everything loaded below this point, at any depth, counts against the handler's counters.
        // If an outer scope is already active on this thread, that one stays in charge and this
        // scope changes nothing.
        CGUISubSkinLightWidget::CLoadScope scope(builds, preLoads);
        widget.EnsureLoaded();
        return true;
    }

private:
    CGUISubSkinLightWidget& widget;
    // References to the handler's own counters, so the command has to run while that handler still
    // exists.
    int& builds;
    int& preLoads;
};

// At the unload of the skin that made them: the model (an enclosing one for a collection item's
// sub-skin) forgets the widget and the wrapper stops following it, before the widget goes.
class CForgetSubSkinCommand : public Core::ICommand
{
public:
    CForgetSubSkinCommand(ISkinModel& model, CGUISubSkinLightWidget* widget, CSubSkinPersistentWrapper* wrapper)
        : model(model),
          widget(widget),
          wrapper(wrapper)
    {}
    void Execute() override
    {
        model.RemoveConnection(widget);
        // There is no wrapper when the element has no id, turned persistence off, met an id
        // already taken, or had its property refused.
        if (wrapper != nullptr) {
            model.RemoveConnection(wrapper);
            wrapper->Disconnect();
        }
    }

private:
    ISkinModel& model;
    CGUISubSkinLightWidget* widget;
    CSubSkinPersistentWrapper* wrapper;
};

// The writes of "src" and "innerPSML": a null text is the empty one.
void SetSubSkinFile(CGUISubSkinLightWidget& widget, const char* path)
{
    widget.SetSourceFile(path != nullptr ? path : "");
}
void SetSubSkinMarkup(CGUISubSkinLightWidget& widget, const char* markup)
{
    widget.SetInnerSource(markup != nullptr ? markup : "");
}

} // namespace

void CSkinUIElementsHandler::RegisterSubSkinElementHandlers()
{
    // Both counts start at zero for the build pass, which can build sub-skins and also pre-load
    // the ones nested in them.
    subSkinBuilds = 0;
    subSkinPreLoads = 0;
    AddOpenHandler("PSML_WIDGET", &CSkinUIElementsHandler::OnPsmlWidget);
    AddCloseHandler("PSML_WIDGET", &CSkinUIElementsHandler::CloseElement);
    AddOpenHandler("PSML_WINDOW", &CSkinUIElementsHandler::OnPsmlWindow);
    AddCloseHandler("PSML_WINDOW", &CSkinUIElementsHandler::CloseWindow);
}

void CSkinUIElementsHandler::RegisterSubSkinPreParseHandlers()
{
    // The pre-parse pass builds nothing, so the pre-load count is the one to restart.
    subSkinPreLoads = 0;
    AddPreParseHandler("PSML_WIDGET", &CSkinUIElementsHandler::PreParsePsmlWidget);
    AddPreParseHandler("PSML_WINDOW", &CSkinUIElementsHandler::PreParsePsmlWindow);
}

bool CSkinUIElementsHandler::OnPsmlWidget(const IConstNamedAttributes& attributes)
{
    if (!OnWidget(attributes) || skinUI == nullptr || parser == nullptr)
        return false;
    // With a parent skin UI present, the sub-skin attaches to that one, so its timers, thread
    // invoker and enable state come from the parent's model.
    ISkinUI* owner = parentSkinUI != nullptr ? parentSkinUI : skinUI;
    const uint32_t imports = ReadSubSkinImportFlags(&attributes);
    // Templates are masked out of the snapshot because they travel separately, as the map passed
    // to the constructor. The widget copies the snapshot while it is constructed, so the snapshot
    // may end with this method.
    std::unique_ptr<Serialization::ISerializable> snapshot(parser->SaveState(imports & ~CSkinParser::kTemplates));
    // Held by a bare pointer until AddOwnedLightWidget below hands it to the skin. An early return
    // added in between would lose it.
    auto* widget = new CGUISubSkinLightWidget(owner, resources, GetState(), *snapshot,
                                              (imports & CSkinParser::kTemplates) ? &parser->GetTemplates() : nullptr);
    // Has to be in place before the first load, since the widget applies it to each handler it
    // creates.
    widget->SetHandlerSetup(MakeHostElementsSetup());
    const char* src = attributes.GetValue("src");
    const char* inner = attributes.GetValue("innerPSML");
    // When both attributes have text, "src" wins and the inline markup is not loaded. It is still
    // published as the starting value of "innerPSML".
    if (HasText(src)) {
        widget->SetElementSourceFile(src);
        widget->SetElementSource(src, CGUISubSkinLightWidget::SourceFile);
        // Stores the source without loading or notifying. The load itself waits for the command
        // queued on the next line.
        widget->InitSource(src, CGUISubSkinLightWidget::SourceFile);
        AddPostOpenCommand(new CEnsureLoadedCommand(*widget, subSkinBuilds, subSkinPreLoads));
    } else if (HasText(inner)) {
        widget->SetElementSource(inner, CGUISubSkinLightWidget::SourceInline);
        widget->InitSource(inner, CGUISubSkinLightWidget::SourceInline);
        AddPostOpenCommand(new CEnsureLoadedCommand(*widget, subSkinBuilds, subSkinPreLoads));
    }
    ISkinModel& model = *modelFactory.GetModel();
    model.AddConnection(widget, 0);

    CPropertyPublisher publisher(model, modelFactory.GetRequiredSet(), attributes,
                                 CPropertyPublisher::EFailure::Continue);
    // Published even when the element names no source, with an empty text as the starting value.
    publisher.Text("src", src != nullptr ? src : "", *widget, &CGUISubSkinLightWidget::GetSourceFile, &SetSubSkinFile,
                   &widget->GetSourceFileEvents());
    publisher.Text("innerPSML", inner != nullptr ? inner : "", *widget, &CGUISubSkinLightWidget::GetInnerSource,
                   &SetSubSkinMarkup, &widget->GetInnerSourceEvents());
    ISkinWidget& skin = *widget;
    // No setter is passed. The value follows the widget's loaded flag, and the loaded events
    // announce its changes.
    publisher.ConstParam(
        "loaded",
        {"Loaded", 0.0, 1.0, DataModel::Objects::ParamTypeBoolean, CValueTexts::Items("Not loaded;Loaded"), 0.0}, skin,
        &ISkinWidget::IsLoaded, {&skin.GetLoadedEvents()});
    bool ok = publisher.IsOk();

    CSubSkinPersistentWrapper* wrapper = nullptr;
    const char* id = attributes.GetValue("id");
    // For the id "eq" this gives "eq.persistent_data". Without an id the name stays empty and the
    // persistent branch below is skipped.
    const std::string published = HasText(id) ? std::string(id) + ".persistent_data" : std::string();
    // Items written with one id share it: only the first item publishes the data and has it stored with
    // the enclosing skin's state; the others keep their values across their own reloads.
    ISkinModel* enclosing = modelFactory.GetEffectiveModel();
    // Only checked when the item has a model of its own, because only then can several items
    // publish the same name into one enclosing model.
    const bool taken = enclosing != &model && enclosing->GetObjects().Find(published.c_str()) != nullptr;
    if (HasText(id) && GetBool(attributes, "persistent", "true") && !taken) {
        wrapper = new CSubSkinPersistentWrapper(widget);
        // Registered whether or not the skin names it: the parent's state carries it.
        const bool added = model.AddCustomProperty(published.c_str(), wrapper, nullptr, 1);
        if (added) {
            model.AddConnection(wrapper, 0);
            // An item's persistent objects join the enclosing skin's state when the item's model closes.
            if (enclosing != &model)
                modelFactory.GetPersistentSet().Expose(published.c_str());
            else
                ok = model.AddPersistentObject(published.c_str(), nullptr, true) && ok;
        } else {
            // Cleared so that the unload command below leaves the wrapper alone.
            wrapper = nullptr;
            ok = false;
        }
    }
    // Registered on the failure path too: the widget is connected to the model by now and must be
    // removed from it at unload, whatever this method returns.
    skinUI->AddUnloadCommand(new CForgetSubSkinCommand(model, widget, wrapper));
    skinUI->AddOwnedLightWidget(widget);
    return ok;
}

// Returns a function that gives a nested skin's handler the same host elements and action types as
// this one. The list is copied into it, so it stays usable after this handler is gone, which later
// reloads of the widget depend on.
std::function<void(CSkinUIElementsHandler&)> CSkinUIElementsHandler::MakeHostElementsSetup() const
{
    std::list<CHostElement> elements = hostElements;
    // Looked up at each use, so a type the host registers or unregisters later reaches every reload.
    std::shared_ptr<const CCustomActionTypes> actionTypes = modelFactory.GetCustomActionTypes();
    return [elements, actionTypes](CSkinUIElementsHandler& nested) {
        nested.GetModelFactory().InheritCustomActionTypes(actionTypes);
        for (const CHostElement& element : elements)
            nested.RegisterHostElement(element.name.c_str(), element.open, element.close, element.preParse);
    };
}

bool CSkinUIElementsHandler::OnPsmlWindow(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, true);
    auto* window = new GUI::CGenericWindow;
    window->options = ReadWindowOptions(attributes);
    const bool added = AddWindow(window, attributes);
    // Evaluated before the results are combined, so the content is built and registered even when
    // adding the window failed.
    const bool content = OnPsmlWidget(MakeWindowContentAttributes(attributes));
    return added && content;
}

// Loads the source into a throwaway widget, without building it, to collect the ids it refers to.
// The result is true on every path, so a broken sub-skin does not stop the pre-parse of its
// parent.
bool CSkinUIElementsHandler::PreParsePsmlWidget(const IConstNamedAttributes& attributes)
{
    const char* src = attributes.GetValue("src");
    const char* inner = attributes.GetValue("innerPSML");
    if ((!HasText(src) && !HasText(inner)) || skinUI == nullptr || parser == nullptr)
        return true;
    ISkinUI* owner = parentSkinUI != nullptr ? parentSkinUI : skinUI;
    const uint32_t imports = ReadSubSkinImportFlags(&attributes);
    std::unique_ptr<Serialization::ISerializable> snapshot(parser->SaveState(imports & ~CSkinParser::kTemplates));
    // Set up with the same owner, imports and host elements as the widget in OnPsmlWidget, so both
    // passes read the source under the same conditions. It unloads itself when the method ends.
    CGUISubSkinLightWidget probe(owner, resources, GetState(), *snapshot,
                                 (imports & CSkinParser::kTemplates) ? &parser->GetTemplates() : nullptr);
    probe.SetHandlerSetup(MakeHostElementsSetup());
    // The sub-skin reports its own problems when it loads; here only the ids it names matter.
    CoreUtilities::CMemMessageLog scratch;
    CGUISubSkinLightWidget::CLoadScope scope(subSkinBuilds, subSkinPreLoads);
    if (HasText(src))
        probe.PreLoadFile(src, &scratch);
    else
        probe.PreLoadString(inner, &scratch);
    // Has to happen before the enclosing skin is built, so that its required set already holds
    // what the sub-skin will want to import.
    if (const auto* ids = dynamic_cast<const CSkinModelExposure*>(&probe.GetReferencedIds()))
        ids->ExposeInto(modelFactory.GetRequiredSet(), owner->GetModel().GetName(), nullptr);
    return true;
}

bool CSkinUIElementsHandler::PreParsePsmlWindow(const IConstNamedAttributes& attributes)
{
    // Uses the same attribute conversion as OnPsmlWindow, so both passes look at the same source.
    return PreParsePsmlWidget(MakeWindowContentAttributes(attributes));
}

} // namespace Pellit::AppEngine
