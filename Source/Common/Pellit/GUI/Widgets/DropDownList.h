#pragma once
// A pick-one list over the system "ComboBox" control in its drop-down-list form. The list lives in the
// control only: fill it after creation. Every list operation is one message to the control and answers
// the control's reply. GUI thread.

#include <cstddef>
#include <cstdint>

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Graphics/Font.h"
#include "Common/Pellit/GUI/Widget.h"

// Told of the user's selection gestures; called on the GUI thread while the control notifies its parent.
class IDropDownListEventsHandler
{
public:
    // The user confirmed a choice in the dropped list.
    virtual void OnSelectionEndOk() = 0;
    // The selection changed; -1 for none.
    virtual void OnSelectionChanged(int32_t index) = 0;
    // The user left the dropped list without a choice.
    virtual void OnSelectionEndCancel() = 0;
    virtual ~IDropDownListEventsHandler() = default;
};

namespace Pellit::GUI::Widgets {

class CDropDownListWidgetBase : public CWidget
{
public:
    CDropDownListWidgetBase();
    ~CDropDownListWidgetBase() override;

    bool CreateInWidget(IWidget& parent) override;
    void HandleEvent(INativeEvent& event) override;

    // Null while the derived class has no handler.
    virtual IDropDownListEventsHandler* GetEventsHandler() = 0;

    // Storage for `count` more items holding `bytes` of text in all.
    int32_t ReserveItems(int32_t count, int32_t bytes);
    // The new item's index (appended), or -1.
    int32_t AddItem(const char* text);
    // Copies at most size - 1 characters and always terminates; the item's full length, or -1 for an
    // index out of range, a missing window or no room at all (the buffer is then empty when it has room).
    int32_t GetItemText(int32_t index, char* buffer, size_t size);
    // The number of items left, or -1.
    int32_t RemoveItem(int32_t index);
    void RemoveAllItems();
    // -1 clears the selection; notifies nobody.
    int32_t SetSelectedIndex(int32_t index);
    int32_t GetSelectedIndex();
    int32_t GetItemsCount();

    void SetFont(const Graphics::IFont& font);
    // The control's font; owned by the list, null when the control has none.
    Graphics::IFont* GetFont();

private:
    intptr_t Send(uint32_t message, uintptr_t wParam, intptr_t lParam);

    Graphics::IFont* font = nullptr;
};

// A drop-down list that turns every selection change into a notification of its events.
class CDropDownList : public CDropDownListWidgetBase
{
public:
    class CDropDownListEventsHandler : public virtual IDropDownListEventsHandler
    {
    public:
        void OnSelectionEndOk() override {}
        void OnSelectionChanged(int32_t) override { selectionChanged.Notify(); }
        void OnSelectionEndCancel() override {}

        Core::CEventProvider selectionChanged;
    };

    IDropDownListEventsHandler* GetEventsHandler() override { return &handler; }
    // Listeners read the selection with GetSelectedIndex.
    Core::IEventProvider& GetSelectionChangedEventProvider() { return handler.selectionChanged; }

private:
    CDropDownListEventsHandler handler;
};

} // namespace Pellit::GUI::Widgets
