#include "Common/Pellit/Serialization/XmlDataObject.h"

#include <tinyxml2.h>

#include <cstring>
#include <string>

namespace Pellit::Serialization {

namespace {

// Paths keep their stored form; the file system wants forward slashes.
std::string ToSystemPath(const char* path)
{
    std::string systemPath(path);
    for (char& c : systemPath)
        if (c == '\\')
            c = '/';
    return systemPath;
}

} // namespace

CXmlDataObject::CXmlDataObject(const char* rootName, uint32_t mode)
    : CXmlBaseDataObject(nullptr, mode),
      document(std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE))
{
    document->InsertEndChild(document->NewDeclaration());
    if (rootName != nullptr && *rootName != '\0') {
        tinyxml2::XMLElement* root = document->NewElement(rootName);
        document->InsertEndChild(root);
        SetElement(root);
    }
}

CXmlDataObject::~CXmlDataObject()
{
    SetElement(nullptr);
}

bool CXmlDataObject::TakeRoot()
{
    if (document->Error()) {
        // A document that is not well-formed is refused whole: nothing of it may be read.
        document->Clear();
        return false;
    }
    SetElement(document->FirstChildElement());
    return GetElement() != nullptr;
}

bool CXmlDataObject::LoadFile(const char* path)
{
    document->Clear();
    SetElement(nullptr);
    if (path == nullptr)
        return false;
    document->LoadFile(ToSystemPath(path).c_str());
    return TakeRoot();
}

bool CXmlDataObject::Parse(const char* text, size_t length)
{
    document->Clear();
    SetElement(nullptr);
    if (text == nullptr)
        return false;
    // The text may end before length at its NUL; the parser must not read past either.
    const size_t available = strnlen(text, length);
    if (available == 0)
        return false;
    document->Parse(text, available);
    return TakeRoot();
}

bool CXmlDataObject::SaveFile(const char* path) const
{
    if (path == nullptr)
        return false;
    return document->SaveFile(ToSystemPath(path).c_str(), false) == tinyxml2::XML_SUCCESS;
}

bool CXmlDataObject::PrintToString(char** text) const
{
    if (text == nullptr)
        return false;
    tinyxml2::XMLPrinter printer(nullptr, true);
    document->Print(&printer);
    const char* printed = printer.CStr();
    const size_t length = printed != nullptr ? std::strlen(printed) : 0;
    char* copy = new char[length + 1];
    if (length > 0)
        std::memcpy(copy, printed, length);
    copy[length] = '\0';
    *text = copy;
    return true;
}

const char* CXmlDataObject::GetRootName() const
{
    return GetElement() != nullptr ? GetElement()->Name() : nullptr;
}

} // namespace Pellit::Serialization
