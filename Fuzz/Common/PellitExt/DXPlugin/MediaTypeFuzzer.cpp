// The pins' media-type negotiation with any media type a host may offer, then, for a format the filter
// takes, a short stream of the input's own bytes and the drain. Rates, block sizes and stream lengths
// are bounded so that every run is short.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ModuleHost.h"
#include "Support/FuzzEnvironment.h"

ZM_FUZZ_PREPARE_ENVIRONMENT

namespace {

class CInput
{
public:
    CInput(const uint8_t* data, size_t size) : data(data), size(size) {}

    template <class T>
    T Take()
    {
        T value{};
        const size_t n = std::min(sizeof value, size - position);
        if (n > 0)
            std::memcpy(&value, data + position, n);
        position += n;
        return value;
    }
    const uint8_t* Rest() const { return data + position; }
    size_t RestSize() const { return size - position; }
    void Skip(size_t n) { position += std::min(n, RestSize()); }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

GUID Pick(uint8_t choice, const GUID& usual, const GUID& other, CInput& input)
{
    switch (choice % 4) {
    case 0:
    case 1:
        return usual;
    case 2:
        return other;
    default:
        return input.Take<GUID>();
    }
}

IPin* FindPin(IBaseFilter* filter, PIN_DIRECTION wanted)
{
    IEnumPins* pins = nullptr;
    if (filter->EnumPins(&pins) != S_OK)
        return nullptr;
    IPin* found = nullptr;
    IPin* pin = nullptr;
    while (!found && pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION direction;
        if (pin->QueryDirection(&direction) == S_OK && direction == wanted)
            found = pin;
        else
            pin->Release();
    }
    pins->Release();
    return found;
}

// Every type the pin proposes is freed as a host frees it.
void EnumerateTypes(IPin* pin)
{
    IEnumMediaTypes* types = nullptr;
    if (pin->EnumMediaTypes(&types) != S_OK)
        return;
    AM_MEDIA_TYPE* type = nullptr;
    for (int i = 0; i < 16 && types->Next(1, &type, nullptr) == S_OK; ++i)
        DeleteMediaType(type);
    types->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CInput input(data, size);
    const auto choices = input.Take<uint32_t>();

    AM_MEDIA_TYPE type{};
    type.majortype = Pick(static_cast<uint8_t>(choices), MEDIATYPE_Audio, MEDIATYPE_Video, input);
    type.subtype = Pick(static_cast<uint8_t>(choices >> 2), MEDIASUBTYPE_IEEE_FLOAT, MEDIASUBTYPE_PCM, input);
    type.formattype = Pick(static_cast<uint8_t>(choices >> 4), FORMAT_WaveFormatEx, FORMAT_None, input);
    type.bFixedSizeSamples = (choices >> 6) & 1;
    type.lSampleSize = input.Take<ULONG>();
    // The format block: its stated size may be shorter or longer than the record it should hold, but never
    // longer than the memory behind it.
    std::vector<BYTE> format(std::min<size_t>(input.Take<uint8_t>(), input.RestSize()));
    if (!format.empty())
        std::memcpy(format.data(), input.Rest(), format.size());
    input.Skip(format.size());
    type.cbFormat = static_cast<ULONG>(format.size());
    type.pbFormat = format.empty() ? nullptr : format.data();

    auto host = ZMFuzz::NewMonoFilter();
    IPin* in = FindPin(host->Filter(), PINDIR_INPUT);
    IPin* out = FindPin(host->Filter(), PINDIR_OUTPUT);
    if (!in || !out)
        std::abort();
    EnumerateTypes(in);
    EnumerateTypes(out);
    in->QueryAccept(&type);
    out->QueryAccept(&type);
    in->Release();
    out->Release();

    // A format as the host connects it, taken from the record when there is one.
    DirectShowHost::CAudioFormat audio;
    if (format.size() >= sizeof(WAVEFORMATEX)) {
        WAVEFORMATEX wave;
        std::memcpy(&wave, format.data(), sizeof wave);
        audio.tag = wave.wFormatTag;
        audio.channels = wave.nChannels;
        audio.rate = wave.nSamplesPerSec;
        audio.bits = wave.wBitsPerSample;
        if (format.size() >= sizeof(WAVEFORMATEXTENSIBLE))
            std::memcpy(&audio.subFormat, format.data() + offsetof(WAVEFORMATEXTENSIBLE, SubFormat), sizeof(GUID));
    }
    // The drain runs the whole tail, whose length grows with the rate: streams stay at up to 192 kHz in
    // blocks of 256 frames or more, so that one input runs well under a second.
    if (audio.rate > 192000 || audio.BlockAlign() == 0)
        return 0;
    const LONG block = 256 + static_cast<LONG>((choices >> 8) % 769);
    if (host->Connect(audio, block) != S_OK)
        return 0;
    if (host->Run() != S_OK)
        std::abort();
    // The drain is the slow part: half the inputs only connect and run.
    if ((choices >> 20) & 1) {
        host->Stop();
        host->Disconnect();
        return 0;
    }
    const LONG frames = static_cast<LONG>(std::min<size_t>(input.RestSize() / audio.BlockAlign(), 4096));
    if (frames > 0)
        host->Push(input.Rest(), frames);
    host->EndOfStream();
    if (audio.tag == WAVE_FORMAT_IEEE_FLOAT && audio.bits == 32 && !ZMFuzz::OutputIsFinite(*host)) {
        // Non-finite input may pass through; finite input must not come out non-finite.
        bool finiteInput = true;
        for (LONG i = 0; i < frames * audio.channels; ++i) {
            float v;
            std::memcpy(&v, input.Rest() + i * sizeof v, sizeof v);
            finiteInput = finiteInput && std::isfinite(v);
        }
        if (finiteInput)
            std::abort();
    }
    host->Stop();
    host->Disconnect();
    return 0;
}
