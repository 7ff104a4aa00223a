#pragma once
// The ACTION types that move the value of one model object between the skin and the outside world: object
// files ("Export" documents of "applicative_type", "data_type" and "content") and the object clipboard.
// Files and clipboard entries are outside input: a value that cannot be read leaves the object as it was
// and fails. Everything runs on the GUI thread.

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Pellit/AppEngine/UI/CustomActions.h"
#include "Common/Pellit/AppEngine/UI/ObjectData.h"
#include "Common/Pellit/Core/Command.h"

namespace Pellit::System {
class ITimerProvider;
}

namespace Pellit::AppEngine {

// Saves the object at a path that the skin gives: relative paths go under the root folders, and nothing
// is written outside them.
class CSaveObjectAction : public CBaseCustomAction
{
public:
    // Called on the GUI thread while the skin links.
    bool Connect(IAppModelConnect& model) override;
    // Called on the GUI thread.
    void Disconnect() override;
    // Called on the GUI thread: a failed save shows an error box.
    void Execute() override;
    // Called on the GUI thread: saves at a path that the user chose, wherever it is. False when nothing was
    // saved (also without an object).
    bool SaveChosen(const char* path);

    Core::CCharString applicativeType;
    System::CPath filePath;
    CRootFolders rootFolders;
    Core::CCharString rootIndexParamId;
    Core::CCharString objectId;
    Core::CCharString filePathStringId;

private:
    Runtime::IDynamicObject* object = nullptr;
    DataModel::Objects::IConstCaptureString* filePathString = nullptr;
    DataModel::Objects::IConstCaptureParam* rootIndexParam = nullptr;
};

// Loads the object from a file found under the root folders.
class CLoadObjectAction : public CBaseCustomAction
{
public:
    // Called on the GUI thread while the skin links.
    bool Connect(IAppModelConnect& model) override;
    // Called on the GUI thread.
    void Disconnect() override;
    // Called on the GUI thread: a failed load shows an error box.
    void Execute() override;
    // Called on the GUI thread: loads from the path as given; false (and the box) when it failed.
    bool LoadChosen(const char* path);

    Core::CCharString applicativeType;
    System::CPath filePath;
    CRootFolders rootFolders;
    Core::CCharString rootIndexParamId;
    Core::CCharString objectId;
    Core::CCharString filePathStringId;

private:
    bool Load(const System::CPath& path);

    Runtime::IDynamicObject* object = nullptr;
    DataModel::Objects::IConstCaptureString* filePathString = nullptr;
    DataModel::Objects::IConstCaptureParam* rootIndexParam = nullptr;
    DataModel::Objects::ICaptureParam* alive = nullptr;
};

// What the two object dialog types share: their dialog's texts and the result parameter.
class CObjectDialogSettings
{
public:
    Core::CCharString title;
    System::CPath defaultPath;
    Core::CCharString resultParamId;
    Core::CCharString fileTypes{"*"};
    bool openBundles = true;
};

// Asks for a path, then saves there; the result is 1 only when the object was saved.
class CLaunchObjectSaveDialogAction : public CBaseCustomAction, public CObjectDialogSettings
{
public:
    // Called on the GUI thread; the inner action reports into the same log.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    // Called on the GUI thread while the skin links.
    bool Connect(IAppModelConnect& model) override;
    // Called on the GUI thread.
    void Disconnect() override;
    // Called on the GUI thread: runs the modal dialog.
    void Execute() override;

    CSaveObjectAction save;
    const Core::CCharString& GetDefaultExtension() const noexcept { return defaultExtension; }

private:
    Core::CCharString defaultExtension;
    DataModel::Objects::ICaptureParam* resultParam = nullptr;
};

// Asks for a file, then loads it; the result is 1 when a file was chosen, whether it loaded or not.
class CLaunchObjectLoadDialogAction : public CBaseCustomAction, public CObjectDialogSettings
{
public:
    // Called on the GUI thread; the inner action reports into the same log.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    // Called on the GUI thread while the skin links.
    bool Connect(IAppModelConnect& model) override;
    // Called on the GUI thread.
    void Disconnect() override;
    // Called on the GUI thread: runs the modal dialog.
    void Execute() override;

    CLoadObjectAction load;

private:
    DataModel::Objects::ICaptureParam* resultParam = nullptr;
};

class CObjectCopyAction : public CBaseCustomAction
{
public:
    // Called on the GUI thread while the skin links.
    bool Connect(IAppModelConnect& model) override;
    // Called on the GUI thread.
    void Disconnect() override;
    // Called on the GUI thread: a failed copy shows an error box.
    void Execute() override;

    Core::CCharString objectId;
    Core::CCharString applicativeType;

private:
    Runtime::IDynamicObject* object = nullptr;
    DataModel::Objects::ICaptureParam* alive = nullptr;
};

// Pastes into the object; keeps its own ACTION's enabled parameter at 1 only while the clipboard holds an
// entry that it would accept, polling the clipboard every 500 ms.
class CObjectPasteAction : public CBaseCustomAction
{
public:
    static constexpr int32_t PollPeriodMs = 500;

    CObjectPasteAction();
    ~CObjectPasteAction() override;
    CObjectPasteAction(const CObjectPasteAction&) = delete;
    CObjectPasteAction& operator=(const CObjectPasteAction&) = delete;

    // Called on the GUI thread while the skin links: starts the poll when the enabled parameter exists.
    bool Connect(IAppModelConnect& model) override;
    // Called on the GUI thread: stops the poll.
    void Disconnect() override;
    // Called on the GUI thread: a failed paste shows an error box.
    void Execute() override;
    // Called on the GUI thread by the timer provider.
    void Poll();

    Core::CCharString objectId;
    Core::CCharString applicativeType;
    Core::CCharString enabledParamId;

private:
    Runtime::IDynamicObject* object = nullptr;
    DataModel::Objects::ICaptureParam* alive = nullptr;
    DataModel::Objects::ICaptureParam* enabledParam = nullptr;
    System::ITimerProvider* timers = nullptr;
    int64_t lastSequence = -1;
    Core::TCommand<CObjectPasteAction> pollCommand;
};

class CSaveObjectActionFactory : public CBaseCustomActionFactory
{
public:
    // Called on the GUI thread while the skin loads; never null.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override;
};

class CLoadObjectActionFactory : public CBaseCustomActionFactory
{
public:
    // Called on the GUI thread while the skin loads; never null.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override;
};

class CLaunchObjectSaveDialogActionFactory : public CBaseCustomActionFactory
{
public:
    // Called on the GUI thread while the skin loads; never null.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override;
};

class CLaunchObjectLoadDialogActionFactory : public CBaseCustomActionFactory
{
public:
    // Called on the GUI thread while the skin loads; never null.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override;
};

class CObjectCopyActionFactory : public CBaseCustomActionFactory
{
public:
    // Called on the GUI thread while the skin loads; never null.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override;
};

class CObjectPasteActionFactory : public CBaseCustomActionFactory
{
public:
    // Called on the GUI thread while the skin loads; never null.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) const override;
};

} // namespace Pellit::AppEngine
