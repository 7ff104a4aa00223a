#pragma once

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/SingletonInstance.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/MTEventProvider.h"
#include "Common/Pellit/System/MessageLoopThread.h"

#include <atomic>

namespace Pellit::CoreUtilities {
class CMemMessageLog;
}

namespace Pellit::Audio::Plugin {

class IAudioPluginDataPath;
class IPluginGUIConnections;

// How skin models are made and model files read: the skin model subsystem's factory and loaders. Called
// on the model thread only.
class IPluginModelServices
{
public:
    // A new, empty model bound to the model thread; the caller owns it.
    virtual AppEngine::ISkinModel* CreateSkinModel(System::IThreadInvoker& invoker, System::ITimerProvider& timers) = 0;
    // Problems go to the log; Error-level ones mean failure.
    virtual void LoadSkinModelFile(const char* path, AppEngine::ISkinModel& model,
                                   CoreUtilities::CMemMessageLog& log) = 0;
    // The same for the plug-in model file, which also sees the plug-in's objects that connections give
    // (null: none; handing them the two commands) and imports the shared and global models' objects (each
    // may be null).
    virtual void LoadPluginModelFile(const char* path, AppEngine::ISkinModel& model, CoreUtilities::CMemMessageLog& log,
                                     const IPluginGUIConnections* connections, Core::ICommand& first,
                                     Core::ICommand& second, AppEngine::ISkinModel* shared,
                                     AppEngine::ISkinModel* global) = 0;
    virtual ~IPluginModelServices() = default;
};

// The services the layer above the frame installs as it loads (once per module); until then models stay
// absent. Any thread may call these.
namespace PluginModelDetail {
inline std::atomic<IPluginModelServices*> services{nullptr};
} // namespace PluginModelDetail

// Returns the services it replaces; null uninstalls. The services must outlive every frame made after.
inline IPluginModelServices* SetPluginModelServices(IPluginModelServices* services) noexcept
{
    return PluginModelDetail::services.exchange(services);
}

inline IPluginModelServices* GetPluginModelServices() noexcept { return PluginModelDetail::services.load(); }

class IAudioPluginModel
{
public:
    virtual const AppEngine::ISkinModel* GetModel() const = 0;
    virtual AppEngine::ISkinModel* GetModel() = 0;
    virtual const AppEngine::ISkinModel* GetSharedModel() const = 0;
    virtual AppEngine::ISkinModel* GetSharedModel() = 0;
    virtual const AppEngine::ISkinModel* GetGlobalModel() const = 0;
    virtual AppEngine::ISkinModel* GetGlobalModel() = 0;
    // Fired (on the model thread) when a value of the plug-in or shared model changes.
    virtual Core::IEventProvider& GetModelChangedEvent() = 0;
    virtual Core::IEventProvider& GetSecondModelEvent() = 0;
    virtual ~IAudioPluginModel() = default;
};

// The instance's optional skin-language model: "model.model" per instance, "shared.model" per process and
// path, "global.model" per process and path with its state saved on every change. A missing file is no
// model. All model work runs on the shared message-loop thread; callers on other threads wait for it.
class CAudioPluginModel : public virtual Core::IEnable,
                          public virtual IAudioPluginModel,
                          public virtual Serialization::ISerializable
{
public:
    // services is borrowed (null: no skin models can be made, every model stays absent).
    explicit CAudioPluginModel(IPluginModelServices* services = nullptr);
    CAudioPluginModel(const CAudioPluginModel&) = delete;
    CAudioPluginModel& operator=(const CAudioPluginModel&) = delete;
    ~CAudioPluginModel() override;

    // Attach (data paths of the plug-in and the objects the plug-in model file may name, both borrowed
    // until the next call) loads the models; null paths release them. GUI or host thread.
    void SetConnections(const IAudioPluginDataPath* dataPath, const IPluginGUIConnections* objects = nullptr);

    virtual void GetModelFile(Core::CCharString& path) const;
    virtual void GetSharedModelFile(Core::CCharString& path) const;
    virtual void GetGlobalModelFile(Core::CCharString& path) const;

    const AppEngine::ISkinModel* GetModel() const override { return model; }
    AppEngine::ISkinModel* GetModel() override { return model; }
    const AppEngine::ISkinModel* GetSharedModel() const override { return sharedModel; }
    AppEngine::ISkinModel* GetSharedModel() override { return sharedModel; }
    const AppEngine::ISkinModel* GetGlobalModel() const override { return globalModel; }
    AppEngine::ISkinModel* GetGlobalModel() override { return globalModel; }
    Core::IEventProvider& GetModelChangedEvent() override { return modelChanged; }
    Core::IEventProvider& GetSecondModelEvent() override { return secondChanged; }

    bool IsEnabled() const override;
    Core::IEventProvider& GetEventProvider() override { return enabledChanged; }
    void SetEnabled(bool enabled) override;

    // The plug-in model's state under its name ("model" when it has none); always true.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    // Instances holding the shared or global model of that path (0 when none). Model thread state; for tests.
    static int32_t CountSharedModelUsers(const char* path);

private:
    using CModelThread = Core::TSingletonInstance<System::CMessageLoopThread, System::CCriticalSection>;

    template <class F>
    void RunOnModelThread(F work) const;
    void LoadAll();
    void LoadPluginModel();
    void LoadSharedModel();
    void LoadGlobalModel();
    void UnloadPluginModel();
    void ReleaseTableModel(AppEngine::ISkinModel*& held, Core::CCharString& path, bool forwarded);
    AppEngine::ISkinModel* AcquireTableModel(const char* path, bool& created);
    void FireModelChanged() { modelChanged.Notify(); }
    void FireSecondChanged() { secondChanged.Notify(); }
    void FireEnabledChanged() { enabledChanged.Notify(); }

    AppEngine::ISkinModel* model = nullptr;
    AppEngine::ISkinModel* sharedModel = nullptr;
    AppEngine::ISkinModel* globalModel = nullptr;
    const IAudioPluginDataPath* dataPath = nullptr;
    const IPluginGUIConnections* pluginObjects = nullptr;
    IPluginModelServices* services;
    mutable CModelThread modelThread;
    Core::CCharString modelFilePath;
    Core::CCharString sharedModelFilePath;
    Core::CCharString globalModelFilePath;
    System::CMTEventProvider modelChanged;
    Core::TCommand<CAudioPluginModel> firstForward{this, &CAudioPluginModel::FireModelChanged};
    System::CMTEventProvider secondChanged;
    Core::TCommand<CAudioPluginModel> secondForward{this, &CAudioPluginModel::FireSecondChanged};
    System::CMTEventProvider enabledChanged;
    Core::TCommand<CAudioPluginModel> thirdForward{this, &CAudioPluginModel::FireEnabledChanged};
};

// Keeps a global model's state in its own file: read at construction, written after every change (to a
// temporary file renamed over the old one). Given to the model, which destroys it with itself.
class CGlobalModelAutoLoadSaveUtility : public virtual Core::IDestroy
{
public:
    static constexpr const char* kRootName = "Global";

    CGlobalModelAutoLoadSaveUtility(AppEngine::ISkinModel& model, const char* stateFilePath);
    CGlobalModelAutoLoadSaveUtility(const CGlobalModelAutoLoadSaveUtility&) = delete;
    CGlobalModelAutoLoadSaveUtility& operator=(const CGlobalModelAutoLoadSaveUtility&) = delete;
    ~CGlobalModelAutoLoadSaveUtility() override;

    const char* GetKey() const { return key.c_str(); }

private:
    void OnModelChanged();
    void Save();

    AppEngine::ISkinModel& model;
    bool dirty = false;
    Core::CCharString stateFile;
    Core::CCharString key;
    Core::TCommand<CGlobalModelAutoLoadSaveUtility> listener{this, &CGlobalModelAutoLoadSaveUtility::OnModelChanged};
};

} // namespace Pellit::Audio::Plugin
