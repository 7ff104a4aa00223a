#pragma once
// The mono module, loaded once per fuzzing process, and a new filter of it per input.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Platform/DirectShow/TestHost.h"
#include "PluginsFilters/Product.h"

namespace ZMFuzz {

inline DirectShowHost::CModule& MonoModule()
{
    static DirectShowHost::CModule module;
    if (!module.IsLoaded() && !module.Load(ZM_DX_MONO_MODULE, nullptr))
        std::abort();
    return module;
}

inline std::unique_ptr<DirectShowHost::CFilterHost> NewMonoFilter()
{
    CLSID id{};
    PluginsFilters::GetFilterClassId(id);
    auto host = std::make_unique<DirectShowHost::CFilterHost>();
    if (host->CreateFilter(MonoModule(), id) != S_OK)
        std::abort();
    return host;
}

// Interleaved float samples of the output; false when one is not finite.
inline bool OutputIsFinite(const DirectShowHost::CFilterHost& host)
{
    const auto& bytes = host.Output();
    for (size_t i = 0; i + sizeof(float) <= bytes.size(); i += sizeof(float)) {
        float v;
        std::memcpy(&v, bytes.data() + i, sizeof v);
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

} // namespace ZMFuzz
