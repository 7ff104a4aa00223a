/*
 * Keeps XML attributes in indexed lists beside a tinyxml2 tree, and can cut them out of the source
 * text before that text is parsed. TakeAttributes walks the raw text once, hands each start tag to
 * a CTagReader, and returns the shortened text with the lists it removed, numbered by start tag.
 * Anything the scanner cannot follow makes it give up and hand back nothing, so the text can still
 * be parsed whole. The store maps element pointers to lists, so an entry has to be forgotten
 * before its element is destroyed.
 */
#include "Common/Pellit/Serialization/XmlAttributeStore.h"

#include <tinyxml2.h>

#include <cstring>

namespace Pellit::Serialization {

// The pointer leads into items, so do not hold it across a call that changes the list.
const std::string* CXmlAttributeStore::CList::Find(const std::string& name) const
{
    const auto found = index.find(name);
    return found != index.end() ? &items[found->second].second : nullptr;
}

void CXmlAttributeStore::CList::Set(const std::string& name, std::string value)
{
    const auto found = index.find(name);
    if (found != index.end()) {
        items[found->second].second = std::move(value);
        return;
    }
    // The size before the append is the position the new item gets, so the index entry has to be
    // made first.
    index.emplace(name, items.size());
    items.emplace_back(name, std::move(value));
}

// A name already present changes nothing and gives false: the first value stays, and the caller
// learns of the duplicate.
bool CXmlAttributeStore::CList::Append(std::string name, std::string value)
{
    if (!index.emplace(name, items.size()).second)
        return false;
    items.emplace_back(std::move(name), std::move(value));
    return true;
}

void CXmlAttributeStore::CList::Remove(const std::string& name)
{
    const auto found = index.find(name);
    if (found == index.end())
        return;
    const size_t at = found->second;
    index.erase(found);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
    // Every item behind the removed one moved down by one, so its index entry is rewritten.
    // Removing a from a, b, c leaves b at 0 and c at 1.
    for (size_t i = at; i < items.size(); ++i)
        index[items[i].first] = i;
}

void CXmlAttributeStore::CList::Clear()
{
    items.clear();
    index.clear();
}

const CXmlAttributeStore::CList* CXmlAttributeStore::Find(const tinyxml2::XMLElement* element) const
{
    const auto found = lists.find(element);
    return found != lists.end() ? &found->second : nullptr;
}

CXmlAttributeStore::CList& CXmlAttributeStore::Take(const tinyxml2::XMLElement* element)
{
    const auto [at, added] = lists.try_emplace(element);
    // Only a newly made list is filled from the element. Later calls return the stored list, so
    // changes made to it are not overwritten by the element's own attributes.
    if (added)
        for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
            at->second.Append(a->Name(), a->Value());
    return at->second;
}

void CXmlAttributeStore::Adopt(const tinyxml2::XMLElement* element, CList list) { lists[element] = std::move(list); }

void CXmlAttributeStore::ForgetBelow(const tinyxml2::XMLElement* element)
{
    if (lists.empty())
        return;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        Forget(child);
}

// Walks the element's children through the tree, so the element and everything below it must still
// be alive.
void CXmlAttributeStore::Forget(const tinyxml2::XMLElement* element)
{
    if (lists.empty())
        return;
    lists.erase(element);
    ForgetBelow(element);
}

namespace {

// Takes an unsigned char so that the bytes of multi-byte UTF-8 characters compare as 128 or more
// and count as name characters.
bool IsNameStart(unsigned char c)
{
    return c >= 128 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '_';
}

bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads one start tag from its '<' on; false when the reader cannot follow it.
class CTagReader
{
public:
    CTagReader(const std::string& text, size_t at) : text(text), at(at) {}

    // On success at rests on the closing '>' or '/', not behind it; the caller's search for the
    // next '<' goes on from there.
    bool Read()
    {
        ++at;
        if (!ReadName(name))
            return false;
        for (;;) {
            const size_t before = at;
            while (at < text.size() && IsBlank(text[at]))
                ++at;
            if (at >= text.size())
                return false;
            if (text[at] == '>' || text[at] == '/') {
                attributesEnd = before;
                return true;
            }
            // No blank was skipped, so this attribute touches the name or value before it, as in
            // a="1"b="2".
            if (at == before)
                return false;
            std::string attribute;
            if (!ReadName(attribute) || at + 1 >= text.size() || text[at] != '=')
                return false;
            const char quote = text[++at];
            if (quote != '"' && quote != '\'')
                return false;
            const size_t close = text.find(quote, ++at);
            if (close == std::string::npos)
                return false;
            std::string value;
            // Once one value cannot be decoded, plain stays false and no more values are
            // collected. The scan still runs to the end of the tag, because the caller needs its
            // position.
            plain = plain && Decode(at, close, value);
            at = close + 1;
            if (plain && !list.Append(std::move(attribute), std::move(value)))
                repeated = true;
        }
    }

    const std::string& text;
    size_t at;
    std::string name;
    // Where the attributes end (the blank before '>' or "/>" stays).
    size_t attributesEnd = 0;
    bool plain = true;
    bool repeated = false;
    CXmlAttributeStore::CList list;

private:
    bool ReadName(std::string& out)
    {
        const size_t start = at;
        if (at >= text.size() || !IsNameStart(static_cast<unsigned char>(text[at])))
            return false;
        while (at < text.size() && IsNameChar(static_cast<unsigned char>(text[at])))
            ++at;
        out.assign(text, start, at - start);
        return true;
    }

