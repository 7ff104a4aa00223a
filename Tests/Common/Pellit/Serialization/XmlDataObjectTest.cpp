/*
 * Values, objects, strings and data blocks go through CXmlDataObject, and the tests compare both
 * the printed text and what is read back. Mode 0 keeps values as attributes and objects as child
 * elements, mode 1 names child elements after keys, and mode 2 names them by type with the key in
 * a "name" attribute. Most tests build or parse a document, print it through Print, and often
 * parse the result again to prove that nothing changes on the way. The rest cover refused
 * documents, key escaping, lookups after removal or reloading, and saving and loading files.
 */
#include "SerializationTestTypes.h"

#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

using namespace SerializationTest;

namespace {

// Copies the printed text into a std::string before the buffer is released. EXPECT is used because
// ASSERT macros can only return from void functions, so a null text has to be handled and becomes
// an empty string.
std::string Print(const CXmlDataObject& xml)
{
    char* text = nullptr;
    EXPECT_TRUE(xml.PrintToString(&text));
    std::string printed(text != nullptr ? text : "");
    ReleaseString(text);
    return printed;
}

// New documents print with this declaration. A parsed document that had none prints without it,
// which is why some expected texts below start at the root.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A small object with one number and one string. The number is written first, and that order shows
// in the expected texts.
class CPair : public ISerializable
{
public:
    bool Serialize(IWriteDataStream& stream) const override
    {
        return stream.WriteInt32("a", a) && stream.WriteString("s", s.c_str());
    }
    bool DeSerialize(IReadDataStream& stream) override
    {
        char* text = nullptr;
        // If "a" cannot be read, the string is not attempted and text stays null, so s keeps its
        // value. If only "s" fails, a has already been changed.
        const bool ok = stream.ReadInt32("a", &a) && stream.ReadString("s", &text);
        if (text != nullptr)
            s = text;
        ReleaseString(text);
        return ok;
    }
    int32_t a = 0;
    std::string s;
};

std::string TempPath(const char* name) { return (ZMTest::MakePrivateFolder("zm-xml") / name).string(); }

TEST(XmlDataObject, NewDocumentPrintsCompactWithItsDeclaration)
{
    CXmlDataObject xml("Preset");
    EXPECT_EQ(kDeclaration + "<Preset/>", Print(xml));
    EXPECT_STREQ("Preset", xml.GetRootName());
}

TEST(XmlDataObject, ModeZeroStoresValuesAsAttributesAndObjectsAsChildren)
{
    CXmlDataObject xml("Root");
    ASSERT_TRUE(xml.WriteInt32("count", 3));
    CPair pair;
    pair.a = 7;
    pair.s = "x";
    ASSERT_TRUE(xml.WriteObject("child", &pair));
    // Writing "count" again after the child was added must replace the attribute on the root,
    // giving count="4" once.
    ASSERT_TRUE(xml.WriteInt32("count", 4));
    EXPECT_EQ(kDeclaration + "<Root count=\"4\"><child a=\"7\" s=\"x\"/></Root>", Print(xml));
    CPair read;
    ASSERT_TRUE(xml.ReadObject("child", &read));
    EXPECT_EQ(7, read.a);
    EXPECT_EQ("x", read.s);
}

TEST(XmlDataObject, NumberTextsAreExact)
{
    struct SCase
    {
        const char* key;
        std::function<bool(CXmlDataObject&)> write;
        const char* text;
    };
    // The text of 0.1 has 20 significant digits as a double and 11 as a float, above the 17 and 9
    // that suffice for an exact return. The smallest int32 is spelled -2147483647 - 1 because
    // 2147483648 does not fit an int before the minus is applied. A single data byte becomes two
    // Base64 characters and two '='.
    const SCase cases[] = {
        {"d", [](CXmlDataObject& x) { return x.WriteDouble("d", 0.1); }, "0.10000000000000000555"},
        {"f", [](CXmlDataObject& x) { return x.WriteFloat("f", 0.1f); }, "0.10000000149"},
        {"t", [](CXmlDataObject& x) { return x.WriteBool("t", true); }, "1"},
        {"n", [](CXmlDataObject& x) { return x.WriteBool("n", false); }, "0"},
        {"i", [](CXmlDataObject& x) { return x.WriteInt32("i", -2147483647 - 1); }, "-2147483648"},
        {"l", [](CXmlDataObject& x) { return x.WriteInt64("l", int64_t{1} << 40); }, "1099511627776"},
        {"e", [](CXmlDataObject& x) { return x.WriteDouble("e", 1e300); }, "1.0000000000000000525e+300"},
        {"b", [](CXmlDataObject& x) { return x.WriteData("b", "\x01", 1); }, "AQ=="},
    };
    for (const SCase& c : cases) {
        // A fresh document for each case keeps the expected text down to a single attribute.
        CXmlDataObject xml("R");
        ASSERT_TRUE(c.write(xml)) << c.key;
        EXPECT_EQ(kDeclaration + "<R " + c.key + "=\"" + c.text + "\"/>", Print(xml)) << c.key;
    }
}

TEST(XmlDataObject, StringsAreUtf8InTheDocumentAndAnsiOutside)
{
    CXmlDataObject xml("R");
    // In Windows-1252 these bytes are e with an acute accent and the euro sign, which take two and
    // three bytes in UTF-8.
    ASSERT_TRUE(xml.WriteString("s", "\xe9\x80"));
    EXPECT_EQ(kDeclaration + "<R s=\"\xc3\xa9\xe2\x82\xac\"/>", Print(xml));
    char* text = nullptr;
    ASSERT_TRUE(xml.ReadString("s", &text));
    EXPECT_STREQ("\xe9\x80", text);
    ReleaseString(text);

    // Characters outside the code page, and bytes that are not UTF-8, read as the default character.
    CXmlDataObject foreign("R");
    // The three parts are a valid three-byte character that the code page lacks, a byte that can
    // never occur in UTF-8, and a lead byte without its continuation. Each reads as one '?', so
    // the first does not turn into three.
    const std::string document = kDeclaration + "<R s=\"\xe4\xb8\xad|\xff|\xc3\"/>";
    ASSERT_TRUE(foreign.Parse(document.c_str(), document.size()));
    ASSERT_TRUE(foreign.ReadString("s", &text));
    EXPECT_STREQ("?|?|?", text);
    ReleaseString(text);
}

// The parser reads a line end of the text as a line feed; a carriage return in a value must not become one.
TEST(XmlDataObject, CarriageReturnsInStringsReadBackAsWritten)
{
    // The values put a carriage return in the middle, before a line feed, at the end and in a run.
    // The last has none and checks that tabs and line feeds survive as well.
    const char* values[] = {"a\rb", "\r\n", "line\r", "\r\r\n\n", "tab\tand\nfeed"};
    for (uint32_t mode : {0u, 1u, 2u}) {
        SCOPED_TRACE(mode);
        CXmlDataObject xml("R", mode);
        for (size_t i = 0; i < std::size(values); ++i)
            ASSERT_TRUE(xml.WriteString(("s" + std::to_string(i)).c_str(), values[i]));
        const std::string printed = Print(xml);
        // No raw carriage return may reach the text: a parser would turn "\r\n" into "\n", and the
        // value would come back one character shorter.
        EXPECT_EQ(std::string::npos, printed.find('\r')) << printed;
        CXmlDataObject read("R", mode);
        ASSERT_TRUE(read.Parse(printed.c_str(), printed.size())) << printed;
        for (size_t i = 0; i < std::size(values); ++i) {
            char* text = nullptr;
            ASSERT_TRUE(read.ReadString(("s" + std::to_string(i)).c_str(), &text));
            EXPECT_STREQ(values[i], text) << i;
            ReleaseString(text);
        }
        // Printing the parsed document gives the same text, so the escapes were resolved on
        // reading and are not escaped a second time.
        EXPECT_EQ(printed, Print(read));
    }
}

TEST(XmlDataObject, ChildOnlyKeyExistsAndReadsAsEmptyString)
{
    CXmlDataObject xml("R");
    CPair pair;
    xml.WriteObject("k", &pair);
    EXPECT_TRUE(xml.HasKey("k"));
    char* text = nullptr;
    ASSERT_TRUE(xml.ReadString("k", &text));
    EXPECT_STREQ("", text);
    ReleaseString(text);
    int32_t n = 5;
    // The key is found, but the child offers no number for it, so the read fails and n keeps its
    // 5.
    EXPECT_FALSE(xml.ReadInt32("k", &n));
    EXPECT_EQ(5, n);
    EXPECT_FALSE(xml.HasKey("absent"));
    ASSERT_TRUE(xml.ReadString("absent", &text) == false);
}

// Bad text fails its read and leaves the output alone.
TEST(XmlDataObject, MalformedNumbersAndBlocksFail)
{
    const std::string document = kDeclaration +
                                 "<R i=\"12abc\" j=\"x\" k=\" 42 \" big=\"4294967296\" b=\"2\" d=\"1.5.2\" e=\"\" "
                                 "short=\"QUJD=\" odd=\"QU=D\" junk=\"QU*D\" ok=\"QUJD\"/>";
    CXmlDataObject xml("R");
    ASSERT_TRUE(xml.Parse(document.c_str(), document.size()));
    // "12abc" has trailing characters, "x" has no digits, and 4294967296 is 2^32, too large for an
    // int32 but fine for the int64 read below. White space around a number is accepted, so " 42 "
    // gives 42.
    int32_t i = -1;
    EXPECT_FALSE(xml.ReadInt32("i", &i));
    EXPECT_FALSE(xml.ReadInt32("j", &i));
    EXPECT_FALSE(xml.ReadInt32("big", &i));
    EXPECT_EQ(-1, i);
    ASSERT_TRUE(xml.ReadInt32("k", &i));
    EXPECT_EQ(42, i);
    int64_t l = 0;
    ASSERT_TRUE(xml.ReadInt64("big", &l));
    EXPECT_EQ(4294967296, l);
    bool flag = false;
    EXPECT_FALSE(xml.ReadBool("b", &flag));
    double d = 3;
    EXPECT_FALSE(xml.ReadDouble("d", &d));
    EXPECT_FALSE(xml.ReadDouble("e", &d));
    EXPECT_EQ(3, d);
    // "QUJD=" is five characters long and not a multiple of four, "QU=D" has padding before its
    // last character, and "QU*D" uses a character outside the Base64 alphabet. The start size of
    // 77 shows whether a failed read touched the output.
    for (const char* key : {"short", "odd", "junk"}) {
        void* data = reinterpret_cast<void*>(1);
        size_t size = 77;
        EXPECT_FALSE(xml.ReadData(key, &data, &size)) << key;
        EXPECT_EQ(77u, size) << key;
        // Ten bytes would be ample for the three that such text could decode to, so the failure
        // comes from the text and not from lack of room.
        size_t into = 10;
        char buffer[10];
        EXPECT_FALSE(xml.ReadDataInto(key, buffer, &into)) << key;
    }
    void* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(xml.ReadData("ok", &data, &size));
    ASSERT_EQ(3u, size);
    EXPECT_EQ(0, std::memcmp(data, "ABC", 3));
    ReleaseData(data);
}

TEST(XmlDataObject, BooleansReadAsDigitsOrWordsAndAreWrittenAsDigits)
{
    struct Case
    {
        const char* text;
        bool readable;
        bool value;
    };
    // Words are matched in lower case and as a whole: "True", "truex" and "tru" all fail. White
    // space around a word is ignored, and of the digits tried just 0 and 1 count.
    const Case cases[] = {{"1", true, true},      {"0", true, false},      {"true", true, true},
                          {"false", true, false}, {" true ", true, true},  {"\tfalse\n", true, false},
                          {"True", false, false}, {"truex", false, false}, {"tru", false, false},
                          {"yes", false, false},  {"2", false, false},     {"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        for (const uint32_t mode : {0u, 1u}) {
            // The same text is placed in an attribute for mode 0 and in a child element for mode
            // 1, so both ways of storing a value follow one rule.
            const std::string document =
                mode == 0 ? std::string("<R b=\"") + c.text + "\"/>" : std::string("<R><b>") + c.text + "</b></R>";
            CXmlDataObject xml("R", mode);
            ASSERT_TRUE(xml.Parse(document.c_str(), document.size()));
            // Starting from the opposite of the expected value exposes a read that succeeds
            // without storing anything.
            bool flag = !c.value;
            EXPECT_EQ(c.readable, xml.ReadBool("b", &flag)) << mode;
            if (c.readable) {
                EXPECT_EQ(c.value, flag) << mode;
            }
        }
    }
    CXmlDataObject written("R");
    ASSERT_TRUE(written.WriteBool("t", true));
    ASSERT_TRUE(written.WriteBool("f", false));
    EXPECT_EQ(kDeclaration + "<R t=\"1\" f=\"0\"/>", Print(written));
}

TEST(XmlDataObject, FloatingSpecialsRoundTrip)
{
    CXmlDataObject xml("R");
    const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(), -0.0};
    int index = 0;
    for (double v : values) {
        const std::string key = "v" + std::to_string(index++);
        ASSERT_TRUE(xml.WriteDouble(key.c_str(), v));
        double read = 0;
        ASSERT_TRUE(xml.ReadDouble(key.c_str(), &read)) << key;
        // Bytes are compared because -0.0 == 0.0 is true, and a lost sign would otherwise pass.
        EXPECT_EQ(0, std::memcmp(&v, &read, sizeof(v))) << key;
    }
    ASSERT_TRUE(xml.WriteDouble("nan", std::numeric_limits<double>::quiet_NaN()));
    double nan = 0;
    ASSERT_TRUE(xml.ReadDouble("nan", &nan));
    // NaN never compares equal, not even to itself, so it needs isnan.
    EXPECT_TRUE(std::isnan(nan));
    // The list has the smallest subnormal, the largest finite float, 2^24 + 1 and the largest
    // subnormal. The third already rounds to 16777216 when it becomes a float, and that rounded
    // value is what must come back.
    const float floats[] = {std::numeric_limits<float>::denorm_min(), 3.4028235e38f, 16777217.0f, 1.1754942e-38f};
    for (float v : floats) {
        // The key is the same in each round, so a read that returned an earlier value would show.
        ASSERT_TRUE(xml.WriteFloat("f", v));
        float read = 0;
        ASSERT_TRUE(xml.ReadFloat("f", &read));
        EXPECT_EQ(v, read);
    }
}

