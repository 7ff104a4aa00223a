#pragma once

#include "Common/Pellit/Containers/Iterator.h"
#include "Common/Pellit/Core/CharString.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace Pellit::Containers {

// Read access to a name-to-text attribute set (the attributes of one skin element).
// Not synchronised: the thread that parses the skin.
class IConstNamedAttributes
{
public:
    // The value text, or null when there is no attribute of that name (or for a null name).
    virtual const char* GetValue(const char* name) const = 0;
    // New unpositioned iterators (the caller deletes them); as long as the set is unchanged, the n-th
    // name belongs to the n-th value.
    virtual IConstValueIterator<const char*>* GetNames() const = 0;
    virtual IConstValueIterator<const char*>* GetValues() const = 0;
    virtual ~IConstNamedAttributes() = default;
};

// Not synchronised: the thread that parses the skin.
class INamedAttributes : public virtual IConstNamedAttributes
{
public:
    // Null name: nothing; null value: the empty value; an empty name is never stored.
    virtual void SetValue(const char* name, const char* value) = 0;
    virtual void Remove(const char* name) = 0;
    virtual void Clear() = 0;
};

// Names are case-sensitive and unique; the set owns copies of its names and values. Pointers it
// hands out stay valid until that entry changes or goes. One thread (the skin parser's) fills and reads it.
class CNamedAttributes : public virtual INamedAttributes
{
public:
    CNamedAttributes();
    CNamedAttributes(const IConstNamedAttributes& other);
    CNamedAttributes(const IConstNamedAttributes* other);
    CNamedAttributes(const CNamedAttributes& other);
    CNamedAttributes& operator=(const IConstNamedAttributes& other);
    CNamedAttributes& operator=(const CNamedAttributes& other);
    ~CNamedAttributes() override;

    virtual int GetCount() const;

    const char* GetValue(const char* name) const override;
    IConstValueIterator<const char*>* GetNames() const override;
    IConstValueIterator<const char*>* GetValues() const override;
    void SetValue(const char* name, const char* value) override;
    void Remove(const char* name) override;
    void Clear() override;

private:
    struct NameHash
    {
        size_t operator()(const char* s) const noexcept;
    };
    struct NameEquals
    {
        bool operator()(const char* a, const char* b) const noexcept;
    };
    using Map = std::unordered_map<const char*, Core::CCharString, NameHash, NameEquals>;
    class CIterator;

    void CopyFrom(const IConstNamedAttributes& other);

    Map map;
};

} // namespace Pellit::Containers
