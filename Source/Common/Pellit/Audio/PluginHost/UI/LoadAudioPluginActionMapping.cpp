/*
 * Ties hosted plug-in parameters to the host's controls through a table in which entry k belongs
 * to control k. Parameter events merely set bits in a CParameterListener; the timer-driven
 * CParameterEventPump later has DeliverPending replay them as begin, change and end. A
 * CMappedParameter passes them on to its control, while a CParamLearner maps the parameter that
 * was touched. MapParameter edits a copy of the table, its callers commit that copy between
 * Capture and Release of the property, and ApplyParamMapping builds the listeners from the
 * committed table. Listeners are disconnected first and then deleted through the invoker.
 */
#include "Common/Pellit/Audio/PluginHost/UI/LoadAudioPluginAction.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Common/Pellit/Audio/PluginHost/ParamsMappingTable.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/PositionMapper.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
#include "Common/Pellit/GUI/Object.h"
#include "Common/Pellit/GUI/Win32/MessageBoxes.h"
#include "Platform/User/WinUser.h"

// ---- listeners of hosted parameters -----------------------------------------------------------------

void CParameterEventPump::Start(Pellit::System::ITimerProvider* provider)
{
    // Starting again must not leave the tick registered with the former provider.
    Stop();
    timers = provider;
    if (timers != nullptr)
        timers->AddTimer(kPeriodMs, &tick);
}

void CParameterEventPump::Stop()
{
    if (timers != nullptr)
        timers->RemoveTimer(&tick, false);
    // Clearing the pointer makes a second Stop do nothing.
    timers = nullptr;
}

void CParameterEventPump::DeliverPending()
{
    // A handler can lead to a nested pass, so this is a depth and not a flag. Only the outermost
    // pass erases cleared entries; an inner one would shift the list under the outer loop's index.
    ++delivering;
    // Handlers may add listeners (delivered in this pass) and remove them (their entries are cleared).
    for (size_t k = 0; k < listeners.size(); ++k)
        if (CParameterListener* listener = listeners[k])
            listener->DeliverPending();
    if (--delivering == 0)
        listeners.erase(std::remove(listeners.begin(), listeners.end(), nullptr), listeners.end());
    if (afterDelivery != nullptr)
        afterDelivery->Execute();
}

void CParameterEventPump::Add(CParameterListener* listener)
{
    // Null marks a removed entry in the list, so it is not accepted as a listener.
    if (listener != nullptr)
        listeners.push_back(listener);
}

void CParameterEventPump::Remove(CParameterListener* listener)
{
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it == listeners.end())
        return;
    // During delivery the slot is emptied but kept. If A's handler removes B from [A, B, C], the
    // list becomes [A, null, C] and C is still met at index 2; erasing B would move entries under
    // the running loop.
    if (delivering > 0)
        *it = nullptr;
    else
        listeners.erase(it);
}

// A listener created in the middle of a gesture starts with gestureOpen set, so it will not
// announce a begin for it and the coming end closes it normally.
CParameterListener::CParameterListener(CParameterEventPump* pump, Pellit::Audio::Plugin::IProcessorParam& parameter)
    : parameter(&parameter),
      pump(pump),
      gestureOpen(parameter.IsCaptured())
{
    if (pump != nullptr)
        pump->Add(this);
    parameter.GetCaptureEventProvider().AddNotify(beginEdit);
    parameter.GetValueChangedEventProvider().AddNotify(valueChanged);
    parameter.GetReleaseEventProvider().AddNotify(endEdit);
}

// A destructor does not reach a derived class's override, so the extra work of
// CMappedParameter::Disconnect is not done here. Owners call Disconnect before they delete, as
// ClearParamMapping does.
CParameterListener::~CParameterListener() { CParameterListener::Disconnect(); }

