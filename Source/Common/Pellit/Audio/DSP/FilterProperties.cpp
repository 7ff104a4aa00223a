#include "Common/Pellit/Audio/DSP/FilterProperties.h"

#include <algorithm>
#include <utility>

namespace Pellit::Audio::DSP {

namespace {

inline bool IsNonZero(double v) noexcept { return v < 0.0 || v > 0.0; }

// Points views at n rows (rowAt) and keeps them up to the last row with a non-zero value in the range
// (nonZero); a whole range keeps every row. Within the capacity SetSource gave the list, nothing is
// allocated.
template <typename Views, typename RowAt, typename NonZero>
void SetTrimmedRows(Views& views, int32_t n, int32_t first, int32_t count, RowAt rowAt, NonZero nonZero) noexcept
{
    views.SetCount(n, false);
    if (n == 0)
        return;
    bool keepRest = first == 0 && count == -1;
    int32_t kept = n;
    for (int32_t r = n - 1; r >= 0; --r) {
        auto& view = views[r];
        view.Set(rowAt(r), first, count);
        if (keepRest)
            continue;
        if (nonZero(r, view))
            keepRest = true;
        else
            --kept;
    }
    views.SetCount(kept, false);
}

int32_t DescriptionsCount(const IFilter& filter, int32_t kind)
{
    switch (kind) {
    case InputKindParams:
        return filter.GetInputParamsInfo().GetCount();
    case InputKindStrings:
        return filter.GetInputStringsInfo().GetCount();
    case InputKindCurves:
        return filter.GetInputCurvesInfo().GetCount();
    case InputKindSurfaces:
        return filter.GetInputSurfacesInfo().GetCount();
    default:
        return filter.GetInputCustomPropertiesInfo().GetCount();
    }
}

int32_t ValuesCount(const IConstFilterProperties& p, int32_t kind) noexcept
{
    switch (kind) {
    case InputKindParams:
        return p.GetParamsValues().GetCount();
    case InputKindStrings:
        return p.GetStringsValues().GetCount();
    case InputKindCurves:
        return p.GetCurvesValues().GetCount();
    case InputKindSurfaces:
        return p.GetSurfacesValues().GetCount();
    default:
        return p.GetCustomPropertiesValues().GetCount();
    }
}

// Storage is never given back: a later, larger count finds the earlier elements again.
template <class V>
void SetItemsCount(V& values, int32_t count)
{
    values.GetStorage().SetCount(std::max(count, 0), false);
}

// Each slot takes the source's holder (its reference first, then the old one's release).
template <class V, class S>
void ShareItems(V& values, const S& source)
{
    const int32_t n = source.GetCount();
    SetItemsCount(values, n);
    for (int32_t i = 0; i < n; ++i)
        values.SetValue(i, source.GetValue(i));
}

// Slot to slot, as ShareItems does it (a released slot stays empty).
template <class V>
void ShareStoredItems(V& values, const V& source)
{
    const auto& from = source.GetStorage();
    SetItemsCount(values, from.count);
    auto& to = values.GetStorage();
    for (int32_t i = 0; i < from.count; ++i)
        to.data[i] = from.data[i];
}

// to holds as many flags as from.
void CopyFlags(CDirtyFlags& to, const IConstDirtyFlags& from)
{
    for (int32_t i = 0; i < from.GetCount(); ++i) {
        if (from.GetItem(i)->IsDirty())
            to[i].SetDirty();
        else
            to[i].ClearDirty();
    }
}

void CopyStoredFlags(CDirtyFlags& to, const CDirtyFlags& from)
{
    to.SetCount(from.GetCount(), false);
    for (int32_t i = 0; i < from.GetCount(); ++i)
        to[i].SetDirtyFlag(from[i].IsDirtyFlag());
}

template <class V>
void ReleaseItems(V& values) noexcept
{
    auto& storage = values.GetStorage();
    for (int32_t i = 0; i < storage.count; ++i)
        storage.data[i] = nullptr;
}

// The vector keeps the only reference of the new holder.
template <class V, class Item>
void AttachItem(V& values, int32_t index, Item* item)
{
    values.GetStorage().data[index].Attach(item);
}

} // namespace

// CFilterProperties

CFilterProperties& CFilterProperties::operator=(const CFilterProperties& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CFilterProperties::CopyFrom(const IConstFilterProperties& source)
{
    if (this == &source)
        return;
    paramsValues.Assign(source.GetParamsValues());
    CopyAllButParams(source);
    CopyFlags(dirtyFlags[InputKindParams], source.GetDirty(InputKindParams));
}

void CFilterProperties::CopyAllButParams(const IConstFilterProperties& source)
{
    if (this == &source)
        return;
    paramsValues.SetCount(source.GetParamsValues().GetCount());
    dirtyFlags[InputKindParams].SetCount(source.GetDirty(InputKindParams).GetCount(), false);
    ShareItems(stringsValues, source.GetStringsValues());
    ShareItems(curvesValues, source.GetCurvesValues());
    ShareItems(surfacesValues, source.GetSurfacesValues());
    ShareItems(customPropertiesValues, source.GetCustomPropertiesValues());
    for (int32_t kind = InputKindParams + 1; kind < InputKindsCount; ++kind) {
        const IConstDirtyFlags& from = source.GetDirty(kind);
        dirtyFlags[kind].SetCount(from.GetCount(), false);
        CopyFlags(dirtyFlags[kind], from);
    }
}

void CFilterProperties::CopyAllButParams(const CFilterProperties& source)
{
    if (this == &source)
        return;
    paramsValues.SetCount(source.paramsValues.GetCount());
    dirtyFlags[InputKindParams].SetCount(source.dirtyFlags[InputKindParams].GetCount(), false);
    ShareStoredItems(stringsValues, source.stringsValues);
    ShareStoredItems(curvesValues, source.curvesValues);
    ShareStoredItems(surfacesValues, source.surfacesValues);
    ShareStoredItems(customPropertiesValues, source.customPropertiesValues);
    for (int32_t kind = InputKindParams + 1; kind < InputKindsCount; ++kind)
        CopyStoredFlags(dirtyFlags[kind], source.dirtyFlags[kind]);
}

void CFilterProperties::SetCountsFrom(const IFilter& filter)
{
    paramsValues.SetCount(DescriptionsCount(filter, InputKindParams));
    SetItemsCount(stringsValues, DescriptionsCount(filter, InputKindStrings));
    SetItemsCount(curvesValues, DescriptionsCount(filter, InputKindCurves));
    SetItemsCount(surfacesValues, DescriptionsCount(filter, InputKindSurfaces));
    SetItemsCount(customPropertiesValues, DescriptionsCount(filter, InputKindCustomProperties));
    for (int32_t kind = 0; kind < InputKindsCount; ++kind)
        dirtyFlags[kind].SetCount(DescriptionsCount(filter, kind), false);
}

void CFilterProperties::SetDefaultsFrom(const IFilter& filter)
{
    SetCountsFrom(filter);
    const IConstParamInfos& params = filter.GetInputParamsInfo();
    for (int32_t i = 0; i < params.GetCount(); ++i)
        paramsValues.SetValue(i, params.GetItem(i)->GetDefault());
    const IConstStringInfos& strings = filter.GetInputStringsInfo();
    for (int32_t i = 0; i < strings.GetCount(); ++i)
        AttachItem(stringsValues, i, new CStringItem(strings.GetItem(i)->GetDefault()));
    const IConstCurveInfos& curves = filter.GetInputCurvesInfo();
    for (int32_t i = 0; i < curves.GetCount(); ++i)
        AttachItem(curvesValues, i, new CCurveItem(curves.GetItem(i)->GetDefaultFunction().Clone()));
    const IConstSurfaceInfos& surfaces = filter.GetInputSurfacesInfo();
    for (int32_t i = 0; i < surfaces.GetCount(); ++i)
        AttachItem(surfacesValues, i, new CSurfaceItem(surfaces.GetItem(i)->GetDefaultFunction().Clone()));
    const IConstCustomPropertyInfos& properties = filter.GetInputCustomPropertiesInfo();
    for (int32_t i = 0; i < properties.GetCount(); ++i)
        AttachItem(customPropertiesValues, i,
                   new CCustomPropertyItem(properties.GetItem(i)->GetDefaultValue().Clone()));
    for (int32_t kind = 0; kind < InputKindsCount; ++kind)
        for (int32_t i = 0; i < dirtyFlags[kind].GetCount(); ++i)
            dirtyFlags[kind][i].SetDirty();
}

void CFilterProperties::ReleaseValues() noexcept
{
    ReleaseItems(stringsValues);
    ReleaseItems(curvesValues);
    ReleaseItems(surfacesValues);
    ReleaseItems(customPropertiesValues);
}

void CFilterProperties::ClearAllDirty() noexcept
{
    for (auto& flags : dirtyFlags)
        for (int32_t i = 0; i < flags.GetCount(); ++i)
            flags[i].SetDirtyFlag(false);
}

bool CFilterProperties::AnyDirty(const IConstFilterProperties& properties, int32_t kind) noexcept
{
    if (const CFilterProperties* stored = properties.GetStoredProperties()) {
        const CDirtyFlags& flags = stored->dirtyFlags[kind];
        for (int32_t i = 0; i < flags.GetCount(); ++i)
            if (flags[i].IsDirtyFlag())
                return true;
        return false;
    }
    const IConstDirtyFlags& flags = properties.GetDirty(kind);
    for (int32_t i = 0; i < flags.GetCount(); ++i)
        if (flags.GetItem(i)->IsDirty())
            return true;
    return false;
}

bool CFilterProperties::AnyDirty(const IConstFilterProperties& properties) noexcept
{
    for (int32_t kind = 0; kind < InputKindsCount; ++kind)
        if (AnyDirty(properties, kind))
            return true;
    return false;
}

void CFilterProperties::SetChangedParam(int32_t index, double value) noexcept
{
    paramsValues.SetValue(index, value);
    dirtyFlags[InputKindParams][index].SetDirty();
}

void CFilterProperties::TakeElement(int32_t kind, int32_t index, const CFilterProperties& source) noexcept
{
    // Slot to slot: an element the source released travels as an empty slot instead of being read.
    switch (kind) {
    case InputKindParams:
        paramsValues.SetValue(index, source.paramsValues.GetValue(index));
        break;
    case InputKindStrings:
        stringsValues.GetStorage().data[index] = source.stringsValues.GetStorage().data[index];
        break;
    case InputKindCurves:
        curvesValues.GetStorage().data[index] = source.curvesValues.GetStorage().data[index];
        break;
    case InputKindSurfaces:
        surfacesValues.GetStorage().data[index] = source.surfacesValues.GetStorage().data[index];
        break;
    default:
        customPropertiesValues.GetStorage().data[index] = source.customPropertiesValues.GetStorage().data[index];
        break;
    }
}

// CFilterPropertiesAdapter

CFilterPropertiesAdapter::CFilterPropertiesAdapter() noexcept
    : paramsView(nullptr, 0, 0),
      stringsView(nullptr, 0, 0),
      curvesView(nullptr, 0, 0),
      surfacesView(nullptr, 0, 0),
      customPropertiesView(nullptr, 0, 0)
{
    for (auto& view : flagViews)
        view.Set(nullptr, 0, 0);
}

void CFilterPropertiesAdapter::SetSource(const IConstFilterProperties& source) noexcept
{
    sourceProperties = &source;
    storedProperties = source.GetStoredProperties();
    if (const CFilterProperties* s = storedProperties) {
        paramsView.Set(&s->paramsValues);
        stringsView.Set(&s->stringsValues);
        curvesView.Set(&s->curvesValues);
        surfacesView.Set(&s->surfacesValues);
        customPropertiesView.Set(&s->customPropertiesValues);
        for (int32_t kind = 0; kind < InputKindsCount; ++kind)
            flagViews[kind].Set(&s->dirtyFlags[kind]);
        return;
    }
    paramsView.Set(&source.GetParamsValues());
    stringsView.Set(&source.GetStringsValues());
    curvesView.Set(&source.GetCurvesValues());
    surfacesView.Set(&source.GetSurfacesValues());
    customPropertiesView.Set(&source.GetCustomPropertiesValues());
    for (int32_t kind = 0; kind < InputKindsCount; ++kind)
        flagViews[kind].Set(&source.GetDirty(kind));
}

void CFilterPropertiesAdapter::SetRange(int32_t kind, int32_t first, int32_t count) noexcept
{
    if (!sourceProperties)
        return;
    if (const CFilterProperties* stored = storedProperties) {
        switch (kind) {
        case InputKindParams:
            paramsView.Set(&stored->paramsValues, first, count);
            break;
        case InputKindStrings:
            stringsView.Set(&stored->stringsValues, first, count);
            break;
        case InputKindCurves:
            curvesView.Set(&stored->curvesValues, first, count);
            break;
        case InputKindSurfaces:
            surfacesView.Set(&stored->surfacesValues, first, count);
            break;
        default:
            customPropertiesView.Set(&stored->customPropertiesValues, first, count);
            break;
        }
        flagViews[kind].Set(&stored->dirtyFlags[kind], first, count);
        return;
    }
    const IConstFilterProperties& s = *sourceProperties;
    switch (kind) {
    case InputKindParams:
        paramsView.Set(&s.GetParamsValues(), first, count);
        break;
    case InputKindStrings:
        stringsView.Set(&s.GetStringsValues(), first, count);
        break;
    case InputKindCurves:
        curvesView.Set(&s.GetCurvesValues(), first, count);
        break;
    case InputKindSurfaces:
        surfacesView.Set(&s.GetSurfacesValues(), first, count);
        break;
    default:
        customPropertiesView.Set(&s.GetCustomPropertiesValues(), first, count);
        break;
    }
    flagViews[kind].Set(&s.GetDirty(kind), first, count);
}

void CFilterPropertiesAdapter::SelectInstance(const IFilter& filter, int32_t n) noexcept
{
    for (int32_t kind = 0; kind < InputKindsCount; ++kind) {
        const int32_t c = DescriptionsCount(filter, kind);
        SetRange(kind, c * n, c);
    }
}

// CFilterPropertiesVariations

CFilterPropertiesVariations::CFilterPropertiesVariations(const CFilterPropertiesVariations& other)
    : IConstFilterPropertiesVariations(),
      propertiesA(other.propertiesA),
      propertiesB(other.propertiesB)
{
    if (other.start == &other.propertiesB) {
        start = &propertiesB;
        end = &propertiesA;
    }
    for (int32_t kind = 0; kind < InputKindsCount; ++kind)
        variationRows[kind] = other.variationRows[kind];
}

CFilterPropertiesVariations& CFilterPropertiesVariations::operator=(const CFilterPropertiesVariations& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CFilterPropertiesVariations::CopyFrom(const IConstFilterPropertiesVariations& source)
{
    if (this == &source)
        return;
    if (const IConstFilterProperties* s = source.GetStartProperties())
        start->CopyFrom(*s);
    if (const IConstFilterProperties* e = source.GetEndProperties())
        end->CopyFrom(*e);
    for (int32_t kind = 0; kind < InputKindsCount; ++kind) {
        const IConstVariationRows& from = source.GetVariations(kind);
        CVariationRows& to = variationRows[kind];
        to.SetCount(from.GetCount(), false);
        for (int32_t r = 0; r < from.GetCount(); ++r)
            to[r].Assign(*from.GetItem(r));
    }
}

void CFilterPropertiesVariations::SizeRows(const IFilter& filter, int32_t capacity)
{
    for (int32_t kind = 0; kind < InputKindsCount; ++kind) {
        CVariationRows& rows = variationRows[kind];
        const int32_t n = DescriptionsCount(filter, kind);
        rows.SetCount(std::max(capacity, 0), false);
        for (int32_t r = 0; r < rows.GetCount(); ++r)
            rows[r].SetCount(n);
        rows.SetCount(0, false);
    }
}

void CFilterPropertiesVariations::Configure(const IFilter& filter, int32_t capacity)
{
    propertiesA.SetCountsFrom(filter);
    propertiesB.SetCountsFrom(filter);
    SizeRows(filter, capacity);
}

void CFilterPropertiesVariations::ResetToDefaults(const IFilter& filter, int32_t capacity)
{
    start->SetDefaultsFrom(filter);
    end->SetDefaultsFrom(filter);
    for (auto& flags : end->dirtyFlags)
        for (int32_t i = 0; i < flags.GetCount(); ++i)
            flags[i].ClearDirty();
    SizeRows(filter, capacity);
}

void CFilterPropertiesVariations::ComputeVariations(int32_t frames) noexcept
{
    const double q = frames != 0 ? 1.0 / frames : 0.0;
    for (int32_t kind = 0; kind < InputKindsCount; ++kind) {
        const CDirtyFlags& flags = end->dirtyFlags[kind];
        CVariationRows& rows = variationRows[kind];
        rows.SetCount(1, false);
        CDynamicParamsValues& row = rows[0];
        // Sized by Configure; grown here only when the owner skipped it.
        row.SetCount(flags.GetCount());
        double* out = row.GetData();
        const double* to = end->paramsValues.GetData();
        const double* from = start->paramsValues.GetData();
        bool any = false;
        for (int32_t i = 0; i < flags.GetCount(); ++i) {
            const bool raised = flags[i].IsDirtyFlag();
            any = any || raised;
            double v = 0.0;
            if (raised)
                v = kind == InputKindParams ? (to[i] - from[i]) * q : q;
            out[i] = v;
        }
        if (!any)
            rows.SetCount(0, false);
    }
}

void CFilterPropertiesVariations::CommitChanges() noexcept
{
    for (int32_t kind = 0; kind < InputKindsCount; ++kind) {
        const CDirtyFlags& flags = end->dirtyFlags[kind];
        const int32_t n = std::min(ValuesCount(*start, kind), std::min(flags.GetCount(), ValuesCount(*end, kind)));
        for (int32_t i = 0; i < n; ++i)
            if (flags[i].IsDirtyFlag())
                start->TakeElement(kind, i, *end);
    }
    std::swap(start, end);
    propertiesA.ClearAllDirty();
    propertiesB.ClearAllDirty();
    for (auto& rows : variationRows)
        rows.SetCount(0, false);
}

void CFilterPropertiesVariations::SetVariationsCount(int32_t n)
{
    for (auto& rows : variationRows)
        rows.SetCount(std::max(n, 0), false);
}

void CFilterPropertiesVariations::ReleaseValues() noexcept
{
    propertiesA.ReleaseValues();
    propertiesB.ReleaseValues();
}

// CFilterPropertiesVariationsAdapter

void CFilterPropertiesVariationsAdapter::SetSource(const IConstFilterPropertiesVariations& newSource)
{
    source = &newSource;
    storedSource = newSource.GetStoredVariations();
    if (const CFilterPropertiesVariations* stored = storedSource) {
        startView.SetSource(*stored->GetStartProperties());
        endView.SetSource(*stored->GetEndProperties());
        for (int32_t kind = 0; kind < InputKindsCount; ++kind) {
            const CVariationRows& rows = stored->GetVariationRows(kind);
            CRowViews& views = rowViews[kind];
            views.SetCount(rows.GetCount(), false);
            for (int32_t r = 0; r < rows.GetCount(); ++r)
                views[r].Set(&rows[r]);
        }
        return;
    }
    if (const IConstFilterProperties* s = newSource.GetStartProperties())
        startView.SetSource(*s);
    if (const IConstFilterProperties* e = newSource.GetEndProperties())
        endView.SetSource(*e);
    for (int32_t kind = 0; kind < InputKindsCount; ++kind) {
        const IConstVariationRows& rows = newSource.GetVariations(kind);
        CRowViews& views = rowViews[kind];
        views.SetCount(rows.GetCount(), false);
        for (int32_t r = 0; r < rows.GetCount(); ++r)
            views[r].Set(rows.GetItem(r));
    }
}

void CFilterPropertiesVariationsAdapter::SetRange(int32_t kind, int32_t first, int32_t count) noexcept
{
    startView.SetRange(kind, first, count);
    endView.SetRange(kind, first, count);
    if (!source)
        return;
    if (storedSource) {
        SetStoredRange(kind, first, count);
        return;
    }
    const IConstVariationRows& rows = source->GetVariations(kind);
    SetTrimmedRows(
        rowViews[kind], rows.GetCount(), first, count, [&](int32_t r) { return rows.GetItem(r); },
        [](int32_t, const CRowView& view) {
            for (int32_t i = 0; i < view.GetCount(); ++i)
                if (IsNonZero(view.GetValue(i)))
                    return true;
            return false;
        });
}

void CFilterPropertiesVariationsAdapter::SetStoredRange(int32_t kind, int32_t first, int32_t count) noexcept
{
    const CVariationRows& rows = storedSource->GetVariationRows(kind);
    SetTrimmedRows(
        rowViews[kind], rows.GetCount(), first, count, [&](int32_t r) { return &rows[r]; },
        [&](int32_t r, const CRowView& view) {
            const double* values = rows[r].GetData();
            for (int32_t i = 0; i < view.GetCount(); ++i)
                if (IsNonZero(values[first + i]))
                    return true;
            return false;
        });
}

void CFilterPropertiesVariationsAdapter::SetVariationsCount(int32_t n)
{
    for (auto& views : rowViews)
        views.SetCount(std::max(n, 0), true);
}

void CFilterPropertiesVariationsAdapter::SelectInstance(const IFilter& filter, int32_t n) noexcept
{
    for (int32_t kind = 0; kind < InputKindsCount; ++kind) {
        const int32_t c = DescriptionsCount(filter, kind);
        SetRange(kind, c * n, c);
    }
}

} // namespace Pellit::Audio::DSP