TEST(XmlDataObject, DeclarationOnlyAndBrokenDocumentsDoNotLoad)
{
    const std::string path = TempPath("runtime_declaration_only.xml");
    {
        // The inner scope closes the stream, so the text has reached the file before LoadFile
        // opens it.
        std::ofstream file(path);
        file << kDeclaration << "\n";
    }
    CXmlDataObject xml("R");
    EXPECT_FALSE(xml.LoadFile(path.c_str()));
    // A failed load leaves no root at all, not even the "R" given to the constructor. With nothing
    // to attach an attribute to, the write that follows fails too.
    EXPECT_EQ(nullptr, xml.GetRootName());
    EXPECT_FALSE(xml.WriteInt32("a", 1));
    std::remove(path.c_str());

    // The child is never closed, so the error appears after "a" was seen. Nothing parsed before
    // the error may stay readable.
    const std::string broken = kDeclaration + "<R a=\"1\"><child b=\"2\"></R>";
    ASSERT_FALSE(xml.Parse(broken.c_str(), broken.size()));
    int32_t a = 0;
    EXPECT_FALSE(xml.ReadInt32("a", &a));
    EXPECT_FALSE(xml.HasKey("child"));
    EXPECT_FALSE(xml.LoadFile("/nonexistent/folder/file.xml"));
    EXPECT_FALSE(xml.Parse(nullptr, 4));
}