void CParameterListener::Disconnect()
{
    // A null parameter means already disconnected, which lets the destructor follow an explicit
    // Disconnect without effect.
    if (parameter == nullptr)
        return;
    // Each removal waits for a running notification, so nothing marks the word after the last one.
    parameter->GetCaptureEventProvider().RemoveNotify(&beginEdit);
    parameter->GetValueChangedEventProvider().RemoveNotify(&valueChanged);
    parameter->GetReleaseEventProvider().RemoveNotify(&endEdit);
    parameter = nullptr;
    // Events marked but not yet delivered are dropped.
    pending.store(0);
    if (pump != nullptr)
        pump->Remove(this);
    pump = nullptr;
}

void CParameterListener::Mark(uint32_t event) noexcept
{
    // Setting the event and updating kOpen must be one atomic step, hence the exchange loop; a
    // failed exchange reloads word, and next is worked out afresh from it. Begin, change, end,
    // begin leaves kBegun, kChanged, kEnded and kOpen set: one finished gesture and one still
    // running. A further end would clear kOpen.
    uint32_t word = pending.load(std::memory_order_relaxed);
    uint32_t next = 0;
    do {
        next = word | event;
        if (event == kBegun)
            next |= kOpen;
        else if (event == kEnded)
            next &= ~static_cast<uint32_t>(kOpen);
    } while (!pending.compare_exchange_weak(word, next, std::memory_order_acq_rel, std::memory_order_relaxed));
}

void CParameterListener::DeliverPending()
{
    if (parameter == nullptr)
        return;
    // Takes the marks and clears them in one step; whatever arrives while handlers run waits for
    // the next pass. Repeated changes share one bit, so ten changes between two ticks do not cause
    // ten calls.
    const uint32_t word = pending.exchange(0, std::memory_order_acq_rel);
    if (word == 0)
        return;
    // With no gesture open, begin, change, end is replayed as OnBeginEdit, OnValueChanged,
    // OnEndEdit. If another begin followed, OnBeginEdit and OnValueChanged run once more for the
    // new gesture, because the single kChanged bit cannot tell which gesture the change belonged
    // to.
    const bool changed = (word & kChanged) != 0;
    bool changeDelivered = false;
    // A handler may disconnect the listener: each step checks that it still listens.
    if ((word & kEnded) != 0) {
        // An end without a delivered begin closes a gesture begun since the last delivery.
        if (!gestureOpen && (word & kBegun) != 0)
            OnBeginEdit();
        if (changed && parameter != nullptr) {
            OnValueChanged();
            changeDelivered = true;
        }
        if (parameter != nullptr)
            OnEndEdit();
        gestureOpen = false;
    }
    if ((word & kOpen) != 0 && parameter != nullptr) {
        if (!gestureOpen)
            OnBeginEdit();
        gestureOpen = true;
        // The value is read when the handler runs: after the begin it is the gesture's own.
        if (changed && parameter != nullptr) {
            OnValueChanged();
            changeDelivered = true;
        }
    }
    // Reached by changes outside a gesture, and by changes within one whose begin went out in an
    // earlier pass: the word restarts at 0 after each exchange, so kOpen is not set then and
    // gestureOpen alone remembers it.
    if (changed && !changeDelivered && parameter != nullptr)
        OnValueChanged();
}

