#pragma once

#include "Common/Pellit/Audio/DSP/FilterBypassManager.h"
#include "Common/Pellit/Audio/DSP/FilterProperties.h"
#include "Common/Pellit/Containers/PointersValueVector.h"
#include "Common/Pellit/Containers/VectorMapper.h"
#include "Common/Pellit/Core/CharString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Pellit::Audio::DSP {

// A filter made of member filters. The owner adds the members in processing order and chooses which
// of their inputs and outputs the aggregate shows (unchanged, renamed copies, or its own); the
// aggregate maps its input values onto the members, gathers their outputs, forwards initialisation,
// reset and bypass, and can give a member an on/off switch that fades it through a bypass manager.
// How the members process a block is left to the derived class.
class CAggregateFilter : public virtual IFilter
{
public:
    struct CFilterParamMapper
    {
        int32_t paramIndex = -1; // the aggregate parameter driving it, -1 for none
        double value = 0.0;      // its value when none drives it
    };

    struct MappedFilterItem
    {
        int32_t itemIndex = -1; // the member; -1 for the aggregate's own
        int32_t index = 0;      // within the member's (or the aggregate's own) list
    };

    class CFilterItem
    {
    public:
        CFilterItem() = default;
        CFilterItem(const CFilterItem&) = delete;
        CFilterItem& operator=(const CFilterItem&) = delete;
        ~CFilterItem();

        void SetFilter(IFilter* member, bool ownsMember);
        IFilter* GetFilter() const noexcept { return filter; }
        IFilterProperties& GetProperties() noexcept { return properties; }
        // Audio thread: through the bypass manager when there is one.
        void Process(const CProcessContext& context) noexcept;
        bool ProcessSilence(const CProcessContext& context) noexcept;

        int32_t switchParamIndex = -1;
        std::unique_ptr<CFilterBypassManager> bypassManager;
        std::vector<CFilterParamMapper> paramMappers;
        std::vector<int32_t> customPropertiesMap;
        bool firstUpdate = true;
        bool switchedOff = false;
        bool (*isOn)(double) = nullptr;
        CFilterProperties properties;

    private:
        IFilter* filter = nullptr;
        bool owned = true;
    };

    explicit CAggregateFilter(int32_t reserve);
    // Members cloned (owned by the copy), lists re-pointed at the copy's members and own descriptions.
    CAggregateFilter(const CAggregateFilter& other);
    CAggregateFilter& operator=(const CAggregateFilter&) = delete;
    ~CAggregateFilter() override;

    // Building, on the member added last; -1 when there is none (or it has no filter).
    void AddFilter(IFilter* filter, bool owned);
    // A null description shows the member's own.
    int32_t AddInputParam(int32_t memberIndex, const DataModel::Objects::IConstParamInfo* description);
    // A renamed copy: prefix + member name + suffix; both null shows the member's own.
    int32_t AddInputParam(int32_t memberIndex, const char* prefix, const char* suffix);
    int32_t AddAllInputParams(const char* prefix, const char* suffix);
    int32_t AddOwnInputParam(const DataModel::Objects::IConstParamInfo& description);
    // The value of an undriven member parameter; the member's position, or -1.
    int32_t SetMemberParamValue(int32_t memberIndex, double value);
    // A boolean aggregate parameter ("Off;On") that fades the member in and out.
    int32_t AddSwitch(const char* name, bool defaultOn);
    void SetSwitch(int32_t paramIndex, bool (*isOn)(double));
    int32_t AddInputCustomProperty(int32_t memberIndex,
                                   const DataModel::Objects::IConstCustomPropertyInfo* description);
    int32_t AddAllInputCustomProperties(const char* prefix, const char* suffix);
    int32_t AddOutputParam(int32_t memberIndex, const DataModel::Objects::IConstParamInfo* description);
    int32_t AddAllOutputParams(const char* prefix, const char* suffix);
    int32_t AddPrivateOutputParam(int32_t memberIndex, const DataModel::Objects::IConstParamInfo* description);
    int32_t AddAllPrivateOutputParams(const char* prefix, const char* suffix);
    int32_t AddOutputString(int32_t memberIndex, const DataModel::Objects::IConstStringInfo* description);
    int32_t AddAllOutputStrings(const char* prefix, const char* suffix);
    int32_t AddOutputCurve(int32_t memberIndex, const DataModel::Objects::IConstCurveInfo* description);
    int32_t AddAllOutputCurves(const char* prefix, const char* suffix);
    // Shows the description's default function, flagged changed once; needs no member.
    int32_t AddOwnOutputCurve(const DataModel::Objects::IConstCurveInfo& description);
    int32_t AddOutputSurface(int32_t memberIndex, const DataModel::Objects::IConstSurfaceInfo* description);
    int32_t AddAllOutputSurfaces(const char* prefix, const char* suffix);
    int32_t AddOutputCustomProperty(int32_t memberIndex,
                                    const DataModel::Objects::IConstCustomPropertyInfo* description);
    int32_t AddAllOutputCustomProperties(const char* prefix, const char* suffix);
    void SetFadeTime(double ms);

