/*
 * Loads, reloads and unloads a skin shown inside another skin, and keeps its model, parser and
 * drawer together. A new source goes through SetSource, which reloads at once if nothing is shown,
 * or posts the reload to the GUI thread if a sub-skin is loaded. Reload saves the model values,
 * unloads, then lets Load pre-parse, import the parent's objects and build, falling back to the
 * element's own file if that fails. Thread-wide chain data limits recursion, depth and the number
 * of loads. A graphics wrapper stays in place for the host while the drawer inside it is swapped.
 */
#include "Common/Pellit/AppEngine/UI/SubSkinLightWidget.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Common/Pellit/AppEngine/Model/ModelImports.h"
#include "Common/Pellit/AppEngine/UI/SkinUIFactory.h"
#include "Common/Pellit/GUI/SkinLoadingReport.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/Layout/LayoutCell.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

namespace Pellit::AppEngine {

namespace {

// Paths are kept with backslashes, while stat and the messages use forward slashes:
// "\skins\eq.xml" becomes "/skins/eq.xml".
std::string ToOSPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The sources that are loading on this thread, outermost first, with the files the elements stood in:
// a skin that embeds itself, directly or through others, stops at the repeat.
thread_local std::vector<std::string> loadChain;
// Counts accepted loads. It can be smaller than loadChain.size(), since one load may push both its
// own key and its parent file.
thread_local int loadDepth = 0;
// Builds and pre-loads since the outermost load began, or in the pass of the skin that loads its
// sub-skins (CLoadScope): sub-skins that each embed several others would otherwise multiply the work at
// every level.
thread_local int buildsInChain = 0;
thread_local int preLoadsInChain = 0;
// Both pointers are null unless a CLoadScope is active. While set, they replace the two counters
// above, so the totals survive from one sibling sub-skin to the next.
thread_local int* passBuilds = nullptr;
thread_local int* passPreLoads = nullptr;

// One load (a build, or a pre-load) on the chain while it lives. A refused load pushes nothing.
class CChainStep
{
public:
    CChainStep(const std::string& key, const std::string& parentFile, Core::IMessageLog* log, const char* name,
               bool build)
    {
        // Without a scope, each outermost load starts counting afresh. With one, the owner of the
        // counters decides when they restart.
        if (loadDepth == 0 && passBuilds == nullptr)
            buildsInChain = preLoadsInChain = 0;
        int& count =
            passBuilds != nullptr ? (build ? *passBuilds : *passPreLoads) : (build ? buildsInChain : preLoadsInChain);
        const int bound = build ? CGUISubSkinLightWidget::MaxBuilds : CGUISubSkinLightWidget::MaxPreLoads;
        // Keys are compared as plain text, so callers pass normalised absolute paths. If A embeds
        // B and B embeds A, loading B pushes B and A, and the inner request for A is then found on
        // the chain and refused.
        const bool repeated = (!parentFile.empty() && key == parentFile) ||
                              std::find(loadChain.begin(), loadChain.end(), key) != loadChain.end();
        const bool deep = loadDepth >= CGUISubSkinLightWidget::MaxNesting;
        // Tested before the count goes up, so exactly "bound" loads are accepted and the next one
        // is refused.
        if (repeated || deep || count >= bound) {
            if (log != nullptr) {
                std::string text = std::string(name) + ": the skin embeds itself";
                if (!repeated && deep)
                    text = std::string(name) + ": sub-skins nested more than " +
                           std::to_string(CGUISubSkinLightWidget::MaxNesting) + " deep";
                else if (!repeated)
                    text = std::string(name) + ": not loaded, the sub-skins inside one sub-skin took " +
                           std::to_string(bound) + " loads";
                log->AddMessage(Core::IMessageLog::Error, text.c_str(), 0);
            }
            return;
        }
        // Not taken back in the destructor: it measures total work, whereas loadDepth measures
        // nesting.
        ++count;
        accepted = true;
        ++loadDepth;
        loadChain.push_back(key);
        // The parent file joins the chain as well, because the outermost skin was not loaded
        // through this class and would otherwise be unknown to it.
        if (!parentFile.empty()) {
            loadChain.push_back(parentFile);
            ++pushed;
        }
    }
    ~CChainStep()
    {
        if (!accepted)
            return;
        --loadDepth;
        // Drops this step's own entries from the end: with a parent file, a chain of four shrinks
        // to two. This relies on steps ending in reverse order of creation, as local variables do.
        loadChain.resize(loadChain.size() - 1 - pushed);
    }
    CChainStep(const CChainStep&) = delete;
    CChainStep& operator=(const CChainStep&) = delete;

