#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <string>

namespace Pellit::AppEngine {

namespace {

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

} // namespace

void CSkinModelFactory::RegisterLinkHandlers() {}

bool CSkinModelFactory::ReadLinkIds(const Containers::IConstNamedAttributes& attributes, std::string& from,
                                    std::string& to)
{
    from = Text(attributes.GetValue("from"));
    to = Text(attributes.GetValue("to"));
    if (!from.empty() && !to.empty())
        return true;
    Message(Core::IMessageLog::Error, Text(parser->GetCurrentElementName()) + ": invalid link, missing " +
                                          (to.empty() ? "to" : "from") + " attribute.");
    return false;
}

bool CSkinModelFactory::ReadConnectionIds(const Containers::IConstNamedAttributes& attributes, std::string& id1,
                                          std::string& id2)
{
    id1 = Text(attributes.GetValue("id1"));
    id2 = Text(attributes.GetValue("id2"));
    if (!id1.empty() && !id2.empty())
        return true;
    Message(Core::IMessageLog::Error, Text(parser->GetCurrentElementName()) + ": invalid connection, missing " +
                                          (id2.empty() ? "id2" : "id1") + " attribute.");
    return false;
}

} // namespace Pellit::AppEngine
