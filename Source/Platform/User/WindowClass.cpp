#include "Platform/User/UserState.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace User::Detail {

// Class names are case-insensitive; a name may also be an atom (MAKEINTATOM).
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name) {
    if (!name) return nullptr;
    for (auto& c : S().classes) {
        if (IS_INTRESOURCE(name)) {
            if (c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))) return c;
        } else if (strcasecmp(c->name.c_str(), name) == 0) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace User::Detail

using namespace User::Detail;

namespace {

ATOM Register(const WNDCLASSEXA& wc) {
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || wc.lpszClassName[0] == '\0') return 0;
    if (wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > 40 * 1024 || wc.cbWndExtra > 40 * 1024) return 0;
    std::lock_guard lock(S().mutex);
    if (FindClassLocked(wc.lpszClassName)) return 0;
    auto c = std::make_shared<WindowClass>();
    c->name = wc.lpszClassName;
    c->atom = S().nextAtom++;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->classExtra = wc.cbClsExtra;
    c->windowExtra = wc.cbWndExtra;
    c->instance = wc.hInstance;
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
    S().classes.push_back(c);
    return c->atom;
}

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) return 0;
    return Register(*wc);
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (!wc) return 0;
    WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,         wc->lpfnWndProc,   wc->cbClsExtra,
                   wc->cbWndExtra,      wc->hInstance,     wc->hIcon,         wc->hCursor,
                   wc->hbrBackground,   wc->lpszMenuName,  wc->lpszClassName, nullptr};
    return Register(ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    std::lock_guard lock(S().mutex);
    auto c = FindClassLocked(className);
    // A class still used by a window stays, as does every predefined class.
    if (!c || c->predefined || c->windowCount > 0) return FALSE;
    std::erase(S().classes, c);
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* out) {
    if (!out) return FALSE;
    std::lock_guard lock(S().mutex);
    auto c = FindClassLocked(className);
    if (!c) return FALSE;
    *out = WNDCLASSEXA{sizeof(WNDCLASSEXA), c->style,      c->proc,   c->classExtra,
                       c->windowExtra,      c->instance,   c->icon,   c->cursor,
                       c->background,       c->menuName,   className, c->iconSmall};
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    std::lock_guard lock(S().mutex);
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

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
    std::lock_guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return 0;
    const WindowClass& c = *w->cls;
    switch (index) {
        case GCLP_MENUNAME: return reinterpret_cast<ULONG_PTR>(c.menuName);
        case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
        case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
        case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
        case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.iconSmall);
        case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
        case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.windowExtra);
        case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.classExtra);
        case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
        case GCL_STYLE: return c.style;
        case GCW_ATOM: return c.atom;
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

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    std::lock_guard lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w || w->cls->predefined) return 0;
    WindowClass& c = *w->cls;
    ULONG_PTR old = 0;
    auto swap = [&](auto& field) {
        old = reinterpret_cast<ULONG_PTR>(field);
        field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(value);
    };
    switch (index) {
        case GCLP_HBRBACKGROUND: swap(c.background); break;
        case GCLP_HCURSOR: swap(c.cursor); break;
        case GCLP_HICON: swap(c.icon); break;
        case GCLP_HICONSM: swap(c.iconSmall); break;
        case GCLP_WNDPROC: swap(c.proc); break;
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
