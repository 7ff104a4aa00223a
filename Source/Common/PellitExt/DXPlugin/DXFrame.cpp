#include "Common/PellitExt/DXPlugin/DXFrame.h"

#include <cstring>
#include <new>

#include "Common/Pellit/Audio/Plugin/OutputDataSync.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

namespace PellitExt::DXPlugin {

bool CDXFrame::TakeOutputRefresh() noexcept
{
    Pellit::Audio::DSP::IOutputDataSync& sync = frame->GetOutputDataSync();
    if (!sync.IsSyncDue())
        return false;
    sync.ResetSyncCounter();
    return true;
}

bool CDXFrame::SaveState(std::string& text)
{
    Pellit::Serialization::CXmlDataObject document("Preset");
    if (!frame->SaveState(document))
        return false;
    char* printed = nullptr;
    if (!document.PrintToString(&printed) || !printed)
        return false;
    std::unique_ptr<char[]> owned(printed);
    text.assign(printed);
    return true;
}

bool CDXFrame::LoadState(const std::string& text)
{
    Pellit::Serialization::CXmlDataObject document("Preset");
    // The text ends at its first NUL, as the stored block does. Another root is not a state of ours:
    // it is refused before anything changes.
    if (!document.Parse(text.c_str(), std::strlen(text.c_str())))
        return false;
    const char* root = document.GetRootName();
    return root != nullptr && std::strcmp(root, "Preset") == 0 && frame->LoadState(document);
}

void CDXFrame::CommitMIDIInput() noexcept
{
    // Forced: a repeated controller still reaches MIDI learn.
    try {
        frame->GetMIDIController().GetLastCCMessage().CopyFrom(lastInput, true);
    } catch (...) {
    }
}

void CDXFrame::StoreUndoState()
{
    // Called from the state hooks: a step that cannot be stored is lost, the host call is not.
    try {
        frame->StoreUndoState();
    } catch (const std::bad_alloc&) {
    }
}

} // namespace PellitExt::DXPlugin