// Only one root, with white space, comments and declarations around it: anything else outside the root
// is refused whole, and whatever parses prints back as a document that parses again.
TEST(XmlDataObject, OnlyASingleRootParsesAndEveryParsedDocumentPrintsBackParseable)
{
    // These have stray closing tags, text, a second root, a CDATA section or a processing
    // instruction outside the root, before or after it.
    const char* refused[] = {"<b/>x</x>",         "<b/>x",    "<b/></x>",     "<a/><b/>",    "text<b/>",
                             "<b/><![CDATA[x]]>", "</x><b/>", "<b/></x><c/>", "<b/><?pi x?>"};
    for (const char* text : refused) {
        CXmlDataObject xml("R");
        EXPECT_FALSE(xml.Parse(text, std::strlen(text))) << text;
        EXPECT_EQ(nullptr, xml.GetRootName()) << text;
        EXPECT_FALSE(xml.WriteInt32("a", 1)) << text;
    }
    const char* accepted[] = {"<b a=\"1\"/>", "\n <b/> \r\n\t", "<?xml version=\"1.0\"?>\n<!-- c --><b/><!-- d -->\n",
                              "<!DOCTYPE b><b>&lt;t&gt;</b>"};
    for (const char* text : accepted) {
        CXmlDataObject xml("R");
        ASSERT_TRUE(xml.Parse(text, std::strlen(text))) << text;
        EXPECT_STREQ("b", xml.GetRootName()) << text;
        const std::string printed = Print(xml);
        CXmlDataObject again("R");
        EXPECT_TRUE(again.Parse(printed.c_str(), printed.size())) << printed;
        // A second print must equal the first. For the last accepted text this means that
        // &lt;t&gt; stays escaped and does not become a tag.
        EXPECT_EQ(printed, Print(again));
    }
}

