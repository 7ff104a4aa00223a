#pragma once
// The native ACTION types that every skin may declare: the file and folder dialogs, the message box and
// the openers, on the bases that the object actions share. Everything runs on the GUI thread: actions
// are created and connected while the skin loads and executed from GUI events, timers or scripts.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/CustomAction.h"
#include "Common/Pellit/System/Path.h"

namespace Pellit::GUI::Dialogs {
class CFileDialog;
}

namespace Pellit::AppEngine {

class CSkinModelFactory;

// Folders, in their order, against which an action resolves relative paths and confines what it writes.
using CRootFolders = std::vector<System::CPath>;

// The ';' list of "root_path": the whole text normalised, split, each field normalised, empty ones left out.
CRootFolders ReadRootFolders(const char* text);
// The candidate of a relative path under every root (preferred first when it is a valid index, then all in
// order) that passes the test; none when none does. An absolute path is returned as it is, untested.
std::optional<System::CPath> ResolveAgainstRoots(const CRootFolders& roots, const System::CPath& path,
                                                 int32_t preferred, const std::function<bool(const char*)>& test);
// The index of the first root the path lies under, and the path made relative to it; -1 and the path
// normalised when it lies under none.
int32_t MakeRelativeToRoots(const CRootFolders& roots, System::CPath& path);
// True when the normalised path names something strictly inside one of the roots, compared byte-wise: a
// skin may write and create folders only there.
bool IsInsideRoots(const CRootFolders& roots, const char* path);
// The attribute's text, "" when absent.
Core::CCharString ReadText(const Containers::IConstNamedAttributes& attributes, const char* name);

// The parameter's value truncated, when it is a valid index of the roots; else -1 (also without one).
int32_t PreferredRootIndex(const DataModel::Objects::IConstCaptureParam* param, const CRootFolders& roots);

// Capture, set, Release: one edit gesture.
void WriteInGesture(DataModel::Objects::ICaptureParam& param, double value);

// Holds the log that receives the action's lookup errors (none at construction) and looks ids up.
class CBaseCustomAction : public virtual ICustomAction
{
public:
    // Called on the GUI thread while the skin loads.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;

protected:
    Core::IMessageLog* GetMessageLog() const noexcept { return log; }
    // The object under a non-empty id, reporting a missing one; true when found or not asked for.
    bool LookupObject(IAppModelConnect& model, const Core::CCharString& id, Runtime::IDynamicObject*& found);
    // The same with the kind T, reporting a wrong type with the kind word.
    template <class T>
    bool Lookup(IAppModelConnect& model, const Core::CCharString& id, const char* kindWord, T*& found)
    {
        found = nullptr;
        Runtime::IDynamicObject* object = nullptr;
        if (!LookupObject(model, id, object))
            return false;
        if (object == nullptr)
            return true;
        found = Runtime::GetDynamicInterface<T>(object);
        if (found == nullptr)
            ReportWrongKind(id, kindWord);
        return found != nullptr;
    }

private:
    void ReportWrongKind(const Core::CCharString& id, const char* kindWord);

    Core::IMessageLog* log = nullptr;
};

// Holds the factory's log (none at construction).
class CBaseCustomActionFactory : public virtual ICustomActionFactory
{
public:
    // Called on the GUI thread when the factory is registered.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;

protected:
    Core::IMessageLog* GetMessageLog() const noexcept { return log; }

private:
    Core::IMessageLog* log = nullptr;
};

// The file open and save dialogs: a path and a name in, the chosen path, name and root out.
class CLaunchFileDialogAction : public CBaseCustomAction
{
public:
    CLaunchFileDialogAction(const char* filePathStringId, const char* fileTypes);

    // Called on the GUI thread while the skin links.
    bool Connect(IAppModelConnect& model) override;
    // Called on the GUI thread.
    void Disconnect() override;
    // Called on the GUI thread: runs the modal dialog.
    void Execute() override;

    Core::CCharString title;
    CRootFolders rootFolders;
    System::CPath defaultPath;
    Core::CCharString fileNameStringId;
    Core::CCharString resultParamId;
    Core::CCharString rootIndexParamId;
    bool openBundles = true;

protected:
    // A new dialog of the concrete kind, with its own options set.
    virtual GUI::Dialogs::CFileDialog* CreateDialog() = 0;
    // Called first in Connect.
    virtual void PrepareConnect() {}

