/*
 * Checks CObjectClipboard, which puts objects on a clipboard as XML text under a private format
 * name and reads them back. FakeClipboard stands in for the system clipboard: it keeps its blocks
 * in order and counts as open while an iterator from GetFormats() is alive. CPreset is the object
 * being copied, registered with the object factory so that a paste can also create it. The tests
 * cover plain copies, typed copies found through their interface, and payloads that must be
 * refused. Several end by checking that the clipboard was closed again.
 */
#include "Common/Pellit/Serialization/ObjectClipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Pellit/Runtime/ObjectFactory.h"
#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/System/Clipboard.h"

using namespace Pellit;
using Serialization::CObjectClipboard;

namespace {

// An ordered in-memory clipboard that counts how often it is open, as the system clipboard does.
class FakeClipboard : public System::IClipboard
{
public:
    // Blocks stay in the order they were added, and a name may occur twice; lookups return the
    // first match. The strings carry their own length, so a block may hold NULs or lack a final
    // one.
    std::vector<std::pair<std::string, std::string>> blocks; // format name, bytes
    int openCount = 0;
    // Acts as a clipboard that cannot be opened: while set, Clear, SetData and GetFormats fail.
    bool held = false;

    bool Clear() override
    {
        if (held)
            return false;
        blocks.clear();
        return true;
    }
    bool SetData(const void* data, int32_t size, const char* name) override
    {
        if (held || data == nullptr || size < 1 || name == nullptr)
            return false;
        // Copies exactly size bytes, so a terminating NUL is kept only if the caller counted it.
        blocks.emplace_back(name, std::string(static_cast<const char*>(data), static_cast<size_t>(size)));
        return true;
    }
    bool IsFormatAvailable(const char* name) override
    {
        for (auto& b : blocks)
            if (b.first == name)
                return true;
        return false;
    }
    uint32_t GetSequenceNumber() override { return 0; }
    // Requires a live iterator from GetFormats(), because the clipboard counts as open only that
    // long. The new buffer is handed to the caller and does not depend on the stored block.
    Core::IConstBuffer* GetData(const char* name) override
    {
        // An exact-size copy with nothing after it, so that a read past the block shows under ASan.
        struct Buffer : Core::IConstBuffer
        {
            std::unique_ptr<char[]> bytes;
            size_t size = 0;
            const void* GetData() override { return bytes.get(); }
            size_t GetSize() override { return size; }
        };
        EXPECT_GT(openCount, 0) << "clipboard data read outside an open clipboard";
        for (auto& b : blocks)
            if (b.first == name) {
                auto* buffer = new Buffer;
                buffer->size = b.second.size();
                buffer->bytes.reset(new char[buffer->size]);
                std::memcpy(buffer->bytes.get(), b.second.data(), buffer->size);
                return buffer;
            }
        return nullptr;
    }
    Containers::IConstValueIterator<const char*>* GetFormats() override
    {
        if (held)
            return nullptr;
        struct Iter : Containers::IConstValueIterator<const char*>
        {
            FakeClipboard* owner;
            // Starts past the end, so the iterator is done until First() is called.
            size_t i = SIZE_MAX;
            // Destruction closes the clipboard, pairing with the increment in GetFormats().
            // Close() only resets the position, so an iterator that is never deleted leaves
            // openCount above 0.
            ~Iter() override { --owner->openCount; }
            bool IsDone() const override { return i >= owner->blocks.size(); }
            void Close() override { i = SIZE_MAX; }
            void First() override { i = 0; }
            void Next() override
            {
                if (!IsDone())
                    ++i;
            }
            // The pointer belongs to the stored block and lasts only while blocks is unchanged.
            const char* GetValue() const override { return owner->blocks[i].first.c_str(); }
        };
        auto* iter = new Iter;
        iter->owner = this;
        ++openCount;
        return iter;
    }
};

class IPreset : public virtual Serialization::ITypeSerializable
{
public:
    [[maybe_unused]] static constexpr const char* InterfaceName = "IClipTestPreset";
    static constexpr const char* InterfaceId = "{7C11B0A0-0000-4000-8000-0000000000a1}";
};

class CPreset : public IPreset
{
public:
    static constexpr const char* ClassId = "{7C11B0A0-0000-4000-8000-0000000000c1}";
    const char* GetClassID() const override { return ClassId; }
    bool Serialize(Serialization::IWriteDataStream& s) const override
    {
        return s.WriteInt32("gain", gain) && s.WriteString("name", name.c_str());
    }
    bool DeSerialize(Serialization::IReadDataStream& s) override
    {
        char* text = nullptr;
        if (!s.ReadInt32("gain", &gain) || !s.ReadString("name", &text))
            return false;
        // ReadString hands over an allocated string, so it is copied first and then released.
        name = text;
        Serialization::ReleaseString(text);
        return true;
    }
    int32_t gain = 0;
    std::string name;
};

// Registers the class under its interface during static initialization, before any test runs. This
// is what links CPreset's class id to the interface id used in the lookups.
const bool registered = Runtime::RegisterObjectFactory(CPreset::ClassId, IPreset::InterfaceId,
                                                       &Runtime::TObjectFactory<CPreset, IPreset>::GetInstance());

// Takes ownership of the array. The returned std::string is built before owned frees it.
std::string Take(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned.get();
}

} // namespace

