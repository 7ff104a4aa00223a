#include "Common/Pellit/DataModel/Objects/ObjectInfo.h"

#include <cstring>

namespace Pellit::DataModel {

char* CopyInfoText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

void ReplaceInfoText(char*& field, const char* text)
{
    char* copy = CopyInfoText(text);
    delete[] field;
    field = copy;
}

CObjectInfo::CObjectInfo(const char* name, const char* comment) : name(name), comment(comment) {}

CObjectInfo::CObjectInfo(const CObjectInfo& source)
    : IConstObjectInfo(source),
      IObjectInfo(source),
      name(source.name),
      comment(source.comment)
{}

void CObjectInfo::SetName(const char* newName)
{
    name = newName;
    Notify();
}

void CObjectInfo::SetComment(const char* newComment)
{
    comment = newComment;
    Notify();
}

void CObjectInfo::CopyFrom(const IConstObjectInfo& source)
{
    if (&source != static_cast<const IConstObjectInfo*>(this)) {
        name = source.GetName();
        comment = source.GetComment();
    }
    Notify();
}

CObjectInfo& CObjectInfo::operator=(const CObjectInfo& source)
{
    CopyFrom(source);
    return *this;
}

bool CObjectInfo::operator==(const IConstObjectInfo& other) const
{
    const char* otherName = other.GetName();
    const char* otherComment = other.GetComment();
    return otherName && otherComment && std::strcmp(name.c_str(), otherName) == 0 &&
           std::strcmp(comment.c_str(), otherComment) == 0;
}

} // namespace Pellit::DataModel
