#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"

namespace Pellit::DataModel::Objects {
class IParamInfo;
}

namespace Pellit::GUI {
class IMenu;
}

namespace Pellit::AppEngine {

// Fills a menu with the files found in folders (a sub-menu per sub-folder) and keeps the chosen file in
// the model objects it is bound to: the file's path and name strings, its index and the index of the
// root folder it was found in. GUI thread only.
class CDirectoryMenuBuilder : public virtual Core::IDisconnect
{
public:
    // Folders nested deeper are not scanned, and linked folders are never followed, so that no folder
    // structure makes the scan endless.
    static constexpr int32_t MaxDepth = 16;
    // A skin may name any folder ("/" too): one rebuild scans at most this many folders and keeps at most
    // this many entries, so that the menu and the time it takes stay bounded.
    static constexpr int32_t MaxFolders = 1024;
    static constexpr int32_t MaxEntries = 4096;

    struct CEntry
    {
        // Full path, in the skin's path form (backslashes).
        std::string path;
        // The file name without folder and extension.
        std::string name;
        // The entry's item in its menu.
        uint32_t item = 0;
        GUI::IMenu* menu = nullptr;
        // The first root folder that contains the path, or -1.
        int32_t rootIndex = -1;
    };

    // The menu is borrowed and must outlive the builder.
    explicit CDirectoryMenuBuilder(GUI::IMenu* menu);
    CDirectoryMenuBuilder(const CDirectoryMenuBuilder&) = delete;
    CDirectoryMenuBuilder& operator=(const CDirectoryMenuBuilder&) = delete;
    ~CDirectoryMenuBuilder() override;

    // An extension with its dot (".xml"); matched without regard to ASCII case. None: every file.
    void AddExtension(const char* extension);
    // A folder in the skin's path form, scanned in the order added.
    void AddRootFolder(const char* folder);
    void SetRootPath(const char* path) { rootPath = path != nullptr ? path : ""; }
    const std::string& GetRootPath() const noexcept { return rootPath; }

    // The bound model objects, borrowed (null unbinds); the builder follows the path string and the
    // selected index.
    void SetFilePathString(DataModel::Objects::ICaptureString* string);
    void SetFileNameString(DataModel::Objects::ICaptureString* string) { fileName = string; }
    void SetSelectedIndexParam(DataModel::Objects::ICaptureParam* param);
    void SetRootIndexParam(DataModel::Objects::ICaptureParam* param) { rootIndexParam = param; }
    // The description of the selected index parameter, whose maximum Rebuild keeps at the last entry
    // (-1 without entries); borrowed, may be null.
    void SetSelectedIndexRange(DataModel::Objects::IParamInfo* info) noexcept { selectedIndexInfo = info; }
    // Makes the builder fill the menu and own it until ReleaseOwnedMenu: a sub-menu made before the entry
    // that shows it.
    void SetOwnedMenu(std::unique_ptr<GUI::IMenu> owned);
    // Hands the owned menu to the menu that shows it (null when the builder owns none); the builder goes
    // on filling it.
    GUI::IMenu* ReleaseOwnedMenu() noexcept { return ownedMenu.release(); }
    // Run after a selection made through the selected index; borrowed, may be null.
    void SetNotificationCommand(Core::ICommand* command) noexcept { notification = command; }

    // Empties the menu, scans every root folder and selects the entry of the bound path, else the bound
    // index.
    void Rebuild();
    // Writes the entry into the bound objects and checks its item; an index outside the entries only
    // unchecks the current one.
    void Select(int32_t index);
    // The first entry with the path and root index (-1: any), else with the path in any root; -1 when
    // none matches.
    int32_t Find(const char* path, int32_t rootIndex) const;

    // Lets go of the bound objects; the menu keeps its items.
    void Disconnect() override;

    const std::vector<CEntry>& GetEntries() const noexcept { return entries; }
    int32_t GetSelection() const noexcept { return selection; }

private:
    void Scan(const std::string& folder, GUI::IMenu& into, int32_t depth);
    bool Accepts(const std::string& extension) const;
    int32_t RootIndexOf(const std::string& path) const;
    void OnPathChanged();
    void OnIndexChanged();

    std::set<std::string> extensions;
    std::vector<std::string> roots;
    GUI::IMenu* menu;
    std::unique_ptr<GUI::IMenu> ownedMenu;
    DataModel::Objects::IParamInfo* selectedIndexInfo = nullptr;
    std::vector<CEntry> entries;
    DataModel::Objects::ICaptureString* filePath = nullptr;
    DataModel::Objects::ICaptureString* fileName = nullptr;
    DataModel::Objects::ICaptureParam* selectedIndex = nullptr;
    DataModel::Objects::ICaptureParam* rootIndexParam = nullptr;
    Core::ICommand* notification = nullptr;
    int32_t selection = -1;
    // Folders scanned by the running rebuild.
    int32_t scannedFolders = 0;
    std::string rootPath;
    // Set while Select writes the bound objects: their notifications are its own.
    bool selecting = false;
    Core::TCommand<CDirectoryMenuBuilder> pathListener{this, &CDirectoryMenuBuilder::OnPathChanged};
    Core::TCommand<CDirectoryMenuBuilder> indexListener{this, &CDirectoryMenuBuilder::OnIndexChanged};
};

} // namespace Pellit::AppEngine
