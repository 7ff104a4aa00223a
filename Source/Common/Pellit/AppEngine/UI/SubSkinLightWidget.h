#pragma once
// A complete skin shown inside another skin: the windowless widget that hosts it and the drawer that lets
// its background change under the widget. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Serialization/MemDataObject.h"

namespace Pellit::GUI {
class CResourcesManager;
}

namespace Pellit::AppEngine {

// A drawer that forwards to an exchangeable inner drawer (not owned) and relays its events. GUI thread.
class GraphicsWrapper : public virtual Graphics::I2DGraphics
{
public:
    GraphicsWrapper();
    GraphicsWrapper(const GraphicsWrapper&) = delete;
    GraphicsWrapper& operator=(const GraphicsWrapper&) = delete;
    ~GraphicsWrapper() override;

    // GUI thread: the new inner drawer (borrowed) or null; answers the previous one, which the caller
    // deletes when it owns it.
    Graphics::I2DGraphics* SetGraphics(Graphics::I2DGraphics* graphics);
    Graphics::I2DGraphics* GetGraphics() const noexcept { return inner; }

    // GUI thread: nothing without an inner drawer.
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
    // GUI thread: false without an inner drawer.
    bool HitTest(const Core::C2DPoint& point) override;
    // GUI thread: the inner drawer's, (0, 0) without one.
    Core::C2DSize GetSize() const override;
    // GUI thread: fired when the inner drawer's size changes, and when the inner drawer is replaced.
    Core::IEventProvider& GetSizeEvents() override { return sizeEvents; }
    // GUI thread: forwarded to the inner drawer.
    void SetSize(const Core::C2DSize& size) override;
    // GUI thread: the inner drawer's redraw requests.
    Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvents() override { return redrawEvents; }
    // GUI thread: true without an inner drawer.
    bool IsTransparent() const override;

private:
    void OnInnerRedraw(const Core::C2DRectangle& rectangle) { redrawEvents.Notify(rectangle); }
    void OnInnerSize() { sizeEvents.Notify(); }

    Graphics::I2DGraphics* inner = nullptr;
    Core::TArgCommand<GraphicsWrapper, const Core::C2DRectangle&> redrawListener;
    Core::TArgEventProvider<const Core::C2DRectangle&> redrawEvents;
    Core::TCommand<GraphicsWrapper> sizeListener;
    Core::CEventProvider sizeEvents;
};

// The light widget that hosts a sub-skin: a PSML skin from a file or from markup, with its own model,
// widget tree, message log and loading report, built into the parent's cell and running on the parent
// model's timers and thread. GUI thread only.
class CGUISubSkinLightWidget : public GUI::CLightWidget, public CSkinInformationHolder, public virtual Core::IDisconnect
{
public:
    enum ESourceType : int32_t
    {
        SourceFile = 0,
        SourceInline = 1,
    };

    // Files and markup above this size are refused: sources are outside input.
    static constexpr std::uintmax_t MaxSourceBytes = std::uintmax_t{16} << 20;
    // Sub-skins loading inside one another deeper than this are refused.
    static constexpr int MaxNesting = 8;
    // Builds and pre-loads that one sub-skin's load, or one pass of a skin, may run for the sub-skins
    // inside it, at all depths.
    static constexpr int MaxBuilds = 256;
    static constexpr int MaxPreLoads = 1024;

    // While it lives, the loads it does not find inside another scope count against the two counters (a
    // skin's pass, for all of its sub-skins), not against a count of their own. GUI thread.
    class CLoadScope
    {
    public:
        CLoadScope(int& builds, int& preLoads);
        ~CLoadScope();
        CLoadScope(const CLoadScope&) = delete;
        CLoadScope& operator=(const CLoadScope&) = delete;

    private:
        bool installed = false;
    };

