/*
 * Keeps a parameter's MIDI and automation assignment in separate atomics, and copies, compares,
 * saves and loads it. The setters exchange one value and notify only if it changed, while
 * assignment copies the values silently. Loading works on a plain snapshot of the values, writes
 * it back in one pass and notifies at most once. Curves and types are codes in memory but names in
 * a stream, so the two name tables are part of the stored format.
 */
#include "Common/Pellit/Audio/Plugin/MIDICCSetting.h"

#include <cmath>
#include <cstring>

#include "Common/Pellit/Serialization/DataStream.h"

namespace Pellit::Audio::Plugin {

namespace {

// The position in the table is the curve code, so "Linear" must stay at index 6 to match
// kLinearCurve. Renaming an entry makes streams that hold the old name fail to read.
constexpr const char* kCurveNames[] = {"Log3", "Log2",   "Log1", "Log0", "Square Root", "Log", "Linear",
                                       "Exp",  "Square", "Exp0", "Exp1", "Exp2",        "Exp3"};
constexpr int32_t kCurveCount = static_cast<int32_t>(sizeof(kCurveNames) / sizeof(kCurveNames[0]));
// In the order of IMIDICCSetting::EType, whose values index this table.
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
    // The text is needed for the lookup only, so it is released before the result is tested and
    // neither way out leaks it. index changes only when the name is found.
    const int32_t found = IndexOf(text, names, count);
    Serialization::ReleaseString(text);
    if (found < 0)
        return false;
    index = found;
    return true;
}

constexpr auto kRelaxed = std::memory_order_relaxed;

static_assert(std::atomic<double>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "the values are read on the audio thread");

template <class T>
void Store(std::atomic<T>& field, T value, System::CMTEventProvider& events)
{
    // Comparing with the value that the exchange returns makes test and write one step: of two
    // threads that store the same new value, only one sees a change and notifies.
    if (field.exchange(value, kRelaxed) != value)
        events.Notify();
}

// Only a strictly smaller or larger value replaces the stored one.
void StoreBound(std::atomic<double>& field, double value, System::CMTEventProvider& events)
{
    double stored = field.load(kRelaxed);
    do {
        // Both comparisons are false for a NaN as well as for an equal value, so neither is stored
        // and neither notifies. A plain != would let a NaN in.
        if (!(value < stored || value > stored))
            return;
    } while (!field.compare_exchange_weak(stored, value, kRelaxed));
    events.Notify();
}

// A stored NaN would reach the parameters through the MIDI range; as with the setters it never replaces
// the value, and the read fails.
bool ReadBound(Serialization::IReadDataStream& stream, const char* key, double& bound)
{
    double value = bound;
    if (!stream.ReadDouble(key, &value))
        return false;
    if (std::isnan(value))
        return false;
    bound = value;
    return true;
}

// Channels 0 to 16 and numbers 0 to 127 are the only ones a message carries; a stored value outside them
// would go out as a data byte of the wrong kind. It never replaces the value, and the read fails.
bool ReadInRange(Serialization::IReadDataStream& stream, const char* key, int32_t lowest, int32_t highest,
                 int32_t& field)
{
    int32_t value = field;
    if (!stream.ReadInt32(key, &value))
        return false;
    // Both limits are allowed: with 0 and 127, a stored 127 is taken, while 128 leaves field as it
    // was.
    if (value < lowest || value > highest)
        return false;
    field = value;
    return true;
}

// The values a read works on, taken from and given back to the atomics.
struct CValues
{
    int32_t channel;
    int32_t number;
    bool midiEnabled;
    bool automationEnabled;
    double min;
    double max;
    int32_t curve;
    int32_t type;

    bool operator==(const CValues& other) const
    {
        return channel == other.channel && number == other.number && midiEnabled == other.midiEnabled &&
               automationEnabled == other.automationEnabled && min == other.min && max == other.max &&
               curve == other.curve && type == other.type;
    }
};

} // namespace

const char* GetMIDICCCurveName(int32_t curve)
{
    // Null for an unknown code; Serialize relies on this to report failure instead of reading past
    // the table.
    return curve >= 0 && curve < kCurveCount ? kCurveNames[curve] : nullptr;
}

const char* GetMIDICCTypeName(int32_t type) { return type >= 0 && type < kTypeCount ? kTypeNames[type] : nullptr; }

// The flag is kept twice: as the current value, which the setter changes, and as the default that
// DeSerialize falls back on for streams without an automation key.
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

// Written out because atomics cannot be copied. The event provider is not copied either: the new
// setting starts with its own, and listeners stay with the source.
CMIDICCSetting::CMIDICCSetting(const CMIDICCSetting& source)
    : IMIDICCSetting(source),
      ISerialize(source),
      IDeSerialize(source),
      ISerializable(source),
      automationEnabled(false),
      defaultAutomationEnabled(false)
{
    CopyValues(source);
}

CMIDICCSetting& CMIDICCSetting::operator=(const CMIDICCSetting& source)
{
    if (this != &source)
        CopyValues(source);
    return *this;
}

// Takes the default automation flag along with the eight values. Each value is loaded on its own,
// so a copy made while another thread writes can mix old and new ones.
void CMIDICCSetting::CopyValues(const CMIDICCSetting& source)
{
    channel.store(source.channel.load(kRelaxed), kRelaxed);
    number.store(source.number.load(kRelaxed), kRelaxed);
    midiEnabled.store(source.midiEnabled.load(kRelaxed), kRelaxed);
    automationEnabled.store(source.automationEnabled.load(kRelaxed), kRelaxed);
    defaultAutomationEnabled.store(source.defaultAutomationEnabled.load(kRelaxed), kRelaxed);
    min.store(source.min.load(kRelaxed), kRelaxed);
    max.store(source.max.load(kRelaxed), kRelaxed);
    curve.store(source.curve.load(kRelaxed), kRelaxed);
    type.store(source.type.load(kRelaxed), kRelaxed);
}

