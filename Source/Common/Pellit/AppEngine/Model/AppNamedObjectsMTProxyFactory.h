#pragma once

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueMTProxy.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Runtime/NamedObjectsFactory.h"

#include <cstring>

namespace Pellit::AppEngine {

// Serves a skin model's named text objects to code on other threads: each request gets a new
// thread-safe mirror of the object, never the object itself. Only the two text faces are served.
class CAppNamedObjectsMTProxyFactory : public virtual Runtime::INamedObjectsFactory
{
public:
    // model: borrowed, must outlive the proxies made; proxyArgument: the invoker of the thread that will
    // read the proxies, handed to each of them (null: they take changes over when read).
    CAppNamedObjectsMTProxyFactory(ISkinModel* model, void* proxyArgument) noexcept
        : model(model),
          proxyArgument(proxyArgument)
    {}

    // A new proxy, owned by the caller, as the interface the id names; null for an unknown name, an
    // interface the object does not offer or one other than the two text faces.
    // The lookup runs on the model thread (the only one that may touch the model); a model without a
    // running thread serves nothing.
    void* CreateObject(const char* name, const char* interfaceId) override
    {
        if (model == nullptr || interfaceId == nullptr)
            return nullptr;
        System::IThreadInvoker* modelThread = model->GetThreadInvoker();
        if (modelThread == nullptr)
            return nullptr;
        void* made = nullptr;
        modelThread->InvokeSync(
            DataModel::Detail::MakeCallCommand([&] { made = Make(name, interfaceId, *modelThread); }), true);
        return made;
    }

private:
    void* Make(const char* name, const char* interfaceId, System::IThreadInvoker& modelThread)
    {
        Runtime::IDynamicObject* object = model->GetObjects().Find(name);
        void* face = object != nullptr ? object->GetObject(interfaceId) : nullptr;
        if (face == nullptr)
            return nullptr;
        auto* proxyInvoker = static_cast<System::IThreadInvoker*>(proxyArgument);
        if (std::strcmp(interfaceId, Runtime::InterfaceIds::ICaptureString) == 0) {
            auto* proxy = new DataModel::CStringMTProxy(*static_cast<DataModel::Objects::ICaptureString*>(face),
                                                        proxyInvoker, modelThread);
            return static_cast<DataModel::Objects::ICaptureString*>(proxy);
        }
        if (std::strcmp(interfaceId, Runtime::InterfaceIds::IConstCaptureString) == 0) {
            auto* proxy = new DataModel::CConstStringMTProxy(
                *static_cast<DataModel::Objects::IConstCaptureString*>(face), proxyInvoker, modelThread);
            return static_cast<DataModel::Objects::IConstCaptureString*>(proxy);
        }
        return nullptr;
    }

    ISkinModel* model;
    void* proxyArgument;
};

} // namespace Pellit::AppEngine