    bool IsAccepted() const noexcept { return accepted; }

private:
    bool accepted = false;
    std::size_t pushed = 0;
};

// The chain key of inline markup: no file path starts with a line break.
std::string InlineKey(const char* markup) { return std::string("\ninnerPSML\n") + markup; }

// Gives an empty string when the key is absent. The text that ReadString hands out is copied and
// then released on either outcome.
std::string ReadText(Serialization::CMemDataObject& object, const char* key)
{
    char* text = nullptr;
    std::string value;
    if (object.ReadString(key, &text) && text != nullptr)
        value = text;
    Serialization::ReleaseString(text);
    return value;
}

} // namespace

// Only the outermost scope on a thread installs its counters. Nested scopes do nothing, so loads
// at every level below add up in one place.
CGUISubSkinLightWidget::CLoadScope::CLoadScope(int& builds, int& preLoads)
{
    if (passBuilds != nullptr)
        return;
    passBuilds = &builds;
    passPreLoads = &preLoads;
    installed = true;
}

CGUISubSkinLightWidget::CLoadScope::~CLoadScope()
{
    // A nested scope must not clear the pointers, or the rest of the outer pass would go
    // uncounted.
    if (!installed)
        return;
    passBuilds = nullptr;
    passPreLoads = nullptr;
}

// ---- graphics wrapper ----------------------------------------------------------------------------

GraphicsWrapper::GraphicsWrapper()
    : redrawListener(this, &GraphicsWrapper::OnInnerRedraw),
      sizeListener(this, &GraphicsWrapper::OnInnerSize)
{}

// Only detaches the listeners. The drawer is not deleted here, as it belongs to whoever called
// SetGraphics.
GraphicsWrapper::~GraphicsWrapper() { SetGraphics(nullptr); }

// Swaps the drawer and returns the previous one, which the caller then owns. Passing the current
// drawer returns that same pointer while it is still in use, so code that deletes the result must
// rule this case out first.
Graphics::I2DGraphics* GraphicsWrapper::SetGraphics(Graphics::I2DGraphics* graphics)
{
    Graphics::I2DGraphics* previous = inner;
    if (graphics == previous)
        return previous;
    const Core::C2DSize oldSize = GetSize();
    if (previous != nullptr) {
        previous->GetRedrawEvents().RemoveNotify(&redrawListener);
        previous->GetSizeEvents().RemoveNotify(&sizeListener);
    }
    inner = graphics;
    if (inner != nullptr) {
        inner->GetRedrawEvents().AddNotify(&redrawListener);
        inner->GetSizeEvents().AddNotify(&sizeListener);
    }
    // The host redraws what the old drawer covered and what the new one covers.
    if (GetSize() != oldSize)
        sizeEvents.Notify();
    const Core::C2DSize newSize = GetSize();
    // One rectangle large enough for both drawers: going from 100x40 to 60x80 redraws 100x80.
    redrawEvents.Notify(
        Core::C2DRectangle(0, 0, std::max(oldSize.width, newSize.width), std::max(oldSize.height, newSize.height)));
    return previous;
}

void GraphicsWrapper::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region)
{
    if (inner != nullptr)
        inner->Draw(surface, region);
}

bool GraphicsWrapper::HitTest(const Core::C2DPoint& point) { return inner != nullptr && inner->HitTest(point); }

