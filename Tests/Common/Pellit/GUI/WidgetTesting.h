/*
 * Lets a test attach and detach a window by hand, then read from plain vectors which areas were
 * invalidated and which messages arrived, while the base class still does its normal work.
 */
#pragma once
// A widget base over a window a test made, a notification counter and a command over a lambda.

#include <functional>
#include <vector>

#include "Common/Pellit/GUI/WidgetBase.h"
#include "Support/CountingNotify.h"

namespace GUITest {

using namespace Pellit;

class CTestWidget : public GUI::CWidgetBase
{
public:
    using CWidgetBase::AttachWindow;
    using CWidgetBase::DetachWindow;

    void SetPaintOnErase(bool) override {}
    void SetOffscreenType(EOffscreenType) override {}
    bool IsLayered() override { return layered; }
    void Invalidate(const Core::C2DRectangle& rectangle, bool includeAllChildren) override
    {
        invalidated.push_back(rectangle);
        CWidgetBase::Invalidate(rectangle, includeAllChildren);
    }
    // The id is stored before the base runs, so messages that arrive during its handling come
    // later in the list.
    void HandleEvent(GUI::INativeEvent& event) override
    {
        handled.push_back(event.GetMessageId());
        CWidgetBase::HandleEvent(event);
    }

    bool layered = false;
    std::vector<Core::C2DRectangle> invalidated;
    std::vector<uint32_t> handled;
};

using CCounter = ZMTest::CCountingNotify;

class CCallCommand : public Core::ICommand
{
public:
    // An empty function is accepted here, but Execute then throws std::bad_function_call.
    explicit CCallCommand(std::function<void()> function) : function(std::move(function)) {}
    void Execute() override { function(); }

private:
    std::function<void()> function;
};

} // namespace GUITest
