#pragma once

#include "Common/Pellit/Serialization/Serializable.h"

#include <string>
#include <vector>

namespace Pellit::AppEngine {

class IConstSkinDynamicObjectsDictionary;

// A detached snapshot of the values of a skin's persistent parameters and strings, stored with the
// format version 4 layout ("version", then one list object per kind, each with its count and its
// entries of "name" and "value"). The lists of the other kinds are written empty and not read. Model
// thread only.
class CModelState : public virtual Serialization::ISerializable
{
public:
    template <class V>
    struct Entry
    {
        std::string name;
        V value;
    };

    void Clear();
    // Replaces the contents with the current values of the dictionary's writable objects.
    void CaptureFrom(IConstSkinDynamicObjectsDictionary& objects);
    // keepUnlisted false: writable objects the state does not name take their defaults first.
    void ApplyTo(IConstSkinDynamicObjectsDictionary& objects, bool keepUnlisted) const;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    const std::vector<Entry<double>>& GetParams() const noexcept { return params; }
    const std::vector<Entry<std::string>>& GetStrings() const noexcept { return strings; }

private:
    void SortEntries();

    std::vector<Entry<double>> params;
    std::vector<Entry<std::string>> strings;
};

} // namespace Pellit::AppEngine
