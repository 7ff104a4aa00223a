/*
 * Keeps one flat index over two preset lists, factory entries first and user entries after them,
 * and resolves stepping and bank/program selection through it. Setup fills the factory list, then
 * RefreshPresets rebuilds the user list from disk, so every user index depends on the factory
 * count. Lists, index, name, path and bank share one lock, which nested calls take again on the
 * same thread, so it has to be re-entrant. The plug-in state stays with the host: a save has it
 * fill an XML document that then replaces the file, and a load hands it a document whose root was
 * checked.
 */
#include "Common/Pellit/Audio/Plugin/PresetsManager.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "Common/Pellit/Audio/DSP/LegacyPresets.h"
#include "Common/Pellit/Audio/Plugin/AudioPluginLegacyPresets.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/System/DirectoryWalker.h"
#include "Common/Pellit/System/Files.h"
#include "Common/Pellit/System/Path.h"

namespace Pellit::Audio::Plugin {

namespace {

bool IsPresetFileName(const char* name)
{
    // Only the last extension counts and case matters: "a.preset" passes, while a leftover
    // "a.preset.812-0.tmp" from SaveDocumentReplacing is not listed.
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && std::strcmp(dot, ".preset") == 0;
}

System::CPath ChildPath(const char* folder, const char* name)
{
    System::CPath path(folder);
    path.Append(name);
    return path;
}

std::string OSPath(const char* path)
{
    System::CPath value(path);
    // The caller owns the buffer, so it is copied before the delete[]; a null result becomes an
    // empty string.
    char* os = value.ToOSPath();
    std::string result(os != nullptr ? os : "");
    delete[] os;
    return result;
}

} // namespace

int32_t ScanPresetsFolder(const char* folderPath, CPresetFolder& node, CXMLPresetFiles& list, IPresetOwner* owner,
                          int32_t firstIndex, std::vector<int32_t>* bankStarts)
{
    if (folderPath == nullptr || *folderPath == '\0' || !System::IsFolder(folderPath))
        return 0;
    // Listed by name: the walker's order is the file system's, and program changes count presets and banks
    // in this order, so it must not change from one installation to the next.
    std::vector<std::pair<std::string, bool>> entries;
    System::CDirectoryWalker walker(folderPath);
    for (walker.First(); !walker.IsDone(); walker.Next())
        entries.emplace_back(walker.GetValue(), walker.IsFolderEntry());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // The bytes are compared as unsigned char because tolower is undefined for negative
        // values, which non-ASCII bytes can give as plain char.
        return std::lexicographical_compare(
            a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    });
    int32_t added = 0;
    for (const auto& [name, isFolder] : entries) {
        // Following "." or ".." would recurse without end.
        if (!isFolder || name == "." || name == "..")
            continue;
        CPresetFolder& sub = node.AddSubFolder(name.c_str());
        // With firstIndex 10, sub-folders of 3 and 2 presets and one loose file, the starts are
        // 10, 13 and 15. An empty sub-folder still gets a start, equal to the next one, so it
        // counts as a bank with no programs.
        if (bankStarts != nullptr)
            bankStarts->push_back(firstIndex + added);
        // Null bankStarts below the first level: presets of deeper folders belong to the bank of
        // their direct sub-folder. firstIndex is passed unchanged because the position in the
        // shared list already advances.
        added += ScanPresetsFolder(ChildPath(folderPath, name.c_str()).c_str(), sub, list, owner, firstIndex, nullptr);
    }
    bool firstFile = true;
    for (const auto& [name, isFolder] : entries) {
        if (isFolder || !IsPresetFileName(name.c_str()))
            continue;
        if (bankStarts != nullptr && firstFile)
            bankStarts->push_back(firstIndex + added);
        firstFile = false;
        // Two numberings: the folder node stores the position within this list, the entry gets the
        // global index. With 10 factory presets, the first user file is position 0 and global
        // index 10.
        const int32_t position = list.GetCount();
        auto* entry = new CXMLPresetFile;
        entry->SetFrame(owner);
        entry->SetFile(firstIndex + position, ChildPath(folderPath, name.c_str()).c_str());
        list.Add(entry);
        node.AddItem(position);
        ++added;
    }
    return added;
}

// The first preset named "Default" among the folder's own items, then, with `descend`, in its sub-folders
// in their order.
static IPreset* FindDefaultPreset(const Containers::IFolder<int32_t>& folder, IPresets& list, bool descend)
{
    for (int32_t i = 0; i < folder.GetItemsCount(); ++i) {
        IPreset* preset = list.GetItem(folder.GetItem(i));
        if (preset != nullptr && std::strcmp(preset->GetName(), "Default") == 0)
            return preset;
    }
    for (int32_t i = 0; descend && i < folder.GetSubFoldersCount(); ++i)
        if (IPreset* preset = FindDefaultPreset(folder.GetSubFolder(i), list, true))
            return preset;
    return nullptr;
}

