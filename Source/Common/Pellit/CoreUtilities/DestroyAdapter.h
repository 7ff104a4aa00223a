#pragma once

#include "Common/Pellit/Core/Ownership.h"

namespace Pellit::CoreUtilities {

// Lets a holder of IDestroy pointers own an object of any class (with a virtual destructor).
template <class T>
class TDestroyAdapter : public virtual Pellit::Core::IDestroy
{
public:
    explicit TDestroyAdapter(T* object) noexcept : object(object) {}
    TDestroyAdapter(const TDestroyAdapter&) = delete;
    TDestroyAdapter& operator=(const TDestroyAdapter&) = delete;
    ~TDestroyAdapter() override { delete object; }

    T* Get() const noexcept { return object; }

private:
    T* object;
};

} // namespace Pellit::CoreUtilities
