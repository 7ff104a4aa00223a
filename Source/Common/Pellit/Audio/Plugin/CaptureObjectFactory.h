#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <type_traits>
#include <vector>

#include "Common/Pellit/Audio/Plugin/ValueFactory.h"
#include "Common/Pellit/Containers/ValueVector.h"
#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/Core/Ownership.h"
#include "Common/Pellit/Core/RefCountItem.h"
#include "Common/Pellit/CoreUtilities/DynamicCollection.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
#include "Common/Pellit/DataModel/Objects/SurfaceInfo.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Common/Pellit/System/MTEventProvider.h"
#include "Common/Pellit/System/Thread.h"

namespace Pellit::Audio::Plugin {

namespace Detail {

// A text that a reference-counted item owns; null stays null.
class CItemText
{
public:
    explicit CItemText(const char* adopted) noexcept : text(adopted) {}
    CItemText(const CItemText&) = delete;
    CItemText& operator=(const CItemText&) = delete;
    ~CItemText() { delete[] text; }
    const char* c_str() const noexcept { return text; }

private:
    const char* text;
};

template <class T>
struct TFactoryKind;

template <>
struct TFactoryKind<const char*> : Core::Detail::TFactoryCopy<const char*>
{
    using Item = Core::IRefCountItem<const char*>;
    // Takes over a new[] text.
    static Item* Adopt(const char* text) { return new Core::MTRefCountItem<const char*, CItemText>(text); }
    static Item* AdoptCopy(const char* text) { return Adopt(Copy(text)); }
    // Two null texts are equal; a null and a non-null text differ.
    static bool Same(const char* held, const char* value) noexcept
    {
        if (held == nullptr || value == nullptr)
            return held == value;
        return std::strcmp(held, value) == 0;
    }
};

template <class X>
struct TFactoryKind<const X&> : Core::Detail::TFactoryCopy<const X&>
{
    using Item = Core::IRefCountItem<const X&>;
    static Item* Adopt(const X& object) { return new Core::MTRefCountItem<const X&, Core::OwnedPtr<const X>>(&object); }
    static Item* AdoptCopy(const X& object) { return Adopt(*object.Clone()); }
    // Property values compare by their IsEqual; functions by identity.
    static bool Same(const X& held, const X& value)
    {
        if constexpr (std::is_same_v<X, DataModel::Objects::IDynamicPropertyValue>)
            return value.IsEqual(held);
        else
            return &held == &value;
    }
};

inline const Math::IFunction& DefaultOf(const DataModel::Objects::IConstCurveInfo& info)
{
    return info.GetDefaultFunction();
}
inline const Math::IBinaryFunction& DefaultOf(const DataModel::Objects::IConstSurfaceInfo& info)
{
    return info.GetDefaultFunction();
}
inline const char* DefaultOf(const DataModel::Objects::IConstStringInfo& info) { return info.GetDefault(); }
inline const DataModel::Objects::IDynamicPropertyValue&
DefaultOf(const DataModel::Objects::IConstCustomPropertyInfo& info)
{
    return info.GetDefaultValue();
}

// Takes a lock that may be absent.
class COptionalLock
{
public:
    explicit COptionalLock(Core::ILock* lock) : lock(lock)
    {
        if (lock != nullptr)
            lock->Lock();
    }
    COptionalLock(const COptionalLock&) = delete;
    COptionalLock& operator=(const COptionalLock&) = delete;
    ~COptionalLock()
    {
        if (lock != nullptr)
            lock->Unlock();
    }

private:
    Core::ILock* lock;
};

// The description, the lock, the capture state and the three notifiers that both factory kinds share.
// Threads, for every factory: any thread calls every operation (the host, audio, message-loop and GUI
// threads all do), the frame's accessors under Lock; notifications are sent on the calling
// thread with no factory lock held.
template <class T, class IConstXInfo, class CXInfo>
class TFactoryBase : public virtual DataModel::TICaptureObjectFactory<T, IConstXInfo>, public virtual Core::ILock
{
public:
    Core::IEventProvider& GetValueChangedEventProvider() override { return valueChanged; }
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    // The flag is read and written without a lock.
    bool IsCaptured() const override { return captured.load(); }
    void Capture() override
    {
        if (!captured.exchange(true))
            captureEvents.Notify();
    }
    void Release() override
    {
        if (captured.exchange(false))
            releaseEvents.Notify();
    }
    const IConstXInfo& GetInfo() const override { return info; }
    const IConstXInfo& GetInfo() override { return info; }

