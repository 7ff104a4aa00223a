#pragma once

#include <cstdint>
#include <vector>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/MessageLog.h"

namespace Pellit::CoreUtilities {

// The in-memory message log that loaders fill and their callers count and show.
class CMemMessageLog : public virtual Pellit::Core::IMessageLog
{
public:
    struct Record
    {
        uint32_t level;
        Pellit::Core::CCharString text;
        uint32_t depthStamp;
    };

    CMemMessageLog() = default;
    ~CMemMessageLog() override = default;

    // Kept when depth is not above the maximum depth; stamped with the maximum depth in force.
    void AddMessage(uint32_t level, const char* text, uint32_t depth) override;
    virtual void RemoveLevel(uint32_t level);
    virtual void Clear();
    // Records of the level whose stamp is not above the current maximum depth.
    virtual uint32_t CountLevel(uint32_t level) const;
    virtual uint32_t Count() const;

    void SetMaxDepth(uint32_t depth) noexcept { maxDepth = depth; }
    uint32_t GetMaxDepth() const noexcept { return maxDepth; }

    // Writes "<level name>: <text>" per counted record to the standard output.
    void Print() const;

    // The records in the order they were added.
    int32_t GetRecordCount() const noexcept { return static_cast<int32_t>(records.size()); }
    const Record& GetRecord(int32_t index) const noexcept { return records[static_cast<size_t>(index)]; }

    static const char* GetLevelName(uint32_t level) noexcept;

private:
    uint32_t maxDepth = 0xFFFFFFFFu;
    std::vector<Record> records;
};

} // namespace Pellit::CoreUtilities
