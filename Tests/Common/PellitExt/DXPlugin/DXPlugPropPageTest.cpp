/*
 * Drives a property page through the calls a host makes on it and checks the returned status
 * codes, the windows that exist afterwards and the references that remain. The doubles stand on
 * both sides of the page: a filter hands out an editor, the editor opens a real child window and
 * logs its calls, and a site collects status flags. The usual path is SetObjects, then Activate,
 * which opens the editor and a timer window in the host's window, then Deactivate or release. Time
 * comes from a manual clock, so tick counts are exact. The doubles count references but are never
 * deleted by them, so a count of zero means that the page has given back what it took.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Common/Pellit/Audio/Plugin/PluginEditor.h"
#include "Common/Pellit/Audio/Plugin/PluginGUI.h"
#include "Common/Pellit/Audio/Plugin/EditorDoubles.h"
#include "Common/PellitExt/DXPlugin/DXPlugPropPage.h"
#include "Platform/COM/Com.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

using namespace PellitExt::DXPlugin;
using Pellit::Core::C2DSize;

namespace {

constexpr const char* kHostClass = "PropPageTestHost";
constexpr const char* kEditorClass = "PropPageTestEditor";

// An editor that opens a real child window in the window it is given; records what the page asks.
class CEditorDouble : public PluginTest::CHeadlessEditor, public virtual Pellit::Audio::Plugin::IPluginGUIWindow
{
public:
    ~CEditorDouble() override { Close(); }

    bool Open(HWND parent) override
    {
        // Reopening first closes the old window, so moving the editor to another parent logs
        // "close" before "open". A first open logs just "open", because Close returns early when
        // there is no window.
        Close();
        calls.push_back("open");
        // Created without WS_VISIBLE: the window stays hidden until Show is called, which lets the
        // tests tell an opened editor from a shown one.
        window = CreateWindowExA(0, kEditorClass, "editor", WS_CHILD, 0, 0, size.width, size.height, parent, nullptr,
                                 nullptr, nullptr);
        return window != nullptr;
    }
    void Close() override
    {
        // Closing an editor that isn't open must leave no log entry; tests that expect an empty
        // call list rely on this.
        if (window == nullptr)
            return;
        calls.push_back("close");
        DestroyWindow(window);
        // The handle is cleared here and nowhere else. If the parent window is destroyed first,
        // the child goes with it but this field stays set, so a null handle proves that Close was
        // called.
        window = nullptr;
    }
    void Show(bool show) override
    {
        calls.push_back(show ? "show" : "hide");
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    }
    C2DSize& GetSize(C2DSize& out) override { return out = size; }
    Pellit::Core::IEventProvider& GetSizeEvents() override { return resized; }
    void SetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        calls.push_back("bounds");
        // The arguments are edges while MoveWindow wants a size: left 5 and right 105 give a width
        // of 100.
        MoveWindow(window, left, top, right - left, bottom - top, FALSE);
    }
    void GetTitle(Pellit::Core::CCharString& out) const override { out = title.c_str(); }

    // Null when the editor is closed, so comparing with a real window also checks that the editor
    // is open.
    HWND Parent() const { return window != nullptr ? GetParent(window) : nullptr; }

    HWND window = nullptr;
    C2DSize size{320, 200};
    std::string title;
    std::vector<std::string> calls;
    // Raised by the tests for size changes; the inherited "changed" provider is the separate
    // signal for edits.
    Pellit::Core::CEventProvider resized;
};

// The filter as the page sees it: media parameters, the UI callback and the custom data, or only some.
class CFilterDouble final : public IMediaParams, public IMediaParamsUICallback, public IDXCustomData
{
public:
    // The two flags switch off interfaces, so that a test can offer the page an object it can't
    // fully use. The editor pointer is borrowed and may be null.
    CFilterDouble(Pellit::Audio::Plugin::IPluginGUI* editor, bool mediaParams = true, bool custom = true)
        : editor(editor),
          withMediaParams(mediaParams),
          withCustomData(custom)
    {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        // IUnknown is answered even when media parameters are switched off, and with the same
        // pointer that Unknown() returns, as COM identity requires.
        if (IsEqualGUID(riid, IID_IUnknown) || (withMediaParams && IsEqualGUID(riid, IID_IMediaParams)))
            *ppv = static_cast<IMediaParams*>(this);
        else if (withMediaParams && IsEqualGUID(riid, IID_IMediaParamsUICallback))
            *ppv = static_cast<IMediaParamsUICallback*>(this);
        else if (withCustomData && IsEqualGUID(riid, IID_IDXCustomData))
            *ppv = static_cast<IDXCustomData*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // The count starts at zero and reaching zero deletes nothing, since the doubles are fixture
    // members or locals.
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }

    STDMETHODIMP GetParam(DWORD, MP_DATA*) override { return E_NOTIMPL; }
    STDMETHODIMP SetParam(DWORD, MP_DATA) override { return E_NOTIMPL; }
    STDMETHODIMP AddEnvelope(DWORD, DWORD, MP_ENVELOPE_SEGMENT*) override { return E_NOTIMPL; }
    STDMETHODIMP FlushEnvelope(DWORD, REFERENCE_TIME, REFERENCE_TIME) override { return E_NOTIMPL; }
    STDMETHODIMP SetTimeFormat(GUID, MP_TIMEDATA) override { return E_NOTIMPL; }
    STDMETHODIMP ParamsBeginCapture(DWORD*, DWORD) override { return S_OK; }
    STDMETHODIMP ParamsChanged(DWORD*, DWORD, MP_DATA*) override { return S_OK; }
    STDMETHODIMP ParamsEndCapture(DWORD*, DWORD) override { return S_OK; }

    STDMETHODIMP_(const Pellit::Audio::Plugin::CGUIConnections*) GetGUIConnections() override { return nullptr; }
    STDMETHODIMP_(Pellit::Audio::Plugin::IPluginGUI*) GetEditor() override { return editor; }

    // The class inherits IUnknown through three bases, so a direct conversion would be ambiguous;
    // the cast picks the one QueryInterface uses.
    IUnknown* Unknown() { return static_cast<IMediaParams*>(this); }

    ULONG references = 0;
    Pellit::Audio::Plugin::IPluginGUI* editor;
    bool withMediaParams;
    bool withCustomData;
};

// A page site that keeps the status flags in the order they arrive. It is counted like the filter
// double and owned by the test.
class CSiteDouble final : public IPropertyPageSite
{
public:
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    STDMETHODIMP OnStatusChange(DWORD flags) override
    {
        statuses.push_back(flags);
        return S_OK;
    }
    STDMETHODIMP GetLocaleID(LCID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetPageContainer(IUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(tagMSG*) override { return E_NOTIMPL; }

    ULONG references = 0;
    std::vector<DWORD> statuses;
};

// Counts the timer hook into a counter that outlives the page.
class CCountingPage final : public CDXPlugPropPage
{
public:
    explicit CCountingPage(std::atomic<int>& ticks) : CDXPlugPropPage(nullptr), ticks(ticks) {}

protected:
    void OnTimer() override { ++ticks; }

private:
    std::atomic<int>& ticks;
};

// Searches the direct children of the given window by class name; null means that the page has no
// timer window there.
HWND FindTimerWindow(HWND parent) { return FindWindowExA(parent, nullptr, CDXPlugPropPage::TimerWindowClass, nullptr); }

// Gives each test a fresh page, a visible host window and one set of doubles. The page is released
// in TearDown, before the members it may still refer to are destroyed.
class DXPlugPropPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the classes are registered: registering a name that is still taken from
        // an earlier test returns zero and fails the assertion below.
        User::Testing::Reset();
        User::Testing::UseManualClock(true);
        for (const char* name : {kHostClass, kEditorClass}) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = &DefWindowProcA;
            wc.lpszClassName = name;
            ASSERT_NE(RegisterClassA(&wc), 0);
        }
        // A popup without a border, so its client area starts at its window position, screen point
        // (100, 100). The expected screen coordinates in the activation test depend on this.
        host = CreateWindowExA(0, kHostClass, "Host", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(host, nullptr);
        page = Create();
    }

    void TearDown() override
    {
        // Null when the test has already released the page through Release(), which prevents a
        // second release.
        if (page != nullptr)
            page->Release();
        User::Testing::Reset();
    }

    IPropertyPage* Create()
    {
        // A new page starts without references. The query below takes the first one, so releasing
        // the returned interface destroys the page.
        auto* created = new CCountingPage(ticks);
        IPropertyPage* result = nullptr;
        EXPECT_EQ(created->NonDelegatingQueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&result)), S_OK);
        return result;
    }

    void Release()
    {
        page->Release();
        page = nullptr;
    }

    HRESULT Attach(CFilterDouble& object)
    {
        IUnknown* objects[] = {object.Unknown()};
        return page->SetObjects(1, objects);
    }

    // The default rectangle is 320 by 200, the size the editor double reports.
    HRESULT ActivateAt(RECT bounds = {10, 20, 330, 220}) { return page->Activate(host, &bounds, FALSE); }

    // Timer messages coalesce: the clock moves in steps shorter than the page's period.
    int TicksAfter(DWORD milliseconds)
    {
        // Works on the difference, so ticks counted earlier in the test don't matter. The loop
        // rounds up to whole steps: 25 ms would advance the clock by 30.
        const int before = ticks;
        for (DWORD t = 0; t < milliseconds; t += 10)
            User::Testing::AdvanceAndPump(10);
        return ticks - before;
    }

    std::atomic<int> ticks{0};
    HWND host = nullptr;
    IPropertyPage* page = nullptr;
    // Declared before the filter, which stores its address, so the editor is built first and
    // destroyed last.
    CEditorDouble editor;
    CFilterDouble filter{&editor};
    CSiteDouble site;
};

TEST_F(DXPlugPropPageTest, AnswersOnlyItsPageInterfaces)
{
    IUnknown* unknown = nullptr;
    ASSERT_EQ(page->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown, static_cast<IUnknown*>(page));
    unknown->Release();
    // Starts out non-null, so that the check below can tell whether a refused query cleared the
    // pointer.
    void* other = &other;
    EXPECT_EQ(page->QueryInterface(IID_ISpecifyPropertyPages, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(page->Help(nullptr), E_FAIL);
    EXPECT_EQ(page->TranslateAccelerator(nullptr), E_NOTIMPL);
}

TEST_F(DXPlugPropPageTest, FactoryFunctionMakesAPageWithAHiddenDummyWindow)
{
    HRESULT result = S_OK;
    CUnknown* made = CDXPlugPropPage::CreateInstance(nullptr, &result);
    ASSERT_NE(made, nullptr);
    IPropertyPage* other = nullptr;
    ASSERT_EQ(made->NonDelegatingQueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&other)), S_OK);

    // The fixture's page has such a window too, and the search may find either one. That is why
    // both pages are released before the last check expects none.
    HWND dummy = FindWindowA(nullptr, "Dummy");
    ASSERT_NE(dummy, nullptr);
    char className[128] = {};
    GetClassNameA(dummy, className, sizeof className);
    EXPECT_NE(std::string(className).find("::_DummyDXPlugPropPageWindowClass64_"), std::string::npos);
    EXPECT_FALSE(IsWindowVisible(dummy));
    EXPECT_EQ(GetParent(dummy), nullptr);

    // Both pages' dummy windows go with their pages.
    other->Release();
    Release();
    EXPECT_EQ(FindWindowA(nullptr, "Dummy"), nullptr);
}

TEST_F(DXPlugPropPageTest, PageSiteIsHeldOnceAndReleased)
{
    // Null is accepted just to let go of a held site; with none held it is an unexpected call.
    EXPECT_EQ(page->SetPageSite(nullptr), E_UNEXPECTED);
    EXPECT_EQ(page->SetPageSite(&site), S_OK);
    EXPECT_EQ(site.references, 1u);
    CSiteDouble second;
    // A second site is refused while one is held, and the refusal must not leave a reference on
    // it.
    EXPECT_EQ(page->SetPageSite(&second), E_UNEXPECTED);
    EXPECT_EQ(second.references, 0u);
    EXPECT_EQ(page->SetPageSite(nullptr), S_OK);
    EXPECT_EQ(site.references, 0u);

    // A site still held goes with the page.
    EXPECT_EQ(page->SetPageSite(&second), S_OK);
    // Released here and not left to TearDown, because the second site is a local and the page
    // would otherwise release an object that no longer exists.
    Release();
    EXPECT_EQ(second.references, 0u);
}

TEST_F(DXPlugPropPageTest, ObjectsAreHeldUntilDetachedAndTheFirstWithMediaParamsIsTaken)
{
    CFilterDouble plain(&editor, false, true);
    // The null entry and the object without media parameters must be skipped, and whatever was
    // taken from the latter while probing given back.
    IUnknown* objects[] = {nullptr, plain.Unknown(), filter.Unknown()};
    ASSERT_EQ(page->SetObjects(3, objects), S_OK);
    EXPECT_EQ(plain.references, 0u);
    // As many references as the filter double has interfaces besides IUnknown. Keeping a further
    // pointer in the page, or dropping one, changes this number.
    EXPECT_EQ(filter.references, 3u);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);

    // A count of zero detaches, and then a null array is fine; with a count of two the same null
    // array is an error, as checked below.
    EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(filter.references, 0u);
    EXPECT_EQ(page->IsPageDirty(), E_FAIL);

    EXPECT_EQ(page->SetObjects(2, nullptr), E_POINTER);
}

// Objects that give no editor leave every operation that needs one failing.
TEST_F(DXPlugPropPageTest, WithoutAnEditorThePageFails)
{
    CFilterDouble noMediaParams(&editor, false, true);
    CFilterDouble noCustomData(&editor, true, false);
    CFilterDouble noEditor(nullptr);
    // An editor without the window interface: the page can reach it but has nothing to open.
    PluginTest::CHeadlessEditor headless;
    CFilterDouble noWindow(&headless);

    for (CFilterDouble* object : {&noMediaParams, &noCustomData, &noEditor, &noWindow}) {
        // Attaching succeeds even for these objects; the failure shows up in the later calls. Each
        // round replaces the previous object without detaching it first.
        ASSERT_EQ(Attach(*object), S_OK);
        PROPPAGEINFO info{};
        RECT rect{0, 0, 10, 10};
        EXPECT_EQ(page->GetPageInfo(&info), E_FAIL);
        EXPECT_EQ(info.pszTitle, nullptr);
        EXPECT_EQ(page->Activate(host, &rect, FALSE), E_FAIL);
        EXPECT_EQ(page->Deactivate(), E_FAIL);
        EXPECT_EQ(page->Show(SW_SHOW), E_FAIL);
        EXPECT_EQ(page->Move(&rect), E_FAIL);
        EXPECT_EQ(page->IsPageDirty(), E_FAIL);
        EXPECT_EQ(FindTimerWindow(host), nullptr);
    }
    // The filters and the headless editor are locals, so the page has to let go of them before the
    // test body ends.
    ASSERT_EQ(page->SetObjects(0, nullptr), S_OK);
    // Two of the objects carry the working editor, yet it must not have been touched, since the
    // page lacked an interface needed to use it.
    EXPECT_TRUE(editor.calls.empty());
    EXPECT_FALSE(headless.changed.HasListeners());
}

// The title buffer holds the wide characters and their terminator, also for a title that is cut.
TEST_F(DXPlugPropPageTest, PageInfoGivesTheTitleAndTheEditorSize)
{
    struct CCase
    {
        std::string title;
        std::u16string expected;
    };
    const std::string longTitle(300, 'x');
    // The byte 0x80 is the euro sign in Windows code page 1252, hence U+20AC. The 255-character
    // title just fits, and the 300-character one is cut to 255.
    const std::vector<CCase> cases = {{"", u""},
                                      {"Mixer \x80 2", u"Mixer \u20AC 2"},
                                      {std::string(255, 'y'), std::u16string(255, u'y')},
                                      {longTitle, std::u16string(255, u'x')}};
    ASSERT_EQ(Attach(filter), S_OK);
    // The task allocator can report a block's size, which lets the test check the allocation
    // itself and not just the text in it.
    IMalloc* allocator = nullptr;
    ASSERT_EQ(CoGetMalloc(1, &allocator), S_OK);
    for (const CCase& c : cases) {
        // Changed between calls on the same attached page, so the title has to be read anew for
        // each request.
        editor.title = c.title;
        PROPPAGEINFO info{};
        ASSERT_EQ(page->GetPageInfo(&info), S_OK);
        ASSERT_NE(info.pszTitle, nullptr);
        EXPECT_EQ(std::u16string(info.pszTitle), c.expected);
        // For 255 characters this is 256 * 2 = 512 bytes; for the empty title it is 2, the
        // terminator alone.
        EXPECT_EQ(allocator->GetSize(info.pszTitle), (c.expected.size() + 1) * sizeof(WCHAR));
        EXPECT_EQ(info.size.cx, 320);
        EXPECT_EQ(info.size.cy, 200);
        EXPECT_EQ(info.pszDocString, nullptr);
        EXPECT_EQ(info.pszHelpFile, nullptr);
        EXPECT_EQ(info.dwHelpContext, 0u);
        // The caller owns the title buffer and frees it with the COM task allocator.
        CoTaskMemFree(info.pszTitle);
    }
    allocator->Release();
    EXPECT_EQ(page->GetPageInfo(nullptr), E_POINTER);

    // The editor was opened in the hidden dummy window to learn its size.
    EXPECT_EQ(editor.Parent(), FindWindowA(nullptr, "Dummy"));
}

TEST_F(DXPlugPropPageTest, ActivateOpensTheEditorInTheHostWindowWithATimerWindow)
{
    ASSERT_EQ(Attach(filter), S_OK);
    EXPECT_EQ(page->Activate(host, nullptr, FALSE), E_POINTER);
    ASSERT_EQ(ActivateAt(), S_OK);
    // The exact list also shows that the refused call with the null rectangle never reached the
    // editor.
    EXPECT_EQ((std::vector<std::string>{"open", "bounds", "show"}), editor.calls);
    EXPECT_EQ(editor.Parent(), host);
    RECT bounds{};
    GetWindowRect(editor.window, &bounds);
    // Host origin (100, 100) plus the rectangle {10, 20, 330, 220} gives {110, 120, 430, 320} on
    // screen.
    EXPECT_EQ(bounds.left, 110);
    EXPECT_EQ(bounds.top, 120);
    EXPECT_EQ(bounds.right, 430);
    EXPECT_EQ(bounds.bottom, 320);
    EXPECT_TRUE(IsWindowVisible(editor.window));

    HWND timer = FindTimerWindow(host);
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(IsWindowVisible(timer));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(timer, GWL_STYLE)) & WS_CHILD, WS_CHILD);
    EXPECT_EQ(TicksAfter(160), 3);

    // Activating twice without a deactivation is refused and leaves the open editor alone: the log
    // still has three entries.
    EXPECT_EQ(ActivateAt(), E_UNEXPECTED);
    EXPECT_EQ(editor.calls.size(), 3u);

    // While active, asking the page's size leaves the editor in the host's window.
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    CoTaskMemFree(info.pszTitle);
    EXPECT_EQ(editor.Parent(), host);

    ASSERT_EQ(page->Deactivate(), S_OK);
    EXPECT_EQ(editor.calls.back(), "close");
    EXPECT_EQ(editor.window, nullptr);
    EXPECT_FALSE(IsWindow(timer));
    EXPECT_EQ(TicksAfter(200), 0);

    // Active again after a deactivation.
    ASSERT_EQ(ActivateAt(), S_OK);
    EXPECT_NE(FindTimerWindow(host), nullptr);
}

// Whatever order the host tears the page down in, the timer window and the editor's window go, and no
// timer reaches the page afterwards.
TEST_F(DXPlugPropPageTest, TearDownInAnyOrderLeavesNoWindowOrTimer)
{
    // The orders differ in which call has to do the cleanup: Deactivate, the detaching SetObjects,
    // or the final release. In the last one the windows are already gone when the page is told.
    enum class EOrder
    {
        DeactivateThenDetach,
        DetachThenDeactivate,
        ReleaseOnly,
        HostWindowFirst
    };
    for (EOrder order :
         {EOrder::DeactivateThenDetach, EOrder::DetachThenDeactivate, EOrder::ReleaseOnly, EOrder::HostWindowFirst}) {
        SCOPED_TRACE(static_cast<int>(order));
        // Each round ends by releasing the page, so the next one starts with a new page on the
        // same doubles.
        if (page == nullptr)
            page = Create();
        // A frame of its own for each round, so that it can be destroyed while the fixture's host
        // window lives on.
        HWND parent = CreateWindowExA(0, kHostClass, "Frame", WS_CHILD | WS_VISIBLE, 0, 0, 500, 300, host, nullptr,
                                      nullptr, nullptr);
        ASSERT_EQ(page->SetPageSite(&site), S_OK);
        ASSERT_EQ(Attach(filter), S_OK);
        RECT rect{0, 0, 300, 200};
        ASSERT_EQ(page->Activate(parent, &rect, FALSE), S_OK);
        // Shows that the timer was really running; without this, the later check for no ticks
        // would prove nothing.
        ASSERT_EQ(TicksAfter(60), 1);
        HWND timer = FindTimerWindow(parent);
        ASSERT_NE(timer, nullptr);

        switch (order) {
        case EOrder::DeactivateThenDetach:
            EXPECT_EQ(page->Deactivate(), S_OK);
            EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
            break;
        case EOrder::DetachThenDeactivate:
            EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
            // The detached page has no editor left, so this call fails. The windows must already
            // have been removed by the detach.
            EXPECT_EQ(page->Deactivate(), E_FAIL);
            break;
        case EOrder::ReleaseOnly:
            break;
        case EOrder::HostWindowFirst:
            // Destroying the frame also destroys its children, here the editor's window and the
            // timer window. Deactivate must still succeed and reset the page.
            DestroyWindow(parent);
            EXPECT_EQ(page->Deactivate(), S_OK);
            // A new activation finds the page inactive.
            EXPECT_EQ(ActivateAt(), S_OK);
            EXPECT_EQ(page->Deactivate(), S_OK);
            break;
        }
        // With ReleaseOnly the page is still active at this point, so its windows are checked
        // after the release instead.
        if (order != EOrder::ReleaseOnly) {
            EXPECT_FALSE(IsWindow(timer));
            EXPECT_EQ(editor.window, nullptr);
        }
        page->SetPageSite(nullptr);
        Release();
        EXPECT_FALSE(IsWindow(timer));
        EXPECT_EQ(editor.window, nullptr);
        // Longer than the 160 ms that yield three ticks on a live page, so a surviving timer would
        // show up.
        EXPECT_EQ(TicksAfter(200), 0);
        EXPECT_EQ(filter.references, 0u);
        EXPECT_FALSE(editor.changed.HasListeners());
        EXPECT_FALSE(editor.resized.HasListeners());
        if (IsWindow(parent))
            DestroyWindow(parent);
        editor.calls.clear();
    }
}

TEST_F(DXPlugPropPageTest, ShowAcceptsHideShowNormalAndShow)
{
    ASSERT_EQ(Attach(filter), S_OK);
    ASSERT_EQ(ActivateAt(), S_OK);
    // The window starts out visible and is hidden first, so the show command after it has to
    // change something. The refused commands must not reach the editor.
    const std::vector<std::pair<UINT, HRESULT>> cases = {
        {SW_HIDE, S_OK}, {SW_SHOWNORMAL, S_OK}, {SW_SHOW, S_OK}, {SW_MAXIMIZE, E_INVALIDARG}, {4, E_INVALIDARG}};
    for (const auto& [command, expected] : cases) {
        editor.calls.clear();
        EXPECT_EQ(page->Show(command), expected) << command;
        if (expected == S_OK) {
            ASSERT_EQ(editor.calls.size(), 1u);
            EXPECT_EQ(editor.calls[0], command == SW_HIDE ? "hide" : "show");
            EXPECT_EQ(IsWindowVisible(editor.window) != FALSE, command != SW_HIDE);
        } else {
            EXPECT_TRUE(editor.calls.empty());
        }
    }
}

TEST_F(DXPlugPropPageTest, MoveSetsTheEditorBounds)
{
    ASSERT_EQ(Attach(filter), S_OK);
    ASSERT_EQ(ActivateAt(), S_OK);
    EXPECT_EQ(page->Move(nullptr), E_POINTER);
    RECT rect{5, 6, 105, 56};
    ASSERT_EQ(page->Move(&rect), S_OK);
    RECT client{};
    GetClientRect(editor.window, &client);
    // The editor window has no border, so its client area equals the size it was moved to: 105 - 5
    // = 100 and 56 - 6 = 50.
    EXPECT_EQ(client.right, 100);
    EXPECT_EQ(client.bottom, 50);
}

TEST_F(DXPlugPropPageTest, EditorChangesMakeThePageDirtyUntilApplied)
{
    ASSERT_EQ(page->SetPageSite(&site), S_OK);
    ASSERT_EQ(Attach(filter), S_OK);
    ASSERT_EQ(ActivateAt(), S_OK);

    editor.changed.Notify();
    // Comparing the whole list also checks that one change sends one status, and that activating
    // the page sent none.
    EXPECT_EQ(site.statuses, std::vector<DWORD>{PROPPAGESTATUS_DIRTY});
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    editor.resized.Notify();
    EXPECT_EQ(site.statuses.back(), CDXPlugPropPage::StatusSizeChanged);

    // The apply that follows a show does nothing; the next one reports the page clean.
    site.statuses.clear();
    ASSERT_EQ(page->Show(SW_SHOW), S_OK);
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_TRUE(site.statuses.empty());
    // The skipped apply leaves the page dirty, so the change isn't lost and the next apply can
    // report it.
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(site.statuses, std::vector<DWORD>{PROPPAGESTATUS_CLEAN});
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    // Applying a page that is already clean succeeds without another status, so the list keeps its
    // single entry.
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(site.statuses.size(), 1u);

    // Without a site the editor's changes go nowhere.
    ASSERT_EQ(page->SetPageSite(nullptr), S_OK);
    // The dirty flag isn't set either: a change made while no site is held does not show up in
    // IsPageDirty.
    editor.changed.Notify();
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
}

TEST_F(DXPlugPropPageTest, ReleasingThePageClosesTheEditorAndStopsListening)
{
    ASSERT_EQ(page->SetPageSite(&site), S_OK);
    ASSERT_EQ(Attach(filter), S_OK);
    PROPPAGEINFO info{};
    // Opens the editor without activating the page, so the release has to close an editor that no
    // Deactivate would have closed.
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    CoTaskMemFree(info.pszTitle);
    ASSERT_NE(editor.window, nullptr);
    Release();
    EXPECT_EQ(editor.window, nullptr);
    EXPECT_EQ(editor.calls.back(), "close");
    // The page is gone by now. A listener left behind would be called on a destroyed object, or
    // would add to the site's list.
    editor.changed.Notify();
    editor.resized.Notify();
    EXPECT_TRUE(site.statuses.empty());
    EXPECT_EQ(filter.references, 0u);
    EXPECT_EQ(site.references, 0u);
}

// An editor opened only to learn its size is closed when the page lets go of it.
TEST_F(DXPlugPropPageTest, DetachingClosesAnEditorThePageOpened)
{
    ASSERT_EQ(Attach(filter), S_OK);
    ASSERT_EQ(page->SetObjects(0, nullptr), S_OK);
    // Attaching alone doesn't open the editor, so detaching has nothing to close and the log stays
    // empty.
    EXPECT_TRUE(editor.calls.empty());

    ASSERT_EQ(Attach(filter), S_OK);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    CoTaskMemFree(info.pszTitle);
    ASSERT_EQ(page->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(editor.window, nullptr);
    EXPECT_EQ(editor.calls.back(), "close");
}

} // namespace
