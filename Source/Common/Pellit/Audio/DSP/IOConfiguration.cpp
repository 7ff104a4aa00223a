/*
 * Builds, copies and searches channel layouts: how many inputs and outputs a processor has, how
 * they group into buses, and which alternative layout suits a request. Constructors fill the
 * channel lists and the bus lists first and then give a direction that has channels but no buses
 * one bus over all of them. A process info is itself the default layout and also holds a list of
 * alternatives, so the free functions use index -1 for the default and 0 or more for an
 * alternative. FindBestIOConfiguration does the matching, SelectIOConfiguration writes its answer
 * into filter settings, and the lookup functions turn indices back into layouts or bus figures.
 */
#include "Common/Pellit/Audio/DSP/IOConfiguration.h"

#include <algorithm>
#include <cstdlib>

namespace Pellit::Audio::DSP {

// CBusInfo

CBusInfo& CBusInfo::operator=(const CBusInfo& other)
{
    // The cast names the overload that also copies the channel range, since the class exposes the
    // CopyFrom of CObjectInfo as well.
    if (this != &other)
        CopyFrom(static_cast<const IBusInfo&>(other));
    return *this;
}

void CBusInfo::CopyFrom(const IBusInfo& source)
{
    // The qualified name matters: a plain CopyFrom(source) would pick this same overload and
    // recurse without end.
    CObjectInfo::CopyFrom(source);
    firstChannel = source.GetFirstChannel();
    channelsCount = source.GetChannelsCount();
}

// CIOConfiguration

namespace {

// Copies through the interface pointers of the source, so the source may be any implementation of
// the vector. The target is resized first because the elements are then filled in place by index.
template <class Collection, class Vector>
void CopyElements(Collection& target, const Vector& source)
{
    const int32_t n = source.GetCount();
    target.SetCount(n);
    for (int32_t i = 0; i < n; ++i)
        target[i].CopyFrom(*source.GetItem(i));
}

} // namespace

// Negative counts become 0. A null info array leaves that direction with the elements SetCount
// provides; a non-null one must hold at least as many infos as the count, as its length can't be
// checked here.
void CIOConfiguration::SetChannels(int32_t inputsCount, int32_t outputsCount, const CInputInfo* inputInfos,
                                   const COutputInfo* outputInfos)
{
    inputsInfo.SetCount(std::max(inputsCount, 0));
    outputsInfo.SetCount(std::max(outputsCount, 0));
    for (int32_t i = 0; inputInfos && i < inputsInfo.GetCount(); ++i)
        inputsInfo[i].CopyFrom(inputInfos[i]);
    for (int32_t i = 0; outputInfos && i < outputsInfo.GetCount(); ++i)
        outputsInfo[i].CopyFrom(outputInfos[i]);
}

// A null array gives no buses, whatever count comes with it. Only the bus lists change; nothing
// here compares them with the channel lists.
void CIOConfiguration::SetBuses(int32_t inputBusCount, int32_t outputBusCount, const CBusInfo* inputBusInfos,
                                const CBusInfo* outputBusInfos)
{
    auto number = [](BusesVector& buses, int32_t count, const CBusInfo* source) {
        buses.SetCount(source ? std::max(count, 0) : 0);
        int32_t channel = 0;
        for (int32_t i = 0; i < buses.GetCount(); ++i) {
            buses[i].CopyFrom(static_cast<const IBusInfo&>(source[i]));
            // The first channel copied from the source is overwritten, so buses lie end to end in
            // array order. Buses of 2, 1 and 4 channels start at channels 0, 2 and 3.
            buses[i].firstChannel = channel;
            channel += buses[i].channelsCount;
        }
    };
    number(inputBuses, inputBusCount, inputBusInfos);
    number(outputBuses, outputBusCount, outputBusInfos);
}

// Must run after the channels and buses are set, since it reads both counts. A direction that
// already has a bus is left alone, even if that bus doesn't cover all its channels.
void CIOConfiguration::ApplyDefaultBuses()
{
    if (inputsInfo.GetCount() > 0 && inputBuses.GetCount() == 0) {
        inputBuses.SetCount(1);
        inputBuses[0] = CBusInfo(inputsInfo.GetCount(), "Input", 0);
    }
    if (outputsInfo.GetCount() > 0 && outputBuses.GetCount() == 0) {
        outputBuses.SetCount(1);
        outputBuses[0] = CBusInfo(outputsInfo.GetCount(), "Output", 0);
    }
}

CIOConfiguration::CIOConfiguration(int32_t inputsCount, int32_t outputsCount, const char* name,
                                   const CInputInfo* inputInfos, const COutputInfo* outputInfos)
    : CObjectInfo(name)
{
    SetChannels(inputsCount, outputsCount, inputInfos, outputInfos);
    ApplyDefaultBuses();
}

CIOConfiguration::CIOConfiguration(int32_t inputBusCount, int32_t outputBusCount, const CBusInfo* inputBusInfos,
                                   const CBusInfo* outputBusInfos, const char* name)
    : CObjectInfo(name)
{
    // The buses must be set before the sums, which read the stored copies rather than the
    // arguments. Input buses of 2 and 4 channels give 6 inputs, with no names taken from the
    // caller.
    SetBuses(inputBusCount, outputBusCount, inputBusInfos, outputBusInfos);
    int32_t inputs = 0, outputs = 0;
    for (int32_t i = 0; i < inputBuses.GetCount(); ++i)
        inputs += std::max(inputBuses[i].channelsCount, 0);
    for (int32_t i = 0; i < outputBuses.GetCount(); ++i)
        outputs += std::max(outputBuses[i].channelsCount, 0);
    SetChannels(inputs, outputs, nullptr, nullptr);
    ApplyDefaultBuses();
}

CIOConfiguration::CIOConfiguration(int32_t inputsCount, int32_t outputsCount, const char* name,
                                   const CInputInfo* inputInfos, const COutputInfo* outputInfos, int32_t inputBusCount,
                                   int32_t outputBusCount, const CBusInfo* inputBusInfos,
                                   const CBusInfo* outputBusInfos)
    : CObjectInfo(name)
{
    // Channel counts and buses are stored as given and not reconciled, so the caller must pass
    // buses that match the channels. A direction passed without buses still gets its default one.
    SetChannels(inputsCount, outputsCount, inputInfos, outputInfos);
    SetBuses(inputBusCount, outputBusCount, inputBusInfos, outputBusInfos);
    ApplyDefaultBuses();
}

// Picks the interface overload of Assign, which copies element by element from any implementation.
CIOConfiguration::CIOConfiguration(const IIOConfiguration& source) { Assign(source); }

CIOConfiguration& CIOConfiguration::operator=(const CIOConfiguration& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

// Used when both sides are the concrete class, so the collections can be assigned whole. The
// current index and alternatives of a process info are not part of it; CProcessInfo copies those
// itself.
void CIOConfiguration::Assign(const CIOConfiguration& other)
{
    if (this == &other)
        return;
    CObjectInfo::CopyFrom(other);
    inputsInfo = other.inputsInfo;
    outputsInfo = other.outputsInfo;
    inputBuses = other.inputBuses;
    outputBuses = other.outputBuses;
}

void CIOConfiguration::Assign(const IIOConfiguration& other)
{
    // The comparison converts this to the interface base, so an object handed its own interface is
    // caught before its lists are resized under the copy.
    if (this == &other)
        return;
    CObjectInfo::CopyFrom(other);
    CopyElements(inputsInfo, other.GetInputs());
    CopyElements(outputsInfo, other.GetOutputs());
    const auto copyBuses = [](BusesVector& target, const Containers::IVector<IBusInfo>& source) {
        target.SetCount(source.GetCount());
        for (int32_t i = 0; i < source.GetCount(); ++i)
            target[i].CopyFrom(*source.GetItem(i));
    };
    copyBuses(inputBuses, other.GetInputBuses());
    copyBuses(outputBuses, other.GetOutputBuses());
}

// CProcessInfo

CProcessInfo::CProcessInfo(int32_t inputsCount, int32_t outputsCount, const CInputInfo* inputInfos,
                           const COutputInfo* outputInfos)
    : CIOConfiguration(inputsCount, outputsCount, "Main", inputInfos, outputInfos)
{}

CProcessInfo::CProcessInfo(int32_t inputsCount, int32_t outputsCount, const CInputInfo* inputInfos,
                           const COutputInfo* outputInfos, int32_t inputBusCount, int32_t outputBusCount,
                           const CBusInfo* inputBuses, const CBusInfo* outputBuses)
    : CIOConfiguration(inputsCount, outputsCount, "Main", inputInfos, outputInfos, inputBusCount, outputBusCount,
                       inputBuses, outputBuses)
{}

// Only the default layout is taken from defaultConfiguration: if that object is a process info,
// its alternatives are not copied. The current index is stored unchecked, so it must be negative
// or a valid position in the given list.
CProcessInfo::CProcessInfo(const IIOConfiguration& defaultConfiguration, int32_t count, const CIOConfiguration* source,
                           int32_t currentIndex)
    : CIOConfiguration(defaultConfiguration),
      currentConfigurationIndex(currentIndex)
{
    SetConfigurations(count, source);
}

// The alternatives must be in place before UpdateMainChannels, which takes its maxima from them.
// Alternatives of 2 in / 2 out and 1 in / 6 out give a default of 2 in / 6 out, a layout that
// neither of them has. The default gets channels but no bus entries here, and GetInputBusesCount
// and GetOutputBusesCount report such a direction as one bus.
CProcessInfo::CProcessInfo(int32_t count, const CIOConfiguration* source, int32_t currentIndex)
    : currentConfigurationIndex(currentIndex)
{
    SetName("Main");
    SetConfigurations(count, source);
    UpdateMainChannels();
}

// Reads the source through its interface only and copies the alternatives one by one, so the new
// object shares no elements with it.
CProcessInfo::CProcessInfo(const IProcessInfo& source)
    : CIOConfiguration(static_cast<const IIOConfiguration&>(source)),
      currentConfigurationIndex(source.GetCurrentConfigurationIndex())
{
    const auto& alternatives = source.GetConfigurations();
    configurations.SetCount(alternatives.GetCount());
    for (int32_t i = 0; i < alternatives.GetCount(); ++i)
        configurations[i].Assign(*alternatives.GetItem(i));
}

CProcessInfo& CProcessInfo::operator=(const CProcessInfo& other)
{
    if (this != &other) {
        CIOConfiguration::Assign(other);
        configurations = other.configurations;
        currentConfigurationIndex = other.currentConfigurationIndex;
    }
    return *this;
}

// Replaces the whole list; a null source empties it. The current index is not adjusted, so a
// caller that shortens the list must keep the index in range.
void CProcessInfo::SetConfigurations(int32_t count, const CIOConfiguration* source)
{
    configurations.SetCount(source ? std::max(count, 0) : 0);
    for (int32_t i = 0; i < configurations.GetCount(); ++i)
        configurations[i].Assign(source[i]);
}

void CProcessInfo::UpdateMainBuses()
{
    const int32_t n = configurations.GetCount();
    // Without alternatives the default layout keeps the buses it has.
    if (n < 1)
        return;
    // The two directions are judged separately and may come from different alternatives. If
    // alternative 0 has 1 input bus and 2 output buses, and alternative 1 has 2 and 1, the default
    // takes its input buses from 1 and its output buses from 0. The strict comparisons below keep
    // the earlier one on a full tie.
    int32_t bestIn = 0, bestOut = 0;
    for (int32_t i = 1; i < n; ++i) {
        const CIOConfiguration& c = configurations[i];
        const CIOConfiguration& bi = configurations[bestIn];
        const CIOConfiguration& bo = configurations[bestOut];
        if (c.inputBuses.GetCount() > bi.inputBuses.GetCount() ||
            (c.inputBuses.GetCount() == bi.inputBuses.GetCount() && c.inputsInfo.GetCount() > bi.inputsInfo.GetCount()))
            bestIn = i;
        if (c.outputBuses.GetCount() > bo.outputBuses.GetCount() ||
            (c.outputBuses.GetCount() == bo.outputBuses.GetCount() &&
             c.outputsInfo.GetCount() > bo.outputsInfo.GetCount()))
            bestOut = i;
    }
    inputBuses = configurations[bestIn].inputBuses;
    outputBuses = configurations[bestOut].outputBuses;
}

// Channel lists may shrink as well as grow. With no alternatives both maxima are 0 and the default
// layout loses all its channels, unlike UpdateMainBuses, which then changes nothing. The bus lists
// are not touched.
void CProcessInfo::UpdateMainChannels()
{
    int32_t inputs = 0, outputs = 0;
    for (int32_t i = 0; i < configurations.GetCount(); ++i) {
        inputs = std::max(inputs, configurations[i].inputsInfo.GetCount());
        outputs = std::max(outputs, configurations[i].outputsInfo.GetCount());
    }
    // Kept channels keep their infos; added ones are default ("In", "Out").
    const int32_t oldInputs = inputsInfo.GetCount();
    const int32_t oldOutputs = outputsInfo.GetCount();
    InputsVector in(inputs);
    for (int32_t i = 0; i < std::min(inputs, oldInputs); ++i)
        in[i] = inputsInfo[i];
    OutputsVector out(outputs);
    for (int32_t i = 0; i < std::min(outputs, oldOutputs); ++i)
        out[i] = outputsInfo[i];
    inputsInfo = in;
    outputsInfo = out;
}

// Free functions

int32_t GetInputBusesCount(const IIOConfiguration& configuration)
{
    const int32_t n = configuration.GetInputBuses().GetCount();
    if (n != 0)
        return n;
    return configuration.GetInputs().GetCount() > 0 ? 1 : 0;
}

int32_t GetOutputBusesCount(const IIOConfiguration& configuration)
{
    const int32_t n = configuration.GetOutputBuses().GetCount();
    if (n != 0)
        return n;
    return configuration.GetOutputs().GetCount() > 0 ? 1 : 0;
}

// Returns the index of the alternative that covers the requested channels with the fewest to
// spare, or -1 if none is taken. A request for 2 in / 2 out against 1/2, 4/2 and 2/3 skips the
// first for its missing input, takes the second at a cost of 2, then the third at a cost of 1, and
// returns 2.
int32_t FindBestIOConfiguration(const IProcessInfo& processInfo, int32_t inputs, int32_t outputs, int32_t inputBuses,
                                int32_t outputBuses)
{
    // A negative request stands for the default layout's own count.
    if (inputs < 0)
        inputs = processInfo.GetInputs().GetCount();
    if (outputs < 0)
        outputs = processInfo.GetOutputs().GetCount();
    // The starting figures are larger than any surplus a qualifying alternative can show.
    int64_t bestIn = static_cast<int64_t>(processInfo.GetInputs().GetCount()) + inputs;
    // Widened to 64 bits before adding, so that large counts can't overflow the sums.
    int64_t bestOut = static_cast<int64_t>(processInfo.GetOutputs().GetCount()) + outputs;
    int64_t bestInB = static_cast<int64_t>(GetInputBusesCount(processInfo)) + inputBuses;
    int64_t bestOutB = static_cast<int64_t>(GetOutputBusesCount(processInfo)) + outputBuses;
    int32_t best = -1;
    const auto& alternatives = processInfo.GetConfigurations();
    for (int32_t i = 0; i < alternatives.GetCount(); ++i) {
        const IIOConfiguration& c = *alternatives.GetItem(i);
        const int64_t dIn = static_cast<int64_t>(c.GetInputs().GetCount()) - inputs;
        const int64_t dOut = static_cast<int64_t>(c.GetOutputs().GetCount()) - outputs;
        // A request of 0 buses means no preference: the difference stays 0 and can't affect the
        // exact match or the tie-break.
        const int64_t dInB = inputBuses != 0 ? static_cast<int64_t>(GetInputBusesCount(c)) - inputBuses : 0;
        const int64_t dOutB = outputBuses != 0 ? static_cast<int64_t>(GetOutputBusesCount(c)) - outputBuses : 0;
        // An exact match ends the search at once, so the first of several identical layouts wins.
        if (dIn == 0 && dOut == 0 && dInB == 0 && dOutB == 0)
            return i;
        // Too few channels in either direction rules an alternative out; too few buses only counts
        // against it when costs tie.
        if (dIn < 0 || dOut < 0)
            continue;
        const int64_t cost = std::abs(dIn) + std::abs(dOut);
        const int64_t bestCost = std::abs(bestIn) + std::abs(bestOut);
        bool take = cost < bestCost;
        // On equal channel cost the buses decide. For 2 in / 2 out with 2 input buses, take two
        // 4/2 alternatives with 1 and 2 input buses. If the one with 1 bus comes first, the other
        // replaces it, as its difference of 0 beats 1; in the reverse order the one with 1 bus is
        // refused because it falls short where the held one doesn't.
        if (cost == bestCost) {
            if ((dInB < 0 && bestInB >= 0) || (dOutB < 0 && bestOutB >= 0))
                take = false;
            else
                take = std::abs(dInB) + std::abs(dOutB) < std::abs(bestInB) + std::abs(bestOutB);
        }
        if (take) {
            best = i;
            bestIn = dIn;
            bestOut = dOut;
            bestInB = dInB;
            bestOutB = dOutB;
        }
    }
    return best;
}

// Buses are left out of the choice by passing 0 for both. The index stored is -1 when the default
// layout is used.
void SelectIOConfiguration(const IProcessInfo& processInfo, CFilterInitSettings& settings)
{
    const int32_t index = FindBestIOConfiguration(processInfo, settings.inputsCount, settings.outputsCount, 0, 0);
    const IIOConfiguration& chosen = index >= 0 ? *processInfo.GetConfigurations().GetItem(index)
                                                : static_cast<const IIOConfiguration&>(processInfo);
    // Has an effect only when the default layout was chosen, since a chosen alternative has at
    // least the requested channels. Asking for 6 in / 2 out of a 2/2 default without alternatives
    // leaves 2/2.
    settings.inputsCount = std::min(settings.inputsCount, chosen.GetInputs().GetCount());
    settings.outputsCount = std::min(settings.outputsCount, chosen.GetOutputs().GetCount());
    settings.ioConfigurationIndex = index;
}

// A process info without alternatives counts as one layout, its default. Indices from 0 up to this
// count are the ones GetIOConfiguration and ToIOConfigurationIndex work with.
int32_t GetIOConfigurationsCount(const IProcessInfo& processInfo)
{
    return std::max(processInfo.GetConfigurations().GetCount(), 1);
}

// The index must be below GetIOConfigurationsCount and not negative; it goes to GetItem unchecked.
// The result refers into processInfo and must not outlive it.
const IIOConfiguration& GetIOConfiguration(const IProcessInfo& processInfo, int32_t index)
{
    if (processInfo.GetConfigurations().GetCount() == 0 && index == 0)
        return processInfo;
    return *processInfo.GetConfigurations().GetItem(index);
}

// Turns a position in that numbering into the stored form, where the default layout is -1. With no
// alternatives 0 becomes -1; with alternatives 0 stays 0 and means the first of them.
int32_t ToIOConfigurationIndex(const IProcessInfo& processInfo, int32_t index)
{
    return processInfo.GetConfigurations().GetCount() == 0 && index == 0 ? -1 : index;
}

const IIOConfiguration& GetSelectedIOConfiguration(const IProcessInfo& processInfo)
{
    const int32_t index = processInfo.GetCurrentConfigurationIndex();
    if (index < 0)
        return processInfo;
    // Relies on the stored index being below the number of alternatives.
    return *processInfo.GetConfigurations().GetItem(index);
}

// Accepts any index: -1 or one past the list gives the default layout instead of a failed lookup.
const IIOConfiguration& GetIOConfigurationOrDefault(const IProcessInfo& processInfo, int32_t index)
{
    if (index >= 0 && index < processInfo.GetConfigurations().GetCount())
        return *processInfo.GetConfigurations().GetItem(index);
    return processInfo;
}

namespace {

// Starts from the default layout, so the result is defined without alternatives and is never below
// the default's own figure.
template <class F>
int32_t MaxOverAll(const IProcessInfo& processInfo, F figure)
{
    int32_t best = figure(static_cast<const IIOConfiguration&>(processInfo));
    const auto& alternatives = processInfo.GetConfigurations();
    for (int32_t i = 0; i < alternatives.GetCount(); ++i)
        best = std::max(best, figure(*alternatives.GetItem(i)));
    return best;
}

} // namespace

// Counts stored bus entries, so a layout with channels but no entries adds 0 here, where
// GetInputBusesCount would give 1.
int32_t GetMaxInputBusesCount(const IProcessInfo& processInfo)
{
    return MaxOverAll(processInfo, [](const IIOConfiguration& c) { return c.GetInputBuses().GetCount(); });
}

int32_t GetMaxOutputBusesCount(const IProcessInfo& processInfo)
{
    return MaxOverAll(processInfo, [](const IIOConfiguration& c) { return c.GetOutputBuses().GetCount(); });
}

// Layouts that lack this bus contribute 0, so a bus found in just one alternative still gets its
// size reported.
int32_t GetMaxInputBusChannelsCount(const IProcessInfo& processInfo, int32_t bus)
{
    return MaxOverAll(processInfo, [bus](const IIOConfiguration& c) { return GetInputBusChannelsCount(c, bus); });
}

int32_t GetMaxOutputBusChannelsCount(const IProcessInfo& processInfo, int32_t bus)
{
    return MaxOverAll(processInfo, [bus](const IIOConfiguration& c) { return GetOutputBusChannelsCount(c, bus); });
}

int32_t GetInputBusChannelsCount(const IIOConfiguration& configuration, int32_t bus)
{
    const auto& buses = configuration.GetInputBuses();
    if (bus >= 0 && bus < buses.GetCount())
        return buses.GetItem(bus)->GetChannelsCount();
    // Bus 0 gets here only when there are no bus entries; it then stands for one bus over all
    // inputs, in line with GetInputBusesCount. Any other missing bus has 0 channels.
    return bus == 0 ? configuration.GetInputs().GetCount() : 0;
}

int32_t GetOutputBusChannelsCount(const IIOConfiguration& configuration, int32_t bus)
{
    const auto& buses = configuration.GetOutputBuses();
    if (bus >= 0 && bus < buses.GetCount())
        return buses.GetItem(bus)->GetChannelsCount();
    return bus == 0 ? configuration.GetOutputs().GetCount() : 0;
}

// Returns null for a bus without an entry, including bus 0 of a layout that has channels only,
// even though GetInputBusesCount reports one bus there. The pointer belongs to the configuration.
const IBusInfo* GetInputBus(const IIOConfiguration& configuration, int32_t index)
{
    const auto& buses = configuration.GetInputBuses();
    return index >= 0 && index < buses.GetCount() ? buses.GetItem(index) : nullptr;
}

const IBusInfo* GetOutputBus(const IIOConfiguration& configuration, int32_t index)
{
    const auto& buses = configuration.GetOutputBuses();
    return index >= 0 && index < buses.GetCount() ? buses.GetItem(index) : nullptr;
}

} // namespace Pellit::Audio::DSP
