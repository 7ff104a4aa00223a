#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/Filter.h"
#include "Common/Pellit/Audio/DSP/ParamsValues.h"
#include "Common/Pellit/Audio/DSP/VariationRows.h"
#include "Common/Pellit/Containers/ValueVector.h"
#include "Common/Pellit/Containers/VectorAdapter.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Dirty.h"
#include "Common/Pellit/Core/RefCountItem.h"
#include "Common/Pellit/CoreUtilities/DynamicCollection.h"

// The input values a filter receives (one vector per input kind, with one change flag per value), the
// start/end pair with per-sample variations that one block carries, and views of sub-ranges of both.
// Texts, functions and property values travel in shared holders: moving a value between objects never
// copies it. Reference counts are plain: every object sharing a holder is used under the owner's
// processing lock.
namespace Pellit::Audio::DSP {

enum EInputKind : int32_t
{
    InputKindParams = 0,
    InputKindStrings = 1,
    InputKindCurves = 2,
    InputKindSurfaces = 3,
    InputKindCustomProperties = 4,
    InputKindsCount = 5,
};

using IStringItem = Core::IRefCountItem<const char*>;
using ICurveItem = Core::IRefCountItem<Math::IFunction&>;
using ISurfaceItem = Core::IRefCountItem<Math::IBinaryFunction&>;
using ICustomPropertyItem = Core::IRefCountItem<DataModel::Objects::IDynamicPropertyValue&>;

// New holders start with their maker's reference.
using CStringItem = Core::RefCountItem<const char*, Core::CCharString>;
using CCurveItem = Core::RefCountItem<Math::IFunction&, Core::OwnedPtr<Math::IFunction>>;
using CSurfaceItem = Core::RefCountItem<Math::IBinaryFunction&, Core::OwnedPtr<Math::IBinaryFunction>>;
using CCustomPropertyItem = Core::RefCountItem<DataModel::Objects::IDynamicPropertyValue&,
                                               Core::OwnedPtr<DataModel::Objects::IDynamicPropertyValue>>;

using IConstStringItems = Containers::IConstValueVector<IStringItem&>;
using IConstCurveItems = Containers::IConstValueVector<ICurveItem&>;
using IConstSurfaceItems = Containers::IConstValueVector<ISurfaceItem&>;
using IConstCustomPropertyItems = Containers::IConstValueVector<ICustomPropertyItem&>;
using IStringItems = Containers::IValueVector<IStringItem&>;
using ICurveItems = Containers::IValueVector<ICurveItem&>;
using ISurfaceItems = Containers::IValueVector<ISurfaceItem&>;
using ICustomPropertyItems = Containers::IValueVector<ICustomPropertyItem&>;

// One reference per element; an empty element must not be read.
template <class X>
using TItemValues = Containers::ValueVector<Core::IRefCountItem<X>&, Core::RefCountItemPtr<X>>;
using CDirtyFlags = CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, IDirtyFlags>;

class CFilterProperties;
class CFilterPropertiesVariations;

class IConstFilterProperties
{
public:
    virtual const IConstParamsValues& GetParamsValues() const = 0;
    virtual const IConstStringItems& GetStringsValues() const = 0;
    virtual const IConstCurveItems& GetCurvesValues() const = 0;
    virtual const IConstSurfaceItems& GetSurfacesValues() const = 0;
    virtual const IConstCustomPropertyItems& GetCustomPropertiesValues() const = 0;
    // The change flags of one kind (0 to 4, not checked); element i belongs to value i.
    virtual const IConstDirtyFlags& GetDirty(int32_t kind) const = 0;
    // The stored set this is, or null: loops over many elements read its arrays instead of calling
    // per element. Any thread that may read the values.
    virtual const CFilterProperties* GetStoredProperties() const noexcept { return nullptr; }
    virtual ~IConstFilterProperties() = default;
};

// Not synchronised: filled and read under the frame's processing lock (the audio thread reads a block's properties).
class IFilterProperties : public virtual IConstFilterProperties
{
public:
    using IConstFilterProperties::GetCurvesValues;
    using IConstFilterProperties::GetCustomPropertiesValues;
    using IConstFilterProperties::GetDirty;
    using IConstFilterProperties::GetParamsValues;
    using IConstFilterProperties::GetStringsValues;
    using IConstFilterProperties::GetSurfacesValues;

