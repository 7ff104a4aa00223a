#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"

#include <cstring>

#include "Common/Pellit/Serialization/DataStream.h"

namespace Pellit::Audio::Plugin {

namespace {

constexpr const char* kCurveNames[] = {"Log3", "Log2",   "Log1", "Log0", "Square Root", "Log", "Linear",
                                       "Exp",  "Square", "Exp0", "Exp1", "Exp2",        "Exp3"};
constexpr int32_t kCurveCount = static_cast<int32_t>(sizeof(kCurveNames) / sizeof(kCurveNames[0]));
constexpr const char* kTypeNames[] = {"CC", "NoteOnOff", "Note"};
constexpr int32_t kTypeCount = static_cast<int32_t>(sizeof(kTypeNames) / sizeof(kTypeNames[0]));

// The index of the name in the table, compared exactly; -1 when it is not there.
int32_t IndexOf(const char* name, const char* const* names, int32_t count)
{
    if (name == nullptr)
        return -1;
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(name, names[i]) == 0)
            return i;
    return -1;
}

bool ReadName(Serialization::IReadDataStream& stream, const char* key, const char* const* names, int32_t count,
              int32_t& index)
{
    char* text = nullptr;
    if (!stream.ReadString(key, &text))
        return false;
    const int32_t found = IndexOf(text, names, count);
    Serialization::ReleaseString(text);
    if (found < 0)
        return false;
    index = found;
    return true;
}

template <class T>
void Store(T& field, T value, System::CMTEventProvider& events)
{
    if (field == value)
        return;
    field = value;
    events.Notify();
}

} // namespace

const char* GetMIDICCCurveName(int32_t curve)
{
    return curve >= 0 && curve < kCurveCount ? kCurveNames[curve] : nullptr;
}

const char* GetMIDICCTypeName(int32_t type) { return type >= 0 && type < kTypeCount ? kTypeNames[type] : nullptr; }

CMIDICCSetting::CMIDICCSetting(bool automationDefault)
    : automationEnabled(automationDefault),
      defaultAutomationEnabled(automationDefault)
{}

CMIDICCSetting::CMIDICCSetting(const IMIDICCSetting& source)
    : channel(source.GetChannel()),
      number(source.GetNumber()),
      midiEnabled(source.IsMIDIEnabled()),
      automationEnabled(source.IsAutomationEnabled()),
      defaultAutomationEnabled(false),
      min(source.GetMin()),
      max(source.GetMax()),
      curve(source.GetCurve()),
      type(source.GetType())
{}

CMIDICCSetting::CMIDICCSetting(const CMIDICCSetting& source)
    : IMIDICCSetting(source),
      ISerialize(source),
      IDeSerialize(source),
      ISerializable(source),
      automationEnabled(source.automationEnabled),
      defaultAutomationEnabled(source.defaultAutomationEnabled)
{
    CopyValues(source);
}

CMIDICCSetting& CMIDICCSetting::operator=(const CMIDICCSetting& source)
{
    if (this != &source)
        CopyValues(source);
    return *this;
}

void CMIDICCSetting::CopyValues(const CMIDICCSetting& source)
{
    channel = source.channel;
    number = source.number;
    midiEnabled = source.midiEnabled;
    automationEnabled = source.automationEnabled;
    defaultAutomationEnabled = source.defaultAutomationEnabled;
    min = source.min;
    max = source.max;
    curve = source.curve;
    type = source.type;
}

bool CMIDICCSetting::operator==(const CMIDICCSetting& other) const
{
    return channel == other.channel && number == other.number && midiEnabled == other.midiEnabled &&
           automationEnabled == other.automationEnabled && min == other.min && max == other.max &&
           curve == other.curve && type == other.type;
}

