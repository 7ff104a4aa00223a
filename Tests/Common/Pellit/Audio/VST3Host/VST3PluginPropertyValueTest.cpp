// The VST3 slot value: its stored record, the folder rule for stored paths, the kept state of a
// missing plug-in, and a test bundle running in a band slot of the mono mixer channel.

#include "Common/Pellit/Audio/DSP/AudioStream.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"
#include "Common/Pellit/Audio/VST3Host/VST3PluginPropertyValue.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "PluginsFilters/MixerChannel.h"
#include "PluginsFilters/Stereo/StereoMixerChannel.h"
#include "Support/AllocationCounter.h"
#include "TestVST3Fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Pellit::Audio;
using namespace Pellit::Audio::VST3Host;
using ZMTest::CHeldVST3Module;
using ZMTest::TestVST3Bundle;

using ZMTest::kVST3GainClass;
// The gain class ID as 32 hex digits, the form in which the record stores it. Put after "plugin",
// it also makes the key of the state object.
constexpr const char* kGainText = "5A4D3301111111112222222233333333";

// A temporary HOME whose ~/.vst3 holds a copy of the gain bundle; restores HOME and removes it.
class CHomeWithBundle
{
public:
    CHomeWithBundle() : root(fs::temp_directory_path() / ("zm-vst3-home-" + std::to_string(getpid())))
    {
        const char* home = std::getenv("HOME");
        // Copied at once, because the setenv below may invalidate the pointer from getenv.
        saved = home ? home : "";
        bundle = root / ".vst3" / "Acme" / "ZMTestVST3Gain.vst3";
        // On Linux a VST3 bundle keeps its binary in this architecture folder, and the .so carries
        // the bundle's own name.
        fs::create_directories(bundle / "Contents" / "x86_64-linux");
        fs::copy_file(ZMTest::TestVST3Binary("ZMTestVST3Gain"),
                      bundle / "Contents" / "x86_64-linux" / "ZMTestVST3Gain.so", fs::copy_options::overwrite_existing);
        // HOME belongs to the whole process, so values that should see this folder have to load
        // after the object is built and before it is destroyed.
        setenv("HOME", root.c_str(), 1);
    }
    ~CHomeWithBundle()
    {
        setenv("HOME", saved.c_str(), 1);
        fs::remove_all(root);
    }
    fs::path root;
    fs::path bundle;

private:
    std::string saved;
};

// Reads a string for comparison. An absent key gives "<missing>", which tells it apart from a
// stored null or empty text. The buffer from ReadString belongs to the caller, so it is copied and
// then released.
std::string ReadText(Pellit::Serialization::CMemDataObject& data, const char* key)
{
    char* text = nullptr;
    if (!data.ReadString(key, &text))
        return "<missing>";
    std::string s = text ? text : "";
    Pellit::Serialization::ReleaseString(text);
    return s;
}

// Gives the path as the record holds it, without the five characters of ".vst3": "/a/Gain.vst3"
// becomes "/a/Gain". The argument must end in that extension, because the cut is made by length.
std::string StoredPath(const fs::path& bundle)
{
    std::string p = bundle.string();
    return p.substr(0, p.size() - 5);
}

TEST(VST3PluginPropertyValue, RecordNamesTheClassAndCarriesThePluginState)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    CVST3PluginPropertyValue value;
    ASSERT_TRUE(value.LoadPlugin(TestVST3Bundle("ZMTestVST3Gain").c_str(), kVST3GainClass));
    value.GetAdapter()->GetProcessor()->SetParamValue(0, 1.5);
    Pellit::Serialization::CMemDataObject data;
    ASSERT_TRUE(value.Serialize(data));
    EXPECT_EQ(ReadText(data, "type"), "vst3");
    EXPECT_EQ(ReadText(data, "pluginID"), kGainText);
    EXPECT_EQ(ReadText(data, "path"), StoredPath(TestVST3Bundle("ZMTestVST3Gain")));
    EXPECT_EQ(ReadText(data, "pluginName"), "ZM Test VST3");
    // The state is stored under a key that contains the class ID, apart from the plain fields.
    EXPECT_TRUE(data.HasKey((std::string("plugin") + kGainText).c_str()));
}

TEST(VST3PluginPropertyValue, AMissingPluginWithoutStateIsReadBackThroughAnyNumberOfSaves)
{
    CHomeWithBundle home;
    CVST3PluginPropertyValue value;
    // The load fails, yet the value remembers the path and the class, which is what the following
    // Serialize writes out.
    EXPECT_FALSE(value.LoadPlugin((home.root / ".vst3" / "Gone.vst3").c_str(), kVST3GainClass));
    Pellit::Serialization::CMemDataObject data;
    ASSERT_TRUE(value.Serialize(data));
    // Starts as true so that the later check can pass only if the read really stored false.
    bool saved = true;
    ASSERT_TRUE(data.ReadBool("savedState", &saved));
    EXPECT_FALSE(saved);
    for (int round = 0; round < 2; ++round) {
        CVST3PluginPropertyValue copy;
        // Reading succeeds although the bundle does not exist, since the record itself says that
        // no state was saved.
        EXPECT_TRUE(copy.DeSerialize(data)) << round;
        Pellit::Serialization::CMemDataObject again;
        ASSERT_TRUE(copy.Serialize(again));
        EXPECT_EQ(ReadText(again, "path"), ReadText(data, "path"));
        ASSERT_TRUE(again.ReadBool("savedState", &saved));
        EXPECT_FALSE(saved);
        // The next round reads what this one wrote, so a field lost in a save would show up in the
        // second round.
        data = again;
    }
}