bool LoadPresetDocument(Serialization::CXmlDataObject& document, const char* path)
{
    if (path == nullptr || !document.LoadFile(path))
        return false;
    const char* root = document.GetRootName();
    return root != nullptr && std::strcmp(root, CPresetsManager::kRootName) == 0;
}

// The new file's content must be on disk before it replaces the old one, or a crash right after the
// rename could leave an empty file where a complete one was.
static bool FlushToDisk(const std::string& path)
{
    // A read-only descriptor is enough, since fsync flushes the file's data whichever descriptor
    // wrote it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool flushed = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return flushed;
}

bool SaveDocumentReplacing(const Serialization::CXmlDataObject& document, const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    // The process id keeps two running processes apart and the serial two saves within one
    // process, so no two share a temporary file. It lies in the target's folder, which keeps the
    // rename within one file system.
    static std::atomic<uint32_t> serial{0};
    const std::string target = OSPath(path);
    const std::string temporary =
        target + "." + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1)) + ".tmp";
    std::error_code error;
    if (!document.SaveFile(temporary.c_str()) || !FlushToDisk(temporary)) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

// The factory list starts as an empty object rather than null because GetFactoryCount dereferences
// it without a check.
CPresetsManager::CPresetsManager(IPresetsManagerHost& host, const char* factoryPresetsFolder,
                                 const char* userPresetsFolder)
    : host(host),
      factoryPresetsFolder(factoryPresetsFolder),
      userPresetsFolder(userPresetsFolder),
      factoryPresets(std::make_unique<CXMLPresetFiles>())
{}

CPresetsManager::~CPresetsManager() = default;

void CPresetsManager::Setup()
{
    {
        Core::CAutoLock scope(presetsLock);
        factoryFolder.Clear();
        const DSP::ILegacyPresets* legacy = host.GetLegacyPresets();
        if (legacy != nullptr && legacy->GetCount() > 0) {
            factoryPresets = std::make_unique<CAudioPluginLegacyPresets>(*this);
            for (int32_t i = 0; i < factoryPresets->GetCount(); ++i)
                factoryFolder.AddItem(i);
        } else {
            // Scanned through a local of the concrete type, since the member only exposes the
            // interface. No bank starts are collected: the factory presets together form bank 0.
            auto files = std::make_unique<CXMLPresetFiles>();
            ScanPresetsFolder(factoryPresetsFolder.c_str(), factoryFolder, *files, this, 0, nullptr);
            factoryPresets = std::move(files);
        }
    }
    RefreshPresets();
}

void CPresetsManager::RefreshPresets()
{
    Core::CAutoLock scope(presetsLock);
    // Cleared first because it may point into the user list, whose entries are dropped on the next
    // line.
    defaultPreset = nullptr;
    userPresets.SetCount(0);
    userFolder.Clear();
    userBankStarts.clear();
    ScanPresetsFolder(userPresetsFolder.c_str(), userFolder, userPresets, this, GetFactoryCount(), &userBankStarts);
    // A user's "Default" counts only at the top of the user folder, where the editor saves it. The factory
    // presets are installed in a sub-folder of their own, so their "Default" is looked for below the top too.
    defaultPreset = FindDefaultPreset(userFolder, userPresets, false);
    if (defaultPreset == nullptr)
        defaultPreset = FindDefaultPreset(factoryFolder, *factoryPresets, true);
}

// Records the selection without loading it. An index past the user list, or a negative one, keeps
// the previous name.
void CPresetsManager::SetCurrentPresetIndex(int32_t index)
{
    {
        Core::CAutoLock scope(presetsLock);
        currentIndex = index;
        const int32_t factoryCount = GetFactoryCount();
        if (index >= factoryCount) {
            if (index - factoryCount < userPresets.GetCount())
                currentName = userPresets.GetItem(index - factoryCount)->GetName();
            int32_t bank = 0;
            // The bank is the number of starts at or below the index: with starts 10, 13 and 15,
            // index 14 gives bank 2. Where an empty bank shares its start with the next, the later
            // one wins, which is the one holding the preset.
            for (int32_t start : userBankStarts)
                if (start <= index)
                    ++bank;
            currentBank = bank;
        } else {
            currentBank = 0;
            if (index >= 0)
                currentName = factoryPresets->GetItem(index)->GetName();
        }
    }
    presetsChanged.Notify();
}

IPreset* CPresetsManager::GetPresetAt(int32_t globalIndex)
{
    const int32_t factoryCount = GetFactoryCount();
    if (globalIndex >= 0 && globalIndex < factoryCount)
        return factoryPresets->GetItem(globalIndex);
    if (globalIndex >= factoryCount && globalIndex - factoryCount < userPresets.GetCount())
        return userPresets.GetItem(globalIndex - factoryCount);
    return nullptr;
}

