// libFuzzer target for the host tool's slot texts: a saved state's slot records found, read and replaced,
// and slot options parsed, from any bytes. Records come back as the text they were cut from, and a
// replaced record reads back as what replaced it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SlotState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ZeltomixHost;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error, path, param, value;
    CSlotAddress a;
    if (ParseSlotChoice(text, a, path, error) &&
        (a.band < 0 || a.band >= kSlotBands || a.slot < 0 || a.slot >= kSlotsPerBand || path.empty()))
        std::abort();
    if (ParseSlotSetting(text, a, param, value, error) && (a.band < 0 || a.band >= kSlotBands || param.empty()))
        std::abort();

    CSlotState state;
    const std::vector<BYTE> bytes(data, data + size);
    if (!state.Parse(bytes, error))
        return 0;
    const int count = state.SlotCount();
    if (count < 0 || count > kSlotBands * kSlotsPerBand)
        std::abort();
    for (int n = 0; n < count; ++n) {
        const CSlotAddress at{n / kSlotsPerBand, n % kSlotsPerBand};
        if (state.Record(at).empty())
            std::abort();
    }
    if (count > 0) {
        const CSlotAddress first{0, 0};
        const std::string element = "<obj0 isNull=\"1\"/>";
        if (!state.Replace(first, element, error) || state.Record(first) != element)
            std::abort();
        CSlotState again;
        if (!again.Parse(state.Bytes(), error) || again.Record(first) != element)
            std::abort();
    }
    return 0;
}
