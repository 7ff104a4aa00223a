/*
 * Lets scripts reach skin objects through small proxies that are built inside reference-counted
 * blocks of raw memory. The interfaces an object offers decide its kind, the kind gives the
 * proxy's size and script type, and the proxy is then constructed at an address within a block.
 * Script operators land in free functions that fetch the proxy's interface pointer and forward the
 * call to it. Detaching clears that pointer while scripts may still hold the proxy, so a later use
 * raises a script exception. Types are registered in the "Pl" namespace before the scripts that
 * use them are compiled; members that turn up later become property accessors that look up the
 * proxy by its owner's address.
 */
#include "Common/Pellit/AppEngineAngelScript/ASProxies.h"

#include "Common/Pellit/AngelScriptEngine/ScriptString.h"

#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/Collection.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Runtime/DynamicObject.h"

#include <algorithm>
#include <new>
#include <string>

namespace Pellit::AppEngineAngelScript {

using namespace DataModel::Objects;

// ---- block and base

CASProxyBlock* CASProxyBlock::Create(size_t size) { return new CASProxyBlock(size); }

CASProxyBlock::CASProxyBlock(size_t size) : size(size)
{
    // A block of size 0 allocates nothing; At answers null for a block without memory.
    if (size != 0)
        memory = static_cast<unsigned char*>(::operator new(size));
}

CASProxyBlock::~CASProxyBlock()
{
    // Two passes are needed: every proxy is detached while its neighbours in the block still
    // exist, and only then is the first one destroyed. In a single pass, one proxy's Detach could
    // run after a neighbour's destructor.
    for (CASProxyBase* proxy : proxies)
        proxy->Detach();
    // The proxies were created by placement new, so their destructors are called by hand and the
    // memory under them is freed once, as a whole.
    for (CASProxyBase* proxy : proxies)
        proxy->~CASProxyBase();
    proxies.clear();
    ::operator delete(memory);
}

void* CASProxyBlock::At(size_t offset, size_t needed) const noexcept
{
    // Written as a subtraction so that a huge offset or length cannot wrap around. With size 64,
    // offset 48 and needed 16 fit exactly (16 > 16 is false), while needed 24 gives null. The test
    // on offset comes first, because size - offset is only meaningful when offset is not above
    // size.
    if (memory == nullptr || offset > size || needed > size - offset)
        return nullptr;
    return memory + offset;
}

void CASProxyBlock::Release()
{
    // The last release destroys the block together with the proxies in it, so a caller that gives
    // up its reference must not touch either afterwards.
    if (--refCount == 0)
        delete this;
}

void CASProxyBlock::DetachAll()
{
    // The proxies stay constructed and the memory stays in place; only their links to the skin's
    // objects are cut. A script that still holds a reference therefore meets a script exception
    // and not freed memory.
    for (CASProxyBase* proxy : proxies)
        proxy->Detach();
}

void SetDeadObjectException()
{
    // Setting the exception does not leave the C++ function: the script stops only after the
    // native call returns, so callers still have to produce some result, such as 0.0 or an empty
    // string. Outside a script call there is no active context and nothing is recorded.
    if (asIScriptContext* context = asGetActiveContext())
        context->SetException("Dead object access");
}

// ---- collection

CASCollectionProxy::CASCollectionProxy(CASProxyBlock& block, DataModel::IConstCollection* collection,
                                       size_t elementSize, Core::ICommand* begin, Core::ICommand* end)
    : CASProxyBase(block, ProxyCollection),
      collection(collection),
      elementSize(elementSize),
      begin(begin),
      end(end),
      countChanging(this, &CASCollectionProxy::OnCountChanging),
      countChanged(this, &CASCollectionProxy::OnCountChanged)
{
    // A null collection gives a proxy that listens to nothing and has no elements. Otherwise both
    // listeners stay attached until Detach, which has to run before they are destroyed.
    if (collection != nullptr) {
        collection->GetCountChangingEvents().AddNotify(&countChanging);
        collection->GetCountChangedEvents().AddNotify(&countChanged);
    }
}

// The call is qualified because a destructor does not dispatch to derived classes. It usually
// finds the proxy detached by the block already; a second Detach does nothing, as the collection
// is null and the elements are gone.
CASCollectionProxy::~CASCollectionProxy() { CASCollectionProxy::Detach(); }

void CASCollectionProxy::Detach()
{
    // The listeners are members of this proxy, so the collection must forget them before the proxy
    // goes away.
    if (collection != nullptr) {
        collection->GetCountChangingEvents().RemoveNotify(&countChanging);
        collection->GetCountChangedEvents().RemoveNotify(&countChanged);
    }
    collection = nullptr;
    // Element proxies may outlive the collection proxy when scripts hold them, so they are
    // detached too and not just dropped.
    Resize(0);
}

void CASCollectionProxy::Resize(size_t n)
{
    // Handles shrinking. Going from 5 elements to 3 detaches and releases 3 and 4; the growing
    // loop below then starts at 5 and does nothing.
    for (size_t index = n; index < elements.size(); ++index) {
        if (CASProxyBlock* element = elements[index]) {
            // Detach comes before Release: if a script holds a reference, the block survives the
            // release and its proxies must already be dead to the script.
            element->DetachAll();
            element->Release();
        }
        elements[index] = nullptr;
    }
    const size_t old = elements.size();
    elements.resize(n, nullptr);
    // Handles growing. Going from 2 elements to 4 creates blocks 2 and 3 as bare memory of
    // elementSize bytes; until a proxy is built in them, At reports them as uninitialized.
    for (size_t index = old; index < n; ++index)
        elements[index] = CASProxyBlock::Create(elementSize);
}

CASProxyBase* CASCollectionProxy::At(asUINT index) const
{
    asIScriptContext* context = asGetActiveContext();
    // The index is unsigned, so a script's -1 arrives as 4294967295 and is rejected here as well.
    // A detached collection has no elements and rejects every index.
    if (index >= elements.size()) {
        if (context != nullptr)
            context->SetException("Index out of bounds");
        return nullptr;
    }
    CASProxyBlock* element = elements[index];
    // The element's own proxy is expected at offset 0 of its block, with proxies of its members,
    // if any, behind it. A block that is not marked as built, or that lists no proxy, holds no
    // object at that address, so the cast is made only after those tests.
    CASProxyBase* proxy = element != nullptr && element->IsBuilt() && !element->GetProxies().empty()
                              ? static_cast<CASProxyBase*>(element->At(0))
                              : nullptr;
    if (proxy == nullptr && context != nullptr)
        context->SetException("Uninitialized element at Index");
    // No reference is added: the script functions return this as a reference, not as a handle.
    return proxy;
}

void CASCollectionProxy::OnCountChanging(int count)
{
    // The begin command runs before any element is dropped, so it still finds the old elements.
    if (begin != nullptr)
        begin->Execute();
    // Only shrinking happens here, so that the elements that are about to go lose their links
    // before the collection has changed. A count of 3 on 5 elements drops two; a larger or
    // negative count leaves the elements as they are.
    if (count >= 0 && static_cast<size_t>(count) < elements.size())
        Resize(static_cast<size_t>(count));
}

void CASCollectionProxy::OnCountChanged()
{
    // The end command runs once the collection has its new count. This handler does not resize, so
    // added elements need a Resize and a build from elsewhere.
    if (end != nullptr)
        end->Execute();
}

// ---- event provider

CASEventProviderProxy::CASEventProviderProxy(CASProxyBlock& block, Core::IEventProvider* provider)
    : CASProxyBase(block, ProxyEvent),
      provider(provider),
      listener(this, &CASEventProviderProxy::Fire)
{}

CASEventProviderProxy::~CASEventProviderProxy() { CASEventProviderProxy::Detach(); }

void CASEventProviderProxy::Detach()
{
    // The listener is attached to the provider only while at least one callback is held, so it is
    // removed only in that case. This must be tested before the callbacks are cleared.
    if (!callbacks.empty() && provider != nullptr)
        provider->RemoveNotify(static_cast<Core::INotify*>(&listener));
    for (asIScriptFunction* callback : callbacks)
        callback->Release();
    callbacks.clear();
    // With the provider null, a further Detach has nothing to do, and Add and Remove raise the
    // dead object exception.
    provider = nullptr;
}

CASEventProviderProxy* CASEventProviderProxy::Add(asIScriptFunction* callback)
{
    if (provider == nullptr) {
        SetDeadObjectException();
    } else if (callback != nullptr) {
        // This reference belongs to the callbacks list. It is separate from the one that came with
        // the argument, which is released below.
        callback->AddRef();
        callbacks.push_back(callback);
        // Only the first callback attaches the listener; with more of them the provider still
        // notifies once and Fire calls each in turn. The same callback added twice is held twice
        // and runs twice.
        if (callbacks.size() == 1)
            provider->AddNotify(static_cast<Core::INotify*>(&listener));
    }
    // The parameter is declared as a handle, and AngelScript gives the called function ownership
    // of a handle's reference. It has to be released on every path, the dead one included.
    if (callback != nullptr)
        callback->Release();
    return this;
}

namespace {

// The same callback: the same function, or a delegate of the same method bound to the same object.
bool SameCallback(asIScriptFunction* a, asIScriptFunction* b)
{
    // Plain functions are one object per function, so comparing pointers is enough. A script that
    // writes the same delegate expression for += and later for -= creates two delegate objects,
    // which is why those are compared by method and bound object.
    if (a == b)
        return true;
    if (a->GetFuncType() != asFUNC_DELEGATE || b->GetFuncType() != asFUNC_DELEGATE)
        return false;
    return a->GetDelegateFunction() == b->GetDelegateFunction() && a->GetDelegateObject() == b->GetDelegateObject();
}

} // namespace

CASEventProviderProxy* CASEventProviderProxy::Remove(asIScriptFunction* callback)
{
    if (provider == nullptr) {
        SetDeadObjectException();
    } else if (callback != nullptr) {
        // Only the first match goes: a callback added twice needs two removals. A callback that
        // was never added is ignored without an exception.
        auto found = std::find_if(callbacks.begin(), callbacks.end(),
                                  [callback](asIScriptFunction* held) { return SameCallback(held, callback); });
        if (found != callbacks.end()) {
            asIScriptFunction* held = *found;
            callbacks.erase(found);
            // Gives back the reference that Add took for the list. The function found may be
            // another delegate object than the argument, so the two are released separately.
            held->Release();
            // The counterpart of attaching at the first callback: without callbacks the provider
            // no longer notifies this proxy.
            if (callbacks.empty())
                provider->RemoveNotify(static_cast<Core::INotify*>(&listener));
        }
    }
    if (callback != nullptr)
        callback->Release();
    return this;
}

void CASEventProviderProxy::Fire()
{
    // Callbacks run nested on the context that is already executing, so they run only when the
    // event is raised during a script call.
    asIScriptContext* context = asGetActiveContext();
    if (context == nullptr)
        return;
    // Callbacks may add or remove callbacks, or end the skin: run a held copy.
    std::vector<asIScriptFunction*> running = callbacks;
    // The extra references keep the functions alive when Remove or Detach drops the list's own. A
    // callback that another one removes during this round therefore still runs in it, and one
    // added during the round waits for the next event.
    for (asIScriptFunction* callback : running)
        callback->AddRef();
    for (asIScriptFunction* callback : running) {
        // PushState saves the interrupted script call so that the same context can execute another
        // function. If it fails, nothing was saved, so PopState must be skipped along with the
        // call.
        if (context->PushState() < 0)
            continue;
        if (context->Prepare(callback) >= 0)
            context->Execute();
        // Needed even when Prepare failed, because the state was pushed. It also brings the outer
        // call back after a callback that ended in an exception, so the remaining callbacks still
        // run.
        context->PopState();
    }
    for (asIScriptFunction* callback : running)
        callback->Release();
}

// ---- kinds

namespace {

template <class Face>
Face* Find(Runtime::IDynamicObject* object)
{
    return Runtime::GetDynamicInterface<Face>(object);
}

} // namespace

// The order of the tests decides for objects with several interfaces. The writable form is asked
// for before its const form, so an object that offers both ICaptureParam and IConstCaptureParam
// becomes ProxyParam and stays assignable. In the same way, a parameter that is also an event
// provider counts as a parameter. Null, or an object with none of these interfaces, is a plain
// ProxyObject.
int GetProxyKind(Runtime::IDynamicObject* object)
{
    if (object == nullptr)
        return ProxyObject;
    if (Find<ICaptureParam>(object))
        return ProxyParam;
    if (Find<IConstCaptureParam>(object))
        return ProxyConstParam;
    if (Find<ICaptureString>(object))
        return ProxyString;
    if (Find<IConstCaptureString>(object))
        return ProxyConstString;
    if (Find<ICaptureCurve>(object))
        return ProxyCurve;
    if (Find<IConstCaptureCurve>(object))
        return ProxyConstCurve;
    if (Find<ICaptureSurface>(object))
        return ProxySurface;
    if (Find<IConstCaptureSurface>(object))
        return ProxyConstSurface;
    if (Find<IConstAction>(object))
        return ProxyAction;
    if (Find<DataModel::IConstCollection>(object))
        return ProxyCollection;
    if (Find<Core::IEventProvider>(object))
        return ProxyEvent;
    return ProxyObject;
}

const char* GetProxyTypeName(int kind)
{
    // Indexed by kind, so the order must follow the kind constants, with ProxyEvent last. A kind
    // outside the range, such as -1, is named "Object".
    static const char* const names[] = {"Object",     "Param",   "ConstParam",   "String", "ConstString", "Curve",
                                        "ConstCurve", "Surface", "ConstSurface", "Action", "Collection",  "Event"};
    return kind >= 0 && kind <= ProxyEvent ? names[kind] : names[0];
}

// Gives the bytes to reserve for a proxy of this kind. It has to name the same class that
// ConstructProxy creates for the kind, or the proxy would not fit its place; a new kind needs a
// case in both.
size_t GetProxySize(int kind)
{
    switch (kind) {
    case ProxyParam:
        return sizeof(CASCaptureParamProxy);
    case ProxyConstParam:
        return sizeof(CASConstCaptureParamProxy);
    case ProxyString:
        return sizeof(CASCaptureStringProxy);
    case ProxyConstString:
        return sizeof(CASConstCaptureStringProxy);
    case ProxyCurve:
        return sizeof(CASCaptureCurveProxy);
    case ProxyConstCurve:
        return sizeof(CASConstCaptureCurveProxy);
    case ProxySurface:
        return sizeof(CASCaptureSurfaceProxy);
    case ProxyConstSurface:
        return sizeof(CASConstCaptureSurfaceProxy);
    case ProxyAction:
        return sizeof(CASConstActionProxy);
    case ProxyCollection:
        return sizeof(CASCollectionProxy);
    case ProxyEvent:
        return sizeof(CASEventProviderProxy);
    default:
        return sizeof(CASProxyBase);
    }
}

namespace {

// Face is the interface that the proxy class works with. It is looked up again here, so the caller
// passes only the object and the kind.
template <class Proxy, class Face>
CASProxyBase* Build(Runtime::IDynamicObject* object, CASProxyBlock& block, void* address, int kind)
{
    return new (address) Proxy(block, kind, Find<Face>(object));
}

} // namespace

// The caller supplies at least GetProxySize(kind) bytes at address, aligned for the class. The
// result lives in that memory and must never be deleted on its own; the block's destructor ends
// it. elementSize, begin and end matter only for a collection. A null address, which
// CASProxyBlock::At gives when the range does not fit, yields null.
CASProxyBase* ConstructProxy(int kind, Runtime::IDynamicObject* object, CASProxyBlock& block, void* address,
                             size_t elementSize, Core::ICommand* begin, Core::ICommand* end)
{
    if (address == nullptr)
        return nullptr;
    switch (kind) {
    case ProxyParam:
        return Build<CASCaptureParamProxy, ICaptureParam>(object, block, address, kind);
    case ProxyConstParam:
        return Build<CASConstCaptureParamProxy, IConstCaptureParam>(object, block, address, kind);
    case ProxyString:
        return Build<CASCaptureStringProxy, ICaptureString>(object, block, address, kind);
    case ProxyConstString:
        return Build<CASConstCaptureStringProxy, IConstCaptureString>(object, block, address, kind);
    case ProxyCurve:
        return Build<CASCaptureCurveProxy, ICaptureCurve>(object, block, address, kind);
    case ProxyConstCurve:
        return Build<CASConstCaptureCurveProxy, IConstCaptureCurve>(object, block, address, kind);
    case ProxySurface:
        return Build<CASCaptureSurfaceProxy, ICaptureSurface>(object, block, address, kind);
    case ProxyConstSurface:
        return Build<CASConstCaptureSurfaceProxy, IConstCaptureSurface>(object, block, address, kind);
    case ProxyAction: {
        return new (address) CASConstActionProxy(block, Find<IConstAction>(object));
    }
    case ProxyCollection: {
        return new (address)
            CASCollectionProxy(block, Find<DataModel::IConstCollection>(object), elementSize, begin, end);
    }
    case ProxyEvent: {
        return new (address) CASEventProviderProxy(block, Find<Core::IEventProvider>(object));
    }
    default:
        return new (address) CASProxyBase(block);
    }
}

// ---- script operations

namespace {

// These functions are registered with asCALL_CDECL_OBJLAST, so the object a script calls on
// arrives as the last parameter.
void ProxyAddRef(CASProxyBase* self) { self->AddRef(); }

void ProxyRelease(CASProxyBase* self) { self->Release(); }

CASProxyBase* ProxyImplCast(CASProxyBase* self)
{
    // The cast returns a handle, which the script will release, so it needs a reference of its
    // own. The pointer itself does not change; the script merely sees it under another type.
    self->AddRef();
    return self;
}

double ParamValue(const CASConstCaptureParamProxy* self)
{
    // The zero is only a filler: the exception ends the script before it can use the value.
    if (self->GetReadable() == nullptr) {
        SetDeadObjectException();
        return 0.0;
    }
    return self->GetReadable()->GetValue();
}

double ParamConv(CASConstCaptureParamProxy* self) { return ParamValue(self); }
double ParamAdd(double x, CASConstCaptureParamProxy* self) { return ParamValue(self) + x; }
// The proxy is the left operand although it is the last parameter: with a value of 6, p - 2 calls
// ParamSub(2, p) and gives 4, not -4.
double ParamSub(double x, CASConstCaptureParamProxy* self) { return ParamValue(self) - x; }
double ParamMul(double x, CASConstCaptureParamProxy* self) { return ParamValue(self) * x; }
double ParamDiv(double x, CASConstCaptureParamProxy* self) { return ParamValue(self) / x; }

// Shared by the two assignment operators. It returns the proxy so that assignments can be chained,
// and does so after an exception as well.
CASCaptureParamProxy* ParamSet(CASCaptureParamProxy* self, double value)
{
    if (self->GetWritable() == nullptr)
        SetDeadObjectException();
    else
        self->GetWritable()->SetValue(value);
    return self;
}

CASCaptureParamProxy* ParamAssign(double x, CASCaptureParamProxy* self) { return ParamSet(self, x); }
// AngelScript has no implicit conversion from bool to double, so bool needs an overload of its
// own: true is stored as 1.0 and false as 0.0.
CASCaptureParamProxy* ParamAssignBool(bool b, CASCaptureParamProxy* self) { return ParamSet(self, b ? 1.0 : 0.0); }

// Read, then write: a detached proxy reports both steps and writes nothing.
template <class Op>
CASCaptureParamProxy* ParamUpdate(CASCaptureParamProxy* self, Op op)
{
    const double value = ParamValue(self);
    if (self->GetWritable() == nullptr) {
        SetDeadObjectException();
        return self;
    }
    self->GetWritable()->SetValue(op(value));
    return self;
}

// Returns the proxy and not the old value. With a value of 3, p++ writes 4, and an expression
// around it reads the parameter as it is after the write.
CASCaptureParamProxy* ParamPostInc(CASCaptureParamProxy* self)
{
    return ParamUpdate(self, [](double v) { return v + 1.0; });
}
CASCaptureParamProxy* ParamPostDec(CASCaptureParamProxy* self)
{
    return ParamUpdate(self, [](double v) { return v - 1.0; });
}
CASCaptureParamProxy* ParamAddAssign(double x, CASCaptureParamProxy* self)
{
    return ParamUpdate(self, [x](double v) { return v + x; });
}
CASCaptureParamProxy* ParamSubAssign(double x, CASCaptureParamProxy* self)
{
    return ParamUpdate(self, [x](double v) { return v - x; });
}
CASCaptureParamProxy* ParamMulAssign(double x, CASCaptureParamProxy* self)
{
    return ParamUpdate(self, [x](double v) { return v * x; });
}
CASCaptureParamProxy* ParamDivAssign(double x, CASCaptureParamProxy* self)
{
    return ParamUpdate(self, [x](double v) { return v / x; });
}

std::string StringText(const CASConstCaptureStringProxy* self)
{
    // self is tested for null too, because the other operand of an addition passes through here as
    // well.
    if (self == nullptr || self->GetReadable() == nullptr) {
        SetDeadObjectException();
        return std::string();
    }
    const char* text = self->GetReadable()->GetValue();
    // A live string object without text counts as empty and raises nothing; only a missing object
    // is an error.
    return text != nullptr ? std::string(text) : std::string();
}

AngelScriptEngine::CScriptString StringConv(CASConstCaptureStringProxy* self)
{
    return AngelScriptEngine::CScriptString(StringText(self));
}
AngelScriptEngine::CScriptString StringAddProxy(const CASConstCaptureStringProxy* other,
                                                CASConstCaptureStringProxy* self)
{
    return AngelScriptEngine::CScriptString(StringText(self) + StringText(other));
}
AngelScriptEngine::CScriptString StringAddText(AngelScriptEngine::ScriptStringArgument other,
                                               CASConstCaptureStringProxy* self)
{
    return AngelScriptEngine::CScriptString(StringText(self) + AngelScriptEngine::ScriptString(other));
}

// The text is complete before this is called, so appending a string to itself works: "ab" +=
// itself builds "abab" from two copies and then stores it.
CASCaptureStringProxy* StringSet(CASCaptureStringProxy* self, const std::string& text)
{
    if (self->GetWritable() == nullptr)
        SetDeadObjectException();
    else
        self->GetWritable()->SetValue(text.c_str());
    return self;
}

CASCaptureStringProxy* StringAssignText(AngelScriptEngine::ScriptStringArgument text, CASCaptureStringProxy* self)
{
    return StringSet(self, AngelScriptEngine::ScriptString(text));
}
CASCaptureStringProxy* StringAssignProxy(const CASConstCaptureStringProxy* other, CASCaptureStringProxy* self)
{
    // The source is tested here, although StringText would raise the exception, because StringText
    // would also return an empty text that StringSet would then write. This way a dead source
    // leaves the target's text as it was.
    if (other == nullptr || other->GetReadable() == nullptr) {
        SetDeadObjectException();
        return self;
    }
    return StringSet(self, StringText(other));
}
CASCaptureStringProxy* StringAddAssignProxy(const CASConstCaptureStringProxy* other, CASCaptureStringProxy* self)
{
    // With a dead other, the exception is set and the target gets its own text back, as the
    // missing part counts as empty.
    return StringSet(self, StringText(self) + StringText(other));
}
CASCaptureStringProxy* StringAddAssignText(AngelScriptEngine::ScriptStringArgument text, CASCaptureStringProxy* self)
{
    return StringSet(self, StringText(self) + AngelScriptEngine::ScriptString(text));
}

double CurveCall(double x, CASConstCaptureCurveProxy* self)
{
    if (self->GetReadable() == nullptr) {
        SetDeadObjectException();
        return 0.0;
    }
    return self->GetReadable()->GetValue().Evaluate(x);
}

CASCaptureCurveProxy* CurveAssign(const CASConstCaptureCurveProxy* other, CASCaptureCurveProxy* self)
{
    // Both sides are tested before the write, so a dead source or target changes nothing. The same
    // function serves Curve and ConstCurve sources. AngelScript hands over the bare address
    // without adjusting it, so a proxy must have the same address as its base class parts.
    if (self->GetWritable() == nullptr || other == nullptr || other->GetReadable() == nullptr) {
        SetDeadObjectException();
        return self;
    }
    self->GetWritable()->SetValue(other->GetReadable()->GetValue());
    return self;
}

double SurfaceCall(double x, double y, CASConstCaptureSurfaceProxy* self)
{
    if (self->GetReadable() == nullptr) {
        SetDeadObjectException();
        return 0.0;
    }
    return self->GetReadable()->GetValue().Evaluate(x, y);
}

CASCaptureSurfaceProxy* SurfaceAssign(const CASConstCaptureSurfaceProxy* other, CASCaptureSurfaceProxy* self)
{
    // As with curves, one function takes both Surface and ConstSurface, and nothing is written
    // unless both sides are alive.
    if (self->GetWritable() == nullptr || other == nullptr || other->GetReadable() == nullptr) {
        SetDeadObjectException();
        return self;
    }
    self->GetWritable()->SetValue(other->GetReadable()->GetValue());
    return self;
}

void ActionCall(CASConstActionProxy* self)
{
    if (self->GetAction() == nullptr) {
        SetDeadObjectException();
        return;
    }
    // An action may do anything, including detaching this proxy, so self is not used after the
    // call.
    self->GetAction()->Execute();
}

// Registered for both the const and the non-const index operator; a bad index yields null with the
// exception set by At.
CASProxyBase* CollectionIndex(asUINT index, CASCollectionProxy* self) { return self->At(index); }

CASEventProviderProxy* EventAdd(asIScriptFunction* callback, CASEventProviderProxy* self)
{
    return self->Add(callback);
}
CASEventProviderProxy* EventRemove(asIScriptFunction* callback, CASEventProviderProxy* self)
{
    return self->Remove(callback);
}

// ---- registration

void Method(asIScriptEngine* engine, const std::string& type, const char* declaration, const asSFuncPtr& function)
{
    // Functions registered through here must take the object as their last parameter and match the
    // declaration by hand, since the declaration is only text to the compiler.
    engine->RegisterObjectMethod(type.c_str(), declaration, function, asCALL_CDECL_OBJLAST);
}

void RegisterCast(asIScriptEngine* engine, const std::string& type, const char* target)
{
    // For the target "Param" this declares "Param@ opImplCast()". AngelScript resolves the name at
    // once, so the target type has to be registered before the type that casts to it.
    Method(engine, type, (std::string(target) + "@ opImplCast()").c_str(), asFUNCTION(ProxyImplCast));
}

// named tells whether the type needs a cast to the plain type of its kind. It is false when that
// plain type itself is being registered, since a type must not cast to itself.
void RegisterBase(asIScriptEngine* engine, const std::string& type, bool named)
{
    // A reference type without a factory: scripts can hold and pass such objects but cannot create
    // them. The two behaviours let the script count its references.
    engine->RegisterObjectType(type.c_str(), 0, asOBJ_REF);
    engine->RegisterObjectBehaviour(type.c_str(), asBEHAVE_ADDREF, "void f()", asFUNCTION(ProxyAddRef),
                                    asCALL_CDECL_OBJLAST);
    engine->RegisterObjectBehaviour(type.c_str(), asBEHAVE_RELEASE, "void f()", asFUNCTION(ProxyRelease),
                                    asCALL_CDECL_OBJLAST);
    if (named)
        RegisterCast(engine, type, "Object");
}

void RegisterConstParam(asIScriptEngine* engine, const std::string& type, bool named)
{
    RegisterBase(engine, type, named);
    Method(engine, type, "double opImplConv() const", asFUNCTION(ParamConv));
    Method(engine, type, "double opAdd(double) const", asFUNCTION(ParamAdd));
    Method(engine, type, "double opSub(double) const", asFUNCTION(ParamSub));
    Method(engine, type, "double opMul(double) const", asFUNCTION(ParamMul));
    Method(engine, type, "double opDiv(double) const", asFUNCTION(ParamDiv));
    if (named)
        RegisterCast(engine, type, "ConstParam");
}

void RegisterParam(asIScriptEngine* engine, const std::string& type, bool named)
{
    // Passes true whatever named is, because a writable parameter is never the plain ConstParam.
    // Plain "Param" thus gets casts to Object and ConstParam but none to Param, while a type of
    // its own such as "Gain" gets all three.
    RegisterConstParam(engine, type, true);
    // The operators return the plain Param even on a type with its own name, so Param must be
    // known before such types are registered.
    Method(engine, type, "Param &opAssign(double)", asFUNCTION(ParamAssign));
    Method(engine, type, "Param &opAssign(bool)", asFUNCTION(ParamAssignBool));
    Method(engine, type, "Param &opPostInc()", asFUNCTION(ParamPostInc));
    Method(engine, type, "Param &opPostDec()", asFUNCTION(ParamPostDec));
    Method(engine, type, "Param &opAddAssign(double)", asFUNCTION(ParamAddAssign));
    Method(engine, type, "Param &opSubAssign(double)", asFUNCTION(ParamSubAssign));
    Method(engine, type, "Param &opMulAssign(double)", asFUNCTION(ParamMulAssign));
    Method(engine, type, "Param &opDivAssign(double)", asFUNCTION(ParamDivAssign));
    if (named)
        RegisterCast(engine, type, "Param");
}

void RegisterConstString(asIScriptEngine* engine, const std::string& type, bool named)
{
    RegisterBase(engine, type, named);
    // The declarations use "string", so the engine's string type has to be registered before any
    // string proxy type.
    Method(engine, type, "string opImplConv() const", asFUNCTION(StringConv));
    Method(engine, type, "string opAdd(const ConstString &in) const", asFUNCTION(StringAddProxy));
    Method(engine, type, "string opAdd(const string &in) const", asFUNCTION(StringAddText));
    if (named)
        RegisterCast(engine, type, "ConstString");
}

void RegisterString(asIScriptEngine* engine, const std::string& type, bool named)
{
    // True for the same reason as in RegisterParam: the type always differs from ConstString and
    // needs the cast to it.
    RegisterConstString(engine, type, true);
    Method(engine, type, "String &opAssign(const string&)", asFUNCTION(StringAssignText));
    Method(engine, type, "String &opAssign(const ConstString&)", asFUNCTION(StringAssignProxy));
    Method(engine, type, "String &opAddAssign(const ConstString&)", asFUNCTION(StringAddAssignProxy));
    Method(engine, type, "String &opAddAssign(const string&)", asFUNCTION(StringAddAssignText));
    if (named)
        RegisterCast(engine, type, "String");
}

void RegisterConstCurve(asIScriptEngine* engine, const std::string& type, bool named)
{
    RegisterBase(engine, type, named);
    Method(engine, type, "double opCall(double)const", asFUNCTION(CurveCall));
    if (named)
        RegisterCast(engine, type, "ConstCurve");
}

void RegisterCurve(asIScriptEngine* engine, const std::string& type, bool named)
{
    RegisterConstCurve(engine, type, true);
    // Two declarations share one function, so that a writable curve can be the source without
    // going through a cast.
    Method(engine, type, "Curve &opAssign(const Curve & )", asFUNCTION(CurveAssign));
    Method(engine, type, "Curve &opAssign(const ConstCurve & )", asFUNCTION(CurveAssign));
    if (named)
        RegisterCast(engine, type, "Curve");
}

void RegisterConstSurface(asIScriptEngine* engine, const std::string& type, bool named)
{
    RegisterBase(engine, type, named);
    Method(engine, type, "double opCall(double,double)const", asFUNCTION(SurfaceCall));
    if (named)
        RegisterCast(engine, type, "ConstSurface");
}

void RegisterSurface(asIScriptEngine* engine, const std::string& type, bool named)
{
    RegisterConstSurface(engine, type, true);
    Method(engine, type, "Surface &opAssign(const Surface & )", asFUNCTION(SurfaceAssign));
    Method(engine, type, "Surface &opAssign(const ConstSurface & )", asFUNCTION(SurfaceAssign));
    if (named)
        RegisterCast(engine, type, "Surface");
}

void RegisterAction(asIScriptEngine* engine, const std::string& type, bool named)
{
    RegisterBase(engine, type, named);
    Method(engine, type, "void opCall()", asFUNCTION(ActionCall));
    if (named)
        RegisterCast(engine, type, "Action");
}

void RegisterCollection(asIScriptEngine* engine, const std::string& type, bool named, const char* element)
{
    RegisterBase(engine, type, named);
    // Without an element type, the collection can be held but not indexed. For "Band" the two
    // methods are "Band& opIndex(uint)" and its const form, and Band must be registered already.
    if (element != nullptr && *element != 0) {
        Method(engine, type, (std::string(element) + "& opIndex(uint)").c_str(), asFUNCTION(CollectionIndex));
        Method(engine, type, ("const " + std::string(element) + "& opIndex(uint)const").c_str(),
               asFUNCTION(CollectionIndex));
    }
}

// Looks for the name together with the namespace, so a funcdef called CallbackFunc in another
// namespace does not count.
bool HasCallbackFuncdef(asIScriptEngine* engine)
{
    for (asUINT index = 0; index < engine->GetFuncdefCount(); ++index) {
        const asITypeInfo* funcdef = engine->GetFuncdefByIndex(index);
        if (funcdef != nullptr && std::string(funcdef->GetName()) == "CallbackFunc" &&
            std::string(funcdef->GetNamespace()) == "Pl")
            return true;
    }
    return false;
}

void RegisterEvent(asIScriptEngine* engine, const std::string& type, bool named)
{
    RegisterBase(engine, type, named);
    // Registered once: the library does not survive a repeated registration of a funcdef.
    if (!HasCallbackFuncdef(engine))
        engine->RegisterFuncdef("void CallbackFunc()");
    // The "@" in the parameter is what hands a reference to Add and Remove, which they release. A
    // change of this declaration has to be matched there.
    Method(engine, type, "Event& opAddAssign(CallbackFunc@ cb)", asFUNCTION(EventAdd));
    Method(engine, type, "Event& opSubAssign(CallbackFunc@ cb)", asFUNCTION(EventRemove));
    if (named)
        RegisterCast(engine, type, "Event");
}

// ---- members added after the scripts were compiled

// The member's proxy of the object an accessor is called on, or null with a script exception.
CASProxyBase* AddedMember(asIScriptGeneric* generic, int kind)
{
    // The map was given at registration and is read anew at each call, so owners entered later are
    // found too. It is used by address and must live as long as the accessors can be called.
    const auto* members = static_cast<const CASAddedMembers*>(generic->GetAuxiliary());
    auto found = members->find(generic->GetObject());
    auto* proxy = found != members->end() ? static_cast<CASProxyBase*>(found->second) : nullptr;
    // A negative kind accepts any proxy. Otherwise the kinds must agree, because the callers cast
    // the result to the class of that kind.
    if (proxy == nullptr || (kind >= 0 && proxy->GetKind() != kind)) {
        if (asIScriptContext* context = asGetActiveContext())
            context->SetException("Object has no such member");
        return nullptr;
    }
    return proxy;
}

// Returns the proxy by reference; when there is none, the address is null and the exception keeps
// the script from using it.
void AddedMemberGet(asIScriptGeneric* generic) { generic->SetReturnAddress(AddedMember(generic, -1)); }

void AddedParamGet(asIScriptGeneric* generic)
{
    CASProxyBase* proxy = AddedMember(generic, ProxyParam);
    generic->SetReturnDouble(proxy != nullptr ? ParamValue(static_cast<CASCaptureParamProxy*>(proxy)) : 0.0);
}

void AddedParamSet(asIScriptGeneric* generic)
{
    if (CASProxyBase* proxy = AddedMember(generic, ProxyParam))
        ParamAssign(generic->GetArgDouble(0), static_cast<CASCaptureParamProxy*>(proxy));
}

void AddedStringGet(asIScriptGeneric* generic)
{
    CASProxyBase* proxy = AddedMember(generic, ProxyString);
    AngelScriptEngine::CScriptString text(proxy != nullptr ? StringText(static_cast<CASCaptureStringProxy*>(proxy))
                                                           : std::string());
    // The return type is a value, so AngelScript copies text into the script's return slot; the
    // local may end with this function.
    generic->SetReturnObject(&text);
}

void AddedStringSet(asIScriptGeneric* generic)
{
    if (CASProxyBase* proxy = AddedMember(generic, ProxyString))
        StringAssignText(generic->GetArgObject(0), static_cast<CASCaptureStringProxy*>(proxy));
}

} // namespace

bool RegisterAddedMember(asIScriptEngine* engine, const char* ownerType, const char* key, int kind,
                         const char* memberType, const CASAddedMembers* members, bool& byValue)
{
    byValue = false;
    // byValue is already false at this point, so a caller that passes a null argument gets a
    // defined answer in both results.
    if (engine == nullptr || ownerType == nullptr || key == nullptr || memberType == nullptr || members == nullptr)
        return false;
    void* aux = const_cast<CASAddedMembers*>(members);
    const std::string name(key);
    // A parameter or string without members of its own reads and writes as its value, so that "="
    // and the compound assignments work: an accessor pair has one type.
    const char* value = nullptr;
    asGENFUNC_t getter = AddedMemberGet;
    asGENFUNC_t setter = nullptr;
    // Comparing the type name singles out members that have no type of their own. For the key
    // "gain" and type "Param" the methods are "double get_gain() property" and "void
    // set_gain(double) property". With a type "GainType" there is only "GainType& get_gain()
    // property", through which the member's own members stay reachable.
    if (kind == ProxyParam && std::string(memberType) == GetProxyTypeName(ProxyParam)) {
        value = "double";
        getter = AddedParamGet;
        setter = AddedParamSet;
    } else if (kind == ProxyString && std::string(memberType) == GetProxyTypeName(ProxyString)) {
        value = "string";
        getter = AddedStringGet;
        setter = AddedStringSet;
    }
    // The default namespace is a setting of the whole engine, so it is put back before returning.
    // It is kept as a copy, because the returned pointer belongs to the engine and need not
    // survive the change.
    const std::string previous = engine->GetDefaultNamespace();
    engine->SetDefaultNamespace("Pl");
    const std::string type = value != nullptr ? std::string(value) : std::string(memberType) + "&";
    // The generic convention lets one C++ function serve many members: aux travels with the
    // registration and tells it which map to search.
    bool ok = engine->RegisterObjectMethod(ownerType, (type + " get_" + name + "() property").c_str(),
                                           asFUNCTION(getter), asCALL_GENERIC, aux) >= 0;
    if (ok && setter != nullptr) {
        const std::string argument = kind == ProxyString ? "const string &in" : "double";
        ok = engine->RegisterObjectMethod(ownerType, ("void set_" + name + "(" + argument + ") property").c_str(),
                                          asFUNCTION(setter), asCALL_GENERIC, aux) >= 0;
    }
    engine->SetDefaultNamespace(previous.c_str());
    byValue = value != nullptr;
    return ok;
}

// Without typeName the plain type of the kind is registered under its standard name; with one, a
// type of that name gets the same operators plus a cast to the plain type, where the kind has one.
// elementTypeName is used only for collections, and an unknown kind gets just the base behaviour.
bool RegisterProxyType(asIScriptEngine* engine, int kind, const char* typeName, const char* elementTypeName)
{
    if (engine == nullptr)
        return false;
    const bool named = typeName != nullptr;
    const std::string type = named ? typeName : GetProxyTypeName(kind);
    const std::string previous = engine->GetDefaultNamespace();
    engine->SetDefaultNamespace("Pl");
    switch (kind) {
    case ProxyParam:
        RegisterParam(engine, type, named);
        break;
    case ProxyConstParam:
        RegisterConstParam(engine, type, named);
        break;
    case ProxyString:
        RegisterString(engine, type, named);
        break;
    case ProxyConstString:
        RegisterConstString(engine, type, named);
        break;
    case ProxyCurve:
        RegisterCurve(engine, type, named);
        break;
    case ProxyConstCurve:
        RegisterConstCurve(engine, type, named);
        break;
    case ProxySurface:
        RegisterSurface(engine, type, named);
        break;
    case ProxyConstSurface:
        RegisterConstSurface(engine, type, named);
        break;
    case ProxyAction:
        RegisterAction(engine, type, named);
        break;
    case ProxyCollection:
        RegisterCollection(engine, type, named, elementTypeName);
        break;
    case ProxyEvent:
        RegisterEvent(engine, type, named);
        break;
    default:
        RegisterBase(engine, type, named);
        break;
    }
    engine->SetDefaultNamespace(previous.c_str());
    return true;
}

bool RegisterPlainProxyTypes(asIScriptEngine* engine)
{
    // The order follows the casts: Object comes first, and each const type stands before its
    // writable one, whose registration names it. Collection is left out because its index operator
    // depends on an element type.
    const int plainKinds[] = {ProxyObject,      ProxyEvent,  ProxyConstParam,   ProxyParam,
                              ProxyConstCurve,  ProxyCurve,  ProxyConstSurface, ProxySurface,
                              ProxyConstString, ProxyString, ProxyAction};
    bool registered = true;
    // The call stands to the left of &&, so the remaining types are still registered after one has
    // reported failure.
    for (int kind : plainKinds)
        registered = RegisterProxyType(engine, kind) && registered;
    return registered;
}

} // namespace Pellit::AppEngineAngelScript
