#pragma once

#include "Common/Pellit/Serialization/XmlBaseDataObject.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

namespace Pellit::Serialization {

// An XML document with its root element as a keyed stream. Entities are limited to the predefined and
// numeric ones (no DTD or external entity is ever loaded); a document that is not well-formed, or holds
// anything but white space, comments and declarations outside its single root, is refused as a whole,
// leaving no root, so that nothing is read from it and whatever parses prints back as text that parses.
class CXmlDataObject : public CXmlBaseDataObject
{
public:
    // A new document: the declaration (version "1.0", encoding "UTF-8") and an empty root element.
    explicit CXmlDataObject(const char* rootName, uint32_t mode = 0);
    ~CXmlDataObject() override;

    // Replace the document; true only when the new one parses and has a root element. The root's name
    // is not checked here (see GetRootName). A file is read only when it is a regular file of at most
    // MaxFileBytes.
    static constexpr size_t MaxFileBytes = 64u << 20;
    bool LoadFile(const char* path);
    bool Parse(const char* text, size_t length);
    // The indented form, written to a new file that replaces the old one only once it is complete; false
    // (and the old file untouched) when any write, flush or close failed.
    bool SaveFile(const char* path) const;
    // The compact form, declaration included, as a new NUL-terminated text (new[], owned by the caller).
    bool PrintToString(char** text) const;

    // Name of the root element, or null when there is none.
    const char* GetRootName() const;

private:
    bool ParseWhole(std::string text);
    // Parses a text ending in the end mark; true when it was read whole.
    bool ParseMarked(const std::string& text);
    // Gives the attributes taken out of the text to the elements made of their tags; false when the
    // elements do not match the tags.
    bool AdoptTaken(std::vector<CXmlTakenAttributes>& taken, size_t tags);
    bool TakeRoot(bool whole);

    std::unique_ptr<tinyxml2::XMLDocument> document;
    CXmlAttributeStore attributeStore;
};

} // namespace Pellit::Serialization
