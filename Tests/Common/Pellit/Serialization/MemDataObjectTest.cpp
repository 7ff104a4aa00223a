/*
 * Checks CMemDataObject, a keyed store of typed values, and CDataBuffer, which holds one such
 * value. An object can be saved in two ways. Serialize() writes a count with numbered names and
 * buffers, each buffer as a type tag and raw bytes, and DeSerialize() reads that back exactly,
 * even through XML text. WriteEntriesTo() instead writes each value directly under its own key,
 * which is subject to what the target can express. FillAllKinds and ExpectSameEntries supply and
 * compare the data for the round trips.
 */
#include "SerializationTestTypes.h"

#include "Common/Pellit/Runtime/ObjectsFactory.h"
#include "Common/Pellit/Serialization/DataBuffer.h"
#include "Common/Pellit/Serialization/MemDataObject.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace SerializationTest;

namespace {

// Writes one int32 "inner" as a nested object's content.
class CInnerWriter : public ISerialize
{
public:
    explicit CInnerWriter(int32_t value) : value(value) {}
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteInt32("inner", value); }

private:
    int32_t value;
};

// One value of every kind, awkward ones included.
void FillAllKinds(CMemDataObject& object)
{
    object.WriteBool("flag", true);
    // The extreme integers show a lost sign or a detour through a narrower or floating type.
    object.WriteInt32("small", std::numeric_limits<int32_t>::min());
    object.WriteInt64("big", std::numeric_limits<int64_t>::max());
    object.WriteFloat("f", 0.1f);
    // Equal to 0.0 under ==, so only a look at the bytes or the sign bit can tell whether the sign
    // survived.
    object.WriteDouble("d", -0.0);
    // The smallest positive double, a subnormal. It becomes 0 if digits are lost or subnormals are
    // flushed.
    object.WriteDouble("tiny", 4.9406564584124654e-324);
    object.WriteDouble("nan", std::numeric_limits<double>::quiet_NaN());
    // Bytes above 127, markup characters, both quotes and a tab: what an XML writer has to encode
    // or escape.
    object.WriteString("text", "caf\xe9 \x80 <&>\"'\t");
    object.WriteString("empty", "");
    // Differs from the empty string above, which still stores its terminator. The two must not
    // merge on the way.
    object.WriteString("null", nullptr);
    // Contains a zero and both line-end characters, so the data cannot be handled as text ending
    // at the first NUL.
    const unsigned char bytes[] = {0, 255, 10, 13, 61};
    object.WriteData("bytes", bytes, sizeof(bytes));
    object.WriteData("nobytes", nullptr, 0);
    const CInnerWriter nested(42);
    object.WriteObject("nested", &nested);
}

// Byte-for-byte comparison of two memory data objects, through their direct entries.
void ExpectSameEntries(const CMemDataObject& expected, const CMemDataObject& actual)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(expected.GetCount(), actual.GetCount());
    CMemDataObject copy(expected);
    for (const char* key :
         {"flag", "small", "big", "f", "d", "tiny", "nan", "text", "empty", "null", "bytes", "nobytes"}) {
        const CDataBuffer* a = expected.GetBuffer(key);
        const CDataBuffer* b = actual.GetBuffer(key);
        ASSERT_NE(nullptr, a) << key;
        ASSERT_NE(nullptr, b) << key;
        EXPECT_EQ(a->GetType(), b->GetType()) << key;
        EXPECT_EQ(a->GetSize(), b->GetSize()) << key;
        void* x = nullptr;
        void* y = nullptr;
        size_t xs = 0, ys = 0;
        // Each buffer is serialized into a scratch object to get at its raw "value" bytes.
        // Comparing those covers NaN and -0.0, where == would give the wrong answer.
        CMemDataObject ea, eb;
        a->Serialize(ea);
        b->Serialize(eb);
        ASSERT_TRUE(ea.ReadData("value", &x, &xs)) << key;
        ASSERT_TRUE(eb.ReadData("value", &y, &ys)) << key;
        ASSERT_EQ(xs, ys) << key;
        // The size is tested first because memcmp must not be given null pointers, even for zero
        // bytes.
        EXPECT_TRUE(xs == 0 || std::memcmp(x, y, xs) == 0) << key;
        ReleaseData(x);
        ReleaseData(y);
    }
    int32_t inner = 0;
    // The nested object is no flat run of bytes to compare, so it is checked by reading its one
    // value back through a small reader.
    struct CInner : ISerializable
    {
        int32_t* out;
        explicit CInner(int32_t* out) : out(out) {}
        bool Serialize(IWriteDataStream&) const override { return true; }
        bool DeSerialize(IReadDataStream& s) override { return s.ReadInt32("inner", out); }
    } reader(&inner);
    ASSERT_TRUE(const_cast<CMemDataObject&>(actual).ReadObject("nested", &reader));
    EXPECT_EQ(42, inner);
}

