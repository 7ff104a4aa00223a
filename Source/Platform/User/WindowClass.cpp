#include "Platform/User/UserState.h"

#include "Platform/Kernel/Module.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace User::Detail {

namespace {

// Class names are case-insensitive; a name may also be an atom (MAKEINTATOM).
bool NameMatches(const WindowClass& c, LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    return strcasecmp(c.name.c_str(), name) == 0;
}

} // namespace

HINSTANCE ClassInstance(HINSTANCE instance)
{
    static const HINSTANCE executable = GetModuleHandleA(nullptr);
    return instance ? instance : executable;
}

// Several modules may register local classes of one name: a module sees its own first, then a global
// class of any module, then the system's.
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name, HINSTANCE instance)
{
    if (!name)
        return nullptr;
    std::shared_ptr<WindowClass> global, system;
    for (auto& c : SharedState().classes) {
        if (!NameMatches(*c, name))
            continue;
        if (c->predefined) {
            if (!system)
                system = c;
        } else if (c->instance == instance) {
            return c;
        } else if (c->global && !global) {
            global = c;
        }
    }
    return global ? global : system;
}

} // namespace User::Detail

using namespace User::Detail;

namespace {

ATOM Register(const WNDCLASSEXA& wc)
{
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || wc.lpszClassName[0] == '\0')
        return 0;
    if (wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > 40 * 1024 || wc.cbWndExtra > 40 * 1024)
        return 0;
    const HINSTANCE instance = ClassInstance(wc.hInstance);
    const bool global = (wc.style & CS_GLOBALCLASS) != 0;
    std::lock_guard lock(SharedState().mutex);
    ATOM atom = 0;
    for (const auto& other : SharedState().classes) {
        if (other->predefined || !NameMatches(*other, wc.lpszClassName))
            continue;
        // One name per module, and one global class per name in the process.
        if (other->instance == instance || (global && other->global))
            return 0;
        atom = other->atom; // one name, one atom, as in the atom table
    }
    auto c = std::make_shared<WindowClass>();
    c->name = wc.lpszClassName;
    c->atom = atom ? atom : SharedState().nextAtom++;
    c->global = global;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->classExtra = wc.cbClsExtra;
    c->windowExtra = wc.cbWndExtra;
    c->instance = instance;
    c->icon = wc.hIcon;
    c->iconSmall = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
        c->menuNameText = wc.lpszMenuName;
        c->menuName = c->menuNameText.c_str();
    } else {
        c->menuName = wc.lpszMenuName;
    }
    c->extra.assign(static_cast<std::size_t>(wc.cbClsExtra), 0);
    SharedState().classes.push_back(c);
    return c->atom;
}

} // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA))
        return 0;
    return Register(*wc);
}

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (!wc)
        return 0;
    WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                   wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                   wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
    return Register(ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    if (!className)
        return FALSE;
    instance = ClassInstance(instance);
    std::lock_guard lock(SharedState().mutex);
    // Only the module that registered a class removes it; a class still used by a window stays, as does
    // every predefined class.
    auto& classes = SharedState().classes;
    auto it = std::find_if(classes.begin(), classes.end(), [&](const auto& c) {
        return !c->predefined && c->instance == instance && NameMatches(*c, className);
    });
    if (it == classes.end() || (*it)->windowCount > 0)
        return FALSE;
    classes.erase(it);
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* out)
{
    if (!out)
        return FALSE;
    instance = ClassInstance(instance);
    std::lock_guard lock(SharedState().mutex);
    auto c = FindClassLocked(className, instance);
    if (!c)
        return FALSE;
    *out = WNDCLASSEXA{sizeof(WNDCLASSEXA), c->style,    c->proc,   c->classExtra,
                       c->windowExtra,      c->instance, c->icon,   c->cursor,
                       c->background,       c->menuName, className, c->iconSmall};
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(hwnd);
    if (!w) {
        buffer[0] = '\0';
        return 0;
    }
    const std::string& name = w->cls->name;
    int n = std::min<int>(static_cast<int>(name.size()), maxCount - 1);
    std::memcpy(buffer, name.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    const WindowClass& c = *w->cls;
    switch (index) {
    case GCLP_MENUNAME:
        return reinterpret_cast<ULONG_PTR>(c.menuName);
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM:
        return reinterpret_cast<ULONG_PTR>(c.iconSmall);
    case GCLP_HMODULE:
        return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(c.windowExtra);
    case GCL_CBCLSEXTRA:
        return static_cast<ULONG_PTR>(c.classExtra);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE:
        return c.style;
    case GCW_ATOM:
        return c.atom;
    default:
        if (index >= 0 && static_cast<std::size_t>(index) + sizeof(ULONG_PTR) <= c.extra.size()) {
            ULONG_PTR v;
            std::memcpy(&v, c.extra.data() + index, sizeof v);
            return v;
        }
        return 0;
    }
}

DWORD GetClassLongA(HWND hwnd, int index) { return static_cast<DWORD>(GetClassLongPtrA(hwnd, index)); }

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    std::lock_guard lock(SharedState().mutex);
    Window* w = Find(hwnd);
    if (!w || w->cls->predefined)
        return 0;
    WindowClass& c = *w->cls;
    ULONG_PTR old = 0;
    auto swap = [&](auto& field) {
        old = reinterpret_cast<ULONG_PTR>(field);
        field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(value);
    };
    switch (index) {
    case GCLP_HBRBACKGROUND:
        swap(c.background);
        break;
    case GCLP_HCURSOR:
        swap(c.cursor);
        break;
    case GCLP_HICON:
        swap(c.icon);
        break;
    case GCLP_HICONSM:
        swap(c.iconSmall);
        break;
    case GCLP_WNDPROC:
        swap(c.proc);
        break;
    case GCL_STYLE:
        old = c.style;
        c.style = static_cast<UINT>(value);
        break;
    default:
        if (index >= 0 && static_cast<std::size_t>(index) + sizeof(ULONG_PTR) <= c.extra.size()) {
            std::memcpy(&old, c.extra.data() + index, sizeof old);
            std::memcpy(c.extra.data() + index, &value, sizeof value);
        }
        break;
    }
    return old;
}