    // The parent skin UI and the resources manager are borrowed and must outlive the widget. The build
    // state is copied; the parent parser's state is read at once, and its templates (when given) are
    // shared with the parser they come from.
    CGUISubSkinLightWidget(ISkinUI* parentSkinUI, GUI::CResourcesManager* resources,
                           const CSkinUIElementsHandler::CHandlerState& buildState,
                           const Serialization::ISerialize& parentParserState,
                           const CTemplatesMap* parentTemplates = nullptr);
    CGUISubSkinLightWidget(const CGUISubSkinLightWidget&) = delete;
    CGUISubSkinLightWidget& operator=(const CGUISubSkinLightWidget&) = delete;
    ~CGUISubSkinLightWidget() override;

    // ---- ISkinWidget, GUI thread ----
    GUI::ICreatableWidget* GetWidget() override { return nullptr; }
    GUI::ILightWidget* GetLightWidget() override { return this; }
    const ISkinUI& GetSkinUI() const override { return skinData; }
    ISkinUI& GetSkinUI() override { return skinData; }
    // The parent's timers drive the sub-skin: ignored.
    void SetRefreshPriority(uint32_t) override {}
    bool IsLoaded() const override { return loaded; }
    Core::IEventProvider& GetLoadedEvents() override { return loadedEvents; }
    // Takes ownership; the previous background is deleted and the new one gets the current size.
    void SetBackground(Graphics::I2DGraphics* background) override;
    // A sub-skin has no window of its own: ignored, always opaque.
    void SetSkinOpacity(double) override {}
    double GetSkinOpacity() const override { return 1.0; }
    void SetRightClickAction(const DataModel::Objects::IConstAction* action) override
    {
        mouseTarget.SetRightClickAction(action);
    }
    const DataModel::Objects::IConstAction* GetRightClickAction() const override
    {
        return mouseTarget.GetRightClickAction();
    }

    // ---- ILightWidget, GUI thread: the background of the loaded skin, and its right-click handling ----
    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    GUI::IMouseTarget& GetMouseTarget() override { return mouseTarget; }

    // ---- sources, GUI thread ----
    // "src" of the element: loaded when the current file fails.
    void SetElementSourceFile(const char* path) { elementSourceFile = path != nullptr ? path : ""; }
    const char* GetElementSourceFile() const noexcept { return elementSourceFile.c_str(); }
    // What the element itself gives ("src", else the markup): the source that restoring a value that is
    // no sub-skin persistent data comes back to.
    void SetElementSource(const char* text, int32_t type);
    const char* GetElementSource() const noexcept { return elementSource.c_str(); }
    int32_t GetElementSourceType() const noexcept { return elementSourceType; }
    // GUI thread: run on the elements handler of every load and pre-load (the host's own elements).
    void SetHandlerSetup(std::function<void(CSkinUIElementsHandler&)> setup) { handlerSetup = std::move(setup); }
    // The element's source before the first load: stored, nothing loaded or notified.
    void InitSource(const char* text, int32_t type);
    const char* GetSourceFile() const noexcept { return sources[SourceFile].c_str(); }
    void SetSourceFile(const char* path) { SetSource(path, SourceFile, nullptr); }
    const char* GetInnerSource() const noexcept { return sources[SourceInline].c_str(); }
    void SetInnerSource(const char* markup) { SetSource(markup, SourceInline, nullptr); }
    // The text of the current type ("" for an unknown type).
    const char* GetSource() const noexcept;
    int32_t GetSourceType() const noexcept { return sourceType; }
    // The same source again only restores the state (when given); another one reloads, posted to the
    // GUI thread when the sub-skin is shown. state: the model values to load with, or null.
    void SetSource(const char* text, int32_t type, const Serialization::CMemDataObject* state);
    Core::IEventProvider& GetSourceFileEvents() { return sourceFileEvents; }
    Core::IEventProvider& GetInnerSourceEvents() { return innerSourceEvents; }

