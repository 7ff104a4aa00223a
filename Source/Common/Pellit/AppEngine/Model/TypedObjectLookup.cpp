/*
 * Finds a model object by id and, on request, one interface of it, logging a miss as an error that
 * starts with the id. The interface look-up goes through the object look-up, so both report a
 * missing id alike.
 */
#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"

#include "Common/Pellit/Core/MessageLog.h"

#include <string>

namespace Pellit::AppEngine {

namespace {

void ReportError(Core::IMessageLog* log, const char* id, const std::string& tail)
{
    if (log == nullptr)
        return;
    // A null id counts as empty, so the message is then the tail alone.
    std::string text = id != nullptr ? id : "";
    text += tail;
    log->AddMessage(Core::IMessageLog::Error, text.c_str(), 0);
}

} // namespace

Runtime::IDynamicObject* FindObjectAndReport(const Runtime::IConstDynamicObjectsDictionary& dictionary, const char* id,
                                             Core::IMessageLog* log)
{
    Runtime::IDynamicObject* object = dictionary.Find(id);
    if (object == nullptr)
        ReportError(log, id, ": Unknown identifier (object does not exist).");
    return object;
}

void* FindInterfaceAndReport(const Runtime::IConstDynamicObjectsDictionary& dictionary, const char* id,
                             const char* interfaceId, const char* kind, Core::IMessageLog* log)
{
    Runtime::IDynamicObject* object = FindObjectAndReport(dictionary, id, log);
    // The object look-up has already reported this miss; a message here would double it.
    if (object == nullptr)
        return nullptr;
    // The pointer is untyped: cast it only to the interface that interfaceId names.
    void* found = object->GetObject(interfaceId);
    if (found == nullptr)
        ReportError(log, id,
                    std::string(": Unknown ") + (kind != nullptr ? kind : "") + " identifier (wrong object type).");
    return found;
}

} // namespace Pellit::AppEngine