    virtual void SetProductInfo(const IConstFilterProductInfo& info);
    virtual void SetProcessInfo(const IProcessInfo& info);
    // A member's settings: negative counts become the aggregate's, then the member's best configuration.
    virtual void PrepareMemberInit(CFilterInitSettings& settings, int32_t member);

    int32_t GetMembersCount() const noexcept { return static_cast<int32_t>(items.size()); }
    CFilterItem& GetItem(int32_t i) noexcept { return *items[static_cast<size_t>(i)]; }

    // IFilter
    const IConstFilterProductInfo& GetProductInfo() const override { return productInfo; }
    void Init(double sampleRate, const CFilterInitSettings& settings) override;
    void Uninit() override;
    const IConstParamInfos& GetInputParamsInfo() const override { return inputParams.view; }
    const IConstStringInfos& GetInputStringsInfo() const override { return inputStrings.view; }
    const IConstCurveInfos& GetInputCurvesInfo() const override { return inputCurves.view; }
    const IConstSurfaceInfos& GetInputSurfacesInfo() const override { return inputSurfaces.view; }
    const IConstCustomPropertyInfos& GetInputCustomPropertiesInfo() const override
    {
        return inputCustomProperties.view;
    }
    void SetParamsValues(const IConstFilterProperties& values) override;
    const IProcessInfo* GetIOConfigurations() const override { return &processInfo; }
    const IIOConfiguration* GetCurrentIOConfiguration() const override;
    void Reset() override;
    bool HandlesBypass() const noexcept override;
    void SetBypass(bool bypass) noexcept override;
    Serialization::ISerializable* GetInternalState() override { return nullptr; }
    IOutputDataSync* GetOutputDataSync() override { return nullptr; }
    void UpdateOutputs() override;
    void UpdateOutputObjects() override;
    const IConstParamInfos& GetOutputParamsInfo() const override { return outputParams.view; }
    const IConstParamsValues& GetOutputParamsValues() const override { return outputParamsValues; }
    const IConstParamInfos& GetPrivateOutputParamsInfo() const override { return privateOutputParams.view; }
    const IConstParamsValues& GetPrivateOutputParamsValues() const override { return privateOutputParamsValues; }
    const IConstStringInfos& GetOutputStringsInfo() const override { return outputStrings.view; }
    const IConstTextValues& GetOutputStringsValues() const override { return outputStringsValues; }
    IDirtyFlags& GetOutputStringsDirty() override { return outputStringsDirty; }
    const IConstCurveInfos& GetOutputCurvesInfo() const override { return outputCurves.view; }
    const IConstFunctionValues& GetOutputCurvesValues() const override { return outputCurvesValues; }
    IDirtyFlags& GetOutputCurvesDirty() override { return outputCurvesDirty; }
    const IConstSurfaceInfos& GetOutputSurfacesInfo() const override { return outputSurfaces.view; }
    const IConstBinaryFunctionValues& GetOutputSurfacesValues() const override { return outputSurfacesValues; }
    IDirtyFlags& GetOutputSurfacesDirty() override { return outputSurfacesDirty; }
    const IConstCustomPropertyInfos& GetOutputCustomPropertiesInfo() const override
    {
        return outputCustomProperties.view;
    }
    const IConstPropertyValues& GetOutputCustomPropertiesValues() const override
    {
        return outputCustomPropertiesValues;
    }
    IDirtyFlags& GetOutputCustomPropertiesDirty() override { return outputCustomPropertiesDirty; }
    const ILegacyPresets& GetLegacyPresets() const override;

protected:
    // A description list: the view the aggregate hands out, and where each entry comes from.
    template <class I>
    struct TMappedList
    {
        Containers::TConstVectorMapper<I, Containers::IConstVector<I>> view;
        // Where each description comes from: a member's list, or the aggregate's own (-1).
        std::vector<MappedFilterItem> origin;
        // Output lists: the member output behind each entry ((-1, -1) for the aggregate's own).
        std::vector<MappedFilterItem> outputs;
    };

