// The editor's skin: the preset's or the global choice, loading it with its fallbacks, the skins folders and
// the stored form of the skin file.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUIHelpers.h"
#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/GUI/Dialogs/FileDialogs.h"
#include "Common/Pellit/GUI/Win32/MessageBoxes.h"
#include "Common/Pellit/System/DirectoryWalker.h"
#include "Common/Pellit/System/Files.h"
#include "Common/Pellit/System/Path.h"

namespace Pellit::Audio::Plugin {

using EditorDetail::IsEmpty;
using EditorDetail::TakeText;

namespace {

// Markers stand in the stored path for the two skins folders, so a saved state can be read where
// those folders lie elsewhere. StoredSkinFile writes them and ExpandedSkinFile looks for the same
// text, trailing slash included; changing either string leaves states saved earlier unexpanded.
constexpr const char* kFactorySkinsMarker = "%FACTORY_SKINS_PATH%/";
constexpr const char* kUserSkinsMarker = "%USER_SKINS_PATH%/";

// A skins folder as the stored form knows it: normalised, without a trailing separator.
std::string SkinsFolder(const char* folder)
{
    // An empty result is meaningful to StoredSkinFile: ReplaceAll ignores an empty search text and
    // reports 0, so an unset folder never matches.
    if (IsEmpty(folder))
        return {};
    System::CPath path(folder);
    path.Normalize();
    path.RemoveTrailingSeparators();
    return path.c_str();
}

// Replaces every occurrence of what (when not empty); the number replaced.
size_t ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    if (what.empty())
        return 0;
    size_t count = 0;
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again and the loop ends.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
        ++count;
    }
    return count;
}

std::string Slashed(std::string text)
{
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

} // namespace

// Loads whatever ResolvedSkinFile names at this moment. The old skin is gone before the new one is
// tried, so a false result past the handle check leaves no skin open, and callers that want one
// must load another.
bool CAudioPluginSkinGUI::LoadSkin()
{
    if (isolation.GetHandle() == nullptr)
        return false;
    skinWidget.Destroy();
    ReleasePublishedObjects();
    System::CPath path;
    {
        // The lock covers just the copying of the path; the slow work on the widget below runs
        // without it.
        const Core::CAutoLock hold(lock);
        path = ResolvedSkinFile();
    }
    if (path.IsEmpty())
        return false;
    // Emptied for each load, so the log does not mix the messages of two attempts.
    if (skinOverrideLog != nullptr)
        skinOverrideLog->Clear();
    // Defines and the user data folder are set before the skin is parsed, and the objects are
    // published between PreParseSkin and OpenSkin, because the model to register them with comes
    // from the first and the second opens the skin over it.
    SetSkinDefines();
    HandUserDataFolder();
    const AppEngine::ISkinModelExposure* referenced = skinWidget.PreParseSkin(path.c_str());
    if (referenced == nullptr)
        return false;
    // The set belongs to the skin model, which only reads it while objects are registered.
    PublishToSkin(const_cast<AppEngine::ISkinModelExposure&>(*referenced));
    return skinWidget.OpenSkin(isolation, path.c_str(), true);
}

// Tries the chosen skin, then asks the user, then falls back to the global skin and last to the
// factory one. Each step writes skinFilePath and calls LoadSkin again, so on success the path
// names the skin that is open, unless an override is set.
bool CAudioPluginSkinGUI::LoadSkinWithFallback()
{
    bool overridden = false;
    {
        const Core::CAutoLock hold(lock);
        overridden = !skinOverride.IsEmpty();
    }
    // A checked skin stands alone: its failure is the answer.
    if (overridden)
        return LoadSkin();
    {
        const Core::CAutoLock hold(lock);
        // No file of its own means the preset follows the global skin. The path is read afresh
        // here, so a global choice changed since the last load is picked up.
        if (skinFilePath.IsEmpty() || useDefault) {
            GetGlobalSkinFile(skinFilePath);
            useDefault = true;
        }
    }
    if (LoadSkin())
        return true;
    ShowError("Could not load skin. Please choose a valid skin file or cancel.");
    // Without the full fallback the user gets one dialog and one attempt; the global and factory
    // skins are not tried.
    if (!fullSkinFallback) {
        if (ChooseSkinFile(true, true))
            return true;
        ShowError("Could not load factory default skin. Please reinstall the software.");
        return false;
    }
    // The dialog repeats until a file loads or the user cancels; the block below handles the
    // cancel.
    if (!ChooseSkinFile()) {
        bool loaded = false;
        bool ownSkin = false;
        {
            const Core::CAutoLock hold(lock);
            // The old flag tells whether the global skin is still worth trying. If the preset
            // already followed it, that is the skin that failed above, and the factory skin comes
            // next.
            ownSkin = !useDefault;
            useDefault = true;
        }
        if (ownSkin) {
            GUI::Win32::ShowInfoMessage(isolation.GetHandle(), "Loading global skin.", "Information");
            {
                const Core::CAutoLock hold(lock);
                GetGlobalSkinFile(skinFilePath);
            }
            loaded = LoadSkin();
            if (!loaded)
                ShowError("Could not load global skin. Loading factory default skin instead.");
        }
        if (!loaded) {
            {
                const Core::CAutoLock hold(lock);
                GetFactoryDefaultSkinFile(skinFilePath);
            }
            if (!LoadSkin()) {
                ShowError("Could not load factory default skin. Please reinstall the software.");
                return false;
            }
        }
    }
    // While the preset shows the global skin, the skin that finally loaded becomes the global one.
    Core::CCharString loaded;
    {
        const Core::CAutoLock hold(lock);
        if (!useDefault)
            return true;
        loaded = skinFilePath;
    }
    Core::CCharString global;
    GetGlobalSkinFile(global);
    // The comparison spares a write of the settings in the usual case, where the global skin
    // loaded at the first try.
    if (global != loaded)
        SetGlobalSkinFile(loaded.c_str());
    return true;
}

