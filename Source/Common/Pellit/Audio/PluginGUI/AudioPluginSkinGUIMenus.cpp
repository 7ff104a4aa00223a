// The editor's menus (the main menu and the presets menu), the maker's pages and the about box.

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUI.h"
#include "Common/Pellit/Audio/PluginGUI/AudioPluginSkinGUIHelpers.h"
#include "Common/Pellit/AppEngine/UI/SkinAboutDialog.h"
#include "Common/Pellit/Audio/DSP/PluginCreationInfo.h"
#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"
#include "Common/Pellit/Audio/Plugin/PresetsManager.h"
#include "Common/Pellit/GUI/Win32/MessageBoxes.h"
#include "Common/Pellit/GUI/Win32/WindowUtilities.h"
#include "Common/Pellit/System/Files.h"
#include "Platform/Shell/ShellExecute.h"
#include "Platform/User/WinUser.h"

namespace Pellit::Audio::Plugin {

using EditorDetail::IsEmpty;

namespace {

constexpr const char* kMakerName = "Quillfen Audio";
// Written without a closing slash, because the paths handed to MakerPage start with one. AboutText
// prints it as it stands.
constexpr const char* kMakerSite = "https://www.quillfenaudio.com";
constexpr const char* kLegalNoticeLabel = "Legal notice:";

// A menu entry made for one opening of a menu: runs the callable; the menu owns it.
template <class F>
DataModel::Objects::CAction* MakeEntry(const char* label, F function, bool enabled = true)
{
    // The callable moves to the heap together with its captures and runs after the function that
    // built the entry may have returned. Capture this and copies of values, never references to
    // locals of the builder.
    auto* action = new DataModel::Objects::CAction(new Core::TCallCommand<F>(std::move(function)), true);
    action->GetActionInfo().SetName(label);
    action->SetEnabled(enabled);
    return action;
}

Core::C2DPoint MousePosition()
{
    // Starts at zero, so a failed GetCursorPos gives the point 0, 0 instead of random coordinates.
    // On success the values are screen coordinates.
    POINT point{};
    ::GetCursorPos(&point);
    return Core::C2DPoint{static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)};
}

// The format must be a literal with at most two int conversions; with only one, the second
// argument is ignored. The longest format used here, two numbers with "/" and " - ", needs at most
// 26 characters even for extreme values, so 32 bytes hold it with the terminator.
std::string Formatted(const char* format, int32_t first, int32_t second = 0)
{
    char text[32];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

} // namespace

// Builds the menu anew at each opening, so check marks, enabled states and skin lists match the
// current state. The flag passed with each item or submenu tells who owns it: true for what is
// made here, false for the editor's own actions, which must outlive the menu because skins and
// later openings use them too.
void CAudioPluginSkinGUI::OpenMenu()
{
    const bool globalSkin = IsUsingGlobalSkin();
    // Enables "Save As Global Skin" and "Use Global Skin". While the preset shows the global skin
    // there is nothing to save as global and nothing to switch back from, so both are grey.
    const bool ownSkin = !globalSkin;
    // Entries for this opening only; the menu owns them.
    DataModel::Objects::CAction* getSkins = MakeEntry("Get More Skins", [this] { OpenSkinsWebPage(); });
    DataModel::Objects::CAction* loadSkin = MakeEntry("Load...", [this] { ChoosePresetSkinFile(); });
    DataModel::Objects::CAction* saveGlobal = MakeEntry(
        "Save As Global Skin", [this] { SaveAsGlobalSkin(); }, ownSkin);
    DataModel::Objects::CAction* useGlobal = MakeEntry(
        "Use Global Skin", [this] { UseGlobalSkin(); }, ownSkin);
    DataModel::Objects::CAction* presetSettings = MakeEntry("Preset Settings...", [this] { OpenPresetSettings(-1); });
    DataModel::Objects::CAction* globalSettings = MakeEntry("Global Settings...", [this] { OpenGlobalSettings(); });
    // Read before the folders are scanned and the presets refreshed, so the menu appears where the
    // pointer was when the command ran, even if that work takes a while and the mouse moves on.
    const Core::C2DPoint at = MousePosition();

    GUI::CPopupMenu menu;
    if (connections.presetsManager != nullptr) {
        auto* presets = new GUI::CMenu("Presets");
        BuildPresetsMenu(*presets);
        menu.AddSubMenu(presets, true);
        menu.AddSeparator();
    }
    auto* skins = new GUI::CMenu("Preset Skin");
    if (const IAudioPluginDataPath* paths = connections.dataPath) {
        // These folders live only to the end of this block and are gone when the menu is tracked.
        // Entries made from them must hold copies, as AddSkinFolderItems does with the path.
        SkinFolder factory, user;
        const int32_t found = ScanSkinsFolder(paths->GetFactorySkinsFolder(), factory, false) +
                              ScanSkinsFolder(paths->GetUserSkinsFolder(), user, true);
        if (found > 0) {
            // The separator depends on the entries really added, so an empty factory or user
            // folder leaves no stray line above "Use Global Skin".
            if (AddSkinFolderItems(*skins, factory) > 0)
                skins->AddSeparator();
            if (AddSkinFolderItems(*skins, user) > 0)
                skins->AddSeparator();
        }
    }
    // AddItem's result identifies the new entry for the check mark. With the global skin in use
    // the entry is both checked and disabled, so it shows the state without offering the command.
    skins->SetItemChecked(skins->AddItem(useGlobal, true, nullptr), globalSkin);
    skins->AddItem(loadSkin, true, nullptr);
    skins->AddSeparator();
    skins->AddItem(saveGlobal, true, nullptr);
    menu.AddSubMenu(skins, true);
    menu.AddSeparator();
    // Without an undo history both actions are null and their entries are left out.
    if (undoAction != nullptr)
        menu.AddItem(undoAction.get(), false, nullptr);
    if (redoAction != nullptr)
        menu.AddItem(redoAction.get(), false, nullptr);
    menu.AddSeparator();
    menu.AddItem(presetSettings, true, nullptr);
    menu.AddItem(globalSettings, true, nullptr);
    menu.AddSeparator();
    const IAudioPluginDataPath* paths = connections.dataPath;
    if (paths != nullptr && !IsEmpty(paths->GetManualFilePath()) && System::FileExists(paths->GetManualFilePath()))
        menu.AddItem(actions[UserManualAction].get(), false, nullptr);
    menu.AddItem(actions[CheckForUpdatesAction].get(), false, nullptr);
    menu.AddItem(getSkins, true, nullptr);
    menu.AddSeparator();
    if (paths != nullptr && !IsEmpty(paths->GetLegalFolder()) && System::FileExists(paths->GetLegalFolder()))
        menu.AddItem(actions[LegalInformationAction].get(), false, nullptr);
    menu.AddItem(actions[AboutAction].get(), false, nullptr);
    menu.Track(skinWidget, at);
}

void CAudioPluginSkinGUI::OpenPresetsMenu()
{
    GUI::CPopupMenu menu;
    // Taken before BuildPresetsMenu, which refreshes the presets, for the same reason as in
    // OpenMenu.
    const Core::C2DPoint at = MousePosition();
    BuildPresetsMenu(menu);
    menu.Track(skinWidget, at);
}

// Calls itself for each subfolder, which becomes a submenu placed above the folder's own skins.
// The count includes nested skins: a subfolder with 2 skins beside 3 loose ones gives 5.
int32_t CAudioPluginSkinGUI::AddSkinFolderItems(GUI::IMenu& menu, const Containers::IFolder<const SkinFile&>& folder)
{
    int32_t count = 0;
    for (int32_t i = 0; i < folder.GetSubFoldersCount(); ++i) {
        const Containers::IFolder<const SkinFile&>& sub = folder.GetSubFolder(i);
        auto* subMenu = new GUI::CMenu(sub.GetName());
        menu.AddSubMenu(subMenu, true);
        count += AddSkinFolderItems(*subMenu, sub);
    }
    for (int32_t i = 0; i < folder.GetItemsCount(); ++i) {
        const SkinFile& skin = folder.GetItem(i);
        // A copy, since the folder is destroyed before the user picks an entry; the callable then
        // owns the path it needs.
        std::string path = skin.path.c_str();
        menu.AddItem(MakeEntry(skin.name.c_str(), [this, path] { ChoosePresetSkin(path.c_str()); }), true, nullptr);
        ++count;
    }
    return count;
}

void CAudioPluginSkinGUI::BuildPresetsMenu(GUI::IMenu& menu)
{
    IPresetsManager* presets = connections.presetsManager;
    if (presets == nullptr)
        return;
    IAudioPluginDefaultSettings* defaults = connections.defaultSettings;
    // The setting is -1 when program changes are not followed, 0 for all channels and 1 to 16 for
    // a single one, so any value from 0 up turns the numbering on.
    const bool programChange = defaults != nullptr && defaults->GetProgramChangeChannel() >= 0;
    if (presets->GetFactoryPresets().GetCount() == 0 && presets->GetUserPresets().GetCount() == 0)
        menu.SetItemEnabled(menu.AddTextItem("(None)", nullptr), false);
    // A bank of -1 switches off the number prefixes in both helper methods. With numbering on, the
    // factory presets are bank 0 and the user presets start at bank 1, even when there are no
    // factory presets.
    int32_t bank = programChange ? 0 : -1;
    if (presets->GetFactoryPresets().GetCount() != 0)
        AddPresetSubfolderMenu(menu, presets->GetFactoryFolder(), presets->GetFactoryPresets(), bank, 0);
    if (programChange)
        bank = 1;
    presets->RefreshPresets();
    AddPresetFolderItems(menu, presets->GetUserFolder(), presets->GetUserPresets(), bank, 0, true);
    menu.AddSeparator();
    if (defaults != nullptr) {
        auto* channels = new GUI::CMenu("MIDI Program Change");
        // Adds 18 entries in rising order from -1 to 16; the check mark below relies on this
        // order. Each callable captures its own copy of channel.
        for (int32_t channel = -1; channel <= 16; ++channel) {
            const std::string label = channel == -1  ? std::string("Disabled")
                                      : channel == 0 ? std::string("All Channels")
                                                     : Formatted("Channel %d", channel);
            channels->AddItem(MakeEntry(label.c_str(), [this, channel] { SetProgramChangeChannel(channel); }), true,
                              nullptr);
        }
        // Turns the channel into a position in the submenu: -1 gives 0, 0 gives 1 and 16 gives 17.
        // Adding 1 also keeps the value from being negative before the cast to unsigned.
        channels->SetItemChecked(static_cast<uint32_t>(defaults->GetProgramChangeChannel() + 1), true);
        menu.AddSubMenu(channels, true);
        menu.AddSeparator();
    }
    // Loading, saving, copying and the user default all work on the plug-in state, so without a
    // state connection the whole group is left out.
    if (connections.state != nullptr) {
        menu.AddItem(actions[LoadAction].get(), false, nullptr);
        menu.AddItem(actions[SaveAction].get(), false, nullptr);
        menu.AddItem(actions[SaveAsAction].get(), false, nullptr);
        menu.AddSeparator();
        menu.AddItem(actions[CopyAction].get(), false, nullptr);
        menu.AddItem(actions[PasteAction].get(), false, nullptr);
        menu.AddSeparator();
        menu.AddItem(actions[SaveAsUserDefaultAction].get(), false, nullptr);
        menu.AddItem(actions[ClearUserDefaultAction].get(), false, nullptr);
    }
}

int32_t CAudioPluginSkinGUI::AddPresetSubfolderMenu(GUI::IMenu& menu, const IPresetFolder& folder, IPresets& presets,
                                                    int32_t bank, int32_t program)
{
    std::string name = folder.GetName() != nullptr ? folder.GetName() : "";
    // The precision pads the number to three digits: bank 1 and a folder named "Bass" give "001 -
    // Bass".
    if (bank != -1)
        name = Formatted("%.3d - ", bank) + name;
    auto* subMenu = new GUI::CMenu(name.c_str());
    menu.AddSubMenu(subMenu, true);
    // An empty folder keeps its submenu with a grey placeholder. Returning 0 leaves the caller's
    // program number where it was, though with a bank per subfolder the empty one still uses up a
    // bank.
    if (folder.GetSubFoldersCount() == 0 && folder.GetItemsCount() == 0) {
        subMenu->SetItemEnabled(subMenu->AddTextItem("(None)", nullptr), false);
        return 0;
    }
    return AddPresetFolderItems(*subMenu, folder, presets, bank, program, false);
}

// Adds subfolders first and then the folder's own presets, numbering in that same order. Since
// bank and program are passed by value, the caller learns of progress only through the returned
// count.
int32_t CAudioPluginSkinGUI::AddPresetFolderItems(GUI::IMenu& menu, const IPresetFolder& folder, IPresets& presets,
                                                  int32_t bank, int32_t program, bool bankPerSubfolder)
{
    int32_t added = 0;
    for (int32_t i = 0; i < folder.GetSubFoldersCount(); ++i) {
        // Within one bank the numbers run on. Two subfolders holding just 3 and 2 presets take
        // programs 0 to 2 and 3 to 4, and the folder's own presets go on from 5.
        program += AddPresetSubfolderMenu(menu, folder.GetSubFolder(i), presets, bank, program);
        // Used for the user presets: subfolders A and B become banks 1 and 2, each starting at
        // program 0, and the loose presets after them fall into bank 3.
        if (bankPerSubfolder && bank != -1) {
            ++bank;
            program = 0;
        }
    }
    for (int32_t i = 0; i < folder.GetItemsCount(); ++i) {
        const int32_t index = folder.GetItem(i);
        // A folder tree may name presets that a rescan removed.
        if (index < 0 || index >= presets.GetCount())
            continue;
        IPreset* preset = presets.GetItem(index);
        if (preset == nullptr)
            continue;
        std::string label = preset->GetName() != nullptr ? preset->GetName() : "";
        // A MIDI program change carries 0 to 127, so presets past the 128th of a bank stay
        // selectable in the menu but get no number. Bank 1 and program 5 give "001/005 - " before
        // the name.
        if (bank != -1 && program < 128)
            label = Formatted("%.3d/%.3d - ", bank, program) + label;
        // The entry holds a plain pointer to the preset, so the preset must stay alive for as long
        // as the menu can run the entry.
        menu.AddItem(MakeEntry(label.c_str(), [this, preset] { SelectPreset(*preset); }), true, nullptr);
        // Advances only for entries really added, so an index skipped above leaves no gap in the
        // numbers.
        ++program;
        ++added;
    }
    return added;
}

// Saves at once, so the choice does not depend on the global settings dialog being confirmed
// later. Without global default settings nothing happens.
void CAudioPluginSkinGUI::SetProgramChangeChannel(int32_t channel)
{
    if (IAudioPluginDefaultSettings* defaults = connections.defaultSettings) {
        defaults->SetProgramChangeChannel(channel);
        defaults->Save();
    }
}

// The path must begin with a slash and carry no query of its own, as "?plugin" is appended
// directly: "/Skins/" ends up as "/Skins/?plugin" after the site.
std::string CAudioPluginSkinGUI::MakerPage(const char* path) { return std::string(kMakerSite) + path + "?plugin"; }

void CAudioPluginSkinGUI::OpenWebsite()
{
    ::ShellExecuteA(skinWidget.GetHandle(), "open", MakerPage("/").c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CAudioPluginSkinGUI::OpenSkinsWebPage()
{
    ::ShellExecuteA(skinWidget.GetHandle(), "open", MakerPage("/Skins/").c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Tests the path again although OpenMenu hides the entry without a manual, because the action can
// also be run from outside the menu.
void CAudioPluginSkinGUI::OpenManual()
{
    const IAudioPluginDataPath* paths = connections.dataPath;
    if (paths == nullptr || IsEmpty(paths->GetManualFilePath()))
        return;
    ::ShellExecuteA(skinWidget.GetHandle(), "open", paths->GetManualFilePath(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CAudioPluginSkinGUI::OpenLegalInformation()
{
    const IAudioPluginDataPath* paths = connections.dataPath;
    if (paths == nullptr || IsEmpty(paths->GetLegalFolder()))
        return;
    ::ShellExecuteA(skinWidget.GetHandle(), "open", paths->GetLegalFolder(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::string CAudioPluginSkinGUI::AboutText()
{
    const DSP::IConstFilterProductInfo* product = connections.productInfo;
    // Building a std::string from a null pointer is undefined, so null becomes an empty text here.
    auto text = [](const char* value) { return std::string(value != nullptr ? value : ""); };
    std::string about;
    if (product != nullptr) {
        about = text(product->GetName());
        if (!IsEmpty(product->GetVersion()))
            about += " (v" + text(product->GetVersion()) + ")";
    } else {
        about = "This Plug-in";
    }
    about += "\n";
    about += std::string("\nPowered by ") + kMakerName + "\n" + kMakerSite;
    about += "\n";
    // Name, author and comment each get a line only when the skin supplies them, whereas
    // MakeAboutBox fills in placeholders for a missing name or author.
    if (!IsEmpty(skinWidget.GetName()))
        about += "\nSkin: " + text(skinWidget.GetName());
    if (!IsEmpty(skinWidget.GetAuthor()))
        about += "\nSkin design: " + text(skinWidget.GetAuthor());
    if (!IsEmpty(skinWidget.GetComment()))
        about += "\nSkin comment: " + text(skinWidget.GetComment());
    about += "\nPSML engine version: " + text(skinWidget.GetEngineLanguageVersion());
    if (product != nullptr)
        about += std::string("\n\n") + kLegalNoticeLabel + " " + text(product->GetLegalNotice());
    return about;
}

// Turns a missing data path or a null file name into an empty string, so callers need to test only
// for empty.
const char* CAudioPluginSkinGUI::GetAboutSkinFile() const
{
    const IAudioPluginDataPath* paths = connections.dataPath;
    return paths != nullptr && paths->GetAboutSkinFilePath() != nullptr ? paths->GetAboutSkinFilePath() : "";
}

std::unique_ptr<AppEngine::CGUISkinAboutDialog> CAudioPluginSkinGUI::MakeAboutBox(const char* skinFile)
{
    // Null is returned only for an empty file name. DisplayAbout rules that case out first and
    // then uses the dialog directly.
    if (IsEmpty(skinFile))
        return nullptr;
    auto dialog = std::make_unique<AppEngine::CGUISkinAboutDialog>(skinFile);
    if (const DSP::IConstFilterProductInfo* product = connections.productInfo)
        dialog->SetProductInfo(*product);
    auto orDefault = [](const char* value, const char* fallback) { return IsEmpty(value) ? fallback : value; };
    dialog->SetSkinDefine("SKIN_NAME", orDefault(skinWidget.GetName(), "No Name"));
    dialog->SetSkinDefine("SKIN_AUTHOR", orDefault(skinWidget.GetAuthor(), "Unknown"));
    dialog->SetSkinDefine("SKIN_ENGINE_VERSION", skinWidget.GetEngineLanguageVersion());
    return dialog;
}

void CAudioPluginSkinGUI::DisplayAbout()
{
    const DSP::IConstFilterProductInfo* product = connections.productInfo;
    const char* about = GetAboutSkinFile();
    // The skinned box is tried first. If its file is missing or the dialog cannot be created,
    // control falls through to the plain message box, so the command shows something either way.
    if (!IsEmpty(about) && System::FileExists(about)) {
        std::unique_ptr<AppEngine::CGUISkinAboutDialog> dialog = MakeAboutBox(about);
        if (dialog->Create(isolation.GetHandle())) {
            // Centred while still hidden, so the user does not see the dialog jump. RunModal
            // returns when it is closed, and the window is destroyed before the dialog object
            // goes.
            GUI::Win32::CenterWindow(*dialog);
            dialog->SetVisible(true);
            dialog->RunModal();
            dialog->Destroy();
            return;
        }
    }
    const std::string title =
        std::string("About ") +
        (product != nullptr && product->GetName() != nullptr ? product->GetName() : "This Plug-in");
    GUI::Win32::ShowInfoMessage(skinWidget.GetHandle(), AboutText().c_str(), title.c_str());
}

} // namespace Pellit::Audio::Plugin
