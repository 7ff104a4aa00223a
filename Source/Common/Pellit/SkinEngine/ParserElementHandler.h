#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"

namespace Pellit::AppEngine {

// What the dispatch of a PSML document calls for each element. Called on the thread that runs the parse.
class IParserElementHandler
{
public:
    // attributes are mutable: the dispatch rewrites them before any handler sees them.
    virtual bool OnElementOpen(const char* name, Containers::INamedAttributes& attributes) = 0;
    virtual bool OnElementClose(const char* name) = 0;
    // An attribute of the element name would have grown past MaxExpandedLength (Defines.h) by a
    // substitution before dispatch, and was emptied.
    virtual void OnValueTooLong(const char* /*name*/) {}
    virtual ~IParserElementHandler() = default;
};

} // namespace Pellit::AppEngine
