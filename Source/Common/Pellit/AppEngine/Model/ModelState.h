#pragma once

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Common/Pellit/Serialization/SerializableNamedValue.h"

#include <cstdint>
#include <vector>

namespace Pellit::Math {
class IFunction;
class IBinaryFunction;
} // namespace Pellit::Math

namespace Pellit::DataModel::Objects {
class IDynamicPropertyValue;
}

namespace Pellit::Core {
class IMessageLog;
}

namespace Pellit::AppEngine {

class IConstSkinDynamicObjectsDictionary;

// A detached snapshot of the values of a set of model objects: parameters, curves, surfaces, strings,
// custom properties, collection counts and, nested, the members of groups. It owns the function and
// property objects of its entries and matches entries to objects by id only when it is applied.
// Stored as "version" (4), then one list object per kind ("params", "curves", "surfaces", "strings",
// "collectionCounts", "properties", "groups"), each with its count and its entries of "name" and
// "value". No lock and no thread affinity: one thread at a time (the thread of the skin model's state
// operations).
class CModelState : public virtual Serialization::ISerializable
{
public:
    using CParamEntry = Serialization::TSerializableNamedValue<double>;
    using CCurveEntry = Serialization::TSerializableNamedTypedPointer<Math::IFunction>;
    using CSurfaceEntry = Serialization::TSerializableNamedTypedPointer<Math::IBinaryFunction>;
    using CStringEntry = Serialization::TSerializableNamedValue<Core::CCharString>;
    using CPropertyEntry = Serialization::TSerializableNamedTypedPointer<DataModel::Objects::IDynamicPropertyValue>;
    using CCountEntry = Serialization::TSerializableNamedValue<int32_t>;
    using CGroupEntry = Serialization::TSerializableNamedValue<CModelState>;

    static constexpr int32_t Version = 4;
    // Nested group states beyond this depth are neither captured nor read.
    static constexpr int MaxGroupDepth = 32;

    CModelState();
    // Deep: function and property objects are cloned, nested states copied.
    CModelState(const CModelState& other);
    CModelState& operator=(const CModelState& other);
    CModelState(CModelState&& other) noexcept;
    CModelState& operator=(CModelState&& other) noexcept;
    ~CModelState() override;

    void Clear();
    // Replaces the contents with the current values of the dictionary's objects: writable parameters,
    // curves, surfaces and strings, custom properties (read-only ones too), collection counts (as
    // "<id>.count") and groups (their members, nested).
    void CaptureFrom(const IConstSkinDynamicObjectsDictionary& objects);
    // Collection counts first, then groups, then (keepUnlisted false) the objects the state does not
    // name back to their defaults, then the values. Ids that are missing or of another kind are skipped
    // and reported into the dictionary's log.
    void ApplyTo(const IConstSkinDynamicObjectsDictionary& objects, bool keepUnlisted) const;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Lists the stored version does not have keep their contents. On a full stream a list or an entry
    // that cannot be read fails the read, but only that entry (or list) is left out: the others are
    // kept, and each loss is noted for ReportReadProblems.
    bool DeSerialize(Serialization::IReadDataStream& stream) override;
    // Adds one Warning per entry or list that the last read left out (nested groups included).
    void ReportReadProblems(Core::IMessageLog& log) const;
    bool HasReadProblems() const;

    // Sorts every list by name, bytes compared unsigned, stably.
    void SortEntries();

    const std::vector<CParamEntry>& GetParams() const noexcept { return params; }
    const std::vector<CCurveEntry>& GetCurves() const noexcept { return curves; }
    const std::vector<CSurfaceEntry>& GetSurfaces() const noexcept { return surfaces; }
    const std::vector<CStringEntry>& GetStrings() const noexcept { return strings; }
    const std::vector<CPropertyEntry>& GetProperties() const noexcept { return properties; }
    const std::vector<CCountEntry>& GetCollectionCounts() const noexcept { return collectionCounts; }
    const std::vector<CGroupEntry>& GetGroups() const noexcept { return groups; }

private:
    void Capture(const IConstSkinDynamicObjectsDictionary& objects, int depth, int& groupBudget);
    void Apply(const IConstSkinDynamicObjectsDictionary& objects, bool keepUnlisted) const;
    bool Read(Serialization::IReadDataStream& stream);
    void ReportReadProblems(Core::IMessageLog& log, const Core::CCharString& path) const;

    std::vector<CParamEntry> params;
    std::vector<CCurveEntry> curves;
    std::vector<CSurfaceEntry> surfaces;
    std::vector<CStringEntry> strings;
    std::vector<CPropertyEntry> properties;
    std::vector<CCountEntry> collectionCounts;
    std::vector<CGroupEntry> groups;
    // What the last read left out, as message texts.
    std::vector<Core::CCharString> readProblems;
};

} // namespace Pellit::AppEngine
