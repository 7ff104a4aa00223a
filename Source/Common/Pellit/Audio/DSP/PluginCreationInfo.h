#pragma once

#include <atomic>
#include <cstdint>

#include "Common/Pellit/Audio/DSP/Filter.h"
#include "Common/Pellit/Audio/DSP/FilterProductInfo.h"

namespace Pellit::Audio::Plugin {
// The product's editor; the frame hands it its GUI connections.
class IPluginGUI;
// The package texts (vendor, package name, edition).
class IPackageInfo;

// The skinned editor is made by the GUI layer above the frame, which installs its creator here (once,
// as it loads); until one is installed there is no editor and CreatePluginSkinGUI answers null.
using PluginSkinGUICreator = IPluginGUI* (*)();

namespace PluginGUIDetail {
inline std::atomic<PluginSkinGUICreator> skinGUICreator{nullptr};
} // namespace PluginGUIDetail

// Returns the creator it replaces; null uninstalls.
inline PluginSkinGUICreator SetPluginSkinGUICreator(PluginSkinGUICreator creator) noexcept
{
    return PluginGUIDetail::skinGUICreator.exchange(creator);
}

// A new skinned editor, owned by the caller; null when no creator is installed.
inline IPluginGUI* CreatePluginSkinGUI()
{
    const PluginSkinGUICreator creator = PluginGUIDetail::skinGUICreator.load();
    return creator ? creator() : nullptr;
}

} // namespace Pellit::Audio::Plugin

namespace Pellit::Audio::DSP {

// Frame settings, always copied as one block.
struct CAudioPluginFrameSettings
{
    // What each of the options switches, by its index.
    enum Option : int32_t
    {
        // Passed through to the editor.
        option1,
        option2,
        option3,
        option4,
        // The frame's input custom properties release their replaced values on the thread that runs the GUI
        // refresh command, and only there.
        refreshInputsOnGUICommand,
        // The frame's pending state change (a MIDI program change) is applied by the GUI refresh command
        // instead of the frame's own 50 ms timer.
        stateChangesOnGUICommand,
        OptionsCount
    };

    // False: saving the plug-in state writes nothing and reports success.
    bool saveState = true;
    // The most states the undo history keeps.
    uint32_t undoHistoryDepth = 128;
    // Read by the frame and, through its GUI connections, by the editor.
    bool options[OptionsCount] = {false, true, false, false, false, false};
};

// Everything a product contributes to one plug-in instance. Owns nothing: the pointers go on to the
// frame, which keeps the filter and the editor and copies the rest.
struct CAudioPluginCreationInfo
{
    // Null makes the adapter refuse to build a processor.
    IFilter* filter = nullptr;
    // Null: no editor.
    Plugin::IPluginGUI* editor = nullptr;
    // In Hz; the frame stores it as the shared "outputRefreshRate".
    double outputRefreshRate = 50.0;
    // Copied by the frame when not null.
    const IConstFilterProductInfo* productInfo = nullptr;
    Plugin::IPackageInfo* packageInfo = nullptr;
    CAudioPluginFrameSettings frameSettings;
};

} // namespace Pellit::Audio::DSP

// The frame and the editor name the records from their own namespace.
namespace Pellit::Audio::Plugin {
using DSP::CAudioPluginCreationInfo;
using DSP::CAudioPluginFrameSettings;
} // namespace Pellit::Audio::Plugin
