#pragma once
// The SKIN elements that a host program adds: a factory per element name makes the custom widget of each
// occurrence, and the elements handler keeps one record per registered name.

#include "Common/Pellit/AppEngine/UI/GuiConnect.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Ownership.h"

namespace Pellit::AppEngine {

class CSkinUIElementsHandler;

// Makes the custom widget of one element occurrence from its attributes.
class ICustomWidgetFactory
{
public:
    // Called on the model thread, once in the pre-parse pass and once in the parse pass per occurrence:
    // a new widget that the caller owns, or null when the attributes allow none.
    virtual ICustomWidget* CreateCustomWidget(const Containers::IConstNamedAttributes& attributes) const = 0;
    virtual ~ICustomWidgetFactory() = default;
};

// The record of one registered element name. Model thread only.
class CCustomWidgetParser
{
public:
    // owned: the record deletes the factory.
    CCustomWidgetParser(const ICustomWidgetFactory* factory, bool owned, const char* name,
                        CSkinUIElementsHandler& handler);
    CCustomWidgetParser(const CCustomWidgetParser&) = delete;
    CCustomWidgetParser& operator=(const CCustomWidgetParser&) = delete;

    // Called on the model thread for each occurrence in the pre-parse pass of handler (the record's
    // own or a collection item's): a throw-away widget records the ids it needs; false without a widget.
    bool PreParse(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes) const;
    // Called on the model thread for each occurrence in the parse pass: builds the hosting light widget
    // and queues its connection. Without a widget the element is skipped with an error.
    bool Open(CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes) const;

    const char* GetName() const noexcept { return name.c_str(); }
    CSkinUIElementsHandler& GetHandler() const noexcept { return owner; }

private:
    Core::TOwnership<const ICustomWidgetFactory> factory;
    Core::CCharString name;
    CSkinUIElementsHandler& owner;
};

} // namespace Pellit::AppEngine
