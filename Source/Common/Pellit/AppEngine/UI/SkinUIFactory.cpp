/*
 * Takes a skin document through the parser in two passes and builds its SKIN root element. The
 * pre-parse opens the model and learns which object ids the document refers to; the parse then
 * opens the model for real, makes the background, ties the skin to its host widget and opens the
 * root cell level. The closing tag pops what the opening tag pushed and builds the widgets. Both
 * passes share one parser and one elements handler, so each resets the parser, names the root and
 * registers its own handlers before reading text. The preParsed flag carries the outcome of the
 * first pass to the second.
 */
#include "Common/Pellit/AppEngine/UI/SkinUIFactory.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/DataModel/Capture/CaptureCommands.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueWrapper.h"
#include "Common/Pellit/DataModel/Capture/ConstCaptureValueWrapper.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/EnumToText.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Common/Pellit/Graphics/ResourcesManager.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

namespace Pellit::AppEngine {

namespace {

using Containers::IConstNamedAttributes;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

// An exact, case-sensitive match. A missing attribute matches no word, so a test for "true" makes
// a switch off by default and a negated test for "false" makes it on by default.
bool Equals(const IConstNamedAttributes& attributes, const char* name, const char* word)
{
    const char* value = attributes.GetValue(name);
    return value != nullptr && std::string(value) == word;
}

// "50%" is 0.5, a plain number is itself; clamped to 0..1. Null (nothing to set) for an empty text.
bool ReadOpacity(const IConstNamedAttributes& attributes, const char* name, double& opacity)
{
    const char* text = attributes.GetValue(name);
    // The output is left untouched here, so the default the caller put into it survives a missing
    // or empty attribute.
    if (text == nullptr || *text == '\0')
        return false;
    const bool percent = std::string(text).find('%') != std::string::npos;
    double value = percent ? GetDouble(attributes, name, 100.0) * 0.01 : GetDouble(attributes, name, 1.0);
    // Written as a negated comparison so that NaN also becomes 0; a plain "value < 0" would let it
    // through. "-20%" ends as 0 and "150%" as 1.
    if (!(value >= 0.0))
        value = 0.0;
    opacity = std::min(value, 1.0);
    return true;
}

// The deferred connection of right_click_action: the action found by id becomes the skin's.
class CRightClickConnect : public Core::TIReturnCommand<bool>
{
public:
    // The id is kept as a string of its own, so the command does not depend on the attribute text
    // still being there when it runs.
    CRightClickConnect(CSkinModelFactory& factory, ISkinWidget* widget, std::string id)
        : factory(factory),
          widget(widget),
          id(std::move(id))
    {}

    // Returns false when the link can't be made, and the widget's action is then left as it was.
    bool Execute() override
    {
        Runtime::IDynamicObject* object = factory.GetObjectDictionary().Find(id.c_str());
        auto* action =
            object != nullptr ? Runtime::GetDynamicInterface<DataModel::Objects::IConstAction>(object) : nullptr;
        // Two failures meet here: no object has the id, or the object exists but is no action. The
        // message tells them apart because the skin's writer has to correct different things.
        if (action == nullptr) {
            if (Core::IMessageLog* log = factory.GetMessageLog()) {
                const std::string text = id + (object == nullptr ? ": Unknown identifier (object does not exist)."
                                                                 : ": Unknown action identifier (wrong object type).");
                log->AddMessage(Core::IMessageLog::Error, text.c_str(), 0);
            }
            return false;
        }
        widget->SetRightClickAction(action);
        return true;
    }

private:
    CSkinModelFactory& factory;
    ISkinWidget* widget;
    std::string id;
};

using COpacityParam = DataModel::TCaptureValueWrapper<ISkinWidget, IConstParamInfo, CParamInfo, double>;
using CLoadedParam = DataModel::TConstCaptureValueWrapper<ISkinWidget, IConstParamInfo, CParamInfo, bool>;

} // namespace

// The skin widget's GetSkinUI is called during this construction. CGUISkinWidget creates the
// factory as one of its own members, so its skin data has to be constructed before the factory.
CSkinUIFactory::CSkinUIFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinWidget* skinWidget,
                               GUI::CResourcesManager* resources, ISkinUI* parentSkinUI)
    : log(log),
      parser(parser),
      skinWidget(skinWidget),
      handler(log, parser, &skinWidget->GetSkinUI(), resources, parentSkinUI)
{
    Reset();
    RegisterParseHandlers();
}

