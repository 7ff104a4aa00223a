#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "Platform/DirectShow/Mfx.h"

namespace PellitExt::DXPlugin {

// A fixed-capacity list of names by index that a DXi host reads (patches, notes, controllers, ...).
class CStringMap final : public IMfxNameList2
{
public:
    // E_POINTER for null; S_OK and nothing changed when *result already holds a list; else a new list
    // with one reference.
    static HRESULT CreateStringMap(CStringMap** result, const std::string& title, int32_t capacity);

    void SetName(int32_t index, const std::string& name) { names[index] = name; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP GetTitle(char* buffer, int length) override;
    STDMETHODIMP GetCount(int* count) override;
    STDMETHODIMP GetName(int index, char* buffer, int length) override;
    STDMETHODIMP GetNameCount(int* count) override;
    STDMETHODIMP GetFirstPosition(int* position) override;
    STDMETHODIMP GetNextName(int* position, int* index, char* buffer, int length) override;
    STDMETHODIMP LookupName(int index, char* buffer, int length) override;

private:
    CStringMap(std::string title, int32_t capacity) : title(std::move(title)), capacity(capacity) {}
    ~CStringMap() = default;

    std::atomic<ULONG> references{0};
    std::map<int32_t, std::string> names;
    std::string title;
    int32_t capacity;
};

// Copies text cut to length - 1 characters with its NUL; nothing for a length below 1.
void CopyName(const std::string& text, char* buffer, int length) noexcept;

} // namespace PellitExt::DXPlugin
