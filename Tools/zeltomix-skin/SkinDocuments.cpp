#include "SkinDocuments.h"

#include "ModelReport.h"
#include "ModuleEditor.h"

#include "Common/Pellit/AppEngine/UI/CustomActions.h"
#include "Common/Pellit/AppEngine/UI/SkinAboutDialog.h"
#include "Common/Pellit/Audio/PluginGUI/CustomPluginGUI.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/Core/CLocale.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Platform/Controls/CommonDialogTesting.h"
#include "Platform/GDI/Gdi.h"
#include "Platform/Paint/PaintTesting.h"
#include "Platform/Paint/WinPaint.h"
#include "Platform/Shell/ShellExecute.h"
#include "Platform/User/DialogTesting.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Pellit;

namespace SkinTool {

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
// The model's timers run every 50 ms; one tick of render moves the window system's clock by that much.
constexpr DWORD kTickMs = 50;
// The largest picture render draws: a skin may ask for a million pixels a side.
constexpr int kMaxRenderSide = 8192;
constexpr const char* kTopClass = "ZeltomixSkinTop";
// The caption of a loading report with errors.
constexpr const char* kLoadingErrorCaption = "PSML Loading Error";

// The leading part of a document that names its root element; XML declarations and comments before the
// root are short.
constexpr std::size_t kRootScanBytes = 64 * 1024;

bool RefuseLaunch(const char*, void*) { return false; }

LRESULT TopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// One skin in a headless top-level window on a clock that moves only when told, or with a module in the
// module's own editor, opened in its property page as a host opens it. Nothing the skin does reaches
// outside: launches are refused, every message box and dialog is answered at once.
class CSkinSession
{
public:
    // module: the module whose editor builds the skin; null for a window of the tool's own.
    explicit CSkinSession(const char* module) : module(module)
    {
        User::Testing::UseManualClock(true);
        ZMSetShellLauncher(&RefuseLaunch, nullptr);
        // Every skin and sub-skin of the process, the module's included: the tool runs nothing a skin asks for.
        ZMSetSkinActionsInert(true);
        // Sub-skins show their own loading reports: the tool prints them after the log.
        User::Testing::SetMessageBoxScript([this](const User::Testing::MessageBoxCall& call) {
            reports.push_back(call);
            return IDCANCEL;
        });
        // A dialog destroyed as it is made ends any modal loop that waits for it.
        User::Testing::SetDialogCreatedHook([](HWND dialog) { DestroyWindow(dialog); });
        Controls::Testing::SetFileDialogScript(
            [](const Controls::Testing::FileDialogCall&) -> std::optional<std::string> { return std::nullopt; });
        Controls::Testing::SetFolderDialogScript(
            [](const Controls::Testing::FolderDialogCall&) -> std::optional<std::string> { return std::nullopt; });
        if (module != nullptr)
            return;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &TopProc;
        wc.lpszClassName = kTopClass;
        RegisterClassExA(&wc);
        top = CreateWindowExA(0, kTopClass, "zeltomix-skin", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr,
                              nullptr, nullptr);
        widget = std::make_unique<AppEngine::CGUISkinWidget>();
        widget->SetShowReport(false);
        widget->SetLoadLogListener([this](const CoreUtilities::CMemMessageLog& loadLog) { TakeLoadLog(loadLog); });
    }

    ~CSkinSession()
    {
        about.reset();
        editor.reset();
        widget.reset();
        if (top != nullptr)
            DestroyWindow(top);
        ZMSetSkinActionsInert(false);
        User::Testing::SetMessageBoxScript(nullptr);
        User::Testing::SetDialogCreatedHook(nullptr);
        Controls::Testing::ResetCommonDialogs();
        ZMSetShellLauncher(nullptr, nullptr);
    }

    CSkinSession(const CSkinSession&) = delete;
    CSkinSession& operator=(const CSkinSession&) = delete;

