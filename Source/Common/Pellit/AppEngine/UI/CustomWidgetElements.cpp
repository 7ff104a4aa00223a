// The host program's own SKIN elements, each made by a registered custom widget factory.

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Pellit/AppEngine/UI/AttributeBinders.h"
#include "Common/Pellit/AppEngine/UI/CustomWidgetParser.h"
#include "Common/Pellit/AppEngine/UI/CustomWidgetWrapper.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"

namespace Pellit::AppEngine {

using Containers::IConstNamedAttributes;

// The factory is deleted with this record only when the flag passed on is 1. The handler is held
// by reference, so it has to outlive the record.
CCustomWidgetParser::CCustomWidgetParser(const ICustomWidgetFactory* factory, bool owned, const char* name,
                                         CSkinUIElementsHandler& handler)
    : factory(factory, owned ? 1 : 0),
      name(name),
      owner(handler)
{}

bool CCustomWidgetParser::PreParse(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes) const
{
    ICustomWidget* widget = factory->CreateCustomWidget(attributes);
    if (widget == nullptr)
        return false;
    // The wrapper owns the widget and stands in as the notifier it may keep while connected.
    CCustomWidgetWrapper wrapper(widget);
    // The result is computed before the wrapper goes out of scope, so the widget and its notifier
    // live through the whole call and are both gone after it.
    return PreParseCustomWidget(handler.GetModelFactory(), widget, &wrapper);
}

bool CCustomWidgetParser::Open(CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes) const
{
    // Pushed before the widget is made, so that the failure path and the normal path both leave a
    // style level behind.
    handler.PushInheritedStyle(attributes, false);
    ICustomWidget* widget = factory->CreateCustomWidget(attributes);
    if (widget == nullptr) {
        // Skipped: the levels that the generic close pops.
        const std::string text = "Cannot create the custom widget '" + std::string(name.c_str()) + "'.";
        if (Core::IMessageLog* log = handler.GetMessageLog())
            log->AddMessage(Core::IMessageLog::Error, text.c_str(), 0);
        // The element counts as opened, so its close will follow. The parent context pushed is the
        // one already in force, which gives nested elements the parent they would have had without
        // this one.
        handler.PushCellLevel(nullptr);
        handler.PushParentContext(handler.GetParentContext());
        return true;
    }
    auto* wrapper = new CCustomWidgetWrapper(widget);
    CSkinModelFactory& modelFactory = handler.GetModelFactory();
    modelFactory.AddLinkCommand(new CCustomWidgetConnect(modelFactory, widget, wrapper));

    // A missing attribute reads as -1, and the code below treats every negative value as missing.
    const int32_t width = Binders::ReadCoordinate(attributes, "width", -1);
    const int32_t height = Binders::ReadCoordinate(attributes, "height", -1);
    // These defaults stay in place for a widget without a graphics handler, which then has no
    // natural size.
    uint32_t naturalWidth = ICustomWidgetGraphicsHandler::NoNaturalSize;
    uint32_t naturalHeight = ICustomWidgetGraphicsHandler::NoNaturalSize;
    if (ICustomWidgetGraphicsHandler* graphics = widget->GetGraphicsHandler()) {
        naturalWidth = graphics->GetWidth();
        naturalHeight = graphics->GetHeight();
    }
    const bool noWidth = naturalWidth == ICustomWidgetGraphicsHandler::NoNaturalSize;
    const bool noHeight = naturalHeight == ICustomWidgetGraphicsHandler::NoNaturalSize;
    // A natural size beyond the coordinate range counts as none.
    const auto side = [](int32_t attribute, uint32_t natural, bool none) {
        // The attribute wins, even when it is 0. With width 120 and a natural width of 48 the
        // result is 120; without the attribute it is 48; with neither it is 0.
        if (attribute >= 0)
            return attribute;
        return none || natural > static_cast<uint32_t>(INT32_MAX) ? 0 : static_cast<int32_t>(natural);
    };
    const Core::C2DSize requested(side(width, naturalWidth, noWidth), side(height, naturalHeight, noHeight));
    // The two computed flags tell an unknown side from a side of 0: width="0" gives 0 and false,
    // while no attribute and no natural size give 0 and true.
    const bool added = handler.AddLightWidget(wrapper, attributes, widget->GetMouseHandler() != nullptr, requested,
                                              width < 0 && noWidth, height < 0 && noHeight, true, true);
    // As a connection of the model, the wrapper gets the model's disconnect and passes it to the
    // custom widget.
    if (ISkinUI* skinUI = handler.GetSkinUI())
        skinUI->GetModel().AddConnection(wrapper, 0);
    return added;
}

// An owned factory is taken over in every case: a rejected registration deletes it here, so the
// caller must not use it after a false result.
bool CSkinUIElementsHandler::RegisterCustomWidget(const char* name, const ICustomWidgetFactory* factory, bool owned)
{
    if (name == nullptr || *name == '\0' || factory == nullptr) {
        if (owned)
            delete factory;
        return false;
    }
    // The callbacks below capture the bare record pointer. Each record is a heap object of its
    // own, so its address holds when more names are registered.
    auto& record = customWidgets.emplace_back(std::make_unique<CCustomWidgetParser>(factory, owned, name, *this));
    const CCustomWidgetParser* parser = record.get();
    RegisterHostElement(
        name,
        [parser](CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes) {
            return parser->Open(handler, attributes);
        },
        nullptr,
        [parser](CSkinUIElementsHandler& handler, const IConstNamedAttributes& attributes) {
            return parser->PreParse(handler, attributes);
        });
    return true;
}

} // namespace Pellit::AppEngine