CSkinUIFactory::~CSkinUIFactory() { Reset(); }

void CSkinUIFactory::Info(const char* text)
{
    if (log != nullptr)
        log->AddMessage(Core::IMessageLog::Info, text, 0);
}

void CSkinUIFactory::Error(const char* text)
{
    if (log != nullptr)
        log->AddMessage(Core::IMessageLog::Error, text, 0);
}

// CGUISkinWidget also calls this after a load, failed or not, so that no build state is carried
// into the next one.
void CSkinUIFactory::Reset()
{
    handler.SetBaseState(CSkinUIElementsHandler::CHandlerState());
    handler.Reset();
}

// The pre-parse registers no closing handler for SKIN: its opening handler pushes no cell level or
// parent context, so there is nothing to pop.
void CSkinUIFactory::RegisterSkinHandlers(bool parse)
{
    using Open = Core::TArgReturnCommand<CSkinUIFactory, bool, const IConstNamedAttributes&>;
    if (parse) {
        parser->RegisterOpenHandler("SKIN", new Open(this, &CSkinUIFactory::OnSkinOpen));
        parser->RegisterCloseHandler(
            "SKIN", new Core::TReturnCommand<CSkinUIFactory, bool>(this, &CSkinUIFactory::OnSkinClose));
    } else {
        parser->RegisterOpenHandler("SKIN", new Open(this, &CSkinUIFactory::OnSkinPreOpen));
    }
}

void CSkinUIFactory::RegisterParseHandlers()
{
    RegisterSkinHandlers(true);
    handler.RegisterHandlers();
}

void CSkinUIFactory::RegisterPreParseHandlers()
{
    RegisterSkinHandlers(false);
    handler.RegisterPreParseHandlers();
}

bool CSkinUIFactory::PreParseSkinFile(const char* path)
{
    preParsed = true;
    parser->Reset();
    parser->SetRootElementName("SKIN");
    // A file reports the model's words.
    Info("Pre-Parsing the model...");
    RegisterPreParseHandlers();
    // Both passes apply the defines before reading, so they see the document under the same
    // conditions.
    GetModelFactory().ApplyDefines();
    // A null path never reaches the parser and counts as a failed pre-parse.
    preParsed = path != nullptr && parser->ParseFile(path);
    return preParsed;
}

bool CSkinUIFactory::PreParseSkinBuffer(const char* text)
{
    parser->Reset();
    parser->SetRootElementName("SKIN");
    Info("Pre-Parsing the skin...");
    RegisterPreParseHandlers();
    GetModelFactory().ApplyDefines();
    preParsed = text != nullptr && parser->ParseBuffer(text);
    return preParsed;
}

// Reuses a pre-parse made ahead of time, as CGUISkinWidget::PreParseSkin does, and makes one only
// when none is pending. A failed pre-parse ends the load. The flag is cleared at the end, so one
// pre-parse serves one parse.
bool CSkinUIFactory::ParseSkinFile(const char* path, const CModelState* context)
{
    if (!preParsed && !PreParseSkinFile(path)) {
        Error("Fatal error: skin loading failed");
        preParsed = false;
        return false;
    }
    Info("Parsing the skin...");
    parser->Reset();
    parser->SetRootElementName("SKIN");
    RegisterParseHandlers();
    GetModelFactory().ApplyDefines();
    // The context is borrowed for the length of the parse only. It is set back to null right
    // after, so the handler keeps no pointer to a state the caller may destroy.
    handler.SetRestoreState(context);
    const bool result = parser->ParseFile(path);
    handler.SetRestoreState(nullptr);
    if (!result)
        Error("Fatal error: skin loading failed");
    preParsed = false;
    return result;
}

