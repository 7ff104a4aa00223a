#pragma once
// The child widgets of a native widget in z-order, from the topmost child down (First/Next) or from the
// bottom-most up (Last/Previous). Foreign child windows are wrapped in widget adapters on the way. Must not
// outlive the parent widget. GUI thread only.

#include "Common/Pellit/GUI/Object.h"

namespace Pellit::GUI {

class CWidgetIterator : public virtual Containers::IIterator<IWidget>
{
public:
    explicit CWidgetIterator(IWidget& parent) noexcept : parent(&parent) {}

    bool IsDone() const override { return current == nullptr; }
    void Close() override { current = nullptr; }
    void First() override;
    void Next() override;
    const IWidget& GetCurrent() const override { return *current; }
    IWidget& GetCurrent() override { return *current; }
    virtual void Last();
    virtual void Previous();

private:
    void Step(unsigned command);

    IWidget* parent;
    IWidget* current = nullptr;
};

} // namespace Pellit::GUI