    template <class C, class I>
    using TOwnInfos = CoreUtilities::TDynamicCollection<C, I>;

    // Fills a member's input values for one pass (and evaluates its switch).
    void PrepareInputs(CFilterItem& item, const IConstFilterProperties& values, CFilterProperties& target) noexcept;
    // The member's start and end sets and its parameter rows, from a block's variations.
    void PrepareVariations(CFilterItem& item, const IConstFilterPropertiesVariations& source) noexcept;
    CFilterItem* LastItem() const noexcept;

    std::vector<std::unique_ptr<CFilterItem>> items;
    CFilterProperties memberInputs;
    CFilterPropertiesVariations memberVariations;
    bool bypassed = false;
    TOwnInfos<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo> ownParamsInfo;
    TOwnInfos<DataModel::Objects::CStringInfo, DataModel::Objects::IConstStringInfo> ownStringsInfo;
    TOwnInfos<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo> ownCurvesInfo;
    TOwnInfos<DataModel::Objects::CSurfaceInfo, DataModel::Objects::IConstSurfaceInfo> ownSurfacesInfo;
    TOwnInfos<DataModel::Objects::CCustomPropertyInfo, DataModel::Objects::IConstCustomPropertyInfo>
        ownCustomPropertiesInfo;
    CProcessInfo processInfo;
    bool processInfoFromMembers = true;
    int32_t ioConfigurationIndex = -1;
    CFilterProductInfo productInfo;
    double fadeTime = 10.0;
    TMappedList<DataModel::Objects::IConstParamInfo> inputParams;
    TMappedList<DataModel::Objects::IConstStringInfo> inputStrings;
    TMappedList<DataModel::Objects::IConstCurveInfo> inputCurves;
    TMappedList<DataModel::Objects::IConstSurfaceInfo> inputSurfaces;
    TMappedList<DataModel::Objects::IConstCustomPropertyInfo> inputCustomProperties;
    TMappedList<DataModel::Objects::IConstParamInfo> outputParams;
    TMappedList<DataModel::Objects::IConstParamInfo> privateOutputParams;
    TMappedList<DataModel::Objects::IConstStringInfo> outputStrings;
    TMappedList<DataModel::Objects::IConstCurveInfo> outputCurves;
    TMappedList<DataModel::Objects::IConstSurfaceInfo> outputSurfaces;
    TMappedList<DataModel::Objects::IConstCustomPropertyInfo> outputCustomProperties;
    CDynamicParamsValues privateOutputParamsValues;
    CDynamicParamsValues outputParamsValues;
    class CTextValues : public virtual IConstTextValues
    {
    public:
        int32_t GetCount() const override { return static_cast<int32_t>(texts.size()); }
        const char* GetValue(int32_t i) const override { return texts[static_cast<size_t>(i)].c_str(); }
        std::vector<Core::CCharString> texts;
    } outputStringsValues;
    Containers::TPointersValueVector<const Math::IFunction> outputCurvesValues;
    Containers::TPointersValueVector<const Math::IBinaryFunction> outputSurfacesValues;
    Containers::TPointersValueVector<const DataModel::Objects::IDynamicPropertyValue> outputCustomPropertiesValues;
    CDirtyFlags outputStringsDirty;
    CDirtyFlags outputCurvesDirty;
    CDirtyFlags outputSurfacesDirty;
    CDirtyFlags outputCustomPropertiesDirty;
    int32_t inputsCount = 0;
    int32_t outputsCount = 0;

private:
    template <class I, class C, class List, class Own>
    int32_t AddMapped(List& list, Own& own, const Containers::IConstVector<I>& memberList, int32_t memberIndex,
                      const I* description);
    template <class I, class C, class List, class Own>
    int32_t AddRenamed(List& list, Own& own, const Containers::IConstVector<I>& memberList, int32_t memberIndex,
                       const char* prefix, const char* suffix);
    template <class I, class C, class List, class Own, class Getter>
    int32_t AddOutput(int32_t kind, List& list, Own& own, Getter getter, int32_t memberIndex, const I* description);
    template <class I, class C, class List, class Own, class Getter>
    int32_t AddAllOutputs(int32_t kind, List& list, Own& own, Getter getter, const char* prefix, const char* suffix);
    void OutputAdded(int32_t kind, int32_t memberIndex);
    void Repoint();
};

} // namespace Pellit::Audio::DSP