TEST(ObjectClipboardTest, CopyWritesTheCompactDocumentUnderItsPrivateFormat)
{
    ASSERT_TRUE(registered);
    FakeClipboard clipboard;
    CObjectClipboard objects(&clipboard);
    CPreset preset;
    preset.gain = 3;
    // The angle brackets have to be escaped in the XML and come back unchanged.
    preset.name = "A<b>";
    EXPECT_EQ(Take(CObjectClipboard::MakeFormatName("abc", "T")), "_QuillfenAudio_-[abc]-T");
    // Without a type name the format simply ends after the last dash.
    EXPECT_EQ(Take(CObjectClipboard::MakeFormatName("abc", nullptr)), "_QuillfenAudio_-[abc]-");
    ASSERT_TRUE(objects.Copy(&preset, "T", "abc"));
    ASSERT_EQ(clipboard.blocks.size(), 1u);
    const std::string& bytes = clipboard.blocks[0].second;
    EXPECT_EQ(clipboard.blocks[0].first, "_QuillfenAudio_-[abc]-T");
    EXPECT_EQ(bytes.back(), '\0');
    // The first NUL is also the last byte: there is exactly one terminator and none inside the
    // text.
    EXPECT_EQ(std::strlen(bytes.c_str()) + 1, bytes.size());
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(bytes.rfind("<?xml", 0), 0u);
    EXPECT_NE(bytes.find("<ClipboardData><Data"), std::string::npos);
    EXPECT_EQ(bytes.find("DataType"), std::string::npos); // only typed copies carry it

    EXPECT_TRUE(objects.IsDataAvailable("T", "abc"));
    EXPECT_FALSE(objects.IsDataAvailable("T", "abd"));
    // A null argument acts as a wildcard: here any type under this id, and below any type under
    // any id.
    EXPECT_TRUE(objects.IsDataAvailable(nullptr, "abc"));
    EXPECT_TRUE(objects.IsDataAvailable(nullptr, nullptr));
    CPreset pasted;
    EXPECT_FALSE(objects.Paste(&pasted, "T", "abd"));
    ASSERT_TRUE(objects.Paste(&pasted, "T", "abc"));
    EXPECT_EQ(pasted.gain, 3);
    EXPECT_EQ(pasted.name, "A<b>");
    // All the queries and pastes above, the failed one included, must have released their
    // iterators.
    EXPECT_EQ(clipboard.openCount, 0);
}

