/*
 * Turns the attributes of a skin's action elements into objects that show dialogs, message boxes,
 * web pages or folders when executed. A factory's Create fills an action from the attributes,
 * Connect resolves the stored ids to model objects, and Execute reads and writes through those
 * pointers until Disconnect clears them. Leaving an id out gives a null pointer and not a failure,
 * so Execute tests its pointers before use. Paths are normalised and tied to the action's root
 * folders: stored relative paths are resolved under a root on the way in, and a dialog's choice is
 * made relative to a root on the way out.
 */
#include "Common/Pellit/AppEngine/UI/CustomActions.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Common/Pellit/AppEngine/UI/ObjectActions.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/GUI/Dialogs/FileDialogs.h"
#include "Common/Pellit/GUI/Dialogs/XDialogTemplate.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/System/Files.h"
#include "Platform/Shell/ShellExecute.h"

namespace Pellit::AppEngine {

namespace {

using DataModel::Objects::ICaptureParam;
using DataModel::Objects::ICaptureString;
using DataModel::Objects::IConstAction;
using DataModel::Objects::IConstCaptureParam;
using DataModel::Objects::IConstCaptureString;

// Takes over a new[] text.
std::string Take(char* text)
{
    // Ownership is taken before the copy, so the text is freed even if building the string throws;
    // a null text gives "".
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

// Guards the std::string constructor, which must not be given a null pointer.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

System::CPath Normalized(const char* path) { return System::CPath(NormalizeFilePath(path)); }

bool FolderOfExists(const char* path)
{
    // A path without a folder part counts as lying in the current directory, so "." is tested in
    // its place.
    const std::string folder = Take(System::CPath(path).GetFolder());
    return folder.empty() ? System::IsFolder(".") : System::IsFolder(folder.c_str());
}

void Report(Core::IMessageLog* log, const std::string& text)
{
    // An action works without a log; its messages are then dropped.
    if (log != nullptr)
        log->AddMessage(Core::IMessageLog::Error, text.c_str(), 0);
}

// Creates a missing folder only inside the root folders; an existing one is left alone.
void CreateFolderInsideRoots(const CRootFolders& roots, const char* folder)
{
    // IsInsideRoots is strict, so a missing root folder itself is not created here, only folders
    // below it.
    if (!System::IsFolder(folder) && IsInsideRoots(roots, folder))
        System::CreateFolderTree(folder);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

Core::CCharString ReadText(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    // Absent and empty attributes look the same to callers of this function. Where the difference
    // counts, as for button labels and file types, the factories call GetValue themselves.
    const char* value = attributes.GetValue(name);
    return Core::CCharString(value != nullptr ? value : "");
}

CRootFolders ReadRootFolders(const char* text)
{
    CRootFolders roots;
    const std::string whole = NormalizeFilePath(text).c_str();
    size_t start = 0;
    // The <= lets the last field be read when it is empty, and substr accepts a start equal to the
    // size. With "A;B" (size 3) the first pass takes 0 to 1 and sets start to 2, the second takes
    // 2 to 3 and sets start to 4, which ends the loop.
    while (start <= whole.size()) {
        size_t end = whole.find(';', start);
        if (end == std::string::npos)
            end = whole.size();
        const System::CPath field = Normalized(whole.substr(start, end - start).c_str());
        if (!field.IsEmpty())
            roots.push_back(field);
        start = end + 1;
    }
    return roots;
}

std::optional<System::CPath> ResolveAgainstRoots(const CRootFolders& roots, const System::CPath& path,
                                                 int32_t preferred, const std::function<bool(const char*)>& test)
{
    if (path.IsAbsolute())
        return path;
    // Joins by text and normalises afterwards. The separator is added only when missing, so the
    // root "C:\" and the path "a" give "C:\a" without a doubled backslash.
    auto candidate = [&](size_t index) {
        std::string text = roots[index].c_str();
        if (!text.empty() && text.back() != '\\')
            text += '\\';
        text += path.c_str();
        return Normalized(text.c_str());
    };
    // The index is checked against the size here too, so callers may pass -1 or a stale index;
    // both just skip the preferred try.
    if (preferred >= 0 && static_cast<size_t>(preferred) < roots.size()) {
        System::CPath c = candidate(static_cast<size_t>(preferred));
        if (test(c.c_str()))
            return c;
    }
    // The order of the roots decides between several matches. A preferred root that failed above
    // is simply tried again in its turn.
    for (size_t i = 0; i < roots.size(); ++i) {
        System::CPath c = candidate(i);
        if (test(c.c_str()))
            return c;
    }
    return std::nullopt;
}

int32_t MakeRelativeToRoots(const CRootFolders& roots, System::CPath& path)
{
    for (size_t i = 0; i < roots.size(); ++i) {
        // Each root gets a fresh copy, so nothing that a failed MakeRelative may leave in the path
        // reaches the next root or the caller.
        System::CPath relative(NormalizeFilePath(path.c_str()));
        if (relative.MakeRelative(roots[i].c_str())) {
            path = relative;
            return static_cast<int32_t>(i);
        }
    }
    // The path is rewritten in this case too: the caller gets the normalised form with the index
    // -1, not its own spelling.
    path = Normalized(path.c_str());
    return -1;
}

bool IsInsideRoots(const CRootFolders& roots, const char* path)
{
    const std::string normalized = NormalizeFilePath(path).c_str();
    for (const System::CPath& root : roots) {
        std::string prefix = NormalizeFilePath(root.c_str()).c_str();
        // Trailing separators are stripped so that exactly one can be put back below. A root made
        // only of backslashes becomes empty and is skipped; otherwise its prefix would be "\" and
        // match every path that begins with one.
        while (!prefix.empty() && prefix.back() == '\\')
            prefix.pop_back();
        // A root that climbs above its start names no place of its own.
        if (prefix.empty() || prefix == ".." || StartsWith(prefix, "..\\"))
            continue;
        // The closing separator keeps siblings out: the root "C:\Skins" gives "C:\Skins\", which
        // "C:\Skins\a" matches and "C:\Skins2\a" does not. The size test rejects the root itself.
        // The comparison folds no case.
        prefix += '\\';
        if (normalized.size() > prefix.size() && normalized.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

int32_t PreferredRootIndex(const IConstCaptureParam* param, const CRootFolders& roots)
{
    if (param == nullptr)
        return -1;
    const double value = param->GetValue();
    // The range is checked as a double before the cast, because converting NaN or an out-of-range
    // value to an integer is undefined. NaN would pass both comparisons, hence isfinite. With
    // three roots, 2.9 gives 2, while 3.0 and -0.5 give -1; with no roots every value gives -1.
    if (!std::isfinite(value) || value < 0.0 || value >= static_cast<double>(roots.size()))
        return -1;
    return static_cast<int32_t>(value);
}

void WriteInGesture(ICaptureParam& param, double value)
{
    param.Capture();
    param.SetValue(value);
    param.Release();
}

bool IsOpenableUrl(const char* text)
{
    // The launch service's rule, with the schemes in lower case; a skin opens web pages only.
    if (text == nullptr)
        return false;
    const std::string url = text;
    // The prefix test admits the two schemes in any letter case; ZMIsWebUrl then judges the
    // unchanged text, and both must agree.
    return (StartsWith(url, "http://") || StartsWith(url, "https://")) && ZMIsWebUrl(text);
}

// ---- bases

Core::IMessageLog* CBaseCustomAction::SetMessageLog(Core::IMessageLog* newLog)
{
    // The log is borrowed: it is stored and never deleted here. The old pointer is returned so
    // that a caller can put it back; null switches reporting off.
    Core::IMessageLog* previous = log;
    log = newLog;
    return previous;
}

bool CBaseCustomAction::LookupObject(IAppModelConnect& model, const Core::CCharString& id,
                                     Runtime::IDynamicObject*& found)
{
    // Cleared first so that a failed or skipped lookup never leaves an old pointer behind. An
    // empty id returns true with found still null, so true alone does not mean that there is an
    // object.
    found = nullptr;
    if (id.IsEmpty())
        return true;
    found = model.FindObject(id.c_str());
    if (found == nullptr)
        Report(log, std::string(id.c_str()) + ": Unknown identifier (object does not exist).");
    return found != nullptr;
}

void CBaseCustomAction::ReportWrongKind(const Core::CCharString& id, const char* kindWord)
{
    Report(log, std::string(id.c_str()) + ": Unknown " + kindWord + " identifier (wrong object type).");
}

Core::IMessageLog* CBaseCustomActionFactory::SetMessageLog(Core::IMessageLog* newLog)
{
    Core::IMessageLog* previous = log;
    log = newLog;
    return previous;
}

// ---- file dialogs

Core::CCharString DefaultExtensionOf(const char* fileTypes)
{
    Core::CCharString field;
    if (fileTypes != nullptr) {
        const char* end = std::strchr(fileTypes, ';');
        field = std::string(fileTypes, end != nullptr ? static_cast<size_t>(end - fileTypes) : std::strlen(fileTypes))
                    .c_str();
    }
    // Only the first pattern counts: "*.wav;*.aif" is cut to "*.wav" and becomes "wav". A null
    // text gives an empty extension.
    field.Replace("*.", "");
    return field;
}

CLaunchFileDialogAction::CLaunchFileDialogAction(const char* filePathStringId, const char* fileTypes)
    : filePathStringId(filePathStringId != nullptr ? filePathStringId : ""),
      fileTypes(fileTypes != nullptr ? fileTypes : "")
{}

bool CLaunchFileDialogAction::Connect(IAppModelConnect& model)
{
    // Must run before the dialog is ever created, since the save action derives its default
    // extension in this hook.
    PrepareConnect();
    bool found = Lookup(model, filePathStringId, "writable string", filePathString);
    // The lookup stands before "&& found" on purpose: with the operands swapped, the first failure
    // would skip the remaining lookups, leaving their errors unlogged and their pointers not
    // refreshed.
    found = Lookup(model, fileNameStringId, "writable string", fileNameString) && found;
    found = Lookup(model, resultParamId, "writable parameter", resultParam) && found;
    found = Lookup(model, rootIndexParamId, "writable parameter", rootIndexParam) && found;
    return found;
}

void CLaunchFileDialogAction::Disconnect()
{
    // The objects belong to the model and are only forgotten here. Execute would still show the
    // dialog afterwards, but with no stored path to start from and nowhere to write the answer.
    filePathString = nullptr;
    fileNameString = nullptr;
    resultParam = nullptr;
    rootIndexParam = nullptr;
}

void CLaunchFileDialogAction::Execute()
{
    std::unique_ptr<GUI::Dialogs::CFileDialog> dialog(CreateDialog());
    // CreateDialog has to come first, because the open action sets fileMustExist inside it; the
    // flag also steers the name proposal further down.
    dialog->SetFileMustExist(fileMustExist);
    const int32_t preferred = PreferredRootIndex(rootIndexParam, rootFolders);
    const std::string offeredName = fileNameString != nullptr ? Text(fileNameString->GetValue()) : std::string();
    // Without a path string no starting folder or name is set at all, not even from defaultPath or
    // the name string.
    if (filePathString != nullptr) {
        System::CPath path = Normalized(filePathString->GetValue());
        bool accepted = false;
        if (!path.IsEmpty()) {
            // Only the folder has to exist, not the file, so a path to a file not yet written is
            // still offered. A relative path takes the first root under which its folder exists,
            // the preferred root first.
            if (path.IsAbsolute()) {
                accepted = FolderOfExists(path.c_str());
            } else if (auto resolved = ResolveAgainstRoots(rootFolders, path, preferred, &FolderOfExists)) {
                path = *resolved;
                accepted = true;
            }
            if (accepted)
                dialog->SetFileName(path.c_str());
        }
        System::CPath initial;
        if (!accepted) {
            // The fallback order is the default path, the root chosen by the index parameter, then
            // the first root. PreferredRootIndex returns only -1 or a valid index, so the access
            // stays in range. When the stored path was accepted, initial stays empty and no folder
            // is set or created.
            initial = defaultPath;
            if (initial.IsEmpty() && !rootFolders.empty())
                initial = rootFolders[preferred >= 0 ? static_cast<size_t>(preferred) : 0];
        }
        if (!initial.IsEmpty()) {
            CreateFolderInsideRoots(rootFolders, initial.c_str());
            dialog->SetInitialDirectory(initial.c_str());
        }
        // For saving only: the stored path's folder was not found, but its file name is kept and
        // moved to the fallback folder; the offered name serves when the path has none. With
        // "Old\Take1" stored, no such folder and initial "C:\Out", the dialog proposes
        // "C:\Out\Take1".
        if (!accepted && !fileMustExist && (!path.IsEmpty() || !offeredName.empty())) {
            std::string last = Take(path.GetFileName());
            if (last.empty())
                last = offeredName;
            System::CPath proposed(initial);
            proposed.Append(last.c_str());
            dialog->SetFileName(Normalized(proposed.c_str()).c_str());
        }
    }
    dialog->AddFilter(fileTypes.c_str(), fileTypes.c_str());
    dialog->SetTitle(title.c_str());

    char* chosenText = nullptr;
    const bool chosen = dialog->Run(static_cast<HWND>(nullptr), &chosenText) && chosenText != nullptr;
    // Taken over before the result is looked at, so that a text handed out by a run that reports
    // failure is freed as well.
    const System::CPath chosenPath(Take(chosenText).c_str());
    if (chosen) {
        if (filePathString != nullptr || rootIndexParam != nullptr) {
            System::CPath relative(chosenPath);
            // Works on a copy, since the full chosen path is still needed for the title below. A
            // choice outside all roots writes -1 to the index parameter and the normalised path to
            // the string.
            const int32_t index = MakeRelativeToRoots(rootFolders, relative);
            if (rootIndexParam != nullptr)
                WriteInGesture(*rootIndexParam, index);
            if (filePathString != nullptr)
                filePathString->SetValue(relative.c_str());
        }
        // The title goes out without a folder, whichever root the file lies under.
        if (fileNameString != nullptr)
            fileNameString->SetValue(Take(Normalized(chosenPath.c_str()).GetTitle()).c_str());
    }
    // Written last and also on cancel, so whoever reacts to a 1 finds the path, name and index
    // already updated. After a cancel only this parameter changes.
    if (resultParam != nullptr)
        WriteInGesture(*resultParam, chosen ? 1.0 : 0.0);
}

GUI::Dialogs::CFileDialog* CLaunchFileOpenDialogAction::CreateDialog()
{
    // Set here and not at construction, so it takes effect from the first Execute on.
    fileMustExist = true;
    return new GUI::Dialogs::CFileOpenDialog();
}

// Worked out on Connect, so a save action executed without being connected has no default
// extension.
void CLaunchFileSaveDialogAction::PrepareConnect() { defaultExtension = DefaultExtensionOf(fileTypes.c_str()); }

GUI::Dialogs::CFileDialog* CLaunchFileSaveDialogAction::CreateDialog()
{
    auto* dialog = new GUI::Dialogs::CFileSaveDialog();
    if (!defaultExtension.IsEmpty())
        dialog->SetDefaultExtension(defaultExtension.c_str());
    return dialog;
}

ICustomAction* CLaunchFileDialogActionFactory::Create(const Containers::IConstNamedAttributes& attributes) const
{
    // Read directly because only an absent attribute turns into "*"; an empty one is passed on as
    // it is.
    const char* types = attributes.GetValue("file_types");
    CLaunchFileDialogAction* action =
        CreateDialogAction(attributes, ReadText(attributes, "file_path_string_id").c_str(), types ? types : "*");
    action->openBundles = !GetBool(attributes, "open_bundles", "false");
    action->fileNameStringId = ReadText(attributes, "file_name_string_id");
    action->title = ReadText(attributes, "title");
    action->resultParamId = ReadText(attributes, "result_param_id");
    action->rootIndexParamId = ReadText(attributes, "root_path_index_param_id");
    action->defaultPath = Normalized(attributes.GetValue("default_path"));
    action->rootFolders = ReadRootFolders(attributes.GetValue("root_path"));
    return action;
}

CLaunchFileDialogAction*
CLaunchFileOpenDialogActionFactory::CreateDialogAction(const Containers::IConstNamedAttributes&,
                                                       const char* filePathStringId, const char* fileTypes) const
{
    return new CLaunchFileOpenDialogAction(filePathStringId, fileTypes);
}

CLaunchFileDialogAction*
CLaunchFileSaveDialogActionFactory::CreateDialogAction(const Containers::IConstNamedAttributes&,
                                                       const char* filePathStringId, const char* fileTypes) const
{
    return new CLaunchFileSaveDialogAction(filePathStringId, fileTypes);
}

// ---- folder dialog

CLaunchFolderSelectDialogAction::CLaunchFolderSelectDialogAction(const char* filePathStringId, CRootFolders rootFolders)
    : filePathStringId(filePathStringId != nullptr ? filePathStringId : ""),
      rootFolders(std::move(rootFolders))
{}

bool CLaunchFolderSelectDialogAction::Connect(IAppModelConnect& model)
{
    return Lookup(model, filePathStringId, "writable string", filePathString);
}

void CLaunchFolderSelectDialogAction::Disconnect() { filePathString = nullptr; }

void CLaunchFolderSelectDialogAction::Execute()
{
    GUI::Dialogs::CFolderSelectDialog dialog;
    if (filePathString != nullptr) {
        // This action has no index parameter, so the roots are tried in order with -1 as the
        // preferred index. An empty string joins to the root itself, which lets the first existing
        // root become the start. If nothing matches, the normalised text is used as it stands.
        System::CPath start = Normalized(filePathString->GetValue());
        if (auto resolved =
                ResolveAgainstRoots(rootFolders, start, -1, [](const char* p) { return System::FileExists(p); }))
            start = *resolved;
        dialog.SetInitialFolder(start.c_str());
    }
    char* chosenText = nullptr;
    const bool chosen = dialog.Run(static_cast<HWND>(nullptr), &chosenText) && chosenText != nullptr;
    System::CPath chosenPath(Take(chosenText).c_str());
    if (chosen && filePathString != nullptr) {
        // The returned index is dropped: the string holds only the relative path, and the next run
        // finds its root by trying them in order. A choice outside the roots is stored in full.
        MakeRelativeToRoots(rootFolders, chosenPath);
        filePathString->SetValue(chosenPath.c_str());
    }
}

ICustomAction* CLaunchFolderSelectDialogActionFactory::Create(const Containers::IConstNamedAttributes& attributes) const
{
    return new CLaunchFolderSelectDialogAction(ReadText(attributes, "file_path_string_id").c_str(),
                                               ReadRootFolders(attributes.GetValue("root_path")));
}

// ---- message box

bool CShowMessageBoxAction::Connect(IAppModelConnect& model)
{
    // Clears the slots that the loop below does not reach, namely those of buttons without a
    // label.
    Disconnect();
    bool found = true;
    // Ids are looked up only for buttons that are shown, so an unknown id on an unlabelled button
    // is neither reported nor counted as a failure.
    for (int32_t i = 0; i < labelCount && i < MaxButtons; ++i)
        found = Lookup(model, actionIds[i], "action", actions[i]) && found;
    return Lookup(model, resultParamId, "writable parameter", resultParam) && found;
}

void CShowMessageBoxAction::Disconnect()
{
    for (IConstAction*& action : actions)
        action = nullptr;
    resultParam = nullptr;
}

void CShowMessageBoxAction::Execute()
{
    GUI::Win32::CMessageDescriptor descriptor;
    // These pointers lead into the action's own members, not into temporaries, so they stay valid
    // while the box is open.
    descriptor.text = message.c_str();
    descriptor.caption = title.c_str();
    for (int32_t i = 0; i < labelCount && i < MaxButtons; ++i)
        descriptor.buttonLabels[i] = labels[i].c_str();
    descriptor.buttonCount = labelCount;
    descriptor.timeout = timeout;
    // The descriptor's numbers do not follow the order of Style: Error is 2 and Warning is 3 here,
    // while the enum lists Warning first. Casting the enum would swap the two.
    switch (style) {
    case Style::Info:
        descriptor.kind = 1;
        break;
    case Style::Error:
        descriptor.kind = 2;
        break;
    case Style::Warning:
        descriptor.kind = 3;
        break;
    case Style::None:
        descriptor.kind = 0;
        break;
    }
    // Any answer that is no button index is replaced by closeButton. With closeButton 1, an answer
    // of -1 stores 1 and runs the second button's action, just as if it had been pressed.
    int32_t answer = GUI::Win32::ShowMessageFromDescriptor(descriptor);
    if (answer < 0 || answer >= MaxButtons)
        answer = closeButton;
    // Stored before the action runs, so the action can already read the answer. The value is -1
    // when no close button was named.
    if (resultParam != nullptr)
        WriteInGesture(*resultParam, answer);
    // The range is tested again because closeButton itself may be -1. A button without an action
    // id has a null slot and only reports its index.
    if (answer >= 0 && answer < MaxButtons && actions[answer] != nullptr)
        actions[answer]->Execute();
}

ICustomAction* CShowMessageBoxActionFactory::Create(const Containers::IConstNamedAttributes& attributes) const
{
    auto* action = new CShowMessageBoxAction();
    action->title = ReadText(attributes, "title");
    action->message = ReadText(attributes, "message");
    // Matching is exact and in lower case; a missing or unknown style falls back to None.
    const std::string style = ReadText(attributes, "style").c_str();
    action->style = style == "info"      ? CShowMessageBoxAction::Style::Info
                    : style == "warning" ? CShowMessageBoxAction::Style::Warning
                    : style == "error"   ? CShowMessageBoxAction::Style::Error
                                         : CShowMessageBoxAction::Style::None;
    action->timeout = GetInt(attributes, "timeout", -1);
    static constexpr const char* LabelNames[] = {"button0", "button1", "button2", "button3"};
    static constexpr const char* ActionNames[] = {"button0_action_id", "button1_action_id", "button2_action_id",
                                                  "button3_action_id"};
    // The first missing label ends the list: with button0 and button2 given but not button1,
    // labelCount is 1 and button2 is ignored. An empty label still counts as a button, since only
    // null stops the loop.
    for (int32_t i = 0; i < CShowMessageBoxAction::MaxButtons; ++i) {
        const char* label = attributes.GetValue(LabelNames[i]);
        if (label == nullptr)
            break;
        action->labels[i] = label;
        action->labelCount = i + 1;
    }
    for (int32_t i = 0; i < CShowMessageBoxAction::MaxButtons; ++i)
        action->actionIds[i] = ReadText(attributes, ActionNames[i]);
    const std::string close = ReadText(attributes, "close_button").c_str();
    action->closeButton = -1;
    // The attribute holds the name of a label attribute, so "button2" gives 2. Anything else,
    // including an absent attribute, leaves -1. Naming a button without a label is accepted; its
    // index is then reported, but no action is connected for it.
    for (int32_t i = 0; i < CShowMessageBoxAction::MaxButtons; ++i)
        if (close == LabelNames[i])
            action->closeButton = i;
    action->resultParamId = ReadText(attributes, "result_param_id");
    return action;
}

// ---- openers

bool COpenURLAction::Connect(IAppModelConnect& model)
{
    // The results are ignored on purpose of the fixed return value: a bad id is logged, its
    // pointer stays null, and Execute falls back to the text given in the attribute.
    Lookup(model, urlStringId, "string", urlString);
    Lookup(model, applicationStringId, "string", applicationString);
    Lookup(model, rootIndexParamId, "parameter", rootIndexParam);
    return true;
}

void COpenURLAction::Disconnect()
{
    urlString = nullptr;
    applicationString = nullptr;
    rootIndexParam = nullptr;
}

void COpenURLAction::Execute()
{
    // A connected string wins over the url attribute even when its value is empty; the attribute
    // counts only when no string is connected. The same holds for the application below.
    std::string target = urlString != nullptr ? Text(urlString->GetValue()) : url.c_str();
    const std::string program =
        applicationString != nullptr ? Text(applicationString->GetValue()) : application.c_str();
    if (target.empty() && program.empty())
        return;
    const std::string app = NormalizeFilePath(program.c_str()).c_str();
    // A URL is no path: normalising it would break it.
    if (!rootFolders.empty() && !IsOpenableUrl(target.c_str())) {
        // A path found under no root goes on in its normalised form and must still pass the checks
        // below. Without roots the target is left exactly as given.
        System::CPath path = Normalized(target.c_str());
        if (auto resolved = ResolveAgainstRoots(rootFolders, path, PreferredRootIndex(rootIndexParam, rootFolders),
                                                [](const char* p) { return System::FileExists(p); }))
            path = *resolved;
        target = path.c_str();
    }
    // With no program named, a plain file opens nothing: the target has to be a web URL or an
    // existing folder.
    if (app.empty()) {
        if (IsOpenableUrl(target.c_str()) || System::IsFolder(target.c_str()))
            System::RevealInExplorer(target.c_str(), nullptr);
        return;
    }
    // The file manager shows an existing item; no other program is started for a skin.
    if (app == "explorer.exe" && !target.empty() && target[0] != '"' && System::FileExists(target.c_str()))
        System::RevealInExplorer(target.c_str(), app.c_str());
}

ICustomAction* COpenURLActionFactory::Create(const Containers::IConstNamedAttributes& attributes) const
{
    auto* action = new COpenURLAction();
    action->url = ReadText(attributes, "url");
    action->application = ReadText(attributes, "application");
    action->urlStringId = ReadText(attributes, "url_string_id");
    action->applicationStringId = ReadText(attributes, "application_string_id");
    action->rootIndexParamId = ReadText(attributes, "root_path_index_param_id");
    action->rootFolders = ReadRootFolders(attributes.GetValue("root_path"));
    return action;
}

bool COpenDirectoryAction::Connect(IAppModelConnect& model)
{
    Lookup(model, urlStringId, "string", urlString);
    return true;
}

void COpenDirectoryAction::Disconnect() { urlString = nullptr; }

void COpenDirectoryAction::Execute()
{
    // As in the URL action, a connected string replaces the fixed text even when it is empty, and
    // an empty path ends the call.
    System::CPath path = Normalized(urlString != nullptr ? urlString->GetValue() : url.c_str());
    if (path.IsEmpty())
        return;
    // A relative path names a place under the roots, as for the other types.
    if (auto resolved = ResolveAgainstRoots(rootFolders, path, -1, [](const char* p) { return System::FileExists(p); }))
        path = *resolved;
    // Climbs one level only: "C:\Out\a.txt" becomes "C:\Out". The folder test is repeated below,
    // so if the parent is missing too, nothing is shown.
    if (!System::IsFolder(path.c_str()))
        path.GoToParent();
    if (!path.IsEmpty() && System::IsFolder(path.c_str()))
        System::RevealInExplorer(path.c_str(), nullptr);
}

ICustomAction* COpenDirectoryActionFactory::Create(const Containers::IConstNamedAttributes& attributes) const
{
    auto* action = new COpenDirectoryAction();
    action->url = ReadText(attributes, "url");
    action->urlStringId = ReadText(attributes, "url_string_id");
    action->rootFolders = ReadRootFolders(attributes.GetValue("root_path"));
    return action;
}

void RegisterBuiltInCustomActions(CSkinModelFactory& factory)
{
    // Each factory is handed over with the flag that gives it to the skin factory, so it must not
    // be deleted here. Skins refer to the types by these names, so changing one breaks the skins
    // that declare it.
    factory.RegisterCustomActionFactory("DisplayFileOpenDialog", new CLaunchFileOpenDialogActionFactory(), true);
    factory.RegisterCustomActionFactory("DisplayFileSaveDialog", new CLaunchFileSaveDialogActionFactory(), true);
    factory.RegisterCustomActionFactory("DisplayFolderSelectDialog", new CLaunchFolderSelectDialogActionFactory(),
                                        true);
    factory.RegisterCustomActionFactory("DisplayMessageBox", new CShowMessageBoxActionFactory(), true);
    factory.RegisterCustomActionFactory("OpenUrl", new COpenURLActionFactory(), true);
    factory.RegisterCustomActionFactory("OpenDirectory", new COpenDirectoryActionFactory(), true);
    factory.RegisterCustomActionFactory("DisplayObjectLoadDialog", new CLaunchObjectLoadDialogActionFactory(), true);
    factory.RegisterCustomActionFactory("DisplayObjectSaveDialog", new CLaunchObjectSaveDialogActionFactory(), true);
    factory.RegisterCustomActionFactory("CopyObject", new CObjectCopyActionFactory(), true);
    factory.RegisterCustomActionFactory("PasteObject", new CObjectPasteActionFactory(), true);
    factory.RegisterCustomActionFactory("LoadObject", new CLoadObjectActionFactory(), true);
    factory.RegisterCustomActionFactory("SaveObject", new CSaveObjectActionFactory(), true);
}

} // namespace Pellit::AppEngine
