#pragma once

#include <cstdint>

namespace Pellit::Core {

// Where long operations that must not fail outright report their problems.
// Not synchronised: called on the thread of the operation that reports.
class IMessageLog
{
public:
    enum Level : uint32_t
    {
        Error = 0,
        Warning = 1,
        Info = 2,
        Message = 3,
    };

    // Any level above Info is a plain message. The log keeps its own copy of the text.
    virtual void AddMessage(uint32_t level, const char* text, uint32_t depth) = 0;
    virtual ~IMessageLog() = default;
};

} // namespace Pellit::Core
