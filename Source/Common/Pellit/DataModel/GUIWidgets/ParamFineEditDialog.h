#pragma once
// The small tool window in which the user types an exact value for a widget's parameter: one param text
// edit box that takes the focus at once; the window closes by itself on Enter, when the box loses the
// focus, on Escape, or when the window loses the focus. The parameter stays in one edit gesture while
// the window exists. GUI thread only; the param control is borrowed and must outlive the dialog.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Controls/ParamViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeTextWidgets.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/Window.h"

namespace Pellit::DataModel::GUIWidgets {

// Creates the edit box in a fine-edit dialog's content, fits the window around it with a 2-pixel margin,
// selects all its text and gives it the focus. GUI thread.
void PlaceFineEditBox(GUI::IWidget& content, GUI::Widgets::CTextEditBoxBase& editBox);

// The events target is a protected base: a derived class constructs and destroys its virtual bases.
class CGUISysParamFineEditDialog : public GUI::CWindow, protected GUI::CWidgetEventsTarget
{
public:
    explicit CGUISysParamFineEditDialog(Controls::IParamControl& control);
    CGUISysParamFineEditDialog(const CGUISysParamFineEditDialog&) = delete;
    CGUISysParamFineEditDialog& operator=(const CGUISysParamFineEditDialog&) = delete;
    ~CGUISysParamFineEditDialog() override;

    // GUI thread. A tool window owned by the given window.
    bool Create(HWND owner) override { return CreateToolWindow(owner); }
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    // GUI thread. Keeps the edit box's height.
    void SetEditBoxWidth(uint32_t width);
    CGUISysParamTextEditBox& GetEditBox() noexcept { return editBox; }

private:
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void DestroyNow();
    void DestroyUnlessFocused();
    void OnParamControlChanged();
    void RemoveListeners();

    CGUISysParamTextEditBox editBox;
    Core::TCommand<CGUISysParamFineEditDialog> destroyUnlessFocusedListener{
        this, &CGUISysParamFineEditDialog::DestroyUnlessFocused};
    Core::TCommand<CGUISysParamFineEditDialog> destroyNowListener{this, &CGUISysParamFineEditDialog::DestroyNow};
    Core::TCommand<CGUISysParamFineEditDialog> rebindListener{this, &CGUISysParamFineEditDialog::OnParamControlChanged};
    Controls::IParamControl* control;
    // The gesture this window holds on the param control.
    bool capturing = false;
};

} // namespace Pellit::DataModel::GUIWidgets
