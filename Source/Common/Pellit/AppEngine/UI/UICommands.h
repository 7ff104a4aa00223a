#pragma once
// The commands that create a skin's native windows and widgets late, inside their parents, once the skin
// is built or the window holding them first opens; and the command that centres a newly created window.
// Each is owned and deleted by the list that queued it, and runs on the GUI thread.

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/GUI/Object.h"

namespace Pellit::AppEngine {

// Asks child to create itself with the creation operation of the parent's kind.
inline bool CreateChildIn(GUI::IChildCreate& child, GUI::IWindow& parent) { return child.CreateInWindow(parent); }
inline bool CreateChildIn(GUI::IChildCreate& child, GUI::IWidget& parent) { return child.CreateInWidget(parent); }
inline bool CreateChildIn(GUI::IChildCreate& child, GUI::ILightWidget& parent)
{
    return child.CreateInLightWidget(parent);
}

// Both have a native handle and the same parent window. GUI thread.
bool AreSiblings(GUI::IWidget& one, GUI::IWidget& other);

// Creates a native widget inside a parent of kind Parent (IWindow, IWidget or ILightWidget), placed
// directly above the reference widget in the z-order when one is given. Nothing is owned; all must
// outlive the command.
template <class Parent>
class TOpenWidgetCommand : public virtual Core::ICommand
{
public:
    // widget and creator are the same object seen through its two faces; reference may be null.
    TOpenWidgetCommand(GUI::IWidget& widget, GUI::IChildCreate& creator, Parent& parent,
                       GUI::IWidget* reference) noexcept
        : widget(widget),
          creator(creator),
          parent(parent),
          reference(reference)
    {}

    // GUI thread, when the list that queued the command opens.
    void Execute() override
    {
        // Only a sibling gives a place in the z-order; a widget that failed to create has none.
        if (CreateChildIn(creator, parent) && reference != nullptr && reference != &widget &&
            AreSiblings(widget, *reference))
            widget.PlaceAbove(*reference);
    }

private:
    GUI::IWidget& widget;
    GUI::IChildCreate& creator;
    Parent& parent;
    GUI::IWidget* reference;
};

// Creates a window, or another late-created child, inside a parent of kind Parent. Nothing is owned.
template <class Parent>
class TOpenWindowCommand : public virtual Core::ICommand
{
public:
    TOpenWindowCommand(GUI::IChildCreate& child, Parent& parent) noexcept : child(child), parent(parent) {}

    // GUI thread, when the list that queued the command opens.
    void Execute() override { CreateChildIn(child, parent); }

private:
    GUI::IChildCreate& child;
    Parent& parent;
};

// Centres the window on the axes whose flags are set (on its owner, else on the screen) and keeps its
// earlier coordinate on the others. The window is borrowed.
class CenterWindowCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    CenterWindowCommand() noexcept = default;

    // GUI thread, when the window controller opens a window that got its handle. True.
    bool Execute() override;

    // GUI thread, from the window binder while the skin is parsed.
    void SetHorizontal(bool centre) noexcept { horizontal = centre; }
    void SetVertical(bool centre) noexcept { vertical = centre; }
    bool IsHorizontal() const noexcept { return horizontal; }
    bool IsVertical() const noexcept { return vertical; }
    // Null: the command does nothing.
    void SetWindow(GUI::IObject* target) noexcept { window = target; }
    GUI::IObject* GetWindow() const noexcept { return window; }

private:
    bool horizontal = false;
    bool vertical = false;
    GUI::IObject* window = nullptr;
};

} // namespace Pellit::AppEngine
