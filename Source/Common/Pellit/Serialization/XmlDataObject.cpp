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

// The element after an element in document order, or null.
tinyxml2::XMLElement* NextInDocumentOrder(tinyxml2::XMLElement* element)
{
    if (tinyxml2::XMLElement* child = element->FirstChildElement())
        return child;
    for (; element != nullptr; element = element->Parent() != nullptr ? element->Parent()->ToElement() : nullptr)
        if (tinyxml2::XMLElement* sibling = element->NextSiblingElement())
            return sibling;
    return nullptr;
}

// Prints an element that has a list in the store with that list as its attributes.
class CStorePrinter final : public tinyxml2::XMLPrinter
{
public:
    CStorePrinter(bool compact, const CXmlAttributeStore& store) : XMLPrinter(nullptr, compact), store(store) {}

    using XMLPrinter::VisitEnter;
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override
    {
        const CXmlAttributeStore::CList* list = store.Find(&element);
        XMLPrinter::VisitEnter(element, list != nullptr ? nullptr : attribute);
        if (list != nullptr)
            for (const auto& [name, value] : list->Items())
                PushAttribute(name.c_str(), value.c_str());
        return true;
    }

protected:
    // The parser reads a carriage return as a line feed, so one in a value is written as a character
    // reference; the printer's own markup holds none.
    using XMLPrinter::Write;
    void Write(const char* data, size_t size) override
    {
        const char* const end = data + size;
        while (data != end) {
            const char* cr = static_cast<const char*>(std::memchr(data, '\r', static_cast<size_t>(end - data)));
            const char* stop = cr != nullptr ? cr : end;
            if (stop != data)
                XMLPrinter::Write(data, static_cast<size_t>(stop - data));
            if (cr == nullptr)
                break;
            XMLPrinter::Write(kCarriageReturn, sizeof kCarriageReturn - 1);
            data = cr + 1;
        }
    }
    void Putc(char ch) override
    {
        if (ch == '\r')
            XMLPrinter::Write(kCarriageReturn, sizeof kCarriageReturn - 1);
        else
            XMLPrinter::Putc(ch);
    }

private:
    static constexpr char kCarriageReturn[] = "&#13;";
    const CXmlAttributeStore& store;
};

} // namespace

CXmlDataObject::CXmlDataObject(const char* rootName, uint32_t mode)
    : CXmlBaseDataObject(nullptr, mode, nullptr, nullptr),
      document(std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE))
{
    document->InsertEndChild(document->NewDeclaration());
    if (rootName != nullptr && *rootName != '\0') {
        tinyxml2::XMLElement* root = document->NewElement(rootName);
        document->InsertEndChild(root);
        SetElement(root, &attributeStore);
    }
}

CXmlDataObject::~CXmlDataObject() { SetElement(nullptr, nullptr); }

bool CXmlDataObject::ParseWhole(std::string text)
{
    text += kEndMark;
    if (GetMode() == 0) {
        // The tree's parser looks up every attribute it reads among those of its element before: the
        // attributes are read here in one pass and kept in the store.
        std::string stripped;
        std::vector<CXmlTakenAttributes> taken;
        size_t tags = 0;
        switch (TakeAttributes(text, stripped, taken, tags)) {
        case EXmlAttributesTaken::Refused:
            return TakeRoot(false);
        case EXmlAttributesTaken::Taken:
            if (!ParseMarked(stripped))
                return TakeRoot(false);
            // The end mark, the text's last tag, is gone from the tree.
            if (AdoptTaken(taken, tags - 1))
                return TakeRoot(true);
            attributeStore.Clear();
            break;
        case EXmlAttributesTaken::None:
            break;
        }
    }
    return TakeRoot(ParseMarked(text));
}

bool CXmlDataObject::ParseMarked(const std::string& text)
{
    document->Parse(text.c_str(), text.size());
    if (document->Error())
        return false;
    tinyxml2::XMLElement* mark = document->LastChildElement();
    const bool whole = mark != nullptr && std::strcmp(mark->Name(), kEndMarkName) == 0 && mark->NoChildren() &&
                       mark->FirstAttribute() == nullptr;
    if (whole)
        document->DeleteNode(mark);
    return whole;
}

bool CXmlDataObject::AdoptTaken(std::vector<CXmlTakenAttributes>& taken, size_t tags)
{
    auto next = taken.begin();
    size_t ordinal = 0;
    for (tinyxml2::XMLElement* element = document->FirstChildElement(); element != nullptr;
         element = NextInDocumentOrder(element), ++ordinal) {
        if (next == taken.end() || next->ordinal != ordinal)
            continue;
        if (next->name != element->Name() || element->FirstAttribute() != nullptr)
            return false;
        attributeStore.Adopt(element, std::move(next->list));
        ++next;
    }
    return next == taken.end() && ordinal == tags;
}

bool CXmlDataObject::TakeRoot(bool whole)
{
    if (!whole || document->Error() || !HasSingleRoot(*document)) {
        // A document that is not well-formed is refused whole: nothing of it may be read.
        document->Clear();
        attributeStore.Clear();
        return false;
    }
    SetElement(document->FirstChildElement(), &attributeStore);
    return GetElement() != nullptr;
}

bool CXmlDataObject::LoadFile(const char* path)
{
    document->Clear();
    attributeStore.Clear();
    SetElement(nullptr, nullptr);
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
    attributeStore.Clear();
    SetElement(nullptr, nullptr);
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
    CStorePrinter printer(false, attributeStore);
    document->Print(&printer);
    const int size = printer.CStrSize();
    // The printed size counts the terminating NUL, which the file does not hold.
    return System::WriteFileReplacing(path, printer.CStr(), size > 0 ? static_cast<size_t>(size - 1) : 0);
}

bool CXmlDataObject::PrintToString(char** text) const
{
    if (text == nullptr)
        return false;
    CStorePrinter printer(true, attributeStore);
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