// Unlike the file variant, a failed pre-parse does not stop the parse, and the pre-parse flag
// stays as it is afterwards. A caller that goes on to load a file must call DropPendingPreParse
// first, or that file would be parsed without its own pre-parse.
bool CSkinUIFactory::ParseSkinBuffer(const char* text, const CModelState* context)
{
    if (!preParsed)
        PreParseSkinBuffer(text);
    Info("Parsing the string...");
    parser->Reset();
    parser->SetRootElementName("SKIN");
    RegisterParseHandlers();
    GetModelFactory().ApplyDefines();
    handler.SetRestoreState(context);
    const bool result = text != nullptr && parser->ParseBuffer(text);
    handler.SetRestoreState(nullptr);
    if (!result)
        Error("Fatal error: skin loading failed");
    return result;
}

// An empty right_click_action names no object, so nothing is exposed for it; OnSkinOpen gives it a
// placeholder instead.
bool CSkinUIFactory::OnSkinPreOpen(const IConstNamedAttributes& attributes)
{
    // The right-click action is looked up after the parse: it must be made like any object referred to.
    if (const char* action = attributes.GetValue("right_click_action"); action != nullptr && *action != '\0')
        GetModelFactory().GetRequiredSet().Expose(action);
    return GetModelFactory().OnModelPreOpen(attributes);
}

// The caller receives a new drawer and must hand it on to an owner. The natural size is written
// only when an image was loaded, so the caller's starting value of -1 by -1 means "no size from
// the background".
Graphics::I2DGraphics* CSkinUIFactory::MakeBackground(const IConstNamedAttributes& attributes, bool mouseSensitive,
                                                      Core::C2DSize& naturalSize, bool& fixedImage)
{
    fixedImage = false;
    if (const char* name = attributes.GetValue("background_image")) {
        CSkinUIElementsHandler::CLoadedImage loaded = handler.LoadImageAttribute(attributes, "background_image");
        if (loaded.image == nullptr) {
            // The skin still loads, without its picture.
            const std::string text = std::string("Could not load background image '") + name + "'.";
            if (log != nullptr)
                log->AddMessage(Core::IMessageLog::Warning, text.c_str(), 0);
            // The fixed flag is still false and the natural size unset here, so a skin that lost
            // its picture is sized as if it had never named one.
            return new Graphics::C2DEmptyGraphics(true, mouseSensitive);
        }
        auto* drawer = new Graphics::CImageGraphics(mouseSensitive);
        drawer->SetImage(*loaded.image, loaded.mouseMask.get());
        const bool repeat = Equals(attributes, "repeat", "true");
        if (repeat)
            drawer->SetDrawMode(Graphics::CImageGraphics::Repeat);
        if (Equals(attributes, "stretch", "true"))
            drawer->SetDrawMode(Graphics::CImageGraphics::Stretch);
        naturalSize = drawer->GetImageSize();
        drawer->SetSize(naturalSize);
        // A tiled image fills whatever area it gets, so it sets no size for the skin; one drawn
        // once or stretched does.
        fixedImage = !repeat;
        return drawer;
    }
    // Without a colour attribute, black is painted only when the base state has no root cell. With
    // a root cell the background stays an empty drawer.
    if (attributes.GetValue("background_color") != nullptr || handler.GetBaseState().rootCell == nullptr)
        return new Graphics::CColorDrawer(GetColor(attributes, "background_color", Graphics::CColor(0, 0, 0)),
                                          mouseSensitive);
    return new Graphics::C2DEmptyGraphics(true, mouseSensitive);
}

