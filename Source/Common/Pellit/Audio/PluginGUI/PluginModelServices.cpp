/*
 * Forwards the frame's model requests to the skin model and the two file loaders, and points the
 * model's message log at the load's log while a file is read. The one instance is a function-local
 * static whose getter is handed to the frame during static initialisation.
 */
#include "Common/Pellit/Audio/PluginGUI/PluginModelServices.h"

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Audio/PluginGUI/PluginObjectsPublication.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/Runtime/StaticFactory.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Platform/Kernel/OSPath.h"

#include <memory>
#include <string>

namespace Pellit::Audio::Plugin {

namespace {

// Duplicate ids found while the file is read go into the load's log.
class CModelLogScope
{
public:
    CModelLogScope(AppEngine::ISkinModel& model, Core::IMessageLog* log)
        : model(dynamic_cast<AppEngine::CSkinModel*>(&model))
    {
        // The cast gives null for a model that is not a CSkinModel, and the scope then does
        // nothing.
        if (this->model != nullptr)
            previous = this->model->SetMessageLog(log);
    }
    ~CModelLogScope()
    {
        // Runs on every way out, an exception included, so the model does not keep a pointer to
        // the load's log.
        if (model != nullptr)
            model->SetMessageLog(previous);
    }
    CModelLogScope(const CModelLogScope&) = delete;
    CModelLogScope& operator=(const CModelLogScope&) = delete;

private:
    AppEngine::CSkinModel* model;
    Core::IMessageLog* previous = nullptr;
};

// The frame's paths keep the backslash form; the file system wants its own.
std::string SystemPath(const char* path) { return ZMSystemPath(path); }

} // namespace

AppEngine::ISkinModel* CPluginModelServices::CreateSkinModel(System::IThreadInvoker& invoker,
                                                             System::ITimerProvider& timers)
{
    return new AppEngine::CSkinModel(&timers, &invoker);
}

void CPluginModelServices::LoadSkinModelFile(const char* path, AppEngine::ISkinModel& model,
                                             CoreUtilities::CMemMessageLog& log)
{
    const CModelLogScope scope(model, &log);
    AppEngine::LoadSkinModelFile(SystemPath(path).c_str(), model, &log);
}

void CPluginModelServices::LoadPluginModelFile(const char* path, AppEngine::ISkinModel& model,
                                               CoreUtilities::CMemMessageLog& log,
                                               const IPluginGUIConnections* connections, Core::ICommand& first,
                                               Core::ICommand& second, AppEngine::ISkinModel* shared,
                                               AppEngine::ISkinModel* global)
{
    const CModelLogScope scope(model, &log);
    // The loader takes a reference, so a default-constructed object replaces null connections and
    // lives until the call returns.
    const CGUIConnections none;
    // The path is passed on as it came, because this loader converts it with SystemPath itself.
    Audio::Plugin::LoadPluginModelFile(path, model, connections != nullptr ? *connections : none, &log, &first, &second,
                                       shared, global);
}

CPluginModelServices& GetPluginModelServicesInstance()
{
    static CPluginModelServices services;
    return services;
}

namespace {

// The comma expression runs the installation for its effect and yields true; passing the getter
// means the instance need not exist yet.
[[maybe_unused]] const bool installed = (SetPluginModelServices(&GetPluginModelServicesInstance()), true);

} // namespace

} // namespace Pellit::Audio::Plugin

PELLIT_REGISTRATIONS_ANCHOR(ZMPluginGUI)