    // The value as the tree's parser gives it, when it holds nothing but plain characters and the
    // predefined entities.
    bool Decode(size_t from, size_t to, std::string& out) const
    {
        static constexpr std::pair<const char*, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        out.reserve(to - from);
        for (size_t i = from; i < to;) {
            const char c = text[i];
            // A carriage return is subject to the parser's newline handling and '<' is not allowed
            // in a value, so both leave the tag to the parser.
            if (c == '\r' || c == '<')
                return false;
            if (c != '&') {
                out += c;
                ++i;
                continue;
            }
            bool known = false;
            for (const auto& [spelled, decoded] : kEntities) {
                const size_t length = std::strlen(spelled);
                // The bound on to keeps a match inside the quotes. Decoding is a single pass:
                // &amp;lt; becomes &lt; and is not decoded again.
                if (i + length <= to && text.compare(i, length, spelled) == 0) {
                    out += decoded;
                    i += length;
                    known = true;
                    break;
                }
            }
            // Numeric references such as &#65; also end here.
            if (!known)
                return false;
        }
        return true;
    }
};

// The end of a construct that is not a start tag and runs from at to the first close after its opening.
size_t SkipPast(const std::string& text, size_t at, size_t opening, const char* close)
{
    // Searching behind the opening keeps its own characters from serving as the close: in <!-->
    // the two dashes do not end the comment.
    const size_t found = text.find(close, at + opening);
    return found == std::string::npos ? std::string::npos : found + std::strlen(close);
}

// The end of an end tag that holds its name alone, or npos.
size_t EndTagEnd(const std::string& text, size_t at)
{
    size_t p = at + 2;
    if (p >= text.size() || !IsNameStart(static_cast<unsigned char>(text[p])))
        return std::string::npos;
    while (p < text.size() && IsNameChar(static_cast<unsigned char>(text[p])))
        ++p;
    while (p < text.size() && IsBlank(text[p]))
        ++p;
    return p < text.size() && text[p] == '>' ? p + 1 : std::string::npos;
}

} // namespace

// Both outputs are filled only on Taken; otherwise they stay empty. After None or Refused, tags
// may hold just the start tags counted so far.
EXmlAttributesTaken TakeAttributes(const std::string& text, std::string& stripped,
                                   std::vector<CXmlTakenAttributes>& taken, size_t& tags)
{
    taken.clear();
    stripped.clear();
    tags = 0;
    if (text.find('\0') != std::string::npos)
        return EXmlAttributesTaken::None;
    std::vector<CXmlTakenAttributes> found;
    // Pieces of the text kept: [from, to) pairs.
    std::vector<std::pair<size_t, size_t>> kept;
    size_t copyFrom = 0;
    bool repeated = false;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at)) {
        size_t next = std::string::npos;
        // The longer openings are tested first, since "<!" also matches comments and CDATA
        // sections. Skipping these whole keeps a '<' inside them from being read as a tag.
        if (text.compare(at, 4, "<!--") == 0) {
            next = SkipPast(text, at, 4, "-->");
        } else if (text.compare(at, 9, "<![CDATA[") == 0) {
            next = SkipPast(text, at, 9, "]]>");
        } else if (text.compare(at, 2, "<?") == 0) {
            next = SkipPast(text, at, 2, "?>");
        } else if (text.compare(at, 2, "<!") == 0) {
            next = SkipPast(text, at, 2, ">");
        } else if (text.compare(at, 2, "</") == 0) {
            // The parser reads an end tag as it reads a start tag: one with more than its name is left to it.
            next = EndTagEnd(text, at);
        } else {
            CTagReader tag(text, at);
            if (!tag.Read())
                return EXmlAttributesTaken::None;
            next = tag.at;
            // Start tags that keep their attributes are counted too, so an ordinal is the tag's
            // position among all start tags in the text.
            const size_t ordinal = tags++;
            if (tag.plain && tag.list.Size() > 0) {
                repeated = repeated || tag.repeated;
                // Cuts from the end of the name to the end of the last attribute. In <a x="1"/>
                // the name ends at 2 and the attributes at 8, so [0, 2) is kept, copying resumes
                // at 8 and the result is <a/>. The length is taken before the name is moved out
                // below.
                const size_t nameEnd = at + 1 + tag.name.size();
                kept.emplace_back(copyFrom, nameEnd);
                copyFrom = tag.attributesEnd;
                found.push_back({ordinal, std::move(tag.name), std::move(tag.list)});
            }
        }
        if (next == std::string::npos)
            return EXmlAttributesTaken::None;
        at = next;
    }
    // Tested after the whole scan, so text with a repeated attribute and a later construct that
    // cannot be followed gives None, not Refused.
    if (repeated)
        return EXmlAttributesTaken::Refused;
    if (found.empty())
        return EXmlAttributesTaken::None;
    // The rest of the text behind the last cut; the pieces are then joined in source order.
    kept.emplace_back(copyFrom, text.size());
    size_t length = 0;
    for (const auto& [from, to] : kept)
        length += to - from;
    stripped.reserve(length);
    for (const auto& [from, to] : kept)
        stripped.append(text, from, to - from);
    taken = std::move(found);
    return EXmlAttributesTaken::Taken;
}

} // namespace Pellit::Serialization
