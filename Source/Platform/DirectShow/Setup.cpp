/*
 * Writes and removes the registry entries that let COM find a filter's module and let the filter
 * mapper list the filter. The server routines own the class key with its server subkey; the filter
 * routine adds merit, pins and a category entry, partly under that same class key. Removal
 * therefore works from the leaves up and drops a shared parent when DeleteIfEmpty finds nothing
 * left in it. Registration stops at the first key that cannot be created and leaves the earlier
 * ones in place.
 */
#include "Platform/DirectShow/Setup.h"

#include <string>

#include "Platform/COM/CodePage.h"
#include "Platform/COM/Com.h"
#include "Platform/Registry/Registry.h"

namespace {

std::string GuidText(REFGUID g)
{
    WCHAR w[CHARS_IN_GUID];
    StringFromGUID2(g, w, CHARS_IN_GUID);
    std::string s;
    // CHARS_IN_GUID counts the terminator, so 38 of 39 characters are copied. GUID text is plain
    // ASCII, so narrowing loses nothing.
    for (int i = 0; i < CHARS_IN_GUID - 1; ++i)
        s += static_cast<char>(w[i]);
    return s;
}

std::string Ansi(LPCWSTR w)
{
    if (!w)
        return {};
    // With a length of -1 the count includes the terminator: "Both" gives 5, and the string is cut
    // back to 4 after the conversion.
    int n = WideCharToMultiByte(CP_ACP, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.resize(static_cast<size_t>(n - 1));
    return s;
}

LSTATUS SetString(HKEY key, LPCSTR name, const std::string& value)
{
    // The size of a REG_SZ value includes its terminator, so "Both" is stored as 5 bytes.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1));
}

LSTATUS SetDword(HKEY key, LPCSTR name, DWORD value)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Creates the key and writes its default value (when given); returns the open key or null.
HKEY CreateKey(const std::string& path, const std::string* defaultValue = nullptr)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    // A null value name addresses the key's default value.
    if (defaultValue)
        SetString(key, nullptr, *defaultValue);
    return key;
}

// Removes a key when nothing is left in it; shared parents others still use stay.
void DeleteIfEmpty(const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    char name[256];
    DWORD cch = sizeof name;
    const bool hasChild = RegEnumKeyExA(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    // The first call replaced cch with the length of the name it found, so the buffer size has to
    // be set again.
    cch = sizeof name;
    const bool hasValue = RegEnumValueA(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!hasChild && !hasValue)
        RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
}

} // namespace

HRESULT AMovieSetupRegisterServer(REFCLSID clsServer, LPCWSTR szDescription, LPCSTR szFileName, LPCSTR szThreadingModel,
                                  LPCSTR szServerType)
{
    if (!szFileName)
        return E_POINTER;
    const std::string clsKey = "CLSID\\" + GuidText(clsServer);
    const std::string description = Ansi(szDescription);
    HKEY key = CreateKey(clsKey, &description);
    if (!key)
        return SELFREG_E_CLASS;
    RegCloseKey(key);
    const std::string file = szFileName;
    // The server key is a child of the class key; its default value is the module path that COM
    // loads.
    HKEY server = CreateKey(clsKey + "\\" + (szServerType ? szServerType : "InprocServer32"), &file);
    if (!server)
        return SELFREG_E_CLASS;
    LSTATUS r = SetString(server, "ThreadingModel", szThreadingModel ? szThreadingModel : "Both");
    RegCloseKey(server);
    return r == ERROR_SUCCESS ? NOERROR : SELFREG_E_CLASS;
}

HRESULT AMovieSetupUnregisterServer(REFCLSID clsServer)
{
    const std::string clsKey = "CLSID\\" + GuidText(clsServer);
    LSTATUS r = RegDeleteTreeA(HKEY_CLASSES_ROOT, clsKey.c_str());
    DeleteIfEmpty("CLSID");
    // A key that is already gone counts as success, so unregistering twice does no harm.
    return (r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND) ? NOERROR : SELFREG_E_CLASS;
}

HRESULT AMovieSetupRegisterFilter(const AMOVIESETUP_FILTER* setup, BOOL bRegister)
{
    if (!setup || !setup->clsID)
        return E_POINTER;
    const std::string clsid = GuidText(*setup->clsID);
    const std::string category = "CLSID\\" + GuidText(CLSID_LegacyAmFilterCategory) + "\\Instance";
    if (!bRegister) {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ("Filter\\" + clsid).c_str());
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid + "\\Pins").c_str());
        HKEY key = nullptr;
        // AMovieSetupRegisterServer uses the same class key, so just the merit value and the pins
        // are taken out. The key itself stays while its description or server subkey remains.
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid).c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "Merit");
            RegCloseKey(key);
        }
        DeleteIfEmpty("CLSID\\" + clsid);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, (category + "\\" + clsid).c_str());
        // Children come before parents: the category key cannot be empty until its Instance key is
        // gone, nor CLSID until the category is.
        DeleteIfEmpty(category);
        DeleteIfEmpty("CLSID\\" + GuidText(CLSID_LegacyAmFilterCategory));
        DeleteIfEmpty("Filter");
        DeleteIfEmpty("CLSID");
        return NOERROR;
    }

    const std::string name = Ansi(setup->strName);
    HKEY key = CreateKey("Filter\\" + clsid, &name);
    if (!key)
        return SELFREG_E_CLASS;
    RegCloseKey(key);

    // No default value is passed, so a description written by AMovieSetupRegisterServer survives.
    key = CreateKey("CLSID\\" + clsid);
    if (!key)
        return SELFREG_E_CLASS;
    SetDword(key, "Merit", setup->dwMerit);
    RegCloseKey(key);

    for (UINT p = 0; p < setup->nPins; ++p) {
        const AMOVIESETUP_PIN& pin = setup->lpPin[p];
        // The pin name is the key name, so two pins of one name would share a key and the later
        // values would replace the earlier.
        const std::string pinKey = "CLSID\\" + clsid + "\\Pins\\" + Ansi(pin.strName);
        key = CreateKey(pinKey);
        if (!key)
            return SELFREG_E_CLASS;
        // A BOOL may hold any non-zero number; the registry gets exactly 0 or 1.
        SetDword(key, "Direction", pin.bOutput ? 1 : 0);
        SetDword(key, "IsRendered", pin.bRendered ? 1 : 0);
        SetDword(key, "AllowedZero", pin.bZero ? 1 : 0);
        SetDword(key, "AllowedMany", pin.bMany ? 1 : 0);
        SetString(key, "ConnectsToFilter", GuidText(pin.clsConnectsToFilter ? *pin.clsConnectsToFilter : GUID_NULL));
        SetString(key, "ConnectsToPin", Ansi(pin.strConnectsToPin));
        RegCloseKey(key);
        for (UINT t = 0; t < pin.nMediaTypes; ++t) {
            const AMOVIESETUP_MEDIATYPE& type = pin.lpMediaType[t];
            // Major and minor type are nested keys without values, so two types with one major
            // type share its key. A missing GUID is written as GUID_NULL.
            const std::string typeKey = pinKey + "\\Types\\" +
                                        GuidText(type.clsMajorType ? *type.clsMajorType : GUID_NULL) + "\\" +
                                        GuidText(type.clsMinorType ? *type.clsMinorType : GUID_NULL);
            key = CreateKey(typeKey);
            if (!key)
                return SELFREG_E_CLASS;
            RegCloseKey(key);
        }
    }

    // The category entry comes last, so a filter whose keys failed earlier is not newly listed
    // there.
    key = CreateKey(category + "\\" + clsid);
    if (!key)
        return SELFREG_E_CLASS;
    SetString(key, "FriendlyName", name);
    SetString(key, "CLSID", clsid);
    SetDword(key, "Merit", setup->dwMerit);
    RegCloseKey(key);
    return NOERROR;
}
