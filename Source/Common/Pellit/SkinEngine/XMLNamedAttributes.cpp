#include "Common/Pellit/SkinEngine/XMLNamedAttributes.h"

#include <xercesc/util/XMLString.hpp>

namespace Pellit::AppEngine {

std::string TranscodeXML(const XMLCh* text)
{
    if (text == nullptr)
        return {};
    char* bytes = XERCES_CPP_NAMESPACE::XMLString::transcode(text);
    std::string result = bytes != nullptr ? bytes : "";
    XERCES_CPP_NAMESPACE::XMLString::release(&bytes);
    return result;
}

void CXMLNamedAttributes::AddXMLAttribute(const XMLCh* name, const XMLCh* value)
{
    SetValue(TranscodeXML(name).c_str(), TranscodeXML(value).c_str());
}

} // namespace Pellit::AppEngine