// A failed step doesn't end the method: each later step is called before "&& result" is evaluated,
// so the levels that OnSkinClose pops are pushed either way and the failure is still reported.
bool CSkinUIFactory::OnSkinOpen(const IConstNamedAttributes& attributes)
{
    CSkinModelFactory& model = GetModelFactory();
    ISkinUI& skinUI = skinWidget->GetSkinUI();
    bool result = model.OpenModel(attributes, false);
    // The parent's priority comes first so that a refresh_priority attribute on the nested skin
    // can still replace it below.
    if (ISkinUI* parent = handler.GetParentSkinUI())
        skinUI.SetRefreshPriority(parent->GetRefreshPriority());
    handler.PushInheritedStyle(attributes, false);

    skinWidget->SetShowInfo(Equals(attributes, "show_info", "true"));
    skinWidget->SetShowWarnings(!Equals(attributes, "show_warnings", "false"));
    skinWidget->SetName(attributes.GetValue("name"));
    skinWidget->SetAuthor(attributes.GetValue("author"));
    skinWidget->SetComment(attributes.GetValue("comment"));
    skinWidget->SetEngineLanguageVersion(GetLanguageVersion());
    skinWidget->SetLanguageVersion(attributes.GetValue("language_version"));
    if (const char* priority = attributes.GetValue("refresh_priority")) {
        const std::string word = priority;
        // A word other than "normal" or "high" gives 0. Without the attribute the priority set so
        // far is kept.
        skinWidget->SetRefreshPriority(word == "normal" ? 1u : word == "high" ? 2u : 0u);
    }

    bool mouseSensitive = skinWidget->GetRightClickAction() != nullptr;
    if (const char* action = attributes.GetValue("right_click_action")) {
        // Three cases: no attribute clears the action, an empty one installs the model's
        // placeholder without making the background mouse sensitive, and an id is linked later.
        if (*action == '\0') {
            skinWidget->SetRightClickAction(skinUI.GetModel().GetActionPlaceholder());
            mouseSensitive = false;
        } else {
            // At the root's opening tag the skin's own elements have not been read yet, so looking
            // the action up now would miss one the document itself defines.
            model.AddLinkCommand(new CRightClickConnect(model, skinWidget, action));
            mouseSensitive = true;
        }
        // Unloading the skin clears the action again.
        skinUI.AddUnloadCommand(DataModel::MakeConnectCommand<ISkinWidget, const DataModel::Objects::IConstAction>(
            skinWidget, &ISkinWidget::SetRightClickAction, nullptr));
    } else {
        skinWidget->SetRightClickAction(nullptr);
    }

    Core::C2DSize naturalSize(-1, -1);
    bool fixedImage = false;
    Graphics::I2DGraphics* background = MakeBackground(attributes, mouseSensitive, naturalSize, fixedImage);

    GUI::IWidget* nativeHost = skinWidget->GetWidget();
    // A native host wins; the light one is asked for only when there is none. Both can be null.
    GUI::ILightWidget* lightHost = nativeHost == nullptr ? skinWidget->GetLightWidget() : nullptr;
    const int32_t width = GetInt(attributes, "width", -1);
    const int32_t height = GetInt(attributes, "height", -1);
    Core::C2DSize requested = naturalSize;
    bool applySize = naturalSize.width >= 0 && naturalSize.height >= 0;
    // A side the host gives keeps the host's size: fitting would throw it away.
    bool sizedByHost = false;
    if ((nativeHost != nullptr || lightHost != nullptr) && (width != -1 || height != -1)) {
        const Core::C2DSize hostSize = nativeHost != nullptr ? nativeHost->GetSize() : lightHost->GetSize();
        // A side that is not given comes from the host: with a host of 640 by 480 and width="300",
        // the request is 300 by 480 and neither side is fitted to the content.
        requested = Core::C2DSize(width != -1 ? width : hostSize.width, height != -1 ? height : hostSize.height);
        applySize = true;
        sizedByHost = true;
    }
    // For a hosted skin both flags come out equal: true when neither side is given and no image
    // fixes the size, otherwise false. A 300 by 200 picture without width or height gives a 300 by
    // 200 skin.
    const bool fitWidth = width == -1 && !fixedImage && !sizedByHost;
    const bool fitHeight = height == -1 && !fixedImage && !sizedByHost;

    const bool lightMode = !Equals(attributes, "light_mode", "false");
    if (lightMode && !Equals(attributes, "system_widget", "true") && nativeHost != nullptr) {
        // Two levels are opened in this branch, one for the host and one for the content inside
        // it, and OnSkinClose reads this flag to close both.
        openedOwnLevel = true;
        // The host is added without attributes or a size of its own and fits its content. The
        // skin's attributes and size go to the inner light widget, which also draws the
        // background.
        Containers::CNamedAttributes none;
        result = handler.AddNativeWidget(nativeHost, none, Core::C2DSize(0, 0), true, true, false) && result;
        auto* content = new GUI::LightWidgets::CGraphicsLightWidget(background, 1);
        result = handler.AddLightWidget(content, attributes, false, requested, fitWidth, fitHeight, applySize, true) &&
                 result;
    } else {
        // In this branch the skin widget itself holds the background, since no inner widget draws
        // it.
        skinWidget->SetBackground(background);
        openedOwnLevel = false;
        if (nativeHost != nullptr) {
            result = handler.BindWidgetAttributes(nativeHost, attributes) && result;
            result =
                handler.AddNativeWidget(nativeHost, attributes, requested, fitWidth, fitHeight, applySize) && result;
        } else if (lightHost != nullptr) {
            // The host widget owns itself: in a native adapter it would be deleted with the skin.
            Containers::CNamedAttributes hosted(attributes);
            hosted.Remove("system_widget");
            result =
                handler.AddLightWidget(lightHost, hosted, true, requested, fitWidth, fitHeight, applySize, false) &&
                result;
        } else {
            // Nothing to host the skin: the close still pops a cell level and a parent context.
            handler.PushCellLevel(nullptr);
            handler.PushParentContext(handler.GetParentContext());
        }
    }

    // From here on the children of SKIN are read with the root cell's updates switched off.
    handler.TakeRootCell();
    if (Layout::IGroupLayoutCell* root = handler.GetBaseState().rootCell)
        root->SetUpdatesEnabled(false);

    // The opacity is set even without the attribute, so a value from an earlier skin does not
    // linger. It must precede PublishWindowObjects, which takes the current opacity as the
    // parameter's default.
    double opacity = 1.0;
    ReadOpacity(attributes, "window.opacity", opacity);
    skinWidget->SetSkinOpacity(opacity);

    if (handler.GetParentSkinUI() == nullptr)
        result = PublishWindowObjects() && result;
    return result;
}