// The default automation flag and the listeners do not count: two settings that differ only there
// are equal.
bool CMIDICCSetting::operator==(const CMIDICCSetting& other) const
{
    return GetChannel() == other.GetChannel() && GetNumber() == other.GetNumber() &&
           IsMIDIEnabled() == other.IsMIDIEnabled() && IsAutomationEnabled() == other.IsAutomationEnabled() &&
           GetMin() == other.GetMin() && GetMax() == other.GetMax() && GetCurve() == other.GetCurve() &&
           GetType() == other.GetType();
}

void CMIDICCSetting::SetMIDIEnabled(bool enabled) { Store(midiEnabled, enabled, events); }
void CMIDICCSetting::SetType(int32_t value) { Store(type, value, events); }
void CMIDICCSetting::SetChannel(int32_t value) { Store(channel, value, events); }
void CMIDICCSetting::SetNumber(int32_t value) { Store(number, value, events); }
void CMIDICCSetting::SetAutomationEnabled(bool enabled) { Store(automationEnabled, enabled, events); }
// The code is not checked here. One outside 0 to 12 is stored as it is, and Serialize then leaves
// out "curve" and returns false.
void CMIDICCSetting::SetCurve(int32_t value) { Store(curve, value, events); }
void CMIDICCSetting::SetMin(double value) { StoreBound(min, value, events); }
void CMIDICCSetting::SetMax(double value) { StoreBound(max, value, events); }

bool CMIDICCSetting::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt32("channel", GetChannel());
    // The call stands left of && so that a failed key does not stop the later ones from being
    // written; ok only remembers the failure.
    ok = stream.WriteInt32("version", kVersion) && ok;
    ok = stream.WriteInt32("number", GetNumber()) && ok;
    ok = stream.WriteBool("midiEnabled", IsMIDIEnabled()) && ok;
    ok = stream.WriteBool("automationEnabled", IsAutomationEnabled()) && ok;
    const char* curveName = GetMIDICCCurveName(GetCurve());
    ok = curveName != nullptr && stream.WriteString("curve", curveName) && ok;
    ok = stream.WriteDouble("min", GetMin()) && ok;
    ok = stream.WriteDouble("max", GetMax()) && ok;
    const char* typeName = GetMIDICCTypeName(GetType());
    ok = typeName != nullptr && stream.WriteString("type", typeName) && ok;
    return ok;
}

// A false result does not mean that nothing changed: the keys that were read well are stored, and
// the others leave their fields at the starting values.
bool CMIDICCSetting::DeSerialize(Serialization::IReadDataStream& stream)
{
    const CValues before{GetChannel(), GetNumber(), IsMIDIEnabled(), IsAutomationEnabled(),
                         GetMin(),     GetMax(),    GetCurve(),      GetType()};
    CValues read = before;
    // Without a "version" key the version stays 0, and a stream that is not incremental is then
    // read like version 1.
    int32_t version = 0;
    stream.ReadInt32("version", &version);
    bool ok = ReadInRange(stream, "channel", 0, 16, read.channel);
    ok = ReadInRange(stream, "number", 0, 127, read.number) && ok;
    const bool incremental = stream.IsIncremental();
    // An incremental stream is read by the current keys whatever version it gives.
    if (version >= 3 || incremental) {
        ok = stream.ReadBool("midiEnabled", &read.midiEnabled) && ok;
        ok = stream.ReadBool("automationEnabled", &read.automationEnabled) && ok;
    } else {
        // Before version 3 a single "enabled" key held the MIDI flag. Automation then takes the
        // default, which is true for a freshly made CInputMIDICCSetting.
        ok = stream.ReadBool("enabled", &read.midiEnabled) && ok;
        read.automationEnabled = GetDefaultAutomationEnabled();
    }
    // Not carried over from the current value: a missing or unknown curve name gives Linear.
    read.curve = kLinearCurve;
    ok = ReadName(stream, "curve", kCurveNames, kCurveCount, read.curve) && ok;
    ok = ReadBound(stream, "min", read.min) && ok;
    ok = ReadBound(stream, "max", read.max) && ok;
    if (version >= 2 || incremental)
        ok = ReadName(stream, "type", kTypeNames, kTypeCount, read.type) && ok;
    // Stored directly and not through the setters, which would notify for each changed value and
    // show listeners a half-loaded setting.
    channel.store(read.channel, kRelaxed);
    number.store(read.number, kRelaxed);
    midiEnabled.store(read.midiEnabled, kRelaxed);
    automationEnabled.store(read.automationEnabled, kRelaxed);
    min.store(read.min, kRelaxed);
    max.store(read.max, kRelaxed);
    curve.store(read.curve, kRelaxed);
    type.store(read.type, kRelaxed);
    if (!(read == before))
        events.Notify();
    return ok;
}

void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                        Containers::IVector<IMIDICCSetting>& destination)
{
    const int32_t sourceCount = source.GetCount();
    const int32_t destinationCount = destination.GetCount();
    // With 5 source and 3 destination items, the first 3 are copied; with 3 and 5, the last 2 of
    // the destination keep their values.
    const int32_t n = sourceCount < destinationCount ? sourceCount : destinationCount;
    for (int32_t i = 0; i < n; ++i) {
        const IMIDICCSetting* from = source.GetItem(i);
        IMIDICCSetting* to = destination.GetItem(i);
        if (from == nullptr || to == nullptr)
            continue;
        // A listener may run after each of these calls and then sees a partly copied setting.
        // Values that are already equal notify nothing.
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
