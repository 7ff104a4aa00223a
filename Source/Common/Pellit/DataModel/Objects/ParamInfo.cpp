#include "Common/Pellit/DataModel/Objects/ParamInfo.h"

namespace Pellit::DataModel::Objects {

namespace {

bool Differs(double a, double b) noexcept { return a < b || a > b; }

} // namespace

const char* CParamInfo::GetDefaultFormat(int32_t type) noexcept
{
    return (type == 0 || type == 1 || type == 3) ? "%.0f" : "%.2f";
}

CParamInfo::CParamInfo(int32_t type, double min, double max, double defaultValue, const char* name, const char* unit,
                       const char* comment, IParamValueToText* valueToText, IParamPositionMapper* positionMapper)
    : type(type),
      name(CopyInfoText(name)),
      unit(CopyInfoText(unit)),
      comment(CopyInfoText(comment)),
      min(min),
      max(max),
      defaultValue(defaultValue),
      linearMapper(type, min, max)
{
    if (valueToText)
        this->valueToText.Reset(valueToText, 1);
    else
        this->valueToText.Reset(new CParamValueToText(GetDefaultFormat(type), false, "{value}"), 1);
    if (positionMapper)
        this->positionMapper.Reset(positionMapper, 1);
    else
        this->positionMapper.Reset(&linearMapper, 0);
}

CParamInfo::CParamInfo(const CParamInfo& source)
    : IConstObjectInfo(source),
      IConstParamInfo(source),
      IObjectInfo(source),
      IParamInfo(source),
      type(source.type),
      name(CopyInfoText(source.name)),
      unit(CopyInfoText(source.unit)),
      comment(CopyInfoText(source.comment)),
      min(source.min),
      max(source.max),
      defaultValue(source.defaultValue),
      linearMapper(source.linearMapper)
{
    if (source.valueToText.Get())
        valueToText.Reset(source.valueToText->Clone(), 1);
    if (source.positionMapper.Get())
        positionMapper.Reset(source.positionMapper->Clone(), 1);
}

CParamInfo::CParamInfo(const IConstParamInfo& source)
    : type(source.GetType()),
      name(CopyInfoText(source.GetName())),
      unit(CopyInfoText(source.GetUnit())),
      comment(CopyInfoText(source.GetComment())),
      min(source.GetMin()),
      max(source.GetMax()),
      defaultValue(source.GetDefault()),
      linearMapper(source.GetType(), source.GetMin(), source.GetMax())
{
    if (IParamValueToText* sourceText = source.GetValueToText())
        valueToText.Reset(sourceText->Clone(), 1);
    if (IParamPositionMapper* sourceMapper = source.GetPositionMapper())
        positionMapper.Reset(sourceMapper->Clone(), 1);
}

CParamInfo::~CParamInfo()
{
    // The mapper in use may be the embedded one, which must outlive the holder's reset.
    positionMapper.Reset(nullptr, 0);
    delete[] name;
    delete[] unit;
    delete[] comment;
}

CParamInfo& CParamInfo::operator=(const CParamInfo& source)
{
    CopyFrom(source);
    return *this;
}

CParamInfo& CParamInfo::operator=(const IConstParamInfo& source)
{
    CopyFrom(source);
    return *this;
}

void CParamInfo::SetName(const char* newName)
{
    ReplaceInfoText(name, newName);
    Notify();
}

void CParamInfo::SetComment(const char* newComment)
{
    ReplaceInfoText(comment, newComment);
    Notify();
}

void CParamInfo::SetUnit(const char* newUnit)
{
    ReplaceInfoText(unit, newUnit);
    Notify();
}

void CParamInfo::SetType(int32_t newType)
{
    if (newType == type)
        return;
    type = newType;
    linearMapper.SetType(newType);
    Notify();
}

void CParamInfo::SetMin(double newMin)
{
    if (!Differs(newMin, min))
        return;
    min = newMin;
    linearMapper.SetMin(newMin);
    Notify();
}

void CParamInfo::SetMax(double newMax)
{
    if (!Differs(newMax, max))
        return;
    max = newMax;
    linearMapper.SetMax(newMax);
    Notify();
}

void CParamInfo::SetDefault(double value)
{
    if (!Differs(value, defaultValue))
        return;
    defaultValue = value;
    Notify();
}

void CParamInfo::SetValueToText(IParamValueToText* newValueToText, bool owned)
{
    valueToText.Reset(newValueToText, owned ? 1 : 0);
    Notify();
}

void CParamInfo::SetPositionMapper(IParamPositionMapper* mapper, bool owned)
{
    positionMapper.Reset(mapper, owned ? 1 : 0);
    Notify();
}

void CParamInfo::CopyFrom(const IConstParamInfo& source)
{
    if (&source == static_cast<const IConstParamInfo*>(this)) {
        Notify();
        return;
    }
    // Clones first: the source's objects may be lent to this description.
    IParamValueToText* textClone = source.GetValueToText() ? source.GetValueToText()->Clone() : nullptr;
    IParamPositionMapper* mapperClone = source.GetPositionMapper() ? source.GetPositionMapper()->Clone() : nullptr;
    ReplaceInfoText(comment, source.GetComment());
    defaultValue = source.GetDefault();
    max = source.GetMax();
    min = source.GetMin();
    ReplaceInfoText(name, source.GetName());
    type = source.GetType();
    ReplaceInfoText(unit, source.GetUnit());
    linearMapper.SetType(type);
    linearMapper.SetMin(min);
    linearMapper.SetMax(max);
    valueToText.Reset(textClone, 1);
    positionMapper.Reset(mapperClone, 1);
    Notify();
}

} // namespace Pellit::DataModel::Objects