// Only the predefined and numeric entities exist; a declared external entity is never fetched.
TEST(XmlDataObject, ExternalEntitiesAreNeverLoaded)
{
    const std::string document = "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><R "
                                 "a=\"&e;\" b=\"&lt;&#65;\"/>";
    CXmlDataObject xml("R");
    // Refusing the document is an acceptable outcome too, so the checks run only if it parses. In
    // that case the undefined reference comes back literally as "&e;", while "&lt;&#65;" is
    // resolved to "<A".
    if (xml.Parse(document.c_str(), document.size())) {
        char* text = nullptr;
        ASSERT_TRUE(xml.ReadString("a", &text));
        EXPECT_STREQ("&e;", text);
        ReleaseString(text);
        ASSERT_TRUE(xml.ReadString("b", &text));
        EXPECT_STREQ("<A", text);
        ReleaseString(text);
    }
}

TEST(XmlDataObject, ParseStopsAtTheGivenLengthOrNul)
{
    const std::string document = kDeclaration + "<R a=\"1\"/>trailing";
    CXmlDataObject xml("R");
    // Subtracting 8 cuts off "trailing", which would be refused as text after the root if the
    // length were ignored.
    ASSERT_TRUE(xml.Parse(document.c_str(), document.size() - 8));
    int32_t a = 0;
    ASSERT_TRUE(xml.ReadInt32("a", &a));
    EXPECT_EQ(1, a);
    const char withNul[] = "<R b=\"2\"/>\0<junk";
    // sizeof counts the bytes after the embedded NUL as well. Reading on past it would meet
    // "<junk" and fail, so success shows that the NUL ends the text.
    ASSERT_TRUE(xml.Parse(withNul, sizeof(withNul)));
    EXPECT_TRUE(xml.HasKey("b"));
}