    virtual IParamsValues& GetParamsValues() = 0;
    virtual IStringItems& GetStringsValues() = 0;
    virtual ICurveItems& GetCurvesValues() = 0;
    virtual ISurfaceItems& GetSurfacesValues() = 0;
    virtual ICustomPropertyItems& GetCustomPropertiesValues() = 0;
    virtual IDirtyFlags& GetDirty(int32_t kind) = 0;
};

class CFilterProperties : public virtual IFilterProperties
{
public:
    CFilterProperties() = default;
    // Parameter values and flags copied; every holder shared (one more reference).
    CFilterProperties(const CFilterProperties& other) = default;
    CFilterProperties& operator=(const CFilterProperties& other);
    ~CFilterProperties() override = default;

    // Values, shared holders and flags of the source, counts included; storage kept.
    void CopyFrom(const IConstFilterProperties& source);
    // CopyFrom but for the parameters: their counts are taken, their values and flags left for the
    // caller, which sets every one of them. Audio thread too.
    void CopyAllButParams(const IConstFilterProperties& source);
    // The same from a stored set, through the arrays (no virtual call per element). Audio thread too.
    void CopyAllButParams(const CFilterProperties& source);
    // Each kind gets the count of the filter's input descriptions; storage is never given back, new
    // elements are empty holders with cleared flags and undefined parameter values.
    void SetCountsFrom(const IFilter& filter);
    // Every input at its description's default, every flag raised.
    void SetDefaultsFrom(const IFilter& filter);
    // Empties every holder element; counts, flags and parameter values stay.
    void ReleaseValues() noexcept;
    void ClearAllDirty() noexcept;

    // Whether any flag of the kind is raised (false without elements), on any implementation.
    static bool AnyDirty(const IConstFilterProperties& properties, int32_t kind) noexcept;
    static bool AnyDirty(const IConstFilterProperties& properties) noexcept;

    // Stores a parameter value and raises its flag: what an owner does for each changed input.
    void SetChangedParam(int32_t index, double value) noexcept;

    const IConstParamsValues& GetParamsValues() const override { return paramsValues; }
    const IConstStringItems& GetStringsValues() const override { return stringsValues; }
    const IConstCurveItems& GetCurvesValues() const override { return curvesValues; }
    const IConstSurfaceItems& GetSurfacesValues() const override { return surfacesValues; }
    const IConstCustomPropertyItems& GetCustomPropertiesValues() const override { return customPropertiesValues; }
    const IConstDirtyFlags& GetDirty(int32_t kind) const override { return dirtyFlags[kind]; }
    const CFilterProperties* GetStoredProperties() const noexcept override { return this; }
    IParamsValues& GetParamsValues() override { return paramsValues; }
    IStringItems& GetStringsValues() override { return stringsValues; }
    ICurveItems& GetCurvesValues() override { return curvesValues; }
    ISurfaceItems& GetSurfacesValues() override { return surfacesValues; }
    ICustomPropertyItems& GetCustomPropertiesValues() override { return customPropertiesValues; }
    IDirtyFlags& GetDirty(int32_t kind) override { return dirtyFlags[kind]; }

