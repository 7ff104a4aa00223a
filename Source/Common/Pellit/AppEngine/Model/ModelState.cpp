#include "Common/Pellit/AppEngine/Model/ModelState.h"

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Serialization/DataStream.h"

#include <algorithm>
#include <memory>
#include <set>

namespace Pellit::AppEngine {

namespace {

constexpr int32_t kVersion = 4;
// Bounds what a damaged or hostile stream can make us allocate before its items fail to read.
constexpr int32_t kMaxEntries = 1 << 20;

using DataModel::Objects::ICaptureParam;
using DataModel::Objects::ICaptureString;

template <class V>
bool ReadValue(Serialization::IReadDataStream& stream, V& value);

template <>
bool ReadValue<double>(Serialization::IReadDataStream& stream, double& value)
{
    return stream.ReadDouble("value", &value);
}

template <>
bool ReadValue<std::string>(Serialization::IReadDataStream& stream, std::string& value)
{
    char* text = nullptr;
    if (!stream.ReadString("value", &text))
        return false;
    value = text != nullptr ? text : "";
    delete[] text;
    return true;
}

bool WriteValue(Serialization::IWriteDataStream& stream, double value) { return stream.WriteDouble("value", value); }

bool WriteValue(Serialization::IWriteDataStream& stream, const std::string& value)
{
    return stream.WriteString("value", value.c_str());
}

template <class V>
class CEntryWriter : public virtual Serialization::ISerialize
{
public:
    explicit CEntryWriter(const CModelState::Entry<V>& entry) : entry(entry) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const bool named = stream.WriteString("name", entry.name.c_str());
        return WriteValue(stream, entry.value) && named;
    }

private:
    const CModelState::Entry<V>& entry;
};

template <class V>
class CEntryReader : public virtual Serialization::IDeSerialize
{
public:
    explicit CEntryReader(CModelState::Entry<V>& entry) : entry(entry) {}
    bool DeSerialize(Serialization::IReadDataStream& stream) override
    {
        char* name = nullptr;
        const bool named = stream.ReadString("name", &name);
        if (named)
            entry.name = name != nullptr ? name : "";
        delete[] name;
        const bool valued = ReadValue(stream, entry.value);
        return (named && valued) || stream.IsIncremental();
    }

private:
    CModelState::Entry<V>& entry;
};

template <class V>
class CListWriter : public virtual Serialization::ISerialize
{
public:
    CListWriter(const std::vector<CModelState::Entry<V>>& list, const char* prefix) : list(list), prefix(prefix) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        bool result = stream.WriteInt32((prefix + "Count").c_str(), static_cast<int32_t>(list.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            CEntryWriter<V> writer(list[i]);
            result = stream.WriteObject((prefix + std::to_string(i)).c_str(), &writer) && result;
        }
        return result;
    }

private:
    const std::vector<CModelState::Entry<V>>& list;
    std::string prefix;
};

template <class V>
class CListReader : public virtual Serialization::IDeSerialize
{
public:
    CListReader(std::vector<CModelState::Entry<V>>& list, const char* prefix) : list(list), prefix(prefix) {}
    bool DeSerialize(Serialization::IReadDataStream& stream) override
    {
        const bool incremental = stream.IsIncremental();
        int32_t count = static_cast<int32_t>(list.size());
        if (!stream.ReadInt32((prefix + "Count").c_str(), &count) && !incremental)
            return false;
        if (count < 0 || count > kMaxEntries)
            return incremental;
        bool result = true;
        const size_t wanted = static_cast<size_t>(count);
        for (size_t i = 0; i < wanted && i < list.size(); ++i) {
            CEntryReader<V> reader(list[i]);
            result = stream.ReadObject((prefix + std::to_string(i)).c_str(), &reader) && result;
        }
        if (list.size() > wanted)
            list.resize(wanted);
        for (size_t i = list.size(); i < wanted; ++i) {
            CModelState::Entry<V> fresh{};
            CEntryReader<V> reader(fresh);
            const bool read = stream.ReadObject((prefix + std::to_string(i)).c_str(), &reader);
            if (read && (result || incremental))
                list.push_back(std::move(fresh));
            result = read && result;
        }
        return result || incremental;
    }

private:
    std::vector<CModelState::Entry<V>>& list;
    std::string prefix;
};

// A list of a kind this state does not hold: written as an empty list.
class CEmptyListWriter : public virtual Serialization::ISerialize
{
public:
    explicit CEmptyListWriter(const char* prefix) : prefix(prefix) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt32((prefix + "Count").c_str(), 0);
    }

private:
    std::string prefix;
};