TEST(XmlDataObject, SaveAndLoadKeepValuesAndAcceptBackslashPaths)
{
    const std::string path = TempPath("runtime_saved.xml");
    CXmlDataObject xml("Preset");
    CPair pair;
    pair.a = 12;
    // A raw tab in an attribute is turned into a space by XML rules, and '&' and '<' would break
    // the markup, so each of them has to be escaped to survive the trip.
    pair.s = "a\tb & <c>";
    xml.WriteObject("pair", &pair);
    xml.WriteDouble("d", 1.0 / 3.0);
    ASSERT_TRUE(xml.SaveFile(path.c_str()));

    std::string backslashed = path;
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';
    // The root name differs on purpose: loading must replace "Other" with the stored "Preset".
    CXmlDataObject loaded("Other");
    ASSERT_TRUE(loaded.LoadFile(backslashed.c_str()));
    EXPECT_STREQ("Preset", loaded.GetRootName());
    CPair read;
    ASSERT_TRUE(loaded.ReadObject("pair", &read));
    EXPECT_EQ(12, read.a);
    EXPECT_EQ("a\tb & <c>", read.s);
    double d = 0;
    ASSERT_TRUE(loaded.ReadDouble("d", &d));
    // Exact equality is fair here because a double is written with more digits than it needs to be
    // recovered.
    EXPECT_EQ(1.0 / 3.0, d);
    std::remove(path.c_str());
}

// Keys that are not XML names are stored under escaped names and read back by themselves, in both modes
// that name elements or attributes after keys, after printing and parsing again; no two keys share a
// name, and a key written twice is stored once.
TEST(XmlDataObject, AnyKeyIsStoredAndReadBackByItself)
{
    // Besides spaces, quotes, a leading digit and high bytes, the list has an empty key and two
    // keys that already look like escapes. "Gain_x0020_1" must come back as itself and not be
    // taken for a key with a space.
    const char* keys[] = {"Band 1", "1st", "a\"b", "", "x>", "a_b", "Gain_x0020_1", "_x0000_", "\xE9t\xE9 2", "plain"};
    for (uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        CXmlDataObject xml("R", mode);
        int32_t value = 0;
        for (const char* key : keys) {
            // The first write stores -1 and the second the real value. Reading -1 later would mean
            // that the old entry had survived.
            EXPECT_TRUE(xml.WriteInt32(key, -1)) << key;
            EXPECT_TRUE(xml.WriteInt32(key, ++value)) << key;
            CPair pair;
            pair.a = 100 + value;
            // The prefix gives the object a key of its own, so the value and the object made from
            // one key do not compete.
            const std::string objectKey = std::string("object ") + key;
            EXPECT_TRUE(xml.WriteObject(objectKey.c_str(), &pair)) << key;
        }
        // Ten keys with two value writes and one object each make 30 writes, but the repeated ones
        // replace, which leaves 20 entries.
        EXPECT_EQ(2 * static_cast<int64_t>(std::size(keys)), xml.GetEntriesCount());
        const std::string printed = Print(xml);
        CXmlDataObject read("Other", mode);
        ASSERT_TRUE(read.Parse(printed.c_str(), printed.size())) << printed;
        // Counting starts over so that the reading loop meets the same numbers: 1 to 10 for the
        // values and 101 to 110 for the objects.
        value = 0;
        for (const char* key : keys) {
            int32_t stored = 0;
            EXPECT_TRUE(read.HasKey(key)) << key;
            EXPECT_TRUE(read.ReadInt32(key, &stored)) << key;
            EXPECT_EQ(++value, stored) << key;
            CPair pair;
            const std::string objectKey = std::string("object ") + key;
            EXPECT_TRUE(read.ReadObject(objectKey.c_str(), &pair)) << key;
            EXPECT_EQ(100 + value, pair.a) << key;
        }
        EXPECT_TRUE(read.RemoveKey("Band 1"));
        EXPECT_FALSE(read.HasKey("Band 1"));
    }
    // A space becomes _x0020_ and a leading '1' becomes _x0031_, from their hexadecimal codes.
    // Letters, '_', '.', '-' and ':' are allowed in these positions and stay as they are.
    CXmlDataObject xml("R");
    xml.WriteInt32("Band 1", 1);
    xml.WriteInt32("1st", 2);
    xml.WriteInt32("_a.b-c:d", 3);
    EXPECT_EQ(kDeclaration + "<R Band_x0020_1=\"1\" _x0031_st=\"2\" _a.b-c:d=\"3\"/>", Print(xml));
}

