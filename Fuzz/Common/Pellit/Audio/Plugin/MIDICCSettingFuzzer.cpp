// A MIDI CC setting read from any XML element: what it reads and writes back reads again to the same
// setting, with the same values whether the element was read once or twice.
#include <cstdint>
#include <cstdlib>

#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

using Pellit::Audio::Plugin::CMIDICCSetting;
using Pellit::Serialization::CXmlDataObject;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CXmlDataObject xml("MIDICCSetting");
    if (!xml.Parse(reinterpret_cast<const char*>(data), size))
        return 0;
    CMIDICCSetting setting(size % 2 == 0);
    setting.DeSerialize(xml);
    CXmlDataObject written("MIDICCSetting");
    if (!setting.Serialize(written))
        std::abort();
    CMIDICCSetting back(size % 2 != 0);
    if (!back.DeSerialize(written) || back != setting)
        std::abort();
    return 0;
}