// Returns true once a chosen file has loaded. It leaves useDefault alone, so the caller decides
// whose choice this was. After a failed load and a cancel, skinFilePath still names the failed
// file, which ChoosePresetSkinFile uses to see that it must restore the old one.
bool CAudioPluginSkinGUI::ChooseSkinFile(bool forPreset, bool once)
{
    Core::CCharString initial;
    {
        const Core::CAutoLock hold(lock);
        initial = skinFilePath;
    }
    // Checked once before the loop: every round offers the file in use when the call began, not
    // the one that just failed.
    const bool preselect = !initial.IsEmpty() && System::FileExists(initial.c_str());
    for (;;) {
        GUI::Dialogs::CFileOpenDialog dialog;
        dialog.SetTitle(forPreset ? "Choose skin for current preset" : "Choose global skin");
        dialog.AddFilter("Skin Files (*.xml)", "*.xml");
        if (preselect)
            dialog.SetFileName(initial.c_str());
        char* chosen = nullptr;
        if (!dialog.Run(isolation.GetHandle(), &chosen) || chosen == nullptr) {
            delete[] chosen;
            return false;
        }
        {
            const Core::CAutoLock hold(lock);
            skinFilePath = TakeText(chosen).c_str();
        }
        if (LoadSkin())
            return true;
        if (once)
            return false;
        ShowError("Could not load skin. Please choose a valid skin file or cancel.");
    }
}

// Records the preset's own skin without loading it. A null path is stored as an empty one, which
// LoadSkinWithFallback later turns into the global skin.
void CAudioPluginSkinGUI::SetSkinFile(const char* path)
{
    {
        const Core::CAutoLock hold(lock);
        const char* text = path != nullptr ? path : "";
        System::CPath normalised(text);
        normalised.Normalize();
        System::CPath current(skinFilePath);
        current.Normalize();
        // Both sides are normalised, so another spelling of the same path is no change. The same
        // path still counts as one while the global skin is in use, since the preset then gets it
        // as its own.
        if (std::strcmp(normalised.c_str(), current.c_str()) == 0 && !useDefault)
            return;
        skinFilePath = text;
        useDefault = false;
    }
    // Called after the lock is released, because SetChanged notifies listeners.
    SetChanged(true);
    StoreStateIfHistory();
}

std::string CAudioPluginSkinGUI::GetSkinFile() const
{
    const Core::CAutoLock hold(lock);
    return skinFilePath.c_str();
}

bool CAudioPluginSkinGUI::IsUsingGlobalSkin() const
{
    const Core::CAutoLock hold(lock);
    return useDefault;
}

void CAudioPluginSkinGUI::ChoosePresetSkin(const char* path)
{
    Core::C2DPoint position;
    // Read before loading, since LoadSkin destroys the widget and its position with it.
    skinWidget.GetPosition(position);
    {
        const Core::CAutoLock hold(lock);
        skinFilePath = path != nullptr ? path : "";
        useDefault = false;
    }
    // If no skin loaded at all, the preset is not marked as changed and no history state is
    // stored.
    if (!LoadSkinWithFallback())
        return;
    skinWidget.SetPosition(position);
    SetChanged(true);
    StoreStateIfHistory();
}