TEST(XmlDataObject, RemoveKeyAndClear)
{
    CXmlDataObject xml("R");
    CPair pair;
    xml.WriteInt32("k", 1);
    xml.WriteObject("k2", &pair);
    xml.WriteObject("k2", &pair);
    // The second write of "k2" replaced the first, so one attribute and one child are counted.
    EXPECT_EQ(2, xml.GetEntriesCount());
    EXPECT_TRUE(xml.RemoveKey("k2"));
    EXPECT_FALSE(xml.HasKey("k2"));
    // Clear empties the root but keeps the element and the declaration, so the object can be
    // written to again.
    xml.Clear();
    EXPECT_EQ(kDeclaration + "<R/>", Print(xml));
}

TEST(XmlDataObject, AttributesAreRewrittenInPlaceAndAddedAfterARemovedLastOne)
{
    const char* const document = "<R a=\"1\" b=\"2\" c=\"3\"/>";
    CXmlDataObject xml("R");
    ASSERT_TRUE(xml.Parse(document, std::strlen(document)));
    int32_t v = 0;
    ASSERT_TRUE(xml.ReadInt32("b", &v));
    EXPECT_EQ(2, v);
    xml.WriteInt32("b", 5);
    EXPECT_EQ("<R a=\"1\" b=\"5\" c=\"3\"/>", Print(xml));
    // "c" is the last attribute, so the next one has to be attached after "b". A remembered
    // position that still pointed at "c" would lose "d" or put it in the wrong place.
    EXPECT_TRUE(xml.RemoveKey("c"));
    xml.WriteInt32("d", 4);
    xml.WriteInt32("e", 6);
    EXPECT_EQ("<R a=\"1\" b=\"5\" d=\"4\" e=\"6\"/>", Print(xml));
    for (const auto& [key, value] : {std::pair{"a", 1}, std::pair{"b", 5}, std::pair{"d", 4}, std::pair{"e", 6}}) {
        ASSERT_TRUE(xml.ReadInt32(key, &v)) << key;
        EXPECT_EQ(value, v) << key;
    }
    EXPECT_FALSE(xml.HasKey("c"));
    // A document loaded again is looked up afresh.
    ASSERT_TRUE(xml.Parse(document, std::strlen(document)));
    ASSERT_TRUE(xml.ReadInt32("c", &v));
    EXPECT_EQ(3, v);
    // "d" was written to the earlier document and must not be found through anything kept from it.
    EXPECT_FALSE(xml.HasKey("d"));
}