namespace Pellit::Audio::PluginHost {

namespace {

using DataModel::Objects::IConstParamInfo;

// Names and defaults come from plug-ins and skins: null reads as "".
const char* TextOf(const char* text) { return text != nullptr ? text : ""; }

double ValueToPosition(const IConstParamInfo& info, double value)
{
    // Without a mapper the scale is linear: -15 in a range of -60 to 0 gives 45 / 60 = 0.75. A
    // range with equal ends would divide by zero and yields 0 instead. The negated comparison
    // below also catches NaN, which "position < 0.0" would let through.
    double position = 0.0;
    if (const DataModel::Objects::IParamPositionMapper* mapper = info.GetPositionMapper())
        position = mapper->ValueToPosition(value);
    else if (info.GetMax() != info.GetMin())
        position = (value - info.GetMin()) / (info.GetMax() - info.GetMin());
    // A plug-in's value outside its range (or NaN) must not drive a control beyond its own.
    if (!(position >= 0.0))
        return 0.0;
    return position > 1.0 ? 1.0 : position;
}

double PositionToValue(const IConstParamInfo& info, double position)
{
    if (const DataModel::Objects::IParamPositionMapper* mapper = info.GetPositionMapper())
        return mapper->PositionToValue(position);
    return info.GetMin() + position * (info.GetMax() - info.GetMin());
}

// The control's value for the hosted parameter's current value, through both position mappers; false
// when it is not finite.
bool FollowedValue(const Plugin::IProcessorParam& hosted, const DataModel::Objects::ICaptureParam& control,
                   double& value)
{
    // A hosted 5 in 0 to 20 is position 0.25, which a linear control of -1 to 1 shows as -0.5.
    value = PositionToValue(control.GetInfo(), ValueToPosition(hosted.GetInfo(), hosted.GetValue()));
    return std::isfinite(value);
}

// Deletes the listener when run on the invoker's thread, and also when the invoker drops it unrun.
template <class T>
void DeleteOnThread(System::IThreadInvoker* invoker, T* object)
{
    if (object == nullptr)
        return;
    // Without an invoker the object is deleted at once, on the calling thread.
    if (invoker == nullptr) {
        delete object;
        return;
    }
    // The shared_ptr makes the lambda copyable, which a captured unique_ptr would not. Its copies
    // share one unique_ptr, so the object is deleted once, by reset() or when the last copy goes.
    auto owned = std::make_shared<std::unique_ptr<T>>(object);
    invoker->InvokeAsync(new Core::TCallCommand([owned] { owned->reset(); }), true);
}

const CParamsMappingTable* AsTable(const DataModel::Objects::ICaptureCustomProperty* property)
{
    if (property == nullptr)
        return nullptr;
    const DataModel::Objects::IDynamicPropertyValue& value = property->GetValue();
    // A value of another type gives null, so callers treat it like a missing table.
    return dynamic_cast<const CParamsMappingTable*>(&value);
}

} // namespace

// ---- mapped parameter ------------------------------------------------------------------------------

CLoadAudioPluginAction::CMappedParameter::CMappedParameter(CParameterEventPump* pump,
                                                           Plugin::IProcessorParam& parameter,
                                                           DataModel::Objects::ICaptureParam& control)
    : CParameterListener(pump, parameter),
      control(&control)
{
    // The base class has already taken this gesture as open, so no OnBeginEdit will come for it.
    // The control is captured here to give the later Release its counterpart.
    if (parameter.IsCaptured()) {
        editing = true;
        control.Capture();
    }
}

void CLoadAudioPluginAction::CMappedParameter::Disconnect()
{
    // Events are cut off first; then a control still held is released, so that it does not stay
    // captured with no listener left to end the gesture. OnEndEdit needs control, which is
    // therefore cleared last.
    CParameterListener::Disconnect();
    if (control != nullptr && control->IsCaptured())
        OnEndEdit();
    control = nullptr;
}

void CLoadAudioPluginAction::CMappedParameter::OnBeginEdit()
{
    editing = true;
    if (control != nullptr)
        control->Capture();
}

void CLoadAudioPluginAction::CMappedParameter::OnValueChanged()
{
    // Values pass in two cases: during a hosted gesture that holds the control, and outside
    // gestures while nobody holds it.
    Plugin::IProcessorParam* hosted = GetParameter();
    // The user holding the control alone (or a hosted gesture the control lost) is not overridden.
    if (hosted == nullptr || control == nullptr || control->IsCaptured() != editing)
        return;
    double value = 0.0;
    if (FollowedValue(*hosted, *control, value))
        control->SetValue(value);
}

void CLoadAudioPluginAction::CMappedParameter::OnEndEdit()
{
    if (control != nullptr)
        control->Release();
    editing = false;
}

// ---- learner ---------------------------------------------------------------------------------------

CLoadAudioPluginAction::CParamLearner::CParamLearner(CParameterEventPump* pump, Plugin::IProcessorParam& parameter,
                                                     CLoadAudioPluginAction& action, int32_t index, bool learnable)
    : CParameterListener(pump, parameter),
      action(&action),
      index(index),
      learnable(learnable)
{}

void CLoadAudioPluginAction::CParamLearner::Disconnect()
{
    CParameterListener::Disconnect();
    action = nullptr;
    learnable = false;
}

void CLoadAudioPluginAction::CParamLearner::OnTouched()
{
    if (!learnable || action == nullptr)
        return;
    // The lock is optional, hence the pointer; once taken it covers both the mapping and the
    // failure message, until the method returns.
    std::unique_ptr<Core::CAutoLock> hold;
    if (action->stateLock != nullptr)
        hold = std::make_unique<Core::CAutoLock>(*action->stateLock);
    const bool mapped = action->MapParameterAndCommit(index);
    // A mapped parameter must stop learning, because MapParameter toggles: the next touch would
    // remove the mapping again.
    learnable = !mapped;
    if (!mapped)
        WriteGesture(action->messageString, "Mapping failed: no control available.");
}

// ---- the table -------------------------------------------------------------------------------------

bool CLoadAudioPluginAction::MapParameter(CParamsMappingTable& table, int32_t p)
{
    auto& items = table.items;
    // -1 clears the entries of this plug-in and leaves those of other plug-ins sharing the table.
    // An index from 0 up is a toggle: it is released if mapped, otherwise it takes a free entry.
    if (p == -1) {
        for (auto& item : items)
            if (item.pluginPropIndex == propertyIndex)
                item.Reset();
        return true;
    }
    // Only a parameter index or the reset reaches the table: other negative indexes name nothing.
    if (p < 0)
        return false;
    const size_t controls = mappingControls.size();
    size_t target = items.size();
    if (items.empty()) {
        if (controls == 0)
            return false;
        items.resize(1);
        target = 0;
    } else {
        bool found = false;
        bool released = false;
        // With propertyIndex 0, three controls and the entries (0, 4), unset, (0, 7), p = 7 resets
        // the third entry and p = 2 takes the second. The loop does not stop at the free entry,
        // since p may be mapped further on, and it releases duplicates of p as well.
        for (size_t k = 0; k < items.size(); ++k) {
            auto& item = items[k];
            if (item.pluginPropIndex != propertyIndex) {
                if (!found && item.IsUnset()) {
                    target = k;
                    found = true;
                }
            } else if (item.paramIndex == p) {
                item.Reset();
                released = true;
            }
        }
        if (released)
            return true;
        if (!found) {
            // The table grows only while it has fewer entries than there are controls; otherwise
            // the caller learns that none is left.
            if (items.size() >= controls)
                return false;
            items.resize(items.size() + 1);
            target = items.size() - 1;
        }
    }
    items[target] = CParamsMappingTable::PluginParamIndex(propertyIndex, p);

    // The mapping is complete at this point. What follows just updates the control and the
    // message, so a missing control or hosted parameter still returns true.
    if (target >= controls || mappingControls[target] == nullptr)
        return true;
    DataModel::Objects::ICaptureParam& control = *mappingControls[target];
    Plugin::IProcessorParams* params = GetHostedParams();
    if (params == nullptr || p >= params->GetCount())
        return true;
    Plugin::IProcessorParam* hosted = params->GetItem(p);
    if (hosted == nullptr)
        return true;
    double value = 0.0;
    // Brings the control to the plug-in's present value at once, without waiting for its next
    // change.
    if (FollowedValue(*hosted, control, value))
        WriteGesture(&control, value);
    if (messageString != nullptr) {
        const std::string message =
            std::string(TextOf(hosted->GetInfo().GetName())) + " mapped to " + TextOf(control.GetInfo().GetName());
        WriteGesture(messageString, message.c_str());
    }
    return true;
}

bool CLoadAudioPluginAction::MapParameterAndCommit(int32_t p)
{
    if (mappingProperty == nullptr)
        return false;
    // Captured before reading, so that the read, the edit and the write belong to one gesture. A
    // failed mapping skips SetValue but must still reach Release.
    mappingProperty->Capture();
    const CParamsMappingTable* current = AsTable(mappingProperty);
    CParamsMappingTable copy = current != nullptr ? CParamsMappingTable(*current) : CParamsMappingTable();
    const bool result = MapParameter(copy, p);
    if (result)
        mappingProperty->SetValue(copy);
    mappingProperty->Release();
    return result;
}

void CLoadAudioPluginAction::ToggleParamMapping(int32_t p)
{
    // The property is tested first, so that its absence is not reported as a lack of controls.
    if (mappingProperty == nullptr || MapParameterAndCommit(p) || hostWidget == nullptr)
        return;
    GUI::Win32::ShowErrorMessage(GetHostOwnerWindow(), "Could not map parameter: all controls are already assigned.",
                                 "Parameter Mapping Failed");
}

void CLoadAudioPluginAction::MapAllParams()
{
    if (mappingProperty == nullptr)
        return;
    mappingProperty->Capture();
    const CParamsMappingTable* current = AsTable(mappingProperty);
    CParamsMappingTable copy = current != nullptr ? CParamsMappingTable(*current) : CParamsMappingTable();
    // The reset has to come first: MapParameter toggles, so the loop below would unmap parameters
    // that are already mapped.
    MapParameter(copy, -1);
    Plugin::IProcessorParams* params = GetHostedParams();
    if (pluginProperty != nullptr && propertyIndex != -1 && params != nullptr && params->GetCount() >= 1) {
        bool failed = false;
        // Stops at the first failure and keeps what was mapped. With 8 controls, an empty table
        // and 10 parameters, 0 to 7 are mapped, 8 fails and 9 is not tried.
        for (int32_t p = 0; p < params->GetCount() && !failed; ++p)
            failed = !MapParameter(copy, p);
        if (failed) {
            if (messageString != nullptr)
                WriteGesture(messageString, "Not enough controls for all parameters.");
            else if (hostWidget != nullptr)
                GUI::Win32::ShowWarningMessage(GetHostOwnerWindow(),
                                               "All parameters could not be mapped: not enough controls available.",
                                               "Not Enough Controls for All Parameters");
        }
    }
    // Reached after a failure too, and without hosted parameters, when the commit is just the
    // reset.
    mappingProperty->SetValue(copy);
    mappingProperty->Release();
}

// ---- following the table ---------------------------------------------------------------------------

void CLoadAudioPluginAction::ApplyParamMapping()
{
    // Old listeners go first, so that a control is not driven twice, even if the checks below then
    // end the method.
    ClearParamMapping();
    const CParamsMappingTable* table = AsTable(mappingProperty);
    Plugin::IProcessorParams* params = GetHostedParams();
    if (pluginProperty == nullptr || table == nullptr || propertyIndex == -1 || params == nullptr)
        return;
    const size_t count = std::min(mappingControls.size(), table->items.size());
    for (size_t k = 0; k < count; ++k) {
        const auto& item = table->items[k];
        const int32_t p = item.paramIndex;
        // The table can hold entries of other plug-ins, or indexes beyond this plug-in's parameter
        // count; those are passed over.
        if (item.pluginPropIndex != propertyIndex || p < 0 || p >= params->GetCount() || mappingControls[k] == nullptr)
            continue;
        Plugin::IProcessorParam* hosted = params->GetItem(p);
        if (hosted == nullptr)
            continue;
        mappedParameters.push_back(new CMappedParameter(&parameterPump, *hosted, *mappingControls[k]));
        // Touching a parameter that is already mapped would toggle it off, so its learner is
        // silenced. Outside learn mode the learners list is empty, hence the size test.
        if (static_cast<size_t>(p) < learners.size() && learners[p] != nullptr)
            learners[p]->SetLearnable(false);
        if (k < mappingNames.size())
            WriteGesture(mappingNames[k], TextOf(hosted->GetInfo().GetName()));
        if (k < mappingIndicators.size())
            WriteGesture(mappingIndicators[k], 1.0);
    }
}

void CLoadAudioPluginAction::ClearParamMapping()
{
    // Learning is opened for every parameter; ApplyParamMapping then closes it again for the
    // mapped ones.
    for (CParamLearner* learner : learners)
        if (learner != nullptr)
            learner->SetLearnable(true);
    for (CMappedParameter* mapped : mappedParameters) {
        // Disconnecting at once stops the events, while deletion goes through the invoker, because
        // a listener whose handler led here is still on the call stack.
        mapped->Disconnect();
        DeleteOnThread(invoker, mapped);
    }
    mappedParameters.clear();
    if (mappingProperty == nullptr)
        return;
    const CParamsMappingTable* table = AsTable(mappingProperty);
    // An entry counts as set whichever plug-in it belongs to, so names and indicators of other
    // plug-ins' controls are left alone. Only unset positions return to the default name and 0.
    const auto isSet = [table](size_t k) {
        return table != nullptr && k < table->items.size() && !table->items[k].IsUnset();
    };
    for (size_t k = 0; k < mappingNames.size(); ++k)
        if (mappingNames[k] != nullptr && !isSet(k))
            WriteGesture(mappingNames[k], TextOf(mappingNames[k]->GetInfo().GetDefault()));
    for (size_t k = 0; k < mappingIndicators.size(); ++k)
        if (mappingIndicators[k] != nullptr && !isSet(k))
            WriteGesture(mappingIndicators[k], 0.0);
}

// ---- learn mode ------------------------------------------------------------------------------------

void CLoadAudioPluginAction::ToggleLearnMode()
{
    learnMode = !learnMode;
    if (learnMode)
        StartLearning();
    else
        StopLearning();
}

void CLoadAudioPluginAction::StartLearning()
{
    Plugin::IProcessorParams* params = GetHostedParams();
    // A filled learners list means learning already runs; starting again would listen twice to the
    // same parameters.
    if (!learners.empty() || pluginProperty == nullptr || mappingProperty == nullptr || propertyIndex == -1 ||
        params == nullptr)
        return;
    const int32_t count = params->GetCount();
    // A negative count would turn into a huge size_t, so it is raised to 0 first.
    std::vector<bool> mapped(static_cast<size_t>(std::max(count, 0)), false);
    if (const CParamsMappingTable* table = AsTable(mappingProperty))
        for (const auto& item : table->items)
            if (item.pluginPropIndex == propertyIndex && item.paramIndex >= 0 && item.paramIndex < count)
                mapped[static_cast<size_t>(item.paramIndex)] = true;
    for (int32_t i = 0; i < count; ++i) {
        Plugin::IProcessorParam* hosted = params->GetItem(i);
        // A missing parameter still gets a null entry, because ApplyParamMapping finds a learner
        // by its parameter index: learners[p] must belong to parameter p.
        learners.push_back(hosted != nullptr ? new CParamLearner(&parameterPump, *hosted, *this, i, !mapped[i])
                                             : nullptr);
    }
}

void CLoadAudioPluginAction::StopLearning()
{
    for (CParamLearner* learner : learners) {
        if (learner == nullptr)
            continue;
        // Disconnect also clears the learner's pointer to this action, so one still waiting for
        // deletion no longer refers to it.
        learner->Disconnect();
        DeleteOnThread(invoker, learner);
    }
    // The emptied list is what allows StartLearning to run again.
    learners.clear();
}

} // namespace Pellit::Audio::PluginHost
