#include "Common/PellitExt/DXPlugin/DXPlugPropPage.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "Platform/COM/CodePage.h"
#include "Platform/COM/Com.h"
#include "Platform/Kernel/Module.h"

namespace PellitExt::DXPlugin {

namespace {

constexpr int MaxTitleLength = 255;

HINSTANCE ThisModule()
{
    static const int anchor = 0;
    return ZMGetModuleFromAddress(&anchor);
}

// Registering a class that exists already is no error: the first registration serves every page.
void RegisterWindowClass(LPCSTR name, WNDPROC proc, int windowExtra)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = windowExtra;
    wc.hInstance = ThisModule();
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

// The editor's title as wide characters, cut to the longest title a page may have.
std::vector<WCHAR> PageTitle(const Pellit::Core::CCharString& title)
{
    std::vector<WCHAR> wide;
    const int length = title.GetLength();
    if (length > 0) {
        const int needed = MultiByteToWideChar(CP_ACP, 0, title.c_str(), length, nullptr, 0);
        wide.resize(static_cast<size_t>(std::max(needed, 0)));
        if (needed > 0 && MultiByteToWideChar(CP_ACP, 0, title.c_str(), length, wide.data(), needed) != needed)
            wide.clear();
    }
    if (wide.size() > MaxTitleLength)
        wide.resize(MaxTitleLength);
    return wide;
}

// Leaves target null unless the object answers with an interface.
template <class T>
bool Query(IUnknown* object, REFIID riid, T*& target)
{
    void* found = nullptr;
    target = SUCCEEDED(object->QueryInterface(riid, &found)) ? static_cast<T*>(found) : nullptr;
    return target != nullptr;
}

} // namespace

CUnknown* CDXPlugPropPage::CreateInstance(LPUNKNOWN outer, HRESULT* /*result*/)
{
    return new (std::nothrow) CDXPlugPropPage(outer);
}

CDXPlugPropPage::CDXPlugPropPage(LPUNKNOWN outer) : CUnknown("PlugInPropPage", outer)
{
    // One class per loaded module: two builds of the plug-in in one host must not share a procedure.
    char className[96];
    std::snprintf(className, sizeof className, "%p::_DummyDXPlugPropPageWindowClass64_",
                  static_cast<void*>(ThisModule()));
    RegisterWindowClass(className, &DefWindowProcA, 0);
    dummyWindow = CreateWindowExA(0, className, "Dummy", 0, 0, 0, 10, 10, nullptr, nullptr, ThisModule(), nullptr);
}

CDXPlugPropPage::~CDXPlugPropPage()
{
    // First, so that no timer reaches a page being destroyed.
    DestroyTimerWindow();
    DetachEditor(true);
    ReleaseObjects();
    if (site != nullptr) {
        site->Release();
        site = nullptr;
    }
    if (dummyWindow != nullptr && IsWindow(dummyWindow))
        DestroyWindow(dummyWindow);
}

STDMETHODIMP CDXPlugPropPage::NonDelegatingQueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IPropertyPage))
        return GetInterface(static_cast<IPropertyPage*>(this), ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP CDXPlugPropPage::SetPageSite(IPropertyPageSite* newSite)
{
    if (newSite != nullptr && site == nullptr) {
        site = newSite;
        site->AddRef();
        return S_OK;
    }
    if (newSite == nullptr && site != nullptr) {
        site->Release();
        site = nullptr;
        return S_OK;
    }
    return E_UNEXPECTED;
}

STDMETHODIMP CDXPlugPropPage::SetObjects(ULONG count, IUnknown** objects)
{
    if (count > 0 && objects == nullptr)
        return E_POINTER;
    // An editor the page opened would otherwise stay open in a window the page no longer manages.
    DetachEditor(editorOpen);
    ReleaseObjects();

    for (ULONG i = 0; i < count && mediaParams == nullptr; ++i) {
        IUnknown* object = objects[i];
        if (object == nullptr || !Query(object, IID_IMediaParams, mediaParams))
            continue;
        Query(object, IID_IMediaParamsUICallback, uiCallback);
        Query(object, IID_IDXCustomData, customData);
    }

    if (customData != nullptr) {
        Pellit::Audio::Plugin::IPluginGUI* found = customData->GetEditor();
        // An editor without a window face cannot be shown in a page.
        Pellit::Audio::Plugin::IPluginGUIWindow* window = Pellit::Audio::Plugin::GetPluginGUIWindow(found);
        if (found != nullptr && window != nullptr) {
            editor = found;
            editorWindow = window;
            editor->GetChangeEventProvider().AddNotify(&changeListener);
            editorWindow->GetSizeEvents().AddNotify(&sizeListener);
        }
    }
    return S_OK;
}

STDMETHODIMP CDXPlugPropPage::GetPageInfo(PROPPAGEINFO* info)
{
    if (info == nullptr)
        return E_POINTER;
    if (editorWindow == nullptr)
        return E_FAIL;
    IMalloc* allocator = nullptr;
    if (FAILED(CoGetMalloc(1, &allocator)) || allocator == nullptr)
        return E_FAIL;
    allocator->Release();

    Pellit::Core::CCharString text;
    editorWindow->GetTitle(text);
    const std::vector<WCHAR> wide = PageTitle(text);
    auto* title = static_cast<WCHAR*>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
    if (title == nullptr)
        return E_OUTOFMEMORY;
    std::copy(wide.begin(), wide.end(), title);
    title[wide.size()] = 0;

    // While active the editor is already open in the host's window; opening it here would take it away.
    if (dummyWindow != nullptr && timerWindow == nullptr) {
        editorWindow->Open(dummyWindow);
        editorOpen = true;
    }
    Pellit::Core::C2DSize size;
    editorWindow->GetSize(size);

    info->cb = sizeof(PROPPAGEINFO);
    info->pszTitle = title;
    info->size.cx = size.width;
    info->size.cy = size.height;
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return S_OK;
}

STDMETHODIMP CDXPlugPropPage::Activate(HWND parent, LPCRECT rect, BOOL /*modal*/)
{
    if (editorWindow == nullptr)
        return E_FAIL;
    if (rect == nullptr)
        return E_POINTER;
    if (timerWindow != nullptr)
        return E_UNEXPECTED;

    editorWindow->Open(parent);
    editorOpen = true;
    editorWindow->SetBounds(rect->left, rect->top, rect->right, rect->bottom);
    editorWindow->Show(true);

    RegisterWindowClass(TimerWindowClass, &TimerWindowProc, 32);
    timerWindow = CreateWindowExA(0, TimerWindowClass, "", WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, parent, nullptr, ThisModule(), this);
    if (timerWindow == nullptr) {
        // Without its window the page is not active: the editor must not stay open in the host's window.
        editorWindow->Close();
        editorOpen = false;
        return E_FAIL;
    }
    ShowWindow(timerWindow, SW_HIDE);
    return S_OK;
}

STDMETHODIMP CDXPlugPropPage::Deactivate()
{
    const bool held = editorWindow != nullptr;
    if (held) {
        editorWindow->Close();
        editorOpen = false;
    }
    // Also without an editor: a page left with its timer window would be timed after its release.
    DestroyTimerWindow();
    return held ? S_OK : E_FAIL;
}

STDMETHODIMP CDXPlugPropPage::Show(UINT command)
{
    applySkip = true;
    if (editorWindow == nullptr)
        return E_FAIL;
    if (command != SW_HIDE && command != SW_SHOWNORMAL && command != SW_SHOW)
        return E_INVALIDARG;
    editorWindow->Show(command != SW_HIDE);
    return S_OK;
}

STDMETHODIMP CDXPlugPropPage::Move(LPCRECT rect)
{
    if (editorWindow == nullptr)
        return E_FAIL;
    if (rect == nullptr)
        return E_POINTER;
    editorWindow->SetBounds(rect->left, rect->top, rect->right, rect->bottom);
    return S_OK;
}

STDMETHODIMP CDXPlugPropPage::IsPageDirty()
{
    if (editorWindow == nullptr)
        return E_FAIL;
    return dirty ? S_OK : S_FALSE;
}

STDMETHODIMP CDXPlugPropPage::Apply()
{
    // The editor's changes are live; the apply that follows a show has nothing to do.
    if (applySkip) {
        applySkip = false;
        return S_OK;
    }
    applySkip = true;
    if (editorWindow == nullptr)
        return E_FAIL;
    if (site != nullptr && dirty)
        site->OnStatusChange(PROPPAGESTATUS_CLEAN);
    dirty = false;
    applySkip = false;
    return S_OK;
}

STDMETHODIMP CDXPlugPropPage::Help(LPCOLESTR /*helpDir*/) { return E_FAIL; }

STDMETHODIMP CDXPlugPropPage::TranslateAccelerator(tagMSG* /*msg*/) { return E_NOTIMPL; }

void CDXPlugPropPage::DetachEditor(bool close)
{
    if (editor == nullptr)
        return;
    editor->GetChangeEventProvider().RemoveNotify(&changeListener);
    editorWindow->GetSizeEvents().RemoveNotify(&sizeListener);
    if (close)
        editorWindow->Close();
    editor = nullptr;
    editorWindow = nullptr;
    editorOpen = false;
}

void CDXPlugPropPage::ReleaseObjects()
{
    if (mediaParams != nullptr)
        mediaParams->Release();
    if (uiCallback != nullptr)
        uiCallback->Release();
    if (customData != nullptr)
        customData->Release();
    mediaParams = nullptr;
    uiCallback = nullptr;
    customData = nullptr;
}

void CDXPlugPropPage::DestroyTimerWindow()
{
    // The handle is cleared by the window itself when it goes, also with a parent the host destroyed first.
    if (timerWindow != nullptr)
        DestroyWindow(timerWindow);
    timerWindow = nullptr;
}

void CDXPlugPropPage::OnEditorChanged()
{
    if (site == nullptr)
        return;
    site->OnStatusChange(PROPPAGESTATUS_DIRTY);
    dirty = true;
}

void CDXPlugPropPage::OnEditorResized()
{
    if (site != nullptr)
        site->OnStatusChange(StatusSizeChanged);
}

LRESULT CDXPlugPropPage::TimerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* page = reinterpret_cast<CDXPlugPropPage*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        SetTimer(hwnd, 0, TimerPeriod, nullptr);
        return 0;
    }
    case WM_TIMER:
        if (page == nullptr)
            return 1;
        page->OnTimer();
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd, 0);
        if (page != nullptr) {
            if (page->timerWindow == hwnd)
                page->timerWindow = nullptr;
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        }
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace PellitExt::DXPlugin
