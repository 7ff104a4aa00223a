/*
 * Exercises the wiring between the frame and a hosted value: ConnectHostedValue,
 * DisconnectHostedValue and the post-create callback that reaches the same steps. The fixture
 * builds the three sources a connection can draw on: a slot description with metadata, a
 * preferences model and a processing record. Each test passes some of them, or null, and then
 * reads the log that the doubles write into. The log belongs to the fixture, so within one test
 * its counters add up across calls and across doubles.
 */
#include "Common/Pellit/Audio/Plugin/CustomPropertyValuePostCreateCallback.h"
#include "Common/Pellit/Audio/Plugin/HostingFunctions.h"

#include <gtest/gtest.h>

#include "Common/Pellit/Audio/Plugin/AudioPluginModel.h"
#include "Common/Pellit/DataModel/Objects/CaptureString.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/EmptyDynamicPropertyValue.h"
#include "HostedValueDouble.h"
#include "Support/ManualThreadInvoker.h"
#include "Support/SkinModelDouble.h"

namespace {

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
using ZMTest::HostedValueDouble;

// Returns a model from the global getters alone and null from the other two, so a preferences
// connection seen through it can only have come from the global model. It keeps the raw pointer
// without owning it, so the model passed in must outlive it.
class CGlobalModelOnly : public virtual IAudioPluginModel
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
    AppEngine::ISkinModel* global;
    Core::CEventProvider events;
};

// A slot description whose metadata makes "AudioInitConfig", and preferences holding the plug-ins folder.
class HostedValueConnectTest : public ::testing::Test
{
protected:
    // The key "vst_plugins_path" has to match the name PreferencesLink asks its factory for; with
    // another key the path in the log would stay empty. The numbers in the processing record
    // differ from one another, so a mix-up between two fields would show in the expectations.
    HostedValueConnectTest()
    {
        pluginsPath.SetValue("/opt/plugins");
        pathObject.AddInterface<DataModel::Objects::IConstCaptureString>(&pluginsPath, false);
        preferences.Add("vst_plugins_path", pathObject);
        processing.sampleRate = 48000.0;
        processing.maxBlockSize = 256;
        processing.inputsCount = 2;
        processing.outputsCount = 4;
        processing.inputBusesCount = 1;
        processing.outputBusesCount = 2;
    }

    ZMTest::HostedValueLog log;
    // Declared ahead of slot, whose initializer takes its address: members are built in
    // declaration order and destroyed in reverse, so the factory outlives the description. The
    // same holds for modelThread and preferences below.
    Audio::DSP::CAutoAudioIOMappingFactory mapping{nullptr};
    DataModel::Objects::CCustomPropertyInfo slot{"Audio Plug-in Slot 1", nullptr, &mapping};
    DataModel::Objects::CCustomPropertyInfo plain{"Plain"};
    ZMTest::ManualThreadInvoker modelThread;
    ZMTest::SkinModelDouble preferences{&modelThread};
    DataModel::Objects::CCaptureString pluginsPath;
    Runtime::CDynamicObject pathObject;
    Audio::DSP::CAudioInitInfo processing;
};

TEST_F(HostedValueConnectTest, AHostedValueGetsMetadataPreferencesAndACopyOfTheSetUp)
{
    HostedValueDouble value(&log, ZMTest::AllFaces);
    ConnectHostedValue(value, &slot, &preferences, &processing);
    EXPECT_EQ(log.metadataConnects, 1);
    EXPECT_TRUE(log.gotInitConfig);
    EXPECT_EQ(log.preferencesConnects, 1);
    EXPECT_EQ(log.pluginsPath, "/opt/plugins");
    EXPECT_EQ(log.inits, 1);
    EXPECT_EQ(log.lastInit.sampleRate, 48000.0);
    EXPECT_EQ(log.lastInit.maxBlockSize, 256);
    EXPECT_EQ(log.lastInit.outputsCount, 4);
    EXPECT_EQ(log.lastInit.outputBusesCount, 2);
    // The sample rate alone is not part of this connection.
    EXPECT_EQ(log.rateSets, 0);
}

