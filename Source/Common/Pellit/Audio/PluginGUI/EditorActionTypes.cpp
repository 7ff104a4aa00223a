/*
 * Keeps one process-wide list that pairs action type names with their makers, guarded by a mutex;
 * callers read it through a copy, so they can walk it without holding the lock.
 */
#include "Common/Pellit/Audio/PluginGUI/EditorActionTypes.h"

#include <cstring>
#include <mutex>

namespace Pellit::Audio::Plugin {

namespace {

struct CTypes
{
    std::mutex mutex;
    std::vector<EditorActionType> types;
};

// Made on first use, so that registrations from other files' static initialisation find it.
CTypes& Types()
{
    static CTypes types;
    return types;
}

} // namespace

void SetEditorActionType(const char* name, EditorActionFactoryMaker maker)
{
    // A null or empty name, or a null maker, is ignored and leaves the list as it was.
    if (name == nullptr || *name == '\0' || maker == nullptr)
        return;
    CTypes& all = Types();
    const std::lock_guard<std::mutex> hold(all.mutex);
    for (EditorActionType& type : all.types)
        if (std::strcmp(type.name, name) == 0) {
            // Replaced in place, so the name keeps its position.
            type.maker = maker;
            return;
        }
    all.types.push_back({name, maker});
}

std::vector<EditorActionType> GetEditorActionTypes()
{
    CTypes& all = Types();
    const std::lock_guard<std::mutex> hold(all.mutex);
    return all.types;
}

} // namespace Pellit::Audio::Plugin
