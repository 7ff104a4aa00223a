#pragma once

#include <list>
#include <memory>
#include <vector>

#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/Audio/PluginGUI/GeneralSettingsPane.h"
#include "Common/Pellit/Core/Value.h"
#include "Common/Pellit/DataModel/Objects/CaptureParamLink.h"
#include "Common/Pellit/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Graphics/Font.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Common/Pellit/GUI/Widget.h"
#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"
#include "Common/Pellit/GUI/Widgets/ScrollablePane.h"

namespace Pellit::Audio::Plugin {

// The "Control Input" or "Control Output" tab of the settings dialog: one row per parameter in which the
// user edits its MIDI CC and automation assignment, a row of masters that set a column for every row,
// a "Learn" button per row that takes channel and controller number from the MIDI messages received
// while it is on, and an optional "Use global setting" box that disables the whole grid. Edits go into
// the lent settings at once. GUI thread only.
class CMIDICCSettingsPane : public GUI::Widgets::CScrollablePane, private GUI::CWidgetEventsTarget
{
public:
    // Everything is borrowed and must outlive the pane; a row is shown for each setting that has a
    // parameter description of the same index. useGlobal may be null: its box is left out.
    CMIDICCSettingsPane(IConstMIDICCMessage& lastMessage,
                        const std::vector<const DataModel::Objects::IConstParamInfo*>& parameters,
                        Containers::IVector<IMIDICCSetting>& settings, Core::TIValue<bool>* useGlobal);
    CMIDICCSettingsPane(const CMIDICCSettingsPane&) = delete;
    CMIDICCSettingsPane& operator=(const CMIDICCSettingsPane&) = delete;
    ~CMIDICCSettingsPane() override;

    GUI::IWidgetEventsTarget* GetEventsTarget() override { return static_cast<GUI::CWidgetEventsTarget*>(this); }

    // GUI thread. Before the window exists: the output pane has an automation column and channels 1 to 16.
    void SetOutput(bool output) noexcept { isOutput = output; }
    bool IsOutput() const noexcept { return isOutput; }
    int32_t GetRowCount() const;
    int32_t GetSettingsCount() const { return settings.GetCount(); }

    // GUI thread, while the window exists: the grid's parameters, for the masters (column: "Autom.",
    // "MIDI", "Channel", "Response"; null for a column without master), the learn buttons and the
    // use-global box (null without it).
    DataModel::Objects::ICaptureParam* GetMaster(const char* column) const;
    DataModel::Objects::ICaptureParam* GetLearn(int32_t row) const;
    DataModel::Objects::ICaptureParam* GetUseGlobal() const { return useGlobalView.get(); }
    // Every native control of the grid and the masters, in the order made.
    const std::list<std::unique_ptr<GUI::CWidget>>& GetControls() const { return widgets; }

private:
    using CParam = DataModel::Objects::ICaptureParam;

    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void Clear();
    void LinkToUseGlobal(Core::IEnable& control);
    template <class P>
    P* Keep(P* param);
    DataModel::Objects::CMultipleCaptureParamLink* NewGroupLink(bool onlyOnChange);

    IConstMIDICCMessage& lastMessage;
    std::vector<const DataModel::Objects::IConstParamInfo*> parameters;
    Containers::IVector<IMIDICCSetting>& settings;
    Core::TIValue<bool>* useGlobal;
    bool isOutput = false;
    GUI::LightWidgets::CGraphicsLightWidget root;
    GUI::CLightWidgetAdapter content{&root, false};
    Graphics::CFont regularFont;
    Graphics::CFont headerFont;
    Graphics::CFont allParametersFont;
    std::list<std::unique_ptr<GUI::CWidget>> widgets;
    std::list<std::unique_ptr<GUI::ILightWidget>> lightWidgets;
    std::list<std::unique_ptr<DataModel::Objects::IConstCaptureParam>> params;
    std::list<std::unique_ptr<Core::IDestroy>> helpers;
    std::list<std::unique_ptr<DataModel::Objects::CCaptureParamLink>> learnLinks;
    std::list<std::unique_ptr<DataModel::Objects::CMultipleCaptureParamLink>> groupLinks;
    std::unique_ptr<TSettingsValueView<bool>> useGlobalView;
    DataModel::Objects::CMultipleCaptureParamLink* useGlobalLink = nullptr;
    std::vector<std::pair<const char*, CParam*>> masters;
    std::vector<CParam*> learns;
};

} // namespace Pellit::Audio::Plugin