    // Builds the skin; false when the load failed. The load's messages go to the log.
    bool Open(const char* path)
    {
        if (module != nullptr)
            return OpenInModule(path);
        GUI::IWidget* host = top != nullptr ? GUI::Win32::GetObjectFromHandle(top) : nullptr;
        if (host == nullptr) {
            log.AddMessage(Core::IMessageLog::Error, "cannot make the window that shows the skin", 0);
            return false;
        }
        if (!widget->OpenSkin(*host, path, true))
            return false;
        const Core::C2DSize size = widget->GetSize();
        SetWindowPos(top, nullptr, 0, 0, size.width, size.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        // What the smaller window clipped is drawn again.
        RedrawWindow(widget->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        User::Testing::PumpUntilIdle();
        return true;
    }

    // The window that shows the skin.
    HWND Window() const
    {
        if (about != nullptr)
            return about->GetSkinWidget().GetHandle();
        return editor != nullptr ? editor->Window() : widget->GetHandle();
    }
    Core::C2DSize Size() const
    {
        RECT r{};
        GetWindowRect(Window(), &r);
        return Core::C2DSize(r.right - r.left, r.bottom - r.top);
    }

    // A sub-skin reported errors of its load.
    bool HasErrorReport() const
    {
        return std::any_of(reports.begin(), reports.end(), [](const User::Testing::MessageBoxCall& report) {
            return report.caption == kLoadingErrorCaption;
        });
    }

    // Prints the message boxes shown until now, each as "report: CAPTION" and its text lines indented.
    void PrintReports() const
    {
        for (const User::Testing::MessageBoxCall& report : reports) {
            std::printf("report: %s\n", report.caption.c_str());
            size_t start = 0;
            while (start <= report.text.size()) {
                const size_t end = std::min(report.text.find('\n', start), report.text.size());
                std::printf("  %s\n", report.text.substr(start, end - start).c_str());
                start = end + 1;
            }
        }
    }

    // The skin's model; only without a module.
    AppEngine::ISkinModel& Model() { return widget->GetSkinUI().GetModel(); }
    CoreUtilities::CMemMessageLog log;

private:
    // The editor loads the file in place of its own skin; a skin error or a module that cannot be opened
    // fails the load. A file in the folder of the module's about skin is an about skin: the editor keeps
    // its own skin and the file is built in the about box the editor's about action shows.
    bool OpenInModule(const char* path)
    {
        ZeltomixHost::CModuleEditorOptions options;
        options.module = module;
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        const std::string file = error ? std::string(path) : absolute.string();
        bool aboutBox = false;
        options.prepareEditor = [&](Audio::Plugin::ICustomPluginGUI& gui, std::string&) {
            // The module's paths take the platform's separator, which the operating system reads as '/'.
            std::string aboutText = gui.GetAboutSkinFile();
            std::replace(aboutText.begin(), aboutText.end(), '\\', '/');
            const std::filesystem::path about(aboutText);
            std::error_code ignored;
            aboutBox =
                !about.empty() && std::filesystem::equivalent(about.parent_path(), absolute.parent_path(), ignored);
            if (!aboutBox)
                gui.SetSkinOverride(file.c_str(), &log);
            return true;
        };
        editor = std::make_unique<ZeltomixHost::CModuleEditor>();
        std::string reason;
        if (!editor->Open(options, reason)) {
            log.AddMessage(Core::IMessageLog::Error, (std::string(module) + ": " + reason).c_str(), 0);
            return false;
        }
        User::Testing::PumpUntilIdle();
        if (aboutBox && !OpenAboutBox(file))
            return false;
        return log.CountLevel(Core::IMessageLog::Error) == 0;
    }

    // The about box over the editor, its load's messages in the log; its close action is the box's own and
    // only a click would run it.
    bool OpenAboutBox(const std::string& file)
    {
        Audio::Plugin::ICustomPluginGUI* gui = editor->SkinnedEditor();
        about = gui != nullptr ? gui->MakeAboutBox(file.c_str()) : nullptr;
        if (about == nullptr)
            return false;
        AppEngine::CGUISkinWidget& skin = about->GetSkinWidget();
        skin.SetShowReport(false);
        skin.SetLoadLogListener([this](const CoreUtilities::CMemMessageLog& loadLog) { TakeLoadLog(loadLog); });
        if (!about->Create(editor->Window())) {
            if (log.CountLevel(Core::IMessageLog::Error) == 0)
                log.AddMessage(Core::IMessageLog::Error, "the about box cannot be made", 0);
            return false;
        }
        about->SetVisible(true);
        User::Testing::PumpUntilIdle();
        return true;
    }

    void TakeLoadLog(const CoreUtilities::CMemMessageLog& loadLog)
    {
        for (int32_t i = 0; i < loadLog.GetRecordCount(); ++i) {
            const CoreUtilities::CMemMessageLog::Record& r = loadLog.GetRecord(i);
            log.AddMessage(r.level, r.text.c_str(), 0);
        }
    }

    const char* module = nullptr;
    HWND top = nullptr;
    std::unique_ptr<AppEngine::CGUISkinWidget> widget;
    std::unique_ptr<ZeltomixHost::CModuleEditor> editor;
    std::unique_ptr<AppEngine::CGUISkinAboutDialog> about;
    std::vector<User::Testing::MessageBoxCall> reports;
};

// The first element name of the text, or empty: skips a byte order mark, declarations, processing
// instructions and comments.
std::string RootElementName(const std::string& text)
{
    std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < text.size()) {
        at = text.find('<', at);
        if (at == std::string::npos || at + 1 >= text.size())
            return {};
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at + 4);
            if (at == std::string::npos)
                return {};
            at += 3;
        } else if (text[at + 1] == '?' || text[at + 1] == '!') {
            at = text.find('>', at + 2);
            if (at == std::string::npos)
                return {};
            ++at;
        } else {
            const std::size_t end = text.find_first_of(" \t\r\n/>", at + 1);
            return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        }
    }
    return {};
}

