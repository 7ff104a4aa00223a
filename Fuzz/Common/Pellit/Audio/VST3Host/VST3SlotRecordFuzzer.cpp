// libFuzzer target: stored VST3 slot data (XML text) read into a VST3 slot value and a kept VST3
// state, and the same bytes as a plug-in state stream read through the memory stream. Only bundles of
// the VST3 folders can load; the home folder points nowhere.

#include "Common/Pellit/Audio/VST3Host/VST3MemoryStream.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginPropertyValue.h"
#include "Common/Pellit/Audio/VST3Host/VST3StateData.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool isolated = [] {
        setenv("HOME", "/nonexistent-zm-fuzz-home", 1);
        return true;
    }();
    (void)isolated;
    Pellit::Audio::VST3Host::CVST3MemoryStream stream(data, size);
    char buffer[64];
    Steinberg::int32 read = 0;
    Steinberg::int64 position = 0;
    // Reads forward in steps, stepping back a little after each full read so seeks are exercised too.
    while (stream.read(buffer, sizeof(buffer), &read) == Steinberg::kResultOk && read > 0)
        stream.seek(read == sizeof(buffer) ? -3 : 1, Steinberg::IBStream::kIBSeekCur, &position);
    Pellit::Serialization::CXmlDataObject xml("Slot");
    if (!xml.Parse(reinterpret_cast<const char*>(data), size))
        return 0;
    Pellit::Audio::VST3Host::CVST3PluginPropertyValue value;
    value.DeSerialize(xml);
    Pellit::Serialization::CXmlDataObject out("Slot");
    value.Serialize(out);
    Pellit::Audio::VST3Host::CVST3StateData state;
    state.DeSerialize(xml);
    return 0;
}