Core::C2DSize GraphicsWrapper::GetSize() const { return inner != nullptr ? inner->GetSize() : Core::C2DSize(0, 0); }

void GraphicsWrapper::SetSize(const Core::C2DSize& size)
{
    if (inner != nullptr)
        inner->SetSize(size);
}

// With no drawer nothing is painted, so whatever lies behind shows through.
bool GraphicsWrapper::IsTransparent() const { return inner == nullptr || inner->IsTransparent(); }

// ---- sub-skin widget -----------------------------------------------------------------------------

// A reload posted to the GUI thread: it must not run inside the caller, which may be an object of
// the model the reload destroys. It does nothing once the widget is gone; while it waits, further source
// changes only update what it will load.
class CGUISubSkinLightWidget::CReloadCommand : public Core::ICommand
{
public:
    // The weak pointer tells whether the widget still exists. The reference may be touched only
    // after that check.
    explicit CReloadCommand(CGUISubSkinLightWidget& widget) : widget(widget), alive(widget.alive) {}
    ~CReloadCommand() override
    {
        // Dropped unrun (its queue went): the next change posts again.
        if (!executed && !alive.expired())
            widget.reloadPosted = false;
    }
    void Execute() override
    {
        // Set first, so the destructor leaves reloadPosted alone: a source change during the
        // reload may have posted a newer command that now owns the flag.
        executed = true;
        if (alive.expired())
            return;
        // Cleared before reloading, so that a source change made during the reload posts another
        // command instead of being taken as covered by this one.
        widget.reloadPosted = false;
        // Moved into a local, since a SetSource during the reload may replace postedState while
        // these values are still being read.
        std::unique_ptr<CModelState> state = std::move(widget.postedState);
        widget.Reload(state.get());
    }

private:
    CGUISubSkinLightWidget& widget;
    std::weak_ptr<int> alive;
    bool executed = false;
};

CGUISubSkinLightWidget::CGUISubSkinLightWidget(ISkinUI* parentSkinUI, GUI::CResourcesManager* resources,
                                               const CSkinUIElementsHandler::CHandlerState& buildState,
                                               const Serialization::ISerialize& parentParserState,
                                               const CTemplatesMap* parentTemplates)
    : mouseTarget(&GUI::CLightWidget::GetMouseTarget()),
      parentSkinUI(parentSkinUI),
      resources(resources),
      buildState(buildState),
      skinData(parentSkinUI->GetModel().GetTimerProvider(), parentSkinUI->GetModel().GetThreadInvoker(), &log),
      parentEnableListener(this, &CGUISubSkinLightWidget::OnParentEnabled)
{
    mouseTarget.SetGesture(&skinData);
    // Writes the parent's state into the widget's own copy, which every later load reads again.
    // The caller's object is not needed afterwards.
    parentParserState.Serialize(parserState);
    if (parentTemplates != nullptr)
        parentTemplates->ShareInto(this->parentTemplates);
    // The root folder is the base for relative paths. The current file is the one the element
    // stands in, which the chain check uses to catch a skin embedding itself.
    rootFolder = ReadText(parserState, "rootFilePath");
    parentFile = NormalizeFilePath(ReadText(parserState, "currentFile").c_str()).c_str();
    // The wrapper is given an empty drawer from the start, and Unload returns to one, so the host
    // has something valid to draw and measure while no sub-skin is shown.
    graphics.SetGraphics(new Graphics::C2DEmptyGraphics(true, false));
    ConnectGraphics();
    parentSkinUI->GetModel().GetEventProvider().AddNotify(&parentEnableListener);
}

CGUISubSkinLightWidget::~CGUISubSkinLightWidget()
{
    // First of all, so that a reload still waiting in a queue finds the widget gone.
    alive.reset();
    parentSkinUI->GetModel().GetEventProvider().RemoveNotify(&parentEnableListener);
    Unload();
    DisconnectGraphics();
    // Unload has put an empty drawer back, and this frees it.
    delete graphics.SetGraphics(nullptr);
}

