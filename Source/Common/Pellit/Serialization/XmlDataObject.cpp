#include "Common/Pellit/Serialization/XmlDataObject.h"

#include "Common/Pellit/System/Files.h"

#include <tinyxml2.h>

#include <cstring>
#include <string>

namespace Pellit::Serialization {

namespace {

// Appended to every parsed text: the parser ends quietly at an end tag outside the root and drops what
// follows, so a text was read whole only when this element arrives last.
constexpr char kEndMarkName[] = "zm-end-of-text";
constexpr char kEndMark[] = "<zm-end-of-text/>";

bool IsBlank(const char* text)
{
    for (; text != nullptr && *text != '\0'; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    return true;
}

// One root element, and around it nothing but white space, comments and declarations: text or a stray
// end tag after the root would print back as a document that does not parse.
bool HasSingleRoot(const tinyxml2::XMLDocument& document)
{
    int elements = 0;
    for (const tinyxml2::XMLNode* node = document.FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (node->ToElement() != nullptr) {
            ++elements;
        } else if (const tinyxml2::XMLText* text = node->ToText()) {
            if (text->CData() || !IsBlank(text->Value()))
                return false;
        } else if (node->ToComment() == nullptr && node->ToDeclaration() == nullptr && node->ToUnknown() == nullptr) {
            return false;
        }
    }
    return elements == 1;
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

CXmlDataObject::~CXmlDataObject() { SetElement(nullptr); }

bool CXmlDataObject::ParseWhole(std::string text)
{
    text += kEndMark;
    document->Parse(text.c_str(), text.size());
    if (document->Error())
        return TakeRoot(false);
    tinyxml2::XMLElement* mark = document->LastChildElement();
    const bool whole = mark != nullptr && std::strcmp(mark->Name(), kEndMarkName) == 0 && mark->NoChildren() &&
                       mark->FirstAttribute() == nullptr;
    if (whole)
        document->DeleteNode(mark);
    return TakeRoot(whole);
}

bool CXmlDataObject::TakeRoot(bool whole)
{
    if (!whole || document->Error() || !HasSingleRoot(*document)) {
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
    std::string text;
    if (System::ReadRegularFile(path, MaxFileBytes, text) != System::EReadFile::Read)
        return false;
    return ParseWhole(std::move(text));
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
    return ParseWhole(std::string(text, available));
}

bool CXmlDataObject::SaveFile(const char* path) const
{
    if (path == nullptr)
        return false;
    tinyxml2::XMLPrinter printer(nullptr, false);
    document->Print(&printer);
    const int size = printer.CStrSize();
    // The printed size counts the terminating NUL, which the file does not hold.
    return System::WriteFileReplacing(path, printer.CStr(), size > 0 ? static_cast<size_t>(size - 1) : 0);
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

const char* CXmlDataObject::GetRootName() const { return GetElement() != nullptr ? GetElement()->Name() : nullptr; }

} // namespace Pellit::Serialization
