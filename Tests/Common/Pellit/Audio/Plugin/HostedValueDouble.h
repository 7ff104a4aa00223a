/*
 * Lets tests watch how a hosted value is connected, initialized, cloned and serialized. Callers
 * ask GetObject for an interface by id, and a bit mask decides whether they get it or null.
 * Initialization and the sample rate are handled by the value itself, the two connections by
 * member sub-objects that write through the owner's log pointer. The log is not owned, so it has
 * to outlive the value and its clones.
 */
#pragma once
// A hosted custom property value (a plug-in slot's value) as far as the frame reaches it: it offers the
// faces chosen at construction and writes what reaches them into a log shared by all its copies.

#include <memory>
#include <string>

#include "Common/Pellit/Audio/DSP/AudioInit.h"
#include "Common/Pellit/Audio/DSP/HostedProcessorSlot.h"
#include "Common/Pellit/Audio/Plugin/HostedValueConnect.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"
#include "Common/Pellit/Runtime/NamedObjectsFactory.h"
#include "Common/Pellit/Serialization/DataStream.h"

namespace ZMTest {

// Plain counters and last-seen results with no reset, so a test either compares running totals or
// starts with a fresh log.
struct HostedValueLog
{
    int metadataConnects = 0;
    int metadataDisconnects = 0;
    // What the metadata factory made for "AudioInitConfig".
    bool gotInitConfig = false;
    int preferencesConnects = 0;
    int preferencesDisconnects = 0;
    // The preference "vst_plugins_path" as read through the connection.
    std::string pluginsPath;
    int inits = 0;
    Pellit::Audio::DSP::CAudioInitInfo lastInit;
    int rateSets = 0;
    int clones = 0;
};

// One bit per face, so they combine with a bitwise or; 15 is 1 + 2 + 4 + 8. The same number is
// what Serialize stores, so changing a bit's value changes the meaning of states already written.
enum HostedFaces : unsigned
{
    FaceInit = 1,
    FacePreferences = 2,
    FaceMetadata = 4,
    FaceSampleRate = 8,
    AllFaces = 15,
};

// The two connections share their operations' names, so each is a sub-object of its own.
class PreferencesLink : public Pellit::Audio::Plugin::IPreferencesConnect
{
public:
    // Takes a reference to the owner's pointer, not the pointer itself, so a later change of the
    // owner's log is followed here too. The link must not outlive the object that holds that
    // pointer.
    explicit PreferencesLink(HostedValueLog*& log) : log(log) {}
    void Connect(Pellit::Runtime::INamedObjectsFactory& factory) override
    {
        ++log->preferencesConnects;
        // The factory hands back an untyped pointer, so the cast must name the very interface
        // whose id was requested. The unique_ptr deletes the object at the end of the call, which
        // is why the text is copied into the log. If nothing is returned, pluginsPath keeps its
        // earlier content.
        std::unique_ptr<Pellit::DataModel::Objects::IConstCaptureString> path(
            static_cast<Pellit::DataModel::Objects::IConstCaptureString*>(
                factory.CreateObject("vst_plugins_path", Pellit::Runtime::InterfaceIds::IConstCaptureString)));
        if (path != nullptr)
            log->pluginsPath = path->GetValue();
    }
    void Disconnect() override { ++log->preferencesDisconnects; }

private:
    HostedValueLog*& log;
};

class MetadataLink : public Pellit::Audio::Plugin::IMetadataConnect
{
public:
    explicit MetadataLink(HostedValueLog*& log) : log(log) {}
    void Connect(Pellit::Runtime::INamedObjectsFactory& factory) override
    {
        ++log->metadataConnects;
        void* made = factory.CreateObject("AudioInitConfig", "{A0BE585B-1E48-4115-926B-735420DD2024}");
        // Only whether something was made is recorded, and the object is deleted at once. Deleting
        // null is harmless, so the failing case needs no branch. The flag reflects the latest
        // connection, unlike the counter above it.
        log->gotInitConfig = made != nullptr;
        delete static_cast<Pellit::Audio::DSP::IAudioInitConfig*>(made);
    }
    void Disconnect() override { ++log->metadataDisconnects; }

private:
    HostedValueLog*& log;
};

class HostedValueDouble : public virtual Pellit::DataModel::Objects::IDynamicPropertyValue,
                          public virtual Pellit::Audio::DSP::IAudioInit,
                          public virtual Pellit::Audio::Plugin::IHostedSampleRate
{
public:
    static constexpr const char* ClassId = "{7E570000-0000-4000-8000-0000000000d5}";
    // Values made by the registry (a state read) write here.
    static inline HostedValueLog* defaultLog = nullptr;

    // Takes whatever defaultLog holds at that moment; setting it later does not affect values
    // already made. Clone copes with a null log, but the other recording methods dereference it,
    // so a test that lets the registry make values sets defaultLog before they are used.
    HostedValueDouble() : log(defaultLog), faces(AllFaces) {}
    HostedValueDouble(HostedValueLog* log, unsigned faces, double rate = 0.0) : log(log), faces(faces), rate(rate) {}
    // Written out because of the two links: they are left off the list, so their default
    // initializers run and bind them to this object's own log. A member-wise copy would bind them
    // to the source's pointer, which dangles once the source is destroyed. The virtual bases are
    // named because the most derived class has to initialize them; otherwise they would be
    // default-constructed.
    HostedValueDouble(const HostedValueDouble& other)
        : ISerialize(other),
          IDeSerialize(other),
          ISerializable(other),
          ITypeSerializable(other),
          IDynamicPropertyValue(other),
          IAudioInit(other),
          IHostedSampleRate(other),
          log(other.log),
          faces(other.faces),
          rate(other.rate)
    {}

    const void* GetObject(const char* id) const override { return const_cast<HostedValueDouble*>(this)->GetObject(id); }
    void* GetObject(const char* id) override
    {
        using namespace Pellit::Runtime;
        // A null id becomes an empty string, since building a std::string from null is undefined.
        // Holding the id as a std::string also makes the comparisons below go by characters and
        // not by address.
        const std::string asked = id != nullptr ? id : "";
        // The cast to the interface comes before the conversion to void*. With several virtual
        // bases each sub-object can have its own address, and a caller casting the void* back to
        // the interface needs exactly that one.
        if ((faces & FaceInit) && asked == InterfaceIds::IAudioInit)
            return static_cast<Pellit::Audio::DSP::IAudioInit*>(this);
        if ((faces & FacePreferences) && asked == InterfaceIds::IPreferencesConnect)
            return static_cast<Pellit::Audio::Plugin::IPreferencesConnect*>(&preferences);
        if ((faces & FaceMetadata) && asked == InterfaceIds::IMetadataConnect)
            return static_cast<Pellit::Audio::Plugin::IMetadataConnect*>(&metadata);
        if ((faces & FaceSampleRate) && asked == InterfaceIds::IHostedSampleRate)
            return static_cast<Pellit::Audio::Plugin::IHostedSampleRate*>(this);
        return nullptr;
    }
    const char* GetClassID() const override { return ClassId; }
    IDynamicPropertyValue* Clone() const override
    {
        if (log != nullptr)
            ++log->clones;
        return new HostedValueDouble(*this);
    }
    // Hosted values never compare equal.
    bool IsEqual(const IDynamicPropertyValue&) const override { return false; }
    bool Serialize(Pellit::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt32("faces", static_cast<int32_t>(faces));
    }
    bool DeSerialize(Pellit::Serialization::IReadDataStream& stream) override
    {
        int32_t read = 0;
        // A missing key leaves the faces as they were and the read still succeeds. The log and the
        // rate are not part of the state.
        if (stream.ReadInt32("faces", &read))
            faces = static_cast<unsigned>(read);
        return true;
    }

    void Init(const Pellit::Audio::DSP::CAudioInitInfo& info) override
    {
        ++log->inits;
        // Stored by value, so the log keeps the set-up as it was at this call even if the caller
        // changes its record afterwards.
        log->lastInit = info;
    }
    void SetSampleRate(double value) override
    {
        ++log->rateSets;
        rate = value;
    }
    double GetSampleRate() const override { return rate; }

    HostedValueLog* log;
    unsigned faces;
    double rate = 0.0;
    // Both links refer to the log member declared above, so they work only as part of this object.
    PreferencesLink preferences{log};
    MetadataLink metadata{log};
};

} // namespace ZMTest
