#pragma once
// The small tool window in which the user types the text of a string: one string edit box that takes the
// focus at once and writes the string at every keystroke; the window closes by itself on Enter, when the
// box loses the focus, on Escape, or when the window loses the focus. The string stays in one edit
// gesture while the window exists; there is no cancel. GUI thread only; the string is borrowed and must
// outlive the dialog.

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeTextWidgets.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/Window.h"

namespace Pellit::DataModel::GUIWidgets {

// The events target is a protected base: a derived class constructs and destroys its virtual bases.
class CGUISysStringFineEditDialog : public GUI::CWindow, protected GUI::CWidgetEventsTarget
{
public:
    explicit CGUISysStringFineEditDialog(Objects::ICaptureString& string);
    CGUISysStringFineEditDialog(const CGUISysStringFineEditDialog&) = delete;
    CGUISysStringFineEditDialog& operator=(const CGUISysStringFineEditDialog&) = delete;
    ~CGUISysStringFineEditDialog() override;

    // GUI thread. A tool window owned by the given window.
    bool Create(HWND owner) override { return CreateToolWindow(owner); }
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    // GUI thread. Keeps the edit box's height.
    void SetEditBoxWidth(uint32_t width);
    CGUISysStringEditBox& GetEditBox() noexcept { return editBox; }

private:
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void DestroyNow();
    void DestroyUnlessFocused();
    void RemoveListeners();
    void EndGesture();

    CGUISysStringEditBox editBox;
    Core::TCommand<CGUISysStringFineEditDialog> destroyUnlessFocusedListener{
        this, &CGUISysStringFineEditDialog::DestroyUnlessFocused};
    Core::TCommand<CGUISysStringFineEditDialog> destroyNowListener{this, &CGUISysStringFineEditDialog::DestroyNow};
    Objects::ICaptureString* string;
    // The gesture this window holds on the string.
    bool capturing = false;
};

} // namespace Pellit::DataModel::GUIWidgets
