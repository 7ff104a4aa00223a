// Media-parameter automation as a host sends it, read from the input as a script: envelopes of any times,
// values and curve shapes, flushes and direct sets on any parameter, interleaved with blocks of any size
// and restarts. Every block of audio that comes out stays finite and within the largest gain the
// parameters allow (a band gain and the output gain of +60 dB each, the filters' overshoot and the rings
// of crossover changes within a factor 8) over the input's peak of 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ModuleHost.h"
#include "Support/FuzzEnvironment.h"

ZM_FUZZ_PREPARE_ENVIRONMENT

namespace {

constexpr double kLargestGain = 8.0 * 1e6;

// The script's bytes, read in order; past the end every read gives zeros.
class CScript
{
public:
    CScript(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool AtEnd() const { return at >= size; }

    template <class T>
    T Read()
    {
        T value{};
        const size_t n = std::min(sizeof value, size - std::min(at, size));
        std::memcpy(&value, data + at, n);
        at += sizeof value;
        return value;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

bool Check(const DirectShowHost::CFilterHost& host)
{
    const auto& bytes = host.Output();
    for (size_t i = 0; i + sizeof(float) <= bytes.size(); i += sizeof(float)) {
        float v;
        std::memcpy(&v, bytes.data() + i, sizeof v);
        if (!std::isfinite(v) || std::fabs(v) > kLargestGain)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CScript script(data, size);
    auto host = ZMFuzz::NewMonoFilter();
    IMediaParams* params = host->MediaParams();
    DWORD count = 0;
    if (!params || host->MediaParamInfo()->GetParamCount(&count) != S_OK || count == 0)
        std::abort();

    DirectShowHost::CAudioFormat format;
    format.channels = 1;
    const DWORD rates[] = {8000, 44100, 48000, 192000, 768000};
    format.rate = rates[script.Read<uint8_t>() % std::size(rates)];
    const LONG block = 1 + script.Read<uint16_t>() % 4096;
    if (host->Connect(format, block) != S_OK || host->Run() != S_OK)
        std::abort();

    std::vector<float> signal(8192);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = (i * 7919 % 64 < 32) ? 1.0f : -1.0f;

    std::vector<MP_ENVELOPE_SEGMENT> segments;
    for (int op = 0; op < 64 && !script.AtEnd(); ++op) {
        const uint8_t code = script.Read<uint8_t>();
        const uint8_t raw = script.Read<uint8_t>();
        const DWORD index = raw == 0xFF ? DWORD_ALL : raw % (count + 1);
        switch (code % 5) {
        case 0: {
            segments.resize(1 + script.Read<uint8_t>() % 16);
            for (MP_ENVELOPE_SEGMENT& s : segments) {
                s.rtStart = script.Read<int64_t>();
                s.rtEnd = script.Read<int64_t>();
                s.valStart = script.Read<float>();
                s.valEnd = script.Read<float>();
                s.iCurve = static_cast<MP_CURVE_TYPE>(script.Read<uint32_t>());
                s.flags = 0;
            }
            params->AddEnvelope(index, static_cast<DWORD>(segments.size()), segments.data());
            break;
        }
        case 1: {
            const int64_t a = script.Read<int64_t>();
            const int64_t b = script.Read<int64_t>();
            params->FlushEnvelope(index, a, b);
            break;
        }
        case 2:
            params->SetParam(index, script.Read<float>());
            break;
        case 3: {
            const LONG frames = 1 + script.Read<uint16_t>() % static_cast<LONG>(signal.size());
            host->Push(signal.data(), frames);
            if (!Check(*host))
                std::abort();
            host->ClearOutput();
            break;
        }
        default:
            host->Stop();
            host->Run();
            break;
        }
    }
    host->Push(signal.data(), static_cast<LONG>(signal.size()));
    if (!Check(*host))
        std::abort();
    host->Stop();
    return 0;
}