// Creates a window object only when the pre-parse found a reference to it, so a skin that uses
// neither carries no wrappers. Called for a skin without a parent only.
bool CSkinUIFactory::PublishWindowObjects()
{
    CSkinModelFactory& model = GetModelFactory();
    ISkinModel& skinModel = skinWidget->GetSkinUI().GetModel();
    ISkinModelExposure& required = model.GetRequiredSet();
    bool result = true;
    // An object already under this id is kept, while "window.loaded" below replaces whatever has
    // its id.
    if (required.IsExposed("window.opacity") && skinModel.GetObjects().Find("window.opacity") == nullptr) {
        auto* wrapper = new COpacityParam(skinWidget, &ISkinWidget::GetSkinOpacity, &ISkinWidget::SetSkinOpacity,
                                          nullptr, nullptr, nullptr, nullptr, nullptr);
        wrapper->GetInfoObject().CopyFrom(
            CParamInfo(DataModel::Objects::ParamTypeReal, 0.0, 1.0, skinWidget->GetSkinOpacity(), "Window Opacity",
                       nullptr, nullptr, new DataModel::Objects::CParamValueToText("%.2f", false, "{value}")));
        result = skinModel.AddParamWrapper("window.opacity", wrapper, &required, 1) && result;
    }
    if (required.IsExposed("window.loaded")) {
        skinModel.RemoveObject("window.loaded");
        // The skin can read this value but not set it; the widget's loaded events tell the wrapper
        // when it changes.
        auto* wrapper =
            new CLoadedParam(skinWidget, &ISkinWidget::IsLoaded, &skinWidget->GetLoadedEvents(), nullptr, nullptr);
        wrapper->GetInfoObject().CopyFrom(CParamInfo(DataModel::Objects::ParamTypeBoolean, 0.0, 1.0, 0.0,
                                                     "Window Loaded", nullptr, nullptr,
                                                     new DataModel::Objects::CEnumToText("Not loaded;Loaded")));
        result = skinModel.AddConstParamWrapper("window.loaded", wrapper, &required, 1) && result;
    }
    return result;
}

bool CSkinUIFactory::OnSkinClose()
{
    // One close per level opened by OnSkinOpen, the inner content before the host. The widgets are
    // built only after the last level is closed.
    handler.CloseElement();
    if (openedOwnLevel)
        handler.CloseElement();
    openedOwnLevel = false;
    return handler.BuildWidgets();
}

} // namespace Pellit::AppEngine
