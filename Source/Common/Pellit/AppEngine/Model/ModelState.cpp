/*
 * Copies the values of live model objects into lists of id and value, writes such lists back to
 * the objects, and moves them to and from a data stream. Capture and DeSerialize fill the lists
 * and end with SortEntries; Apply and Serialize only read them. A group becomes a nested state, so
 * these paths recurse, and its depth is limited while a state is being filled. Reading collects
 * message texts instead of logging them; ReportReadProblems hands them to a log afterwards.
 */
#include "Common/Pellit/AppEngine/Model/ModelState.h"

#include "Common/Pellit/AppEngine/Model/DictionaryEntries.h"
#include "Common/Pellit/AppEngine/Model/TypedObjectLookup.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/DataModel/Objects/CurveInfo.h"
#include "Common/Pellit/DataModel/Objects/CustomPropertyInfo.h"
#include "Common/Pellit/DataModel/Objects/DynamicPropertyValue.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/StringInfo.h"
#include "Common/Pellit/DataModel/Objects/SurfaceInfo.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/StdContainerSerializer.h"

#include <boost/unordered_set.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace Pellit::AppEngine {

namespace {

using namespace DataModel::Objects;
using Runtime::GetDynamicInterface;
using Serialization::TStdContainerDeSerializer;
using Serialization::TStdContainerSerializer;

// The suffix of a collection-count entry's name.
constexpr int32_t kCountSuffixLength = 6;
// Bounds the nested states one capture makes, since a group may hold the same group under several
// aliases (or itself), which would otherwise multiply the work at every level.
constexpr int kMaxCapturedGroups = 1 << 14;

// DeSerialize has no depth argument, because a nested state is reached through the stream and the
// entry that holds it. The reads in progress are therefore counted here, per thread, so that reads
// on different threads do not use up each other's depth.
thread_local int readDepth = 0;

// Holds one read level while it lives. The destructor gives it back on an exception too; a level
// left behind would make later reads on this thread reach the limit too early.
class CReadDepth
{
public:
    CReadDepth() noexcept { ++readDepth; }
    ~CReadDepth() { --readDepth; }
    CReadDepth(const CReadDepth&) = delete;
    CReadDepth& operator=(const CReadDepth&) = delete;
};

// Entries with equal names keep their order, and Apply writes a list from front to back, so the
// last usable duplicate decides. Upper case comes first: "Zoom" sorts before "alpha".
template <class C>
void SortByName(C& list)
{
    // CCharString orders as strcmp does, bytes compared unsigned, a prefix first.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
}

template <class C>
bool WriteList(Serialization::IWriteDataStream& stream, const char* key, const C& list, const char* prefix)
{
    const TStdContainerSerializer<C> writer(list, prefix);
    return stream.WriteObject(key, &writer);
}

template <class C>
bool ReadList(Serialization::IReadDataStream& stream, const char* key, C& list, const char* prefix,
              std::vector<Core::CCharString>& problems)
{
    const size_t before = problems.size();
    TStdContainerDeSerializer<C> reader(list, prefix, [&](int32_t index, const typename C::value_type& entry) {
        Core::CCharString text;
        if (!entry.name.IsEmpty())
            text.Format("%s: the saved value could not be read; it is skipped (\"%s\", item %s%d).", entry.name.c_str(),
                        key, prefix, static_cast<int>(index));
        else
            text.Format("Model state: item %s%d of \"%s\" could not be read; it is skipped.", prefix,
                        static_cast<int>(index), key);
        problems.push_back(std::move(text));
    });
    if (stream.ReadObject(key, &reader))
        return true;
    // A failed list gets a text of its own only if no entry has explained the failure: two bad
    // entries give two texts, not three. On an incremental stream a list may be absent, so its
    // failure is not noted.
    if (!stream.IsIncremental() && problems.size() == before) {
        Core::CCharString text;
        text.Format("Model state: the \"%s\" list could not be read.", key);
        problems.push_back(std::move(text));
    }
    return false;
}

// The descriptor's default for every writable kind the object answers.
void ResetToDefault(Runtime::IDynamicObject* object)
{
    if (auto* param = GetDynamicInterface<ICaptureParam>(object))
        param->SetValue(param->GetInfo().GetDefault());
    if (auto* curve = GetDynamicInterface<ICaptureCurve>(object))
        curve->SetValue(curve->GetInfo().GetDefaultFunction());
    if (auto* surface = GetDynamicInterface<ICaptureSurface>(object))
        surface->SetValue(surface->GetInfo().GetDefaultFunction());
    if (auto* text = GetDynamicInterface<ICaptureString>(object))
        text->SetValue(text->GetInfo().GetDefault());
    if (auto* property = GetDynamicInterface<ICaptureCustomProperty>(object))
        property->SetValue(property->GetInfo().GetDefaultValue());
}

} // namespace

// The special members are defined here and not in the header, because copying and destroying
// entries needs the complete function and property types, which the header only declares.
CModelState::CModelState() = default;
CModelState::CModelState(const CModelState& other) = default;
CModelState& CModelState::operator=(const CModelState& other) = default;
CModelState::CModelState(CModelState&& other) noexcept = default;
CModelState& CModelState::operator=(CModelState&& other) noexcept = default;
CModelState::~CModelState() { Clear(); }

