#pragma once
// The default push button of a window: Return clicks it. A registered button becomes the default whenever
// its focus changes. GUI thread only.

#include <vector>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::GUI {

// What a window's default-button handling needs of a push button.
class IButton : public virtual IWidget
{
public:
    virtual void SetDefault(bool isDefault) = 0;
    virtual void Click() = 0;
};

class CDefaultButtonManager
{
public:
    CDefaultButtonManager() = default;
    CDefaultButtonManager(const CDefaultButtonManager&) = delete;
    CDefaultButtonManager& operator=(const CDefaultButtonManager&) = delete;
    virtual ~CDefaultButtonManager();

    // The button (borrowed, must outlive its registration) becomes the default when it gains or loses
    // the focus.
    void RegisterButton(IButton* button);
    // Registers a new button first; the previous default loses the look, the new one gets it. Null only
    // forgets the stored button, which keeps its look.
    void SetDefaultButton(IButton* button);
    IButton* GetDefaultButton() const noexcept { return defaultButton; }
    // Unsubscribes every registered button; the stored default stays.
    void RemoveAllButtons();
    // Unsubscribes and forgets one button, also as the default.
    void RemoveButton(IButton* button);

    class CButtonFocusCommand : public Core::ICommand, public Core::INotify
    {
    public:
        CButtonFocusCommand(CDefaultButtonManager& manager, IButton& button) noexcept : manager(manager), button(button)
        {}
        void Execute() override { manager.SetDefaultButton(&button); }
        void Notify() override { Execute(); }

    private:
        CDefaultButtonManager& manager;
        IButton& button;
    };

private:
    struct Registration
    {
        IButton* button;
        CButtonFocusCommand* command;
    };

    IButton* defaultButton = nullptr;
    std::vector<Registration> buttons;
};

} // namespace Pellit::GUI
