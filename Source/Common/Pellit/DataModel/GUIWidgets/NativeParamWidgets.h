#pragma once
// The system's own check box, drop-down list and push button in front of a parameter or an action. The
// parameter widgets work on the parameter's position; the adapters are public parts for the builders to
// bind and configure. The model object is borrowed and must outlive the widget. GUI thread only.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/ParamTextViewer.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/Controls/StringViewer.h"
#include "Common/Pellit/GUI/Widgets/Button.h"
#include "Common/Pellit/GUI/Widgets/DropDownList.h"

namespace Pellit::DataModel::GUIWidgets {

// Checked while the position is above 0.5; a click writes position 1 or 0 in one edit gesture.
class CGUISysParamCheckBox : public GUI::Widgets::CCheckBoxBase
{
public:
    class CGUISysParamCheckBoxEventsHandler : public GUI::IButtonEventsHandler
    {
    public:
        explicit CGUISysParamCheckBoxEventsHandler(CGUISysParamCheckBox& owner) : owner(&owner) {}
        // GUI thread, after the box toggled its own mark.
        void OnClick() override;

    private:
        CGUISysParamCheckBox* owner;
    };

    explicit CGUISysParamCheckBox(Objects::ICaptureParam& param);
    CGUISysParamCheckBox(const CGUISysParamCheckBox&) = delete;
    CGUISysParamCheckBox& operator=(const CGUISysParamCheckBox&) = delete;
    ~CGUISysParamCheckBox() override;

    // GUI thread. The box shows the position at once.
    bool CreateInWidget(GUI::IWidget& parent) override;
    GUI::IButtonEventsHandler* GetEventsHandler() override { return &handler; }
    // GUI thread, on every position change: the mark follows the position, then the box repaints.
    void UpdateFromParam();
    Controls::CParamControl& GetControl() noexcept { return control; }

private:
    Controls::CParamControl control;
    Core::TCommand<CGUISysParamCheckBox> redrawListener{this, &CGUISysParamCheckBox::UpdateFromParam};
    CGUISysParamCheckBoxEventsHandler handler{*this};
};

// Item i of c stands for position i / (c - 1). With auto-fill the widget lists the parameter's positions
// itself, labelled with the parameter's text of each value, and rebuilds them when the configuration or
// the text format changes; without it the creator adds the items.
class CGUISysParamDropDownList : public GUI::Widgets::CDropDownListWidgetBase
{
public:
    // Auto-fill lists no more items than this, whatever positions count a skin gives: beyond it the items
    // are spread evenly over the positions, first and last included.
    static constexpr int32_t MaxItems = 1 << 16;

    class CGUISysParamDropDownListEventsHandler : public IDropDownListEventsHandler
    {
    public:
        explicit CGUISysParamDropDownListEventsHandler(CGUISysParamDropDownList& owner) : owner(&owner) {}
        // GUI thread, while the native list notifies its parent.
        void OnSelectionEndOk() override {}
        void OnSelectionChanged(int32_t index) override;
        void OnSelectionEndCancel() override;

        bool active = true;

    private:
        CGUISysParamDropDownList* owner;
    };

    CGUISysParamDropDownList(Objects::ICaptureParam& param, bool autoFill);
    CGUISysParamDropDownList(const CGUISysParamDropDownList&) = delete;
    CGUISysParamDropDownList& operator=(const CGUISysParamDropDownList&) = delete;
    ~CGUISysParamDropDownList() override;

    // GUI thread. Fills the list when auto-fill is on, then selects the position.
    bool CreateInWidget(GUI::IWidget& parent) override;
    IDropDownListEventsHandler* GetEventsHandler() override { return &handler; }
    // GUI thread. Rebuilds the items when auto-fill is on and the list exists; a continuous parameter
    // leaves them as they are.
    void FillItems();
    // GUI thread, on every position change: selects the item nearest to the position, then repaints.
    void UpdateFromParam();
    Controls::CParamControl& GetControl() noexcept { return control; }
    Controls::CParamTextViewer& GetTextViewer() noexcept { return textViewer; }
    bool IsAutoFill() const noexcept { return autoFill; }

private:
    Controls::CParamControl control;
    Controls::CParamTextViewer textViewer;
    Core::TCommand<CGUISysParamDropDownList> refillListener{this, &CGUISysParamDropDownList::FillItems};
    Core::TCommand<CGUISysParamDropDownList> redrawListener{this, &CGUISysParamDropDownList::UpdateFromParam};
    CGUISysParamDropDownListEventsHandler handler{*this};
    bool autoFill;
};

// Runs the action on a click while the action is enabled; enabled and captioned as the action is.
class CGUISysActionButton : public GUI::Widgets::CButton
{
public:
    explicit CGUISysActionButton(Objects::IConstAction& action);
    CGUISysActionButton(const CGUISysActionButton&) = delete;
    CGUISysActionButton& operator=(const CGUISysActionButton&) = delete;
    ~CGUISysActionButton() override;

    // GUI thread, for every click before the button's click events.
    void OnClicked() override;
    Controls::CActionControl& GetActionControl() noexcept { return actionControl; }

private:
    void OnActionEnabledChanged();
    void OnActionChanged();

    Controls::CActionControl actionControl;
    Core::TCommand<CGUISysActionButton> enabledListener{this, &CGUISysActionButton::OnActionEnabledChanged};
    Core::TCommand<CGUISysActionButton> actionListener{this, &CGUISysActionButton::OnActionChanged};
};

} // namespace Pellit::DataModel::GUIWidgets