// Returns a path as it is when it starts with a backslash or has a drive colon, and otherwise puts
// it under the root folder. With the root "C:\skins", "sub\eq.xml" becomes "C:\skins\sub\eq.xml".
std::string CGUISubSkinLightWidget::Absolute(const char* path) const
{
    std::string absolute = NormalizeFilePath(path != nullptr ? path : "").c_str();
    if ((!absolute.empty() && absolute[0] == '\\') || (absolute.size() >= 3 && absolute[1] == ':'))
        return absolute;
    std::string base = rootFolder;
    if (!base.empty() && base.back() != '\\')
        base += '\\';
    return NormalizeFilePath((base + absolute).c_str()).c_str();
}

// The type is used as an index, so any value other than the two known ones yields an empty text,
// which Reload treats as nothing to load.
const char* CGUISubSkinLightWidget::GetSource() const noexcept
{
    return sourceType == SourceFile || sourceType == SourceInline ? sources[sourceType].c_str() : "";
}

void CGUISubSkinLightWidget::SetBackground(Graphics::I2DGraphics* background)
{
    // Setting the current drawer again must stop here, because the delete below would free the
    // drawer still in use.
    if (background == nullptr || background == graphics.GetGraphics())
        return;
    background->SetSize(graphics.GetSize());
    delete graphics.SetGraphics(background);
}

void CGUISubSkinLightWidget::SetEmptyGraphics()
{
    delete graphics.SetGraphics(new Graphics::C2DEmptyGraphics(true, false));
}

void CGUISubSkinLightWidget::SetElementSource(const char* text, int32_t type)
{
    elementSource = text != nullptr ? text : "";
    elementSourceType = type;
}

// Sets the source without loading, comparing or notifying, for use before the first load.
// SetSource is the route for later changes.
void CGUISubSkinLightWidget::InitSource(const char* text, int32_t type)
{
    sourceType = type;
    if (type == SourceFile || type == SourceInline)
        sources[type] = text != nullptr ? text : "";
}

// Changes the source and optionally supplies model values for it. The same source with values
// restores them without a rebuild, and the same source without values does nothing, even if its
// last load failed.
void CGUISubSkinLightWidget::SetSource(const char* text, int32_t type, const Serialization::CMemDataObject* state)
{
    const std::string newText = text != nullptr ? text : "";
    bool same = false;
    // Compared as absolute paths, so with the root "C:\skins" the texts "eq.xml" and
    // "C:\skins\eq.xml" are the same source.
    if (type == sourceType && type == SourceFile)
        same = Absolute(newText.c_str()) == Absolute(sources[SourceFile].c_str());
    else if (type == sourceType && type == SourceInline)
        same = newText == sources[SourceInline];
    else if (type == sourceType)
        same = true;
    if (same) {
        if (state == nullptr)
            return;
        auto values = std::make_unique<CModelState>();
        Serialization::CMemDataObject copy(*state);
        values->DeSerialize(copy);
        // A sub-skin that is not built (a state restored before its first load) takes the values at its load.
        if (loaded || builtWaiting)
            skinData.GetModel().RestoreState(*values, false);
        else
            pendingState = std::move(values);
        return;
    }
    // Values kept for the old source do not belong to the new one.
    pendingState.reset();
    sourceType = type;
    if (type == SourceFile || type == SourceInline)
        sources[type] = newText;
    std::unique_ptr<CModelState> values;
    if (state != nullptr) {
        values = std::make_unique<CModelState>();
        Serialization::CMemDataObject copy(*state);
        values->DeSerialize(copy);
    }
    // Only a loaded sub-skin can be the caller's own home, so the other cases, including one built
    // but waiting for its parent, reload right away.
    if (loaded) {
        System::IThreadInvoker* invoker = skinData.GetModel().GetThreadInvoker();
        // The model's invoker is just the starting choice. When the widget is hosted, the object
        // behind the root window is preferred, and the host itself is used if no such object is
        // found.
        if (GUI::IWidget* host = GetHostWidget()) {
            HWND root = host->GetRootWindowHandle();
            GUI::IWidget* top = nullptr;
            if (root != nullptr)
                top = GUI::Win32::GetObjectFromHandle(root);
            if (top == nullptr)
                top = host;
            invoker = &top->GetThreadInvoker();
        }
        // Replaces the values of a reload still waiting, even with none: after a change to "a"
        // with values and then to "b" without, the reload loads "b" and carries over what the
        // current model holds.
        postedState = std::move(values);
        if (invoker != nullptr && !reloadPosted) {
            reloadPosted = true;
            invoker->InvokeAsync(new CReloadCommand(*this), true);
        }
    } else {
        Reload(values.get());
    }
    // Sent once the new text is stored. With a posted reload, listeners can read the new source
    // while the old sub-skin is still on show.
    if (type == SourceInline)
        innerSourceEvents.Notify();
    else
        sourceFileEvents.Notify();
}

