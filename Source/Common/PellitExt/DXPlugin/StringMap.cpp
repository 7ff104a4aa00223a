/*
 * Serves a host a titled list of names over a reference-counted COM object. The names sit in a map
 * ordered by index, which may have gaps, while the capacity is a separate number fixed at
 * creation. A host either asks by index or walks the list: GetFirstPosition gives the start, and
 * GetNextName returns a name and moves the position on until it answers S_FALSE.
 */
#include "Common/PellitExt/DXPlugin/StringMap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace PellitExt::DXPlugin {

void CopyName(const std::string& text, char* buffer, int length) noexcept
{
    if (!buffer || length < 1)
        return;
    // One byte is kept for the NUL: "Piano" with length 4 becomes "Pia".
    const size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

HRESULT CStringMap::CreateStringMap(CStringMap** result, const std::string& title, int32_t capacity)
{
    if (!result)
        return E_POINTER;
    if (*result)
        return S_OK;
    CStringMap* map = new (std::nothrow) CStringMap(title, capacity);
    if (!map)
        return E_OUTOFMEMORY;
    // The count starts at 0, so this makes the reference that the caller owns and must release.
    map->AddRef();
    *result = map;
    return S_OK;
}

STDMETHODIMP CStringMap::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMfxNameList) || IsEqualIID(riid, IID_IMfxNameList2)) {
        *ppv = static_cast<IMfxNameList2*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CStringMap::Release()
{
    // The new count is kept in a local, because the member is gone once the object has deleted
    // itself.
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP CStringMap::GetTitle(char* buffer, int length)
{
    if (!buffer)
        return E_POINTER;
    CopyName(title, buffer, length);
    return S_OK;
}

STDMETHODIMP CStringMap::GetCount(int* count)
{
    if (!count)
        return E_POINTER;
    *count = capacity;
    return S_OK;
}

STDMETHODIMP CStringMap::GetName(int index, char* buffer, int length)
{
    // A null buffer passes when length is below 1, since CopyName then writes nothing; the call
    // still checks the index.
    if (!buffer && length >= 1)
        return E_POINTER;
    if (index < 0 || index >= capacity)
        return E_INVALIDARG;
    // An index without a name gives an empty string and S_OK here, whereas LookupName answers
    // S_FALSE and leaves the buffer alone.
    const auto it = names.find(index);
    CopyName(it == names.end() ? std::string() : it->second, buffer, length);
    return S_OK;
}

STDMETHODIMP CStringMap::GetNameCount(int* count)
{
    if (!count)
        return E_POINTER;
    *count = static_cast<int>(names.size());
    return S_OK;
}

// A position is the index of the next name to visit; past the last one it is the capacity.
STDMETHODIMP CStringMap::GetFirstPosition(int* position)
{
    if (!position)
        return E_POINTER;
    *position = names.empty() ? capacity : names.begin()->first;
    return S_OK;
}

STDMETHODIMP CStringMap::GetNextName(int* position, int* index, char* buffer, int length)
{
    if ((!buffer && length >= 1) || !position)
        return E_POINTER;
    // A position that falls in a gap moves up to the next name, so 3 finds the name at 5.
    const auto it = names.lower_bound(*position);
    if (it == names.end())
        return S_FALSE;
    if (index)
        *index = it->first;
    CopyName(it->second, buffer, length);
    // After the last name the position must lie beyond its index, or the next call would return it
    // again. Names at 2 and 5 with capacity 128 give the positions 2, 5 and 128.
    const auto next = std::next(it);
    *position = next == names.end() ? std::max(capacity, it->first + 1) : next->first;
    return S_OK;
}

STDMETHODIMP CStringMap::LookupName(int index, char* buffer, int length)
{
    if (!buffer && length >= 1)
        return E_POINTER;
    const auto it = names.find(index);
    if (it == names.end())
        return S_FALSE;
    CopyName(it->second, buffer, length);
    return S_OK;
}

} // namespace PellitExt::DXPlugin
