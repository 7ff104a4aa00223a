#include "Common/Pellit/Serialization/XmlBaseDataObject.h"

#include "Common/Pellit/Core/CLocale.h"
#include "Common/Pellit/CoreUtilities/BinaryTextCodecs.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

namespace Pellit::Serialization {

namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes stand for the C1 controls of the same value, so
// every byte survives a round trip.
constexpr char16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char kDefaultChar = '?';

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string AnsiToUtf8(const char* text)
{
    std::string out;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        const unsigned char c = *p;
        AppendUtf8(out, c >= 0x80 && c <= 0x9F ? kHigh1252[c - 0x80] : c);
    }
    return out;
}

char AnsiFromCodePoint(uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int k = 0; k < 32; ++k)
        if (kHigh1252[k] == cp)
            return static_cast<char>(0x80 + k);
    return kDefaultChar;
}

// Characters the code page cannot hold, and bytes that are not UTF-8, become the default character.
std::string Utf8ToAnsi(const char* text)
{
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const unsigned char lead = *p;
        int extra = 0;
        uint32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out += kDefaultChar;
            ++p;
            continue;
        }
        int taken = 0;
        while (taken < extra && (p[1 + taken] & 0xC0) == 0x80) {
            cp = (cp << 6) | (p[1 + taken] & 0x3F);
            ++taken;
        }
        if (taken < extra) {
            out += kDefaultChar;
            p += 1 + taken;
            continue;
        }
        p += 1 + extra;
        const uint32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : extra == 3 ? 0x10000 : 0;
        if (cp < minimum || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            out += kDefaultChar;
            continue;
        }
        out += AnsiFromCodePoint(cp);
    }
    return out;
}

// The name rules of the parser, so that whatever is written can be read back.
bool IsNameStartChar(unsigned char c)
{
    return c >= 128 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '_';
}