TEST(MemDataObject, TypesMustMatchExactly)
{
    CMemDataObject object;
    object.WriteInt32("n", 5);
    int64_t wide = 0;
    // Even a widening from 32 to 64 bits is refused, and the output keeps its value.
    EXPECT_FALSE(object.ReadInt64("n", &wide));
    EXPECT_EQ(0, wide);
    int32_t narrow = 0;
    ASSERT_TRUE(object.ReadInt32("n", &narrow));
    EXPECT_EQ(5, narrow);
    object.WriteFloat("f", 1.5f);
    double d = 0;
    EXPECT_FALSE(object.ReadDouble("f", &d));
    EXPECT_FALSE(object.ReadInt32("absent", &narrow));
    EXPECT_FALSE(object.ReadInt32(nullptr, &narrow));
}

TEST(MemDataObject, WritingAKeyAgainReplacesIt)
{
    CMemDataObject object;
    object.WriteInt32("k", 1);
    object.WriteString("k", "two");
    // Keys are unique whatever the type: the string replaced the integer, so there is still one
    // entry.
    EXPECT_EQ(1, object.GetCount());
    char* text = nullptr;
    ASSERT_TRUE(object.ReadString("k", &text));
    EXPECT_STREQ("two", text);
    ReleaseString(text);
    EXPECT_TRUE(object.RemoveKey("k"));
    // Removing a key that is already gone also reports success.
    EXPECT_TRUE(object.RemoveKey("k"));
    EXPECT_FALSE(object.HasKey("k"));
}

TEST(MemDataObject, EmptyObjectSerializesAsItemsCountZero)
{
    CMemDataObject empty, out;
    ASSERT_TRUE(empty.Serialize(out));
    EXPECT_EQ(1, out.GetCount());
    int64_t count = -1;
    // The count is stored as 64 bits. As reads demand the exact type, ReadInt32 would fail here.
    ASSERT_TRUE(out.ReadInt64("ItemsCount", &count));
    EXPECT_EQ(0, count);
}

TEST(MemDataObject, EmptyAndNullStringsStayApartThroughCopies)
{
    CMemDataObject object;
    object.WriteString("empty", "");
    object.WriteString("null", nullptr);
    // The empty string holds its terminating NUL, one byte, while the null string holds none. That
    // size is what keeps them apart.
    EXPECT_EQ(1u, object.GetBuffer("empty")->GetSize());
    EXPECT_EQ(0u, object.GetBuffer("null")->GetSize());

    CMemDataObject copy(object);
    CMemDataObject assigned;
    // An entry that the source of the assignment lacks; it must be gone afterwards, as assigning
    // replaces the content and does not merge it.
    assigned.WriteInt32("old", 1);
    assigned = copy;
    for (CMemDataObject* o : {&object, &copy, &assigned}) {
        // A non-null dummy, so the null check proves that ReadString wrote to the pointer.
        char* text = reinterpret_cast<char*>(1);
        ASSERT_TRUE(o->ReadString("null", &text));
        EXPECT_EQ(nullptr, text);
        ASSERT_TRUE(o->ReadString("empty", &text));
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ("", text);
        ReleaseString(text);
    }
    EXPECT_FALSE(assigned.HasKey("old"));
}

TEST(MemDataObject, CopiesAreDeep)
{
    const CInnerWriter nested(1);
    CMemDataObject object;
    object.WriteObject("nested", &nested);
    CMemDataObject copy(object);
    const CInnerWriter changed(2);
    // Rewrites the original after the copy was made. A copy that shared the nested object would
    // now read 2.
    object.WriteObject("nested", &changed);
    EXPECT_NE(object.GetBuffer("nested")->GetNestedDataObject(), copy.GetBuffer("nested")->GetNestedDataObject());
    int32_t value = 0;
    const CMemDataObject* copied = copy.GetBuffer("nested")->GetNestedDataObject();
    ASSERT_NE(nullptr, copied);
    ASSERT_NE(nullptr, copied->GetBuffer("inner"));
    ASSERT_TRUE(copied->GetBuffer("inner")->GetInt32(&value));
    EXPECT_EQ(1, value);
}