// Why the picture cannot be written to path, or empty when it can: an existing folder to write in, and
// no folder or other non-file in the way.
std::string OutputProblem(const char* path)
{
    std::error_code error;
    const std::filesystem::path out(path);
    if (out.filename().empty())
        return "names no file";
    const std::filesystem::file_status status = std::filesystem::status(out, error);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_regular_file(status))
            return "is not a regular file";
    }
    const std::filesystem::path folder = out.parent_path().empty() ? std::filesystem::path(".") : out.parent_path();
    if (!std::filesystem::is_directory(folder, error))
        return "is in no existing folder";
    return {};
}

// Writes every --set value; false with an error in the log for an id that is no parameter or string, or a
// parameter value that is no number.
bool WriteValues(const CRunOptions& options, AppEngine::ISkinModel& model, Core::IMessageLog& log)
{
    using namespace DataModel::Objects;
    bool ok = true;
    for (const auto& [id, value] : options.sets) {
        Runtime::IDynamicObject* object = model.GetObjects().Find(id.c_str());
        auto* param = object != nullptr ? Runtime::GetDynamicInterface<ICaptureParam>(object) : nullptr;
        auto* text = object != nullptr ? Runtime::GetDynamicInterface<ICaptureString>(object) : nullptr;
        if (param != nullptr) {
            char* stop = nullptr;
            const double v = Core::StrToDoubleC(value.c_str(), &stop);
            if (value.empty() || *stop != '\0') {
                log.AddMessage(Core::IMessageLog::Error, ("--set " + id + ": '" + value + "' is not a number").c_str(),
                               0);
                ok = false;
                continue;
            }
            param->SetValue(v);
        } else if (text != nullptr) {
            text->SetValue(value.c_str());
        } else {
            log.AddMessage(Core::IMessageLog::Error,
                           ("--set: '" + id + "' is no parameter or string of the skin's model").c_str(), 0);
            ok = false;
        }
    }
    return ok;
}

// The window's picture as a PNG; false with an error in the log.
bool SavePicture(HWND window, const char* path, Core::IMessageLog& log)
{
    User::Testing::PumpUntilIdle();
    HBITMAP picture = Paint::Testing::ComposeWindow(window);
    const bool saved = picture != nullptr && GdiSaveBitmapAsPng(picture, path, FALSE);
    if (picture != nullptr)
        DeleteObject(picture);
    if (!saved)
        log.AddMessage(Core::IMessageLog::Error, (std::string(path) + ": cannot write the picture").c_str(), 0);
    return saved;
}

// The model's objects and state belong to the module's editor, out of the tool's reach: with a module the
// options that read or write them are usage errors (exit code 2).
int RefuseWithModule(const CRunOptions& options)
{
    if (options.module == nullptr ||
        (!options.objects && options.stateIn == nullptr && options.stateOut == nullptr && options.sets.empty()))
        return 0;
    std::fprintf(stderr, "error: --module takes none of --objects, --state-in, --state-out and --set\n");
    return kUsage;
}

} // namespace

bool IsSkinDocument(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string head(kRootScanBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return RootElementName(head) == "SKIN";
}

int CheckSkin(const CRunOptions& options)
{
    if (const int refused = RefuseWithModule(options); refused != 0)
        return refused;
    CSkinSession session(options.module);
    const bool loaded = session.Open(options.file);
    if (loaded && options.stateIn != nullptr)
        ReadState(options.stateIn, session.Model(), session.log);
    if (loaded && options.stateOut != nullptr)
        WriteState(options.stateOut, session.Model(), session.log);
    const bool failed = PrintMessages(session.log, 0);
    session.PrintReports();
    if (loaded && options.objects)
        PrintObjects(session.Model());
    return failed || session.HasErrorReport() || !loaded ? kFailed : 0;
}

int RenderSkin(const CRunOptions& options)
{
    if (const std::string problem = OutputProblem(options.png); !problem.empty()) {
        std::printf("error: %s: %s\n", options.png, problem.c_str());
        return kFailed;
    }
    if (const int refused = RefuseWithModule(options); refused != 0)
        return refused;
    CSkinSession session(options.module);
    bool ok = session.Open(options.file);
    if (ok) {
        const Core::C2DSize size = session.Size();
        if (size.width > kMaxRenderSide || size.height > kMaxRenderSide) {
            session.log.AddMessage(Core::IMessageLog::Error,
                                   ("the skin is " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                                    " pixels; render draws at most " + std::to_string(kMaxRenderSide) + " a side")
                                       .c_str(),
                                   0);
            ok = false;
        }
    }
    if (ok && options.stateIn != nullptr)
        ReadState(options.stateIn, session.Model(), session.log);
    ok = ok && session.log.CountLevel(Core::IMessageLog::Error) == 0 &&
         (options.sets.empty() || WriteValues(options, session.Model(), session.log));
    for (int i = 0; ok && i < options.ticks; ++i)
        User::Testing::AdvanceAndPump(kTickMs);
    // A sub-skin that failed to load fails the picture too.
    ok = ok && !session.HasErrorReport() && SavePicture(session.Window(), options.png, session.log);
    const bool failed = PrintMessages(session.log, 0);
    session.PrintReports();
    return failed || !ok ? kFailed : 0;
}

} // namespace SkinTool
