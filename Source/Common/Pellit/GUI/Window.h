#pragma once
// The creatable top-level window that every concrete window and dialog derives from: creation through the
// framework's window classes (registered per module), binding at WM_CREATE, the handler that turns
// messages into calls on the window's events and keyboard targets, and Tab navigation. GUI thread only.

#include <cstdint>

#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/WindowBase.h"

namespace Pellit::GUI {

class ICreatableWindow : public virtual IWindow, public virtual IChildCreate
{
public:
    // Creates the native window, owned by the parent when one is given.
    virtual bool Create(HWND parent) = 0;
};

class CWindow : public CWindowBase, public virtual ICreatableWindow
{
public:
    static constexpr const char* FrameClassSuffix = "::_Pellit_GUI_FrameWindowClass_";
    static constexpr const char* DialogClassSuffix = "::_Pellit_GUI_DialogWindowClass64_";
    static constexpr const char* GenericClassSuffix = "::_Pellit_GUI_GenericWindowClass_";
    static constexpr const char* NoCloseSuffix = "NoClose";

    CWindow();
    ~CWindow() override;

    // The host widget of the light widget, when there is one.
    bool CreateInLightWidget(ILightWidget& widget) override;
    // Owned by the window; the new window does not become its content.
    bool CreateInWindow(IWindow& window) override;
    bool CreateInWidget(IWidget& parent) override;
    bool Create(HWND parent) override = 0;
    virtual IWidgetEventsTarget& GetEventsTarget() { return eventsHandler; }
    virtual IKeyboardTarget& GetKeyboardTarget() { return keyboardTarget; }

    void HandleEvent(INativeEvent& event) override;

protected:
    // The frame class: WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN and the caller's bits.
    bool CreateWithFrameClass(HWND parent, uint32_t style, uint32_t exStyle);
    bool CreateToolWindow(HWND parent) { return CreateWithFrameClass(parent, 0, WS_EX_TOOLWINDOW); }
    // The dialog class: button-face background, a tool window.
    bool CreateWithDialogClass(HWND parent, uint32_t style);
    // The generic class, decorations from the option bits of CGenericWindow.
    bool CreateWithGenericClass(HWND parent, uint32_t options);

private:
    bool CreateWithClass(const char* suffix, int backgroundColor, uint32_t classStyle, HWND parent, uint32_t style,
                         uint32_t exStyle);
    void MoveFocusWithTab();

    static LRESULT CALLBACK ClassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    CNativeWidgetEventsHandler eventsHandler;
    CNativeKeyboardTarget keyboardTarget;
};

} // namespace Pellit::GUI
