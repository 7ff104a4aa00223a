#pragma once
// Module states whose band slots hold hosted plug-ins, made as a host would keep them: the module's own
// saved stream with slot records written by the hosting classes, and plug-ins copied to where the module
// looks for them under the test's HOME.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Pellit/Serialization/TypeSerializer.h"
#include "Common/Pellit/System/Files.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Platform/DirectShow/TestHost.h"
#include "Support/FloatOutput.h"
#include "Support/TestPaths.h"

namespace ZMTest {

// The text of a saved state: the persistence header, a 4-byte length, the text and its NUL.
struct CStateText
{
    std::vector<BYTE> header;
    std::string text;

    explicit CStateText(const std::vector<BYTE>& bytes)
    {
        const std::string all(bytes.begin(), bytes.end());
        const size_t at = all.find("<?xml");
        if (at == std::string::npos || at < 4 || bytes.back() != 0) {
            ADD_FAILURE() << "not a saved state";
            return;
        }
        header.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at - 4));
        text = all.substr(at, all.size() - at - 1);
    }

    std::vector<BYTE> Bytes() const
    {
        std::vector<BYTE> bytes = header;
        const uint32_t length = static_cast<uint32_t>(text.size() + 1);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<BYTE>(length >> (8 * i)));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return bytes;
    }

    // Replaces the stored custom property objN with the value (a slot value, through its type record).
    void SetCustomProperty(int index, const Pellit::Serialization::ITypeSerializable& value)
    {
        const std::string name = "obj" + std::to_string(index);
        Pellit::Serialization::CXmlDataObject xml(name.c_str());
        Pellit::Serialization::CTypeSerializer(&value).Serialize(xml);
        char* printed = nullptr;
        ASSERT_TRUE(xml.PrintToString(&printed));
        std::string element = printed ? printed : "";
        delete[] printed;
        const size_t elementAt = element.find("<" + name);
        ASSERT_NE(elementAt, std::string::npos) << element;
        element = element.substr(elementAt);
        while (!element.empty() && (element.back() == '\n' || element.back() == '\r'))
            element.pop_back();
        const size_t begin = text.find("<" + name + " ");
        const std::string close = "</" + name + ">";
        const size_t end = text.find(close, begin);
        ASSERT_NE(begin, std::string::npos) << name;
        ASSERT_NE(end, std::string::npos) << name;
        text.replace(begin, end + close.size() - begin, element);
    }
};

// Copies a plug-in file or bundle into a folder under HOME (".vst", ".vst3"); removed again at the end.
class CInstalledPlugin
{
public:
    CInstalledPlugin(const std::filesystem::path& source, const char* folder)
    {
        const char* home = std::getenv("HOME");
        path = std::filesystem::path(home ? home : "") / folder / source.filename();
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy(
            source, path, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    ~CInstalledPlugin()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    CInstalledPlugin(const CInstalledPlugin&) = delete;
    CInstalledPlugin& operator=(const CInstalledPlugin&) = delete;

    std::filesystem::path path;
};

// A copy of the module in the folder, with the files (paths relative to the module's data folder) in a
// data folder of its own beside it, as an installation ships them.
inline std::filesystem::path CopyModuleWithData(const std::filesystem::path& source,
                                                const std::filesystem::path& folder,
                                                const std::map<std::string, std::string>& files)
{
    const std::filesystem::path copy = folder / source.filename();
    std::filesystem::copy_file(source, copy);
    char* data = nullptr;
    Pellit::System::GetDataFolderOf(SystemPath(copy).c_str(), &data);
    std::string dataFolder = data != nullptr ? data : "";
    delete[] data;
    for (char& c : dataFolder)
        if (c == '\\')
            c = '/';
    for (const auto& [name, content] : files) {
        const std::filesystem::path file = std::filesystem::path(dataFolder) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << content;
    }
    return copy;
}

// Energy of interleaved 32-bit float samples.
inline double FloatEnergy(const std::vector<BYTE>& bytes)
{
    double e = 0.0;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        float v;
        std::memcpy(&v, &bytes[i], 4);
        e += static_cast<double>(v) * v;
    }
    return e;
}

// True when every 32-bit float sample is finite.
inline bool AllFinite(const std::vector<BYTE>& bytes)
{
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        float v;
        std::memcpy(&v, &bytes[i], 4);
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

// Float noise (uniform in +-0.5, interleaved over the channels) streamed through a new filter of the module
// with the state (null: defaults) in blocks of the given size, the tail drained: the output bytes.
inline std::vector<BYTE> StreamedNoise(DirectShowHost::CModule& module, const CLSID& clsid,
                                       const std::vector<BYTE>* state, DWORD rate, WORD channels, LONG block,
                                       LONG frames, unsigned seed)
{
    DirectShowHost::CFilterHost host;
    EXPECT_EQ(host.CreateFilter(module, clsid), S_OK);
    if (state != nullptr) {
        EXPECT_EQ(host.LoadState(*state), S_OK);
    }
    EXPECT_EQ(host.Connect(ZMTest::FloatFormat(channels, rate), block), S_OK);
    EXPECT_EQ(host.Run(), S_OK);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> in(static_cast<size_t>(channels) * static_cast<size_t>(frames));
    for (float& x : in)
        x = noise(random);
    EXPECT_EQ(host.Push(in.data(), frames), S_OK);
    EXPECT_EQ(host.EndOfStream(), S_OK);
    std::vector<BYTE> out = host.Output();
    EXPECT_EQ(host.Stop(), S_OK);
    return out;
}

// The 16-bit PCM format of a stream with the channels.
inline DirectShowHost::CAudioFormat Pcm16Format(WORD channels, DWORD rate = 44100)
{
    DirectShowHost::CAudioFormat f;
    f.tag = WAVE_FORMAT_PCM;
    f.bits = 16;
    f.rate = rate;
    f.channels = channels;
    f.subFormat = KSDATAFORMAT_SUBTYPE_PCM;
    return f;
}

// Loud 16-bit noise (uniform in +-16000), the same for the same count and seed.
inline std::vector<int16_t> Int16Noise(size_t count, unsigned seed = 3)
{
    std::vector<int16_t> noise(count);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> d(-16000, 16000);
    for (int16_t& x : noise)
        x = static_cast<int16_t>(d(random));
    return noise;
}

} // namespace ZMTest