TEST(ObjectClipboardTest, TypedCopiesMatchTheirInterfaceAndCreateTheirClass)
{
    FakeClipboard clipboard;
    CObjectClipboard objects(&clipboard);
    // Comes first in the list, so each search has to pass over a name that does not follow the
    // private pattern. The size of 2 includes the NUL.
    clipboard.SetData("x", 2, "foreign format");
    CPreset preset;
    preset.gain = 7;
    preset.name = "seven";
    ASSERT_TRUE(objects.CopyTyped(&preset, nullptr, "id"));
    // With no type name given, the format carries the object's class id.
    EXPECT_EQ(clipboard.blocks.back().first, std::string("_QuillfenAudio_-[id]-") + CPreset::ClassId);
    EXPECT_NE(clipboard.blocks.back().second.find("DataType"), std::string::npos);
    // The format names the class, not this interface, so the match has to go through the factory
    // registration.
    EXPECT_TRUE(objects.IsDataAvailable(IPreset::InterfaceId, "id"));
    EXPECT_TRUE(objects.IsObjectAvailable(IPreset::InterfaceId, "id"));
    // Unlike IsDataAvailable, this needs an interface to check against; null is no wildcard here.
    EXPECT_FALSE(objects.IsObjectAvailable(nullptr, "id"));
    EXPECT_FALSE(objects.IsObjectAvailable("{00000000-0000-0000-0000-000000000000}", "id"));

    std::unique_ptr<IPreset> created(static_cast<IPreset*>(objects.CreatePastedObject(IPreset::InterfaceId, "id")));
    ASSERT_NE(created, nullptr);
    // The caller owns the created object, and its content is checked only after Paste has read
    // into it.
    ASSERT_TRUE(objects.Paste(created.get(), IPreset::InterfaceId, "id"));
    EXPECT_EQ(dynamic_cast<CPreset&>(*created).gain, 7);

    // Named by the interface: the payload's class id decides.
    clipboard.Clear();
    ASSERT_TRUE(objects.CopyTyped(&preset, IPreset::InterfaceId, "id"));
    EXPECT_TRUE(objects.IsObjectAvailable(IPreset::InterfaceId, "id"));
    created.reset(static_cast<IPreset*>(objects.CreatePastedObject(IPreset::InterfaceId, "id")));
    EXPECT_NE(created, nullptr);
}

TEST(ObjectClipboardTest, BadPayloadsAreRefusedWithoutReadingPastTheBlock)
{
    FakeClipboard clipboard;
    CObjectClipboard objects(&clipboard);
    const std::string format = std::string("_QuillfenAudio_-[id]-") + IPreset::InterfaceId;
    // No terminating NUL: a reader must stop at the block's end (ASan catches any read past it).
    const std::string unterminated = "<?xml version=\"1.0\"?><ClipboardData><Data gain=\"1\"";
    // Placed straight into blocks, so the bytes arrive exactly as written here, with no terminator
    // added.
    clipboard.blocks.emplace_back(format, unterminated);
    CPreset preset;
    EXPECT_FALSE(objects.Paste(&preset, IPreset::InterfaceId, "id"));
    EXPECT_FALSE(objects.IsObjectAvailable(IPreset::InterfaceId, "id"));
    EXPECT_EQ(objects.CreatePastedObject(IPreset::InterfaceId, "id"), nullptr);

    clipboard.blocks.clear();
    clipboard.blocks.emplace_back(format,
                                  std::string("<ClipboardData DataType=\"{nope}\"><Data/></ClipboardData>") + '\0');
    // The text parses and its DataType is present, but no factory is registered under that id, so
    // there is nothing to create.
    EXPECT_FALSE(objects.IsObjectAvailable(IPreset::InterfaceId, "id"));
    EXPECT_EQ(objects.CreatePastedObject(IPreset::InterfaceId, "id"), nullptr);
    // Well-formed XML with a different root element must be refused as well.
    clipboard.blocks[0].second = std::string("<Other/>") + '\0';
    EXPECT_FALSE(objects.Paste(&preset, IPreset::InterfaceId, "id"));
    // A lone terminator is a block of size 1 whose text is empty.
    clipboard.blocks[0].second = std::string(1, '\0');
    EXPECT_FALSE(objects.Paste(&preset, IPreset::InterfaceId, "id"));
    // The refusals above must close the clipboard just as a successful paste does.
    EXPECT_EQ(clipboard.openCount, 0);

    // From here the clipboard cannot be opened. Each operation must report that as false, even the
    // wildcard query, although a block is still stored.
    clipboard.held = true;
    EXPECT_FALSE(objects.Copy(&preset, "T", "id"));
    EXPECT_FALSE(objects.IsDataAvailable(nullptr, nullptr));
    EXPECT_FALSE(objects.Clear());
}
