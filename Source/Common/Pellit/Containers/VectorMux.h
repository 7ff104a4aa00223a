#pragma once

#include <cstdint>
#include <utility>

#include "Common/Pellit/Containers/Vector.h"

namespace Pellit::Containers {

// Shows two vectors one after the other. Both are borrowed and must outlive the mux.
template <class I, class V = IConstVector<I>>
class TConstVectorMux : public virtual V
{
public:
    TConstVectorMux(const V* first, const V* second) noexcept : first(first), second(second) {}

    void Swap() noexcept { std::swap(first, second); }

    int32_t GetCount() const override { return first->GetCount() + second->GetCount(); }
    // The first vector's count is asked on every call: it may change.
    const I* GetItem(int32_t index) const override
    {
        const int32_t split = first->GetCount();
        return index < split ? first->GetItem(index) : second->GetItem(index - split);
    }

private:
    const V* first;
    const V* second;
};

} // namespace Pellit::Containers