void CModelState::Clear()
{
    params.clear();
    curves.clear();
    surfaces.clear();
    strings.clear();
    properties.clear();
    collectionCounts.clear();
    groups.clear();
    readProblems.clear();
}

void CModelState::SortEntries()
{
    SortByName(params);
    SortByName(curves);
    SortByName(surfaces);
    SortByName(strings);
    SortByName(properties);
    SortByName(collectionCounts);
    SortByName(groups);
}

void CModelState::CaptureFrom(const IConstSkinDynamicObjectsDictionary& objects)
{
    int groupBudget = kMaxCapturedGroups;
    Capture(objects, 0, groupBudget);
}

void CModelState::Capture(const IConstSkinDynamicObjectsDictionary& objects, int depth, int& groupBudget)
{
    Clear();
    ForEachEntry(objects, [this](const char* id, Runtime::IDynamicObject* object) {
        if (auto* collection = GetDynamicInterface<DataModel::ICollection>(object)) {
            // A collection "bands" with 5 items is stored as "bands.count" with the value 5. Apply
            // cuts the suffix off again (11 - 6 = 5 characters), so the suffix and
            // kCountSuffixLength must change together.
            Core::CCharString name(id);
            name.Append(".count");
            collectionCounts.emplace_back(name.c_str(), collection->GetCount());
        }
    });
    ForEachEntry(objects, [&](const char* id, Runtime::IDynamicObject* object) {
        // The tests are not a chain: an object that answers several kinds gets an entry in each of
        // those lists under the same id.
        if (auto* param = GetDynamicInterface<ICaptureParam>(object))
            params.emplace_back(id, param->GetValue());
        if (auto* curve = GetDynamicInterface<ICaptureCurve>(object))
            curves.emplace_back(id, curve->GetValue().Clone());
        if (auto* surface = GetDynamicInterface<ICaptureSurface>(object))
            surfaces.emplace_back(id, surface->GetValue().Clone());
        if (auto* text = GetDynamicInterface<ICaptureString>(object))
            strings.emplace_back(id, Core::CCharString(text->GetValue()));
        // The const interface is asked for here, but Apply looks for ICaptureCustomProperty. The
        // value of a property without that writable interface is recorded and saved, but not set
        // again.
        if (auto* property = GetDynamicInterface<IConstCaptureCustomProperty>(object))
            properties.emplace_back(id, property->GetValue().Clone());
        if (auto* group = GetDynamicInterface<DataModel::IConstObjectsGroup>(object)) {
            // The root has depth 0 and groups are entered down to depth 31, which makes 32 levels.
            // Beyond that, or once the budget of 16384 is used up, a group gets no entry. A group
            // holding itself under two ids would double the states at each level; the budget is
            // passed by reference, so it caps the total for the whole tree.
            if (depth + 1 < MaxGroupDepth && groupBudget > 0) {
                --groupBudget;
                groups.emplace_back(id, CModelState());
                // The nested call fills only the new state's own lists, so the reference from
                // back() stays valid while it runs.
                groups.back().value.Capture(group->GetObjects(), depth + 1, groupBudget);
            }
        }
    });
    SortEntries();
}

void CModelState::ApplyTo(const IConstSkinDynamicObjectsDictionary& objects, bool keepUnlisted) const
{
    Apply(objects, keepUnlisted);
}

// The recursion follows the groups stored in the state, not those in the dictionary, so a live
// group that holds itself ends where the stored nesting ends.
void CModelState::Apply(const IConstSkinDynamicObjectsDictionary& objects, bool keepUnlisted) const
{
    // Counts first, so that the items of dynamic collections exist before their values arrive. A stored
    // count is never negative; the collection keeps it within its own limits.
    for (const CCountEntry& entry : collectionCounts) {
        Core::CCharString id;
        id.Assign(entry.name, entry.name.GetLength() - kCountSuffixLength);
        if (auto* collection = FindTypedObject<DataModel::ICollection>(objects, id.c_str(), true)) {
            const int32_t count = std::max<int32_t>(entry.value, 0);
            if (collection->GetCount() != count)
                collection->SetCount(count);
        }
    }
    // Members are set before this level's own values, so an object that is both a group member and
    // listed here ends with the value listed here.
    for (const CGroupEntry& entry : groups) {
        if (auto* group = FindTypedObject<DataModel::IObjectsGroup>(objects, entry.name.c_str(), true))
            entry.value.Apply(group->GetObjects(), keepUnlisted);
    }
    if (!keepUnlisted) {
        boost::unordered_set<std::string> listed(16);
        listed.max_load_factor(1.0f);
        auto list = [&listed](const auto& entries) {
            for (const auto& entry : entries)
                listed.emplace(entry.name.c_str());
        };
        // An id counts as listed whatever kind names it and whether or not its value can be used.
        // A parameter stored as NaN is thus neither reset nor set.
        list(params);
        list(curves);
        list(surfaces);
        list(strings);
        list(properties);
        list(collectionCounts);
        // Ids first, objects looked up again: a reset may change what the dictionary holds.
        std::vector<std::string> unlisted;
        ForEachEntry(objects, [&](const char* id, Runtime::IDynamicObject*) {
            if (listed.find(id) == listed.end())
                unlisted.emplace_back(id);
        });
        for (const std::string& id : unlisted)
            ResetToDefault(objects.Find(id.c_str()));
    }
    for (const CParamEntry& entry : params) {
        auto* param = FindTypedObject<ICaptureParam>(objects, entry.name.c_str(), true);
        // A damaged value that is not a number leaves the parameter as it is.
        if (param != nullptr && std::isfinite(entry.value))
            param->SetValue(entry.value);
    }
    for (const CCurveEntry& entry : curves) {
        auto* curve = FindTypedObject<ICaptureCurve>(objects, entry.name.c_str(), true);
        if (curve != nullptr && entry.Get() != nullptr)
            curve->SetValue(*entry.Get());
    }
    for (const CSurfaceEntry& entry : surfaces) {
        auto* surface = FindTypedObject<ICaptureSurface>(objects, entry.name.c_str(), true);
        if (surface != nullptr && entry.Get() != nullptr)
            surface->SetValue(*entry.Get());
    }
    for (const CStringEntry& entry : strings) {
        if (auto* text = FindTypedObject<ICaptureString>(objects, entry.name.c_str(), true))
            text->SetValue(entry.value.c_str());
    }
    for (const CPropertyEntry& entry : properties) {
        auto* property = FindTypedObject<ICaptureCustomProperty>(objects, entry.name.c_str(), true);
        if (property != nullptr && entry.Get() != nullptr)
            property->SetValue(*entry.Get());
    }
}