// The counters never go down, so a sum of zero proves that both steps were skipped, and a count
// that stays at 1 proves that a later call added nothing.
TEST_F(HostedValueConnectTest, MissingArgumentsAndMissingFacesSkipTheirSteps)
{
    HostedValueDouble value(&log, ZMTest::AllFaces);
    ConnectHostedValue(value, &slot, nullptr, nullptr);
    EXPECT_EQ(log.metadataConnects, 1);
    EXPECT_EQ(log.preferencesConnects + log.inits, 0);

    // A description without metadata.
    ConnectHostedValue(value, &plain, nullptr, nullptr);
    ConnectHostedValue(value, nullptr, nullptr, nullptr);
    EXPECT_EQ(log.metadataConnects, 1);

    // This double answers for IAudioInit alone. Although the three sources are passed, only inits
    // moves, from 0 to 1; the log is shared with the first double, so metadataConnects still shows
    // that one's single connection.
    HostedValueDouble initOnly(&log, ZMTest::FaceInit);
    ConnectHostedValue(initOnly, &slot, &preferences, &processing);
    EXPECT_EQ(log.metadataConnects, 1);
    EXPECT_EQ(log.preferencesConnects, 0);
    EXPECT_EQ(log.inits, 1);

    // Not a hosted value at all.
    DataModel::Objects::CEmptyDynamicPropertyValue empty;
    // A value that offers none of the faces must be accepted by both functions and left alone,
    // which the unchanged inits count confirms.
    ConnectHostedValue(empty, &slot, &preferences, &processing);
    DisconnectHostedValue(empty, true);
    EXPECT_EQ(log.inits, 1);
}

// Preferences are released on both calls, while metadata is released only when the flag is true,
// hence 2 against 1 at the end. No connection comes first: the double counts a disconnect whether
// or not a connect preceded it.
TEST_F(HostedValueConnectTest, DisconnectingLetsGoOfPreferencesAndOnRequestOfMetadata)
{
    HostedValueDouble value(&log, ZMTest::AllFaces);
    DisconnectHostedValue(value, false);
    EXPECT_EQ(log.preferencesDisconnects, 1);
    EXPECT_EQ(log.metadataDisconnects, 0);
    DisconnectHostedValue(value, true);
    EXPECT_EQ(log.preferencesDisconnects, 2);
    EXPECT_EQ(log.metadataDisconnects, 1);
}

TEST_F(HostedValueConnectTest, PostCreateCallbackUsesTheLastDescriptionAndTheGlobalModel)
{
    CGlobalModelOnly model(&preferences);
    CCustomPropertyValuePostCreateCallback prepare(&model, &processing);
    HostedValueDouble value(&log, ZMTest::AllFaces);

    // A null object is ignored. The following call has no description yet, so it skips metadata
    // but still connects preferences and passes the processing record on.
    prepare.OnObjectCreated(nullptr);
    prepare.OnObjectCreated(&value);
    EXPECT_EQ(log.metadataConnects, 0);
    EXPECT_EQ(log.preferencesConnects, 1);
    EXPECT_EQ(log.inits, 1);

    prepare.Connect(&slot);
    // Changed after the callback was constructed, so the expected 96000 can only appear if the
    // callback kept the pointer and reads through it at creation time. The record must therefore
    // live as long as the callback is in use.
    processing.sampleRate = 96000.0;
    prepare.OnObjectCreated(&value);
    EXPECT_EQ(log.metadataConnects, 1);
    EXPECT_EQ(log.pluginsPath, "/opt/plugins");
    // The record is read when the value is made, not when the callback was.
    EXPECT_EQ(log.lastInit.sampleRate, 96000.0);

    // With neither model nor record, only the description is left to connect: metadata rises from
    // 1 to 2, while preferences and inits keep the 2 they reached in the two earlier calls.
    CCustomPropertyValuePostCreateCallback bare(nullptr, nullptr);
    bare.Connect(&slot);
    bare.OnObjectCreated(&value);
    EXPECT_EQ(log.preferencesConnects, 2);
    EXPECT_EQ(log.inits, 2);
    EXPECT_EQ(log.metadataConnects, 2);
}

} // namespace
