/*
 * Moves the default look between push buttons as the focus moves. Each registration pairs a
 * borrowed button with a listener owned here, whose notification leads back to SetDefaultButton.
 */
#include "Common/Pellit/GUI/DefaultButtonManager.h"

#include <algorithm>

namespace Pellit::GUI {

CDefaultButtonManager::~CDefaultButtonManager()
{
    RemoveAllButtons();
    defaultButton = nullptr;
}

void CDefaultButtonManager::RegisterButton(IButton* button)
{
    if (!button)
        return;
    auto* command = new CButtonFocusCommand(*this, *button);
    button->GetFocusEvents().AddNotify(command);
    buttons.push_back(Registration{button, command});
}

void CDefaultButtonManager::SetDefaultButton(IButton* button)
{
    if (!button) {
        defaultButton = nullptr;
        return;
    }
    // RegisterButton does not look for duplicates, so the check here avoids a second listener on
    // the same button.
    if (std::none_of(buttons.begin(), buttons.end(), [&](const Registration& r) { return r.button == button; }))
        RegisterButton(button);
    if (defaultButton && defaultButton != button)
        defaultButton->SetDefault(false);
    button->SetDefault(true);
    defaultButton = button;
}

void CDefaultButtonManager::RemoveAllButtons()
{
    for (Registration& r : buttons) {
        // Unsubscribing comes before the delete, or the button would keep a pointer to a dead
        // listener.
        r.button->GetFocusEvents().RemoveNotify(r.command);
        delete r.command;
    }
    buttons.clear();
}

void CDefaultButtonManager::RemoveButton(IButton* button)
{
    // The loop does not stop at the first match, because a button registered twice has two
    // entries.
    for (auto it = buttons.begin(); it != buttons.end();) {
        if (it->button == button) {
            button->GetFocusEvents().RemoveNotify(it->command);
            delete it->command;
            it = buttons.erase(it);
        } else {
            ++it;
        }
    }
    if (defaultButton == button)
        defaultButton = nullptr;
}

} // namespace Pellit::GUI