bool IsNameChar(unsigned char c) { return IsNameStartChar(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

bool IsValidXmlName(const char* name)
{
    if (name == nullptr || !IsNameStartChar(static_cast<unsigned char>(*name)))
        return false;
    for (const char* p = name + 1; *p != 0; ++p)
        if (!IsNameChar(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// "_x" followed by four upper-case hexadecimal digits and "_": one escaped character of a key.
bool HoldsEscape(const char* name)
{
    for (const char* p = std::strchr(name, '_'); p != nullptr; p = std::strchr(p + 1, '_'))
        if (p[1] == 'x' && IsUpperHex(p[2]) && IsUpperHex(p[3]) && IsUpperHex(p[4]) && IsUpperHex(p[5]) && p[6] == '_')
            return true;
    return false;
}

// The element or attribute name of a key. A key that is an XML name holding no escape is its own name,
// as earlier builds, which refused every other key, wrote it; any other key becomes a name with every '_', every byte
// above 127 and every character a name cannot hold at its place written as "_x" + four hexadecimal digits of the byte +
// "_" ("Band 1" is "Band_x0020_1", "1st" is "_x0031_st"). Every name written so holds an escape and decodes to its key
// alone, so no two keys share a name; the empty key, which holds no byte, is
// "_x0000_".
std::string NameOfKey(const char* key)
{
    if (IsValidXmlName(key) && !HoldsEscape(key))
        return key;
    if (*key == '\0')
        return "_x0000_";
    std::string name;
    for (const char* p = key; *p != 0; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const bool plain = c != '_' && c < 128 && (p == key ? IsNameStartChar(c) : IsNameChar(c));
        if (plain) {
            name += static_cast<char>(c);
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        name += "_x00";
        name += kHex[c >> 4];
        name += kHex[c & 15];
        name += '_';
    }
    return name;
}

char* NewCopy(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Only white space may follow a number.
bool OnlySpaceFrom(const char* p)
{
    while (IsSpace(*p))
        ++p;
    return *p == '\0';
}

bool ParseText(const char* text, int64_t* value)
{
    char* end = nullptr;
    errno = 0;
    const long long parsed = strtoll_l(text, &end, 10, Core::GetCLocale());
    if (end == text || errno == ERANGE || !OnlySpaceFrom(end))
        return false;
    *value = parsed;
    return true;
}

bool ParseText(const char* text, int32_t* value)
{
    int64_t wide = 0;
    if (!ParseText(text, &wide) || wide < std::numeric_limits<int32_t>::min() ||
        wide > std::numeric_limits<int32_t>::max())
        return false;
    *value = static_cast<int32_t>(wide);
    return true;
}

// The writer's 1 and 0, and the words true and false that other writers of XML use, white space around
// each allowed.
bool ParseText(const char* text, bool* value)
{
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    for (const bool word : {true, false}) {
        const char* spelled = word ? "true" : "false";
        const size_t length = std::strlen(spelled);
        if (std::strncmp(p, spelled, length) == 0 && OnlySpaceFrom(p + length)) {
            *value = word;
            return true;
        }
    }
    int64_t wide = 0;
    if (!ParseText(text, &wide) || (wide != 0 && wide != 1))
        return false;
    *value = wide == 1;
    return true;
}

// Floating texts: whatever the C library reads in the "C" locale, including inf and nan, which the
// writer prints for those values.
bool ParseText(const char* text, double* value)
{
    char* end = nullptr;
    const double parsed = strtod_l(text, &end, Core::GetCLocale());
    if (end == text || !OnlySpaceFrom(end))
        return false;
    *value = parsed;
    return true;
}

bool ParseText(const char* text, float* value)
{
    char* end = nullptr;
    const float parsed = strtof_l(text, &end, Core::GetCLocale());
    if (end == text || !OnlySpaceFrom(end))
        return false;
    *value = parsed;
    return true;
}

// Base64 as the writer produces it: a multiple of 4 characters of the alphabet, padded at the end only.
bool IsWellFormedBase64(const char* text, size_t length)
{
    if (length % 4 != 0)
        return false;
    size_t padding = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        const bool alphabet =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (c == '=') {
            ++padding;
        } else if (!alphabet || padding > 0) {
            return false;
        }
    }
    return padding <= 2;
}

const char* KindNumber(const int32_t&) { return "INTEGER"; }
const char* KindNumber(const int64_t&) { return "INTEGER64"; }
const char* KindNumber(const float&) { return "FLOAT"; }
const char* KindNumber(const double&) { return "DOUBLE"; }
const char* KindNumber(const bool&) { return "BOOL"; }

} // namespace

CXmlBaseDataObject::CXmlBaseDataObject(tinyxml2::XMLElement* element, uint32_t mode,
                                       const Containers::IConstNamedAttributes* context,
                                       CXmlAttributeStore* store) noexcept
    : element(element),
      mode(mode <= 2 ? mode : 0),
      context(context),
      store(store)
{}

CXmlBaseDataObject::~CXmlBaseDataObject() = default;

const char* CXmlBaseDataObject::LookupName(const tinyxml2::XMLElement* child) const
{
    return mode != 2 ? child->Name() : child->Attribute("name");
}

void CXmlBaseDataObject::BuildIndex() const
{
    children.clear();
    indexed = true;
    if (element == nullptr)
        return;
    for (tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (const char* name = LookupName(child))
            children[name].push_back(child);
    }
}

CXmlAttributeStore::CList& CXmlBaseDataObject::Attributes() const
{
    if (attributes == nullptr)
        attributes = &store->Take(element);
    return *attributes;
}

const std::string* CXmlBaseDataObject::FindAttribute(const std::string& name) const
{
    if (element == nullptr || store == nullptr)
        return nullptr;
    return Attributes().Find(name);
}

void CXmlBaseDataObject::AddChild(tinyxml2::XMLElement* child)
{
    element->InsertEndChild(child);
    if (!indexed)
        return;
    if (const char* name = LookupName(child))
        children[name].push_back(child);
}

tinyxml2::XMLElement* CXmlBaseDataObject::FindChild(const char* key) const
{
    if (element == nullptr || key == nullptr)
        return nullptr;
    if (!indexed)
        BuildIndex();
    const auto found = children.find(mode != 2 ? NameOfKey(key) : std::string(key));
    return found != children.end() ? found->second.front() : nullptr;
}

const char* CXmlBaseDataObject::FindText(const char* key) const
{
    if (element == nullptr || key == nullptr)
        return nullptr;
    if (mode == 0) {
        const std::string* attribute = FindAttribute(NameOfKey(key));
        return attribute != nullptr ? attribute->c_str() : nullptr;
    }
    const tinyxml2::XMLElement* child = FindChild(key);
    return child != nullptr ? child->GetText() : nullptr;
}

bool CXmlBaseDataObject::HasKey(const char* key) const
{
    if (element == nullptr || key == nullptr)
        return false;
    if (mode == 0 && FindAttribute(NameOfKey(key)) != nullptr)
        return true;
    return FindChild(key) != nullptr;
}

bool CXmlBaseDataObject::RemoveKey(const char* key)
{
    if (element == nullptr || key == nullptr)
        return false;
    if (mode == 0 && store != nullptr)
        Attributes().Remove(NameOfKey(key));
    if (!indexed)
        BuildIndex();
    const auto found = children.find(mode != 2 ? NameOfKey(key) : std::string(key));
    if (found != children.end()) {
        if (store != nullptr)
            store->Forget(found->second.front());
        element->DeleteChild(found->second.front());
        found->second.pop_front();
        if (found->second.empty())
            children.erase(found);
    }
    return true;
}

void CXmlBaseDataObject::Clear()
{
    if (element == nullptr)
        return;
    if (store != nullptr)
        store->ForgetBelow(element);
    element->DeleteChildren();
    children.clear();
    indexed = true;
    if (mode == 0 && store != nullptr)
        Attributes().Clear();
}

int64_t CXmlBaseDataObject::GetEntriesCount() const
{
    if (element == nullptr)
        return 0;
    int64_t count = 0;
    if (mode == 0 && store != nullptr)
        count = static_cast<int64_t>(Attributes().Size());
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        ++count;
    return count;
}

bool CXmlBaseDataObject::StoreText(const char* key, const char* kindName, const char* text)
{
    if (element == nullptr || element->GetDocument() == nullptr || key == nullptr)
        return false;
    const std::string name = mode == 2 ? std::string(kindName) : NameOfKey(key);
    if (mode == 0) {
        if (store == nullptr)
            return false;
        // A key stored as a child (an object) goes; an attribute of the key takes the new text in place.
        if (!indexed)
            BuildIndex();
        if (children.count(name) != 0)
            RemoveKey(key);
        Attributes().Set(name, text);
        return true;
    }
    RemoveKey(key);
    tinyxml2::XMLDocument* document = element->GetDocument();
    tinyxml2::XMLElement* child = document->NewElement(name.c_str());
    if (mode == 2)
        child->SetAttribute("name", key);
    child->InsertEndChild(document->NewText(text));
    AddChild(child);
    return true;
}

template <class T>
bool CXmlBaseDataObject::WriteNumber(const char* key, const char* kindName, const T& value, int precision)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.precision(precision);
    if constexpr (std::is_same_v<T, float>)
        stream << static_cast<double>(value);
    else if constexpr (std::is_same_v<T, bool>)
        stream << (value ? 1 : 0);
    else
        stream << value;
    return StoreText(key, kindName, stream.str().c_str());
}

template <class T>
bool CXmlBaseDataObject::ReadNumber(const char* key, T* value)
{
    const char* text = FindText(key);
    if (text == nullptr || value == nullptr)
        return false;
    return ParseText(text, value);
}

bool CXmlBaseDataObject::ReadObject(const char* key, IDeSerialize* object)
{
    tinyxml2::XMLElement* child = FindChild(key);
    if (child == nullptr || object == nullptr)
        return false;
    CXmlBaseDataObject nested(child, mode, context, store);
    return object->DeSerialize(nested);
}

bool CXmlBaseDataObject::ReadData(const char* key, void** data, size_t* size)
{
    if (data == nullptr || size == nullptr || !HasKey(key))
        return false;
    const char* text = FindText(key);
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0) {
        *data = nullptr;
        *size = 0;
        return true;
    }
    if (!IsWellFormedBase64(text, length))
        return false;
    const size_t decodedSize = CoreUtilities::Base64DecodedSize(text, length);
    if (decodedSize == 0) {
        *data = nullptr;
        *size = 0;
        return true;
    }
    char* block = new char[decodedSize];
    CoreUtilities::Base64DecodeInto(block, text);
    *data = block;
    *size = decodedSize;
    return true;
}

bool CXmlBaseDataObject::ReadData(const char* key, void** data, uint32_t* size)
{
    if (size == nullptr)
        return false;
    void* block = nullptr;
    size_t wide = 0;
    if (!ReadData(key, &block, &wide))
        return false;
    if (wide > std::numeric_limits<uint32_t>::max()) {
        ReleaseData(block);
        return false;
    }
    *data = block;
    *size = static_cast<uint32_t>(wide);
    return true;
}

bool CXmlBaseDataObject::ReadDataInto(const char* key, void* buffer, size_t* size)
{
    if (size == nullptr || !HasKey(key))
        return false;
    const char* text = FindText(key);
    if (text == nullptr)
        return true;
    const size_t length = std::strlen(text);
    if (!IsWellFormedBase64(text, length))
        return false;
    const size_t needed = CoreUtilities::Base64DecodedSize(text, length);
    if (buffer == nullptr) {
        *size = needed;
        return true;
    }
    if (needed > *size) {
        *size = needed;
        return false;
    }
    if (needed > 0)
        CoreUtilities::Base64DecodeInto(buffer, text);
    *size = needed;
    return true;
}

bool CXmlBaseDataObject::ReadString(const char* key, char** text)
{
    if (text == nullptr || !HasKey(key))
        return false;
    const char* stored = FindText(key);
    *text = NewCopy(stored != nullptr ? Utf8ToAnsi(stored) : std::string());
    return true;
}

bool CXmlBaseDataObject::ReadDouble(const char* key, double* value) { return ReadNumber(key, value); }

bool CXmlBaseDataObject::ReadFloat(const char* key, float* value) { return ReadNumber(key, value); }

bool CXmlBaseDataObject::ReadInt64(const char* key, int64_t* value) { return ReadNumber(key, value); }

bool CXmlBaseDataObject::ReadInt32(const char* key, int32_t* value) { return ReadNumber(key, value); }

bool CXmlBaseDataObject::ReadBool(const char* key, bool* value) { return ReadNumber(key, value); }

bool CXmlBaseDataObject::WriteObject(const char* key, const ISerialize* object)
{
    if (element == nullptr || element->GetDocument() == nullptr || key == nullptr)
        return false;
    RemoveKey(key);
    tinyxml2::XMLElement* child = element->GetDocument()->NewElement(mode == 2 ? "OBJECT" : NameOfKey(key).c_str());
    if (mode == 2)
        child->SetAttribute("name", key);
    AddChild(child);
    if (object == nullptr)
        return true;
    CXmlBaseDataObject nested(child, mode, context, store);
    return object->Serialize(nested);
}

bool CXmlBaseDataObject::WriteData(const char* key, const void* data, size_t size)
{
    if (data == nullptr && size > 0)
        return false;
    std::unique_ptr<char[]> encoded(CoreUtilities::Base64Encode(data, size));
    return StoreText(key, "DATA", encoded ? encoded.get() : "");
}

bool CXmlBaseDataObject::WriteString(const char* key, const char* text)
{
    return StoreText(key, "STRING", AnsiToUtf8(text != nullptr ? text : "").c_str());
}

bool CXmlBaseDataObject::WriteDouble(const char* key, const double& value)
{
    return WriteNumber(key, KindNumber(value), value, 20);
}

bool CXmlBaseDataObject::WriteFloat(const char* key, const float& value)
{
    return WriteNumber(key, KindNumber(value), value, 11);
}

bool CXmlBaseDataObject::WriteInt64(const char* key, const int64_t& value)
{
    return WriteNumber(key, KindNumber(value), value, 20);
}

bool CXmlBaseDataObject::WriteInt32(const char* key, const int32_t& value)
{
    return WriteNumber(key, KindNumber(value), value, 20);
}

bool CXmlBaseDataObject::WriteBool(const char* key, const bool& value)
{
    return WriteNumber(key, KindNumber(value), value, 20);
}

} // namespace Pellit::Serialization