TEST(VST3PluginPropertyValue, StoredBundleInsideTheFoldersLoadsAndOneOutsideStaysMissingWithItsState)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    CHomeWithBundle home;
    Pellit::Serialization::CMemDataObject data;
    {
        // The inner scope destroys the source plug-in before the record is read, so the values
        // below cannot lean on a live instance.
        CVST3PluginPropertyValue source;
        ASSERT_TRUE(source.LoadPlugin(home.bundle.c_str(), kVST3GainClass));
        // The component takes the new gain with its next block; its state then holds it.
        Plugin::IAudioProcessor& p = *source.GetAdapter()->GetProcessor();
        DSP::CFilterInitSettings settings;
        settings.maxBlockSize = 16;
        p.SetProcessingConfig(44100.0, settings);
        p.SetParamValue(0, 1.5);
        std::vector<float> buffer(16, 0.0f);
        float* channels[1] = {buffer.data()};
        DSP::CAudioStreams streams(1);
        streams.SetBuffers(channels, 16);
        DSP::CProcessContext context;
        // Input and output are the same streams, so the block is processed in place.
        context.inputs = &streams;
        context.outputs = &streams;
        context.framesCount = 16;
        p.Process(context);
        ASSERT_TRUE(source.Serialize(data));
    }
    CVST3PluginPropertyValue inside;
    EXPECT_TRUE(inside.DeSerialize(data));
    ASSERT_NE(inside.GetAdapter(), nullptr);
    // A new instance would start at 1.0, so 1.5 can only have come from the stored state.
    EXPECT_DOUBLE_EQ(inside.GetAdapter()->GetProcessor()->GetParams()->GetItem(0)->GetValue(), 1.5);

    // The same record pointing outside the folders ("..", then the build folder's bundle).
    const std::string escape = (home.root / ".vst3" / ".." / "x" / "ZMTestVST3Gain").string();
    // The text of this path begins with the allowed folder and climbs out through "..", so a plain
    // prefix comparison would accept it.
    data.WriteString("path", escape.c_str());
    CVST3PluginPropertyValue outside;
    outside.DeSerialize(data);
    EXPECT_EQ(outside.GetAdapter(), nullptr);
    EXPECT_TRUE(outside.HasKeptState());
    // This bundle exists and loads when it is passed to LoadPlugin directly. Here the folder rule
    // for stored paths is what keeps it from loading.
    data.WriteString("path", StoredPath(TestVST3Bundle("ZMTestVST3Gain")).c_str());
    CVST3PluginPropertyValue build;
    build.DeSerialize(data);
    EXPECT_EQ(build.GetAdapter(), nullptr);

    // The kept record is written back unchanged and reaches the plug-in once the bundle is chosen.
    Pellit::Serialization::CMemDataObject again;
    // No adapter exists in this value, so the state written here has to come from the kept record.
    build.Serialize(again);
    const std::string key = std::string("plugin") + kGainText;
    CVST3StateData first, second;
    ASSERT_TRUE(data.ReadObject(key.c_str(), &first));
    ASSERT_TRUE(again.ReadObject(key.c_str(), &second));
    void* a = nullptr;
    void* b = nullptr;
    size_t sa = 0, sb = 0;
    // Both buffers are owned by the test after the read and are handed back through ReleaseData
    // once compared.
    ASSERT_TRUE(first.GetData().ReadData("chunk", &a, &sa));
    ASSERT_TRUE(second.GetData().ReadData("chunk", &b, &sb));
    EXPECT_EQ(sa, sb);
    EXPECT_EQ(std::memcmp(a, b, sa), 0);
    Pellit::Serialization::ReleaseData(a);
    Pellit::Serialization::ReleaseData(b);
    // Only the path is given. The class ID and the state come from the record read earlier, and
    // the kept state is dropped once the plug-in has received it.
    ASSERT_TRUE(build.ReloadPlugin(home.bundle.c_str()));
    EXPECT_FALSE(build.HasKeptState());
    EXPECT_DOUBLE_EQ(build.GetAdapter()->GetProcessor()->GetParams()->GetItem(0)->GetValue(), 1.5);
}

