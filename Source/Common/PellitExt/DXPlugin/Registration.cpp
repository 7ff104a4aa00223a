/*
 * Writes, removes and looks up the two class-root keys that list a filter for hosts. Each path
 * ends in the braced text of the class id, so the id is converted first, and one that does not
 * convert touches no key. Registration and removal cover both keys, while the lookup asks only for
 * the MfxSoftSynths one.
 */
#include "Common/PellitExt/DXPlugin/Registration.h"

#include <cstring>

#include "Platform/COM/CodePage.h"
#include "Platform/COM/Com.h"

namespace PellitExt::DXPlugin {

namespace {

constexpr REGSAM kFullAccess = 0xF003F;

std::string ToAnsi(const WCHAR* text, int maxBytes)
{
    if (!text)
        return {};
    std::string out(static_cast<size_t>(maxBytes), '\0');
    // The length -1 makes the result count the NUL: "AB" gives n = 3, and the resize below leaves
    // 2. Text needing more than maxBytes fails the call and becomes empty instead of being cut.
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), maxBytes, nullptr, nullptr);
    if (n <= 0)
        return {};
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

bool SetText(HKEY key, const char* value, const std::string& text)
{
    // Stored with its NUL, so that readers that trust the size get a terminated string.
    return RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

bool WriteKey(const std::string& path, const std::string& description)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool ok = SetText(key, "Description", description) && SetText(key, "HelpFilePath", "") &&
                    SetText(key, "HelpFileTopic", "");
    RegCloseKey(key);
    return ok;
}

} // namespace

std::string ClassIdText(REFCLSID clsid)
{
    WCHAR text[64] = {};
    if (StringFromGUID2(clsid, text, 64) == 0)
        return {};
    return ToAnsi(text, 64);
}

LSTATUS DeleteRegistryTree(HKEY root, const char* path)
{
    HKEY key = nullptr;
    if (const LSTATUS status = RegOpenKeyExA(root, path, 0, kFullAccess, &key); status != ERROR_SUCCESS)
        return status;
    for (;;) {
        // Deleting a sub-key moves the next one to index 0, so the index stays 0 until the
        // enumeration fails.
        char name[256];
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // RegDeleteKeyA refuses a key that still has sub-keys, so the children go first. A failure
        // must end the loop, because index 0 would return the same child again.
        if (const LSTATUS status = DeleteRegistryTree(key, name); status != ERROR_SUCCESS) {
            RegCloseKey(key);
            return status;
        }
    }
    RegCloseKey(key);
    return RegDeleteKeyA(root, path);
}

bool RegisterHostKeys(REFCLSID clsid, const WCHAR* displayName)
{
    const std::string id = ClassIdText(clsid);
    if (id.empty())
        return false;
    // A null or empty name, or one over 259 bytes, gives an empty description, and then neither
    // key is written.
    const std::string description = ToAnsi(displayName, 260);
    if (!description.empty())
        WriteKey("DXPlugins\\" + id, description);
    if (description.empty())
        return false;
    return WriteKey("MfxSoftSynths\\" + id, description);
}

void UnregisterHostKeys(REFCLSID clsid)
{
    const std::string id = ClassIdText(clsid);
    if (id.empty())
        return;
    DeleteRegistryTree(HKEY_CLASSES_ROOT, ("DXPlugins\\" + id).c_str());
    DeleteRegistryTree(HKEY_CLASSES_ROOT, ("MfxSoftSynths\\" + id).c_str());
}

bool IsDXiRegistered(const std::vector<CLSID>& filterClasses)
{
    for (const CLSID& clsid : filterClasses) {
        const std::string id = ClassIdText(clsid);
        // An id that does not convert is passed over and cannot make the answer false; an empty
        // list gives true.
        if (id.empty())
            continue;
        HKEY key = nullptr;
        if (RegOpenKeyA(HKEY_CLASSES_ROOT, ("MfxSoftSynths\\" + id).c_str(), &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
    }
    return true;
}

} // namespace PellitExt::DXPlugin
