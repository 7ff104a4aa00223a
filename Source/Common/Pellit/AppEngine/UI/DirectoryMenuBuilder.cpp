/*
 * Fills a menu with the files found under a list of root folders, one submenu per folder, and
 * keeps one chosen entry in step with the check mark and the bound model objects. Rebuild scans
 * the roots into the entry list and then restores the choice. Menu items, path changes and index
 * changes lead to Select, which writes the bound values and moves the mark. Menu items know their
 * entry only by its position in the list, so menu and list are replaced together. The selecting
 * flag keeps the builder's own writes from being taken for outside changes.
 */
#include "Common/Pellit/AppEngine/UI/DirectoryMenuBuilder.h"

#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/GUI/Menu.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Platform/Kernel/OSPath.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace Pellit::AppEngine {

namespace {

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The skin's path form to the system's.
std::filesystem::path SystemPath(const std::string& path) { return std::filesystem::path(ZMSystemPath(path.c_str())); }

// Selects its entry when its menu item runs.
class CSelectEntryCommand : public Core::ICommand
{
public:
    // The index is a position in the builder's entry list, so it holds until the next Rebuild, and
    // the builder must outlive the menu item.
    CSelectEntryCommand(CDirectoryMenuBuilder& builder, int32_t index) : builder(builder), index(index) {}
    void Execute() override { builder.Select(index); }

private:
    CDirectoryMenuBuilder& builder;
    int32_t index;
};

// A model value as an entry index; -1 for NaN and for anything out of the 32-bit range.
int32_t ToIndex(double value)
{
    // NaN needs its own test because it fails both comparisons. The bounds keep the cast below
    // within 32 bits.
    if (std::isnan(value) || value < -1.0 || value > 2147483647.0)
        return -1;
    // Rounds to the nearest index with halves going up: 2.4 gives 2, 2.5 gives 3 and -0.6 gives
    // -1.
    return static_cast<int32_t>(std::floor(value + 0.5));
}

} // namespace

CDirectoryMenuBuilder::CDirectoryMenuBuilder(GUI::IMenu* menu) : menu(menu) {}

// Takes the listeners off the bound objects, which would otherwise go on notifying members of a
// deleted builder.
CDirectoryMenuBuilder::~CDirectoryMenuBuilder() { Disconnect(); }

void CDirectoryMenuBuilder::SetOwnedMenu(std::unique_ptr<GUI::IMenu> owned)
{
    // The pointer is read before the move, which leaves the parameter empty.
    menu = owned.get();
    ownedMenu = std::move(owned);
}

void CDirectoryMenuBuilder::AddExtension(const char* extension)
{
    // Scan compares extensions with their leading dot, so they have to be given as ".txt", in
    // either case. An empty one is not stored, so once the set has a member, files without an
    // extension are left out.
    if (extension != nullptr && *extension != '\0')
        extensions.insert(Lower(extension));
}

void CDirectoryMenuBuilder::AddRootFolder(const char* folder)
{
    // The order of the calls fixes the root index of each folder, starting at 0.
    if (folder != nullptr && *folder != '\0')
        roots.emplace_back(folder);
}

void CDirectoryMenuBuilder::SetFilePathString(DataModel::Objects::ICaptureString* string)
{
    // The listener leaves the old string before the new one is stored, so at most one string
    // notifies the builder. Binding selects nothing by itself; that waits for the next Rebuild or
    // value change.
    if (filePath != nullptr)
        filePath->GetValueChangedEventProvider().RemoveNotify(&pathListener);
    filePath = string;
    if (filePath != nullptr)
        filePath->GetValueChangedEventProvider().AddNotify(&pathListener);
}

void CDirectoryMenuBuilder::SetSelectedIndexParam(DataModel::Objects::ICaptureParam* param)
{
    if (selectedIndex != nullptr)
        selectedIndex->GetValueChangedEventProvider().RemoveNotify(&indexListener);
    selectedIndex = param;
    if (selectedIndex != nullptr)
        selectedIndex->GetValueChangedEventProvider().AddNotify(&indexListener);
}

void CDirectoryMenuBuilder::Disconnect()
{
    // The two setters also remove the listeners, which is why these objects are not simply set to
    // null like the rest. Menu and entries stay as they are.
    SetFilePathString(nullptr);
    SetSelectedIndexParam(nullptr);
    fileName = nullptr;
    rootIndexParam = nullptr;
    selectedIndexInfo = nullptr;
    notification = nullptr;
}

bool CDirectoryMenuBuilder::Accepts(const std::string& extension) const
{
    // An empty set lets every file through.
    return extensions.empty() || extensions.count(Lower(extension)) != 0;
}

