/*
 * Serves a plug-in's requests to its host: the host's name, and new message and attribute list
 * objects. createInstance makes an object with a count of 1 and leaves that reference to the
 * caller. A message owns one attribute list, which keeps typed values under string ids. Strings
 * and binary data are copied in as bytes; getString copies them out again, while getBinary lends a
 * pointer into the list.
 */
#include "Common/Pellit/Audio/VST3Host/VST3HostApplication.h"

#include "Common/Pellit/Audio/VST3Host/VST3Strings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Pellit::Audio::VST3Host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Holds one value per id, whatever its kind: setting an id again replaces the value and may change
// its kind. A getter asking for another kind than the stored one gets kResultFalse, and its output
// stays untouched. There is no locking in here.
class CAttributeList final : public VST3FUnknown, public IAttributeList
{
public:
    tresult queryInterface(const TUID iid, void** obj) override
    {
        *obj = nullptr;
        // QueryAs compares with the interface's own id alone, so a query for FUnknown needs the
        // second call, which passes IAttributeList's id to get the same pointer and reference.
        return QueryAs<IAttributeList>(this, iid, obj) ||
                       (IidEqual(iid, FUnknown::iid) && QueryAs<IAttributeList>(this, IAttributeList::iid, obj))
                   ? kResultOk
                   : kNoInterface;
    }
    uint32 addRef() override { return AddReference(); }
    uint32 release() override { return ReleaseReference(); }

    tresult setInt(AttrID id, int64 value) override { return Set(id, Value{Value::Int, value, 0, {}}); }
    tresult getInt(AttrID id, int64& value) override
    {
        const Value* v = Find(id, Value::Int);
        return v ? (value = v->i, kResultOk) : kResultFalse;
    }
    tresult setFloat(AttrID id, double value) override { return Set(id, Value{Value::Float, 0, value, {}}); }
    tresult getFloat(AttrID id, double& value) override
    {
        const Value* v = Find(id, Value::Float);
        return v ? (value = v->f, kResultOk) : kResultFalse;
    }
    tresult setString(AttrID id, const TChar* text) override
    {
        if (!text)
            return kInvalidArgument;
        size_t n = 0;
        while (text[n])
            ++n;
        // The terminator is stored too, so "ab" takes 3 units and even an empty string has one.
        std::vector<char> bytes(reinterpret_cast<const char*>(text), reinterpret_cast<const char*>(text + n + 1));
        return Set(id, Value{Value::String, 0, 0, std::move(bytes)});
    }
    tresult getString(AttrID id, TChar* text, uint32 sizeInBytes) override
    {
        const Value* v = Find(id, Value::String);
        if (!v || !text || sizeInBytes < sizeof(TChar))
            return kResultFalse;
        // Whole units only, cut to the caller's buffer. With "ab" stored (6 bytes) and a buffer of
        // 4 bytes, 2 units are copied and the second is then overwritten by the terminator,
        // leaving "a". units is at least 1, as the buffer holds one unit and the stored string has
        // its terminator, so units - 1 is a valid index.
        const size_t units = std::min<size_t>(v->bytes.size(), sizeInBytes) / sizeof(TChar);
        std::memcpy(text, v->bytes.data(), units * sizeof(TChar));
        text[units - 1] = 0;
        return kResultOk;
    }
    tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) override
    {
        if (!data && sizeInBytes)
            return kInvalidArgument;
        const auto* p = static_cast<const char*>(data);
        return Set(id, Value{Value::Binary, 0, 0, std::vector<char>(p, p + sizeInBytes)});
    }
    tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) override
    {
        const Value* v = Find(id, Value::Binary);
        if (!v)
            return kResultFalse;
        // The pointer refers to the list's own storage: it holds until this id is set again or the
        // list is deleted.
        data = v->bytes.data();
        sizeInBytes = static_cast<uint32>(v->bytes.size());
        return kResultOk;
    }

private:
    struct Value
    {
        enum Kind
        {
            Int,
            Float,
            String,
            Binary
        } kind;
        int64 i;
        double f;
        std::vector<char> bytes;
    };

    tresult Set(AttrID id, Value value)
    {
        if (!id)
            return kInvalidArgument;
        // The key is a copy of the id's text, so the caller's string need not outlive the call.
        values[id] = std::move(value);
        return kResultOk;
    }
    const Value* Find(AttrID id, Value::Kind kind) const
    {
        if (!id)
            return nullptr;
        auto it = values.find(id);
        // An absent id and a value of another kind look the same to the getters.
        return it != values.end() && it->second.kind == kind ? &it->second : nullptr;
    }

    std::map<std::string, Value> values;
};

class CMessage final : public VST3FUnknown, public IMessage
{
public:
    // Gives up the message's own reference; a list the plug-in has referenced itself outlives the
    // message.
    ~CMessage() override { attributes->release(); }
    tresult queryInterface(const TUID iid, void** obj) override
    {
        *obj = nullptr;
        return QueryAs<IMessage>(this, iid, obj) ||
                       (IidEqual(iid, FUnknown::iid) && QueryAs<IMessage>(this, IMessage::iid, obj))
                   ? kResultOk
                   : kNoInterface;
    }
    uint32 addRef() override { return AddReference(); }
    uint32 release() override { return ReleaseReference(); }
    // An id that was not set, or was set to null, reads back as null. The pointer is good until
    // the next setMessageID or the message's end.
    FIDString getMessageID() override { return id.empty() ? nullptr : id.c_str(); }
    void setMessageID(FIDString text) override { id = text ? text : ""; }
    // No reference is added for the caller, so whoever keeps the list beyond the message's life
    // must call addRef.
    IAttributeList* getAttributes() override { return attributes; }

private:
    std::string id;
    IAttributeList* attributes = new CAttributeList;
};

} // namespace

tresult CVST3HostApplication::queryInterface(const TUID iid, void** obj)
{
    *obj = nullptr;
    if (IidEqual(iid, FUnknown::iid) || IidEqual(iid, IHostApplication::iid)) {
        *obj = static_cast<IHostApplication*>(this);
        addRef();
        return kResultOk;
    }
    return kNoInterface;
}

tresult CVST3HostApplication::getName(String128 name)
{
    if (!name)
        return kInvalidArgument;
    // 128 is the length of a String128 in units, terminator included.
    ToUtf16(Name, name, 128);
    return kResultOk;
}

tresult CVST3HostApplication::createInstance(TUID cid, TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    FUnknown* made = nullptr;
    // Class id and interface id must name the same interface; a message asked for as FUnknown, for
    // example, is refused with kResultFalse.
    if (IidEqual(cid, IMessage::iid) && IidEqual(iid, IMessage::iid))
        made = new CMessage;
    else if (IidEqual(cid, IAttributeList::iid) && IidEqual(iid, IAttributeList::iid))
        made = new CAttributeList;
    // No addRef follows for a new object: the count it starts with is the caller's reference,
    // ended by the caller's release.
    if (!made)
        return kResultFalse;
    *obj = made;
    return kResultOk;
}

} // namespace Pellit::Audio::VST3Host
