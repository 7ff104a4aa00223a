/*
 * Presents a sub-skin's source and model values as one property value, held in a cache. Change
 * events from the sub-skin are passed on to the property's listeners, and a model change also
 * marks the cached state as stale. GetValue saves the model again only when the state is stale,
 * and SetValue fills the cache and hands it to the sub-skin. After Disconnect the cache is
 * answered as it last stood and SetValue does nothing.
 */
#include "Common/Pellit/AppEngine/UI/SubSkinPersistentWrapper.h"

#include "Common/Pellit/AppEngine/UI/SubSkinLightWidget.h"

namespace Pellit::AppEngine {

using Listener = Core::TCommand<CSubSkinPersistentWrapper>;

CSubSkinPersistentWrapper::CSubSkinPersistentWrapper(CGUISubSkinLightWidget* subSkin)
    : subSkin(subSkin),
      sourceFileListener(new Listener(this, &CSubSkinPersistentWrapper::OnSourceChanged)),
      innerSourceListener(new Listener(this, &CSubSkinPersistentWrapper::OnSourceChanged)),
      stateListener(new Listener(this, &CSubSkinPersistentWrapper::OnStateChanged))
{
    subSkin->GetSourceFileEvents().AddNotify(sourceFileListener);
    subSkin->GetInnerSourceEvents().AddNotify(innerSourceListener);
    subSkin->GetSkinUI().GetModel().GetPersistentValueEvents().AddNotify(stateListener);
}

CSubSkinPersistentWrapper::~CSubSkinPersistentWrapper() { Disconnect(); }

void CSubSkinPersistentWrapper::OnStateChanged()
{
    // Changes that arrive while SetValue runs come from the values it is handing over, so they do
    // not make the cache stale. Listeners are told in either case.
    if (!setting)
        stateDirty = true;
    valueChangedEvents.Notify();
}

const DataModel::Objects::IDynamicPropertyValue& CSubSkinPersistentWrapper::GetValue() const
{
    if (subSkin == nullptr)
        return cache;
    if (stateDirty) {
        subSkin->SaveModelState(cache.GetState());
        stateDirty = false;
    }
    // The source is read on every call, so only the model values depend on the stale flag. The
    // result refers to the cache, and a later call can change what the caller holds.
    cache.SetSource(subSkin->GetSource());
    cache.SetSourceType(subSkin->GetSourceType());
    return cache;
}

void CSubSkinPersistentWrapper::SetValue(const DataModel::Objects::IDynamicPropertyValue& value)
{
    if (subSkin == nullptr)
        return;
    setting = true;
    const auto* data = static_cast<const CSubSkinPersistentData*>(value.GetObject(CSubSkinPersistentData::ClassId));
    if (data != nullptr) {
        // GetValue returns the cache itself, so a caller may pass it straight back; copying it
        // onto itself is skipped.
        if (data != &cache) {
            cache.SetSourceType(data->GetSourceType());
            cache.SetSource(data->GetSource());
            cache.GetState() = data->GetState();
        }
        // The sub-skin takes these values: the cache holds them already.
        stateDirty = false;
    } else {
        // The element's own source: an inline sub-skin keeps its markup.
        cache.SetSource(subSkin->GetElementSource());
        cache.SetSourceType(subSkin->GetElementSourceType());
        cache.GetState().Clear();
        // The state handed over is empty, while the loaded skin may have values of its own, so the
        // next GetValue must read them from the model.
        stateDirty = true;
    }
    subSkin->SetSource(cache.GetSource(), cache.GetSourceType(), &cache.GetState());
    setting = false;
}

void CSubSkinPersistentWrapper::Capture()
{
    if (captured)
        return;
    captured = true;
    captureEvents.Notify();
}

void CSubSkinPersistentWrapper::Release()
{
    if (!captured)
        return;
    captured = false;
    releaseEvents.Notify();
}

void CSubSkinPersistentWrapper::Disconnect()
{
    // The destructor calls this again after the model's disconnection; the null pointer makes the
    // second call do nothing.
    if (subSkin == nullptr)
        return;
    Core::INotify* listener = sourceFileListener;
    subSkin->GetSourceFileEvents().RemoveNotify(listener, true);
    listener = innerSourceListener;
    subSkin->GetInnerSourceEvents().RemoveNotify(listener, true);
    listener = stateListener;
    subSkin->GetSkinUI().GetModel().GetPersistentValueEvents().RemoveNotify(listener, true);
    sourceFileListener = innerSourceListener = stateListener = nullptr;
    subSkin = nullptr;
}

} // namespace Pellit::AppEngine
