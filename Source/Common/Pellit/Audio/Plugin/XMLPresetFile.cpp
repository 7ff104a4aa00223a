#include "Common/Pellit/Audio/Plugin/XMLPresetFile.h"

namespace Pellit::Audio::Plugin {

void CXMLPresetFile::SetFile(int32_t globalIndex, const char* filePath)
{
    index = globalIndex;
    path = filePath;
    System::CPath normalized(path);
    normalized.Normalize(); // the name after the last separator of either kind
    name = Core::CCharString(normalized.GetTitle(), true);
}

void CXMLPresetFile::Load()
{
    if (frame == nullptr)
        return;
    frame->SetCurrentPresetIndex(index);
    frame->LoadPreset(path.c_str());
}

} // namespace Pellit::Audio::Plugin