int32_t CDirectoryMenuBuilder::RootIndexOf(const std::string& path) const
{
    for (size_t i = 0; i < roots.size(); ++i) {
        std::string root = roots[i];
        // The closing separator keeps the root "Skins\A" from matching "Skins\AB\x.txt". The first
        // match wins, so with the roots "Skins" and "Skins\A" a file under the second gets index
        // 0.
        if (!root.empty() && root.back() != '\\')
            root += '\\';
        if (path.compare(0, root.size(), root) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void CDirectoryMenuBuilder::Rebuild()
{
    // Without a bound path or index the builder alone remembers the choice: the rescan keeps its mark.
    std::string chosenPath;
    int32_t chosenRoot = -1;
    if (selection >= 0 && selection < static_cast<int32_t>(entries.size())) {
        chosenPath = entries[static_cast<size_t>(selection)].path;
        chosenRoot = entries[static_cast<size_t>(selection)].rootIndex;
    }
    if (menu != nullptr)
        menu->RemoveAllItems(true);
    entries.clear();
    // Reset together with the entries, so that Select does not try to uncheck an item that has
    // been removed.
    selection = -1;
    // The folder count runs across all roots, so a large first root leaves less for the later
    // ones.
    scannedFolders = 0;
    if (menu != nullptr) {
        for (const std::string& root : roots)
            Scan(root, *menu, 0);
    }
    if (selectedIndexInfo != nullptr) {
        // A narrower range clamps the index: that change is the builder's own.
        selecting = true;
        // The highest valid index: 12 entries give 11, and an empty list gives -1.
        selectedIndexInfo->SetMax(static_cast<double>(entries.size()) - 1.0);
        selecting = false;
    }
    int32_t index = -1;
    if (filePath != nullptr) {
        const char* path = filePath->GetValue();
        if (path != nullptr && *path != '\0') {
            const int32_t root = rootIndexParam != nullptr ? ToIndex(rootIndexParam->GetValue()) : -1;
            index = Find(NormalizeFilePath(path).c_str(), root);
        }
    }
    // The path has precedence; the index counts only when there is no path or no entry matches it.
    if (index < 0 && selectedIndex != nullptr)
        index = ToIndex(selectedIndex->GetValue());
    if (filePath == nullptr && selectedIndex == nullptr && !chosenPath.empty()) {
        // Only the mark: the other bound objects hold this entry's values already.
        const int32_t kept = Find(chosenPath.c_str(), chosenRoot);
        if (kept >= 0) {
            const CEntry& entry = entries[static_cast<size_t>(kept)];
            entry.menu->SetItemChecked(entry.item, true);
            selection = kept;
        }
        return;
    }
    // A valid index writes the bound objects again, so they agree with the new list. With -1, or
    // index 7 among 5 entries, nothing is written and no entry is marked.
    Select(index);
}

void CDirectoryMenuBuilder::Scan(const std::string& folder, GUI::IMenu& into, int32_t depth)
{
    // Roots have depth 0, so folders are read down to depth MaxDepth - 1.
    if (depth >= MaxDepth || scannedFolders >= MaxFolders)
        return;
    ++scannedFolders;
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::error_code error;
    // A folder holding more than the bounds is listed no further: its first names are what it shows.
    const size_t listed = static_cast<size_t>(MaxFolders) + static_cast<size_t>(MaxEntries);
    // With the error code, an unreadable folder lists nothing instead of throwing, and an error on
    // the way ends the loop but keeps the names read so far.
    for (std::filesystem::directory_iterator it(SystemPath(folder), error), end;
         !error && it != end && folders.size() + files.size() < listed; it.increment(error)) {
        const std::string name = ZMPathFromSystem(it->path().filename().string().c_str());
        if (name.empty() || name == "." || name == "..")
            continue;
        std::error_code kind;
        // Links to folders are skipped because one that points back to a parent would be scanned
        // again and again. Links to files pass the test below and are listed.
        if (it->is_symlink(kind) && it->is_directory(kind))
            continue;
        if (it->is_directory(kind))
            folders.push_back(name);
        else if (it->is_regular_file(kind))
            files.push_back(name);
    }
    // The system lists in no fixed order; names sort byte-wise.
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    // "Skins" and "Skins\" both give the prefix "Skins\".
    const std::string prefix = !folder.empty() && folder.back() == '\\' ? folder : folder + '\\';
    for (const std::string& name : folders) {
        // Tested before the submenu is made, so that using up the folder count adds no empty
        // submenus.
        if (scannedFolders >= MaxFolders)
            break;
        auto* sub = new GUI::CMenu(name.c_str());
        into.AddSubMenu(sub, true);
        // Subfolders are scanned before this folder's own files, so the files inside them get the
        // lower indexes.
        Scan(prefix + name, *sub, depth + 1);
    }
    for (const std::string& file : files) {
        // The limit covers the entries of all roots together.
        if (entries.size() >= static_cast<size_t>(MaxEntries))
            break;
        // Only the last dot splits the name: "a.tar.gz" gives "a.tar" and ".gz". A name such as
        // ".cfg" leaves nothing before the dot and is skipped below.
        const size_t dot = file.rfind('.');
        const std::string extension = dot != std::string::npos ? file.substr(dot) : std::string();
        const std::string name = dot != std::string::npos ? file.substr(0, dot) : file;
        if (!Accepts(extension) || name.empty())
            continue;
        CEntry entry;
        entry.path = prefix + file;
        entry.name = name;
        entry.rootIndex = RootIndexOf(entry.path);
        // The item number returned below belongs to this menu, so the entry keeps both for setting
        // the check mark.
        entry.menu = &into;
        // The command takes the current list size as its index, which is the position the entry
        // gets when it is appended below. Nothing may be appended in between.
        auto* action =
            new DataModel::Objects::CAction(new CSelectEntryCommand(*this, static_cast<int32_t>(entries.size())), true);
        action->GetActionInfo().SetName(name.c_str());
        entry.item = into.AddItem(action, true, nullptr);
        entries.push_back(std::move(entry));
    }
}

void CDirectoryMenuBuilder::Select(int32_t index)
{
    const bool inside = index >= 0 && index < static_cast<int32_t>(entries.size());
    // An index outside the list writes nothing to the bound objects; it only clears the mark
    // further down.
    if (inside && !selecting) {
        selecting = true;
        const CEntry& entry = entries[static_cast<size_t>(index)];
        // The root index is written before the path and the selected index last, so a listener on
        // the path already finds the new root, and one on the index finds all the other values in
        // place.
        if (rootIndexParam != nullptr) {
            rootIndexParam->Capture();
            rootIndexParam->SetValue(static_cast<double>(entry.rootIndex));
            rootIndexParam->Release();
        }
        if (filePath != nullptr) {
            filePath->Capture();
            filePath->SetValue(entry.path.c_str());
            filePath->Release();
        }
        if (fileName != nullptr) {
            fileName->Capture();
            fileName->SetValue(entry.name.c_str());
            fileName->Release();
        }
        if (DataModel::Objects::ICaptureParam* param = selectedIndex) {
            // The builder's listener is off during its own write, so a choice from the menu does
            // not come back through OnIndexChanged and run the notification.
            param->GetValueChangedEventProvider().RemoveNotify(&indexListener);
            param->Capture();
            param->SetValue(static_cast<double>(index));
            param->Release();
            param->GetValueChangedEventProvider().AddNotify(&indexListener);
        }
        selecting = false;
    }
    const int32_t next = inside ? index : -1;
    // Only the mark is left alone for the same entry; the bound values above have been written
    // again.
    if (next == selection)
        return;
    if (selection >= 0 && selection < static_cast<int32_t>(entries.size())) {
        const CEntry& current = entries[static_cast<size_t>(selection)];
        // The old mark is cleared through its own entry's menu, as the two entries may sit in
        // different submenus.
        current.menu->SetItemChecked(current.item, false);
    }
    if (next >= 0) {
        const CEntry& chosen = entries[static_cast<size_t>(next)];
        chosen.menu->SetItemChecked(chosen.item, true);
    }
    selection = next;
}

int32_t CDirectoryMenuBuilder::Find(const char* path, int32_t rootIndex) const
{
    if (path == nullptr)
        return -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].path == path && (rootIndex == -1 || entries[i].rootIndex == rootIndex))
            return static_cast<int32_t>(i);
    }
    // The root index is only a preference: if path matches under root 0 but root 1 was asked for,
    // the second search finds it. That call passes -1, so the recursion ends after one step.
    return rootIndex != -1 ? Find(path, -1) : -1;
}