    // Forward to the frame's lock when one is set.
    void Lock() override
    {
        if (lock != nullptr)
            lock->Lock();
    }
    void Unlock() override
    {
        if (lock != nullptr)
            lock->Unlock();
    }

protected:
    Core::ILock* lock = nullptr;
    CXInfo info;
    System::CMTEventProvider valueChanged;
    System::CMTEventProvider captureEvents;
    System::CMTEventProvider releaseEvents;
    std::atomic<bool> captured{false};
};

} // namespace Detail

// An input object of the frame. The current value is a reference-counted item that the frame hands to the filter; a
// replaced item waits in a garbage list until a collection finds nobody else holding it, and once a thread is bound as
// the collector only that thread releases garbage (a custom property value is a hosted plug-in: it must never die on
// the audio thread). lock (the frame's inputs lock) guards item and changed; the garbage lock is never held together
// with it.
template <class T, class IConstXInfo, class CXInfo>
class TMTRefCountCaptureObjectFactory : public Detail::TFactoryBase<T, IConstXInfo, CXInfo>
{
    using Kind = Detail::TFactoryKind<T>;
    using Base = Detail::TFactoryBase<T, IConstXInfo, CXInfo>;
    using Base::info;
    using Base::lock;

public:
    using Item = Core::IRefCountItem<T>;

    TMTRefCountCaptureObjectFactory() = default;
    // Shares the source's item; the garbage stays with the source.
    TMTRefCountCaptureObjectFactory(const TMTRefCountCaptureObjectFactory& source) : Base() { *this = source; }
    TMTRefCountCaptureObjectFactory& operator=(const TMTRefCountCaptureObjectFactory& source)
    {
        if (this == &source)
            return *this;
        info = source.info;
        if (source.item != nullptr)
            source.item->AddRef();
        if (item != nullptr)
            item->Release();
        item = source.item;
        lock = source.lock;
        changed = source.changed.load();
        return *this;
    }
    ~TMTRefCountCaptureObjectFactory() override
    {
        if (item != nullptr)
            item->Release();
        Core::CAutoLock scope(garbageLock);
        for (Item* replaced : garbage)
            replaced->Release();
        garbage.clear();
    }

    // Takes a copy of the description and its default value; lock is borrowed (null: no locking).
    void Setup(const IConstXInfo& description, Core::ILock* inputsLock)
    {
        info = description;
        SetValue(Detail::DefaultOf(info));
        lock = inputsLock;
    }

    Core::TFactoryOwned<T> GetValue() const override
    {
        Detail::COptionalLock scope(lock);
        return item != nullptr ? Kind::Copy(item->GetValue()) : Core::TFactoryOwned<T>{};
    }
    void SetValue(T value) override { Replace(value, true); }
    // Takes over a heap object (for a text a new[] array), whether it becomes the value or not; the object
    // the factory already holds is left as it is.
    virtual void AdoptValue(T value) { Replace(value, false); }

    // Frame access, under Lock: the current item (borrowed; AddRef to keep it) and the changed mark.
    Item* GetCurrentItem() const noexcept { return item; }
    bool IsChanged() const noexcept { return changed.load(); }
    void ClearChanged() noexcept { changed = false; }

    // From now on only the calling thread releases garbage; collects at once.
    void BindCollectorThread()
    {
        Core::CAutoLock scope(garbageLock);
        collectorThread = System::CThread::GetCurrentId();
        collectorThreadSet = true;
        CollectLocked();
    }
    // Any thread may release garbage again.
    void UnbindCollectorThread()
    {
        Core::CAutoLock scope(garbageLock);
        collectorThreadSet = false;
    }
    // Releases the replaced items that nobody else holds, unless another thread is bound as the collector.
    void CollectGarbage()
    {
        Core::CAutoLock scope(garbageLock);
        CollectLocked();
    }
    int32_t CountGarbage()
    {
        Core::CAutoLock scope(garbageLock);
        return static_cast<int32_t>(garbage.size());
    }
    // Not the audio thread: every item the factory holds, the current one and the replaced ones not yet
    // collected, each with a reference of the caller's to release. Takes lock and then the garbage lock.
    std::vector<Item*> AcquireHeldItems()
    {
        std::vector<Item*> held;
        {
            Detail::COptionalLock scope(lock);
            if (item != nullptr) {
                item->AddRef();
                held.push_back(item);
            }
        }
        Core::CAutoLock scope(garbageLock);
        for (Item* replaced : garbage) {
            replaced->AddRef();
            held.push_back(replaced);
        }
        return held;
    }

private:
    static bool IsSameObject(T held, T value) noexcept
    {
        if constexpr (std::is_pointer_v<T>)
            return held == value;
        else
            return &held == &value;
    }

