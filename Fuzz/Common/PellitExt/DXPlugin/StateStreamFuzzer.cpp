// The host state stream as a host hands it back: a state that loads is saved again unchanged by a
// second load, and audio streamed after it stays finite.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ModuleHost.h"
#include "Support/FuzzEnvironment.h"

ZM_FUZZ_PREPARE_ENVIRONMENT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto host = ZMFuzz::NewMonoFilter();
    if (host->LoadState(std::vector<BYTE>(data, data + size)) != S_OK)
        return 0;
    std::vector<BYTE> saved;
    if (host->SaveState(saved) != S_OK || host->LoadState(saved) != S_OK)
        std::abort();
    std::vector<BYTE> again;
    if (host->SaveState(again) != S_OK || again != saved)
        std::abort();

    DirectShowHost::CAudioFormat format;
    format.channels = 1;
    if (host->Connect(format, 64) != S_OK || host->Run() != S_OK)
        return 0;
    std::vector<float> signal(256);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = (i % 32 < 16) ? 0.5f : -0.5f;
    host->Push(signal.data(), static_cast<LONG>(signal.size()));
    if (!ZMFuzz::OutputIsFinite(*host))
        std::abort();
    host->Stop();
    return 0;
}