void CAudioPluginSkinGUI::ChoosePresetSkinFile()
{
    Core::CCharString kept;
    bool keptDefault = true;
    {
        const Core::CAutoLock hold(lock);
        kept = skinFilePath;
        keptDefault = useDefault;
    }
    Core::C2DPoint position;
    skinWidget.GetPosition(position);
    // The choice stays as it was while the dialog is open: a host saving meanwhile saves that.
    if (!ChooseSkinFile(true)) {
        bool reload = false;
        {
            const Core::CAutoLock hold(lock);
            // A chosen file failed to load: the editor shows the skin it had before, under the choice it
            // had (the preset does not get a skin of its own from a cancelled dialog).
            reload = skinFilePath != kept;
            skinFilePath = kept;
            useDefault = keptDefault;
        }
        // An unchanged path means the dialog was cancelled before any file was tried, so the old
        // skin is still open and needs no reload.
        if (reload)
            LoadSkinWithFallback();
        return;
    }
    {
        const Core::CAutoLock hold(lock);
        // Cleared only now that a file has loaded; until here a save still writes the earlier
        // choice.
        useDefault = false;
    }
    skinWidget.SetPosition(position);
    SetChanged(true);
    StoreStateIfHistory();
}

void CAudioPluginSkinGUI::UseGlobalSkin()
{
    {
        const Core::CAutoLock hold(lock);
        if (useDefault)
            return;
        useDefault = true;
        const Core::CCharString before = skinFilePath;
        GetGlobalSkinFile(skinFilePath);
        // The global skin is the file already in use, or there are no default settings to name
        // another: just the flag changes and nothing is reloaded.
        if (before == skinFilePath)
            return;
    }
    LoadSkinWithFallback();
    SetChanged(true);
    StoreStateIfHistory();
}

// Makes the skin in use the global one and lets the preset follow it. Nothing is reloaded, as the
// file stays the same.
void CAudioPluginSkinGUI::SaveAsGlobalSkin()
{
    if (connections.defaultSettings == nullptr)
        return;
    bool ownSkin = false;
    Core::CCharString path;
    {
        const Core::CAutoLock hold(lock);
        ownSkin = !useDefault;
        useDefault = true;
        path = skinFilePath;
    }
    SetChanged(ownSkin);
    Core::CCharString global;
    GetGlobalSkinFile(global);
    // SetGlobalSkinFile also saves the settings, so it is called only for a real difference.
    if (global != path)
        SetGlobalSkinFile(path.c_str());
}

// Without default settings the argument keeps its value: a fresh string stays empty, while
// skinFilePath keeps the current skin.
void CAudioPluginSkinGUI::GetGlobalSkinFile(Core::CCharString& path) const
{
    if (connections.defaultSettings == nullptr)
        return;
    char* global = nullptr;
    connections.defaultSettings->GetSkinFile(&global);
    path = TakeText(global).c_str();
}

void CAudioPluginSkinGUI::SetGlobalSkinFile(const char* path)
{
    if (connections.defaultSettings == nullptr)
        return;
    connections.defaultSettings->SetSkinFile(path != nullptr ? path : "");
    // Saved at once, so the choice does not wait for some later save of the settings.
    connections.defaultSettings->Save();
}

void CAudioPluginSkinGUI::GetFactoryDefaultSkinFile(Core::CCharString& path) const
{
    if (connections.defaultSettings == nullptr)
        return;
    char* factory = nullptr;
    connections.defaultSettings->GetDefaultSkinFile(&factory);
    path = TakeText(factory).c_str();
}

// Adds the .xml files of a folder to result and returns how many were found, those in subfolders
// included. Zero covers an empty name, an empty folder and one without skins.
int32_t CAudioPluginSkinGUI::ScanSkinsFolder(const char* folder, SkinFolder& result, bool withSubfolders)
{
    if (IsEmpty(folder))
        return 0;
    System::CDirectoryWalker walker(folder);
    walker.First();
    if (walker.IsDone())
        return 0;
    // Listed by name, as the skins menu shows them; the walker's order is the file system's.
    std::vector<std::pair<std::string, bool>> entries;
    for (; !walker.IsDone(); walker.Next())
        entries.emplace_back(walker.GetValue(), walker.IsFolderEntry());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // Compared without regard to case, so "blue" sorts before "Red". The characters are taken
        // as unsigned because tolower is undefined for negative values other than EOF.
        return std::lexicographical_compare(
            a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    });
    int32_t count = 0;
    for (const auto& [name, isFolder] : entries) {
        System::CPath path(folder);
        path.Append(name.c_str());
        // The recursive call passes false, so folders met there are skipped and the scan goes one
        // level deep.
        if (!isFolder || !withSubfolders) {
            if (isFolder)
                continue;
            if (TakeText(path.GetExtension()) != ".xml")
                continue;
            result.AddItem(SkinFile{TakeText(path.GetTitle()).c_str(), path.c_str()});
            ++count;
            continue;
        }
        // These entries name the folder itself and its parent and would list skins twice or from
        // outside.
        if (name == "." || name == "..")
            continue;
        SkinFolder sub(name.c_str());
        const int32_t found = ScanSkinsFolder(path.c_str(), sub, false);
        // The subfolder is read into a separate object first, as its count decides its form. With
        // three skins it becomes a submenu of three; with one, say in "Blue", a single item called
        // "Blue" that opens that file; with none it is left out. The total grows by 3, 1 or 0.
        if (found > 1) {
            SkinFolder& added = result.AddSubFolder(name.c_str());
            for (int32_t i = 0; i < sub.GetItemsCount(); ++i)
                added.AddItem(sub.GetItem(i));
        } else if (found == 1) {
            result.AddItem(SkinFile{name.c_str(), sub.GetItem(0).path});
        }
        count += found;
    }
    return count;
}

