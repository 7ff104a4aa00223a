/*
 * Builds one filter out of a chain of member filters and carries values between its own lists and
 * theirs. Building comes first: AddFilter appends a member, and the calls that expose, fix or
 * switch its elements act on the member added last. Init then prepares the members, and each later
 * input pass translates the aggregate's values, through the per-member maps, into one shared set
 * that is filled for one member at a time. In the other direction, UpdateOutputs and
 * UpdateOutputObjects update the members and gather their results. The lists hold pointers into
 * the members and into the aggregate's own descriptions, so Repoint has to run after anything that
 * moves either.
 */
#include "Common/Pellit/Audio/DSP/AggregateFilter.h"

#include "Common/Pellit/Audio/DSP/VariationRows.h"
#include "Common/Pellit/DataModel/Objects/EnumToText.h"

#include <algorithm>

namespace Pellit::Audio::DSP {

using namespace DataModel::Objects;

namespace {

// The three parts must not be null; AddRenamed turns a missing prefix or suffix into an empty text
// first. With the prefix "A " and the name "Gain" the element becomes "A Gain".
template <class C>
void Rename(C& info, const char* prefix, const char* name, const char* suffix)
{
    Core::CCharString text(prefix);
    text.Append(name);
    text.Append(suffix);
    info.SetName(text.c_str());
}

// Writes both states: the sets handed to the members are reused, so a flag left raised by the
// previous member has to be cleared as well.
void SetFlag(Core::IDirty& flag, bool raised) noexcept
{
    if (raised)
        flag.SetDirty();
    else
        flag.ClearDirty();
}

} // namespace

// Members

CAggregateFilter::CFilterItem::~CFilterItem()
{
    // The bypass manager was given the filter in Init, so it goes before the filter it refers to.
    // A borrowed filter is left to its owner.
    bypassManager.reset();
    if (owned)
        delete filter;
}

// Starts a member with nothing exposed. Each parameter gets a mapper with the index -1, which
// means that the member receives the stored value, here the parameter's default; each custom
// property gets -1 in the same way. The Add calls later replace -1 by a position in the
// aggregate's lists. A null member leaves both maps empty, and the count checks of the Add calls
// rely on the maps being as long as the member's lists.
void CAggregateFilter::CFilterItem::SetFilter(IFilter* member, bool ownsMember)
{
    filter = member;
    owned = ownsMember;
    firstUpdate = true;
    paramMappers.clear();
    customPropertiesMap.clear();
    if (!filter)
        return;
    const IConstParamInfos& params = filter->GetInputParamsInfo();
    for (int32_t j = 0; j < params.GetCount(); ++j)
        paramMappers.push_back({-1, params.GetItem(j)->GetDefault()});
    customPropertiesMap.assign(static_cast<size_t>(filter->GetInputCustomPropertiesInfo().GetCount()), -1);
    properties.SetDefaultsFrom(*filter);
}

// A member with a switch runs through its bypass manager, which was handed the filter in Init; the
// others are called directly. An empty item leaves the buffers untouched.
void CAggregateFilter::CFilterItem::Process(const CProcessContext& context) noexcept
{
    if (!filter)
        return;
    if (bypassManager)
        bypassManager->Process(context);
    else
        filter->Process(context);
}

// Takes the same route as Process, so that the bypass manager also sees the silent blocks. An
// empty item answers false.
bool CAggregateFilter::CFilterItem::ProcessSilence(const CProcessContext& context) noexcept
{
    if (!filter)
        return false;
    return bypassManager ? bypassManager->ProcessSilent(context) : filter->ProcessSilence(context);
}

// Construction

CAggregateFilter::CAggregateFilter(int32_t reserve)
    : productInfo(nullptr, nullptr, nullptr, nullptr, nullptr, FilterCategoryUnspecified)
{
    // Only a hint for the expected number of members: a negative one counts as zero, since the
    // cast to size_t would otherwise ask for a huge amount.
    items.reserve(static_cast<size_t>(std::max(reserve, 0)));
}

// Copies the descriptions, maps and plain values, but for curves, surfaces and custom properties
// only the number of output slots, because those slots hold pointers into the other object's
// members. The copied list entries still show the other object's elements at this point as well.
// Both are put right by the Repoint at the end, once the cloned members exist.
CAggregateFilter::CAggregateFilter(const CAggregateFilter& other)
    : IFilter(other),
      bypassed(other.bypassed),
      ownParamsInfo(other.ownParamsInfo),
      ownStringsInfo(other.ownStringsInfo),
      ownCurvesInfo(other.ownCurvesInfo),
      ownSurfacesInfo(other.ownSurfacesInfo),
      ownCustomPropertiesInfo(other.ownCustomPropertiesInfo),
      processInfo(other.processInfo),
      processInfoFromMembers(other.processInfoFromMembers),
      ioConfigurationIndex(other.ioConfigurationIndex),
      productInfo(other.productInfo),
      fadeTime(other.fadeTime),
      inputParams(other.inputParams),
      inputStrings(other.inputStrings),
      inputCurves(other.inputCurves),
      inputSurfaces(other.inputSurfaces),
      inputCustomProperties(other.inputCustomProperties),
      outputParams(other.outputParams),
      privateOutputParams(other.privateOutputParams),
      outputStrings(other.outputStrings),
      outputCurves(other.outputCurves),
      outputSurfaces(other.outputSurfaces),
      outputCustomProperties(other.outputCustomProperties),
      privateOutputParamsValues(other.privateOutputParamsValues),
      outputParamsValues(other.outputParamsValues),
      outputStringsValues(other.outputStringsValues),
      outputCurvesValues(other.outputCurvesValues.GetCount()),
      outputSurfacesValues(other.outputSurfacesValues.GetCount()),
      outputCustomPropertiesValues(other.outputCustomPropertiesValues.GetCount()),
      outputStringsDirty(other.outputStringsDirty),
      outputCurvesDirty(other.outputCurvesDirty),
      outputSurfacesDirty(other.outputSurfacesDirty),
      outputCustomPropertiesDirty(other.outputCustomPropertiesDirty),
      inputsCount(other.inputsCount),
      outputsCount(other.outputsCount)
{
    for (const auto& source : other.items) {
        auto item = std::make_unique<CFilterItem>();
        // The copy owns its clones even where the source only borrowed its member. SetFilter also
        // resets the maps and the stored properties to defaults, so these are copied over after
        // it.
        item->SetFilter(source->GetFilter() ? source->GetFilter()->Clone() : nullptr, true);
        item->switchParamIndex = source->switchParamIndex;
        // The new bypass manager has no filter yet: it gets one in Init, so the copy needs its own
        // Init before it processes.
        if (source->bypassManager)
            item->bypassManager = std::make_unique<CFilterBypassManager>();
        item->paramMappers = source->paramMappers;
        item->customPropertiesMap = source->customPropertiesMap;
        item->switchedOff = source->switchedOff;
        item->isOn = source->isOn;
        item->properties = source->properties;
        items.push_back(std::move(item));
    }
    if (!items.empty() && items.front()->GetFilter()) {
        memberInputs.SetCountsFrom(*items.front()->GetFilter());
        for (const auto& item : items)
            if (item->GetFilter())
                memberInputs.SetCountsFrom(*item->GetFilter());
    }
    // Needs the complete list of members, because origins refer to them by position.
    Repoint();
}

CAggregateFilter::~CAggregateFilter() = default;

// Gives the building calls their target: the member added last, or null when there is none or when
// a null filter was added. Those calls then answer -1 or do nothing.
CAggregateFilter::CFilterItem* CAggregateFilter::LastItem() const noexcept
{
    return items.empty() || !items.back()->GetFilter() ? nullptr : items.back().get();
}

// Every list entry shows its member's (or the aggregate's own) element again, and the output value
// pointers are read from the members once more.
void CAggregateFilter::Repoint()
{
    // An origin is a pair of member and element. A negative member means the aggregate's own
    // collection, so {-1, 2} is the third own description and {1, 3} is the fourth element of the
    // second member. Only the source pointer and the index are rewritten; the order of the
    // entries, and with it every index given out earlier, stays.
    const auto repoint = [this](auto& list, auto ownSource, auto memberSource) {
        auto& entries = list.view.GetEntries();
        for (int32_t i = 0; i < entries.GetCount(); ++i) {
            const MappedFilterItem& origin = list.origin[static_cast<size_t>(i)];
            if (origin.itemIndex < 0) {
                entries[i].source = ownSource;
            } else {
                IFilter* member = items[static_cast<size_t>(origin.itemIndex)]->GetFilter();
                entries[i].source = member ? &memberSource(*member) : nullptr;
            }
            entries[i].index = origin.index;
        }
    };
    repoint(inputParams, &ownParamsInfo, [](IFilter& f) -> const IConstParamInfos& { return f.GetInputParamsInfo(); });
    repoint(inputStrings, &ownStringsInfo,
            [](IFilter& f) -> const IConstStringInfos& { return f.GetInputStringsInfo(); });
    repoint(inputCurves, &ownCurvesInfo, [](IFilter& f) -> const IConstCurveInfos& { return f.GetInputCurvesInfo(); });
    repoint(inputSurfaces, &ownSurfacesInfo,
            [](IFilter& f) -> const IConstSurfaceInfos& { return f.GetInputSurfacesInfo(); });
    repoint(inputCustomProperties, &ownCustomPropertiesInfo,
            [](IFilter& f) -> const IConstCustomPropertyInfos& { return f.GetInputCustomPropertiesInfo(); });
    repoint(outputParams, &ownParamsInfo,
            [](IFilter& f) -> const IConstParamInfos& { return f.GetOutputParamsInfo(); });
    repoint(privateOutputParams, &ownParamsInfo,
            [](IFilter& f) -> const IConstParamInfos& { return f.GetPrivateOutputParamsInfo(); });
    repoint(outputStrings, &ownStringsInfo,
            [](IFilter& f) -> const IConstStringInfos& { return f.GetOutputStringsInfo(); });
    repoint(outputCurves, &ownCurvesInfo,
            [](IFilter& f) -> const IConstCurveInfos& { return f.GetOutputCurvesInfo(); });
    repoint(outputSurfaces, &ownSurfacesInfo,
            [](IFilter& f) -> const IConstSurfaceInfos& { return f.GetOutputSurfacesInfo(); });
    repoint(outputCustomProperties, &ownCustomPropertiesInfo,
            [](IFilter& f) -> const IConstCustomPropertyInfos& { return f.GetOutputCustomPropertiesInfo(); });

    // Origins and outputs differ here: the origin tells where the description comes from, the
    // output entry tells who delivers the value. A member's curve shown under another name has an
    // own origin but still a member as output. Only a curve without a member behind it takes its
    // value from the default function of its own description, and there the origin's index does
    // lie in the own collection.
    for (size_t j = 0; j < outputCurves.outputs.size(); ++j) {
        const MappedFilterItem& o = outputCurves.outputs[j];
        if (o.itemIndex < 0)
            outputCurvesValues.SetPointer(static_cast<int32_t>(j),
                                          &ownCurvesInfo[outputCurves.origin[j].index].GetDefaultFunction());
        else if (IFilter* member = items[static_cast<size_t>(o.itemIndex)]->GetFilter())
            outputCurvesValues.SetPointer(static_cast<int32_t>(j), &member->GetOutputCurvesValues().GetValue(o.index));
    }
    for (size_t j = 0; j < outputSurfaces.outputs.size(); ++j) {
        const MappedFilterItem& o = outputSurfaces.outputs[j];
        if (IFilter* member = o.itemIndex >= 0 ? items[static_cast<size_t>(o.itemIndex)]->GetFilter() : nullptr)
            outputSurfacesValues.SetPointer(static_cast<int32_t>(j),
                                            &member->GetOutputSurfacesValues().GetValue(o.index));
    }
    for (size_t j = 0; j < outputCustomProperties.outputs.size(); ++j) {
        const MappedFilterItem& o = outputCustomProperties.outputs[j];
        if (o.itemIndex >= 0) {
            if (IFilter* member = items[static_cast<size_t>(o.itemIndex)]->GetFilter())
                outputCustomPropertiesValues.SetPointer(static_cast<int32_t>(j),
                                                        &member->GetOutputCustomPropertiesValues().GetValue(o.index));
        }
    }
}

// Building

void CAggregateFilter::AddFilter(IFilter* filter, bool owned)
{
    // The item is appended even for a null filter. It then holds a position among the members, and
    // the Add calls that follow are refused until a real filter is added.
    auto item = std::make_unique<CFilterItem>();
    item->SetFilter(filter, owned);
    items.push_back(std::move(item));
    if (!filter)
        return;
    // Storage for the largest member, so that an input pass allocates nothing.
    const int32_t counts[InputKindsCount] = {
        filter->GetInputParamsInfo().GetCount(), filter->GetInputStringsInfo().GetCount(),
        filter->GetInputCurvesInfo().GetCount(), filter->GetInputSurfacesInfo().GetCount(),
        filter->GetInputCustomPropertiesInfo().GetCount()};
    // The counts are compared kind by kind, so one larger kind is enough to resize the shared set.
    if (counts[0] > memberInputs.paramsValues.GetCount() || counts[1] > memberInputs.stringsValues.GetCount() ||
        counts[2] > memberInputs.curvesValues.GetCount() || counts[3] > memberInputs.surfacesValues.GetCount() ||
        counts[4] > memberInputs.customPropertiesValues.GetCount())
        memberInputs.SetCountsFrom(*filter);
    // Until SetProcessInfo fixes the layout, it widens to the largest member in each direction
    // separately. Holding 2 inputs and 2 outputs, a member with 1 input and 6 outputs gives 2 and
    // 6. Members without configurations change nothing.
    if (processInfoFromMembers) {
        if (const IProcessInfo* member = filter->GetIOConfigurations()) {
            const int32_t in = std::max(processInfo.GetInputs().GetCount(), member->GetInputs().GetCount());
            const int32_t out = std::max(processInfo.GetOutputs().GetCount(), member->GetOutputs().GetCount());
            if (in != processInfo.GetInputs().GetCount() || out != processInfo.GetOutputs().GetCount())
                processInfo = CProcessInfo(in, out, nullptr, nullptr);
        }
    }
}

// Appends one entry to a list and returns its position there, which is the index that callers of
// the aggregate use. With a description the entry shows a copy kept in the own collection; without
// one it shows the member's element itself. For the second member's element 3 the origin is {1,
// 3}, or {-1, n} when a description was given, n being the place of the copy. The member and its
// index are not checked here, so callers do that first.
template <class I, class C, class List, class Own>
int32_t CAggregateFilter::AddMapped(List& list, Own& own, const Containers::IConstVector<I>& memberList,
                                    int32_t memberIndex, const I* description)
{
    const int32_t position = GetMembersCount() - 1;
    if (description) {
        const int32_t n = own.GetCount();
        own.SetCount(n + 1);
        own[n] = *description;
        list.origin.push_back({-1, n});
        list.view.Add(&own, n);
    } else {
        list.origin.push_back({position, memberIndex});
        list.view.Add(&memberList, memberIndex);
    }
    // Growing an own collection moves its elements: every view entry finds them again.
    Repoint();
    return list.view.GetCount() - 1;
}

// Without prefix and suffix the member's element is shown directly and no copy is kept. An empty
// text is not the same as null: it still makes a copy, with an unchanged name.
template <class I, class C, class List, class Own>
int32_t CAggregateFilter::AddRenamed(List& list, Own& own, const Containers::IConstVector<I>& memberList,
                                     int32_t memberIndex, const char* prefix, const char* suffix)
{
    if (!prefix && !suffix)
        return AddMapped<I, C>(list, own, memberList, memberIndex, nullptr);
    C copy;
    copy = *memberList.GetItem(memberIndex);
    Rename(copy, prefix ? prefix : "", memberList.GetItem(memberIndex)->GetName(), suffix ? suffix : "");
    return AddMapped<I, C>(list, own, memberList, memberIndex, &copy);
}

// Exposes one parameter of the last member and notes the new index in its mapper, so that input
// passes read the value from there instead of the fixed one. Exposing the same parameter again
// adds a second entry, and the mapper then follows the newer one. Returns -1 without adding
// anything when there is no member or the index is out of range.
int32_t CAggregateFilter::AddInputParam(int32_t memberIndex, const IConstParamInfo* description)
{
    CFilterItem* item = LastItem();
    // Every form checks the member index: a wrong one would show an element the member lacks.
    if (!item || memberIndex < 0 || memberIndex >= static_cast<int32_t>(item->paramMappers.size()))
        return -1;
    const int32_t index = AddMapped<IConstParamInfo, CParamInfo>(
        inputParams, ownParamsInfo, item->GetFilter()->GetInputParamsInfo(), memberIndex, description);
    item->paramMappers[static_cast<size_t>(memberIndex)].paramIndex = index;
    return index;
}

// Same rules as the form with a description, but the copy is made from the member's own element,
// and only if a prefix or suffix is given.
int32_t CAggregateFilter::AddInputParam(int32_t memberIndex, const char* prefix, const char* suffix)
{
    CFilterItem* item = LastItem();
    if (!item || memberIndex < 0 || memberIndex >= static_cast<int32_t>(item->paramMappers.size()))
        return -1;
    const int32_t index = AddRenamed<IConstParamInfo, CParamInfo>(
        inputParams, ownParamsInfo, item->GetFilter()->GetInputParamsInfo(), memberIndex, prefix, suffix);
    item->paramMappers[static_cast<size_t>(memberIndex)].paramIndex = index;
    return index;
}

// Returns the index of the last parameter added. As the parameters are appended in one run, the
// first one is that index minus their number plus one: 4 parameters ending at 9 start at 6. A
// member without parameters gives -1, as does a missing member.
int32_t CAggregateFilter::AddAllInputParams(const char* prefix, const char* suffix)
{
    CFilterItem* item = LastItem();
    if (!item)
        return -1;
    int32_t last = -1;
    for (int32_t j = 0; j < static_cast<int32_t>(item->paramMappers.size()); ++j)
        last = AddInputParam(j, prefix, suffix);
    return last;
}

// Adds a parameter that no member's mapper points to; a member can use it as its switch. The own
// collection is shared by input, output and private output parameters, so growing it can move
// descriptions shown in all three lists, and Repoint has to follow.
int32_t CAggregateFilter::AddOwnInputParam(const IConstParamInfo& description)
{
    const int32_t n = ownParamsInfo.GetCount();
    ownParamsInfo.SetCount(n + 1);
    ownParamsInfo[n] = description;
    inputParams.origin.push_back({-1, n});
    inputParams.view.Add(&ownParamsInfo, n);
    Repoint();
    return inputParams.view.GetCount() - 1;
}

// Fixes the value of a parameter of the last member. It has an effect only while the parameter is
// not exposed, since a mapped one is read from the aggregate's inputs. On success the result is
// the position of the member, not a parameter index.
int32_t CAggregateFilter::SetMemberParamValue(int32_t memberIndex, double value)
{
    CFilterItem* item = LastItem();
    if (!item || memberIndex < 0 || memberIndex >= static_cast<int32_t>(item->paramMappers.size()))
        return -1;
    item->paramMappers[static_cast<size_t>(memberIndex)].value = value;
    return GetMembersCount() - 1;
}

// Gives the last member an on/off parameter of its own, one per member: a second call returns -1.
// The bypass manager made here receives the filter, sample rate and block size only in Init, so
// switches belong to the building phase.
int32_t CAggregateFilter::AddSwitch(const char* name, bool defaultOn)
{
    CFilterItem* item = LastItem();
    if (!item || item->switchParamIndex != -1)
        return -1;
    const CParamInfo info(ParamTypeBoolean, 0.0, 1.0, defaultOn ? 1.0 : 0.0, name, nullptr, nullptr,
                          new CEnumToText("Off;On", 0));
    item->switchParamIndex = AddOwnInputParam(info);
    if (!item->bypassManager)
        item->bypassManager = std::make_unique<CFilterBypassManager>();
    return item->switchParamIndex;
}

// Lets the last member follow a parameter that is already in the input list, so several members
// can share one, each with its own isOn rule; a null rule means the plain threshold in
// PrepareInputs. The index is stored unchecked and is later used to read the input values. With -1
// the member gets a bypass manager but no switch, and SetBypass allows for that case.
void CAggregateFilter::SetSwitch(int32_t paramIndex, bool (*isOn)(double))
{
    CFilterItem* item = LastItem();
    if (!item || item->switchParamIndex != -1)
        return;
    item->switchParamIndex = paramIndex;
    item->isOn = isOn;
    if (!item->bypassManager)
        item->bypassManager = std::make_unique<CFilterBypassManager>();
}

// Works as AddInputParam does, with the plain index map in place of the mappers. A property that
// is not exposed keeps the value in the member's stored properties.
int32_t CAggregateFilter::AddInputCustomProperty(int32_t memberIndex, const IConstCustomPropertyInfo* description)
{
    CFilterItem* item = LastItem();
    if (!item || memberIndex < 0 || memberIndex >= static_cast<int32_t>(item->customPropertiesMap.size()))
        return -1;
    const int32_t index = AddMapped<IConstCustomPropertyInfo, CCustomPropertyInfo>(
        inputCustomProperties, ownCustomPropertiesInfo, item->GetFilter()->GetInputCustomPropertiesInfo(), memberIndex,
        description);
    item->customPropertiesMap[static_cast<size_t>(memberIndex)] = index;
    return index;
}

// The map has one place per property of the member, so the loop index needs no check. Returns the
// last index, or -1 if nothing was added.
int32_t CAggregateFilter::AddAllInputCustomProperties(const char* prefix, const char* suffix)
{
    CFilterItem* item = LastItem();
    if (!item)
        return -1;
    int32_t last = -1;
    const IConstCustomPropertyInfos& list = item->GetFilter()->GetInputCustomPropertiesInfo();
    for (int32_t j = 0; j < list.GetCount(); ++j) {
        last = AddRenamed<IConstCustomPropertyInfo, CCustomPropertyInfo>(inputCustomProperties, ownCustomPropertiesInfo,
                                                                         list, j, prefix, suffix);
        item->customPropertiesMap[static_cast<size_t>(j)] = last;
    }
    return last;
}

// Adds the value slot, and for objects the dirty flag, that belongs to the output just listed.
// Callers have checked the last member and pushed the output entry already. The order matters: the
// slot must exist before the closing Repoint, which sets a pointer for every listed curve, surface
// and custom property.
void CAggregateFilter::OutputAdded(int32_t kind, int32_t memberIndex)
{
    IFilter* member = items.back()->GetFilter();
    // A member may hold fewer values than it describes parameters; such an output starts at 0.
    const auto valueOf = [memberIndex](const IConstParamsValues& values) {
        return memberIndex < values.GetCount() ? values.GetValue(memberIndex) : 0.0;
    };
    // Outputs start as the member's (a meter's floor), read before the first update too.
    switch (kind) {
    case 0:
        outputParamsValues.SetCount(outputParamsValues.GetCount() + 1);
        outputParamsValues.SetValue(outputParamsValues.GetCount() - 1, valueOf(member->GetOutputParamsValues()));
        break;
    case 1:
        privateOutputParamsValues.SetCount(privateOutputParamsValues.GetCount() + 1);
        privateOutputParamsValues.SetValue(privateOutputParamsValues.GetCount() - 1,
                                           valueOf(member->GetPrivateOutputParamsValues()));
        break;
    case 2:
        outputStringsValues.texts.emplace_back(member->GetOutputStringsValues().GetValue(memberIndex));
        outputStringsDirty.SetCount(outputStringsDirty.GetCount() + 1);
        // The member's own flag is only read here and stays raised, so the next
        // UpdateOutputObjects still finds it.
        SetFlag(outputStringsDirty[outputStringsDirty.GetCount() - 1],
                member->GetOutputStringsDirty().GetItem(memberIndex)->IsDirty());
        break;
    case 3:
        outputCurvesValues.SetCount(outputCurvesValues.GetCount() + 1);
        outputCurvesDirty.SetCount(outputCurvesDirty.GetCount() + 1);
        SetFlag(outputCurvesDirty[outputCurvesDirty.GetCount() - 1],
                member->GetOutputCurvesDirty().GetItem(memberIndex)->IsDirty());
        break;
    case 4:
        outputSurfacesValues.SetCount(outputSurfacesValues.GetCount() + 1);
        outputSurfacesDirty.SetCount(outputSurfacesDirty.GetCount() + 1);
        SetFlag(outputSurfacesDirty[outputSurfacesDirty.GetCount() - 1],
                member->GetOutputSurfacesDirty().GetItem(memberIndex)->IsDirty());
        break;
    default:
        outputCustomPropertiesValues.SetCount(outputCustomPropertiesValues.GetCount() + 1);
        outputCustomPropertiesDirty.SetCount(outputCustomPropertiesDirty.GetCount() + 1);
        SetFlag(outputCustomPropertiesDirty[outputCustomPropertiesDirty.GetCount() - 1],
                member->GetOutputCustomPropertiesDirty().GetItem(memberIndex)->IsDirty());
        break;
    }
    Repoint();
}

// The kind chooses the slot type in OutputAdded and has to fit the list and the getter: 0
// parameters, 1 private parameters, 2 strings, 3 curves, 4 surfaces, and anything else custom
// properties. The getter is applied to the member for the range check and again for the list, so
// an index past the end adds nothing and returns -1.
template <class I, class C, class List, class Own, class Getter>
int32_t CAggregateFilter::AddOutput(int32_t kind, List& list, Own& own, Getter getter, int32_t memberIndex,
                                    const I* description)
{
    CFilterItem* item = LastItem();
    if (!item || memberIndex < 0 || memberIndex >= getter(*item->GetFilter()).GetCount())
        return -1;
    const int32_t index = AddMapped<I, C>(list, own, getter(*item->GetFilter()), memberIndex, description);
    // An output keeps the member behind it, also when it shows a copy of the member's description.
    list.outputs.push_back({GetMembersCount() - 1, memberIndex});
    OutputAdded(kind, memberIndex);
    return index;
}

template <class I, class C, class List, class Own, class Getter>
int32_t CAggregateFilter::AddAllOutputs(int32_t kind, List& list, Own& own, Getter getter, const char* prefix,
                                        const char* suffix)
{
    CFilterItem* item = LastItem();
    if (!item)
        return -1;
    int32_t last = -1;
    const auto& memberList = getter(*item->GetFilter());
    for (int32_t j = 0; j < memberList.GetCount(); ++j) {
        last = AddRenamed<I, C>(list, own, memberList, j, prefix, suffix);
        // Entry and value slot are completed for each element before the next one is added,
        // because the next AddMapped runs Repoint, which walks all the output entries and writes
        // to their slots.
        list.outputs.push_back({GetMembersCount() - 1, j});
        OutputAdded(kind, j);
    }
    return last;
}

namespace {
const IConstParamInfos& OutputParamsOf(IFilter& f) { return f.GetOutputParamsInfo(); }
const IConstParamInfos& PrivateOutputParamsOf(IFilter& f) { return f.GetPrivateOutputParamsInfo(); }
const IConstStringInfos& OutputStringsOf(IFilter& f) { return f.GetOutputStringsInfo(); }
const IConstCurveInfos& OutputCurvesOf(IFilter& f) { return f.GetOutputCurvesInfo(); }
const IConstSurfaceInfos& OutputSurfacesOf(IFilter& f) { return f.GetOutputSurfacesInfo(); }
const IConstCustomPropertyInfos& OutputCustomPropertiesOf(IFilter& f) { return f.GetOutputCustomPropertiesInfo(); }
} // namespace

int32_t CAggregateFilter::AddOutputParam(int32_t memberIndex, const IConstParamInfo* description)
{
    return AddOutput<IConstParamInfo, CParamInfo>(0, outputParams, ownParamsInfo, OutputParamsOf, memberIndex,
                                                  description);
}

int32_t CAggregateFilter::AddAllOutputParams(const char* prefix, const char* suffix)
{
    return AddAllOutputs<IConstParamInfo, CParamInfo>(0, outputParams, ownParamsInfo, OutputParamsOf, prefix, suffix);
}

// Private outputs go through the same steps as the public ones, but have their own list, values
// and index sequence; only the storage for renamed descriptions is shared.
int32_t CAggregateFilter::AddPrivateOutputParam(int32_t memberIndex, const IConstParamInfo* description)
{
    return AddOutput<IConstParamInfo, CParamInfo>(1, privateOutputParams, ownParamsInfo, PrivateOutputParamsOf,
                                                  memberIndex, description);
}

int32_t CAggregateFilter::AddAllPrivateOutputParams(const char* prefix, const char* suffix)
{
    return AddAllOutputs<IConstParamInfo, CParamInfo>(1, privateOutputParams, ownParamsInfo, PrivateOutputParamsOf,
                                                      prefix, suffix);
}

int32_t CAggregateFilter::AddOutputString(int32_t memberIndex, const IConstStringInfo* description)
{
    return AddOutput<IConstStringInfo, CStringInfo>(2, outputStrings, ownStringsInfo, OutputStringsOf, memberIndex,
                                                    description);
}

int32_t CAggregateFilter::AddAllOutputStrings(const char* prefix, const char* suffix)
{
    return AddAllOutputs<IConstStringInfo, CStringInfo>(2, outputStrings, ownStringsInfo, OutputStringsOf, prefix,
                                                        suffix);
}

int32_t CAggregateFilter::AddOutputCurve(int32_t memberIndex, const IConstCurveInfo* description)
{
    return AddOutput<IConstCurveInfo, CCurveInfo>(3, outputCurves, ownCurvesInfo, OutputCurvesOf, memberIndex,
                                                  description);
}

int32_t CAggregateFilter::AddAllOutputCurves(const char* prefix, const char* suffix)
{
    return AddAllOutputs<IConstCurveInfo, CCurveInfo>(3, outputCurves, ownCurvesInfo, OutputCurvesOf, prefix, suffix);
}

int32_t CAggregateFilter::AddOutputSurface(int32_t memberIndex, const IConstSurfaceInfo* description)
{
    return AddOutput<IConstSurfaceInfo, CSurfaceInfo>(4, outputSurfaces, ownSurfacesInfo, OutputSurfacesOf, memberIndex,
                                                      description);
}

int32_t CAggregateFilter::AddAllOutputSurfaces(const char* prefix, const char* suffix)
{
    return AddAllOutputs<IConstSurfaceInfo, CSurfaceInfo>(4, outputSurfaces, ownSurfacesInfo, OutputSurfacesOf, prefix,
                                                          suffix);
}

int32_t CAggregateFilter::AddOutputCustomProperty(int32_t memberIndex, const IConstCustomPropertyInfo* description)
{
    return AddOutput<IConstCustomPropertyInfo, CCustomPropertyInfo>(5, outputCustomProperties, ownCustomPropertiesInfo,
                                                                    OutputCustomPropertiesOf, memberIndex, description);
}

int32_t CAggregateFilter::AddAllOutputCustomProperties(const char* prefix, const char* suffix)
{
    return AddAllOutputs<IConstCustomPropertyInfo, CCustomPropertyInfo>(
        5, outputCustomProperties, ownCustomPropertiesInfo, OutputCustomPropertiesOf, prefix, suffix);
}

// Adds a curve that no member delivers. The output entry {-1, -1} makes Repoint use the default
// function of the description, and makes UpdateOutputObjects pass over it. For that reason its
// flag is raised right here: no member would ever raise it. The value slot is added before
// Repoint, which fills it.
int32_t CAggregateFilter::AddOwnOutputCurve(const IConstCurveInfo& description)
{
    const int32_t n = ownCurvesInfo.GetCount();
    ownCurvesInfo.SetCount(n + 1);
    ownCurvesInfo[n] = description;
    outputCurves.origin.push_back({-1, n});
    outputCurves.outputs.push_back({-1, -1});
    outputCurves.view.Add(&ownCurvesInfo, n);
    outputCurvesValues.SetCount(outputCurvesValues.GetCount() + 1);
    outputCurvesDirty.SetCount(outputCurvesDirty.GetCount() + 1);
    outputCurvesDirty[outputCurvesDirty.GetCount() - 1].SetDirty();
    Repoint();
    return outputCurves.view.GetCount() - 1;
}

void CAggregateFilter::SetFadeTime(double ms)
{
    // Leaves early for an unchanged time and also for a NaN, which is neither smaller nor larger
    // than the current one.
    if (!(ms < fadeTime || ms > fadeTime))
        return;
    fadeTime = ms;
    // Managers made after this call are not missed: Init hands them the stored time.
    for (const auto& item : items)
        if (item->bypassManager)
            item->bypassManager->SetFadeTime(ms);
}

void CAggregateFilter::SetProductInfo(const IConstFilterProductInfo& info) { productInfo = info; }

// From here on the layout is fixed, and members added later no longer widen it.
void CAggregateFilter::SetProcessInfo(const IProcessInfo& info)
{
    processInfo = CProcessInfo(info);
    processInfoFromMembers = false;
}

// Processing frame

const IIOConfiguration* CAggregateFilter::GetCurrentIOConfiguration() const
{
    // An index outside the alternatives, such as -1, selects the main configuration.
    const auto& alternatives = processInfo.GetConfigurations();
    if (ioConfigurationIndex >= 0 && ioConfigurationIndex < alternatives.GetCount())
        return alternatives.GetItem(ioConfigurationIndex);
    return &processInfo;
}

// Completes the settings for one member: counts left negative are taken from the aggregate's
// current configuration, and then a configuration is selected from those the member offers. A
// member without any keeps the aggregate's counts.
void CAggregateFilter::PrepareMemberInit(CFilterInitSettings& settings, int32_t member)
{
    const IIOConfiguration* current = GetCurrentIOConfiguration();
    if (settings.inputsCount < 0)
        settings.inputsCount = current->GetInputs().GetCount();
    if (settings.outputsCount < 0)
        settings.outputsCount = current->GetOutputs().GetCount();
    IFilter* filter = items[static_cast<size_t>(member)]->GetFilter();
    if (const IProcessInfo* info = filter ? filter->GetIOConfigurations() : nullptr)
        SelectIOConfiguration(*info, settings);
}

// Fixes the channel counts, then initialises the members in order. Explicit counts in the settings
// win over the chosen configuration; negative ones mean that the configuration decides.
void CAggregateFilter::Init(double sampleRate, const CFilterInitSettings& settings)
{
    ioConfigurationIndex = settings.ioConfigurationIndex;
    const IIOConfiguration* current = GetCurrentIOConfiguration();
    inputsCount = settings.inputsCount >= 0 ? settings.inputsCount : current->GetInputs().GetCount();
    outputsCount = settings.outputsCount >= 0 ? settings.outputsCount : current->GetOutputs().GetCount();
    for (int32_t i = 0; i < GetMembersCount(); ++i) {
        CFilterItem& item = *items[static_cast<size_t>(i)];
        // Makes the next input pass report the fixed and own values as changed, so that the
        // freshly initialised member takes them in.
        item.firstUpdate = true;
        IFilter* filter = item.GetFilter();
        if (!filter)
            continue;
        CFilterInitSettings member = settings;
        // The index counts the aggregate's alternatives and means nothing in a member's list, so
        // each member starts without one.
        member.ioConfigurationIndex = -1;
        PrepareMemberInit(member, i);
        filter->Init(sampleRate, member);
        // Follows the member's own Init, and the fade time is set last, as it may have been
        // changed before the manager existed.
        if (item.bypassManager) {
            item.bypassManager->Init(filter, sampleRate, settings.maxBlockSize);
            item.bypassManager->SetFadeTime(fadeTime);
        }
    }
    // One variations store serves all the members in turn, so it is configured with each of them.
    for (const auto& item : items)
        if (item->GetFilter())
            memberVariations.Configure(*item->GetFilter(), settings.variationsCapacity);
    // Comes last because it runs a full input pass: the members must be initialised, and switched
    // members take their on or off state from the defaults here.
    if (settings.setDefaultInputs) {
        CFilterProperties defaults;
        defaults.SetDefaultsFrom(*this);
        SetParamsValues(defaults);
    }
}

void CAggregateFilter::Uninit()
{
    for (const auto& item : items)
        if (item->GetFilter())
            item->GetFilter()->Uninit();
}

namespace {

// Whether the member's values can be taken from a stored set through its arrays: the member's own
// set and the maps agree in their counts, and every mapped index lies inside the source.
bool TakesStoredInputs(const CAggregateFilter::CFilterItem& item, const CFilterProperties& values) noexcept
{
    // A false answer is no error: PrepareInputs then uses its element-by-element form. The checks
    // are needed because PrepareStoredInputs reads the arrays by mapped index without looking at
    // their bounds.
    const CFilterProperties& own = item.properties;
    const int32_t params = static_cast<int32_t>(item.paramMappers.size());
    const int32_t properties = static_cast<int32_t>(item.customPropertiesMap.size());
    if (own.paramsValues.GetCount() != params || own.dirtyFlags[InputKindParams].GetCount() != params ||
        own.customPropertiesValues.GetCount() != properties ||
        own.dirtyFlags[InputKindCustomProperties].GetCount() != properties)
        return false;
    // Values and flags are read with the same index, so the shorter of the two sets the limit:
    // with 5 values and 4 flags, a mapper pointing to 4 is refused.
    const int32_t sourceParams =
        std::min(values.paramsValues.GetCount(), values.dirtyFlags[InputKindParams].GetCount());
    // -1 passes, as it reads nothing from the source.
    for (const CAggregateFilter::CFilterParamMapper& mapper : item.paramMappers)
        if (mapper.paramIndex < -1 || mapper.paramIndex >= sourceParams)
            return false;
    const int32_t sourceProperties =
        std::min(values.customPropertiesValues.GetCount(), values.dirtyFlags[InputKindCustomProperties].GetCount());
    for (const int32_t c : item.customPropertiesMap)
        if (c < -1 || c >= sourceProperties)
            return false;
    return true;
}

// Slot to slot from the member's own set, as CopyAllButParams shares them; the flags are set by the caller.
template <class V>
void ShareOwnItems(V& values, const V& own, CDirtyFlags& flags, const CDirtyFlags& ownFlags)
{
    const auto& from = own.GetStorage();
    auto& to = values.GetStorage();
    to.SetCount(from.count, false);
    for (int32_t i = 0; i < from.count; ++i)
        to.data[i] = from.data[i];
    flags.SetCount(ownFlags.GetCount(), false);
}

// What the element-by-element form below leaves in the target, element for element, read and written
// through the arrays of the stored sets. A mapped holder goes straight into its slot, without the
// member's own passing through it first.
void PrepareStoredInputs(const CAggregateFilter::CFilterItem& item, const CFilterProperties& values,
                         CFilterProperties& target) noexcept
{
    // May be called only after TakesStoredInputs has agreed, and with a target that is not the
    // source, since the target is resized while the source is being read.
    const CFilterProperties& own = item.properties;
    const int32_t params = static_cast<int32_t>(item.paramMappers.size());
    target.paramsValues.SetCount(params);
    CDirtyFlags& toFlags = target.dirtyFlags[InputKindParams];
    toFlags.SetCount(params, false);
    const double* from = values.paramsValues.GetData();
    const CDirtyFlags& fromFlags = values.dirtyFlags[InputKindParams];
    double* to = target.paramsValues.GetData();
    for (int32_t j = 0; j < params; ++j) {
        const CAggregateFilter::CFilterParamMapper& mapper = item.paramMappers[static_cast<size_t>(j)];
        // A mapped parameter brings its value and its flag from the source; a fixed one counts as
        // changed only in the first pass. With mappers to 2 and to -1 with the value 0.5, the
        // source values 1, 2, 3 become 3, 0.5.
        if (mapper.paramIndex != -1) {
            to[j] = from[mapper.paramIndex];
            toFlags[j].SetDirtyFlag(fromFlags[mapper.paramIndex].IsDirtyFlag());
        } else {
            to[j] = mapper.value;
            toFlags[j].SetDirtyFlag(item.firstUpdate);
        }
    }
    ShareOwnItems(target.stringsValues, own.stringsValues, target.dirtyFlags[InputKindStrings],
                  own.dirtyFlags[InputKindStrings]);
    ShareOwnItems(target.curvesValues, own.curvesValues, target.dirtyFlags[InputKindCurves],
                  own.dirtyFlags[InputKindCurves]);
    ShareOwnItems(target.surfacesValues, own.surfacesValues, target.dirtyFlags[InputKindSurfaces],
                  own.dirtyFlags[InputKindSurfaces]);
    // These three kinds come from the member's own set and not from the aggregate's inputs, so
    // after the first pass there is nothing new to report about them.
    for (int32_t kind : {InputKindStrings, InputKindCurves, InputKindSurfaces}) {
        CDirtyFlags& flags = target.dirtyFlags[kind];
        for (int32_t j = 0; j < flags.GetCount(); ++j)
            flags[j].SetDirtyFlag(item.firstUpdate);
    }
    const auto& fromItems = values.customPropertiesValues.GetStorage();
    const auto& ownItems = own.customPropertiesValues.GetStorage();
    const CDirtyFlags& fromPropertyFlags = values.dirtyFlags[InputKindCustomProperties];
    auto& toItems = target.customPropertiesValues.GetStorage();
    CDirtyFlags& toPropertyFlags = target.dirtyFlags[InputKindCustomProperties];
    const int32_t properties = static_cast<int32_t>(item.customPropertiesMap.size());
    toItems.SetCount(properties, false);
    toPropertyFlags.SetCount(properties, false);
    for (int32_t j = 0; j < properties; ++j) {
        // Picks the source for each place of the member: the aggregate's item if the property is
        // exposed, otherwise the member's own.
        const int32_t c = item.customPropertiesMap[static_cast<size_t>(j)];
        if (c != -1) {
            toItems.data[j] = fromItems.data[c];
            toPropertyFlags[j].SetDirtyFlag(fromPropertyFlags[c].IsDirtyFlag());
        } else {
            toItems.data[j] = ownItems.data[j];
            toPropertyFlags[j].SetDirtyFlag(item.firstUpdate);
        }
    }
}

} // namespace

// Fills the target with what this member should see of the aggregate's values, and brings the
// member's switch up to date on the way. Both forms below must leave the same result, so a change
// to one has to be made in the other.
void CAggregateFilter::PrepareInputs(CFilterItem& item, const IConstFilterProperties& values,
                                     CFilterProperties& target) noexcept
{
    if (item.switchParamIndex != -1 && item.bypassManager) {
        const double v = values.GetParamsValues().GetValue(item.switchParamIndex);
        // Without a rule of its own a switch is off below 0.5, so exactly 0.5 is on. The result is
        // kept in the item because SetBypass needs it between input passes.
        item.switchedOff = item.isOn ? !item.isOn(v) : v < 0.5;
        // Either reason is enough: the member's own switch or the bypass of the whole aggregate.
        item.bypassManager->SetBypass(item.switchedOff || bypassed);
    }
    // A block's sets are stored sets nearly always: their arrays are read directly.
    const CFilterProperties* stored = values.GetStoredProperties();
    // The target must not be its own source, since it would be overwritten while still being read.
    if (stored && stored != &target && TakesStoredInputs(item, *stored)) {
        PrepareStoredInputs(item, *stored, target);
        item.firstUpdate = false;
        return;
    }
    // Every parameter is set below: copying the member's own first is needed only where they differ
    // in number.
    const int32_t params = static_cast<int32_t>(item.paramMappers.size());
    if (item.properties.GetParamsValues().GetCount() == params &&
        item.properties.GetDirty(InputKindParams).GetCount() == params)
        target.CopyAllButParams(item.properties);
    else
        target.CopyFrom(item.properties);
    const IConstParamsValues& sourceValues = values.GetParamsValues();
    const IConstDirtyFlags& paramFlags = values.GetDirty(InputKindParams);
    IDirtyFlags& targetParamFlags = target.GetDirty(InputKindParams);
    for (int32_t j = 0; j < params; ++j) {
        const CFilterParamMapper& mapper = item.paramMappers[static_cast<size_t>(j)];
        if (mapper.paramIndex != -1) {
            target.paramsValues.SetValue(j, sourceValues.GetValue(mapper.paramIndex));
            SetFlag(*targetParamFlags.GetItem(j), paramFlags.GetItem(mapper.paramIndex)->IsDirty());
        } else {
            target.paramsValues.SetValue(j, mapper.value);
            SetFlag(*targetParamFlags.GetItem(j), item.firstUpdate);
        }
    }
    for (int32_t kind : {InputKindStrings, InputKindCurves, InputKindSurfaces}) {
        IDirtyFlags& flags = target.GetDirty(kind);
        for (int32_t j = 0; j < flags.GetCount(); ++j)
            SetFlag(*flags.GetItem(j), item.firstUpdate);
    }
    IDirtyFlags& propertyFlags = target.GetDirty(InputKindCustomProperties);
    for (int32_t j = 0; j < static_cast<int32_t>(item.customPropertiesMap.size()); ++j) {
        const int32_t c = item.customPropertiesMap[static_cast<size_t>(j)];
        if (c != -1) {
            target.customPropertiesValues.SetValue(j, values.GetCustomPropertiesValues().GetValue(c));
            SetFlag(*propertyFlags.GetItem(j), values.GetDirty(InputKindCustomProperties).GetItem(c)->IsDirty());
        } else {
            // The value is already in place from the copy of the member's own set above; only the
            // flag is left to set.
            SetFlag(*propertyFlags.GetItem(j), item.firstUpdate);
        }
    }
    // The fixed values have now been reported once. Init raises the mark again.
    item.firstUpdate = false;
}

// All the members share one input set, so it is filled, handed over and released for one member
// before the next. What a member needs from it has to be taken during the call.
void CAggregateFilter::SetParamsValues(const IConstFilterProperties& values)
{
    for (const auto& item : items) {
        IFilter* filter = item->GetFilter();
        if (!filter)
            continue;
        PrepareInputs(*item, values, memberInputs);
        filter->SetParamsValues(memberInputs);
        memberInputs.ReleaseValues();
    }
}

// Translates the start set, the end set and the parameter rows for one member into the shared
// variations store. The start is prepared first, so in a member's first pass it is the start that
// carries the raised flags of the fixed values, and the end no longer does. The store holds one
// member's data at a time.
void CAggregateFilter::PrepareVariations(CFilterItem& item, const IConstFilterPropertiesVariations& source) noexcept
{
    if (const IConstFilterProperties* start = source.GetStartProperties())
        PrepareInputs(item, *start, memberVariations.GetStart());
    if (const IConstFilterProperties* end = source.GetEndProperties())
        PrepareInputs(item, *end, memberVariations.GetEnd());
    const IConstVariationRows& rows = source.GetVariations(InputKindParams);
    // When the source is a stored set, its rows are read through their arrays; otherwise each
    // value is fetched through the interface. Both ways give the same numbers.
    const CFilterPropertiesVariations* storedSource = source.GetStoredVariations();
    const CVariationRows* storedRows = storedSource ? &storedSource->GetVariationRows(InputKindParams) : nullptr;
    memberVariations.SetVariationsCount(rows.GetCount());
    CVariationRows& target = memberVariations.GetVariationRows(InputKindParams);
    const int32_t params = static_cast<int32_t>(item.paramMappers.size());
    for (int32_t r = 0; r < rows.GetCount(); ++r) {
        CDynamicParamsValues& row = target[r];
        row.SetCount(params);
        const IConstParamsValues& from = *rows.GetItem(r);
        double* to = row.GetData();
        if (storedRows) {
            const CDynamicParamsValues& stored = (*storedRows)[r];
            const double* values = stored.GetData();
            const int32_t n = stored.GetCount();
            for (int32_t j = 0; j < params; ++j) {
                const int32_t p = item.paramMappers[static_cast<size_t>(j)].paramIndex;
                // A fixed parameter has no variation and gets 0, as does one that lies beyond a
                // short row. With mappers to 1 and to -1, the row 0.1, 0.3 becomes 0.3, 0.
                to[j] = p >= 0 && p < n ? values[p] : 0.0;
            }
            continue;
        }
        for (int32_t j = 0; j < params; ++j) {
            const int32_t p = item.paramMappers[static_cast<size_t>(j)].paramIndex;
            to[j] = p != -1 && p < from.GetCount() ? from.GetValue(p) : 0.0;
        }
    }
    TrimVariations(target);
    // Only parameters are given rows; the other kinds are emptied so that nothing remains from an
    // earlier use of the store.
    for (int32_t kind = InputKindStrings; kind < InputKindsCount; ++kind)
        memberVariations.GetVariationRows(kind).SetCount(0, false);
}

// Resets the fades together with the members, so that neither carries state over the break.
void CAggregateFilter::Reset()
{
    for (const auto& item : items) {
        if (item->GetFilter())
            item->GetFilter()->Reset();
        if (item->bypassManager)
            item->bypassManager->ResetFade();
    }
}

// True only if every member can be bypassed, through a manager or by itself. One that cannot makes
// the whole answer false, and so does an empty item without a manager. An aggregate without
// members answers true.
bool CAggregateFilter::HandlesBypass() const noexcept
{
    for (const auto& item : items) {
        const IFilter* filter = item->GetFilter();
        if (!item->bypassManager && !(filter && filter->HandlesBypass()))
            return false;
    }
    return true;
}

// Keeps the state for later input passes and applies it at once. A member switched off by its own
// parameter stays bypassed when the aggregate's bypass ends: switchedOff true and bypass false
// still give true. Members without a manager are told directly.
void CAggregateFilter::SetBypass(bool bypass) noexcept
{
    bypassed = bypass;
    for (const auto& item : items) {
        if (item->bypassManager)
            item->bypassManager->SetBypass(item->switchParamIndex != -1 ? (item->switchedOff || bypass) : bypass);
        else if (IFilter* filter = item->GetFilter())
            filter->SetBypass(bypass);
    }
}

// The members are updated first, then their values are copied to the places where the aggregate
// lists them. An output is found by the member behind it, so a renamed one is gathered like any
// other.
void CAggregateFilter::UpdateOutputs()
{
    for (const auto& item : items)
        if (item->GetFilter())
            item->GetFilter()->UpdateOutputs();
    // Entries without a member are passed over and keep their last value.
    const auto gather = [this](const std::vector<MappedFilterItem>& map, CDynamicParamsValues& values, bool priv) {
        for (size_t j = 0; j < map.size(); ++j) {
            const MappedFilterItem& o = map[j];
            if (o.itemIndex < 0)
                continue;
            const IFilter* member = items[static_cast<size_t>(o.itemIndex)]->GetFilter();
            if (!member)
                continue;
            const IConstParamsValues& source =
                priv ? member->GetPrivateOutputParamsValues() : member->GetOutputParamsValues();
            values.SetValue(static_cast<int32_t>(j), source.GetValue(o.index));
        }
    };
    gather(outputParams.outputs, outputParamsValues, false);
    gather(privateOutputParams.outputs, privateOutputParamsValues, true);
}

// Lets the members renew their strings, curves, surfaces and custom properties, then takes them
// over. Curves, surfaces and custom properties are handed on as pointers into the member, fetched
// anew each time, so that a member which now delivers another object is not shown through its old
// pointer.
void CAggregateFilter::UpdateOutputObjects()
{
    for (const auto& item : items)
        if (item->GetFilter())
            item->GetFilter()->UpdateOutputObjects();
    // A raised member flag moves to the aggregate's flag of that output.
    const auto moveFlag = [](IDirtyFlags& memberFlags, int32_t k, CDirtyFlags& flags, size_t j) {
        // The member's flag is cleared once it has been passed on, while the aggregate's flag is
        // only ever raised here. Changes from several updates therefore add up until the reader of
        // the aggregate clears its flag, and a quiet update does not wipe out an unread change.
        Core::IDirty& flag = *memberFlags.GetItem(k);
        if (flag.IsDirty()) {
            flags[static_cast<int32_t>(j)].SetDirty();
            flag.ClearDirty();
        }
    };
    for (size_t j = 0; j < outputStrings.outputs.size(); ++j) {
        const MappedFilterItem& o = outputStrings.outputs[j];
        if (IFilter* member = o.itemIndex >= 0 ? items[static_cast<size_t>(o.itemIndex)]->GetFilter() : nullptr) {
            outputStringsValues.texts[j] = member->GetOutputStringsValues().GetValue(o.index);
            moveFlag(member->GetOutputStringsDirty(), o.index, outputStringsDirty, j);
        }
    }
    for (size_t j = 0; j < outputCurves.outputs.size(); ++j) {
        const MappedFilterItem& o = outputCurves.outputs[j];
        // Curves of the aggregate's own have no member, so their pointer and flag stay as they
        // were.
        if (IFilter* member = o.itemIndex >= 0 ? items[static_cast<size_t>(o.itemIndex)]->GetFilter() : nullptr) {
            outputCurvesValues.SetPointer(static_cast<int32_t>(j), &member->GetOutputCurvesValues().GetValue(o.index));
            moveFlag(member->GetOutputCurvesDirty(), o.index, outputCurvesDirty, j);
        }
    }
    for (size_t j = 0; j < outputSurfaces.outputs.size(); ++j) {
        const MappedFilterItem& o = outputSurfaces.outputs[j];
        if (IFilter* member = o.itemIndex >= 0 ? items[static_cast<size_t>(o.itemIndex)]->GetFilter() : nullptr) {
            outputSurfacesValues.SetPointer(static_cast<int32_t>(j),
                                            &member->GetOutputSurfacesValues().GetValue(o.index));
            moveFlag(member->GetOutputSurfacesDirty(), o.index, outputSurfacesDirty, j);
        }
    }
    for (size_t j = 0; j < outputCustomProperties.outputs.size(); ++j) {
        const MappedFilterItem& o = outputCustomProperties.outputs[j];
        if (IFilter* member = o.itemIndex >= 0 ? items[static_cast<size_t>(o.itemIndex)]->GetFilter() : nullptr) {
            outputCustomPropertiesValues.SetPointer(static_cast<int32_t>(j),
                                                    &member->GetOutputCustomPropertiesValues().GetValue(o.index));
            moveFlag(member->GetOutputCustomPropertiesDirty(), o.index, outputCustomPropertiesDirty, j);
        }
    }
}

// All aggregates share one constant, default-made object. It is created at the first call and
// lives until the program ends, so the reference stays valid after the filter is gone.
const ILegacyPresets& CAggregateFilter::GetLegacyPresets() const
{
    static const CLegacyPresets presets;
    return presets;
}

} // namespace Pellit::Audio::DSP
