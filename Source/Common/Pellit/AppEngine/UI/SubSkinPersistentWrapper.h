#pragma once

#include "Common/Pellit/AppEngine/UI/SubSkinPersistentData.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"

namespace Pellit::AppEngine {

class CGUISubSkinLightWidget;

// The model property behind "<id>.persistent_data" of a persistent sub-skin: the sub-skin's source and
// model values as one custom property value, so that the parent skin's state saves and restores what
// the sub-skin shows. GUI thread only (the parent's model thread).
class CSubSkinPersistentWrapper : public virtual DataModel::Objects::ICaptureCustomProperty,
                                  public virtual Core::IDisconnect
{
public:
    // The sub-skin is borrowed and must outlive the wrapper or its Disconnect.
    explicit CSubSkinPersistentWrapper(CGUISubSkinLightWidget* subSkin);
    CSubSkinPersistentWrapper(const CSubSkinPersistentWrapper&) = delete;
    CSubSkinPersistentWrapper& operator=(const CSubSkinPersistentWrapper&) = delete;
    ~CSubSkinPersistentWrapper() override;

    // GUI thread: fired when the sub-skin's source or model values change.
    Core::IEventProvider& GetValueChangedEventProvider() override { return valueChangedEvents; }
    // GUI thread: the sub-skin's source, source type and model values (read again when they changed).
    const DataModel::Objects::IDynamicPropertyValue& GetValue() const override;
    // GUI thread: sub-skin persistent data load its source with its values; any other value the
    // element's own source (its file, else its markup) with empty values.
    void SetValue(const DataModel::Objects::IDynamicPropertyValue& value) override;
    // GUI thread: one gesture at a time.
    Core::IEventProvider& GetCaptureEventProvider() override { return captureEvents; }
    Core::IEventProvider& GetReleaseEventProvider() override { return releaseEvents; }
    bool IsCaptured() const override { return captured; }
    void Capture() override;
    void Release() override;
    // GUI thread: an empty description.
    const DataModel::Objects::IConstCustomPropertyInfo& GetInfo() const override { return info; }
    const DataModel::Objects::IConstCustomPropertyInfo& GetInfo() override { return info; }
    // GUI thread (the model's disconnection): stops following the sub-skin.
    void Disconnect() override;

    bool IsStateDirty() const noexcept { return stateDirty; }

private:
    void OnSourceChanged() { valueChangedEvents.Notify(); }
    void OnStateChanged();

    DataModel::Objects::CCustomPropertyInfo info;
    Core::CEventProvider valueChangedEvents;
    Core::CEventProvider captureEvents;
    Core::CEventProvider releaseEvents;
    CGUISubSkinLightWidget* subSkin;
    Core::TCommand<CSubSkinPersistentWrapper>* sourceFileListener;
    Core::TCommand<CSubSkinPersistentWrapper>* innerSourceListener;
    Core::TCommand<CSubSkinPersistentWrapper>* stateListener;
    mutable CSubSkinPersistentData cache;
    bool captured = false;
    mutable bool stateDirty = true;
    bool setting = false;
};

} // namespace Pellit::AppEngine
