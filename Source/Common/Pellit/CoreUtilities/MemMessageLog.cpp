/*
 * Stores messages in a vector and filters them twice by depth: once when they are added, and again
 * when they are counted or printed. The second filter uses the stamp in each record, so changing
 * the maximum depth alters the totals without touching the records.
 */
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"

#include <algorithm>
#include <cstdio>

namespace Pellit::CoreUtilities {

void CMemMessageLog::AddMessage(uint32_t level, const char* text, uint32_t depth)
{
    if (depth > maxDepth)
        return;
    // The stamp is the limit, not the message's own depth: a message of depth 1 added under limit
    // 5 is no longer counted once the limit drops to 3.
    records.push_back(Record{level, Pellit::Core::CCharString(text), maxDepth});
}

void CMemMessageLog::RemoveLevel(uint32_t level)
{
    // Ignores the stamps, so uncounted records of the level go too; the others keep their order.
    records.erase(std::remove_if(records.begin(), records.end(), [level](const Record& r) { return r.level == level; }),
                  records.end());
}

void CMemMessageLog::Clear() { records.clear(); }

uint32_t CMemMessageLog::CountLevel(uint32_t level) const
{
    uint32_t n = 0;
    for (const Record& r : records)
        if (r.level == level && r.depthStamp <= maxDepth)
            ++n;
    return n;
}

uint32_t CMemMessageLog::Count() const
{
    uint32_t n = 0;
    for (const Record& r : records)
        if (r.depthStamp <= maxDepth)
            ++n;
    return n;
}

void CMemMessageLog::Print() const
{
    for (const Record& r : records)
        if (r.depthStamp <= maxDepth)
            std::printf("%s: %s\n", GetLevelName(r.level), r.text.c_str());
}

const char* CMemMessageLog::GetLevelName(uint32_t level) noexcept
{
    switch (level) {
    case Error:
        return "Error";
    case Warning:
        return "Warning";
    case Info:
        return "Info";
    default:
        return "Message";
    }
}

} // namespace Pellit::CoreUtilities
