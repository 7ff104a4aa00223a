/*
 * Adds an owned default text to the name and comment kept by CObjectInfo, and copies all three
 * together.
 */
#include "Common/Pellit/DataModel/Objects/StringInfo.h"

namespace Pellit::DataModel::Objects {

CStringInfo::CStringInfo(const char* name, const char* comment, const char* defaultText)
    : CObjectInfo(name, comment),
      defaultText(defaultText)
{}

CStringInfo::CStringInfo(const CStringInfo& source)
    : IConstObjectInfo(source),
      IObjectInfo(source),
      IConstStringInfo(source),
      CObjectInfo(source),
      defaultText(source.defaultText)
{}

CStringInfo& CStringInfo::operator=(const CStringInfo& source)
{
    CopyFrom(static_cast<const IConstStringInfo&>(source));
    return *this;
}

CStringInfo& CStringInfo::operator=(const IConstStringInfo& source)
{
    CopyFrom(source);
    return *this;
}

void CStringInfo::SetDefault(const char* text)
{
    defaultText = text;
    Notify();
}

void CStringInfo::CopyFrom(const IConstStringInfo& source)
{
    // GetDefault of this same object points into defaultText, so a self-copy skips the assignment.
    // The text is set before the base copy, so the notification sent there already finds the new
    // default.
    if (&source != static_cast<const IConstStringInfo*>(this))
        defaultText = source.GetDefault();
    CObjectInfo::CopyFrom(source);
}

} // namespace Pellit::DataModel::Objects
