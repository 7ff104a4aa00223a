/*
 * Tests the adapters that carry a parameter's value between plugin code, which works in real units
 * such as -24 to 24, and the media parameters, which hold positions from 0 to 1. The fixture wires
 * up a small table of three inputs and one output: descriptions and CC settings feed the adapters,
 * the router joins the adapters, and the media parameters are created over the router and then
 * bound back to the adapters. Tests drive one end, by SetValue, PushValue or SetParam, and check
 * the other, along with the listeners and the calls recorded by the host callback. Two tests
 * change a value on a second thread while listeners are added and removed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"
#include "Common/Pellit/DataModel/Objects/PositionMapper.h"
#include "Common/PellitExt/DXPlugin/DXParamAdapter.h"
#include "Support/CountingNotify.h"

using namespace PellitExt::DXPlugin;
using Pellit::Audio::Plugin::CMIDICCSetting;
using Pellit::Audio::Plugin::IMIDICCSetting;
using Pellit::DataModel::Objects::CParamInfo;

namespace {

// Owns objects of the concrete type C and lends them out as interface pointers. A lent pointer
// stays valid when the list grows, since only the unique_ptrs move. Indices are not checked.
template <class I, class C>
struct Items : Pellit::Containers::IVector<I>
{
    std::vector<std::unique_ptr<C>> items;
    int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
    const I* GetItem(int32_t i) const override { return items[i].get(); }
    I* GetItem(int32_t i) override { return items[i].get(); }
};

using Counter = ZMTest::CCountingNotify;

// Records each call as text, so one comparison checks kind, parameter index and order. Only the
// first index of a call is read. It is a fixture member, so the reference counts are constant and
// Release deletes nothing.
struct HostCallback : IMediaParamsUICallback
{
    std::vector<std::string> calls;
    STDMETHODIMP QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP ParamsBeginCapture(DWORD* i, DWORD) override
    {
        calls.push_back("begin " + std::to_string(*i));
        return S_OK;
    }
    STDMETHODIMP ParamsChanged(DWORD* i, DWORD, MP_DATA*) override
    {
        calls.push_back("changed " + std::to_string(*i));
        return S_OK;
    }
    STDMETHODIMP ParamsEndCapture(DWORD* i, DWORD) override
    {
        calls.push_back("end " + std::to_string(*i));
        return S_OK;
    }
};

// Stands in for the owner object that the media parameters are created with. Its lifetime is the
// fixture's, not a reference count's.
struct Identity : IUnknown
{
    STDMETHODIMP QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
};

class DXParamAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddInput(new CParamInfo(Pellit::DataModel::Objects::ParamTypeBoolean, 0, 1, 0, "Bypass"));
        AddInput(new CParamInfo(Pellit::DataModel::Objects::ParamTypeReal, -24, 24, 0, "Gain"));
        auto* freq = new CParamInfo(Pellit::DataModel::Objects::ParamTypeReal, 20, 20000, 1000, "Freq");
        freq->SetPositionMapper(new Pellit::DataModel::Objects::CLogPositionMapper(2, 20, 20000), true);
        AddInput(freq);
        outputDescriptions.items.emplace_back(
            new CParamInfo(Pellit::DataModel::Objects::ParamTypeReal, -60, 0, -60, "Peak"));
        // The last argument is the first media index: inputs take 0 to 2, so the outputs start at
        // Count(), which is 3.
        inputs = std::make_unique<CDXParamsAdapter>(inputDescriptions, &inputSettings, 0);
        outputs = std::make_unique<CConstDXParamsAdapter>(outputDescriptions, nullptr, inputs->Count());
        router = std::make_unique<CDXParamsRouter>(*inputs, *outputs);
        std::vector<CMediaParamDescription> in, out;
        // Starts at 1 because input 0, "Bypass", is handed to Create separately.
        for (int32_t i = 1; i < inputs->Count(); ++i)
            in.push_back(DescribeMediaParam(inputs->At(i)));
        out.push_back(DescribeMediaParam(outputs->At(0)));
        ASSERT_EQ(CMediaParams::Create(&params, &identity, DescribeMediaParam(inputs->At(0)), in, out, router.get()),
                  S_OK);
        // Binding has to wait until Create has filled params, while Create needs the router and so
        // the adapters.
        inputs->Bind(params);
        outputs->Bind(params);
        params->SetUICallback(&host);
    }
    // Runs before the fixture's members are destroyed, so the router, identity and callback are
    // still alive when params is released.
    void TearDown() override { params->Release(); }
    // Takes ownership of info. Description and CC setting are appended together, so both lists use
    // the same index, and the setting spans the parameter's whole range.
    void AddInput(CParamInfo* info)
    {
        inputDescriptions.items.emplace_back(info);
        auto* setting = new CMIDICCSetting();
        setting->SetMin(info->GetMin());
        setting->SetMax(info->GetMax());
        setting->SetCurve(CMIDICCSetting::kLinearCurve);
        inputSettings.items.emplace_back(setting);
    }
    MP_DATA MediaValue(DWORD index)
    {
        // -1 lies outside the positions 0 to 1, so a read that stores nothing shows up in the
        // comparison.
        MP_DATA v = -1;
        params->GetParam(index, &v);
        return v;
    }

    // Members are destroyed in reverse order: the router before the adapters, and those before the
    // descriptions and settings they were built from.
    Identity identity;
    Items<IConstParamInfo, CParamInfo> inputDescriptions, outputDescriptions;
    Items<IMIDICCSetting, CMIDICCSetting> inputSettings;
    std::unique_ptr<CDXParamsAdapter> inputs;
    std::unique_ptr<CConstDXParamsAdapter> outputs;
    std::unique_ptr<CDXParamsRouter> router;
    CMediaParams* params = nullptr;
    HostCallback host;
};

TEST_F(DXParamAdapterTest, IndicesFollowTheMediaParameterTable)
{
    EXPECT_EQ(inputs->At(0).GetIndex(), 0u);
    EXPECT_EQ(inputs->At(2).GetIndex(), 2u);
    EXPECT_EQ(outputs->At(0).GetIndex(), 3u) << "output j answers to n + 1 + j";
    EXPECT_EQ(params->GetCount(), 4u);
    EXPECT_DOUBLE_EQ(inputs->At(2).GetValue(), 1000.0) << "adapters start at the default";
    // log(1000 / 20) / log(20000 / 20) = 1.699 / 3 = 0.5663.
    EXPECT_NEAR(MediaValue(2), 0.5663, 1e-4) << "log position of 1 kHz over 20 Hz .. 20 kHz";
}

TEST_F(DXParamAdapterTest, EditsReachTheHostEvenWhenUnchanged)
{
    Counter changed;
    inputs->At(1).GetValueChangedEventProvider().AddNotify(changed);
    inputs->At(1).SetValue(12.0);
    EXPECT_EQ(changed.count, 1);
    // (12 + 24) / 48 = 0.75.
    EXPECT_FLOAT_EQ(MediaValue(1), 0.75f);
    inputs->At(1).SetValue(12.0);
    EXPECT_EQ(changed.count, 1) << "no event for the same value";
    EXPECT_EQ(host.calls, (std::vector<std::string>{"changed 1", "changed 1"}));
    EXPECT_DOUBLE_EQ(inputs->At(1).GetValue(), 12.0) << "the round trip leaves the value as set";
}

TEST_F(DXParamAdapterTest, HostChangesComeBackAsRealValues)
{
    Counter changed;
    inputs->At(0).GetValueChangedEventProvider().AddNotify(changed);
    ASSERT_EQ(params->SetParam(0, 1.0f), S_OK);
    EXPECT_DOUBLE_EQ(inputs->At(0).GetValue(), 1.0) << "Bypass at position 1.0";
    EXPECT_EQ(changed.count, 1);
    params->SetParam(2, 1.0f);
    EXPECT_NEAR(inputs->At(2).GetValue(), 20000.0, 1e-6);
    EXPECT_TRUE(host.calls.empty()) << "host changes are not echoed to the host";
}

TEST_F(DXParamAdapterTest, GesturesAreReportedOnce)
{
    inputs->At(1).Capture();
    inputs->At(1).Capture();
    inputs->At(1).Release();
    inputs->At(1).Release();
    inputs->At(2).Release();
    // The repeated Capture and Release add nothing, nor does releasing input 2, which was not
    // captured. The gesture reports one change although no value was set.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"begin 1", "changed 1", "end 1"}));
    EXPECT_FALSE(params->GetEnvelope(1).IsCaptured());
}

TEST_F(DXParamAdapterTest, PublishedOutputsBypassTheHostCallback)
{
    outputs->At(0).PushValue(-30.0);
    // -30 is halfway between -60 and 0.
    EXPECT_FLOAT_EQ(MediaValue(3), 0.5f);
    EXPECT_DOUBLE_EQ(outputs->At(0).GetValue(), -30.0);
    EXPECT_TRUE(host.calls.empty());
}

// While another thread changes the adapter without pause, listeners come and go on this one: each hears
// the change, none after it was removed.
void ExpectListenersThatComeAndGoHearAnotherThread(CDXParamAdapter& adapter, const std::function<void(int)>& change)
{
    std::atomic<bool> stop{false};
    std::thread other([&] {
        for (int i = 0; !stop.load(); ++i)
            change(i);
    });
    for (int round = 0; round < 200; ++round) {
        ZMTest::CCountingNotify listener;
        Pellit::Core::IEventProvider& changed = adapter.GetValueChangedEventProvider();
        changed.AddNotify(listener);
        // The wait is bounded, so a lost notification fails the check below instead of hanging the
        // test.
        for (int wait = 0; wait < 100000 && listener.count.load() == 0; ++wait)
            std::this_thread::yield();
        changed.RemoveNotify(&listener);
        // Once RemoveNotify has returned, the count must stand still: the listener dies at the end
        // of the round, and a later call would reach a destroyed object.
        const int heard = listener.count.load();
        EXPECT_GT(heard, 0) << round;
        std::this_thread::yield();
        EXPECT_EQ(listener.count.load(), heard) << "called after it was removed";
    }
    // The checks in the loop are EXPECTs, which do not return early, so the thread is joined even
    // after a failure.
    stop.store(true);
    other.join();
}

TEST_F(DXParamAdapterTest, OutputsPublishedOnAnotherThreadReachListenersThatComeAndGo)
{
    ExpectListenersThatComeAndGoHearAnotherThread(outputs->At(0),
                                                  [&](int i) { outputs->At(0).PushValue(i % 2 ? -30.0 : -20.0); });
}

// A host thread (or the audio thread's envelopes, or the MIDI thread) sets an input while the editor adds
// and removes its timer proxies.
TEST_F(DXParamAdapterTest, InputsSetOnAnotherThreadReachListenersThatComeAndGo)
{
    // Alternating positions (-12 and 12 in real units) make each call a real change, since setting
    // an equal value raises no event.
    ExpectListenersThatComeAndGoHearAnotherThread(inputs->At(1),
                                                  [&](int i) { inputs->At(1).SetNormalized(i % 2 ? 0.25f : 0.75f); });
}

TEST(DXParamAdapterUnboundTest, OnlyStoresAndNotifies)
{
    CParamInfo info(Pellit::DataModel::Objects::ParamTypeReal, 0, 10, 5, "X");
    CDXParamAdapter adapter;
    // Without a CC setting the range comes from the description, 0 to 10, so 2.5 maps to 0.25.
    adapter.Setup(7, info, nullptr);
    Counter changed;
    adapter.GetValueChangedEventProvider().AddNotify(changed);
    adapter.SetValue(2.5);
    adapter.Capture();
    EXPECT_TRUE(adapter.IsCaptured());
    // The one event is from SetValue; Capture adds none.
    EXPECT_EQ(changed.count, 1);
    EXPECT_FLOAT_EQ(adapter.ToNormalized(2.5), 0.25f);
    EXPECT_FLOAT_EQ(adapter.ToNormalized(40.0), 1.0f) << "clamped to the normalised range";
}

} // namespace
