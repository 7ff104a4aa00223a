#pragma once

#include <list>
#include <memory>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/DataModel/Capture/CaptureText.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueWrapper.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeParamWidgets.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeTextWidgets.h"
#include "Common/Pellit/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Common/Pellit/GUI/LightWidgets/TextLightWidget.h"
#include "Common/Pellit/GUI/Widgets/Button.h"
#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"
#include "Common/Pellit/GUI/Widgets/ScrollablePane.h"
#include "Common/Pellit/GUI/Widgets/TextEditBox.h"

namespace Pellit::Audio::Plugin {

// A value seen as a parameter through an access object (a Get and a Set), which the view holds: every
// read asks the value, every write goes to it. GUI thread.
template <class Access>
struct TAccessHolder
{
    Access access;
};

template <class Access, class G>
class TAccessView : private TAccessHolder<Access>,
                    public DataModel::TCaptureValueWrapper<Access, DataModel::Objects::IConstParamInfo,
                                                           DataModel::Objects::CParamInfo, G>
{
    using Wrapper =
        DataModel::TCaptureValueWrapper<Access, DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo, G>;

public:
    // changed: the value's own change event, or null.
    TAccessView(Access access, Core::IEventProvider* changed, const DataModel::Objects::IConstParamInfo& info)
        : TAccessHolder<Access>{access},
          Wrapper(&this->access, &Access::Get, &Access::Set, nullptr, nullptr, changed, nullptr, nullptr)
    {
        this->GetInfoObject().CopyFrom(info);
    }
};

// A lent value of the dialog.
template <class T>
struct TValueAccess
{
    Core::TIValue<T>* value;
    T Get() const { return value->GetValue(); }
    void Set(T x) { value->SetValue(x); }
};
template <class T>
using TSettingsValueView = TAccessView<TValueAccess<T>, T>;

// A control's (or a link's) enabled state.
struct CEnableAccess
{
    Core::IEnable* object;
    bool Get() const { return object->IsEnabled(); }
    void Set(bool enabled) { object->SetEnabled(enabled); }
};
using CEnabledStateView = TAccessView<CEnableAccess, bool>;

// Makes a boolean view of the value.
template <class T>
TSettingsValueView<T>* MakeValueView(Core::TIValue<T>& value, const DataModel::Objects::IConstParamInfo& info)
{
    return new TSettingsValueView<T>(TValueAccess<T>{&value}, &value.GetValueChangedEventProvider(), info);
}

// Makes the view of a control's enabled state. GUI thread.
CEnabledStateView* MakeEnabledStateView(Core::IEnable& control);

// The "General" tab of the settings dialog: the skin file path with its file chooser, the choice to use
// the global skin instead (when given) and the output data refresh rate (when given). It writes only into
// the values it is lent, which must outlive it. GUI thread only.
class CGeneralSettingsPane : public GUI::Widgets::CScrollablePane, private GUI::CWidgetEventsTarget
{
public:
    // useGlobalSkin and refreshRate may be null: their rows are left out.
    CGeneralSettingsPane(DataModel::CCaptureText& skinPath, Core::TIValue<bool>* useGlobalSkin,
                         Core::TIValue<double>* refreshRate);
    CGeneralSettingsPane(const CGeneralSettingsPane&) = delete;
    CGeneralSettingsPane& operator=(const CGeneralSettingsPane&) = delete;
    ~CGeneralSettingsPane() override;

    GUI::IWidgetEventsTarget* GetEventsTarget() override { return static_cast<GUI::CWidgetEventsTarget*>(this); }

    // GUI thread: the file chooser of the "Browse..." button. The path takes the chosen file; a cancelled
    // choice changes nothing.
    void Browse();

    GUI::Widgets::CTextEditBoxBase& GetPathField() noexcept { return pathField; }
    GUI::Widgets::CButton& GetBrowseButton() noexcept { return browseButton; }
    DataModel::GUIWidgets::CGUISysParamCheckBox* GetUseGlobalCheckBox() noexcept { return useGlobalCheckBox.get(); }
    DataModel::GUIWidgets::CGUISysParamTextEditBox* GetRateField() noexcept { return rateField.get(); }

private:
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    // Disables the control while "Use global skin" is ticked.
    void LinkToUseGlobal(Core::IEnable& control);

    Core::TCommand<CGeneralSettingsPane> browseCommand{this, &CGeneralSettingsPane::Browse};
    GUI::LightWidgets::CGraphicsLightWidget root;
    GUI::CLightWidgetAdapter content{&root, false};
    GUI::Widgets::CTextEditBoxBase pathField;
    GUI::LightWidgets::CTextLightWidget pathLabel{true};
    GUI::Widgets::CButton browseButton;
    GUI::LightWidgets::CTextLightWidget useGlobalLabel{true};
    GUI::LightWidgets::CTextLightWidget rateLabel{true};
    GUI::LightWidgets::CTextLightWidget unitLabel{true};
    std::unique_ptr<DataModel::Objects::CMultipleCaptureParamLink> useGlobalLink;
    std::unique_ptr<TSettingsValueView<bool>> useGlobalView;
    std::unique_ptr<TSettingsValueView<double>> rateView;
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamCheckBox> useGlobalCheckBox;
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamTextEditBox> rateField;
    std::list<std::unique_ptr<CEnabledStateView>> enabledViews;
};

} // namespace Pellit::Audio::Plugin
