/*
 * Checks the two passes in which a custom widget asks for the objects it needs: a pre-parse that
 * collects ids, and a link that hands out the objects. A probe widget records the log, notifier,
 * invoker and lookup results it sees during Connect, and the tests compare these records with what
 * each pass should have lent it. The log is state shared between pass and widget: it is swapped in
 * before Connect and the previous one is put back afterwards.
 */
#include "Common/Pellit/AppEngine/UI/GuiConnect.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/SkinEngine/SkinModelFactoryFixture.h"

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

// Records the redraw requests it is given.
class CRecordingNotifier : public IAppGuiNotifier
{
public:
    void Invalidate(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        rectangles.push_back({x, y, width, height});
    }
    std::vector<std::vector<int32_t>> rectangles;
};

// Looks up the ids it needs, reports each miss as "<id>: not found" and remembers what each connect saw.
class CProbeWidget : public ICustomWidget
{
public:
    explicit CProbeWidget(std::vector<std::string> needs) : needs(std::move(needs)) {}

    // Returning the previous log lets the caller lend its own for one pass and restore the old
    // one.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* newLog) override
    {
        Core::IMessageLog* previous = log;
        log = newLog;
        return previous;
    }
    bool Connect(IAppGuiConnect& connect) override
    {
        // Recorded inside Connect because the log is swapped back before the test can look at the
        // widget.
        logs.push_back(log);
        notifiers.push_back(connect.GetNotifier());
        invokers.push_back(connect.GetThreadInvoker());
        bool ok = true;
        // The loop goes on after a miss, so one pass meets every id the widget needs and can
        // report all misses together.
        for (const std::string& id : needs) {
            Runtime::IDynamicObject* object = connect.FindObject(id.c_str());
            // Misses are stored as null, which keeps one entry per id in the order of the needs.
            found.push_back(object);
            if (object == nullptr) {
                ok = false;
                if (log != nullptr)
                    log->AddMessage(Core::IMessageLog::Error, (id + ": not found").c_str(), 0);
            }
        }
        // A request made during Connect shows that the notifier already works at that moment.
        if (connect.GetNotifier() != nullptr)
            connect.GetNotifier()->Invalidate(1, 2, 3, 4);
        return ok;
    }
    void Disconnect() override { ++disconnects; }
    ICustomWidgetGraphicsHandler* GetGraphicsHandler() override { return nullptr; }
    ICustomWidgetKeyboardHandler* GetKeyboardHandler() override { return nullptr; }
    ICustomWidgetMouseHandler* GetMouseHandler() override { return nullptr; }

    Core::IMessageLog* log = nullptr;
    std::vector<Core::IMessageLog*> logs;
    std::vector<IAppGuiNotifier*> notifiers;
    std::vector<System::IThreadInvoker*> invokers;
    std::vector<Runtime::IDynamicObject*> found;
    int disconnects = 0;

private:
    std::vector<std::string> needs;
};

class GuiConnectTest : public ZMTest::SkinModelFactoryFixture
{
public:
    // The invoker is requested here because the pre-parse test compares the one the widget
    // receives with the fixture's own.
    GuiConnectTest() : TSkinModelFactoryFixture(Services{.invoker = true}) {}
    ~GuiConnectTest() override { model.Clear(); }

    // The log a widget holds before a pass lends it another.
    CoreUtilities::CMemMessageLog ownLog;
};

} // namespace

TEST_F(GuiConnectTest, PreParseOnlyDeclaresTheIdsSilenced)
{
    // "gain" exists in the model and "pan.min" does not; this pass must treat both alike.
    CProbeWidget widget({"gain", "pan.min"});
    widget.log = &ownLog;
    CRecordingNotifier notifier;
    AddParam("gain", 0, 1, 0.5);

    // The probe's own Connect returns false here since both lookups give null, yet the pass
    // succeeds: misses are expected while ids are being collected.
    EXPECT_TRUE(PreParseCustomWidget(factory, &widget, &notifier));

    // Found nothing (not even the existing object), saw no log, and was disconnected again.
    EXPECT_EQ(widget.found, (std::vector<Runtime::IDynamicObject*>{nullptr, nullptr}));
    EXPECT_EQ(widget.logs, (std::vector<Core::IMessageLog*>{nullptr}));
    EXPECT_EQ(widget.log, &ownLog);
    EXPECT_EQ(widget.disconnects, 1);
    EXPECT_EQ(widget.notifiers, (std::vector<IAppGuiNotifier*>{&notifier}));
    EXPECT_EQ(widget.invokers, (std::vector<System::IThreadInvoker*>{&invoker}));
    // Asking for an id is what puts it in the required set; "other" was never asked for and stays
    // out.
    EXPECT_TRUE(factory.GetRequiredSet().IsExposed("gain"));
    EXPECT_TRUE(factory.GetRequiredSet().IsExposed("pan.min"));
    EXPECT_FALSE(factory.GetRequiredSet().IsExposed("other"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GuiConnectTest, LinkFindsObjectsAndReportsMissesInTheSkinLog)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> needs;
        bool result;
        std::vector<std::string> errors;
    };
    // "gain" comes first in both lists, which the check of found.front() below relies on.
    const Case cases[] = {
        {"all found", {"gain"}, true, {}},
        {"one missing", {"gain", "pan"}, false, {"pan: not found"}},
    };
    Runtime::IDynamicObject* gain = nullptr;
    AddParam("gain", 0, 1, 0.5);
    gain = model.GetObjects().Find("gain");
    ASSERT_NE(gain, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log belongs to the fixture, so errors of an earlier case would otherwise be compared
        // again.
        log.Clear();
        CProbeWidget widget(c.needs);
        CRecordingNotifier notifier;
        CCustomWidgetConnect connect(factory, &widget, &notifier);

        EXPECT_EQ(connect.Execute(), c.result);

        EXPECT_EQ(widget.logs, (std::vector<Core::IMessageLog*>{&log}));
        EXPECT_EQ(widget.log, nullptr); // the previous log is given back
        EXPECT_EQ(widget.found.front(), gain);
        // Unlike the pre-parse, linking leaves the widget connected, even when Connect reported a
        // miss.
        EXPECT_EQ(widget.disconnects, 0);
        EXPECT_EQ(notifier.rectangles, (std::vector<std::vector<int32_t>>{{1, 2, 3, 4}}));
        EXPECT_EQ(Errors(), c.errors);
    }
}

TEST_F(GuiConnectTest, ConnectWithoutWidgetFails)
{
    CRecordingNotifier notifier;
    CCustomWidgetConnect connect(factory, nullptr, &notifier);
    EXPECT_FALSE(connect.Execute());
    // A null widget fails this pass too, whereas ids that are not found do not.
    EXPECT_FALSE(PreParseCustomWidget(factory, nullptr, &notifier));
}

TEST_F(GuiConnectTest, ConnectsWithoutNotifierGiveNone)
{
    // With no needs the probe's loop never runs, so Connect returns true and what is tested is the
    // null notifier alone.
    CProbeWidget widget({});
    CLinkGuiConnect link(factory, nullptr);
    CPreProGuiConnect prePro(factory, nullptr);
    EXPECT_EQ(link.GetNotifier(), nullptr);
    EXPECT_EQ(prePro.GetNotifier(), nullptr);
    EXPECT_TRUE(widget.Connect(link));
    EXPECT_EQ(widget.notifiers, (std::vector<IAppGuiNotifier*>{nullptr}));
}
