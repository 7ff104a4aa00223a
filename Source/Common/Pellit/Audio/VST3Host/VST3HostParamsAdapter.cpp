/*
 * Presents the parameters of a plug-in's edit controller as the framework's parameters, converting
 * between the controller's normalized 0..1 values and the plain values shown to the host. A change
 * by the host goes through SetValue into the parameter's pending slot and on to the controller. A
 * change by the plug-in arrives at CVST3ComponentHandler, and OnPerformEdit puts it in the same
 * slot and notifies the listeners. The slots belong to CVST3HostParamsAdapter, and each parameter
 * adapter holds a pointer to its own. DetachAll ends the use of the controller.
 */
#include "Common/Pellit/Audio/VST3Host/VST3HostParamsAdapter.h"

#include <cmath>

#include "Common/Pellit/Audio/VST3Host/VST3Strings.h"
#include "Common/Pellit/DataModel/Objects/ParamValueConversions.h"

#include <algorithm>
#include <cstring>

namespace Pellit::Audio::VST3Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The plug-in does the conversion, as its scale need not be linear. Without a controller the
// result is 0.
double ToPlain(const CVST3HostParamAdapter& p, double normalized)
{
    IEditController* c = p.GetController();
    return c ? c->normalizedParamToPlain(p.GetId(), normalized) : 0.0;
}

double ToNormalized(const CVST3HostParamAdapter& p, double plain)
{
    IEditController* c = p.GetController();
    return c ? c->plainParamToNormalized(p.GetId(), plain) : 0.0;
}

} // namespace

double CVST3HostParamAdapter::CVST3PositionMapper::ValueToPosition(double value) const
{
    return ToNormalized(owner, value);
}

double CVST3HostParamAdapter::CVST3PositionMapper::PositionToValue(double position) const
{
    return ToPlain(owner, position);
}

int32_t CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetType() const
{
    // stepCount is the number of steps between values, one less than the number of values: 1 is an
    // on/off switch, 4 an integer with five values, 0 a continuous parameter.
    const int32 steps = owner.GetParameterInfo().stepCount;
    return steps == 1   ? DataModel::Objects::ParamTypeBoolean
           : steps >= 2 ? DataModel::Objects::ParamTypeInteger
                        : DataModel::Objects::ParamTypeReal;
}

// The limits are the plain values at the ends of the normalized range, so they come from the
// plug-in at each call.
double CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetMin() const { return ToPlain(owner, 0.0); }

double CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetDefault() const
{
    return ToPlain(owner, owner.GetParameterInfo().defaultNormalizedValue);
}

double CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetMax() const { return ToPlain(owner, 1.0); }

// The plug-in's own text comes first, asked for by normalized value; without a controller, or when
// the plug-in declines, the plain value is formatted as a number of the parameter's type. The
// plug-in's text is returned in a new char[] that the caller owns.
void CVST3HostParamAdapter::CVST3ParamInfoAdapter::ValueToText(double value, char** text) const
{
    *text = nullptr;
    if (IEditController* c = owner.GetController()) {
        String128 shown{};
        if (c->getParamStringByValue(owner.GetId(), ToNormalized(owner, value), shown) == kResultOk) {
            // Ends the text even if the plug-in filled all 128 units, since ToUtf8 is given no
            // length.
            shown[127] = 0;
            const std::string utf8 = ToUtf8(shown);
            *text = new char[utf8.size() + 1];
            std::memcpy(*text, utf8.c_str(), utf8.size() + 1);
            return;
        }
    }
    DataModel::Objects::FormatNumberText(value, text, GetType());
}

bool CVST3HostParamAdapter::CVST3ParamInfoAdapter::TextToValue(const char* text, double* value) const
{
    IEditController* c = owner.GetController();
    if (!c || !text || !value)
        return false;
    String128 wide{};
    ToUtf16(text, wide, 128);
    ParamValue normalized = 0.0;
    // On a text the plug-in cannot read, the caller's value is left as it was.
    if (c->getParamValueByString(owner.GetId(), wide, normalized) != kResultOk)
        return false;
    *value = c->normalizedParamToPlain(owner.GetId(), normalized);
    return true;
}

