#pragma once

#include <cstdint>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/ProductInfo.h"

namespace Pellit::Audio::DSP {

// Product categories.
enum EFilterCategory : int32_t
{
    FilterCategoryAnalyser = 0,
    FilterCategoryDynamics = 1,
    FilterCategoryEffect = 2,
    FilterCategoryFilter = 4,
    FilterCategoryDistortion = 5,
    FilterCategoryDelay = 6,
    FilterCategoryReverb = 7,
    FilterCategoryModulation = 8,
    FilterCategoryInstrument = 10,
    FilterCategoryGenerator = 11,
    FilterCategorySoundSource = 12,
    FilterCategoryUnspecified = 13,
    FilterCategoryOther = 14,
};

// Instruments, generators and the further sound-producing kind make sound without input.
inline bool IsSoundSourceCategory(int32_t category) noexcept
{
    return category == FilterCategoryInstrument || category == FilterCategoryGenerator ||
           category == FilterCategorySoundSource;
}

// Any thread: a filter's product info is built once and never changes.
class IConstFilterProductInfo : public virtual DataModel::IConstObjectInfo,
                                public virtual DataModel::Objects::IConstProductInfo
{
public:
    virtual int32_t GetCategory() const = 0;
};

// A filter's product description. Texts never read as null. Setters notify once on a change only.
class CFilterProductInfo : public virtual IConstFilterProductInfo
{
public:
    explicit CFilterProductInfo(const char* maker = nullptr, const char* name = nullptr, const char* version = nullptr,
                                const char* legalNotice = nullptr, const char* comment = nullptr,
                                int32_t category = FilterCategoryUnspecified, const char* shortName = nullptr);
    CFilterProductInfo(const CFilterProductInfo& source);
    explicit CFilterProductInfo(const IConstFilterProductInfo& source);
    CFilterProductInfo& operator=(const CFilterProductInfo& source);
    CFilterProductInfo& operator=(const IConstFilterProductInfo& source);
    ~CFilterProductInfo() override = default;

    const char* GetName() const override { return name.c_str(); }
    const char* GetComment() const override { return comment.c_str(); }
    Core::IEventProvider& GetEventProvider() const override { return notifier; }
    const char* GetMaker() const override { return maker.c_str(); }
    const char* GetShortName() const override { return shortName.IsEmpty() ? name.c_str() : shortName.c_str(); }
    const char* GetVersion() const override { return version.c_str(); }
    const char* GetLegalNotice() const override { return legalNotice.c_str(); }
    int32_t GetCategory() const override { return category; }

    void SetMaker(const char* text) { SetText(maker, text); }
    void SetName(const char* text) { SetText(name, text); }
    void SetShortName(const char* text) { SetText(shortName, text); }
    void SetVersion(const char* text) { SetText(version, text); }
    void SetLegalNotice(const char* text) { SetText(legalNotice, text); }
    void SetComment(const char* text) { SetText(comment, text); }
    void SetCategory(int32_t value);

    // Every field from the source, each notifying when it changes, then one more notification always.
    void CopyFrom(const IConstFilterProductInfo& source);

private:
    void SetText(Core::CCharString& field, const char* text);

    Core::CCharString maker;
    Core::CCharString name;
    Core::CCharString shortName;
    Core::CCharString version;
    Core::CCharString legalNotice;
    Core::CCharString comment;
    int32_t category = FilterCategoryUnspecified;
    mutable Core::CEventProvider notifier;
};

} // namespace Pellit::Audio::DSP
