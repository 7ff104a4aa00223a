#pragma once

#include "Common/Pellit/AppEngineAngelScript/ASProxyBase.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"

#include <angelscript.h>

#include <cstddef>
#include <map>
#include <vector>

namespace Pellit::DataModel {
class IConstCollection;
}
namespace Pellit::DataModel::Objects {
class IConstAction;
}
namespace Pellit::Runtime {
class IDynamicObject;
}

namespace Pellit::AppEngineAngelScript {

using namespace AngelScript;

// A read-only live value of one kind; a null pointer means detached.
template <class ConstFace>
class TASConstCaptureProxy : public CASProxyBase
{
public:
    TASConstCaptureProxy(CASProxyBlock& block, int kind, const ConstFace* object)
        : CASProxyBase(block, kind),
          readable(object)
    {}
    void Detach() override { readable = nullptr; }
    const ConstFace* GetReadable() const noexcept { return readable; }

protected:
    const ConstFace* readable;
};

// A writable live value: the read-only face of the same object and the writable one.
template <class ConstFace, class Face>
class TASCaptureProxy : public TASConstCaptureProxy<ConstFace>
{
public:
    TASCaptureProxy(CASProxyBlock& block, int kind, Face* object)
        : TASConstCaptureProxy<ConstFace>(block, kind, object),
          writable(object)
    {}
    void Detach() override
    {
        TASConstCaptureProxy<ConstFace>::Detach();
        writable = nullptr;
    }
    Face* GetWritable() const noexcept { return writable; }

private:
    Face* writable;
};

using CASConstCaptureParamProxy = TASConstCaptureProxy<DataModel::Objects::IConstCaptureParam>;
using CASCaptureParamProxy = TASCaptureProxy<DataModel::Objects::IConstCaptureParam, DataModel::Objects::ICaptureParam>;
using CASConstCaptureStringProxy = TASConstCaptureProxy<DataModel::Objects::IConstCaptureString>;
using CASCaptureStringProxy =
    TASCaptureProxy<DataModel::Objects::IConstCaptureString, DataModel::Objects::ICaptureString>;
using CASConstCaptureCurveProxy = TASConstCaptureProxy<DataModel::Objects::IConstCaptureCurve>;
using CASCaptureCurveProxy = TASCaptureProxy<DataModel::Objects::IConstCaptureCurve, DataModel::Objects::ICaptureCurve>;
using CASConstCaptureSurfaceProxy = TASConstCaptureProxy<DataModel::Objects::IConstCaptureSurface>;
using CASCaptureSurfaceProxy =
    TASCaptureProxy<DataModel::Objects::IConstCaptureSurface, DataModel::Objects::ICaptureSurface>;

class CASConstActionProxy : public CASProxyBase
{
public:
    CASConstActionProxy(CASProxyBlock& block, DataModel::Objects::IConstAction* action)
        : CASProxyBase(block, ProxyAction),
          action(action)
    {}
    void Detach() override { action = nullptr; }
    DataModel::Objects::IConstAction* GetAction() const noexcept { return action; }

private:
    DataModel::Objects::IConstAction* action;
};

// A skin collection: one proxy block per element, rebuilt as the collection's count changes.
class CASCollectionProxy : public CASProxyBase
{
public:
    // begin and end bracket a change of count (borrowed, must outlive the proxy).
    CASCollectionProxy(CASProxyBlock& block, DataModel::IConstCollection* collection, size_t elementSize,
                       Core::ICommand* begin, Core::ICommand* end);
    ~CASCollectionProxy() override;

    // GUI thread.
    void Detach() override;
    // GUI thread: detaches and releases the blocks of the indexes from n on, adds empty blocks up to n.
    void Resize(size_t n);
    size_t Count() const noexcept { return elements.size(); }
    CASProxyBlock* ElementBlock(size_t index) const noexcept
    {
        return index < elements.size() ? elements[index] : nullptr;
    }
    size_t GetElementSize() const noexcept { return elementSize; }
    DataModel::IConstCollection* GetCollection() const noexcept { return collection; }

    // The script's opIndex: the element's proxy, or null with an exception.
    CASProxyBase* At(asUINT index) const;

private:
    // Called on the GUI thread before the collection changes its count.
    void OnCountChanging(int count);
    // Called on the GUI thread after the change.
    void OnCountChanged();

    DataModel::IConstCollection* collection;
    size_t elementSize;
    std::vector<CASProxyBlock*> elements;
    Core::ICommand* begin;
    Core::ICommand* end;
    Core::TArgCommand<CASCollectionProxy, int> countChanging;
    Core::TCommand<CASCollectionProxy> countChanged;
};

// An event provider to which scripts add callbacks.
class CASEventProviderProxy : public CASProxyBase
{
public:
    CASEventProviderProxy(CASProxyBlock& block, Core::IEventProvider* provider);
    ~CASEventProviderProxy() override;

    // GUI thread.
    void Detach() override;
    // GUI thread: the script's += and -=; each releases the handle passed in.
    CASEventProviderProxy* Add(asIScriptFunction* callback);
    CASEventProviderProxy* Remove(asIScriptFunction* callback);
    size_t CallbackCount() const noexcept { return callbacks.size(); }

private:
    // Called on the GUI thread when the provider notifies.
    void Fire();

    Core::IEventProvider* provider;
    Core::TCommand<CASEventProviderProxy> listener;
    std::vector<asIScriptFunction*> callbacks;
};

// The kind of a model object: the first of the kind table's interfaces that it offers.
int GetProxyKind(Runtime::IDynamicObject* object);
// The plain script type name of a kind ("Object" for 0).
const char* GetProxyTypeName(int kind);
// The bytes that a kind's proxy takes in a block.
size_t GetProxySize(int kind);
// Constructs the kind's proxy over object at address (in block); null only without an address. An object
// that lacks the kind's interface (or none) gives a detached proxy of the kind, so that every script type
// laid out at that place finds its own proxy class there. A collection proxy gets elementSize and the
// two commands.
CASProxyBase* ConstructProxy(int kind, Runtime::IDynamicObject* object, CASProxyBlock& block, void* address,
                             size_t elementSize, Core::ICommand* begin, Core::ICommand* end);

// GUI thread: registers a kind's script type in namespace "Pl" under typeName, or under its plain
// name when typeName is null. A collection registers opIndex only with an element type name. False only
// without an engine.
bool RegisterProxyType(asIScriptEngine* engine, int kind, const char* typeName = nullptr,
                       const char* elementTypeName = nullptr);

// The proxies of members added to a script type after scripts were compiled with it: by the address
// of the owner's proxy, the member's proxy.
using CASAddedMembers = std::map<const void*, void*>;

// GUI thread: gives the script type ownerType (namespace "Pl") the member key, of script type memberType
// and proxy kind kind, through members (borrowed; kept until the engine is reset) as a get accessor
// that answers the member's proxy. A parameter or string without members of its own (its plain type)
// is a value instead, with a set accessor that assigns as the member's own "=" does; byValue says so.
// An owner without the member raises a script exception. False when the registration failed.
bool RegisterAddedMember(asIScriptEngine* engine, const char* ownerType, const char* key, int kind,
                         const char* memberType, const CASAddedMembers* members, bool& byValue);

// GUI thread: the plain types in the order their declarations need them (every read-only kind before
// its writable one; "Collection" is left out). True only when every registration function answered true.
bool RegisterPlainProxyTypes(asIScriptEngine* engine);

} // namespace Pellit::AppEngineAngelScript
