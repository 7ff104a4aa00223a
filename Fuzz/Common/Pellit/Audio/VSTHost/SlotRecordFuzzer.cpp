// libFuzzer target: stored slot data (XML text) read into a VST 2 slot value, the parameter mapping
// and MIDI routing tables and a kept VST 2 state, as a preset, project or clipboard entry would bring it.
// Only modules of the plug-in folders can load; the home folder points nowhere.

#include "Common/Pellit/Audio/PluginHost/MIDIRoutingTable.h"
#include "Common/Pellit/Audio/PluginHost/ParamsMappingTable.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/Pellit/Audio/VSTHost/VSTStateData.h"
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
    Pellit::Serialization::CXmlDataObject xml("Slot");
    if (!xml.Parse(reinterpret_cast<const char*>(data), size))
        return 0;
    Pellit::Audio::VSTHost::CVSTPluginPropertyValue value;
    value.DeSerialize(xml);
    Pellit::Serialization::CXmlDataObject out("Slot");
    value.Serialize(out);
    Pellit::Audio::PluginHost::CParamsMappingTable mapping;
    mapping.DeSerialize(xml);
    Pellit::Audio::PluginHost::CMIDIRoutingTable routing;
    routing.DeSerialize(xml);
    Pellit::Audio::VSTHost::CVSTStateData state;
    state.DeSerialize(xml);
    return 0;
}