    void Replace(T value, bool copy)
    {
        bool isNew;
        {
            Detail::COptionalLock scope(lock);
            // The held object handed back is owned by its item already.
            if (!copy && item != nullptr && IsSameObject(item->GetValue(), value))
                return;
            isNew = item == nullptr || !Kind::Same(item->GetValue(), value);
        }
        Item* replaced = nullptr;
        if (isNew) {
            Item* fresh = copy ? Kind::AdoptCopy(value) : Kind::Adopt(value);
            Detail::COptionalLock scope(lock);
            replaced = item;
            item = fresh;
            changed = true;
        } else if (!copy) {
            // The handed-over object goes the way of every replaced value.
            replaced = Kind::Adopt(value);
        }
        if (replaced != nullptr) {
            Core::CAutoLock scope(garbageLock);
            garbage.push_back(replaced);
            CollectLocked();
        }
        if (isNew)
            this->valueChanged.Notify();
    }

    void CollectLocked()
    {
        if (collectorThreadSet && System::CThread::GetCurrentId() != collectorThread)
            return;
        for (auto it = garbage.begin(); it != garbage.end();) {
            if ((*it)->GetRefCount() == 1) {
                (*it)->Release();
                it = garbage.erase(it);
            } else {
                ++it;
            }
        }
    }

    Item* item = nullptr;
    System::CCriticalSection garbageLock;
    std::list<Item*> garbage;
    uint32_t collectorThread = 0;
    bool collectorThreadSet = false;
    std::atomic<bool> changed{true};
};

// An output object of the frame: it refers to an object that the filter owns and updates; readers get a
// copy made under lock (the frame's outputs lock).
template <class T, class IConstXInfo, class CXInfo>
class TMTCaptureObjectFactory : public Detail::TFactoryBase<T, IConstXInfo, CXInfo>
{
    using Kind = Detail::TFactoryKind<T>;
    using Base = Detail::TFactoryBase<T, IConstXInfo, CXInfo>;
    using Base::info;
    using Base::lock;
    using Pointer = std::conditional_t<std::is_pointer_v<T>, T, const std::remove_reference_t<T>*>;

public:
    TMTCaptureObjectFactory() = default;
    TMTCaptureObjectFactory(const TMTCaptureObjectFactory& source) : Base() { *this = source; }
    // The description, a copy of the source's value, lock and changed.
    TMTCaptureObjectFactory& operator=(const TMTCaptureObjectFactory& source)
    {
        if (this == &source)
            return *this;
        info = source.info;
        Pointer copy = source.object != nullptr ? CopyOf(source.object) : nullptr;
        Hold(copy, true);
        lock = source.lock;
        changed = source.changed.load();
        return *this;
    }
    ~TMTCaptureObjectFactory() override { Hold(nullptr, false); }

    // Takes a copy of the description and points at the filter's object (borrowed).
    void Setup(const IConstXInfo& description, T filterObject, Core::ILock* outputsLock)
    {
        info = description;
        PointTo(filterObject);
        innerEvents.Notify();
        lock = outputsLock;
    }

    // A copy of the referred object, or null when there is none.
    Core::TFactoryOwned<T> GetValue() const override
    {
        Detail::COptionalLock scope(lock);
        return object != nullptr ? CopyOf(object) : nullptr;
    }
    // Stores an owned copy.
    void SetValue(T value) override
    {
        {
            Detail::COptionalLock scope(lock);
            Hold(CopyOf(AddressOf(value)), true);
            innerEvents.Notify();
            changed = true;
        }
        this->valueChanged.Notify();
    }

    // Frame access, under Lock: after each block the frame points at the filter's current object.
    void PointTo(T filterObject)
    {
        Hold(AddressOf(filterObject), false);
        changed = true;
    }
    // The object referred to (borrowed), or null.
    Pointer GetCurrentObject() const noexcept { return object; }
    bool IsChanged() const noexcept { return changed.load(); }
    void ClearChanged() noexcept { changed = false; }
    // After the frame's flush, outside Lock (the audio thread): clears changed and notifies. It takes no
    // lock, so a reader copying the object under Lock never holds the audio thread up; a mark set meanwhile
    // stays for the next call (and SetValue notifies on its own).
    void NotifyIfChanged()
    {
        if (changed.load() && changed.exchange(false))
            this->valueChanged.Notify();
    }
    Core::IEventProvider& GetInnerEventProvider() { return innerEvents; }

private:
    static Pointer AddressOf(T value) noexcept
    {
        if constexpr (std::is_pointer_v<T>)
            return value;
        else
            return &value;
    }
    static Core::TFactoryOwned<T> CopyOf(Pointer value)
    {
        if constexpr (std::is_pointer_v<T>)
            return Kind::Copy(value);
        else
            return Kind::Copy(*value);
    }
    // A previously owned object that differs from the new one is destroyed.
    void Hold(Pointer newObject, bool newOwned)
    {
        if (owned && object != nullptr && object != newObject)
            Kind::Destroy(object);
        object = newObject;
        owned = newOwned;
    }