// Attributes are read in one pass beside the parser's tree; a value with more than the predefined
// entities, or a tag the pass cannot follow, is left to the parser, and both give the same.
TEST(XmlDataObject, AttributesReadBesideTheTreeGiveWhatTheParserGives)
{
    struct CCase
    {
        const char* text;
        const char* x; // null: the document is refused
        const char* printed;
    };
    // The cases cover predefined entities, numeric references, a line end turned into one line
    // feed, and a repeated attribute both next to its twin and further along. Tags inside a
    // comment or CDATA are mere text, so the x="2" and x="4" there must not be taken for
    // attributes. An unclosed child and a second root are refused.
    const CCase cases[] = {
        {"<R x=\"a&amp;b&lt;c&gt;d&quot;e&apos;f\" y='\"'/>", "a&b<c>d\"e'f",
         "<R x=\"a&amp;b&lt;c&gt;d&quot;e&apos;f\" y=\"&quot;\"/>"},
        {"<R x=\"&#65;&#x42;\" y=\"1\"/>", "AB", "<R x=\"AB\" y=\"1\"/>"},
        {"<R x=\"a\r\nb\"/>", "a\nb", "<R x=\"a\nb\"/>"},
        {"<R x=\"1\" x=\"2\"/>", nullptr, nullptr},
        {"<R x=\"1\" y=\"2\" x=\"3\" z=\"&#65;\"/>", nullptr, nullptr},
        {"<R\n\tx='1' >\n<!-- <S x=\"2\"> --><S y=\"3\"/><![CDATA[<T x=\"4\">]]></R >", "1",
         "<R x=\"1\"><!-- <S x=\"2\"> --><S y=\"3\"/><![CDATA[<T x=\"4\">]]></R>"},
        {"<R x=\"1\"><S y=\"2\"></R>", nullptr, nullptr},
        {"<R x=\"1\"/><S y=\"2\"/>", nullptr, nullptr},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.text);
        CXmlDataObject xml("R");
        const bool parsed = xml.Parse(c.text, std::strlen(c.text));
        // A null x stands for a document that must be refused, and then there is nothing to read
        // or print.
        ASSERT_EQ(parsed, c.x != nullptr);
        if (!parsed)
            continue;
        char* x = nullptr;
        ASSERT_TRUE(xml.ReadString("x", &x));
        EXPECT_STREQ(x, c.x);
        ReleaseString(x);
        EXPECT_EQ(Print(xml), c.printed);
    }
}

// An element removed leaves nothing of its attributes to an element made after it.
TEST(XmlDataObject, RemovedChildrenLeaveNoAttributesToNewOnes)
{
    CXmlDataObject xml("R");
    CPair pair;
    pair.a = 7;
    // Several rounds give an element made later the chance to take the place of a removed one and
    // show attributes left from it.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(xml.WriteObject("k", &pair));
        ASSERT_TRUE(xml.RemoveKey("k"));
        // A null object still creates the element, just without content, and it prints as <e/>.
        ASSERT_TRUE(xml.WriteObject("e", nullptr));
        EXPECT_EQ(kDeclaration + "<R><e/></R>", Print(xml));
        xml.Clear();
    }
    // The same check starts from a parsed document here, where the attributes came from the text
    // and not from writes.
    const std::string text = "<R><k a=\"1\" s=\"x\"/></R>";
    ASSERT_TRUE(xml.Parse(text.c_str(), text.size()));
    ASSERT_TRUE(xml.RemoveKey("k"));
    ASSERT_TRUE(xml.WriteObject("e", nullptr));
    EXPECT_EQ("<R><e/></R>", Print(xml));
}