void CDirectoryMenuBuilder::OnPathChanged()
{
    if (selecting || filePath == nullptr)
        return;
    const char* value = filePath->GetValue();
    const std::string path = NormalizeFilePath(value != nullptr ? value : "").c_str();
    // When the path is already the chosen one, the choice stays. This matters when overlapping
    // roots list a file twice, as a new search could move the mark to the other entry.
    if (selection >= 0 && selection < static_cast<int32_t>(entries.size()) &&
        entries[static_cast<size_t>(selection)].path == path)
        return;
    const int32_t root = rootIndexParam != nullptr ? ToIndex(rootIndexParam->GetValue()) : -1;
    // A path without an entry clears the mark but leaves the bound values as they are.
    Select(Find(path.c_str(), root));
}

void CDirectoryMenuBuilder::OnIndexChanged()
{
    if (selecting || selectedIndex == nullptr)
        return;
    const int32_t index = ToIndex(selectedIndex->GetValue());
    // Unlike an unknown path, an index outside the list leaves the current choice and its mark in
    // place.
    if (index < 0 || index >= static_cast<int32_t>(entries.size()))
        return;
    Select(index);
    // Runs after Select, so the command finds the path, name and root index of the new entry
    // already written.
    if (notification != nullptr)
        notification->Execute();
}

} // namespace Pellit::AppEngine
