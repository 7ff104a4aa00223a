#pragma once
// A host window that shows a filter's first property page as a host's property frame does: the page is
// created from the filter's module, given the filter, asked for its size and activated in a top-level
// window of the host sized to it. Everything runs on the caller's thread, which must pump its messages.

#include <string>

#include "Platform/DirectShow/Interfaces.h"
#include "Platform/User/WinUser.h"

namespace DirectShowHost {

class CModule;
class CFilterHost;

class CPageHost
{
public:
    CPageHost() = default;
    CPageHost(const CPageHost&) = delete;
    CPageHost& operator=(const CPageHost&) = delete;
    ~CPageHost() { Close(); }

    // Opens the page in a new window at (x, y) in screen coordinates, or centred on the screen when x is
    // CW_USEDEFAULT, at the page's own size, or at width by height when both are above 0; the window shows
    // once the page is active in it. The window is a bare popup, or with `framed` a captioned frame around a
    // client area of that size, titled `title`, or the page's title when `title` is empty. The module and the
    // filter must outlive the page. False with a one-line reason; nothing stays open then. GUI thread.
    bool Open(CModule& module, CFilterHost& filter, int x, int y, int width, int height, std::string& error,
              bool framed = false, const std::string& title = {});
    // Deactivates and releases the page, then destroys the window. A second call does nothing.
    void Close();

    HWND Window() const { return m_window; }
    IPropertyPage* Page() const { return m_page; }
    // The size the page asked for.
    SIZE PageSize() const { return m_pageSize; }
    // The page's title (ANSI).
    const std::string& Title() const { return m_title; }

private:
    HWND m_window = nullptr;
    IPropertyPage* m_page = nullptr;
    bool m_active = false;
    SIZE m_pageSize{};
    std::string m_title;
};

} // namespace DirectShowHost