TEST(MemDataObject, WriteObjectReportsTheObjectsFailure)
{
    CMemDataObject object;
    CFailingWriter failing;
    // The failure is passed on although the entry stays. CIncrementalMemDataObject differs here:
    // it drops an object whose write failed.
    EXPECT_FALSE(object.WriteObject("o", &failing));
    EXPECT_TRUE(object.HasKey("o")); // what was written is kept, as in the other streams
}

TEST(MemDataObject, SerializedFormRoundTripsEveryValueByteForByte)
{
    CMemDataObject source;
    FillAllKinds(source);

    // First trip, without text: it shows a fault in the serialized form itself before XML comes
    // into play.
    CMemDataObject viaMemory;
    CMemDataObject stream;
    ASSERT_TRUE(source.Serialize(stream));
    ASSERT_TRUE(viaMemory.DeSerialize(stream));
    ExpectSameEntries(source, viaMemory);

    CXmlDataObject xml("Root");
    ASSERT_TRUE(source.Serialize(xml));
    char* text = nullptr;
    ASSERT_TRUE(xml.PrintToString(&text));
    // Built with a root name other than the one in the text; parsing must succeed all the same.
    CXmlDataObject reloaded("Other");
    ASSERT_TRUE(reloaded.Parse(text, std::strlen(text)));
    ReleaseString(text);
    CMemDataObject viaXml;
    ASSERT_TRUE(viaXml.DeSerialize(reloaded));
    // Null and NaN are compared here too. They survive XML because this form stores a type tag and
    // bytes, not printed values.
    ExpectSameEntries(source, viaXml);
}

TEST(MemDataObject, DirectFormCopiesIntoXmlAndBack)
{
    CMemDataObject source;
    FillAllKinds(source);
    source.RemoveKey("null"); // XML has no null text
    source.RemoveKey("nan");  // printed as text, NaN keeps only its kind
    CXmlDataObject xml("Root");
    ASSERT_TRUE(source.WriteEntriesTo(xml));
    double d = 1.0;
    ASSERT_TRUE(xml.ReadDouble("d", &d));
    // The sign bit is tested because -0.0 == 0.0 would pass either way. d starts at 1.0, so a read
    // that stored nothing would fail here.
    EXPECT_TRUE(std::signbit(d));
    ASSERT_TRUE(xml.ReadDouble("tiny", &d));
    EXPECT_EQ(4.9406564584124654e-324, d);
    float f = 0;
    ASSERT_TRUE(xml.ReadFloat("f", &f));
    // Exact equality is intended: the printed text must carry enough digits to give back the same
    // float.
    EXPECT_EQ(0.1f, f);
    int64_t big = 0;
    ASSERT_TRUE(xml.ReadInt64("big", &big));
    // A double cannot represent this value, so a conversion through floating point would show.
    EXPECT_EQ(std::numeric_limits<int64_t>::max(), big);
    char* text = nullptr;
    ASSERT_TRUE(xml.ReadString("text", &text));
    EXPECT_STREQ("caf\xe9 \x80 <&>\"'\t", text);
    ReleaseString(text);
    void* bytes = nullptr;
    size_t size = 0;
    ASSERT_TRUE(xml.ReadData("bytes", &bytes, &size));
    ASSERT_EQ(5u, size);
    // The expected bytes begin with a NUL, hence memcmp with an explicit length and no string
    // comparison.
    EXPECT_EQ(0, std::memcmp(bytes, "\0\xff\n\r=", 5));
    ReleaseData(bytes);
}