TEST(XmlDataObject, ChildrenUnderOneKeyAreFoundReplacedAndRemovedInDocumentOrder)
{
    // Besides the document, a case holds the text expected after the first "k" is removed and the
    // text after the remaining one is written over.
    struct Case
    {
        uint32_t mode;
        const char* document;
        const char* afterRemove;
        const char* afterWrite;
    };
    // In mode 2 an empty string that was parsed prints as a self-closing element, whereas one that
    // was written prints with both tags. That is why the two expected texts end differently.
    const Case cases[] = {
        {0, "<R><k a=\"1\" s=\"\"/><x/><k a=\"2\" s=\"\"/></R>", "<R><x/><k a=\"2\" s=\"\"/></R>",
         "<R><x/><k a=\"3\" s=\"\"/></R>"},
        {2,
         "<R><OBJECT name=\"k\"><INTEGER name=\"a\">1</INTEGER><STRING name=\"s\"></STRING></OBJECT><OBJECT/>"
         "<OBJECT name=\"k\"><INTEGER name=\"a\">2</INTEGER><STRING name=\"s\"></STRING></OBJECT></R>",
         "<R><OBJECT/><OBJECT name=\"k\"><INTEGER name=\"a\">2</INTEGER><STRING name=\"s\"/></OBJECT></R>",
         "<R><OBJECT/><OBJECT name=\"k\"><INTEGER name=\"a\">3</INTEGER><STRING name=\"s\"></STRING></OBJECT></R>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        CXmlDataObject xml("R", c.mode);
        ASSERT_TRUE(xml.Parse(c.document, std::strlen(c.document)));
        CPair read;
        ASSERT_TRUE(xml.ReadObject("k", &read));
        EXPECT_EQ(1, read.a);
        // One call removes one child, the first in document order. The second "k" stays, and the
        // next read finds it with a = 2.
        EXPECT_TRUE(xml.RemoveKey("k"));
        EXPECT_EQ(c.afterRemove, Print(xml));
        ASSERT_TRUE(xml.ReadObject("k", &read));
        EXPECT_EQ(2, read.a);
        CPair pair;
        pair.a = 3;
        // The write replaces the remaining child, so there is still one "k" afterwards and not
        // two.
        ASSERT_TRUE(xml.WriteObject("k", &pair));
        EXPECT_EQ(c.afterWrite, Print(xml));
        // A document loaded again is looked up afresh.
        ASSERT_TRUE(xml.Parse(c.document, std::strlen(c.document)));
        ASSERT_TRUE(xml.ReadObject("k", &read));
        EXPECT_EQ(1, read.a);
        xml.Clear();
        EXPECT_FALSE(xml.HasKey("k"));
        // Writing after Clear must create a new child and not reach for the one that Clear
        // removed.
        ASSERT_TRUE(xml.WriteObject("k", &pair));
        ASSERT_TRUE(xml.ReadObject("k", &read));
        EXPECT_EQ(3, read.a);
    }
}

TEST(XmlDataObject, ModesOneAndTwoUseChildElements)
{
    CXmlDataObject one("R", 1);
    one.WriteInt32("n", 2);
    CPair pair;
    pair.a = 1;
    pair.s = "s";
    one.WriteObject("p", &pair);
    // In mode 1 the nested object follows the same layout as its parent, so "a" and "s" are child
    // elements too.
    EXPECT_EQ(kDeclaration + "<R><n>2</n><p><a>1</a><s>s</s></p></R>", Print(one));
    int32_t n = 0;
    ASSERT_TRUE(one.ReadInt32("n", &n));
    EXPECT_EQ(2, n);

    CXmlDataObject two("R", 2);
    two.WriteInt32("n", 2);
    two.WriteObject("p", &pair);
    // An empty string must still leave an entry, so that it can be told apart from a missing key
    // when read.
    two.WriteString("t", "");
    EXPECT_EQ(kDeclaration + "<R><INTEGER name=\"n\">2</INTEGER><OBJECT name=\"p\"><INTEGER name=\"a\">1</INTEGER>"
                             "<STRING name=\"s\">s</STRING></OBJECT><STRING name=\"t\"></STRING></R>",
              Print(two));
    CPair read;
    ASSERT_TRUE(two.ReadObject("p", &read));
    EXPECT_EQ(1, read.a);
    EXPECT_EQ("s", read.s);
    char* text = nullptr;
    ASSERT_TRUE(two.ReadString("t", &text));
    EXPECT_STREQ("", text);
    ReleaseString(text);
}

} // namespace

// A full disk (here a file size limit) fails the save and leaves the old file whole, with nothing
// beside it; devices and FIFOs are refused at once and files past the bound are not read.
TEST(XmlDataObject, SavesReplaceOnlyWhenCompleteAndLoadsReadRegularBoundedFiles)
{
    const std::filesystem::path folder = ZMTest::MakePrivateFolder("xmlfiles");
    const std::string path = (folder / "state.xml").string();
    CXmlDataObject small("Preset");
    small.WriteInt32("a", 1);
    ASSERT_TRUE(small.SaveFile(path.c_str()));
    std::ifstream in(path);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    CXmlDataObject large("Preset");
    // 65536 characters are far more than the 4096 bytes allowed below, so the save is bound to hit
    // the limit part way.
    large.WriteString("s", std::string(1 << 16, 'x').c_str());
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that
    // SaveFile can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Just the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked later, because a failing assertion here would leave the limit
    // in force for the rest of the process.
    const bool saved_large = large.SaveFile(path.c_str());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(saved_large);
    std::ifstream again(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
    // The folder holds one entry, the old file, so the failed save left no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    const std::filesystem::path fifo = folder / "fifo.xml";
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // A load that did not refuse it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path oversized = folder / "oversized.xml";
    std::filesystem::copy_file(path, oversized);
    // Growing the copy adds zero bytes without writing them out one by one, and puts the size a
    // single byte past the bound.
    std::filesystem::resize_file(oversized, CXmlDataObject::MaxFileBytes + 1);
    CXmlDataObject xml("R");
    for (const std::string& refused : {fifo.string(), std::string("/dev/zero"), folder.string(), oversized.string()})
        EXPECT_FALSE(xml.LoadFile(refused.c_str())) << refused;
    // The ordinary file still loads, so the refusals above come from the kind or size of those
    // paths and not from the folder.
    EXPECT_TRUE(xml.LoadFile(path.c_str()));
    std::filesystem::remove_all(folder);
}
