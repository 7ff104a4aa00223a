// A slot's state record as saved states hold it: the bytes written, and what loading them gives back.

#include "Common/Pellit/Audio/VSTHost/VSTPluginAdapter.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Support/TestPaths.h"
#include "TestPluginFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace Pellit::Audio;
using Pellit::Serialization::CXmlDataObject;

// Pins the exact text a plug-in adapter writes as its state record and checks that reading it back
// restores the parameters. A plug-in is opened, given known values and saved both as compact text
// and as an indented file; size and hash, or the literal text, are compared with fixed results.
// The record is then read into a second instance, which must hold equal values and save identical
// bytes. The adapter comes back as an owning pointer, null when it could not be created.
std::unique_ptr<VSTHost::CVSTPluginAdapter> OpenPlugin(const char* name)
{
    return std::unique_ptr<VSTHost::CVSTPluginAdapter>(
        VSTHost::CreateVSTPluginAdapter(ZMTest::TestPluginPath(name).c_str(), 0));
}

// Parameter i of the plug-in holds a value of its own.
void SetValues(VSTHost::CVSTPluginAdapter& adapter)
{
    // The values step by 0.037 and wrap below 1: parameter 0 gets 0.011, parameter 1 gets 0.048
    // and parameter 27 gets 0.010. As 37 and 1000 share no factor, the first 1000 parameters all
    // differ, so swapped entries show up.
    auto* params = adapter.GetProcessor()->GetParams();
    for (int32_t i = 0; i < params->GetCount(); ++i)
        params->GetItem(i)->SetValue(static_cast<double>((i * 37 + 11) % 1000) / 1000.0);
}

// The same record in both forms: compact from PrintToString, indented from SaveFile.
struct CSaved
{
    std::string compact;
    std::string indented;
};

CSaved Save(const VSTHost::CVSTPluginAdapter& adapter, const std::string& folder)
{
    CXmlDataObject saved("Preset");
    EXPECT_TRUE(saved.WriteObject("plugin", &adapter));
    char* text = nullptr;
    EXPECT_TRUE(saved.PrintToString(&text));
    CSaved result{text, {}};
    delete[] text;
    const std::string path = folder + "/slot-state.xml";
    EXPECT_TRUE(saved.SaveFile(path.c_str()));
    FILE* file = std::fopen(path.c_str(), "rb");
    // If the file cannot be opened, indented stays empty and the caller's comparison fails.
    if (file != nullptr) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            result.indented.append(buffer, n);
        std::fclose(file);
    }
    return result;
}

uint64_t Fnv1a(const std::string& bytes)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash; the
    // product wraps modulo 2^64.
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

} // namespace

// The bytes the earlier writer gave (tinyxml2 holding the attributes) for the same plug-ins and values.
TEST(SlotStateXml, BytesWrittenMatchTheEarlierWriterAndLoadBackToTheSameValues)
{
    struct CCase
    {
        const char* plugin;
        size_t compactSize;
        uint64_t compactHash;
        size_t indentedSize;
        uint64_t indentedHash;
    };
    // In both cases the indented form is 8 bytes longer: four line ends and four spaces before the
    // plugin element.
    const CCase cases[] = {{"ZMTestDelayByParameters", 179, 0x138c86de6c49f3feull, 187, 0xe3ca3df7ecfea1c0ull},
                           {"ZMTestMostParams", 511582, 0x3ea9dfcc2c308baaull, 511590, 0xd9273c1acbadcf30ull}};
    const std::string folder = ZMTest::MakePrivateFolder("slot").string();
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.plugin);
        auto adapter = OpenPlugin(c.plugin);
        ASSERT_NE(adapter, nullptr);
        SetValues(*adapter);
        const CSaved saved = Save(*adapter, folder);
        EXPECT_EQ(saved.compact.size(), c.compactSize);
        EXPECT_EQ(Fnv1a(saved.compact), c.compactHash);
        EXPECT_EQ(saved.indented.size(), c.indentedSize);
        EXPECT_EQ(Fnv1a(saved.indented), c.indentedHash);

        // Loaded into a plug-in whose values differ, the record gives every value back and saves the same.
        auto loaded = OpenPlugin(c.plugin);
        ASSERT_NE(loaded, nullptr);
        CXmlDataObject text("Preset");
        ASSERT_TRUE(text.Parse(saved.compact.c_str(), saved.compact.size()));
        ASSERT_TRUE(text.ReadObject("plugin", loaded.get()));
        auto* expected = adapter->GetProcessor()->GetParams();
        auto* got = loaded->GetProcessor()->GetParams();
        ASSERT_EQ(got->GetCount(), expected->GetCount());
        // Counted rather than asserted one by one, so that a broken record gives one failure
        // instead of thousands.
        int32_t differing = 0;
        for (int32_t i = 0; i < got->GetCount(); ++i)
            differing += got->GetItem(i)->GetValue() != expected->GetItem(i)->GetValue() ? 1 : 0;
        EXPECT_EQ(differing, 0);
        // This overwrites the same file, which is fine because the first result is already held in
        // memory.
        const CSaved again = Save(*loaded, folder);
        EXPECT_EQ(again.compact, saved.compact);
        EXPECT_EQ(again.indented, saved.indented);
    }
}

TEST(SlotStateXml, SmallRecordIsWrittenAsBefore)
{
    auto adapter = OpenPlugin("ZMTestDelayByParameters");
    ASSERT_NE(adapter, nullptr);
    SetValues(*adapter);
    const CSaved saved = Save(*adapter, ZMTest::MakePrivateFolder("slot").string());
    // p0 shows 0.011 as the nearest float, widened to double and printed in full.
    EXPECT_EQ(saved.indented, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preset>\n    <plugin version=\"2\" "
                              "bypassed=\"0\" uniqueID=\"1515025508\" p0=\"0.010999999940395355225\" "
                              "programNumber=\"0\" programName=\"Prog A\"/>\n</Preset>\n");
}