TEST(MemDataObject, DuplicateItemNamesKeepTheFirst)
{
    CMemDataObject one, two;
    one.WriteInt32("v", 1);
    two.WriteInt32("v", 2);
    CDataBuffer first, second;
    ASSERT_TRUE(first.SetInt32(1));
    ASSERT_TRUE(second.SetInt32(2));
    CMemDataObject stream;
    // A hand-made serialized form: ItemsCount, then an ItemName and an Item for each index,
    // counted from 0.
    stream.WriteInt64("ItemsCount", 2);
    stream.WriteString("ItemName0", "same");
    stream.WriteObject("Item0", &first);
    stream.WriteString("ItemName1", "same");
    stream.WriteObject("Item1", &second);
    CMemDataObject read;
    // A repeated name is not an error: the second item is skipped and the read still succeeds.
    EXPECT_TRUE(read.DeSerialize(stream));
    EXPECT_EQ(1, read.GetCount());
    int32_t value = 0;
    ASSERT_TRUE(read.ReadInt32("same", &value));
    EXPECT_EQ(1, value);
}

TEST(MemDataObject, BadItemsAreDroppedAndTheRestIsRead)
{
    CDataBuffer good;
    good.SetDouble(2.0);
    CMemDataObject stream;
    stream.WriteInt64("ItemsCount", 3);
    stream.WriteString("ItemName0", "good");
    stream.WriteObject("Item0", &good);
    stream.WriteObject("Item1", &good); // no name
    stream.WriteString("ItemName2", "noitem");
    CMemDataObject read;
    // Of three items only the first is complete: item 1 has no name and item 2 no content. The
    // result reports the loss, yet the good entry is kept.
    EXPECT_FALSE(read.DeSerialize(stream));
    EXPECT_EQ(1, read.GetCount());
    EXPECT_TRUE(read.HasKey("good"));
}

TEST(MemDataObject, ItemsCountBeyondTheStreamFailsButKeepsWhatIsThere)
{
    CDataBuffer good;
    good.SetBool(true);
    CMemDataObject stream;
    // The count comes from the stream and cannot be relied on. Reading has to end where the items
    // run out, since going through this many indexes would practically never finish.
    stream.WriteInt64("ItemsCount", std::numeric_limits<int64_t>::max());
    stream.WriteString("ItemName0", "a");
    stream.WriteObject("Item0", &good);
    CMemDataObject read;
    EXPECT_FALSE(read.DeSerialize(stream));
    EXPECT_TRUE(read.HasKey("a"));

    CMemDataObject negative;
    negative.WriteInt64("ItemsCount", -5);
    EXPECT_FALSE(read.DeSerialize(negative));
    // read still held "a" from the previous call, so old content is discarded even when the new
    // stream is refused.
    EXPECT_EQ(0, read.GetCount());
    CMemDataObject missing;
    EXPECT_FALSE(read.DeSerialize(missing));
}

TEST(DataBuffer, DoubleHalfIsTagFourWithItsLittleEndianBytes)
{
    CDataBuffer buffer;
    buffer.SetDouble(0.5);
    CMemDataObject out;
    ASSERT_TRUE(buffer.Serialize(out));
    int32_t type = -1;
    ASSERT_TRUE(out.ReadInt32("type", &type));
    EXPECT_EQ(4, type);
    void* bytes = nullptr;
    size_t size = 0;
    ASSERT_TRUE(out.ReadData("value", &bytes, &size));
    ASSERT_EQ(8u, size);
    // 0.5 is 2 to the power -1, so its biased exponent is 1023 - 1 = 1022, or 0x3FE, and its
    // fraction is zero. That makes 0x3FE0000000000000, stored with the lowest byte first.
    const unsigned char expected[8] = {0, 0, 0, 0, 0, 0, 0xE0, 0x3F};
    EXPECT_EQ(0, std::memcmp(expected, bytes, 8));
    ReleaseData(bytes);
}

TEST(DataBuffer, FactoryMakesAnEmptyBuffer)
{
    const char* id = Pellit::Runtime::ClassIds::CDataBuffer;
    // The buffer's id serves as both class id and interface id here.
    ASSERT_TRUE(Pellit::Runtime::IsObjectFactoryRegistered(id, id));
    std::unique_ptr<CDataBuffer> buffer(static_cast<CDataBuffer*>(Pellit::Runtime::CreateRuntimeObject(id)));
    ASSERT_NE(nullptr, buffer);
    // -1 is the type of a buffer with no value. Such a buffer has nothing to write, so WriteTo
    // fails below.
    EXPECT_EQ(-1, buffer->GetType());
    EXPECT_STREQ("{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}", buffer->GetClassID());
    CMemDataObject out;
    EXPECT_FALSE(buffer->WriteTo(out, "k"));
}

