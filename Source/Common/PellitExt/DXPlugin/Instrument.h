#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "Common/PellitExt/DXPlugin/StringMap.h"

namespace PellitExt::DXPlugin {

// The instrument a DXi host asks for banks and names: one bank, three patch names, two controllers.
// Lists are built on first request and live as long as the instrument.
class CInstrument final : public IMfxInstrument
{
public:
    // With one reference; null when out of memory.
    static CInstrument* Create(const std::string& name);

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetName(char* buffer, int length) override;
    STDMETHODIMP GetBankSelectArray(int** banks, int* count) override;
    STDMETHODIMP IsDrumPatch(int bank, int patch) override;
    STDMETHODIMP HasPatch(int bank, int patch) override;
    STDMETHODIMP GetPatchNames(int bank, IMfxNameList** list) override;
    STDMETHODIMP GetNoteNames(int bank, int patch, IMfxNameList** list) override;
    STDMETHODIMP GetControllerNames(IMfxNameList** list) override;
    STDMETHODIMP GetRpnNames(IMfxNameList** list) override;
    STDMETHODIMP GetNrpnNames(IMfxNameList** list) override;

    static constexpr int32_t kListCapacity = 128;

private:
    explicit CInstrument(std::string name) : name(std::move(name)) {}
    ~CInstrument();
    HRESULT Hand(CStringMap* map, IMfxNameList** list, HRESULT found);

    std::recursive_mutex lock;
    std::atomic<ULONG> references{0};
    std::string name;
    CStringMap* controllers = nullptr;
    CStringMap* rpns = nullptr;
    CStringMap* nrpns = nullptr;
    std::map<int32_t, CStringMap*> patches;
    std::map<int32_t, CStringMap*> notes;
};

} // namespace PellitExt::DXPlugin