    Core::CCharString filePathStringId;
    Core::CCharString fileTypes;
    bool fileMustExist = false;

private:
    DataModel::Objects::ICaptureString* filePathString = nullptr;
    DataModel::Objects::ICaptureString* fileNameString = nullptr;
    DataModel::Objects::ICaptureParam* resultParam = nullptr;
    DataModel::Objects::ICaptureParam* rootIndexParam = nullptr;
};

class CLaunchFileOpenDialogAction : public CLaunchFileDialogAction
{
public:
    using CLaunchFileDialogAction::CLaunchFileDialogAction;

protected:
    GUI::Dialogs::CFileDialog* CreateDialog() override;
};

class CLaunchFileSaveDialogAction : public CLaunchFileDialogAction
{
public:
    using CLaunchFileDialogAction::CLaunchFileDialogAction;
    const Core::CCharString& GetDefaultExtension() const noexcept { return defaultExtension; }

protected:
    GUI::Dialogs::CFileDialog* CreateDialog() override;
    void PrepareConnect() override;

private:
    Core::CCharString defaultExtension;
};

// The first ';' field of a file types text with every "*." removed ("*" stays "*").
Core::CCharString DefaultExtensionOf(const char* fileTypes);

// Reads every attribute of the two file dialog types; the concrete action comes from CreateDialogAction.
class CLaunchFileDialogActionFactory : public CBaseCustomActionFactory
{
public:
    // Called on the GUI thread while the skin loads; never null.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override;

protected:
    virtual CLaunchFileDialogAction* CreateDialogAction(const Containers::IConstNamedAttributes& attributes,
                                                        const char* filePathStringId, const char* fileTypes) const = 0;
};

class CLaunchFileOpenDialogActionFactory : public CLaunchFileDialogActionFactory
{
protected:
    CLaunchFileDialogAction* CreateDialogAction(const Containers::IConstNamedAttributes& attributes,
                                                const char* filePathStringId, const char* fileTypes) const override;
};

class CLaunchFileSaveDialogActionFactory : public CLaunchFileDialogActionFactory
{
protected:
    CLaunchFileDialogAction* CreateDialogAction(const Containers::IConstNamedAttributes& attributes,
                                                const char* filePathStringId, const char* fileTypes) const override;
};

// The folder browser over one writable string.
class CLaunchFolderSelectDialogAction : public CBaseCustomAction
{
public:
    CLaunchFolderSelectDialogAction(const char* filePathStringId, CRootFolders rootFolders);
    // Called on the GUI thread while the skin links.
    bool Connect(IAppModelConnect& model) override;
    // Called on the GUI thread.
    void Disconnect() override;
    // Called on the GUI thread: runs the modal browser.
    void Execute() override;

private:
    Core::CCharString filePathStringId;
    CRootFolders rootFolders;
    DataModel::Objects::ICaptureString* filePathString = nullptr;
};

class CLaunchFolderSelectDialogActionFactory : public CBaseCustomActionFactory
{
public:
    // Called on the GUI thread while the skin loads; never null.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override;
};

// The framework's message box with up to four buttons, each of which may run an action.
class CShowMessageBoxAction : public CBaseCustomAction
{
public:
    static constexpr int32_t MaxButtons = 4;
    enum class Style
    {
        None,
        Info,
        Warning,
        Error
    };

    // Called on the GUI thread while the skin links.
    bool Connect(IAppModelConnect& model) override;
    // Called on the GUI thread.
    void Disconnect() override;
    // Called on the GUI thread: runs the modal box.
    void Execute() override;

    Core::CCharString labels[MaxButtons];
    int32_t labelCount = 0;
    Core::CCharString actionIds[MaxButtons];
    int32_t closeButton = -1;
    Style style = Style::None;
    int32_t timeout = -1;
    Core::CCharString resultParamId;
    Core::CCharString title;
    Core::CCharString message;

private:
    DataModel::Objects::IConstAction* actions[MaxButtons] = {};
    DataModel::Objects::ICaptureParam* resultParam = nullptr;
};

class CShowMessageBoxActionFactory : public CBaseCustomActionFactory
{
public:
    // Called on the GUI thread while the skin loads; never null.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override;
};

// Opens a web page, or shows a folder. A skin is outside input: only http and https URLs and existing
// folders are opened, and the only program it may name is the file manager
// "explorer.exe", which shows an existing file or folder in its folder.
class COpenURLAction : public CBaseCustomAction
{
public:
    // Called on the GUI thread while the skin links; always true.
    bool Connect(IAppModelConnect& model) override;
    // Called on the GUI thread.
    void Disconnect() override;
    // Called on the GUI thread.
    void Execute() override;

    Core::CCharString url;
    Core::CCharString application;
    Core::CCharString urlStringId;
    Core::CCharString applicationStringId;
    Core::CCharString rootIndexParamId;
    CRootFolders rootFolders;

private:
    DataModel::Objects::IConstCaptureString* urlString = nullptr;
    DataModel::Objects::IConstCaptureString* applicationString = nullptr;
    DataModel::Objects::IConstCaptureParam* rootIndexParam = nullptr;
};

class COpenURLActionFactory : public CBaseCustomActionFactory
{
public:
    // Called on the GUI thread while the skin loads; never null.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override;
};

// Shows an existing folder, or the folder of a file.
class COpenDirectoryAction : public CBaseCustomAction
{
public:
    // Called on the GUI thread while the skin links; always true.
    bool Connect(IAppModelConnect& model) override;
    // Called on the GUI thread.
    void Disconnect() override;
    // Called on the GUI thread.
    void Execute() override;

    Core::CCharString url;
    Core::CCharString urlStringId;
    CRootFolders rootFolders;

private:
    DataModel::Objects::IConstCaptureString* urlString = nullptr;
};

class COpenDirectoryActionFactory : public CBaseCustomActionFactory
{
public:
    // Called on the GUI thread while the skin loads; never null.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override;
};

// True for an http or https URL with something after the scheme and no blank or control character: the
// only URLs a skin may open.
bool IsOpenableUrl(const char* text);

// Registers the twelve built-in types, owned, in their fixed order. Called on the GUI thread by the
// skin's elements handler when it is built.
void RegisterBuiltInCustomActions(CSkinModelFactory& factory);

} // namespace Pellit::AppEngine
