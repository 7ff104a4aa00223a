/*
 * Loads, shares, saves and releases the skin models of a plug-in instance. Attaching data paths
 * runs the loads on the model thread, shared and global models first, because the plug-in model's
 * loader is handed both. Those two come from a table keyed by file path that counts the instances
 * holding each model; the plug-in model belongs to its instance alone. Command members forward
 * model events to the instance's own event providers, so they are detached before a model is let
 * go. A global model also owns a helper that restores its state and writes it after each change.
 */
#include "Common/Pellit/Audio/Plugin/AudioPluginModel.h"

#include <string>
#include <unordered_map>

#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/PresetsManager.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/System/Files.h"
#include "Common/Pellit/System/Path.h"

namespace Pellit::Audio::Plugin {

namespace {

constexpr uint32_t kErrorLevel = 0;

// Holds the work by reference, so the callable must stay alive until Execute has returned.
template <class F>
class TWorkCommand : public virtual Core::ICommand
{
public:
    explicit TWorkCommand(F& work) : work(work) {}
    void Execute() override { work(); }

private:
    F& work;
};

// Shared and global models by file path. Touched only on the model thread.
struct CSharedModelEntry
{
    AppEngine::ISkinModel* model = nullptr;
    int32_t count = 1;
};

std::unordered_map<std::string, CSharedModelEntry>& SharedModels()
{
    static std::unordered_map<std::string, CSharedModelEntry> table;
    return table;
}

bool HasErrors(const CoreUtilities::CMemMessageLog& log) { return log.CountLevel(kErrorLevel) > 0; }

// The result points into the model or is the fallback itself, so it is valid no longer than they
// are.
const char* ModelKey(const AppEngine::ISkinModel& model, const char* fallback)
{
    const char* name = model.GetName();
    return name != nullptr && *name != '\0' ? name : fallback;
}

} // namespace

CAudioPluginModel::CAudioPluginModel(IPluginModelServices* services) : services(services) {}

CAudioPluginModel::~CAudioPluginModel()
{
    // With nothing loaded the model thread is not needed. Otherwise the plug-in model goes first,
    // since it was loaded with the other two and may still use their objects.
    if (model != nullptr || sharedModel != nullptr || globalModel != nullptr) {
        RunOnModelThread([this] {
            UnloadPluginModel();
            ReleaseTableModel(sharedModel, sharedModelFilePath, true);
            ReleaseTableModel(globalModel, globalModelFilePath, false);
        });
    }
}

// The command and the work live on this stack frame. That holds because InvokeSync waits for the
// call to finish, which also lets callers capture locals by reference.
template <class F>
void CAudioPluginModel::RunOnModelThread(F work) const
{
    System::CMessageLoopThread* thread = modelThread.Acquire();
    TWorkCommand<F> command(work);
    thread->InvokeSync(&command, false);
}

void CAudioPluginModel::GetModelFile(Core::CCharString& path) const
{
    path = dataPath != nullptr ? dataPath->GetModelFilePath() : "";
}

void CAudioPluginModel::GetSharedModelFile(Core::CCharString& path) const
{
    path = dataPath != nullptr ? dataPath->GetSharedModelFilePath() : "";
}

void CAudioPluginModel::GetGlobalModelFile(Core::CCharString& path) const
{
    path = dataPath != nullptr ? dataPath->GetGlobalModelFilePath() : "";
}

void CAudioPluginModel::SetConnections(const IAudioPluginDataPath* paths, const IPluginGUIConnections* objects)
{
    // Stored before any work is queued, because the loads read both members on the model thread.
    dataPath = paths;
    pluginObjects = paths != nullptr ? objects : nullptr;
    if (paths != nullptr) {
        RunOnModelThread([this] { LoadAll(); });
    } else if (model != nullptr || sharedModel != nullptr || globalModel != nullptr) {
        RunOnModelThread([this] {
            UnloadPluginModel();
            ReleaseTableModel(sharedModel, sharedModelFilePath, true);
            ReleaseTableModel(globalModel, globalModelFilePath, false);
        });
    }
}

// Attaching again keeps a shared or global model that is already held, but rebuilds the plug-in
// model from its file.
void CAudioPluginModel::LoadAll()
{
    if (services == nullptr)
        return;
    if (globalModel == nullptr)
        LoadGlobalModel();
    if (sharedModel == nullptr)
        LoadSharedModel();
    UnloadPluginModel();
    LoadPluginModel();
}

// Returns the model for a path and counts the caller as a user, or returns null if it cannot be
// made or loaded. The first instance to ask gets created = true and a count of 1; a second one
// with the same path gets the same pointer, created = false and a count of 2. Each success must be
// matched by one ReleaseTableModel.
AppEngine::ISkinModel* CAudioPluginModel::AcquireTableModel(const char* path, bool& created)
{
    created = false;
    auto& table = SharedModels();
    auto found = table.find(path);
    if (found != table.end()) {
        ++found->second.count;
        return found->second.model;
    }
    System::CMessageLoopThread* thread = modelThread.Acquire();
    AppEngine::ISkinModel* fresh = services->CreateSkinModel(*thread, thread->GetTimerProvider());
    if (fresh == nullptr)
        return nullptr;
    CoreUtilities::CMemMessageLog log;
    services->LoadSkinModelFile(path, *fresh, log);
    thread->GetTimerProvider().ResetCounters();
    // A failed model is not put in the table, so the next instance that asks for this path tries
    // the file again.
    if (HasErrors(log)) {
        delete fresh;
        return nullptr;
    }
    table.emplace(path, CSharedModelEntry{fresh, 1});
    created = true;
    return fresh;
}

void CAudioPluginModel::LoadSharedModel()
{
    Core::CCharString path;
    GetSharedModelFile(path);
    if (path.IsEmpty() || !System::FileExists(path.c_str()))
        return;
    sharedModelFilePath = path;
    bool created = false;
    sharedModel = AcquireTableModel(path.c_str(), created);
    if (sharedModel != nullptr) {
        // Every instance adds its own forwards to the one shared model, so a change made through
        // one instance is announced by all of them.
        sharedModel->GetPersistentValueEvents().AddNotify(&firstForward);
        sharedModel->GetTrackedValueEvents().AddNotify(&secondForward);
    }
}

void CAudioPluginModel::LoadGlobalModel()
{
    Core::CCharString path;
    GetGlobalModelFile(path);
    if (path.IsEmpty() || !System::FileExists(path.c_str()))
        return;
    globalModelFilePath = path;
    bool created = false;
    globalModel = AcquireTableModel(path.c_str(), created);
    // Only the instance that created the model adds the save helper; later ones find it already
    // there, and a second helper would write the same file twice per change.
    if (globalModel == nullptr || !created)
        return;
    const char* folder = dataPath->GetGlobalDataFolder();
    if (folder == nullptr || *folder == '\0')
        return;
    System::CreateFolder(folder);
    System::CPath file(folder);
    Core::CCharString fileName(System::CPath(path).GetFileName(), true);
    // The state file is named after the model, or after the model file if it has no name: a model
    // named Main is kept in Main.xml.
    Core::CCharString title(ModelKey(*globalModel, fileName.c_str()));
    title.Append(".xml");
    file.Append(title);
    // The model owns the helper, so saving goes on for as long as any instance holds the model,
    // even after the creating instance has gone.
    globalModel->AddOwnedObject(new CGlobalModelAutoLoadSaveUtility(*globalModel, file.c_str()));
}

void CAudioPluginModel::LoadPluginModel()
{
    Core::CCharString path;
    GetModelFile(path);
    if (path.IsEmpty() || !System::FileExists(path.c_str()))
        return;
    System::CMessageLoopThread* thread = modelThread.Acquire();
    AppEngine::ISkinModel* fresh = services->CreateSkinModel(*thread, thread->GetTimerProvider());
    if (fresh == nullptr)
        return;
    modelFilePath = path;
    CoreUtilities::CMemMessageLog log;
    services->LoadPluginModelFile(path.c_str(), *fresh, log, pluginObjects, firstForward, secondForward, sharedModel,
                                  globalModel);
    thread->GetTimerProvider().ResetCounters();
    if (HasErrors(log)) {
        delete fresh;
        modelFilePath = "";
        return;
    }
    // Attached only after a load without errors, so the failure path above has none of these three
    // to remove.
    fresh->GetTrackedValueEvents().AddNotify(&secondForward);
    fresh->GetPersistentValueEvents().AddNotify(&firstForward);
    fresh->GetEventProvider().AddNotify(&thirdForward);
    model = fresh;
}

// Does nothing without a model, which lets LoadAll call it on the first attach too. The forwards
// are removed before the delete so that events raised while the model is torn down do not reach
// this instance.
void CAudioPluginModel::UnloadPluginModel()
{
    if (model == nullptr)
        return;
    model->GetPersistentValueEvents().RemoveNotify(&firstForward);
    model->GetEventProvider().RemoveNotify(&thirdForward);
    model->GetTrackedValueEvents().RemoveNotify(&secondForward);
    delete model;
    model = nullptr;
    modelFilePath = "";
}

// Gives up one use of a table model and clears the caller's pointer and path. The flag must be
// true exactly when the forwards were added, which is the case for the shared model but not the
// global one.
void CAudioPluginModel::ReleaseTableModel(AppEngine::ISkinModel*& held, Core::CCharString& path, bool forwarded)
{
    if (held == nullptr)
        return;
    if (forwarded) {
        held->GetPersistentValueEvents().RemoveNotify(&firstForward);
        held->GetTrackedValueEvents().RemoveNotify(&secondForward);
    }
    held = nullptr;
    auto& table = SharedModels();
    auto found = table.find(path.c_str());
    // With two users the count drops to 1 and the model stays; the last user brings it to 0. The
    // entry is erased before the delete, so the table does not offer a model that is being
    // destroyed.
    if (found != table.end() && --found->second.count == 0) {
        AppEngine::ISkinModel* doomed = found->second.model;
        table.erase(found);
        delete doomed;
    }
    // Cleared last, because the lookup above needs it as the key.
    path = "";
}

int32_t CAudioPluginModel::CountSharedModelUsers(const char* path)
{
    auto& table = SharedModels();
    auto found = table.find(path != nullptr ? path : "");
    return found != table.end() ? found->second.count : 0;
}

bool CAudioPluginModel::IsEnabled() const
{
    // An instance without a plug-in model counts as enabled.
    bool enabled = true;
    if (model != nullptr)
        RunOnModelThread([&] { enabled = model->IsEnabled(); });
    return enabled;
}

void CAudioPluginModel::SetEnabled(bool enabled)
{
    if (model != nullptr)
        RunOnModelThread([&] { model->SetEnabled(enabled); });
}

bool CAudioPluginModel::Serialize(Serialization::IWriteDataStream& stream) const
{
    if (model != nullptr)
        RunOnModelThread([&] {
            stream.WriteObject(ModelKey(*model, "model"), static_cast<const Serialization::ISerialize*>(model));
        });
    return true;
}

bool CAudioPluginModel::DeSerialize(Serialization::IReadDataStream& stream)
{
    if (model != nullptr) {
        RunOnModelThread([&] {
            Serialization::ISerializable& state = *model;
            // If the stream has no state for this model, a full restore reads from an empty object
            // instead, so that values from before the restore are not simply kept. An incremental
            // restore leaves the model as it is.
            if (!stream.ReadObject(ModelKey(*model, "model"), &state) && !stream.IsIncremental()) {
                Serialization::CMemDataObject empty;
                state.DeSerialize(empty);
            }
        });
    }
    return true;
}

CGlobalModelAutoLoadSaveUtility::CGlobalModelAutoLoadSaveUtility(AppEngine::ISkinModel& model,
                                                                 const char* stateFilePath)
    : model(model),
      stateFile(stateFilePath)
{
    Core::CCharString title(System::CPath(stateFile).GetTitle(), true);
    // The key is fixed here, and both reading and saving use it, so saved state is found again
    // under the same name.
    key = ModelKey(model, title.c_str());
    Serialization::CXmlDataObject document(kRootName);
    if (document.LoadFile(stateFile.c_str()))
        document.ReadObject(key.c_str(), static_cast<Serialization::IDeSerialize*>(&model));
    // Added after the state has been read, so that restoring it does not trigger a save of what
    // was just loaded.
    model.GetPersistentValueEvents().AddNotify(&listener);
}

// No save is needed here, since each change was already handled when it was announced.
CGlobalModelAutoLoadSaveUtility::~CGlobalModelAutoLoadSaveUtility()
{
    model.GetPersistentValueEvents().RemoveNotify(&listener);
}

void CGlobalModelAutoLoadSaveUtility::OnModelChanged()
{
    dirty = true;
    Save();
}

void CGlobalModelAutoLoadSaveUtility::Save()
{
    if (!dirty)
        return;
    dirty = false;
    Serialization::CXmlDataObject document(kRootName);
    // The old file is replaced only if the model's state could be written into the new document.
    if (document.WriteObject(key.c_str(), static_cast<const Serialization::ISerialize*>(&model)))
        SaveDocumentReplacing(document, stateFile.c_str());
}

} // namespace Pellit::Audio::Plugin
