/*
 * Gives the host a reference-counted object that names patches, notes and controllers. The list
 * getters check their arguments, take the lock, look up or build a string map and pass it out
 * through Hand. The instrument keeps its own reference to the maps it stores and drops them in the
 * destructor, while the host releases the one Hand adds, so a list may outlive the instrument.
 */
#include "Common/PellitExt/DXPlugin/Instrument.h"

#include <new>

#include "Platform/COM/Com.h"

namespace PellitExt::DXPlugin {

namespace {

// The upper limits are those of a 14-bit MIDI bank and a 7-bit patch number; -1 is accepted as
// well.
bool ValidBank(int bank) noexcept { return bank >= -1 && bank <= 16383; }
bool ValidPatch(int patch) noexcept { return patch >= -1 && patch <= 127; }

// Bank and patch in one key; negative banks and patches keep their own keys.
int32_t NoteKey(int bank, int patch) noexcept
{
    // Bank 1 with patch 5 gives 0x10005. The mask stops the sign bits of patch -1 from overwriting
    // the bank.
    return static_cast<int32_t>((static_cast<uint32_t>(bank) << 16) | (static_cast<uint32_t>(patch) & 0xFFFFu));
}

} // namespace

CInstrument* CInstrument::Create(const std::string& name)
{
    // A new object counts 0 references, so the AddRef below makes the caller its first holder.
    CInstrument* instrument = new (std::nothrow) CInstrument(name);
    if (instrument)
        instrument->AddRef();
    return instrument;
}

CInstrument::~CInstrument()
{
    for (CStringMap* map : {controllers, rpns, nrpns})
        if (map)
            map->Release();
    for (auto& [bank, map] : patches)
        map->Release();
    for (auto& [key, map] : notes)
        map->Release();
}

STDMETHODIMP CInstrument::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMfxInstrument)) {
        *ppv = static_cast<IMfxInstrument*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CInstrument::Release()
{
    // The count is kept in a local because the member is gone after the delete.
    const ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP CInstrument::GetName(char* buffer, int length)
{
    // One more character is needed for the terminator: a name of 5 needs a buffer of 6. Nothing is
    // cut to fit.
    if (!buffer || length < static_cast<int64_t>(name.size()) + 1)
        return E_POINTER;
    CopyName(name, buffer, length);
    return S_OK;
}

STDMETHODIMP CInstrument::GetBankSelectArray(int** banks, int* count)
{
    if (!banks || !count)
        return E_POINTER;
    std::lock_guard guard(lock);
    // The array passes to the caller, who frees it with CoTaskMemFree.
    auto* array = static_cast<int*>(CoTaskMemAlloc(sizeof(int)));
    if (!array)
        return E_OUTOFMEMORY;
    array[0] = 0;
    *banks = array;
    *count = 1;
    return S_OK;
}

STDMETHODIMP CInstrument::IsDrumPatch(int bank, int patch)
{
    // S_FALSE says "valid, but no drum patch". It passes SUCCEEDED, so a caller has to compare
    // with S_OK.
    return ValidBank(bank) && ValidPatch(patch) ? S_FALSE : E_INVALIDARG;
}

STDMETHODIMP CInstrument::HasPatch(int bank, int patch)
{
    return ValidBank(bank) && ValidPatch(patch) ? S_OK : E_INVALIDARG;
}

// Adds the caller's reference and returns the given code; a null map gives E_FAIL and leaves the
// caller's pointer untouched.
HRESULT CInstrument::Hand(CStringMap* map, IMfxNameList** list, HRESULT found)
{
    if (!map)
        return E_FAIL;
    map->AddRef();
    *list = map;
    return found;
}

STDMETHODIMP CInstrument::GetPatchNames(int bank, IMfxNameList** list)
{
    if (!ValidBank(bank))
        return E_INVALIDARG;
    if (!list)
        return E_POINTER;
    std::lock_guard guard(lock);
    // Indexing inserts a null entry for a new bank. On failure it is erased again, because the
    // destructor releases the entries without a null check.
    CStringMap*& map = patches[bank];
    if (!map) {
        if (FAILED(CStringMap::CreateStringMap(&map, name + " Patches", kListCapacity))) {
            patches.erase(bank);
            return E_OUTOFMEMORY;
        }
        map->SetName(0, "Sine");
        map->SetName(1, "Square");
        map->SetName(2, "Saw-Tooth");
    }
    return Hand(map, list, S_OK);
}

STDMETHODIMP CInstrument::GetNoteNames(int bank, int patch, IMfxNameList** list)
{
    if (!ValidBank(bank))
        return E_INVALIDARG;
    if (!list)
        return E_POINTER;
    std::lock_guard guard(lock);
    const int32_t key = NoteKey(bank, patch);
    CStringMap*& map = notes[key];
    if (!map && FAILED(CStringMap::CreateStringMap(&map, name + " Notes", kListCapacity))) {
        notes.erase(key);
        return E_FAIL;
    }
    // S_FALSE goes with a list to which no note names were added here.
    return Hand(map, list, S_FALSE);
}

STDMETHODIMP CInstrument::GetControllerNames(IMfxNameList** list)
{
    if (!list)
        return E_POINTER;
    std::lock_guard guard(lock);
    // A failed creation leaves the pointer null; Hand then reports E_FAIL and the next call tries
    // again.
    if (!controllers && SUCCEEDED(CStringMap::CreateStringMap(&controllers, name + " Controllers", kListCapacity))) {
        controllers->SetName(7, "Volume");
        controllers->SetName(10, "Pan");
    }
    return Hand(controllers, list, S_OK);
}

STDMETHODIMP CInstrument::GetRpnNames(IMfxNameList** list)
{
    if (!list)
        return E_POINTER;
    std::lock_guard guard(lock);
    CStringMap::CreateStringMap(&rpns, name + " RPNs", kListCapacity);
    return Hand(rpns, list, S_OK);
}

STDMETHODIMP CInstrument::GetNrpnNames(IMfxNameList** list)
{
    if (!list)
        return E_POINTER;
    std::lock_guard guard(lock);
    CStringMap::CreateStringMap(&nrpns, name + " NRPNs", kListCapacity);
    return Hand(nrpns, list, S_OK);
}

} // namespace PellitExt::DXPlugin
