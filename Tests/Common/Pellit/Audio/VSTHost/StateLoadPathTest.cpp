// The road of a slot value read from stored state, as the frame takes it: made by class id, prepared by
// the post-create callback (slot metadata, the preference "vst_plugins_path" through the model's
// proxies, the processing set-up), filled from the stored record, then run in a band channel's slot.

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/Plugin/AudioPluginModel.h"
#include "Common/Pellit/Audio/Plugin/CustomPropertyValuePostCreateCallback.h"
#include "Common/Pellit/Audio/VSTHost/VSTPluginPropertyValue.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "PluginsFilters/MixerChannel.h"
#include "Support/ManualThreadInvoker.h"
#include "Support/SkinModelDouble.h"
#include "TestPluginFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Pellit;
using namespace Pellit::Audio;

// Takes a stored slot value from creation by class id to audio output, using a model that offers
// nothing but global preferences. SavedRecord produces the record with one plug-in instance; the
// test then creates an empty value, lets the callback prepare it, and only then deserializes a
// record whose path is relative. That order matters, because the folder and processing set-up must
// be known when the plug-in is opened. Finally the value moves into slot 0 and a pulse shows that
// both the delay and the restored gain arrived.
class CGlobalModelOnly : public virtual Plugin::IAudioPluginModel
{
public:
    explicit CGlobalModelOnly(AppEngine::ISkinModel* global) : global(global) {}
    const AppEngine::ISkinModel* GetModel() const override { return nullptr; }
    AppEngine::ISkinModel* GetModel() override { return nullptr; }
    const AppEngine::ISkinModel* GetSharedModel() const override { return nullptr; }
    AppEngine::ISkinModel* GetSharedModel() override { return nullptr; }
    const AppEngine::ISkinModel* GetGlobalModel() const override { return global; }
    AppEngine::ISkinModel* GetGlobalModel() override { return global; }
    Core::IEventProvider& GetModelChangedEvent() override { return events; }
    Core::IEventProvider& GetSecondModelEvent() override { return events; }

private:
    // Not owned: the preferences object must outlive this model.
    AppEngine::ISkinModel* global;
    // Both event getters return this one provider.
    Core::CEventProvider events;
};

// Writes the record from an instance of its own, which is gone when the function returns, so the
// text is all that reaches the test. No plug-in folder is set on it, which leaves the stored path
// absolute.
std::string SavedRecord(double gain)
{
    VSTHost::CVSTPluginPropertyValue source;
    EXPECT_TRUE(source.LoadPlugin(ZMTest::TestPluginPath("ZMTestDelay").c_str(), 0));
    source.GetAdapter()->GetProcessor()->SetParamValue(0, gain);
    Serialization::CXmlDataObject xml("Slot");
    source.Serialize(xml);
    char* text = nullptr;
    xml.PrintToString(&text);
    std::string s = text ? text : "";
    delete[] text;
    return s;
}

