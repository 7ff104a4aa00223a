#pragma once

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Pellit/Audio/Plugin/MIDICCMessage.h"
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/Audio/PluginGUI/MIDILearner.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/DataModel/Capture/CaptureCommands.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/GUIWidgets/ParamTextControl.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Graphics/Font.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Common/Pellit/GUI/Widget.h"
#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"
#include "Common/Pellit/GUI/Window.h"

namespace Pellit::Audio::Plugin {

// The small window that edits one parameter's MIDI CC setting: automation (output parameters only), MIDI
// on or off, channel, controller number, learning, response curve and the parameter range that the MIDI
// range covers. Every edit goes straight to the setting; there is no "Ok" or "Cancel". Each edit in a
// control is one gesture on the lent capture and notifies the change events as it begins. The object
// outlives its window: closing it (close box or Escape) turns learning off, and the window can be made
// again. GUI thread only.
class CGUIControlSetupDialog : public GUI::CWindow, private GUI::CWidgetEventsTarget
{
public:
    // Everything is borrowed and must outlive the dialog. Creates no window.
    CGUIControlSetupDialog(IMIDICCSetting& setting, IConstMIDICCMessage& source,
                           const DataModel::Objects::IConstParamInfo& parameter, Core::ICapture& gesture, bool output);
    CGUIControlSetupDialog(const CGUIControlSetupDialog&) = delete;
    CGUIControlSetupDialog& operator=(const CGUIControlSetupDialog&) = delete;
    ~CGUIControlSetupDialog() override;

    // GUI thread. The dialog window class, owned by the given window.
    bool Create(HWND owner) override { return CreateWithDialogClass(owner, 0); }
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }

    // GUI thread: notified when an edit in one of the controls begins.
    Core::IEventProvider& GetChangeEventProvider() noexcept { return changeEvents; }

    // GUI thread: the dialog's parameter of that id ("automationEnabled", "midiEnabled", "channel",
    // "number", "curve", "min", "max", "learn"), null when the dialog has none of that id.
    DataModel::Objects::ICaptureParam* GetParam(const char* id) const;
    // GUI thread: the controls of the open window, in the order of their columns.
    const std::list<std::unique_ptr<GUI::CWidget>>& GetControls() const noexcept { return widgets; }
    // GUI thread: the texts of the open window that show and drag the minimum and the maximum.
    const std::vector<DataModel::GUIWidgets::CGUIParamTextControl*>& GetRangeTexts() const noexcept
    {
        return rangeTexts;
    }
    bool IsOutput() const noexcept { return isOutput; }
    bool IsLearning() const { return learner.IsEnabled(); }

private:
    using CParam = DataModel::Objects::ICaptureParam;

    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void AddParam(const char* id, CParam* param);
    void Register(Core::IConstCapture& control);
    void Clear();
    void NotifyChange() { changeEvents.Notify(); }

    const DataModel::Objects::IConstParamInfo& parameter;
    Core::ICapture& gesture;
    bool isOutput;
    // Made before the model, whose "learn" parameter listens to it.
    CMIDILearner learner;
    // The dialog's own model: its parameters by id, in the order made.
    std::vector<std::pair<std::string, std::unique_ptr<CParam>>> model;
    GUI::LightWidgets::CGraphicsLightWidget root;
    GUI::CLightWidgetAdapter content{&root, false};
    Graphics::CFont regularFont;
    Graphics::CFont boldFont;
    std::list<std::unique_ptr<GUI::CWidget>> widgets;
    std::list<std::unique_ptr<GUI::ILightWidget>> lightWidgets;
    std::vector<Core::IConstCapture*> controls;
    std::vector<DataModel::GUIWidgets::CGUIParamTextControl*> rangeTexts;
    // A control's gesture is the edited parameter's gesture.
    DataModel::CCaptureCommand captureCommand{&gesture, &Core::ICapture::Capture};
    DataModel::CCaptureCommand releaseCommand{&gesture, &Core::ICapture::Release};
    Core::CEventProvider changeEvents;
    Core::TCommand<CGUIControlSetupDialog> notifyCommand{this, &CGUIControlSetupDialog::NotifyChange};
};

} // namespace Pellit::Audio::Plugin
