#pragma once

#include <cstdint>

#include "Common/Pellit/Audio/DSP/ParamsValues.h"

namespace Pellit::Audio::DSP {

// A preset of the older preset format: type 0 sets values, type 1 randomises the flagged parameters.
// Not synchronised: called on the thread that loads the preset file.
class ILegacyPreset
{
public:
    virtual uint32_t GetType() const = 0;
    // May be null.
    virtual const char* GetName() const = 0;
    // May be null; nothing reads it.
    virtual const char* GetSecondText() const = 0;
    virtual const IConstParamsValues& GetValues() const = 0;
    virtual ~ILegacyPreset() = default;
};

// Not synchronised: called on the thread that loads the preset file.
class ILegacyPresets
{
public:
    virtual int32_t GetCount() const = 0;
    // The presets of type 0.
    virtual int32_t GetValuePresetsCount() const = 0;
    // index in 0 .. count - 1.
    virtual const ILegacyPreset& GetPreset(int32_t index) const = 0;
    virtual ~ILegacyPresets() = default;
};

class CLegacyPreset : public virtual ILegacyPreset
{
public:
    CLegacyPreset(uint32_t type, const IConstParamsValues& values, const char* name, const char* secondText);
    CLegacyPreset(const CLegacyPreset& source);
    explicit CLegacyPreset(const ILegacyPreset& source);
    CLegacyPreset& operator=(const CLegacyPreset&) = delete;
    ~CLegacyPreset() override;

    uint32_t GetType() const override { return type; }
    const char* GetName() const override { return name; }
    const char* GetSecondText() const override { return secondText; }
    const IConstParamsValues& GetValues() const override { return values; }

    void SetName(const char* text);
    void SetSecondText(const char* text);
    void SetType(uint32_t value) noexcept { type = value; }

private:
    uint32_t type;
    char* name = nullptr;
    char* secondText = nullptr;
    CParamsValues values;
};

class CLegacyPresets : public virtual ILegacyPresets
{
public:
    CLegacyPresets() noexcept = default;
    CLegacyPresets(int32_t count, const CLegacyPreset* records);
    explicit CLegacyPresets(const ILegacyPresets& source);
    CLegacyPresets(const CLegacyPresets&) = delete;
    CLegacyPresets& operator=(const CLegacyPresets&) = delete;
    ~CLegacyPresets() override;

    int32_t GetCount() const override { return count; }
    int32_t GetValuePresetsCount() const override { return valuePresetsCount; }
    const ILegacyPreset& GetPreset(int32_t index) const override { return *presets[index]; }

private:
    void CountValuePresets() noexcept;

    CLegacyPreset** presets = nullptr;
    int32_t count = 0;
    int32_t valuePresetsCount = 0;
};

} // namespace Pellit::Audio::DSP