TEST(VST3PluginPropertyValue, MalformedClassIdTextLeavesTheIdUnchanged)
{
    CVST3PluginPropertyValue value;
    Pellit::Serialization::CMemDataObject data;
    // Eight digits where a class ID needs 32. The new value has no valid ID to begin with, so an
    // invalid one afterwards shows that no partial ID was taken.
    data.WriteString("pluginID", "5A4D3301");
    data.WriteString("path", "/nowhere/X");
    value.DeSerialize(data);
    EXPECT_FALSE(value.GetClassIdentifier().IsValid());
    EXPECT_EQ(value.GetAdapter(), nullptr);
}

// Initialises a band channel in its configuration 1 at 256 frames and puts the gain bundle (x 1.5) into its
// first slot, as the frame would, for a slot of that many channels.
bool InstallGainSlot(DSP::IFilter& channel, int32_t channels)
{
    DSP::CFilterInitSettings settings;
    settings.maxBlockSize = 256;
    settings.ioConfigurationIndex = 1;
    channel.Init(44100.0, settings);
    DSP::CFilterProperties values;
    // Defaults are read after Init and applied first, so the second SetParamsValues has just the
    // slot left to change.
    values.SetDefaultsFrom(channel);
    channel.SetParamsValues(values);
    auto* value = new CVST3PluginPropertyValue;
    if (!value->LoadPlugin(TestVST3Bundle("ZMTestVST3Gain").c_str(), kVST3GainClass))
        return false;
    value->GetAdapter()->GetProcessor()->SetParamValue(0, 1.5);
    // Sample rate and block size repeat those given to channel.Init, so the plug-in is prepared
    // for the blocks the channel will send it.
    const DSP::CAudioInitInfo init{44100.0, 256, channels, 1, 1, 1};
    // The value is connected before the channel receives it, so that the plug-in is already
    // configured when the slot starts to use it.
    Plugin::ConnectHostedValue(*value, channel.GetInputCustomPropertiesInfo().GetItem(0), nullptr, &init);
    auto* item = new DSP::CCustomPropertyItem(static_cast<Pellit::DataModel::Objects::IDynamicPropertyValue*>(value));
    // Clears the marks of the defaults applied above. The custom property marked below is then the
    // one change in the second update.
    values.ClearAllDirty();
    values.customPropertiesValues.SetValue(0, *item);
    // Drops the creator's reference, leaving the item to the properties that now hold it.
    item->Release();
    values.dirtyFlags[DSP::InputKindCustomProperties][0].SetDirty();
    channel.SetParamsValues(values);
    return true;
}

TEST(VST3BandSlot, GainBundleRunsInAMonoMixerSlotWithoutAllocating)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    PluginsFilters::CMixerChannel channel;
    ASSERT_TRUE(InstallGainSlot(channel, 1));

    // The output starts at -7, a value the gain cannot produce from 0.5, so samples left unwritten
    // would be noticed.
    std::vector<float> in(256, 0.5f), out(256, -7.0f);
    float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    DSP::CAudioStreams ins(1), outs(1);
    ins.SetBuffers(inputs, 256);
    outs.SetBuffers(outputs, 256);
    DSP::CProcessContext context;
    context.inputs = &ins;
    context.outputs = &outs;
    context.framesCount = 256;
    channel.Process(context);
    // Counting begins after a first block has run, so the check covers steady running and not
    // one-time setup.
    ZMTest::CAllocationCounter counter;
    channel.Process(context);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_EQ(held.log->lastChannels, 1);
    // The channel passes on the 32 samples that the plug-in reports as its own latency.
    EXPECT_EQ(channel.GetLatency(), 32);
    // x 1.5 from the plug-in; the channel delays nothing beyond the slot's own latency.
    EXPECT_FLOAT_EQ(out[255], 0.75f);
}

TEST(VST3BandSlot, GainBundleRunsInAStereoMixerSlotOnBothSides)
{
    CHeldVST3Module held("ZMTestVST3Gain");
    PluginsFilters::CStereoMixerChannel channel;
    ASSERT_TRUE(InstallGainSlot(channel, 2));

    // The sides differ in size and sign, so swapped or mixed channels would give wrong results:
    // 0.5 x 1.5 is 0.75 and -0.25 x 1.5 is -0.375.
    std::vector<float> left(256, 0.5f), right(256, -0.25f), outLeft(256, -7.0f), outRight(256, -7.0f);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    DSP::CAudioStreams ins(2), outs(2);
    ins.SetBuffers(inputs, 256);
    outs.SetBuffers(outputs, 256);
    DSP::CProcessContext context;
    context.inputs = &ins;
    context.outputs = &outs;
    context.framesCount = 256;
    channel.Process(context);
    // As in the mono test, the first block stays outside the count.
    ZMTest::CAllocationCounter counter;
    channel.Process(context);
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_EQ(channel.GetLatency(), 32);
    // x 1.5 from the plug-in on each side.
    EXPECT_FLOAT_EQ(outLeft[255], 0.75f);
    EXPECT_FLOAT_EQ(outRight[255], -0.375f);
}

} // namespace
