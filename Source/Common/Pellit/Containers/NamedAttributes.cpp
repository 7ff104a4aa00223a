/*
 * Keeps the attributes in a hash map whose keys are raw character arrays that the set allocates
 * and frees by hand, while the values are string objects that free themselves. SetValue makes the
 * key copies; Remove and Clear free them, so any new code that drops an entry must do the same.
 * The copying constructors and assignments all pass through CopyFrom, which adds each pair with
 * SetValue and so gives every set its own keys.
 */
#include "Common/Pellit/Containers/NamedAttributes.h"

#include <cstring>
#include <memory>

namespace Pellit::Containers {

size_t CNamedAttributes::NameHash::operator()(const char* s) const noexcept
{
    uint64_t h = 14695981039346656037ull; // 64-bit FNV-1a
    // Read as unsigned, a byte above 127 enters the hash as 128 to 255 instead of being
    // sign-extended over the upper bits.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p)
        h = (h ^ *p) * 1099511628211ull;
    return static_cast<size_t>(h);
}

bool CNamedAttributes::NameEquals::operator()(const char* a, const char* b) const noexcept
{
    // Compares characters, not addresses, so a caller's own buffer finds the stored key.
    return std::strcmp(a, b) == 0;
}

// Walks the map in its own order, yielding either the names or the value texts.
class CNamedAttributes::CIterator : public IConstValueIterator<const char*>
{
public:
    CIterator(const Map& map_, bool names_) : map(map_), current(map_.end()), names(names_) {}

    bool IsDone() const override { return current == map.end(); }
    void Close() override { current = map.end(); }
    void First() override { current = map.begin(); }
    void Next() override
    {
        if (current != map.end())
            ++current;
    }
    const char* GetValue() const override
    {
        if (current == map.end())
            return nullptr;
        return names ? current->first : current->second.c_str();
    }

private:
    const Map& map;
    Map::const_iterator current;
    bool names;
};

CNamedAttributes::CNamedAttributes() : map(16) { map.max_load_factor(1.0f); }

// Delegating first means the object counts as constructed: if CopyFrom throws, the destructor
// still runs and frees the keys copied so far.
CNamedAttributes::CNamedAttributes(const IConstNamedAttributes& other) : CNamedAttributes() { CopyFrom(other); }

CNamedAttributes::CNamedAttributes(const IConstNamedAttributes* other) : CNamedAttributes()
{
    if (other)
        CopyFrom(*other);
}

CNamedAttributes::CNamedAttributes(const CNamedAttributes& other) : CNamedAttributes() { CopyFrom(other); }

CNamedAttributes& CNamedAttributes::operator=(const IConstNamedAttributes& other)
{
    // Without this test, assigning a set to itself would clear the source before it was copied.
    if (&other != static_cast<const IConstNamedAttributes*>(this)) {
        Clear();
        CopyFrom(other);
    }
    return *this;
}

CNamedAttributes& CNamedAttributes::operator=(const CNamedAttributes& other)
{
    // The cast selects the interface overload; without it this operator would call itself without
    // end.
    return *this = static_cast<const IConstNamedAttributes&>(other);
}

CNamedAttributes::~CNamedAttributes() { Clear(); }

int CNamedAttributes::GetCount() const { return static_cast<int>(map.size()); }

const char* CNamedAttributes::GetValue(const char* name) const
{
    if (!name || map.empty())
        return nullptr;
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second.c_str();
}

IConstValueIterator<const char*>* CNamedAttributes::GetNames() const { return new CIterator(map, true); }

IConstValueIterator<const char*>* CNamedAttributes::GetValues() const { return new CIterator(map, false); }

void CNamedAttributes::SetValue(const char* name, const char* value)
{
    if (!name)
        return;
    const auto it = map.find(name);
    if (it != map.end()) {
        // The stored key stays as it is, so name pointers handed out earlier survive a change of
        // value.
        it->second = value ? value : "";
        return;
    }
    if (!*name)
        return;
    const size_t length = std::strlen(name);
    std::unique_ptr<char[]> key(new char[length + 1]);
    std::memcpy(key.get(), name, length + 1);
    Core::CCharString text(value ? value : "");
    map.emplace(key.get(), std::move(text));
    // Released only after emplace has returned: if building the text or the map node throws, the
    // unique_ptr still frees the key.
    key.release(); // the map owns it now
}

void CNamedAttributes::Remove(const char* name)
{
    if (!name)
        return;
    const auto it = map.find(name);
    if (it == map.end())
        return;
    // The key pointer is saved because the iterator is invalid after the erase, and the characters
    // are freed last because erasing may still hash them.
    const char* key = it->first;
    map.erase(it);
    delete[] key;
}

void CNamedAttributes::Clear()
{
    // The map destroys only the pointers, so the arrays go first. No lookup may come between this
    // loop and the clear, as the keys dangle there.
    for (auto& entry : map)
        delete[] entry.first;
    map.clear();
}

void CNamedAttributes::CopyFrom(const IConstNamedAttributes& other)
{
    std::unique_ptr<IConstValueIterator<const char*>> names(other.GetNames());
    std::unique_ptr<IConstValueIterator<const char*>> values(other.GetValues());
    if (!names || !values)
        return;
    names->First();
    values->First();
    // Pairs names with values purely by position, so both iterators must walk the source in the
    // same order.
    while (!names->IsDone() && !values->IsDone()) {
        SetValue(names->GetValue(), values->GetValue());
        names->Next();
        values->Next();
    }
}

} // namespace Pellit::Containers