TEST(StateLoadPath, StoredSlotValueIsPreparedLoadedAndRunsInTheBand)
{
    // The stored record names the module relative to the preferred plug-in folder.
    const std::string record = SavedRecord(0.75);
    ASSERT_NE(record.find("path=\"/"), std::string::npos) << "stored outside the default folder";

    DataModel::Objects::CCaptureString pluginsPath;
    pluginsPath.SetValue(ZMTest::TestPluginFolder().c_str());
    Runtime::CDynamicObject pathObject;
    pathObject.AddInterface<DataModel::Objects::IConstCaptureString>(&pluginsPath, false);
    ZMTest::ManualThreadInvoker modelThread;
    ZMTest::SkinModelDouble preferences(&modelThread);
    preferences.Add("vst_plugins_path", pathObject);
    CGlobalModelOnly model(&preferences);
    const DSP::CAudioInitInfo processing{48000.0, 128, 1, 1, 1, 1};
    // After the model: the slot value's preference proxies go before the model's thread does.
    PluginsFilters::CMixerChannel channel;
    DSP::CFilterInitSettings settings;
    settings.maxBlockSize = 128;
    settings.ioConfigurationIndex = 1;
    channel.Init(48000.0, settings);
    Plugin::CCustomPropertyValuePostCreateCallback prepare(&model, &processing);
    // The callback is tied to slot 0, the slot the value is put into further down.
    prepare.Connect(channel.GetInputCustomPropertiesInfo().GetItem(0));

    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> made(
        Runtime::CreateRuntimeObjectAs<DataModel::Objects::IDynamicPropertyValue>(
            VSTHost::CVSTPluginPropertyValue::ClassId));
    ASSERT_NE(made, nullptr);
    // This has to come before DeSerialize: it supplies the folder against which the relative path
    // is resolved, and the rate and block size the plug-in is opened with.
    prepare.OnObjectCreated(made.get());
    auto& value =
        *static_cast<VSTHost::CVSTPluginPropertyValue*>(made->GetObject(VSTHost::CVSTPluginPropertyValue::ClassId));
    EXPECT_EQ(value.GetPluginsFolder(), ZMTest::TestPluginFolder());

    // Rewritten relative to that folder, as a preset made on another machine would hold it.
    std::string relative = record;
    // The record holds the module path without its .so ending, so the search text leaves it out
    // too.
    const std::string absolute = "path=\"" + ZMTest::TestPluginFolder() + "/ZMTestDelay\"";
    ASSERT_NE(relative.find(absolute), std::string::npos) << relative;
    relative.replace(relative.find(absolute), absolute.size(), "path=\"ZMTestDelay\"");
    Serialization::CXmlDataObject xml("Slot");
    ASSERT_TRUE(xml.Parse(relative.c_str(), relative.size()));
    ASSERT_TRUE(made->DeSerialize(xml));
    ASSERT_NE(value.GetAdapter(), nullptr);
    // The log can be reached only while the module is loaded, so it is fetched after DeSerialize
    // has opened the plug-in.
    ZMTestVSTLog* log = ZMTest::TestPluginLog("ZMTestDelay");
    EXPECT_EQ(log->sampleRate, 48000.0f);
    EXPECT_EQ(log->blockSize, 128);
    // This is a count: the plug-in has been switched on exactly once by loading, before it reaches
    // the channel.
    EXPECT_EQ(log->mainsOn, 1);

    DSP::CFilterProperties values;
    values.SetDefaultsFrom(channel);
    values.ClearAllDirty();
    auto* item = new DSP::CCustomPropertyItem(made.release());
    values.customPropertiesValues.SetValue(0, *item);
    // The property list holds the item now, so the reference kept since new is dropped.
    item->Release();
    values.dirtyFlags[DSP::InputKindCustomProperties][0].SetDirty();
    channel.SetParamsValues(values);
    // The channel's latency is that of the plug-in in its slot.
    EXPECT_EQ(channel.GetLatency(), 100);

    std::vector<float> in(128, 0.0f), out(128);
    // The pulse at sample 0 leaves the plug-in at sample 100, inside the 128 frames. A gain of
    // 0.75 means a factor of 2 * 0.75 = 1.5, so 0.5 becomes 0.75; these values are exact in
    // binary, which allows an exact comparison.
    in[0] = 0.5f;
    float* ip[1] = {in.data()};
    float* op[1] = {out.data()};
    DSP::CAudioStreams is(1), os(1);
    is.SetBuffers(ip, 128);
    os.SetBuffers(op, 128);
    DSP::CProcessContext context;
    context.inputs = &is;
    context.outputs = &os;
    context.framesCount = 128;
    channel.Process(context);
    // The restored gain (factor 1.5) after the plug-in's 100 samples.
    for (int32_t t = 0; t < 128; ++t)
        ASSERT_EQ(out[static_cast<size_t>(t)], t == 100 ? 0.75f : 0.0f) << t;
}

} // namespace