    Pointer object = nullptr;
    bool owned = false;
    Core::CEventProvider innerEvents;
    std::atomic<bool> changed{true};
};

// The frame's input objects of one kind, element i being the factory of description i.
template <class T, class IConstXInfo, class CXInfo>
class TMTRefCountCaptureObjectFactories
    : public CoreUtilities::TDynamicCollection<TMTRefCountCaptureObjectFactory<T, IConstXInfo, CXInfo>,
                                               DataModel::TICaptureObjectFactory<T, IConstXInfo>,
                                               Containers::IVector<DataModel::TICaptureObjectFactory<T, IConstXInfo>>>
{
public:
    // infos: the filter's input descriptions of this kind; lock: the frame's inputs lock (borrowed).
    TMTRefCountCaptureObjectFactories(const Containers::IConstVector<IConstXInfo>& infos, Core::ILock* lock)
        : TMTRefCountCaptureObjectFactories::TDynamicCollection(infos.GetCount())
    {
        for (int32_t i = 0; i < infos.GetCount(); ++i)
            (*this)[i].Setup(*infos.GetItem(i), lock);
    }
};

// The frame's output objects of one kind, shown read-only to the editor.
template <class T, class IConstXInfo, class CXInfo>
class TConstMTCaptureObjectFactories
    : public CoreUtilities::TDynamicCollection<
          TMTCaptureObjectFactory<T, IConstXInfo, CXInfo>, DataModel::TIConstCaptureObjectFactory<T, IConstXInfo>,
          Containers::IVector<DataModel::TIConstCaptureObjectFactory<T, IConstXInfo>>>
{
public:
    // objects: the filter's current output objects, borrowed; lock: the frame's outputs lock (borrowed).
    TConstMTCaptureObjectFactories(const Containers::IConstVector<IConstXInfo>& infos,
                                   const Containers::IConstValueVector<T>& objects, Core::ILock* lock)
        : TConstMTCaptureObjectFactories::TDynamicCollection(infos.GetCount())
    {
        for (int32_t i = 0; i < infos.GetCount(); ++i)
            (*this)[i].Setup(*infos.GetItem(i), objects.GetValue(i), lock);
    }
};

// The four kinds of each.
using CMTInputCurve = TMTRefCountCaptureObjectFactory<const Math::IFunction&, DataModel::Objects::IConstCurveInfo,
                                                      DataModel::Objects::CCurveInfo>;
using CMTInputSurface =
    TMTRefCountCaptureObjectFactory<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo,
                                    DataModel::Objects::CSurfaceInfo>;
using CMTInputString =
    TMTRefCountCaptureObjectFactory<const char*, DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
using CMTInputCustomProperty = TMTRefCountCaptureObjectFactory<const DataModel::Objects::IDynamicPropertyValue&,
                                                               DataModel::Objects::IConstCustomPropertyInfo,
                                                               DataModel::Objects::CCustomPropertyInfo>;

using CMTInputCurves = TMTRefCountCaptureObjectFactories<const Math::IFunction&, DataModel::Objects::IConstCurveInfo,
                                                         DataModel::Objects::CCurveInfo>;
using CMTInputSurfaces =
    TMTRefCountCaptureObjectFactories<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo,
                                      DataModel::Objects::CSurfaceInfo>;
using CMTInputStrings = TMTRefCountCaptureObjectFactories<const char*, DataModel::Objects::IConstStringInfo,
                                                          DataModel::Objects::CStringInfo>;
using CMTInputCustomProperties = TMTRefCountCaptureObjectFactories<const DataModel::Objects::IDynamicPropertyValue&,
                                                                   DataModel::Objects::IConstCustomPropertyInfo,
                                                                   DataModel::Objects::CCustomPropertyInfo>;

using CMTOutputCurves = TConstMTCaptureObjectFactories<const Math::IFunction&, DataModel::Objects::IConstCurveInfo,
                                                       DataModel::Objects::CCurveInfo>;
using CMTOutputSurfaces =
    TConstMTCaptureObjectFactories<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo,
                                   DataModel::Objects::CSurfaceInfo>;
using CMTOutputStrings =
    TConstMTCaptureObjectFactories<const char*, DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
using CMTOutputCustomProperties = TConstMTCaptureObjectFactories<const DataModel::Objects::IDynamicPropertyValue&,
                                                                 DataModel::Objects::IConstCustomPropertyInfo,
                                                                 DataModel::Objects::CCustomPropertyInfo>;

} // namespace Pellit::Audio::Plugin
