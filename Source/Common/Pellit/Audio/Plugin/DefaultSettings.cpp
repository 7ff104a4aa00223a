/*
 * Holds the settings shared by the plug-in's instances and moves them between memory and an XML
 * file. SetParamInfos has to come before Load or the list setters can have an effect on the MIDI
 * lists, since it gives them their length and the value ranges that the defaults need. Load puts
 * defaults in place and lets DeSerialize write over them, so an incomplete file still leaves
 * usable values. The skin file and the two lists are each guarded by their own lock, while the
 * refresh rates and the program change channel are atomics.
 */
#include "Common/Pellit/Audio/Plugin/DefaultSettings.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "Common/Pellit/Audio/Plugin/DataPath.h"
#include "Common/Pellit/Audio/Plugin/PresetsManager.h"
#include "Common/Pellit/Core/Lock.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/VectorSerializer.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/System/Files.h"
#include "Common/Pellit/System/Path.h"

namespace Pellit::Audio::Plugin {

namespace {

constexpr const char* kItemPrefix = "item";
using SettingsVector = Core::TDynamicVector<CMIDICCSetting>;

// The terminator is counted in, so an empty text still gives a one-byte buffer that the caller
// must free with delete[]. The text must not be null.
char* Duplicate(const char* text)
{
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

// Bounds the default fills, so neither the caller's list nor the descriptions are read past their
// end when their lengths differ.
int32_t SmallerCount(const Containers::IConstCount& a, const Containers::IConstCount& b)
{
    return a.GetCount() < b.GetCount() ? a.GetCount() : b.GetCount();
}

// Without a description the minimum and maximum keep whatever the setting held before; the other
// four values are written regardless.
void Fill(IMIDICCSetting& setting, int32_t channel, bool midi, bool automation, int32_t number,
          const DataModel::Objects::IConstParamInfo* info)
{
    setting.SetChannel(channel);
    setting.SetMIDIEnabled(midi);
    setting.SetAutomationEnabled(automation);
    setting.SetNumber(number);
    if (info != nullptr) {
        setting.SetMin(info->GetMin());
        setting.SetMax(info->GetMax());
    }
}

// Number 0..127 then the next channel; channel 17 wraps to 1.
void Advance(int32_t& channel, int32_t& number)
{
    // From channel 1, number 127 the next pair is channel 2, number 0; from channel 16, number 127
    // it is channel 1, number 0. Pairs therefore repeat after 16 * 128 = 2048 steps.
    if (++number == 128) {
        number = 0;
        if (++channel == 17)
            channel = 1;
    }
}

} // namespace

CAudioPluginDefaultSettings::CAudioPluginDefaultSettings(const IAudioPluginDataPath* dataPath,
                                                         const char* moduleDataFolder)
    : dataPath(dataPath)
{
    if (moduleDataFolder != nullptr) {
        this->moduleDataFolder = moduleDataFolder;
    } else {
        // The folder arrives in a new[] buffer that belongs to this code, so it is freed once the
        // member has taken its text.
        char* folder = System::GetModuleDataFolder();
        this->moduleDataFolder = folder;
        delete[] folder;
    }
    if (dataPath != nullptr)
        skinFile = dataPath->GetDefaultSkinFilePath();
}

CAudioPluginDefaultSettings::~CAudioPluginDefaultSettings() = default;

// The current rate stays as it is. The new default is picked up by the next Load, or by
// DeSerialize when it has to fall back.
void CAudioPluginDefaultSettings::SetDefaultOutputRefreshRate(double updatesPerSecond)
{
    defaultOutputRefreshRate = updatesPerSecond;
}

// A null description is kept as an empty slot, so index i means the same parameter in both lists.
// The caller holds the lock that belongs to the destination.
void CAudioPluginDefaultSettings::CopyInfos(const IConstParamInfos& source, CParamInfos& destination)
{
    destination.SetCount(0);
    for (int32_t i = 0; i < source.GetCount(); ++i) {
        const DataModel::Objects::IConstParamInfo* info = source.GetItem(i);
        destination.Add(info != nullptr ? new DataModel::Objects::CParamInfo(*info) : nullptr);
    }
}

// The input lock is released before the output lock is taken, so the two are not held together
// here. Within each half the order matters: descriptions first, then the list length, then the
// defaults, which cover only as many entries as both have. No event is fired.
void CAudioPluginDefaultSettings::SetParamInfos(const IConstParamInfos& inputs, const IConstParamInfos& outputs)
{
    {
        Core::CAutoLock lock(inputCCLock);
        CopyInfos(inputs, inputInfos);
        inputCCSettings.SetCount(inputInfos.GetCount(), true);
        GetDefaultInputCCSettings(inputCCSettings);
    }
    Core::CAutoLock lock(outputCCLock);
    CopyInfos(outputs, outputInfos);
    outputCCSettings.SetCount(outputInfos.GetCount(), true);
    GetDefaultOutputCCSettings(outputCCSettings);
}

// Up to 128 entries share channel 0 and use their index as number. Longer lists are spread over
// channels from 1 up: with 200 entries, index 130 gets channel 2, number 2. The choice goes by the
// smaller of the two counts. Automation starts enabled and MIDI disabled.
void CAudioPluginDefaultSettings::GetDefaultInputCCSettings(IMIDICCSettings& settings)
{
    const int32_t n = SmallerCount(settings, inputInfos);
    int32_t channel = n <= 128 ? 0 : 1;
    int32_t number = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (IMIDICCSetting* setting = settings.GetItem(i)) {
            if (n <= 128)
                Fill(*setting, 0, false, true, i, inputInfos.GetItem(i));
            else
                Fill(*setting, channel, false, true, number, inputInfos.GetItem(i));
        }
        // Runs for empty slots too, so the entries after a gap keep the numbers that belong to
        // their index.
        Advance(channel, number);
    }
}

// Numbering starts at 1 rather than 0, so index 126 gets channel 1, number 127 and index 127 gets
// channel 2, number 0. Both MIDI and automation start disabled.
void CAudioPluginDefaultSettings::GetDefaultOutputCCSettings(IMIDICCSettings& settings)
{
    const int32_t n = SmallerCount(settings, outputInfos);
    int32_t channel = 1;
    int32_t number = 1;
    for (int32_t i = 0; i < n; ++i) {
        if (IMIDICCSetting* setting = settings.GetItem(i))
            Fill(*setting, channel, false, false, number, outputInfos.GetItem(i));
        Advance(channel, number);
    }
}

void CAudioPluginDefaultSettings::SetSkinFile(const char* path)
{
    Core::CAutoLock lock(skinFileLock);
    skinFile = path;
}

void CAudioPluginDefaultSettings::GetSkinFile(char** path)
{
    // The copy is made under the lock because a concurrent SetSkinFile could replace the text
    // while it is being read.
    Core::CAutoLock lock(skinFileLock);
    *path = Duplicate(skinFile.c_str());
}

void CAudioPluginDefaultSettings::GetDefaultSkinFile(char** path)
{
    *path = Duplicate(dataPath != nullptr ? dataPath->GetDefaultSkinFilePath() : "");
}

void CAudioPluginDefaultSettings::SetInputCCSettings(const IConstMIDICCSettings& settings)
{
    Core::CAutoLock lock(inputCCLock);
    CopyMIDICCSettings(settings, inputCCSettings);
    // Still under the lock, so no other thread can change the list between the copy and the
    // notification.
    inputCCChanged.Notify();
}

void CAudioPluginDefaultSettings::SetOutputCCSettings(const IConstMIDICCSettings& settings)
{
    Core::CAutoLock lock(outputCCLock);
    CopyMIDICCSettings(settings, outputCCSettings);
    outputCCChanged.Notify();
}

void CAudioPluginDefaultSettings::GetInputCCSettings(IMIDICCSettings& settings)
{
    Core::CAutoLock lock(inputCCLock);
    CopyMIDICCSettings(inputCCSettings, settings);
}

void CAudioPluginDefaultSettings::GetOutputCCSettings(IMIDICCSettings& settings)
{
    Core::CAutoLock lock(outputCCLock);
    CopyMIDICCSettings(outputCCSettings, settings);
}

void CAudioPluginDefaultSettings::SetOutputRefreshRate(double updatesPerSecond)
{
    // Setting the same rate again is silent. Otherwise the value is stored before the event, so a
    // listener that asks for the rate gets the new one.
    if (outputRefreshRate.load() == updatesPerSecond)
        return;
    outputRefreshRate = updatesPerSecond;
    refreshRateChanged.Notify();
}

void CAudioPluginDefaultSettings::Load()
{
    const char* path = dataPath != nullptr ? dataPath->GetGlobalSettingsFilePath() : "";
    // Without a file path nothing is reset and the current settings stay. This also covers a null
    // dataPath, which is dereferenced further down.
    if (*path == '\0')
        return;
    Serialization::CXmlDataObject xml("Root");
    {
        Core::CAutoLock lock(skinFileLock);
        skinFile = dataPath->GetDefaultSkinFilePath();
    }
    {
        Core::CAutoLock lock(inputCCLock);
        GetDefaultInputCCSettings(inputCCSettings);
    }
    {
        Core::CAutoLock lock(outputCCLock);
        GetDefaultOutputCCSettings(outputCCSettings);
    }
    outputRefreshRate = defaultOutputRefreshRate.load();
    // The result is not needed: fields that could not be read keep the defaults set above.
    if (xml.LoadFile(path))
        DeSerialize(xml);
}

void CAudioPluginDefaultSettings::Save()
{
    const char* path = dataPath != nullptr ? dataPath->GetGlobalSettingsFilePath() : "";
    if (*path == '\0')
        return;
    Serialization::CXmlDataObject xml("GlobalSettings");
    // The document is built in memory first, so a failed serialization leaves the existing file
    // untouched.
    if (!Serialize(xml))
        return;
    // Indented, as every XML file the plug-in writes; replaced whole, so a failed write keeps the old file.
    SaveDocumentReplacing(xml, path);
}

// Each write stands before "&& ok", so one failure does not keep the later fields from being
// written, yet the result still reports it.
bool CAudioPluginDefaultSettings::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt32("version", kVersion);
    {
        Core::CAutoLock lock(skinFileLock);
        // Works on a copy, so the skin path in memory stays as it is while a shortened one goes to
        // the file.
        System::CPath relative(skinFile);
        const bool inside = !moduleDataFolder.IsEmpty() && relative.MakeRelative(moduleDataFolder.c_str());
        ok = stream.WriteString("skinFile", inside ? relative.c_str() : skinFile.c_str()) && ok;
    }
    {
        Core::CAutoLock lock(inputCCLock);
        // The serializer points at the live list, so the lock must last until WriteObject has
        // returned.
        const Serialization::TVectorSerializer<SettingsVector> list(&inputCCSettings.storage, kItemPrefix);
        ok = stream.WriteObject("inputCCSettings", &list) && ok;
    }
    {
        Core::CAutoLock lock(outputCCLock);
        const Serialization::TVectorSerializer<SettingsVector> list(&outputCCSettings.storage, kItemPrefix);
        ok = stream.WriteObject("outputCCSettings", &list) && ok;
    }
    ok = stream.WriteDouble("outputRefreshRate", outputRefreshRate.load()) && ok;
    ok = stream.WriteInt32("programChangeChannel", programChangeChannel.load()) && ok;
    return ok;
}

