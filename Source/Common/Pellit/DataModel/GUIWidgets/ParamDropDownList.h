#pragma once
// An image button that opens a popup menu of a parameter's positions, with a check mark at the current
// one; choosing an entry sets the parameter to it. Arrow keys and "+"/"-" step through the positions,
// "d" and a right click reset to the default. GUI thread only; the parameter is borrowed and must
// outlive the widget.

#include <cstdint>

#include "Common/Pellit/Core/Enable.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Holder.h"
#include "Common/Pellit/DataModel/Controls/ParamTextViewer.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/ActionButton.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/GUI/InputTargets.h"

namespace Pellit::DataModel::GUIWidgets {

// The action of the drop-down button: builds the menu of the positions, runs it at the widget's centre
// and writes the chosen position in one edit gesture.
class CDropDownListButtonAction : public Core::CEnable, public virtual Objects::IConstAction
{
public:
    // No menu lists more entries than this, whatever positions count a skin gives: beyond it the entries
    // are spread evenly over the positions (first and last included) and the keys still step through all.
    static constexpr int32_t MaxEntries = 1 << 16;

    // The widget may be null and set later; without it, or outside a window, Execute shows nothing.
    CDropDownListButtonAction(GUI::ILightWidget* widget, Objects::ICaptureParam& param);
    CDropDownListButtonAction(const CDropDownListButtonAction&) = delete;
    CDropDownListButtonAction& operator=(const CDropDownListButtonAction&) = delete;
    ~CDropDownListButtonAction() override;

    // GUI thread. Runs the menu's modal loop.
    void Execute() override;
    bool IsExecuting() const override { return runningCount != 0; }
    Core::IEventProvider& GetExecuteEventProvider() override { return runningEvents; }
    const Objects::IConstActionInfo& GetInfo() const override { return info; }
    bool IsEnabled() const override { return CEnable::IsEnabled(); }
    Core::IEventProvider& GetEventProvider() override { return CEnable::GetEventProvider(); }

    // GUI thread.
    void SetWidget(GUI::ILightWidget* newWidget) noexcept { widget = newWidget; }
    Controls::CParamControl& GetControl() noexcept { return control; }
    Controls::CParamTextViewer& GetTextViewer() noexcept { return textViewer; }

private:
    void Run();

    Objects::CActionInfo info;
    // The text viewer's parameter until it is connected to another: it takes the control's description, so
    // that the formatter labels the entries in the parameter's unit and value texts.
    Objects::CCaptureParam sampleParam;
    int32_t runningCount = 0;
    Core::CEventProvider runningEvents;
    GUI::ILightWidget* widget;
    Controls::CParamControl control;
    Controls::CParamTextViewer textViewer;
};

// In front of the button's own handler: keyboard steps through the positions and a right-click reset.
// Every event goes on to the wrapped targets after its own handling.
class CSkinParamDropDownUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget
{
public:
    CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                  Controls::CParamControl& control);

    // GUI thread. Opens the gesture that the key-up of the step ends; a parameter of fewer than two
    // positions does not move.
    void MoveBy(int32_t steps);

    // ---- IMouseTarget and IKeyboardTarget, GUI thread, from the light widget's host ----
    void OnRightClick(const GUI::IMouseEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool AcceptsKey(const GUI::IKeyEvent& event) override;

private:
    Controls::CParamControl* control;
    // A "+" or "-" is held: its key-up has no character, only the code of a plain key.
    bool characterHeld = false;
};

class CGUIImageParamDropDownList : private Core::THolder<CDropDownListButtonAction, 0>, public CGUIImageActionButton
{
public:
    explicit CGUIImageParamDropDownList(Objects::ICaptureParam& param);
    ~CGUIImageParamDropDownList() override;

    GUI::IKeyboardTarget& GetKeyboardHandler() override { return dropDownControl; }
    GUI::IMouseTarget& GetMouseHandler() override { return dropDownControl; }

    CDropDownListButtonAction& GetAction() noexcept { return GetHeld(); }
    // The param control of the action: the builder binds and configures the parameter through it.
    Controls::CParamControl& GetControl() noexcept { return GetHeld().GetControl(); }
    CSkinParamDropDownUserControl& GetDropDownControl() noexcept { return dropDownControl; }

private:
    CSkinParamDropDownUserControl dropDownControl;
};

} // namespace Pellit::DataModel::GUIWidgets
