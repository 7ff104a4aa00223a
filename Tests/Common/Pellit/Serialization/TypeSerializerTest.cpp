/*
 * Shapes are written with CTypeSerializer into a memory record and read back with
 * TRuntimeDeSerializer, and the tests check which object the target pointer ends up with. A
 * non-null record carries "isNull", "type" and the content under a key made from the class id; a
 * null object leaves just the first. The reader works through the address of a caller's pointer,
 * or through a slot of its own when built without arguments. Objects it creates pass to the test,
 * which puts them in a unique_ptr, while shapes already in the target live on the stack and must
 * not be deleted.
 */
#include "SerializationTestTypes.h"

#include "Common/Pellit/Runtime/StaticFactory.h"
#include "Common/Pellit/Serialization/RuntimeDeSerializer.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

using namespace SerializationTest;

// Circle and square get a factory for IShape here, so their class ids can be turned into objects.
// CUnknownShape has no such line, and the unregistered class test depends on that.
template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<CCircle, IShape>;
template struct PELLIT_FACTORY_EXPORT Pellit::Runtime::TStaticFactory<CSquare, IShape>;

namespace {

using Pellit::Runtime::ClassIds::Function_Identity;

TEST(TypedContentKey, IsBase64OfContentAndClassId)
{
    const std::string key = MakeTypedContentKey(Function_Identity);
    EXPECT_EQ("Y29udGVudHs4M0E5RjZCMS0yMzYwLTQ0ZjItOUVBMi1DMEE3NUE0N0E1NTR9", key);
    // "content" has 7 characters and a braced class id 38, so 45 bytes are encoded: 15 groups of
    // three, giving 60 characters with no '=' padding.
    ASSERT_EQ(60u, key.size());
    // An XML name may not start with a digit, and '+', '/' or '=' may not appear in one. A key of
    // letters and digits that starts with a letter can name an element without being escaped.
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(key[0])));
    for (char c : key)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << key;
}

TEST(TypedRecord, NullObjectWritesOnlyIsNull)
{
    CMemDataObject record;
    ASSERT_TRUE(CTypeSerializer(nullptr).Serialize(record));
    // A count of one shows that neither "type" nor a content entry was written.
    EXPECT_EQ(1, record.GetCount());
    bool isNull = false;
    ASSERT_TRUE(record.ReadBool("isNull", &isNull));
    EXPECT_TRUE(isNull);

    CSquare existing;
    IShape* target = &existing;
    TRuntimeDeSerializer<IShape> reader(&target);
    EXPECT_TRUE(reader.DeSerialize(record));
    EXPECT_EQ(nullptr, target); // the previous object stays with its owner
}

TEST(TypedRecord, StoresTypeAndContentUnderTheBase64Key)
{
    CCircle circle;
    circle.radius = 2.5;
    CMemDataObject record;
    ASSERT_TRUE(CTypeSerializer(&circle).Serialize(record));
    EXPECT_EQ(3, record.GetCount());
    // ReadString hands out a buffer that the caller gives back through ReleaseString.
    char* type = nullptr;
    ASSERT_TRUE(record.ReadString("type", &type));
    EXPECT_STREQ(CCircle::ClassId, type);
    ReleaseString(type);
    EXPECT_TRUE(record.HasKey(MakeTypedContentKey(CCircle::ClassId).c_str()));
}

TEST(TypedRecord, ReadingCreatesTheStoredClass)
{
    CCircle circle;
    circle.radius = 4.0;
    CMemDataObject record;
    CTypeSerializer(&circle).Serialize(record);

    TRuntimeDeSerializer<IShape> reader;
    ASSERT_TRUE(reader.DeSerialize(record));
    // The result sits in the reader's own slot. Get() returns a plain pointer, and the unique_ptr
    // becomes its owner before any assertion can leave the test.
    std::unique_ptr<IShape> made(reader.Get());
    auto* read = dynamic_cast<CCircle*>(made.get());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(4.0, read->radius);
}

TEST(TypedRecord, SameClassInTheTargetIsReusedInPlace)
{
    CCircle stored;
    stored.radius = 9.0;
    CMemDataObject record;
    CTypeSerializer(&stored).Serialize(record);

    CCircle existing;
    IShape* target = &existing;
    // The counter is read after both circles have been constructed, so a further increase could
    // come only from the reader.
    const int before = CCircle::created;
    ASSERT_TRUE(TRuntimeDeSerializer<IShape>(&target).DeSerialize(record));
    EXPECT_EQ(&existing, target);
    EXPECT_EQ(before, CCircle::created);
    EXPECT_EQ(9.0, existing.radius);
}

TEST(TypedRecord, OtherClassInTheTargetIsReplacedNotDestroyed)
{
    CCircle stored;
    CMemDataObject record;
    CTypeSerializer(&stored).Serialize(record);

    CSquare existing;
    IShape* target = &existing;
    ASSERT_TRUE(TRuntimeDeSerializer<IShape>(&target).DeSerialize(record));
    // The target now holds a created circle, which must be freed. The square it pointed to before
    // is a stack object and ends with the test.
    std::unique_ptr<IShape> made(target);
    EXPECT_NE(static_cast<IShape*>(&existing), target);
    EXPECT_NE(nullptr, dynamic_cast<CCircle*>(target));
}

// Writes a typed record by hand with the content under "content" instead of the Base64 key. The &&
// chain stops at the first write that fails.
class CContentOnly : public ISerialize
{
public:
    bool Serialize(IWriteDataStream& stream) const override
    {
        CCircle circle;
        circle.radius = 1.25;
        return stream.WriteBool("isNull", false) && stream.WriteString("type", CCircle::ClassId) &&
               stream.WriteObject("content", &circle);
    }
};

