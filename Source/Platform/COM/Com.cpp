/*
 * Provides task memory, GUID text and class lookup for in-process COM. CoCreateInstance asks
 * CoGetClassObject for a factory, which searches the registered objects first and then the
 * registry, loading the named module with dlopen. Registrations and module handles live in one
 * process-wide table behind one lock, which stays held while factories and module entry points
 * run. Handles are cached by path until CoFreeUnusedLibraries finds a module willing to go.
 * Strings returned by StringFromCLSID come from the task allocator, so callers release them with
 * CoTaskMemFree.
 */
#include "Platform/COM/Com.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/COM/CodePage.h"
#include "Platform/Kernel/OSPath.h"
#include "Platform/Registry/Registry.h"

// Initialisation keeps no per-thread or apartment state, so the concurrency model passed in has no
// effect and calls need no balancing here.
STDAPI CoInitialize(LPVOID) { return S_OK; }
STDAPI CoInitializeEx(LPVOID, DWORD) { return S_OK; }
STDAPI_(void) CoUninitialize() {}

namespace {
// Each task block starts with a header holding the size asked for, so IMalloc::GetSize answers that size
// and not the heap's rounded one; the header keeps the block aligned for any type.
union TaskBlockHeader
{
    SIZE_T size;
    std::max_align_t align;
};

// Records the size and steps past the header. A null header passes through as null, so malloc and
// realloc results can be handed in unchecked.
void* TaskBlockData(TaskBlockHeader* header, SIZE_T cb)
{
    if (!header)
        return nullptr;
    header->size = cb;
    return header + 1;
}

// Inverse of TaskBlockData; valid only for pointers this allocator gave out, since it steps back
// to the header in front of them.
TaskBlockHeader* TaskBlockOf(void* pv) { return static_cast<TaskBlockHeader*>(pv) - 1; }
} // namespace

STDAPI_(LPVOID) CoTaskMemAlloc(SIZE_T cb)
{
    // Without this test the sum could wrap and a tiny block would be returned for a huge request.
    // A request for 0 bytes still allocates the header, so success gives a non-null pointer.
    if (cb > SIZE_MAX - sizeof(TaskBlockHeader))
        return nullptr;
    return TaskBlockData(static_cast<TaskBlockHeader*>(std::malloc(sizeof(TaskBlockHeader) + cb)), cb);
}

STDAPI_(LPVOID) CoTaskMemRealloc(LPVOID pv, SIZE_T cb)
{
    if (!pv)
        return CoTaskMemAlloc(cb);
    if (cb > SIZE_MAX - sizeof(TaskBlockHeader))
        return nullptr;
    // The header moves along with the data and gets the new size afterwards. If realloc fails, the
    // old block is untouched and still belongs to the caller. A cb of 0 shrinks the block to its
    // header and does not free it.
    void* block = std::realloc(TaskBlockOf(pv), sizeof(TaskBlockHeader) + cb);
    return TaskBlockData(static_cast<TaskBlockHeader*>(block), cb);
}

STDAPI_(void) CoTaskMemFree(LPVOID pv)
{
    if (pv)
        std::free(TaskBlockOf(pv));
}

namespace {

// IMalloc face of the CoTaskMem functions, so blocks may be allocated through one and freed
// through the other. The single instance is static, hence the constant reference counts and the
// missing AddRef in QueryInterface.
class CTaskAllocator final : public IMalloc
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IMalloc) {
            *ppv = static_cast<IMalloc*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(void*) Alloc(SIZE_T cb) override { return CoTaskMemAlloc(cb); }
    STDMETHODIMP_(void*) Realloc(void* pv, SIZE_T cb) override { return CoTaskMemRealloc(pv, cb); }
    STDMETHODIMP_(void) Free(void* pv) override { CoTaskMemFree(pv); }
    STDMETHODIMP_(SIZE_T) GetSize(void* pv) override { return pv ? TaskBlockOf(pv)->size : static_cast<SIZE_T>(-1); }
    // Answers 1 or 0 in Win32 terms would need a record of blocks; -1 means that ownership cannot
    // be determined.
    STDMETHODIMP_(int) DidAlloc(void* pv) override { return pv ? -1 : 0; }
    STDMETHODIMP_(void) HeapMinimize() override {}
};