// Puts a parser into the state the parent had at the element. Templates are left out of the
// restored state and shared in from their own map instead.
void CGUISubSkinLightWidget::RestoreParserState(CSkinParser& parser)
{
    // Reading leaves the kept state as it is, so it is read in place rather than copied first.
    CSkinParser::CPublicState state(parser, CSkinParser::kAll & ~CSkinParser::kTemplates);
    state.DeSerialize(parserState);
    parentTemplates.ShareInto(parser.GetTemplates());
}

void CGUISubSkinLightWidget::ShowReport(const char* name)
{
    GUI::ReportSkinLoadingMessages(log, nullptr, information.showWarnings, information.showInfo, name);
}

// Reads the source once without building. When the file is missing or not a regular one,
// reportWanted turns false, which lets the caller stay quiet and try a fallback. The other
// failures leave it as it was.
bool CGUISubSkinLightWidget::PreParse(CSkinUIFactory& factory, const char* text, int32_t type,
                                      Core::IMessageLog* messageLog, bool& reportWanted)
{
    if (type == SourceInline) {
        if (std::strlen(text) > MaxSourceBytes) {
            messageLog->AddMessage(Core::IMessageLog::Error, "innerPSML: the markup is larger than 16 MiB", 0);
            return false;
        }
        return factory.PreParseSkinBuffer(text);
    }
    // Only a regular file of a bounded size is read: a device or a pipe would block or never end.
    const std::string os = ToOSPath(text);
    // The word struct is needed because stat is also the name of the function called below.
    struct stat status
    {};
    if (stat(os.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        reportWanted = false;
        return false;
    }
    // A file of exactly MaxSourceBytes still passes. The cast avoids comparing a signed size with
    // an unsigned limit.
    if (static_cast<std::uintmax_t>(status.st_size) > MaxSourceBytes) {
        messageLog->AddMessage(Core::IMessageLog::Error, (os + ": the file is larger than 16 MiB").c_str(), 0);
        return false;
    }
    // The factory receives the path in its original form. The slash version served only the check
    // and the messages.
    return factory.PreParseSkinFile(text);
}

// Builds one source into skinData. File paths must already be absolute, and the log must be empty,
// because any error in it counts as a failure. On false, half-built objects may remain, and the
// caller has to call Unload.
bool CGUISubSkinLightWidget::Load(const char* text, int32_t type, const CModelState* state, bool& reportWanted)
{
    reportWanted = true;
    const std::string key = type == SourceInline ? InlineKey(text) : std::string(text);
    const std::string name = type == SourceInline ? std::string("innerPSML") : ToOSPath(text);
    // Lives until the method returns, so sub-skins loaded during the parse find this source on the
    // chain.
    CChainStep step(key, parentFile, &log, name.c_str(), true);
    if (!step.IsAccepted())
        return false;

    // Removed before it is added, so a second attempt does not register the same object twice.
    parentSkinUI->RemoveCapture(&skinData);
    parentSkinUI->AddCapture(&skinData);
    // The factory and its parser stay while the sub-skin is shown: what the skin built may still reach
    // them (an item factory's open list).
    loadFactory.reset();
    // The old factory is released first, as it was given a pointer to the parser being replaced
    // here.
    loadParser = std::make_unique<CSkinParser>(&log);
    RestoreParserState(*loadParser);
    loadFactory = std::make_unique<CSkinUIFactory>(&log, loadParser.get(), this, resources, nullptr);
    CSkinUIElementsHandler& handler = loadFactory->GetElementsHandler();
    // Runs before the pre-parse, so both passes know the host's elements.
    if (handlerSetup)
        handlerSetup(handler);
    handler.SetBaseState(buildState);
    handler.SetShowFlag(false);

    if (!PreParse(*loadFactory, text, type, &log, reportWanted))
        return false;
    ISkinModel& model = skinData.GetModel();
    // Has to sit between the two passes: the pre-parse fills the required set, and the build needs
    // the parent's objects already in the model.
    if (!ImportSubSkinObjects(model, parentSkinUI->GetModel(), &model.GetRequiredSet()))
        return false;
    // The pre-parse has used this parser, so it goes back to the parent's state before the real
    // parse.
    RestoreParserState(*loadParser);
    bool ok =
        type == SourceInline ? loadFactory->ParseSkinBuffer(text, state) : loadFactory->ParseSkinFile(text, state);
    // A parse that reports success but logged an error is still treated as failed.
    ok = ok && log.CountLevel(Core::IMessageLog::Error) == 0;
    if (!ok)
        return false;
    model.SetEnabled(parentSkinUI->GetModel().IsEnabled());
    // Under a disabled parent the sub-skin is complete but not announced as loaded.
    // OnParentEnabled finishes that step later.
    if (model.IsEnabled()) {
        loaded = true;
        loadedEvents.Notify();
    } else {
        builtWaiting = true;
    }
    return true;
}

// Replaces what is shown with the current source. Values come from the argument first, then from
// the model being replaced, then from those restored before the first load.
bool CGUISubSkinLightWidget::Reload(const CModelState* state)
{
    CModelState kept;
    const bool keep = state == nullptr && (loaded || builtWaiting);
    // Must come before Unload, which clears the model.
    if (keep)
        skinData.GetModel().SaveState(kept);
    // The values restored before the first load, when nothing newer is given.
    std::unique_ptr<CModelState> pending = std::move(pendingState);
    const CModelState* values = state != nullptr ? state : keep ? &kept : pending.get();

    // Layout updates are held back while cells go and come, then returned to their earlier
    // setting, so a caller that had them off keeps them off.
    Layout::IGroupLayoutCell* root = buildState.rootCell;
    const bool autoLayout = root != nullptr && root->AreUpdatesEnabled();
    if (root != nullptr)
        root->SetUpdatesEnabled(false);
    Unload();

    bool result = true;
    const std::string source = GetSource();
    // An empty source just leaves the widget unloaded, and that counts as success.
    if (!source.empty()) {
        const bool inlineSource = sourceType == SourceInline;
        const std::string text = inlineSource ? source : Absolute(source.c_str());
        const std::string name = inlineSource ? std::string("innerPSML") : ToOSPath(text);
        bool reportWanted = true;
        result = Load(text.c_str(), sourceType, values, reportWanted);
        const bool firstMissing = !reportWanted;
        if (reportWanted && (!result || log.CountLevel(Core::IMessageLog::Error) > 0))
            ShowReport(name.c_str());
        // Errors left in the log would make the fallback load below fail as well.
        log.Clear();
        const std::string fallback = elementSourceFile.empty() ? std::string() : Absolute(elementSourceFile.c_str());
        // Tried only for a file source, and only if the element's file differs from the one that
        // just failed.
        if (!result && !inlineSource && !fallback.empty() && fallback != text) {
            // A build that failed half-way leaves objects behind that the next one would meet.
            Unload();
            bool fallbackReport = true;
            result = Load(fallback.c_str(), SourceFile, values, fallbackReport);
            // Shown only if the first file was missing; otherwise its own report has already
            // appeared. If the fallback is missing too, there is no report at all.
            if (firstMissing && fallbackReport && (!result || log.CountLevel(Core::IMessageLog::Error) > 0))
                ShowReport(ToOSPath(fallback).c_str());
            log.Clear();
        }
        if (!result)
            Unload();
    }
    if (root != nullptr)
        root->SetUpdatesEnabled(autoLayout);
    // Stays false after a failure, so the next EnsureLoaded tries again.
    loadAttempted = result;
    return result;
}

bool CGUISubSkinLightWidget::EnsureLoaded() { return loadAttempted || Reload(nullptr); }

// Pre-parses a source with a local parser and factory and builds nothing, leaving the ids it needs
// in the model. It first unloads whatever the widget holds.
bool CGUISubSkinLightWidget::PreLoad(const char* text, int32_t type, Core::IMessageLog* messageLog)
{
    Unload();
    if (type != SourceFile && type != SourceInline)
        return false;
    InitSource(text, type);
    if (sources[type].empty())
        return true;
    const std::string source = type == SourceInline ? sources[type] : Absolute(sources[type].c_str());
    const std::string key = type == SourceInline ? InlineKey(source.c_str()) : source;
    const std::string name = type == SourceInline ? std::string("innerPSML") : ToOSPath(source);
    // Passing false counts this against the pre-load limit rather than the build limit.
    CChainStep step(key, parentFile, messageLog, name.c_str(), false);
    if (!step.IsAccepted())
        return false;
    CSkinParser parser(messageLog);
    RestoreParserState(parser);
    CSkinUIFactory factory(messageLog, &parser, this, resources, nullptr);
    if (handlerSetup)
        handlerSetup(factory.GetElementsHandler());
    factory.GetElementsHandler().SetBaseState(buildState);
    factory.GetElementsHandler().SetShowFlag(false);
    bool reportWanted = true;
    const bool ok = PreParse(factory, source.c_str(), type, messageLog, reportWanted);
    // A missing file is no failure here: the load falls back to the element's file.
    return ok || !reportWanted;
}

bool CGUISubSkinLightWidget::PreLoadFile(const char* path, Core::IMessageLog* messageLog)
{
    return PreLoad(path, SourceFile, messageLog);
}

bool CGUISubSkinLightWidget::PreLoadString(const char* markup, Core::IMessageLog* messageLog)
{
    return PreLoad(markup, SourceInline, messageLog);
}

void CGUISubSkinLightWidget::SaveModelState(Serialization::CMemDataObject& state)
{
    state.Clear();
    CModelState values;
    skinData.GetModel().SaveState(values);
    values.Serialize(state);
}

// Takes the sub-skin down in dependency order: the model's contents, then the factory, then the
// parser the factory points to. The loaded event is sent only if the sub-skin had been announced
// as loaded, and after the flags have changed.
void CGUISubSkinLightWidget::Unload()
{
    Disconnect();
    loadFactory.reset();
    loadParser.reset();
    SetEmptyGraphics();
    const bool wasLoaded = loaded;
    loaded = false;
    builtWaiting = false;
    if (wasLoaded)
        loadedEvents.Notify();
}

void CGUISubSkinLightWidget::Disconnect()
{
    // The parent lets go of skinData before its contents are cleared.
    parentSkinUI->RemoveCapture(&skinData);
    skinData.Disconnect();
    skinData.Clear();
}

// Passes the parent's enable state on to the sub-skin's model. The first time it becomes enabled,
// a waiting sub-skin turns into a loaded one and is announced. Disabling the parent later leaves
// the loaded flag as it is.
void CGUISubSkinLightWidget::OnParentEnabled()
{
    if (!loaded && !builtWaiting)
        return;
    ISkinModel& model = skinData.GetModel();
    model.SetEnabled(parentSkinUI->GetModel().IsEnabled());
    if (builtWaiting && model.IsEnabled()) {
        builtWaiting = false;
        loaded = true;
        loadedEvents.Notify();
    }
}

} // namespace Pellit::AppEngine