bool CModelState::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Each later call stands left of "&& ok", so a failed list does not keep the others from being
    // written, yet one failure makes the result false. The prefixes "p", "c" and "s" serve two
    // lists each; the list key keeps them apart.
    bool ok = stream.WriteInt32("version", Version);
    ok = WriteList(stream, "params", params, "p") && ok;
    ok = WriteList(stream, "curves", curves, "c") && ok;
    ok = WriteList(stream, "surfaces", surfaces, "s") && ok;
    ok = WriteList(stream, "strings", strings, "s") && ok;
    ok = WriteList(stream, "collectionCounts", collectionCounts, "c") && ok;
    ok = WriteList(stream, "properties", properties, "p") && ok;
    ok = WriteList(stream, "groups", groups, "g") && ok;
    return ok;
}

bool CModelState::DeSerialize(Serialization::IReadDataStream& stream)
{
    readProblems.clear();
    // Hostile data may nest group states without end.
    if (readDepth >= MaxGroupDepth)
        return stream.IsIncremental();
    // readDepth is 0 before the outermost read and 31 before the deepest one allowed, the same 32
    // levels that Capture makes; the next state is refused before anything is read from it.
    const CReadDepth nested;
    const bool ok = Read(stream);
    SortEntries();
    return ok || stream.IsIncremental();
}

bool CModelState::Read(Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    int32_t version = 0;
    stream.ReadInt32("version", &version);
    bool ok = ReadList(stream, "params", params, "p", readProblems);
    ok = ReadList(stream, "curves", curves, "c", readProblems) && ok;
    ok = ReadList(stream, "surfaces", surfaces, "s", readProblems) && ok;
    ok = ReadList(stream, "strings", strings, "s", readProblems) && ok;
    // A full stream of version 2 is read up to the collection counts, and properties and groups
    // stay as they were. An incremental stream need not carry the number, so there all lists are
    // tried.
    if (version >= 2 || incremental)
        ok = ReadList(stream, "collectionCounts", collectionCounts, "c", readProblems) && ok;
    if (version >= 3 || incremental)
        ok = ReadList(stream, "properties", properties, "p", readProblems) && ok;
    if (version >= 4 || incremental)
        ok = ReadList(stream, "groups", groups, "g", readProblems) && ok;
    return ok;
}

bool CModelState::HasReadProblems() const
{
    if (!readProblems.empty())
        return true;
    // Nested states keep their own texts, so an empty list at this level does not mean that the
    // whole read went well.
    return std::any_of(groups.begin(), groups.end(), [](const CGroupEntry& g) { return g.value.HasReadProblems(); });
}

void CModelState::ReportReadProblems(Core::IMessageLog& log) const { ReportReadProblems(log, Core::CCharString()); }

// path names the groups entered so far and precedes each text: a problem in group "b" inside group
// "a" is logged as "group a: group b: " and then the text. The top level starts with an empty
// path.
void CModelState::ReportReadProblems(Core::IMessageLog& log, const Core::CCharString& path) const
{
    for (const Core::CCharString& problem : readProblems) {
        Core::CCharString text(path);
        text.Append(problem);
        log.AddMessage(Core::IMessageLog::Warning, text.c_str(), 0);
    }
    for (const CGroupEntry& group : groups) {
        Core::CCharString nested(path);
        nested.Append("group ");
        nested.Append(group.name);
        nested.Append(": ");
        group.value.ReportReadProblems(log, nested);
    }
}

} // namespace Pellit::AppEngine