CTaskAllocator g_taskAllocator;

} // namespace

STDAPI CoGetMalloc(DWORD, LPMALLOC* ppMalloc)
{
    if (!ppMalloc)
        return E_POINTER;
    *ppMalloc = &g_taskAllocator;
    return S_OK;
}

STDAPI_(int) StringFromGUID2(REFGUID g, LPOLESTR lpsz, int cchMax)
{
    if (!lpsz || cchMax < CHARS_IN_GUID)
        return 0;
    char text[CHARS_IN_GUID + 8];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    // The text is 38 characters, and the loop runs to 39 so that the NUL is copied too.
    for (int i = 0; i < CHARS_IN_GUID; ++i)
        lpsz[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
    return CHARS_IN_GUID;
}

STDAPI StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz)
{
    if (!lplpsz)
        return E_INVALIDARG;
    *lplpsz = static_cast<LPOLESTR>(CoTaskMemAlloc(CHARS_IN_GUID * sizeof(WCHAR)));
    if (!*lplpsz)
        return E_OUTOFMEMORY;
    StringFromGUID2(rclsid, *lplpsz, CHARS_IN_GUID);
    return S_OK;
}

STDAPI StringFromIID(REFIID riid, LPOLESTR* lplpsz) { return StringFromCLSID(riid, lplpsz); }

namespace {
// Accepts only the braced form, with hex digits of either case. g is written after every check has
// passed, so a failure leaves it unchanged. Short strings are not overrun: a NUL is neither a hex
// digit nor a dash, and each position is read only after the one before it matched.
bool ParseGuid(LPCOLESTR s, GUID& g)
{
    if (!s)
        return false;
    // Layout of the braced form: positions of the hex digits, with '-' at 9, 14, 19, 24.
    static const int dash[] = {9, 14, 19, 24};
    if (s[0] != u'{')
        return false;
    BYTE bytes[16];
    int n = 0, pos = 1;
    // Five groups of digit pairs end at 9, 14, 19, 24 and 37, yielding 4 + 2 + 2 + 2 + 6 = 16
    // bytes.
    for (int d = 0; d < 4 + 1; ++d) {
        int end = d < 4 ? dash[d] : 37;
        for (; pos < end; pos += 2) {
            auto hex = [](WCHAR c) -> int {
                if (c >= u'0' && c <= u'9')
                    return c - u'0';
                if (c >= u'a' && c <= u'f')
                    return c - u'a' + 10;
                if (c >= u'A' && c <= u'F')
                    return c - u'A' + 10;
                return -1;
            };
            int hi = hex(s[pos]), lo = hi < 0 ? -1 : hex(s[pos + 1]);
            if (hi < 0 || lo < 0)
                return false;
            bytes[n++] = static_cast<BYTE>(hi * 16 + lo);
        }
        if (d < 4) {
            if (s[pos] != u'-')
                return false;
            ++pos;
        }
    }
    if (s[37] != u'}' || s[38] != 0 || n != 16)
        return false;
    // The text shows the first three fields most significant digit first, so they are assembled by
    // shifts and not copied; Data4 is plain bytes in text order.
    g.Data1 = (DWORD(bytes[0]) << 24) | (DWORD(bytes[1]) << 16) | (DWORD(bytes[2]) << 8) | bytes[3];
    g.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
    g.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
    std::memcpy(g.Data4, bytes + 8, 8);
    return true;
}
} // namespace

STDAPI CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid)
{
    if (!pclsid)
        return E_INVALIDARG;
    if (!ParseGuid(lpsz, *pclsid)) {
        *pclsid = GUID_NULL;
        return CO_E_CLASSSTRING;
    }
    return NOERROR;
}

STDAPI IIDFromString(LPCOLESTR lpsz, LPGUID lpiid)
{
    if (!lpiid)
        return E_INVALIDARG;
    // Unlike CLSIDFromString, a failed parse leaves the output as it was.
    return ParseGuid(lpsz, *lpiid) ? S_OK : E_INVALIDARG;
}

