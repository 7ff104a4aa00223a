#pragma once
// Loads the user-interface half of a PSML skin, the document whose root is SKIN: runs the pre-parse and
// parse passes of the skin parser with the elements handler's vocabulary and handles the SKIN root itself.
// GUI thread only, on the thread that loads the skin.

#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"

namespace Pellit::AppEngine {

class ISkinWidget;

class CSkinUIFactory
{
public:
    // All borrowed and must outlive the factory; a parent skin UI makes the skin a nested one.
    CSkinUIFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinWidget* skinWidget,
                   GUI::CResourcesManager* resources, ISkinUI* parentSkinUI);
    CSkinUIFactory(const CSkinUIFactory&) = delete;
    CSkinUIFactory& operator=(const CSkinUIFactory&) = delete;
    ~CSkinUIFactory();

    // A fresh default build state for the handler; the pending pre-parse stays.
    void Reset();
    void RegisterParseHandlers();
    void RegisterPreParseHandlers();

    bool PreParseSkinFile(const char* path);
    bool PreParseSkinBuffer(const char* text);
    // Pre-parse first when none is pending. The context's values (null for none) are restored into the
    // model once it is closed.
    bool ParseSkinFile(const char* path, const CModelState* context);
    bool ParseSkinBuffer(const char* text, const CModelState* context);

    // The version of the skin language this engine implements.
    static const char* GetLanguageVersion() noexcept { return "2.0"; }

    bool IsPreParsed() const noexcept { return preParsed; }
    // Forgets a pending pre-parse, which a parse of text leaves behind.
    void DropPendingPreParse() noexcept { preParsed = false; }
    CSkinUIElementsHandler& GetElementsHandler() noexcept { return handler; }
    // Called on the model thread between loads: the host's own element, made by the factory in both
    // passes (CSkinUIElementsHandler::RegisterCustomWidget).
    bool RegisterCustomWidget(const char* name, const ICustomWidgetFactory* factory, bool owned)
    {
        return handler.RegisterCustomWidget(name, factory, owned);
    }
    CSkinModelFactory& GetModelFactory() noexcept { return handler.GetModelFactory(); }

private:
    bool OnSkinPreOpen(const Containers::IConstNamedAttributes& attributes);
    bool OnSkinOpen(const Containers::IConstNamedAttributes& attributes);
    bool OnSkinClose();
    void RegisterSkinHandlers(bool parse);
    void Info(const char* text);
    void Error(const char* text);
    // The SKIN root's background drawer, its natural size and whether a fixed-size image sets the size.
    Graphics::I2DGraphics* MakeBackground(const Containers::IConstNamedAttributes& attributes, bool mouseSensitive,
                                          Core::C2DSize& naturalSize, bool& fixedImage);
    bool PublishWindowObjects();

    Core::IMessageLog* log;
    CSkinParser* parser;
    bool preParsed = false;
    ISkinWidget* skinWidget;
    bool openedOwnLevel = false;
    CSkinUIElementsHandler handler;
};

} // namespace Pellit::AppEngine
