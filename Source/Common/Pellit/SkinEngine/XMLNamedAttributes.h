#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"

#include <xercesc/util/XercesDefs.hpp>

#include <string>

namespace Pellit::AppEngine {

// An XML library text as 8-bit text in the ANSI code page ("?" for what it lacks); empty for null.
// Model thread.
std::string TranscodeXML(const XMLCh* text);

// The attribute set of one element as the XML reader gives it; lives for the dispatch of that element's
// open. Called on the thread that runs the parse.
class CXMLNamedAttributes : public Containers::CNamedAttributes
{
public:
    // Transcodes both texts to 8-bit text; a name already present gets the new value.
    virtual void AddXMLAttribute(const XMLCh* name, const XMLCh* value);
};

} // namespace Pellit::AppEngine