// What a stored buffer holds is outside input: sizes that do not fit the type are refused.
TEST(DataBuffer, RefusesStoredValuesThatDoNotFitTheirType)
{
    struct SCase
    {
        int32_t type;
        const char* bytes;
        size_t size;
    };
    // For example, tag 4 is a double and needs eight bytes but gets four, tag 1 is a bool and gets
    // none, and -1 marks an empty buffer yet comes with a byte.
    const SCase cases[] = {{2, "\1\2", 2}, {4, "\0\0\0\0", 4}, {1, "", 0}, {5, "abc", 3}, {9, "", 0}, {-1, "x", 1}};
    for (const SCase& c : cases) {
        CMemDataObject stored;
        stored.WriteInt32("type", c.type);
        stored.WriteData("value", c.bytes, c.size);
        CDataBuffer buffer;
        EXPECT_FALSE(buffer.DeSerialize(stored)) << c.type;
        int32_t i = 0;
        char* s = nullptr;
        EXPECT_FALSE(buffer.GetInt32(&i));
        // Passes if the call fails or if it yields a null; what must not happen is that refused
        // bytes come out as text.
        EXPECT_FALSE(buffer.GetString(&s) && s != nullptr);
    }
    // A stored bool byte other than 0 or 1 still reads as true.
    CMemDataObject stored;
    stored.WriteInt32("type", 1);
    stored.WriteData("value", "\x07", 1);
    CDataBuffer buffer;
    ASSERT_TRUE(buffer.DeSerialize(stored));
    bool flag = false;
    ASSERT_TRUE(buffer.GetBool(&flag));
    EXPECT_TRUE(flag);
}

TEST(DataBuffer, CopyDataIntoReportsTheNeededSize)
{
    CDataBuffer buffer;
    buffer.SetData("abcd", 4);
    size_t size = 0;
    // Without a destination this is a size query. With one, size is first the room offered and
    // then the size of the data: 2 offered fails and gives 4, 8 offered succeeds and also gives 4.
    ASSERT_TRUE(buffer.CopyDataInto(nullptr, &size));
    EXPECT_EQ(4u, size);
    char small[2];
    size = sizeof(small);
    EXPECT_FALSE(buffer.CopyDataInto(small, &size));
    EXPECT_EQ(4u, size);
    char room[8] = {};
    size = sizeof(room);
    ASSERT_TRUE(buffer.CopyDataInto(room, &size));
    EXPECT_EQ(4u, size);
    EXPECT_EQ(0, std::memcmp(room, "abcd", 4));
    buffer.SetInt32(3);
    // Only a buffer holding data can be copied out this way; an integer is not exposed as bytes.
    EXPECT_FALSE(buffer.CopyDataInto(room, &size));
}

TEST(DataBuffer, EqualityFollowsTypeAndValue)
{
    CDataBuffer buffer;
    buffer.SetDouble(0.0);
    // Signed zeros count as equal here, whereas CIncrementalMemDataObject stores a change between
    // them as a new entry.
    EXPECT_TRUE(buffer.IsEqual(-0.0));
    // The argument's type picks the overload, so a float never equals a stored double, even at the
    // same value.
    EXPECT_FALSE(buffer.IsEqual(0.0f));
    // A change to or from NaN is a change.
    EXPECT_FALSE(buffer.IsEqual(std::numeric_limits<double>::quiet_NaN()));
    buffer.SetDouble(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(buffer.IsEqual(1.0));
    EXPECT_TRUE(buffer.IsEqual(std::numeric_limits<double>::quiet_NaN()));
    buffer.SetString(nullptr);
    // The cast selects the string overload, as a bare nullptr does not name a type.
    EXPECT_TRUE(buffer.IsEqual(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(buffer.IsEqual(""));
    buffer.SetString("x");
    EXPECT_TRUE(buffer.IsEqual("x"));
    buffer.SetData("ab", 2);
    // The size is cast so that the call matches the overload taking data and a length.
    EXPECT_TRUE(buffer.IsEqual("ab", static_cast<size_t>(2)));
    EXPECT_FALSE(buffer.IsEqual("ab", static_cast<size_t>(1)));
    buffer.SetInt64(7);
    EXPECT_TRUE(buffer.IsEqual(int64_t{7}));
    EXPECT_FALSE(buffer.IsEqual(int32_t{7}));
}

} // namespace