void CMIDICCSetting::SetMIDIEnabled(bool enabled) { Store(midiEnabled, enabled, events); }
void CMIDICCSetting::SetType(int32_t value) { Store(type, value, events); }
void CMIDICCSetting::SetChannel(int32_t value) { Store(channel, value, events); }
void CMIDICCSetting::SetNumber(int32_t value) { Store(number, value, events); }
void CMIDICCSetting::SetAutomationEnabled(bool enabled) { Store(automationEnabled, enabled, events); }
void CMIDICCSetting::SetCurve(int32_t value) { Store(curve, value, events); }

void CMIDICCSetting::SetMin(double value)
{
    if (value < min || value > min) {
        min = value;
        events.Notify();
    }
}

void CMIDICCSetting::SetMax(double value)
{
    if (value < max || value > max) {
        max = value;
        events.Notify();
    }
}

bool CMIDICCSetting::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt32("channel", channel);
    ok = stream.WriteInt32("version", kVersion) && ok;
    ok = stream.WriteInt32("number", number) && ok;
    ok = stream.WriteBool("midiEnabled", midiEnabled) && ok;
    ok = stream.WriteBool("automationEnabled", automationEnabled) && ok;
    const char* curveName = GetMIDICCCurveName(curve);
    ok = curveName != nullptr && stream.WriteString("curve", curveName) && ok;
    ok = stream.WriteDouble("min", min) && ok;
    ok = stream.WriteDouble("max", max) && ok;
    const char* typeName = GetMIDICCTypeName(type);
    ok = typeName != nullptr && stream.WriteString("type", typeName) && ok;
    return ok;
}

bool CMIDICCSetting::DeSerialize(Serialization::IReadDataStream& stream)
{
    const CMIDICCSetting before(*this);
    int32_t version = 0;
    stream.ReadInt32("version", &version);
    bool ok = stream.ReadInt32("channel", &channel);
    ok = stream.ReadInt32("number", &number) && ok;
    const bool incremental = stream.IsIncremental();
    if (version >= 3 || incremental) {
        ok = stream.ReadBool("midiEnabled", &midiEnabled) && ok;
        ok = stream.ReadBool("automationEnabled", &automationEnabled) && ok;
    } else {
        ok = stream.ReadBool("enabled", &midiEnabled) && ok;
        automationEnabled = defaultAutomationEnabled;
    }
    curve = kLinearCurve;
    ok = ReadName(stream, "curve", kCurveNames, kCurveCount, curve) && ok;
    ok = stream.ReadDouble("min", &min) && ok;
    ok = stream.ReadDouble("max", &max) && ok;
    if (version >= 2 || incremental)
        ok = ReadName(stream, "type", kTypeNames, kTypeCount, type) && ok;
    if (*this != before)
        events.Notify();
    return ok;
}

void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                        Containers::IVector<IMIDICCSetting>& destination)
{
    const int32_t sourceCount = source.GetCount();
    const int32_t destinationCount = destination.GetCount();
    const int32_t n = sourceCount < destinationCount ? sourceCount : destinationCount;
    for (int32_t i = 0; i < n; ++i) {
        const IMIDICCSetting* from = source.GetItem(i);
        IMIDICCSetting* to = destination.GetItem(i);
        if (from == nullptr || to == nullptr)
            continue;
        to->SetType(from->GetType());
        to->SetChannel(from->GetChannel());
        to->SetMIDIEnabled(from->IsMIDIEnabled());
        to->SetAutomationEnabled(from->IsAutomationEnabled());
        to->SetNumber(from->GetNumber());
        to->SetCurve(from->GetCurve());
        to->SetMax(from->GetMax());
        to->SetMin(from->GetMin());
    }
}

void AssignMIDICCSettings(CMIDICCSettings& destination, const Containers::IConstVector<IMIDICCSetting>& source)
{
    const int32_t count = source.GetCount();
    destination.SetCount(count, true);
    for (int32_t i = 0; i < count; ++i)
        if (const IMIDICCSetting* item = source.GetItem(i))
            destination[i] = CMIDICCSetting(*item);
}

} // namespace Pellit::Audio::Plugin
