#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tinyxml2 {
class XMLElement;
} // namespace tinyxml2

namespace Pellit::Serialization {

// The attributes of a document's elements in lists of their own beside the element tree: the tree's
// element looks an attribute up by walking its list, and its parser does so for each attribute it reads,
// so that n attributes on one element would cost n^2. An element with a list here is printed with that
// list in place of the tree's attributes. Owned by the document; used by one thread at a time.
class CXmlAttributeStore
{
public:
    // One element's attributes in document order, indexed by name.
    class CList
    {
    public:
        const std::string* Find(const std::string& name) const;
        // Replaces the value of a name in place, or appends the name at the end.
        void Set(const std::string& name, std::string value);
        // False when the name is already there.
        bool Append(std::string name, std::string value);
        void Remove(const std::string& name);
        void Clear();
        size_t Size() const noexcept { return items.size(); }
        const std::vector<std::pair<std::string, std::string>>& Items() const noexcept { return items; }

    private:
        std::vector<std::pair<std::string, std::string>> items;
        std::unordered_map<std::string, size_t> index;
    };

    // The element's list, or null when the element keeps its attributes in the tree.
    const CList* Find(const tinyxml2::XMLElement* element) const;
    // The element's list; at the first call for an element the tree's attributes are copied in, in order.
    CList& Take(const tinyxml2::XMLElement* element);
    // The element's list made of attributes read apart from the tree.
    void Adopt(const tinyxml2::XMLElement* element, CList list);
    // Before the elements below an element, or the element and those below it, are deleted.
    void ForgetBelow(const tinyxml2::XMLElement* element);
    void Forget(const tinyxml2::XMLElement* element);
    void Clear() noexcept { lists.clear(); }

private:
    std::unordered_map<const tinyxml2::XMLElement*, CList> lists;
};

// The start tags of an XML text in document order, with the attributes of each tag that holds any taken
// out of the text, so that the tree's parser meets tags without attributes. Only plain values are taken:
// a tag whose values hold a reference other than the five predefined entities, or a carriage return,
// stays as it is; a text this reader cannot follow (or holding a NUL) is left whole. The tag's ordinal
// counts every start tag of the text, so that it names the element the parser makes of it.
struct CXmlTakenAttributes
{
    size_t ordinal = 0;
    std::string name;
    CXmlAttributeStore::CList list;
};

enum class EXmlAttributesTaken
{
    None,    // the text is to be parsed as it is
    Taken,   // parse the text written to stripped, then give the lists to the elements
    Refused, // a tag repeats an attribute: the text is not well-formed
};

// Also gives the number of start tags in the text.
EXmlAttributesTaken TakeAttributes(const std::string& text, std::string& stripped,
                                   std::vector<CXmlTakenAttributes>& taken, size_t& tags);

} // namespace Pellit::Serialization