template <class V>
void SortByName(std::vector<CModelState::Entry<V>>& list)
{
    // std::string compares as unsigned bytes, a prefix first.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
}

template <class Visit>
void ForEachEntry(IConstSkinDynamicObjectsDictionary& objects, Visit visit)
{
    std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject*>> values(objects.GetConstIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(objects.GetIdsIterator());
    if (!values || !ids)
        return;
    values->First();
    ids->First();
    for (; !values->IsDone() && !ids->IsDone(); values->Next(), ids->Next())
        visit(ids->GetValue(), values->GetCurrent());
}

} // namespace

void CModelState::Clear()
{
    params.clear();
    strings.clear();
}

void CModelState::SortEntries()
{
    SortByName(params);
    SortByName(strings);
}

void CModelState::CaptureFrom(IConstSkinDynamicObjectsDictionary& objects)
{
    Clear();
    ForEachEntry(objects, [this](const char* id, Runtime::IDynamicObject* object) {
        if (auto* param = Runtime::GetDynamicInterface<ICaptureParam>(object))
            params.push_back({id, param->GetValue()});
        if (auto* text = Runtime::GetDynamicInterface<ICaptureString>(object)) {
            const char* value = text->GetValue();
            strings.push_back({id, value != nullptr ? value : ""});
        }
    });
    SortEntries();
}

void CModelState::ApplyTo(IConstSkinDynamicObjectsDictionary& objects, bool keepUnlisted) const
{
    if (!keepUnlisted) {
        std::set<std::string> listed;
        for (const auto& entry : params)
            listed.insert(entry.name);
        for (const auto& entry : strings)
            listed.insert(entry.name);
        ForEachEntry(objects, [&listed](const char* id, Runtime::IDynamicObject* object) {
            if (listed.count(id) != 0)
                return;
            if (auto* param = Runtime::GetDynamicInterface<ICaptureParam>(object))
                param->SetValue(param->GetInfo().GetDefault());
            if (auto* text = Runtime::GetDynamicInterface<ICaptureString>(object))
                text->SetValue(text->GetInfo().GetDefault());
        });
    }
    for (const auto& entry : params) {
        if (auto* param = Runtime::GetDynamicInterface<ICaptureParam>(objects.Find(entry.name.c_str())))
            param->SetValue(entry.value);
    }
    for (const auto& entry : strings) {
        if (auto* text = Runtime::GetDynamicInterface<ICaptureString>(objects.Find(entry.name.c_str())))
            text->SetValue(entry.value.c_str());
    }
}

bool CModelState::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt32("version", kVersion);
    const CListWriter<double> paramsWriter(params, "p");
    result = stream.WriteObject("params", &paramsWriter) && result;
    const CEmptyListWriter curves("c");
    result = stream.WriteObject("curves", &curves) && result;
    const CEmptyListWriter surfaces("s");
    result = stream.WriteObject("surfaces", &surfaces) && result;
    const CListWriter<std::string> stringsWriter(strings, "s");
    result = stream.WriteObject("strings", &stringsWriter) && result;
    const CEmptyListWriter counts("c");
    result = stream.WriteObject("collectionCounts", &counts) && result;
    const CEmptyListWriter properties("p");
    result = stream.WriteObject("properties", &properties) && result;
    const CEmptyListWriter groups("g");
    result = stream.WriteObject("groups", &groups) && result;
    return result;
}

bool CModelState::DeSerialize(Serialization::IReadDataStream& stream)
{
    int32_t version = 0;
    stream.ReadInt32("version", &version);
    CListReader<double> paramsReader(params, "p");
    bool result = stream.ReadObject("params", &paramsReader);
    CListReader<std::string> stringsReader(strings, "s");
    result = stream.ReadObject("strings", &stringsReader) && result;
    SortEntries();
    return result || stream.IsIncremental();
}

} // namespace Pellit::AppEngine