// Wraps at both ends: with 5 presets, stepping on from 4 gives 5 and wraps to 0, and stepping back
// from 0 gives -1 and wraps to 4. With no presets the index becomes 0 and nothing is loaded.
void CPresetsManager::LoadCurrentPreset()
{
    Core::CAutoLock scope(presetsLock);
    const int32_t total = GetFactoryCount() + userPresets.GetCount();
    if (currentIndex >= total)
        currentIndex = 0;
    else if (currentIndex < 0)
        currentIndex = total > 0 ? total - 1 : 0;
    if (IPreset* preset = GetPresetAt(currentIndex))
        preset->Load();
}

void CPresetsManager::Step(int32_t delta)
{
    // Held across the whole load, so that a second step waits for the first.
    Core::CAutoLock scope(presetsLock);
    currentIndex += delta;
    LoadCurrentPreset();
}

void CPresetsManager::SelectPreset(int32_t bank, int32_t program)
{
    if (bank < 0 || program < 0)
        return;
    int32_t target = -1;
    {
        Core::CAutoLock scope(presetsLock);
        // User banks follow the folders on disk, so they are rescanned before the program number
        // is resolved against them.
        if (bank != 0)
            RefreshPresets();
        const int32_t factoryCount = GetFactoryCount();
        int32_t start = 0;
        int32_t end = 0;
        if (bank == 0) {
            end = factoryCount;
        } else if (bank - 1 < static_cast<int32_t>(userBankStarts.size())) {
            start = userBankStarts[bank - 1];
            end = bank < static_cast<int32_t>(userBankStarts.size()) ? userBankStarts[bank]
                                                                     : factoryCount + userPresets.GetCount();
        }
        // With starts 10, 13 and 15, bank 2 covers 13 to 14: program 1 selects 14 and program 2 is
        // ignored. An unknown bank leaves start and end at 0, so no program fits.
        if (program < end - start)
            target = start + program;
    }
    if (target < 0)
        return;
    SetCurrentPresetIndex(target);
    LoadCurrentPreset();
}

bool CPresetsManager::SavePreset(const char* path)
{
    if (path == nullptr)
        return false;
    {
        // Name and path are set before the host writes the state, because that record carries the
        // program name.
        Core::CAutoLock scope(presetsLock);
        System::CPath file(path);
        file.Normalize(); // the name after the last separator of either kind
        currentName = Core::CCharString(file.GetTitle(), true);
        currentPath = path;
    }
    Serialization::CXmlDataObject document(kRootName);
    bool ok = true;
    // With state saving disabled the file is still written, holding just the root element.
    if (host.IsSaveStateEnabled())
        ok = host.WritePresetState(document);
    if (ok)
        ok = SaveDocumentReplacing(document, path);
    RefreshPresets();
    presetsChanged.Notify();
    return ok;
}

bool CPresetsManager::LoadPreset(const char* path)
{
    Serialization::CXmlDataObject document(kRootName);
    // The root is checked before the host sees the document, so a foreign file never reaches the
    // state. A null path fails here too, which keeps the assignment below valid.
    if (!LoadPresetDocument(document, path) || !host.ReadPresetState(document))
        return false;
    {
        Core::CAutoLock scope(presetsLock);
        currentPath = path;
    }
    presetsChanged.Notify();
    return true;
}

// The caller owns the returned buffer; the callers here hand it to a CCharString that takes it
// over.
char* CPresetsManager::GetDefaultPresetPath() const
{
    System::CPath path(userPresetsFolder.c_str());
    path.Append("Default.preset");
    return Core::CCharString(path).Detach();
}

bool CPresetsManager::SaveDefaultPreset()
{
    Core::CCharString path(GetDefaultPresetPath(), true);
    return SavePreset(path.c_str());
}

bool CPresetsManager::LoadDefaultPreset()
{
    IPreset* preset = nullptr;
    {
        Core::CAutoLock scope(presetsLock);
        preset = defaultPreset;
        // Loaded under the lock, since a rescan on another thread could destroy the entry. After
        // the scope the pointer is only compared with null.
        if (preset != nullptr)
            preset->Load();
    }
    if (preset == nullptr)
        host.ResetToDefaults();
    return true;
}

void CPresetsManager::DeleteDefaultPreset()
{
    Core::CCharString path(GetDefaultPresetPath(), true);
    System::DeleteFileAt(path.c_str());
    // The rescan drops the deleted entry and lets a factory "Default" take its place, if there is
    // one.
    RefreshPresets();
}

} // namespace Pellit::Audio::Plugin
