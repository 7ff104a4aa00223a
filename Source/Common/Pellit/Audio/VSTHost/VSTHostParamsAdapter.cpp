/*
 * Presents each parameter of a plug-in as a model value, asking the plug-in for the value afresh
 * rather than keeping a copy. Edits made through SetValue, Capture and Release go to the host
 * callback; listeners are woken only by the Notify methods, which that callback uses. One atomic
 * flag tracks the edit gesture, whichever side began it.
 */
#include "Common/Pellit/Audio/VSTHost/VSTHostParamsAdapter.h"

#include "Common/Pellit/Core/CLocale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Pellit::Audio::VSTHost {

namespace {

char* NewText(const char* s)
{
    const size_t n = std::strlen(s);
    char* t = new char[n + 1];
    std::memcpy(t, s, n + 1);
    return t;
}

} // namespace

void CVSTHostParamAdapter::CVSTParamInfoAdapter::ValueToText(double value, char** text) const
{
    AEffect* effect = owner.GetEffect();
    if (!effect) {
        *text = NewText("");
        return;
    }
    // The plug-in can only describe the value it holds now. Rounding to float first lets 0.1
    // match: as a double it differs from the float the plug-in stores.
    if (static_cast<double>(static_cast<float>(value)) == owner.GetValue()) {
        Core::CCharString shown = owner.texts.Ask(effect, effGetParamDisplay, owner.GetIndex());
        if (!shown.IsEmpty()) {
            *text = NewText(shown.c_str());
            return;
        }
    }
    char number[64];
    // uselocale changes only the calling thread, so other threads keep their number format while
    // this one prints.
    locale_t previous = uselocale(Core::GetCLocale());
    std::snprintf(number, sizeof(number), "%.2f", value);
    uselocale(previous);
    *text = NewText(number);
}

bool CVSTHostParamAdapter::CVSTParamInfoAdapter::TextToValue(const char* text, double* value) const
{
    if (!text)
        return false;
    char* end = nullptr;
    const double v = Core::StrToDoubleC(text, &end);
    // Nothing was parsed, so *value stays untouched.
    if (end == text)
        return false;
    *value = v;
    return true;
}

DataModel::Objects::IParamValueToText* CVSTHostParamAdapter::CVSTParamInfoAdapter::Clone() const
{
    // The copy still refers to the same parameter, so it must not outlive it.
    auto* copy = new CVSTParamInfoAdapter(owner);
    copy->label = label;
    copy->name = name;
    return copy;
}

CVSTHostParamAdapter::CVSTHostParamAdapter(int32_t index, AEffect* effect, audioMasterCallback host,
                                           CPluginTexts* shared)
    : index(index),
      effect(effect),
      host(host),
      texts(shared ? *shared : ownTexts),
      info(*this)
{
    if (effect) {
        info.name = texts.Ask(effect, effGetParamName, index);
        info.label = texts.Ask(effect, effGetParamLabel, index);
        // Asked once here so that a plug-in overrunning its display text is refused when it loads.
        texts.Ask(effect, effGetParamDisplay, index);
    }
}

double CVSTHostParamAdapter::GetValue() const
{
    if (!effect || !effect->getParameter)
        return 0.0;
    // Values are normalised; whatever else a plug-in answers must not reach mapped parameters.
    const float v = effect->getParameter(effect, index);
    // NaN is tested separately because std::clamp would let it through. An answer of 1.5 becomes
    // 1.0.
    return std::isnan(v) ? 0.0 : static_cast<double>(std::clamp(v, 0.0f, 1.0f));
}

void CVSTHostParamAdapter::SetValue(double value)
{
    if (!effect || !effect->setParameter)
        return;
    const float f = static_cast<float>(value);
    const float current = effect->getParameter ? effect->getParameter(effect, index) : 0.0f;
    if (current == f)
        return;
    // The plug-in is set before the report, so a listener that reads GetValue on being notified
    // finds the new value.
    effect->setParameter(effect, index, f);
    if (host)
        host(effect, audioMasterAutomate, index, 0, nullptr, f);
}

void CVSTHostParamAdapter::Capture()
{
    // The exchange lets only the first of several Captures report a gesture, until a Release or
    // the plug-in's own end of edit clears the flag.
    if (editing.exchange(true))
        return;
    if (host)
        host(effect, audioMasterBeginEdit, index, 0, nullptr, 0.0f);
}

void CVSTHostParamAdapter::Release()
{
    // A Release without an open gesture reports nothing, so the host never sees an end without a
    // begin from here.
    if (!editing.exchange(false))
        return;
    if (host)
        host(effect, audioMasterEndEdit, index, 0, nullptr, 0.0f);
}

void CVSTHostParamAdapter::NotifyBeginEdit()
{
    // Stored before notifying, so that a listener asking IsCaptured already gets true.
    editing.store(true);
    captured.Notify();
}

void CVSTHostParamAdapter::NotifyEndEdit()
{
    editing.store(false);
    released.Notify();
}

void CVSTHostParamAdapter::SetParameterDirect(double value) noexcept
{
    if (effect && effect->setParameter)
        effect->setParameter(effect, index, static_cast<float>(value));
}

CVSTHostParamsAdapter::CVSTHostParamsAdapter(AEffect* effect, audioMasterCallback host, CPluginTexts& texts)
{
    // A plug-in announcing more is refused by its loader; nothing of it is hosted.
    const int32_t n = effect && effect->numParams > 0 && effect->numParams <= MaxParams ? effect->numParams : 0;
    items.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        items.push_back(std::make_unique<CVSTHostParamAdapter>(i, effect, host, &texts));
}

const Plugin::IProcessorParam* CVSTHostParamsAdapter::GetItem(int32_t i) const
{
    return i >= 0 && i < GetCount() ? items[static_cast<size_t>(i)].get() : nullptr;
}

Plugin::IProcessorParam* CVSTHostParamsAdapter::GetItem(int32_t i)
{
    return i >= 0 && i < GetCount() ? items[static_cast<size_t>(i)].get() : nullptr;
}

CVSTHostParamAdapter* CVSTHostParamsAdapter::GetAdapter(int32_t i) noexcept
{
    // The host callback passes on whatever index the plug-in sent; one out of range gives null,
    // which the callback skips.
    return i >= 0 && i < GetCount() ? items[static_cast<size_t>(i)].get() : nullptr;
}

} // namespace Pellit::Audio::VSTHost
