// The editor's part of a plug-in state read from any XML element, as a host hands it back: whatever it
// reads, what it writes reads again into an editor that writes the very same state.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

using Pellit::Audio::Plugin::CAudioPluginSkinGUI;
using Pellit::Serialization::CXmlDataObject;

namespace {

std::unique_ptr<char[]> Written(const CAudioPluginSkinGUI& editor)
{
    CXmlDataObject xml("GUI");
    if (!editor.Serialize(xml))
        std::abort();
    char* text = nullptr;
    if (!xml.PrintToString(&text) || text == nullptr)
        std::abort();
    return std::unique_ptr<char[]>(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CXmlDataObject xml("GUI");
    if (!xml.Parse(reinterpret_cast<const char*>(data), size))
        return 0;
    CAudioPluginSkinGUI first;
    if (!first.DeSerialize(xml))
        std::abort();
    const std::unique_ptr<char[]> once = Written(first);

    CXmlDataObject again("GUI");
    if (!again.Parse(once.get(), std::strlen(once.get())))
        std::abort();
    CAudioPluginSkinGUI second;
    second.DeSerialize(again);
    if (std::strcmp(Written(second).get(), once.get()) != 0)
        std::abort();
    return 0;
}