namespace {

// One registered class object; the table holds a reference on it until CoRevokeClassObject.
struct Registration
{
    CLSID clsid;
    IUnknown* object;
};

struct ClassTable
{
    // Recursive because QueryInterface and DllGetClassObject are called with it held, and such
    // code may come back into these functions on the same thread.
    std::recursive_mutex lock;
    std::map<DWORD, Registration> registered;
    DWORD nextCookie = 1;
    std::map<std::string, void*> modules; // path -> dlopen handle
};

ClassTable& Table()
{
    static ClassTable t;
    return t;
}

std::string RegistryKeyOf(REFCLSID rclsid)
{
    WCHAR w[CHARS_IN_GUID];
    StringFromGUID2(rclsid, w, CHARS_IN_GUID);
    std::string s = "CLSID\\";
    // Stops before the NUL, which would otherwise end the key name in the middle when passed on as
    // a C string.
    for (int i = 0; i < CHARS_IN_GUID - 1; ++i)
        s += static_cast<char>(w[i]);
    return s + "\\InprocServer32";
}

} // namespace

STDAPI CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD, DWORD, LPDWORD lpdwRegister)
{
    if (!pUnk || !lpdwRegister)
        return E_INVALIDARG;
    ClassTable& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.lock);
    pUnk->AddRef();
    *lpdwRegister = t.nextCookie++;
    t.registered[*lpdwRegister] = Registration{rclsid, pUnk};
    return S_OK;
}

STDAPI CoRevokeClassObject(DWORD dwRegister)
{
    IUnknown* obj = nullptr;
    {
        ClassTable& t = Table();
        std::lock_guard<std::recursive_mutex> lock(t.lock);
        auto it = t.registered.find(dwRegister);
        if (it == t.registered.end())
            return E_INVALIDARG;
        obj = it->second.object;
        t.registered.erase(it);
    }
    // Released after the lock is dropped, since the last Release can run the object's destructor.
    obj->Release();
    return S_OK;
}

STDAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!(dwClsContext & CLSCTX_INPROC))
        return REGDB_E_CLASSNOTREG;
    ClassTable& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.lock);
    // The map is ordered by cookie, so of several registrations for one class the lowest cookie
    // answers.
    for (auto& [cookie, reg] : t.registered)
        if (reg.clsid == rclsid)
            return reg.object->QueryInterface(riid, ppv);

    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, RegistryKeyOf(rclsid).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return REGDB_E_CLASSNOTREG;
    char path[4096];
    // One byte is held back so that the terminator below always fits, even if the stored value
    // lacks its own.
    DWORD size = sizeof path - 1, type = 0;
    LSTATUS r = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(path), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || type != REG_SZ || size == 0)
        return REGDB_E_CLASSNOTREG;
    path[size] = 0;

    // Indexing inserts a null handle for a new path; it is erased again if loading fails, so the
    // next request retries and no null entry remains.
    void*& handle = t.modules[path];
    if (!handle)
        handle = dlopen(ZMPathToSystem(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        t.modules.erase(path);
        return CO_E_DLLNOTFOUND;
    }
    auto entry = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(handle, "DllGetClassObject"));
    if (!entry)
        return CO_E_ERRORINDLL;
    return entry(rclsid, riid, ppv);
}

STDAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    // The factory is needed only for this one creation, so its reference is dropped whether or not
    // creation succeeded.
    factory->Release();
    return hr;
}

STDAPI_(void) CoFreeUnusedLibraries()
{
    ClassTable& t = Table();
    std::lock_guard<std::recursive_mutex> lock(t.lock);
    for (auto it = t.modules.begin(); it != t.modules.end();) {
        auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(it->second, "DllCanUnloadNow"));
        // A module without DllCanUnloadNow stays loaded, because nothing can tell whether its
        // objects are still in use.
        if (canUnload && canUnload() == S_OK) {
            dlclose(it->second);
            it = t.modules.erase(it);
        } else {
            ++it;
        }
    }
}
