#pragma once
// The push button and the automatic check box over the system "Button" control. Every click, whether by
// the mouse, Return, Space or a programmatic click, reaches the widget as the control's BN_CLICKED that
// the parent reflects back to it; setting the check state programmatically notifies nobody. GUI thread.

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/GUI/DefaultButtonManager.h"
#include "Common/Pellit/GUI/Widget.h"

namespace Pellit::GUI {

class IButtonEventsHandler
{
public:
    virtual void OnClick() = 0;
    virtual ~IButtonEventsHandler() = default;
};

} // namespace Pellit::GUI

namespace Pellit::GUI::Widgets {

class CButton : public CWidget, public virtual IButton
{
public:
    CButton();
    ~CButton() override;

    // Applies the stored caption and default flag; false (and nothing applied) when no window was made.
    bool CreateInWidget(IWidget& parent) override;
    void HandleEvent(INativeEvent& event) override;

    // Runs on every click, before the click events.
    virtual void OnClicked() {}

    // A null text is an empty caption.
    void SetText(const char* text);
    // The window's text while the window exists; owned by the button.
    const char* GetText();
    Core::IEventProvider& GetClickEventProvider() { return clickEvents; }

    // Kept without a window and applied at creation.
    void SetDefault(bool isDefault) override;
    bool IsDefault() const noexcept { return isDefault; }
    void Click() override;

private:
    Core::CEventProvider clickEvents;
    Core::CCharString caption;
    bool isDefault = false;
};

// Abstract: a derived class supplies the handler told of each click before the click events.
class CCheckBoxBase : public CWidget
{
public:
    CCheckBoxBase();
    ~CCheckBoxBase() override;

    // The stored caption is not given to the new window: callers set it after creating the box.
    bool CreateInWidget(IWidget& parent) override;
    void HandleEvent(INativeEvent& event) override;

    virtual IButtonEventsHandler* GetEventsHandler() = 0;

    void SetText(const char* text);
    const char* GetText();
    // Kept without a window and applied at creation.
    void SetPushLike(bool pushLike);
    bool IsPushLike() const noexcept { return pushLike; }
    bool IsChecked();
    void SetChecked(bool checked);
    Core::IEventProvider& GetClickEventProvider() { return clickEvents; }

private:
    Core::CEventProvider clickEvents;
    Core::CCharString caption;
    bool pushLike = false;
};

} // namespace Pellit::GUI::Widgets
