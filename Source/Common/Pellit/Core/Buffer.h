#pragma once

#include <cstddef>

namespace Pellit::Core {

// A read-only block of bytes handed to the caller, who deletes it.
// Any thread, one at a time: a plain block of bytes.
class IConstBuffer
{
public:
    virtual const void* GetData() = 0;
    virtual size_t GetSize() = 0;
    virtual ~IConstBuffer() = default;
};

} // namespace Pellit::Core
