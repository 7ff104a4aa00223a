#include "Common/Pellit/SkinEngine/XMLNamedAttributes.h"

#include "Platform/COM/CodePage.h"

#include <xercesc/util/XMLString.hpp>

namespace Pellit::AppEngine {

std::string TranscodeXML(const XMLCh* text)
{
    if (text == nullptr || *text == 0)
        return {};
    // The document's characters (UTF-16 here) become the ANSI code page's, which every 8-bit text of the
    // system is in; characters it lacks become "?".
    const auto* wide = reinterpret_cast<LPCWCH>(text);
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, "?", nullptr);
    if (size <= 1)
        return {};
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, result.data(), size, "?", nullptr);
    result.resize(static_cast<size_t>(size) - 1);
    return result;
}

void CXMLNamedAttributes::AddXMLAttribute(const XMLCh* name, const XMLCh* value)
{
    SetValue(TranscodeXML(name).c_str(), TranscodeXML(value).c_str());
}

} // namespace Pellit::AppEngine