    CDynamicParamsValues paramsValues;
    TItemValues<const char*> stringsValues;
    TItemValues<Math::IFunction&> curvesValues;
    TItemValues<Math::IBinaryFunction&> surfacesValues;
    TItemValues<DataModel::Objects::IDynamicPropertyValue&> customPropertiesValues;
    CDirtyFlags dirtyFlags[InputKindsCount];

private:
    friend class CFilterPropertiesVariations;
    // Element i of the kind takes the source's element i (value or shared holder).
    void TakeElement(int32_t kind, int32_t index, const CFilterProperties& source) noexcept;
};

// A read-only view of sub-ranges of another properties object; copies nothing.
class CFilterPropertiesAdapter : public virtual IConstFilterProperties
{
public:
    // Empty views (no elements): SetSource must follow before the adapter shows anything.
    CFilterPropertiesAdapter() noexcept;
    explicit CFilterPropertiesAdapter(const IConstFilterProperties& source) noexcept { SetSource(source); }

    // Every kind whole (first 0, count -1).
    void SetSource(const IConstFilterProperties& source) noexcept;
    // count elements from first; -1 only with first 0 (the whole source).
    void SetRange(int32_t kind, int32_t first, int32_t count) noexcept;
    // The n-th of several instances of the filter's inputs stored one after another.
    void SelectInstance(const IFilter& filter, int32_t n) noexcept;

    const IConstParamsValues& GetParamsValues() const override { return paramsView; }
    const IConstStringItems& GetStringsValues() const override { return stringsView; }
    const IConstCurveItems& GetCurvesValues() const override { return curvesView; }
    const IConstSurfaceItems& GetSurfacesValues() const override { return surfacesView; }
    const IConstCustomPropertyItems& GetCustomPropertiesValues() const override { return customPropertiesView; }
    const IConstDirtyFlags& GetDirty(int32_t kind) const override { return flagViews[kind]; }

private:
    Containers::TConstValueVectorAdapter<double, IConstParamsValues> paramsView;
    Containers::TConstValueVectorAdapter<IStringItem&, IConstStringItems> stringsView;
    Containers::TConstValueVectorAdapter<ICurveItem&, IConstCurveItems> curvesView;
    Containers::TConstValueVectorAdapter<ISurfaceItem&, IConstSurfaceItems> surfacesView;
    Containers::TConstValueVectorAdapter<ICustomPropertyItem&, IConstCustomPropertyItems> customPropertiesView;
    Containers::TConstVectorAdapter<Core::IDirty, Core::IDirty, IConstDirtyFlags> flagViews[InputKindsCount];
    const IConstFilterProperties* sourceProperties = nullptr;
    // The source when it is a stored set: its lists are taken without a virtual call.
    const CFilterProperties* storedProperties = nullptr;
};

class IConstFilterPropertiesVariations
{
public:
    // The input values at the start of the block, or null.
    virtual const IConstFilterProperties* GetStartProperties() const = 0;
    // The input values at the end of the block, or null; its raised flags mark the inputs that change.
    virtual const IConstFilterProperties* GetEndProperties() const = 0;
    // Row r of the parameters holds the variation of order r + 1 per sample; the other kinds have at
    // most one row (1 / frames for a changing element, else 0). No rows: the kind does not vary.
    virtual const IConstVariationRows& GetVariations(int32_t kind) const = 0;
    // The stored object this is, or null, as GetStoredProperties. Any thread that may read the values.
    virtual const CFilterPropertiesVariations* GetStoredVariations() const noexcept { return nullptr; }
    virtual ~IConstFilterPropertiesVariations() = default;
};

// The start and end values of a block with their variation rows. The owner writes changes into the end
// set, then either applies them at once (SetParamsValues, CommitChanges) or hands them to the next block
// (ComputeVariations, the context's variations, CommitChanges after the block). Nothing allocates on the
// audio thread once Configure has sized the rows.
class CFilterPropertiesVariations : public virtual IConstFilterPropertiesVariations
{
public:
    CFilterPropertiesVariations() noexcept = default;
    // The copy's start and end point at its own sets, in the source's arrangement.
    CFilterPropertiesVariations(const CFilterPropertiesVariations& other);
    CFilterPropertiesVariations& operator=(const CFilterPropertiesVariations& other);
    ~CFilterPropertiesVariations() override = default;