// A missing field does not stop the reading; it only turns the result false. An incremental stream
// may leave fields out, so for it the result is true in any case and missing fields keep their
// current values.
bool CAudioPluginDefaultSettings::DeSerialize(Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    int32_t version = 0;
    bool ok = stream.ReadInt32("version", &version);
    char* text = nullptr;
    if (stream.ReadString("skinFile", &text) && text != nullptr) {
        System::CPath path(text);
        // An empty name stays empty: made absolute it would name the data folder itself.
        if (*text != '\0' && path.MakeAbsolute(moduleDataFolder.c_str()))
            path.Normalize();
        Core::CAutoLock lock(skinFileLock);
        skinFile = path;
    } else {
        ok = false;
    }
    Serialization::ReleaseString(text);
    {
        Core::CAutoLock lock(inputCCLock);
        Serialization::TVectorDeSerializer<SettingsVector> list(&inputCCSettings.storage, kItemPrefix);
        ok = stream.ReadObject("inputCCSettings", &list) && ok;
    }
    {
        Core::CAutoLock lock(outputCCLock);
        Serialization::TVectorDeSerializer<SettingsVector> list(&outputCCSettings.storage, kItemPrefix);
        ok = stream.ReadObject("outputCCSettings", &list) && ok;
    }
    // In a full stream a low version means the field is not expected, so its absence is no
    // failure. In an incremental one the version itself may be absent, so a 0 says nothing about
    // age and the field is tried anyway.
    if (version < 3 && !incremental) {
        outputRefreshRate = defaultOutputRefreshRate.load();
    } else {
        double rate = 0.0;
        if (stream.ReadDouble("outputRefreshRate", &rate)) {
            // A rate divides the sample rate into update periods: only a positive number will do.
            outputRefreshRate = std::isfinite(rate) && rate > 0.0 ? rate : defaultOutputRefreshRate.load();
        } else {
            ok = false;
        }
    }
    if (version < 4 && !incremental) {
        programChangeChannel = -1;
    } else {
        int32_t channel = -1;
        if (stream.ReadInt32("programChangeChannel", &channel))
            programChangeChannel = channel >= -1 && channel <= 16 ? channel : -1;
        else
            ok = false;
    }
    return ok || incremental;
}

} // namespace Pellit::Audio::Plugin
