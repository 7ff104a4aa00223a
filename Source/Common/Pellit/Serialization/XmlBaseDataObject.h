#pragma once

#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Common/Pellit/Serialization/XmlAttributeStore.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace tinyxml2 {
class XMLElement;
} // namespace tinyxml2

namespace Pellit::Serialization {

// The keyed stream over one element of an XML document. Mode 0 (used throughout the system) stores
// values as attributes and nested objects as child elements; mode 1 stores every key as a child element
// holding the value as text; mode 2 names child elements by the value's kind and the key in their
// "name" attribute. Nested objects inherit the mode. Numbers are written in the "C" locale (float with
// 11 significant digits, double with 20), strings are converted between the ANSI code page and UTF-8,
// byte blocks are Base64. Used by one thread at a time.
class CXmlBaseDataObject : public virtual IReadWriteDataStream
{
public:
    // Borrows the element and the attribute store of its document (a null element gives an object on
    // which every read and write fails). In mode 0 the element's attributes are read and written in the
    // store alone.
    CXmlBaseDataObject(tinyxml2::XMLElement* element, uint32_t mode, const Containers::IConstNamedAttributes* context,
                       CXmlAttributeStore* store) noexcept;
    CXmlBaseDataObject(const CXmlBaseDataObject&) = delete;
    CXmlBaseDataObject& operator=(const CXmlBaseDataObject&) = delete;
    ~CXmlBaseDataObject() override;

    virtual bool HasKey(const char* key) const;
    virtual bool RemoveKey(const char* key);
    virtual void Clear();

    uint32_t GetMode() const noexcept { return mode; }

    // IReadDataStream
    bool IsIncremental() const override { return false; }
    bool ReadObject(const char* key, IDeSerialize* object) override;
    bool ReadData(const char* key, void** data, size_t* size) override;
    bool ReadData(const char* key, void** data, uint32_t* size) override;
    bool ReadString(const char* key, char** text) override;
    bool ReadDouble(const char* key, double* value) override;
    bool ReadFloat(const char* key, float* value) override;
    bool ReadInt64(const char* key, int64_t* value) override;
    bool ReadInt32(const char* key, int32_t* value) override;
    bool ReadBool(const char* key, bool* value) override;
    bool ReadDataInto(const char* key, void* buffer, size_t* size) override;
    int64_t GetEntriesCount() const override;

    // IWriteDataStream. Any key may be written: one that is not an XML name is stored under an escaped
    // name (below the element in modes 0 and 1) and read back by the same key.
    bool WriteObject(const char* key, const ISerialize* object) override;
    bool WriteData(const char* key, const void* data, size_t size) override;
    // A null text is written as an empty one.
    bool WriteString(const char* key, const char* text) override;
    bool WriteDouble(const char* key, const double& value) override;
    bool WriteFloat(const char* key, const float& value) override;
    bool WriteInt64(const char* key, const int64_t& value) override;
    bool WriteInt32(const char* key, const int32_t& value) override;
    bool WriteBool(const char* key, const bool& value) override;

    const Containers::IConstNamedAttributes* GetContext() const override { return context; }

protected:
    void SetElement(tinyxml2::XMLElement* newElement, CXmlAttributeStore* newStore) noexcept
    {
        element = newElement;
        store = newStore;
        children.clear();
        indexed = false;
        attributes = nullptr;
    }
    tinyxml2::XMLElement* GetElement() const noexcept { return element; }

private:
    // The name a key finds a child under: its element name, or in mode 2 its "name" attribute (null
    // when it has none).
    const char* LookupName(const tinyxml2::XMLElement* child) const;
    void BuildIndex() const;
    // Mode 0: the value of the element's attribute of a stored name, or null.
    const std::string* FindAttribute(const std::string& name) const;
    // Mode 0: the element's attributes in the store.
    CXmlAttributeStore::CList& Attributes() const;
    // Appends a new child (its lookup name set) at the end.
    void AddChild(tinyxml2::XMLElement* child);
    tinyxml2::XMLElement* FindChild(const char* key) const;
    // The value text under the key, or null.
    const char* FindText(const char* key) const;
    bool StoreText(const char* key, const char* kindName, const char* text);
    template <class T>
    bool ReadNumber(const char* key, T* value);
    template <class T>
    bool WriteNumber(const char* key, const char* kindName, const T& value, int precision);

    tinyxml2::XMLElement* element;
    uint32_t mode;
    const Containers::IConstNamedAttributes* context;
    // The element's children by lookup name, each list in document order, so that a key is found and
    // replaced without walking the other children; built at the first look-up and kept in step with
    // every change made through this object (the element is changed through it alone).
    mutable std::unordered_map<std::string, std::deque<tinyxml2::XMLElement*>> children;
    mutable bool indexed = false;
    CXmlAttributeStore* store;
    // Mode 0: the element's list in the store, found at the first look-up.
    mutable CXmlAttributeStore::CList* attributes = nullptr;
};

} // namespace Pellit::Serialization