    // Start and end values and every row of the source; storage kept.
    void CopyFrom(const IConstFilterPropertiesVariations& source);

    const IConstFilterProperties* GetStartProperties() const override { return start; }
    const IConstFilterProperties* GetEndProperties() const override { return end; }
    const IConstVariationRows& GetVariations(int32_t kind) const override { return variationRows[kind]; }
    const CFilterPropertiesVariations* GetStoredVariations() const noexcept override { return this; }

    CFilterProperties& GetStart() noexcept { return *start; }
    const CVariationRows& GetVariationRows(int32_t kind) const noexcept { return variationRows[kind]; }
    CFilterProperties& GetEnd() noexcept { return *end; }
    CVariationRows& GetVariationRows(int32_t kind) noexcept { return variationRows[kind]; }

    // Sizes both sets and capacity rows per kind from the filter's descriptions, then empties the row
    // lists (the rows stay allocated). Before every Init of the filter.
    void Configure(const IFilter& filter, int32_t capacity);
    // Both sets at the defaults; only the start set keeps its flags raised. When the filter is created.
    void ResetToDefaults(const IFilter& filter, int32_t capacity);
    // Per-sample increments of the flagged inputs, with q = 1 / frames (0 for 0 frames).
    void ComputeVariations(int32_t frames) noexcept;
    // After every use: the flagged end elements go into start, the sets swap, every flag is cleared and
    // every row list emptied.
    void CommitChanges() noexcept;
    // Every row list gets n rows (storage kept).
    void SetVariationsCount(int32_t n);
    void ReleaseValues() noexcept;

private:
    void SizeRows(const IFilter& filter, int32_t capacity);

    CFilterProperties propertiesA;
    CFilterProperties propertiesB;
    CFilterProperties* start = &propertiesA;
    CFilterProperties* end = &propertiesB;
    CVariationRows variationRows[InputKindsCount];
};

// A read-only view of sub-ranges of another variations object; copies nothing.
class CFilterPropertiesVariationsAdapter : public virtual IConstFilterPropertiesVariations
{
public:
    using CRowView = Containers::TConstValueVectorAdapter<double, IConstParamsValues>;
    using CRowViews = CoreUtilities::TDynamicCollection<CRowView, IConstParamsValues>;

    CFilterPropertiesVariationsAdapter() noexcept = default;
    explicit CFilterPropertiesVariationsAdapter(const IConstFilterPropertiesVariations& source) { SetSource(source); }

    // Every kind whole. Sizes the row views to the source's rows.
    void SetSource(const IConstFilterPropertiesVariations& source);
    // count elements from first; a range that is not the whole row drops the trailing rows that are all
    // zero inside it.
    void SetRange(int32_t kind, int32_t first, int32_t count) noexcept;
    // Every row-view list gets n views (storage given back when it shrinks).
    void SetVariationsCount(int32_t n);
    void SelectInstance(const IFilter& filter, int32_t n) noexcept;

    const IConstFilterProperties* GetStartProperties() const override
    {
        return source && source->GetStartProperties() ? &startView : nullptr;
    }
    const IConstFilterProperties* GetEndProperties() const override
    {
        return source && source->GetEndProperties() ? &endView : nullptr;
    }
    const IConstVariationRows& GetVariations(int32_t kind) const override { return rowViews[kind]; }

private:
    // SetRange over the rows of a stored source, read through their arrays.
    void SetStoredRange(int32_t kind, int32_t first, int32_t count) noexcept;

    CFilterPropertiesAdapter startView;
    CFilterPropertiesAdapter endView;
    CRowViews rowViews[InputKindsCount];
    const IConstFilterPropertiesVariations* source = nullptr;
    // The source when it is a stored object: its rows are read without a virtual call.
    const CFilterPropertiesVariations* storedSource = nullptr;
};

} // namespace Pellit::Audio::DSP
