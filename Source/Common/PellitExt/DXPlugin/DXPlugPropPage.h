#pragma once

#include "Common/Pellit/Audio/Plugin/PluginEditor.h"
#include "Common/Pellit/Audio/Plugin/PluginGUI.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/PellitExt/DXPlugin/DXCustomData.h"
#include "Platform/DirectShow/BaseObject.h"
#include "Platform/DirectShow/Interfaces.h"
#include "Platform/DirectShow/MediaParams.h"
#include "Platform/User/WinUser.h"

namespace PellitExt::DXPlugin {

// The property page a host shows for the filter. It draws nothing itself: it opens the frame's editor
// (found through the filter's IDXCustomData) inside the host's page window and reports the editor's
// changes to the page site. Every operation runs on the host's GUI thread.
class CDXPlugPropPage : public CUnknown, public IPropertyPage
{
public:
    // The class factory's create function; null when the page cannot be allocated.
    static CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result);

    // The status a page reports to its site after the editor's size changed.
    static constexpr DWORD StatusSizeChanged = 0x10000000;
    static constexpr UINT TimerPeriod = 50;
    static constexpr const char* TimerWindowClass = "_TimerWindowClass_";

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IPropertyPage
    STDMETHODIMP SetPageSite(IPropertyPageSite* site) override;
    STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL modal) override;
    STDMETHODIMP Deactivate() override;
    STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override;
    STDMETHODIMP SetObjects(ULONG count, IUnknown** objects) override;
    STDMETHODIMP Show(UINT command) override;
    STDMETHODIMP Move(LPCRECT rect) override;
    STDMETHODIMP IsPageDirty() override;
    STDMETHODIMP Apply() override;
    STDMETHODIMP Help(LPCOLESTR helpDir) override;
    STDMETHODIMP TranslateAccelerator(tagMSG* msg) override;

protected:
    explicit CDXPlugPropPage(LPUNKNOWN outer);
    ~CDXPlugPropPage() override;

    // Called on the host's GUI thread every 50 ms while the page is active.
    virtual void OnTimer() {}

private:
    static LRESULT TimerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    // Stops listening to the editor and forgets it; closes it first when asked to.
    void DetachEditor(bool close);
    void ReleaseObjects();
    void DestroyTimerWindow();
    void OnEditorChanged();
    void OnEditorResized();

    IPropertyPageSite* site = nullptr;
    IMediaParams* mediaParams = nullptr;
    IMediaParamsUICallback* uiCallback = nullptr;
    IDXCustomData* customData = nullptr;
    // Owned by the frame, borrowed while the objects are set.
    Pellit::Audio::Plugin::IPluginGUI* editor = nullptr;
    Pellit::Audio::Plugin::IPluginGUIWindow* editorWindow = nullptr;
    // Exists while the page is active.
    HWND timerWindow = nullptr;
    bool dirty = false;
    Pellit::Core::TCommand<CDXPlugPropPage> changeListener{this, &CDXPlugPropPage::OnEditorChanged};
    Pellit::Core::TCommand<CDXPlugPropPage> sizeListener{this, &CDXPlugPropPage::OnEditorResized};
    bool applySkip = false;
    // The page opened the editor (to learn its size or to show it) and has not closed it since.
    bool editorOpen = false;
    // Hidden top-level window in which the editor is opened to learn its size.
    HWND dummyWindow = nullptr;
};

} // namespace PellitExt::DXPlugin
