#pragma once

#include "Common/Pellit/Containers/Count.h"
#include "Common/Pellit/Core/DynamicVector.h"
#include "Common/Pellit/Math/FormulaCopies.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/RuntimeDeSerializer.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"
#include "Common/Pellit/Serialization/VectorSerializer.h"

#include <cstdint>

namespace Pellit::Math {

// A counted list of functions (null entries allowed) with an owned flag: when the flag is 1 the
// aggregate destroys its functions, otherwise they belong to someone else and must outlive it.
// Stored as the nested object "functions" holding "itemCount" and the typed records "item0", ...
// It carries the formula copies its functions carry.
// Not synchronised: called on the thread that owns the object, one call at a time.
template <class I = IFunction>
class TNFunctionsAggregate : public virtual I, public virtual Containers::ICount, public virtual IFormulaCopies
{
public:
    using FunctionList =
        Core::TDynamicVector<const I*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier<const I*>>;

    explicit TNFunctionsAggregate(int32_t count = 0, int32_t owned = 0) : functions(count < 0 ? 0 : count), owned(owned)
    {
        for (int32_t i = 0; i < functions.count; ++i)
            functions.data[i] = nullptr;
    }

    // The copy owns clones of the source's functions.
    TNFunctionsAggregate(const TNFunctionsAggregate& other) : functions(0), owned(1) { AdoptClonesOf(other); }

    // Clones are made before the current functions go, so assigning an aggregate to itself is safe.
    TNFunctionsAggregate& operator=(const TNFunctionsAggregate& other)
    {
        if (this != &other) {
            FunctionList clones = ClonesOf(other);
            Release();
            functions.Swap(clones);
            owned = 1;
        }
        return *this;
    }

    ~TNFunctionsAggregate() override { Release(); }

    // A new copy of the most derived object.
    virtual TNFunctionsAggregate* CloneAggregate() const = 0;

    int32_t GetCount() const override { return functions.count; }

    // Dropped entries are destroyed when owned; new entries are null. A negative count means 0.
    void SetCount(int32_t n) override
    {
        if (n < 0)
            n = 0;
        const int32_t oldCount = functions.count;
        if (n == oldCount)
            return;
        for (int32_t i = n; i < oldCount; ++i) {
            if (owned == 1)
                delete functions.data[i];
            functions.data[i] = nullptr;
        }
        functions.SetCount(n, true);
        for (int32_t i = oldCount; i < n; ++i)
            functions.data[i] = nullptr;
    }

    // Stores the function at index (the aggregate owns it from then on when owned is 1); an index
    // outside the list changes nothing.
    void SetFunction(int32_t index, const I* function)
    {
        if (index < 0 || index >= functions.count)
            return;
        if (owned == 1 && functions.data[index] != nullptr && functions.data[index] != function)
            delete functions.data[index];
        functions.data[index] = function;
    }

    const I* GetFunction(int32_t index) const noexcept
    {
        return index >= 0 && index < functions.count ? functions.data[index] : nullptr;
    }

    int GetFormulaCopies() const noexcept override
    {
        int copies = 0;
        for (int32_t i = 0; i < functions.count; ++i)
            copies = AddFormulaCopies(copies, CountFormulaCopies(functions.data[i]));
        return copies;
    }

    int32_t GetOwned() const noexcept { return owned; }
    void SetOwned(int32_t newOwned) noexcept { owned = newOwned; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

protected:
    FunctionList functions;
    int32_t owned;

private:
    static FunctionList ClonesOf(const TNFunctionsAggregate& other)
    {
        FunctionList clones(0);
        clones.SetCount(other.functions.count, true);
        int32_t made = 0;
        try {
            for (; made < other.functions.count; ++made) {
                const I* source = other.functions.data[made];
                clones.data[made] = source != nullptr ? source->Clone() : nullptr;
            }
        } catch (...) {
            for (int32_t i = 0; i < made; ++i)
                delete clones.data[i];
            throw;
        }
        return clones;
    }

    void AdoptClonesOf(const TNFunctionsAggregate& other)
    {
        FunctionList clones = ClonesOf(other);
        functions.Swap(clones);
    }

    // Destroys the owned functions in list order and empties the list.
    void Release() noexcept
    {
        if (owned == 1) {
            for (int32_t i = 0; i < functions.count; ++i)
                delete functions.data[i];
        }
        functions.SetCount(0, true);
    }
};

template <class I>
bool TNFunctionsAggregate<I>::Serialize(Serialization::IWriteDataStream& stream) const
{
    Core::TDynamicVector<Serialization::CTypeSerializer> records(functions.count);
    for (int32_t i = 0; i < functions.count; ++i)
        records.data[i].SetObject(functions.data[i]);
    const Serialization::TVectorSerializer<decltype(records)> list(&records, "item");
    return stream.WriteObject("functions", &list);
}

template <class I>
bool TNFunctionsAggregate<I>::DeSerialize(Serialization::IReadDataStream& stream)
{
    using Reader = Serialization::TRuntimeDeSerializer<I>;
    const bool incremental = stream.IsIncremental();

    // An incremental read changes private copies, never borrowed functions.
    if (owned != 1 && incremental) {
        for (int32_t i = 0; i < functions.count; ++i) {
            if (functions.data[i] != nullptr)
                functions.data[i] = functions.data[i]->Clone();
        }
        owned = 1;
    }

    const int32_t oldCount = functions.count;
    Core::TDynamicVector<Reader> readers(oldCount);
    // Owned functions are offered to the readers so that a record of the same class is read in place.
    auto initialAt = [&](int32_t i) -> I* {
        return owned == 1 && i < oldCount ? const_cast<I*>(functions.data[i]) : nullptr;
    };
    for (int32_t i = 0; i < oldCount; ++i) {
        readers.data[i] = Reader();
        readers.data[i].SetSlot(initialAt(i));
    }

    Serialization::TDynamicVectorDeSerializer<decltype(readers)> list(&readers, "item");
    const bool ok = stream.ReadObject("functions", &list);
    const int32_t newCount = readers.count;

    if (!ok) {
        for (int32_t i = 0; i < newCount; ++i) {
            I* result = readers.data[i].Get();
            if (result != nullptr && result != initialAt(i))
                delete result;
        }
        if (incremental)
            return true;
        Release();
        return false;
    }

    if (owned == 1) {
        for (int32_t i = newCount; i < oldCount; ++i)
            delete functions.data[i];
    }
    const bool wasOwned = owned == 1;
    functions.SetCount(newCount, true);
    for (int32_t i = oldCount; i < newCount; ++i)
        functions.data[i] = nullptr;
    for (int32_t i = 0; i < newCount; ++i) {
        const I* result = readers.data[i].Get();
        if (result != nullptr) {
            if (wasOwned && functions.data[i] != nullptr && functions.data[i] != result)
                delete functions.data[i];
            functions.data[i] = result;
        } else if (!wasOwned && functions.data[i] != nullptr) {
            // A null record keeps the entry; a borrowed entry becomes a private copy, since the
            // aggregate owns its list from now on.
            functions.data[i] = functions.data[i]->Clone();
        }
    }
    owned = 1;
    return true;
}

} // namespace Pellit::Math