DataModel::Objects::IParamValueToText* CVST3HostParamAdapter::CVST3ParamInfoAdapter::Clone() const
{
    // The copy refers to the same owner, so it must not outlive the parameter adapter.
    auto* copy = new CVST3ParamInfoAdapter(owner);
    copy->name = name;
    copy->unit = unit;
    return copy;
}

CVST3HostParamAdapter::CVST3HostParamAdapter(IEditController* controller, int32_t index,
                                             std::atomic<double>* pendingSlot)
    : controller(controller),
      index(index),
      info(*this),
      pending(pendingSlot)
{
    if (controller && controller->getParameterInfo(index, parameterInfo) == kResultOk) {
        parameterInfo.title[127] = parameterInfo.units[127] = 0;
        info.name = Core::CCharString(ToUtf8(parameterInfo.title).c_str());
        info.unit = Core::CCharString(ToUtf8(parameterInfo.units).c_str());
    } else {
        // A failed call may have filled part of the structure, so it is cleared as a whole before
        // the id is marked as none.
        std::memset(&parameterInfo, 0, sizeof(parameterInfo));
        parameterInfo.id = kNoParamId;
    }
}

namespace {

// A plug-in's normalized value as the host passes it on: within 0..1, NaN as 0.
double Normalized(double value) noexcept { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

} // namespace

double CVST3HostParamAdapter::GetValue() const
{
    if (!controller)
        return 0.0;
    // The value is read from the controller, not from the pending slot. A plug-in's conversion may
    // yield NaN or infinity, which the host sees as 0.
    const double plain = controller->normalizedParamToPlain(GetId(), controller->getParamNormalized(GetId()));
    return std::isfinite(plain) ? plain : 0.0;
}

void CVST3HostParamAdapter::SetValue(double value)
{
    if (!controller)
        return;
    const double normalized = controller->plainParamToNormalized(GetId(), value);
    // Compared as normalized values, so two plain values that the plug-in maps to the same
    // position count as no change: nothing is stored and nobody is notified.
    if (normalized == controller->getParamNormalized(GetId()))
        return;
    pending->store(normalized, std::memory_order_relaxed);
    // depth is raised while the controller handles a value the host has set, and lowered again
    // before the listeners are notified below.
    depth.fetch_add(1);
    controller->setParamNormalized(GetId(), normalized);
    depth.fetch_sub(1);
    NotifyValueChanged();
}

// Unlike SetValue, this stores and sends the value even when it equals the present one, and leaves
// the listeners uninformed.
void CVST3HostParamAdapter::SetValueSilently(double value)
{
    if (!controller)
        return;
    const double normalized = controller->plainParamToNormalized(GetId(), value);
    pending->store(normalized, std::memory_order_relaxed);
    depth.fetch_add(1);
    controller->setParamNormalized(GetId(), normalized);
    depth.fetch_sub(1);
}

void CVST3HostParamAdapter::BeginEdit()
{
    // The exchange lets just the first of several begins through, so begin, begin, end, end
    // reaches the listeners as one begin and one end.
    if (!editing.exchange(true))
        editBegun.Notify();
}

void CVST3HostParamAdapter::EndEdit()
{
    if (editing.exchange(false))
        editEnded.Notify();
}

void CVST3HostParamAdapter::NotifyValueChanged()
{
    if (EnterNotification())
        valueChanged.Notify();
    // Called even when EnterNotification refused, so that the two calls stay paired.
    LeaveNotification();
}

CVST3HostParamsAdapter::CVST3HostParamsAdapter(IEditController* controller) : controller(controller)
{
    if (!controller)
        return;
    // This reference is held until DetachAll gives it back.
    controller->addRef();
    // A negative count from the plug-in becomes 0, and parameters beyond MaxParams are ignored.
    const int32 n = std::clamp<int32>(controller->getParameterCount(), 0, MaxParams);
    // Atomics cannot be moved and the parameter adapters keep pointers to their slots, so the
    // array is allocated once at its full size.
    pendingValues = std::make_unique<std::atomic<double>[]>(static_cast<size_t>(n));
    ids.assign(static_cast<size_t>(n), kNoParamId);
    int32_t lastAutomatable = -1;
    for (int32 i = 0; i < n; ++i) {
        pendingValues[static_cast<size_t>(i)].store(0.0);
        ParameterInfo parameter{};
        // A parameter that cannot be described keeps its index, with kNoParamId as id and 0 as
        // value, but no id leads to it.
        if (controller->getParameterInfo(i, parameter) != kResultOk)
            continue;
        if (parameter.flags & ParameterInfo::kCanAutomate) {
            exposedMap[parameter.id] = i;
            lastAutomatable = i;
        }
        // Should two parameters share an id, the later index replaces the earlier one.
        allMap[parameter.id] = i;
        ids[static_cast<size_t>(i)] = parameter.id;
        pendingValues[static_cast<size_t>(i)].store(Normalized(controller->getParamNormalized(parameter.id)));
    }
    // Adapters are made up to the last automatable parameter, including others in between, so that
    // an adapter's index equals the controller's. With five parameters of which 0 and 3 are
    // automatable, items holds four adapters, 0 to 3; parameter 4 has just a slot and an id. With
    // none automatable, items is empty.
    items.reserve(static_cast<size_t>(lastAutomatable + 1));
    for (int32_t i = 0; i <= lastAutomatable; ++i)
        items.push_back(std::make_unique<CVST3HostParamAdapter>(controller, i, &pendingValues[static_cast<size_t>(i)]));
}

int32_t CVST3HostParamsAdapter::FindParam(ParamID id) const
{
    auto it = allMap.find(id);
    return it == allMap.end() ? -1 : it->second;
}

// Finds automatable parameters alone; for others the answer is -1 even where FindParam knows the
// id.
int32_t CVST3HostParamsAdapter::FindExposedParam(ParamID id) const
{
    auto it = exposedMap.find(id);
    return it == exposedMap.end() ? -1 : it->second;
}

void CVST3HostParamsAdapter::OnPerformEdit(ParamID id, double value)
{
    if (!controller)
        return;
    // The slot is filled for a parameter that is not automatable too, so its edits are kept
    // although no listener is told. A value of 1.3 is stored as 1. The controller is not written
    // to, as the edit comes from the plug-in itself.
    const int32_t index = FindParam(id);
    if (index >= 0)
        pendingValues[static_cast<size_t>(index)].store(Normalized(value), std::memory_order_relaxed);
    if (CVST3HostParamAdapter* p = GetAdapter(FindExposedParam(id)))
        p->NotifyValueChanged();
}

void CVST3HostParamsAdapter::DetachAll()
{
    // The adapters are detached before the reference goes, so that none is left working with a
    // released controller. A second call finds controller null and releases nothing.
    for (auto& p : items)
        p->Detach();
    if (controller) {
        controller->release();
        controller = nullptr;
    }
}

tresult CVST3ComponentHandler::queryInterface(const TUID iid, void** obj)
{
    *obj = nullptr;
    if (IidEqual(iid, FUnknown::iid) || IidEqual(iid, IComponentHandler::iid))
        *obj = static_cast<IComponentHandler*>(this);
    else if (IidEqual(iid, IComponentHandler2::iid))
        *obj = static_cast<IComponentHandler2*>(this);
    else if (IidEqual(iid, IUnitHandler::iid))
        *obj = static_cast<IUnitHandler*>(this);
    else
        return kNoInterface;
    // Each interface base has its own address in the object, hence the separate casts above, but
    // they share one reference count.
    addRef();
    return kResultOk;
}

tresult CVST3ComponentHandler::beginEdit(ParamID id)
{
    // An edit of an unknown or non-automatable parameter is passed over, and the plug-in still
    // gets kResultOk.
    if (params)
        if (CVST3HostParamAdapter* p = params->GetAdapter(params->FindExposedParam(id)))
            p->BeginEdit();
    return kResultOk;
}

tresult CVST3ComponentHandler::performEdit(ParamID id, ParamValue value)
{
    if (params)
        params->OnPerformEdit(id, value);
    return kResultOk;
}

tresult CVST3ComponentHandler::endEdit(ParamID id)
{
    if (params)
        if (CVST3HostParamAdapter* p = params->GetAdapter(params->FindExposedParam(id)))
            p->EndEdit();
    return kResultOk;
}

} // namespace Pellit::Audio::VST3Host
