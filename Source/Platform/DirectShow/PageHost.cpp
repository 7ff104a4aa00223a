/*
 * Shows a filter's property page in a window of its own. Open asks the filter for its page class,
 * creates the page, hands it the filter, reads its title and size, builds a window around that
 * size and activates the page inside. The members record how far this got, so Close can undo a
 * half-finished Open as well as a complete one. The title and page size stay readable after Close.
 */
#include "Platform/DirectShow/PageHost.h"

#include <algorithm>
#include <cstdio>

#include "Platform/COM/CodePage.h"
#include "Platform/DirectShow/TestHost.h"

namespace DirectShowHost {

namespace {

constexpr const char* kFrameClass = "ZMPageHostFrame";

std::string Hex(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

} // namespace

bool CPageHost::Open(CModule& module, CFilterHost& filter, int x, int y, int width, int height, std::string& error,
                     bool framed, const std::string& title)
{
    // A page left from an earlier call goes first, since m_page and m_window hold just one.
    Close();
    ISpecifyPropertyPages* pages = nullptr;
    if (FAILED(filter.QueryFilter(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages))) || !pages) {
        error = "the filter has no property page";
        return false;
    }
    CAUUID list{};
    const HRESULT listed = pages->GetPages(&list);
    pages->Release();
    if (FAILED(listed) || list.cElems < 1) {
        // GetPages hands over the array, so it is freed on both paths; CoTaskMemFree accepts null.
        CoTaskMemFree(list.pElems);
        error = "the filter names no property page";
        return false;
    }
    const CLSID pageClass = list.pElems[0];
    CoTaskMemFree(list.pElems);
    HRESULT hr = module.CreateInstance(pageClass, IID_IPropertyPage, reinterpret_cast<void**>(&m_page));
    if (FAILED(hr) || m_page == nullptr) {
        m_page = nullptr;
        error = "cannot create the property page " + GuidToString(pageClass) + ": " + Hex(hr);
        return false;
    }
    IUnknown* objects[] = {filter.Filter()};
    hr = m_page->SetObjects(1, objects);
    PROPPAGEINFO info{};
    // The page gets its object before it is asked for its size and before Activate, as a page may
    // need the filter for either.
    if (SUCCEEDED(hr))
        hr = m_page->GetPageInfo(&info);
    if (FAILED(hr)) {
        error = "the property page refuses the filter: " + Hex(hr);
        Close();
        return false;
    }
    m_title.clear();
    for (const WCHAR* c = info.pszTitle; c && *c; ++c) {
        // Each UTF-16 unit is converted alone into one byte; '?' stands in when the conversion
        // writes nothing.
        char ansi = '?';
        WideCharToMultiByte(CP_ACP, 0, c, 1, &ansi, 1, nullptr, nullptr);
        m_title += ansi;
    }
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);
    CoTaskMemFree(info.pszHelpFile);
    m_pageSize = info.size;
    // The caller's size counts only when both sides are positive: 640 by 0 falls back to the
    // page's own size, at least 1 by 1.
    const int w = width > 0 && height > 0 ? width : std::max<int>(1, info.size.cx);
    const int h = width > 0 && height > 0 ? height : std::max<int>(1, info.size.cy);

    // Registered again after a window-system reset took the class away; a class still there is kept.
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = kFrameClass;
    RegisterClassA(&wc);
    // Shown once the page is in it, so the first picture is the page where it stays.
    const DWORD style = framed ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX : WS_POPUP;
    const bool centred = x == CW_USEDEFAULT;
    RECT outer{centred ? 0 : x, centred ? 0 : y, (centred ? 0 : x) + w, (centred ? 0 : y) + h};
    if (framed)
        AdjustWindowRect(&outer, style, FALSE);
    if (centred) {
        // Centres the outer frame. With a 1920 wide screen and an outer rectangle from -8 to 408,
        // the target is (1920 - 416) / 2 = 752 and dx is 760. A window larger than the screen
        // starts at 0.
        const LONG dx =
            std::max<LONG>(0, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2) - outer.left;
        const LONG dy = std::max<LONG>(0, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2) - outer.top;
        outer = RECT{outer.left + dx, outer.top + dy, outer.right + dx, outer.bottom + dy};
    }
    const std::string& caption = !title.empty() ? title : m_title;
    m_window = CreateWindowExA(0, kFrameClass, framed && !caption.empty() ? caption.c_str() : "Property page", style,
                               outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                               nullptr, nullptr, nullptr);
    if (m_window == nullptr) {
        error = "cannot create the host window";
        Close();
        return false;
    }
    RECT bounds{0, 0, w, h};
    hr = m_page->Activate(m_window, &bounds, FALSE);
    if (FAILED(hr)) {
        error = "the property page does not open: " + Hex(hr);
        Close();
        return false;
    }
    // Set only after Activate succeeds, because Close calls Deactivate on the strength of this
    // flag.
    m_active = true;
    ShowWindow(m_window, SW_SHOW);
    return true;
}

void CPageHost::Close()
{
    if (m_page != nullptr) {
        if (m_active)
            m_page->Deactivate();
        // The page drops its reference to the filter before it is released, and the window that
        // holds it goes last.
        m_page->SetObjects(0, nullptr);
        m_page->Release();
    }
    m_page = nullptr;
    m_active = false;
    if (m_window != nullptr)
        DestroyWindow(m_window);
    m_window = nullptr;
}

} // namespace DirectShowHost