    // ---- loading, GUI thread ----
    // The pre-parse of a file (type 0) or markup (type 1) during the parent's pre-parse pass, logging
    // into the given log; the source is stored without notifying. A missing file and an empty text
    // succeed without parsing.
    bool PreLoadFile(const char* path, Core::IMessageLog* messageLog);
    bool PreLoadString(const char* markup, Core::IMessageLog* messageLog);
    // The ids the last pre-load found referenced (the sub-skin model's required set).
    const ISkinModelExposure& GetReferencedIds() { return skinData.GetModel().GetRequiredSet(); }
    // Unloads and loads the current source (the element's file as fallback); without a state the model
    // values of the shown sub-skin are kept. True when loaded, or when there is nothing to load.
    bool Reload(const CModelState* state);
    // True at once when the last reload succeeded, else Reload without a state.
    bool EnsureLoaded();
    // The sub-skin model's values into the data object (cleared first).
    void SaveModelState(Serialization::CMemDataObject& state);
    void Unload();

    // ---- skin information, GUI thread ----
    const char* GetAuthor() const noexcept { return information.author.c_str(); }
    const char* GetComment() const noexcept { return information.comment.c_str(); }
    const char* GetName() const noexcept { return information.name.c_str(); }
    const char* GetLanguageVersion() const noexcept { return information.languageVersion.c_str(); }
    const char* GetEngineLanguageVersion() const noexcept { return information.engineLanguageVersion.c_str(); }
    const CGUISkinWidget::CSkinInformation& GetInformation() const noexcept { return information; }
    CGUISkinData& GetSkinData() noexcept { return skinData; }

    // GUI thread (the parent model's disconnection): the sub-skin's content goes, the widget stays.
    void Disconnect() override;

private:
    class CReloadCommand;

    // The source made absolute against the parent's root folder (files), else itself.
    std::string Absolute(const char* path) const;
    bool Load(const char* text, int32_t type, const CModelState* state, bool& reportWanted);
    // Steps shared by the load and the pre-load: the pre-parse of the source with the factory.
    bool PreParse(CSkinUIFactory& factory, const char* text, int32_t type, Core::IMessageLog* messageLog,
                  bool& reportWanted);
    bool PreLoad(const char* text, int32_t type, Core::IMessageLog* messageLog);
    void RestoreParserState(CSkinParser& parser);
    void ShowReport(const char* name);
    void OnParentEnabled();
    void SetEmptyGraphics();

    std::function<void(CSkinUIElementsHandler&)> handlerSetup;
    std::string elementSourceFile;
    std::string elementSource;
    int32_t elementSourceType = SourceFile;
    std::string sources[2];
    int32_t sourceType = SourceFile;
    GraphicsWrapper graphics;
    CSkinWidgetMouseTarget mouseTarget;
    ISkinUI* parentSkinUI;
    GUI::CResourcesManager* resources;
    CSkinUIElementsHandler::CHandlerState buildState;
    Serialization::CMemDataObject parserState;
    CTemplatesMap parentTemplates;
    // The parent parser's root folder and the file the element stood in.
    std::string rootFolder;
    std::string parentFile;
    CoreUtilities::CMemMessageLog log;
    CGUISkinData skinData;
    Core::TCommand<CGUISubSkinLightWidget> parentEnableListener;
    Core::CEventProvider loadedEvents;
    Core::CEventProvider sourceFileEvents;
    Core::CEventProvider innerSourceEvents;
    bool loaded = false;
    bool builtWaiting = false;
    bool loadAttempted = false;
    // The posted reload that has not run, and the values it loads with.
    bool reloadPosted = false;
    std::unique_ptr<CModelState> postedState;
    // Values given for the current source before it was built.
    std::unique_ptr<CModelState> pendingState;
    // The parser and factory of the shown sub-skin, kept until it is unloaded.
    std::unique_ptr<CSkinParser> loadParser;
    std::unique_ptr<CSkinUIFactory> loadFactory;
    // Reloads posted to the GUI thread run only while the widget lives.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace Pellit::AppEngine