// Reads skinFilePath without locking, so the caller holds the lock, as Serialize does for
// SaveSkinState.
std::string CAudioPluginSkinGUI::StoredSkinFile() const
{
    System::CPath path(skinFilePath);
    path.Normalize();
    std::string stored = path.c_str();
    if (const IAudioPluginDataPath* paths = connections.dataPath) {
        // The user folder is tried only when the factory folder did not match. With the factory
        // folder C:\Skins, C:\Skins\Blue\a.xml becomes the marker followed by \Blue\a.xml, and
        // Slashed turns the backslashes round. A file outside both folders keeps its full path.
        if (ReplaceAll(stored, SkinsFolder(paths->GetFactorySkinsFolder()), kFactorySkinsMarker) == 0)
            ReplaceAll(stored, SkinsFolder(paths->GetUserSkinsFolder()), kUserSkinsMarker);
    } else if (!dataFolder.IsEmpty() && path.MakeRelative(dataFolder.c_str())) {
        stored = path.c_str();
    }
    return Slashed(stored);
}

std::string CAudioPluginSkinGUI::ExpandedSkinFile(const std::string& stored) const
{
    std::string text = stored;
    size_t replaced = 0;
    if (const IAudioPluginDataPath* paths = connections.dataPath) {
        // Undoes StoredSkinFile: the marker with its slash gives way to the folder without one,
        // and the separator stored behind the marker joins the two, as in C:\Skins/Blue/a.xml,
        // which Normalize then tidies.
        replaced = ReplaceAll(text, kFactorySkinsMarker, SkinsFolder(paths->GetFactorySkinsFolder()));
        if (replaced == 0)
            replaced = ReplaceAll(text, kUserSkinsMarker, SkinsFolder(paths->GetUserSkinsFolder()));
    }
    System::CPath path(text.c_str());
    path.Normalize();
    // A replaced marker has already supplied the folder; other texts may be relative to the data
    // folder.
    if (replaced == 0 && !dataFolder.IsEmpty())
        path.MakeAbsolute(dataFolder.c_str());
    return path.c_str();
}

System::CPath CAudioPluginSkinGUI::ResolvedSkinFile() const
{
    // The override wins without touching skinFilePath, so the stored state keeps the preset's own
    // choice. Called with the lock held.
    if (!skinOverride.IsEmpty())
        return System::CPath(skinOverride.c_str());
    std::string path = skinFilePath.c_str();
    if (path.empty() && connections.dataPath != nullptr && !IsEmpty(connections.dataPath->GetDefaultSkinFilePath()))
        path = connections.dataPath->GetDefaultSkinFilePath();
    if (path.empty())
        return {};
    System::CPath resolved(path.c_str());
    // A relative path is returned as it is when there is no data folder to put it in.
    if (resolved.IsAbsolute() || dataFolder.IsEmpty())
        return resolved;
    System::CPath inData(dataFolder);
    inData.Append(path.c_str());
    return inData;
}

// A null or empty path ends the override, and the log is then ignored. Nothing is loaded here; the
// next LoadSkin uses the new setting.
void CAudioPluginSkinGUI::SetSkinOverride(const char* path, CoreUtilities::CMemMessageLog* log)
{
    const bool on = !IsEmpty(path);
    {
        const Core::CAutoLock hold(lock);
        skinOverride = on ? path : "";
    }
    // The log is borrowed: this pointer and the listener below keep using it, so it must live
    // until the override is ended or given another log.
    skinOverrideLog = on ? log : nullptr;
    skinWidget.SetShowReport(!on);
    if (skinOverrideLog == nullptr) {
        skinWidget.SetLoadLogListener(nullptr);
        return;
    }
    skinWidget.SetLoadLogListener([log](const CoreUtilities::CMemMessageLog& loadLog) {
        for (int32_t i = 0; i < loadLog.GetRecordCount(); ++i) {
            const CoreUtilities::CMemMessageLog::Record& record = loadLog.GetRecord(i);
            log->AddMessage(record.level, record.text.c_str(), 0);
        }
    });
}

} // namespace Pellit::Audio::Plugin