TEST(TypedRecord, OlderPlainContentKeyReadsTheSame)
{
    CMemDataObject record;
    ASSERT_TRUE(CContentOnly().Serialize(record));
    TRuntimeDeSerializer<IShape> reader;
    ASSERT_TRUE(reader.DeSerialize(record));
    std::unique_ptr<IShape> made(reader.Get());
    ASSERT_NE(nullptr, dynamic_cast<CCircle*>(made.get()));
    EXPECT_EQ(1.25, dynamic_cast<CCircle*>(made.get())->radius);
}

TEST(TypedRecord, UnregisteredClassFailsAndLeavesTheTargetNull)
{
    CUnknownShape unknown;
    CMemDataObject record;
    CTypeSerializer(&unknown).Serialize(record);
    // The existing object is a CSquare and CUnknownShape derives from CSquare, but their class ids
    // differ. The read therefore may not fall back to the object in the target, and the pointer is
    // cleared even though the read fails.
    CSquare existing;
    IShape* target = &existing;
    EXPECT_FALSE(TRuntimeDeSerializer<IShape>(&target).DeSerialize(record));
    EXPECT_EQ(nullptr, target);
}

TEST(TypedRecord, FailedContentDestroysTheNewObject)
{
    CMemDataObject record;
    record.WriteBool("isNull", false);
    record.WriteString("type", CSquare::ClassId);
    // The content exists but has no "side", so CSquare::DeSerialize returns false after the square
    // has been made. CCircle would not do for an incremental stream, since it accepts a missing
    // radius there.
    CMemDataObject empty;
    record.WriteObject(MakeTypedContentKey(CSquare::ClassId).c_str(), &empty);
    IShape* target = nullptr;
    EXPECT_FALSE(TRuntimeDeSerializer<IShape>(&target).DeSerialize(record)); // leak-checked under ASan
    EXPECT_EQ(nullptr, target);
}

TEST(TypedRecord, MissingEntriesFailUnlessIncremental)
{
    CMemDataObject plain;
    CCircle existing;
    existing.radius = 3.0;
    IShape* target = &existing;
    EXPECT_FALSE(TRuntimeDeSerializer<IShape>(&target).DeSerialize(plain));

    // Incremental: no "isNull", no "type": the current object reads the content that is there.
    CIncrementalMem incremental;
    CCircle change;
    change.radius = 6.0;
    incremental.WriteObject(MakeTypedContentKey(CCircle::ClassId).c_str(), &change);
    // The target is set again because a failed read can leave it null, as the unregistered class
    // test shows.
    target = &existing;
    EXPECT_TRUE(TRuntimeDeSerializer<IShape>(&target).DeSerialize(incremental));
    EXPECT_EQ(&existing, target);
    EXPECT_EQ(6.0, existing.radius);

    // Incremental with nothing in the target and no type: nothing to read into.
    IShape* empty = nullptr;
    // The stream still holds the circle's content from above, but without a "type" entry or a
    // current object there is no class to choose.
    EXPECT_FALSE(TRuntimeDeSerializer<IShape>(&empty).DeSerialize(incremental));
}

// Remembers the last object reported to it and does not own it.
class CObserver : public TIRuntimeObjectObserver<IShape>
{
public:
    void OnObjectCreated(IShape* object) override { seen = object; }
    IShape* seen = nullptr;
};

TEST(TypedRecord, ObserverSeesEveryNewObject)
{
    CCircle circle;
    CMemDataObject record;
    CTypeSerializer(&circle).Serialize(record);
    IShape* target = nullptr;
    CObserver observer;
    ASSERT_TRUE(TRuntimeDeSerializer<IShape>(&target, &observer).DeSerialize(record));
    // Ownership is taken before the comparison, so the new circle is freed whether or not the
    // observer saw it.
    std::unique_ptr<IShape> made(target);
    EXPECT_EQ(target, observer.seen);
}

TEST(TypedRecord, TesterTellsNullAndClassWithoutCreating)
{
    CSquare square;
    CMemDataObject record;
    CTypeSerializer(&square).Serialize(record);
    CTypeDeSerializerTester tester;
    ASSERT_TRUE(tester.DeSerialize(record));
    EXPECT_FALSE(tester.IsNull());
    EXPECT_EQ(CSquare::ClassId, tester.GetType());

    CMemDataObject nullRecord;
    CTypeSerializer(nullptr).Serialize(nullRecord);
    // The same tester reads a second record, so the result of the first must be overwritten:
    // IsNull() goes from false to true.
    ASSERT_TRUE(tester.DeSerialize(nullRecord));
    EXPECT_TRUE(tester.IsNull());
}

// A copied reader that targets its own slot keeps targeting its own slot (vector elements are copied).
TEST(TypedRecord, CopiedReaderKeepsItsOwnSlot)
{
    CCircle circle;
    TRuntimeDeSerializer<IShape> original;
    original.SetSlot(&circle);
    TRuntimeDeSerializer<IShape> copy(original);
    EXPECT_EQ(&circle, copy.Get());
    // GetTarget() gives the address of the slot. A plain member copy would leave the copy pointing
    // into the original, and that address would dangle once a growing vector had moved its
    // elements.
    EXPECT_NE(original.GetTarget(), copy.GetTarget());
    TRuntimeDeSerializer<IShape> assigned;
    assigned = original;
    EXPECT_NE(original.GetTarget(), assigned.GetTarget());
    EXPECT_EQ(&circle, assigned.Get());
}

} // namespace
