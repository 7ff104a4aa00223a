/*
 * Carries out the skin's save, load, copy and paste actions on one model object. A factory copies
 * the attributes into an action's fields, Connect turns the ids among them into pointers, Execute
 * works through those pointers and Disconnect drops them, so the order is create, connect,
 * execute, disconnect. The dialog actions own an inner save or load action and hand it the path
 * that the user picked. Load and paste lower the "alive" flag while the object changes. The paste
 * action also runs a timer between Connect and Disconnect, which keeps its enabled parameter in
 * step with the clipboard.
 */
#include "Common/Pellit/AppEngine/UI/ObjectActions.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Common/Pellit/AppEngine/Model/ModelObjectSerialization.h"
#include "Common/Pellit/GUI/Dialogs/FileDialogs.h"
#include "Common/Pellit/GUI/Win32/MessageBoxes.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/ObjectClipboard.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/System/Clipboard.h"
#include "Common/Pellit/System/Files.h"
#include "Common/Pellit/System/TimerProvider.h"

namespace Pellit::AppEngine {

namespace {

using DataModel::Objects::ICaptureParam;
using DataModel::Objects::IConstCaptureParam;
using DataModel::Objects::IConstCaptureString;

// Takes ownership of a buffer made with new[] and frees it on return, so the caller must not use
// the pointer afterwards. Null gives an empty string.
std::string Take(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

System::CPath Normalized(const char* path) { return System::CPath(NormalizeFilePath(path)); }

// Puts "alive" to 0 for the scope when it is not 0 already, and back to 1 afterwards.
class CAsleep
{
public:
    // The parameter hides the member of the same name, hence "this->" in the body. The member
    // stays null when there is no flag or it is 0 already, and the destructor then leaves the flag
    // alone: a flag at 0 stays at 0, a flag at 1 goes to 0 and back to 1.
    explicit CAsleep(ICaptureParam* alive) : alive(alive != nullptr && alive->GetValue() != 0.0 ? alive : nullptr)
    {
        if (this->alive != nullptr)
            this->alive->SetValue(0.0);
    }
    ~CAsleep()
    {
        if (alive != nullptr)
            alive->SetValue(1.0);
    }
    // A copy would set the flag back to 1 a second time, possibly while another scope still needs
    // it at 0.
    CAsleep(const CAsleep&) = delete;
    CAsleep& operator=(const CAsleep&) = delete;

private:
    ICaptureParam* alive;
};

// Each use makes a new wrapper around the one system clipboard, so the actions hold no clipboard
// state of their own.
Serialization::CObjectClipboard SystemObjectClipboard()
{
    return Serialization::CObjectClipboard(&System::CClipboard::GetInstance());
}

// A dialog's initial folder: an existing one is given as it is. Skins name it, so none is created.
void SetInitialFolder(GUI::Dialogs::CFileDialog& dialog, const System::CPath& folder)
{
    if (!folder.IsEmpty() && System::IsFolder(folder.c_str()))
        dialog.SetInitialDirectory(folder.c_str());
}

// Save and load take the same attributes but share no base class for these fields, so they are
// filled through references. Several are of the same type: arguments passed in the wrong order
// would still compile.
void ReadFileSettings(const Containers::IConstNamedAttributes& attributes, Core::CCharString& applicativeType,
                      System::CPath& filePath, CRootFolders& roots, Core::CCharString& rootIndexParamId,
                      Core::CCharString& objectId, Core::CCharString& filePathStringId)
{
    applicativeType = ReadText(attributes, "applicative_type");
    filePath = Normalized(attributes.GetValue("file_path"));
    roots = ReadRootFolders(attributes.GetValue("root_path"));
    rootIndexParamId = ReadText(attributes, "root_path_index_param_id");
    objectId = ReadText(attributes, "object_id");
    filePathStringId = ReadText(attributes, "file_path_string_id");
}

void ReadDialogSettings(const Containers::IConstNamedAttributes& attributes, CObjectDialogSettings& settings,
                        Core::CCharString& applicativeType, Core::CCharString& objectId)
{
    const char* types = attributes.GetValue("file_types");
    // Only a missing attribute becomes "*"; one that is present but empty is kept as it is.
    settings.fileTypes = types != nullptr ? types : "*";
    settings.title = ReadText(attributes, "title");
    settings.defaultPath = Normalized(attributes.GetValue("default_path"));
    settings.resultParamId = ReadText(attributes, "result_param_id");
    settings.openBundles = !GetBool(attributes, "open_bundles", "false");
    applicativeType = ReadText(attributes, "applicative_type");
    objectId = ReadText(attributes, "object_id");
}

} // namespace

// ---- save and load

bool CSaveObjectAction::Connect(IAppModelConnect& model)
{
    // In each line below, the lookup stands to the left of "&&", so it runs even after an earlier
    // one failed. Turned round, the first failure would skip the rest and leave their pointers
    // null.
    bool found = LookupObject(model, objectId, object);
    found = Lookup(model, filePathStringId, "object", filePathString) && found;
    found = Lookup(model, rootIndexParamId, "parameter", rootIndexParam) && found;
    return found;
}

void CSaveObjectAction::Disconnect()
{
    object = nullptr;
    filePathString = nullptr;
    rootIndexParam = nullptr;
}

void CSaveObjectAction::Execute()
{
    if (object == nullptr)
        return;
    // A connected string object wins over the fixed path, even when its text is empty. It is read
    // at each run, so the action follows later changes of the text.
    System::CPath path = filePathString != nullptr ? Normalized(filePathString->GetValue()) : filePath;
    // The test accepts any candidate because a file to be saved need not exist yet. The list of
    // roots is known to be non-empty here, and the result is dereferenced on that basis. An
    // absolute path skips this step but still has to pass the root check below.
    if (!path.IsAbsolute() && !rootFolders.empty())
        path = *ResolveAgainstRoots(rootFolders, path, PreferredRootIndex(rootIndexParam, rootFolders),
                                    [](const char*) { return true; });
    // The skin names the path: it may write inside its root folders only.
    const bool saved =
        IsInsideRoots(rootFolders, path.c_str()) && SaveObjectFile(path.c_str(), applicativeType.c_str(), object);
    // A path outside the roots and a failed write end in the same message; in the first case
    // SaveObjectFile is not called at all.
    if (!saved)
        GUI::Win32::ShowErrorMessage(nullptr, "Could not save data to file.", "Save File Error");
}

// Leaves out the root check of Execute, since the path comes from the user and not from the skin.
// It shows no box on failure: the caller has to report it.
bool CSaveObjectAction::SaveChosen(const char* path)
{
    return object != nullptr && SaveObjectFile(Normalized(path).c_str(), applicativeType.c_str(), object);
}

bool CLoadObjectAction::Connect(IAppModelConnect& model)
{
    bool found = LookupObject(model, objectId, object);
    found = Lookup(model, filePathStringId, "object", filePathString) && found;
    found = Lookup(model, rootIndexParamId, "parameter", rootIndexParam) && found;
    // The result is left out of "found", so linking does not fail for want of this flag. CAsleep
    // accepts the null pointer.
    Lookup(model, Core::CCharString(AliveParamId), "object", alive);
    return found;
}

void CLoadObjectAction::Disconnect()
{
    object = nullptr;
    filePathString = nullptr;
    rootIndexParam = nullptr;
    alive = nullptr;
}

// Both Execute and LoadChosen end here, so the error box is shown in one place and the callers
// need not add another.
bool CLoadObjectAction::Load(const System::CPath& path)
{
    Serialization::CXmlDataObject document("Export");
    bool loaded = document.LoadFile(path.c_str());
    if (loaded && object != nullptr) {
        // The flag is lowered only once the file has been parsed, so an unreadable file does not
        // touch it. It is back at 1 when this block ends, before the error box opens.
        const CAsleep asleep(alive);
        loaded = ReadObjectDocument(document, applicativeType.c_str(), object);
    }
    if (!loaded)
        GUI::Win32::ShowErrorMessage(nullptr, "Could not load data from file.", "Load File Error");
    return loaded;
}

void CLoadObjectAction::Execute()
{
    // The path is chosen as in the save, but a candidate under the roots counts only when the file
    // exists there.
    System::CPath path = filePathString != nullptr ? Normalized(filePathString->GetValue()) : filePath;
    // Looked for under the roots as the save placed it, with or without an index parameter.
    if (auto found = ResolveAgainstRoots(rootFolders, path, PreferredRootIndex(rootIndexParam, rootFolders),
                                         [](const char* p) { return System::FileExists(p); }))
        path = *found;
    Load(path);
}

bool CLoadObjectAction::LoadChosen(const char* path) { return Load(Normalized(path)); }

// ---- dialogs

Core::IMessageLog* CLaunchObjectSaveDialogAction::SetMessageLog(Core::IMessageLog* log)
{
    // The inner action does its own lookups in Connect, so it needs the log before that.
    save.SetMessageLog(log);
    return CBaseCustomAction::SetMessageLog(log);
}

bool CLaunchObjectSaveDialogAction::Connect(IAppModelConnect& model)
{
    // Worked out once per link: a change of fileTypes after Connect does not reach the dialog's
    // default extension.
    defaultExtension = DefaultExtensionOf(fileTypes.c_str());
    const bool connected = save.Connect(model);
    // The lookup comes first in the expression, so resultParam is set even when the inner action
    // failed to connect.
    return Lookup(model, resultParamId, "writable parameter", resultParam) && connected;
}

void CLaunchObjectSaveDialogAction::Disconnect()
{
    save.Disconnect();
    resultParam = nullptr;
}

void CLaunchObjectSaveDialogAction::Execute()
{
    GUI::Dialogs::CFileSaveDialog dialog;
    SetInitialFolder(dialog, defaultPath);
    if (!defaultExtension.IsEmpty())
        dialog.SetDefaultExtension(defaultExtension.c_str());
    dialog.SetTitle(title.c_str());
    dialog.AddFilter(fileTypes.c_str(), fileTypes.c_str());
    // The user may type the name of a file that does not exist yet.
    dialog.SetFileMustExist(false);
    char* chosenText = nullptr;
    const bool chosen = dialog.Run(static_cast<HWND>(nullptr), &chosenText) && chosenText != nullptr;
    // Called whether or not a path was chosen, so that a buffer handed out by the dialog is freed
    // in either case.
    const std::string chosenPath = Take(chosenText);
    bool saved = false;
    if (chosen) {
        // SaveChosen reports failure only through its result, so the box is shown here.
        saved = save.SaveChosen(chosenPath.c_str());
        if (!saved)
            GUI::Win32::ShowErrorMessage(nullptr, "Could not save data to file.", "Save File Error");
    }
    // Written on every run, also after a cancel, so no result of an earlier run remains: cancelled
    // gives 0, chosen but not saved gives 0, saved gives 1.
    if (resultParam != nullptr)
        resultParam->SetValue(saved ? 1.0 : 0.0);
}

Core::IMessageLog* CLaunchObjectLoadDialogAction::SetMessageLog(Core::IMessageLog* log)
{
    load.SetMessageLog(log);
    return CBaseCustomAction::SetMessageLog(log);
}

bool CLaunchObjectLoadDialogAction::Connect(IAppModelConnect& model)
{
    const bool connected = load.Connect(model);
    return Lookup(model, resultParamId, "writable parameter", resultParam) && connected;
}

void CLaunchObjectLoadDialogAction::Disconnect()
{
    load.Disconnect();
    resultParam = nullptr;
}

void CLaunchObjectLoadDialogAction::Execute()
{
    GUI::Dialogs::CFileOpenDialog dialog;
    SetInitialFolder(dialog, defaultPath);
    dialog.SetTitle(title.c_str());
    dialog.AddFilter(fileTypes.c_str(), fileTypes.c_str());
    dialog.SetFileMustExist(true);
    char* chosenText = nullptr;
    const bool chosen = dialog.Run(static_cast<HWND>(nullptr), &chosenText) && chosenText != nullptr;
    const std::string chosenPath = Take(chosenText);
    // The result is not needed: Load has already shown the box, and the parameter below tells only
    // whether a file was chosen.
    if (chosen)
        load.LoadChosen(chosenPath.c_str());
    if (resultParam != nullptr)
        resultParam->SetValue(chosen ? 1.0 : 0.0);
}

// ---- clipboard

bool CObjectCopyAction::Connect(IAppModelConnect& model)
{
    const bool found = LookupObject(model, objectId, object);
    // Only marks the flag as used, so that the model makes it.
    Lookup(model, Core::CCharString(AliveParamId), "object", alive);
    return found;
}

void CObjectCopyAction::Disconnect()
{
    object = nullptr;
    alive = nullptr;
}

void CObjectCopyAction::Execute()
{
    if (object == nullptr)
        return;
    Serialization::CObjectClipboard clipboard = SystemObjectClipboard();
    if (!CopyModelObject(clipboard, object, applicativeType.c_str()))
        GUI::Win32::ShowErrorMessage(nullptr, "Could not copy data to clipboard.", "Copy Error");
}

// The command keeps a pointer to this object, so the action must stay at one address while the
// timer can call it.
CObjectPasteAction::CObjectPasteAction() : pollCommand(this, &CObjectPasteAction::Poll) {}

// The timer provider holds the address of pollCommand, a member of this object. Removing it here
// keeps the timer from calling into a destroyed action when nobody called Disconnect.
CObjectPasteAction::~CObjectPasteAction() { Disconnect(); }

bool CObjectPasteAction::Connect(IAppModelConnect& model)
{
    bool found = LookupObject(model, objectId, object);
    found = Lookup(model, Core::CCharString(AliveParamId), "object", alive) && found;
    // This parameter is optional: it is looked up without changing "found", and without it no
    // timer is started.
    if (!enabledParamId.IsEmpty())
        enabledParam = Runtime::GetDynamicInterface<ICaptureParam>(model.FindObject(enabledParamId.c_str()));
    if (enabledParam != nullptr) {
        timers = model.GetTimerProvider();
        if (timers != nullptr)
            timers->AddTimer(PollPeriodMs, &pollCommand);
        // Sets the parameter at once; otherwise it would keep its old value until the first timer
        // tick, up to 500 ms later.
        Poll();
    }
    return found;
}

void CObjectPasteAction::Disconnect()
{
    // Must come before the pointers are cleared, since "timers" is what tells that a timer was
    // added. A second call, as from the destructor, finds it null and does nothing.
    if (timers != nullptr)
        timers->RemoveTimer(&pollCommand, false);
    timers = nullptr;
    object = nullptr;
    alive = nullptr;
    enabledParam = nullptr;
}

void CObjectPasteAction::Execute()
{
    if (object == nullptr)
        return;
    Serialization::CObjectClipboard clipboard = SystemObjectClipboard();
    bool pasted = false;
    {
        // The inner block ends the scope of "asleep", so the flag is back at 1 before the error
        // box opens.
        const CAsleep asleep(alive);
        pasted = PasteModelObject(clipboard, object, applicativeType.c_str());
    }
    if (!pasted)
        GUI::Win32::ShowErrorMessage(nullptr, "Could not paste data from clipboard.", "Paste Error");
}

void CObjectPasteAction::Poll()
{
    if (enabledParam == nullptr)
        return;
    const int64_t sequence = System::CClipboard::GetInstance().GetSequenceNumber();
    // The clipboard is examined only after its sequence number has changed: after 41, another 41
    // returns here, while 42 goes on to the check.
    if (sequence == lastSequence)
        return;
    lastSequence = sequence;
    // A capture that was already there belongs to someone else, so it must not be released at the
    // end. Only a capture made here is undone.
    const bool wasCaptured = enabledParam->IsCaptured();
    enabledParam->Capture();
    Serialization::CObjectClipboard clipboard = SystemObjectClipboard();
    enabledParam->SetValue(CanPasteModelObject(clipboard, object, applicativeType.c_str()) ? 1.0 : 0.0);
    if (!wasCaptured)
        enabledParam->Release();
}

// ---- factories

ICustomAction* CSaveObjectActionFactory::Create(const Containers::IConstNamedAttributes& attributes) const
{
    auto* action = new CSaveObjectAction();
    // Only texts and paths are stored; the ids become pointers later, in Connect.
    ReadFileSettings(attributes, action->applicativeType, action->filePath, action->rootFolders,
                     action->rootIndexParamId, action->objectId, action->filePathStringId);
    return action;
}

ICustomAction* CLoadObjectActionFactory::Create(const Containers::IConstNamedAttributes& attributes) const
{
    auto* action = new CLoadObjectAction();
    ReadFileSettings(attributes, action->applicativeType, action->filePath, action->rootFolders,
                     action->rootIndexParamId, action->objectId, action->filePathStringId);
    return action;
}

ICustomAction* CLaunchObjectSaveDialogActionFactory::Create(const Containers::IConstNamedAttributes& attributes) const
{
    auto* action = new CLaunchObjectSaveDialogAction();
    // The action itself is passed as the settings, its base class. The inner save gets only the
    // type and the object id; its path and root fields stay empty because the dialog supplies the
    // path.
    ReadDialogSettings(attributes, *action, action->save.applicativeType, action->save.objectId);
    return action;
}

ICustomAction* CLaunchObjectLoadDialogActionFactory::Create(const Containers::IConstNamedAttributes& attributes) const
{
    auto* action = new CLaunchObjectLoadDialogAction();
    ReadDialogSettings(attributes, *action, action->load.applicativeType, action->load.objectId);
    return action;
}

ICustomAction* CObjectCopyActionFactory::Create(const Containers::IConstNamedAttributes& attributes) const
{
    auto* action = new CObjectCopyAction();
    action->objectId = ReadText(attributes, "object_id");
    action->applicativeType = ReadText(attributes, "applicative_type");
    return action;
}

ICustomAction* CObjectPasteActionFactory::Create(const Containers::IConstNamedAttributes& attributes) const
{
    auto* action = new CObjectPasteAction();
    action->objectId = ReadText(attributes, "object_id");
    action->applicativeType = ReadText(attributes, "applicative_type");
    const char* id = attributes.GetValue("id");
    // An action with the id "paste1" drives the parameter "paste1.enabled". Without an id the name
    // stays empty, and Connect then starts no poll.
    if (id != nullptr && *id != '\0')
        action->enabledParamId = (std::string(id) + ".enabled").c_str();
    return action;
}

} // namespace Pellit::AppEngine
