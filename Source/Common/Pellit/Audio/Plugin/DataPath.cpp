/*
 * Works out where a plug-in finds its model, skin, preset, manual and legal files and where it
 * keeps user data and settings, storing each result in a path slot. The constructor starts from
 * the module's own path, BuildSharedDataPaths from a tree above the executable's data folder. Both
 * get their per-user base folders from ShellSubFolder, and when it returns an empty text the slots
 * that depend on it are not set. User folders are created on the way, whereas the shipped files
 * and folders are only named.
 */
#include "Common/Pellit/Audio/Plugin/DataPath.h"

#include <memory>
#include <string>

#include "Common/Pellit/Audio/Plugin/PackageInfo.h"
#include "Common/Pellit/System/Files.h"
#include "Common/Pellit/System/ModulePath.h"
#include "Common/Pellit/System/Path.h"

namespace Pellit::Audio::Plugin {

namespace {

using System::CPath;

constexpr const char* kDefaultVendor = "Quillfen Audio";

std::string Take(char* text)
{
    // Owning the array before the copy frees it even if building the string throws; a null text
    // becomes an empty string.
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

std::string TitleOf(const char* path) { return Take(CPath(path).GetTitle()); }

CPath Join(const CPath& base, std::initializer_list<const char*> components)
{
    CPath path(base);
    for (const char* component : components)
        path.Append(component);
    return path;
}

CPath AsFolder(CPath path)
{
    path.Normalize();
    path.EnsureTrailingSeparator();
    return path;
}

CPath CreatedFolder(CPath path)
{
    // Creation uses the normalized path, and that same path is returned whether or not the tree
    // could be created.
    path = AsFolder(path);
    System::CreateFolderTree(path.c_str());
    return path;
}

// shell \ first \ second, every level created; "" when the shell folder is unknown, so that nothing is
// ever created relative to the host's working folder.
std::string ShellSubFolder(bool (*shellFolder)(char**), const char* first, const char* second)
{
    char* shell = nullptr;
    const bool known = shellFolder(&shell);
    // Taken before the check, so that a text handed out by a failing call is freed too.
    const std::string base = Take(shell);
    if (!known || base.empty())
        return std::string();
    return Take(CPath::MakeFolderPath(base.c_str(), first, second));
}

// The text still belongs to the package. Without a package it is empty, but a getter's own result
// passes through unchecked, which is why IsEmpty also accepts null.
const char* PackageText(const IPackageInfo* package, const char* (IPackageInfo::*text)() const)
{
    return package != nullptr ? (package->*text)() : "";
}

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

} // namespace

CAudioPluginDllFilePaths::CAudioPluginDllFilePaths(const IPackageInfo* package, const char* modulePath)
{
    const std::string module = modulePath != nullptr ? std::string(modulePath)
                                                     : std::string(System::CModulePath::FromAddress(nullptr).GetPath());
    char* dataText = nullptr;
    System::GetDataFolderOf(module.c_str(), &dataText);
    const CPath data(Take(dataText).c_str());
    const std::string title = TitleOf(module.c_str());

    const char* vendor = PackageText(package, &IPackageInfo::GetVendor);
    // A missing vendor and an empty one both fall back to the default here, unlike in
    // BuildSharedDataPaths, where a package's empty vendor is kept.
    if (IsEmpty(vendor))
        vendor = kDefaultVendor;
    const std::string app = ShellSubFolder(&System::GetUserAppDataFolder, vendor, title.c_str());

    SetPath(ModelFile, Join(data, {"Model", "model.model"}).c_str());
    SetPath(SharedModelFile, Join(data, {"Model", "shared.model"}).c_str());
    SetPath(GlobalModelFile, Join(data, {"Model", "global.model"}).c_str());
    SetPath(ManualFile, Join(data, {"manual.pdf"}).c_str());
    SetPath(AboutSkinFile, Join(data, {"About", "about.xml"}).c_str());
    SetPath(LegalFolder, AsFolder(Join(data, {"Legal"})).c_str());
    const CPath skins = AsFolder(Join(data, {"Skins"}));
    SetPath(FactorySkinsFolder, skins.c_str());
    SetPath(DefaultSkinFile, Join(skins, {"default.xml"}).c_str());
    SetPath(FactoryPresetsFolder, AsFolder(Join(data, {"Presets"})).c_str());

    // The documents folder prefers the package name, while the application data folder above is
    // keyed by the module's title, so the two can end in different names.
    const char* packageName = PackageText(package, &IPackageInfo::GetPackageName);
    const std::string docs =
        ShellSubFolder(&System::GetUserDocumentsFolder, vendor, IsEmpty(packageName) ? title.c_str() : packageName);
    if (!docs.empty()) {
        const CPath user = CreatedFolder(Join(CPath(docs.c_str()), {PackageText(package, &IPackageInfo::GetEdition)}));
        SetPath(UserDataFolder, user.c_str());
        SetPath(UserSkinsFolder, CreatedFolder(Join(user, {"Skins"})).c_str());
        SetPath(UserPresetsFolder, CreatedFolder(Join(user, {"Presets"})).c_str());
    }
    // Independent of the documents folder: either group of slots can be set without the other.
    if (!app.empty()) {
        SetPath(GlobalSettingsFile, Join(CPath(app.c_str()), {"global.pref"}).c_str());
        SetPath(GlobalDataFolder, AsFolder(CPath(app.c_str())).c_str());
    }
}

void BuildSharedDataPaths(CAudioPluginDummyFilePaths& paths, const char* name, const IPackageInfo* package,
                          const char* executablePath)
{
    using Slot = CAudioPluginFilePathsBase;
    const std::string exe =
        executablePath != nullptr ? std::string(executablePath) : std::string(System::CModulePath().GetPath());
    const char* pluginName = name != nullptr ? name : "";
    // The vendor of a package description counts even when empty: its level is then left out.
    const char* vendor = package != nullptr ? package->GetVendor() : kDefaultVendor;
    const char* packageName = PackageText(package, &IPackageInfo::GetPackageName);
    const char* edition = PackageText(package, &IPackageInfo::GetEdition);
    const std::string title = TitleOf(exe.c_str());

    char* exeDataText = nullptr;
    System::GetDataFolderOf(exe.c_str(), &exeDataText);
    CPath root(Take(exeDataText).c_str());
    // The root lies eight levels above the executable's data folder, so moving the executable
    // within the tree shifts every shipped path below.
    for (int i = 0; i < 8; ++i)
        root.GoToParent();
    const std::string app = ShellSubFolder(&System::GetUserAppDataFolder, vendor, title.c_str());
    // Both shell folders are keyed by the executable's title, not the plug-in's, so plug-ins run
    // by one executable share them and are told apart by name further down.
    const std::string docs = ShellSubFolder(&System::GetUserDocumentsFolder, vendor, title.c_str());

    // root \ Plugins \ kind \ name, or the package name in place of a name that has no such entry.
    auto underPlugins = [&](const char* kind, const char* file) {
        CPath path = Join(root, {"Plugins", kind, pluginName});
        if (file != nullptr)
            path.Append(file);
        // The replacement is not tested in turn, so the result may not exist. With name A and
        // package name B, a missing Plugins\Models\A\model.model gives
        // Plugins\Models\B\model.model; without a package the first path stands.
        if (!System::FileExists(path.c_str()) && package != nullptr) {
            path = Join(root, {"Plugins", kind, packageName});
            if (file != nullptr)
                path.Append(file);
        }
        return path;
    };
    // Each file is looked up on its own, so one model file may come from the name's folder and
    // another from the package's.
    paths.SetPath(Slot::ModelFile, underPlugins("Models", "model.model").c_str());
    paths.SetPath(Slot::SharedModelFile, underPlugins("Models", "shared.model").c_str());
    paths.SetPath(Slot::GlobalModelFile, underPlugins("Models", "global.model").c_str());
    paths.SetPath(Slot::ManualFile, Join(root, {"Plugins", "Doc", pluginName, "manual.pdf"}).c_str());
    paths.SetPath(Slot::AboutSkinFile, Join(root, {"Plugins", "Skins", "Generic", "About", "about.xml"}).c_str());
    paths.SetPath(Slot::LegalFolder,
                  AsFolder(Join(root, {"Plugins", "Install", "CommonFiles", "ThirdPartyLicenses"})).c_str());

    CPath skins = underPlugins("Skins", nullptr);
    // A Default subfolder, when found, replaces the skins folder itself, so default.xml is then
    // expected inside it.
    const CPath withDefault = Join(skins, {"Default"});
    if (System::FileExists(withDefault.c_str()))
        skins = withDefault;
    skins = AsFolder(skins);
    paths.SetPath(Slot::FactorySkinsFolder, skins.c_str());
    paths.SetPath(Slot::DefaultSkinFile, Join(skins, {"default.xml"}).c_str());
    paths.SetPath(Slot::FactoryPresetsFolder, AsFolder(underPlugins("Presets", nullptr)).c_str());

    // Name and edition are joined without a separator: name A with edition B gives AB-global-data
    // and AB-globalSettings.xml.
    const std::string named = std::string(pluginName) + edition;
    if (!app.empty()) {
        const CPath appFolder(app.c_str());
        // The joined temporary text lives until the end of the full statement, so its pointer
        // stays valid while Join reads it.
        paths.SetPath(Slot::GlobalDataFolder, AsFolder(Join(appFolder, {(named + "-global-data").c_str()})).c_str());
        paths.SetPath(Slot::GlobalSettingsFile, Join(appFolder, {(named + "-globalSettings.xml").c_str()}).c_str());
    }
    if (!docs.empty()) {
        CPath user(docs.c_str());
        if (package != nullptr) {
            user.Append(IsEmpty(packageName) ? pluginName : packageName);
            user.Append(edition);
        } else {
            user.Append(pluginName);
        }
        // From here on the path is normalized and ends in a separator, and the Skins and Presets
        // folders are built on that form.
        user = CreatedFolder(user);
        paths.SetPath(Slot::UserDataFolder, user.c_str());
        paths.SetPath(Slot::UserSkinsFolder, CreatedFolder(Join(user, {"Skins"})).c_str());
        paths.SetPath(Slot::UserPresetsFolder, CreatedFolder(Join(user, {"Presets"})).c_str());
    }
}

} // namespace Pellit::Audio::Plugin
