/*
 * Checks how dotted and indexed ids become nested script objects with types of their own.
 * Preparation registers the types and their member layout from the ids, the build fills them with
 * proxies, and scripts then reach objects by path. Collections take their element type from the
 * first element key in byte order and follow their count after the build. Ids that cannot be named
 * in a script must leave the rest usable, and places without a matching object raise an exception
 * when used.
 */
#include "Common/Pellit/AppEngineAngelScript/ScriptModelFixture.h"

namespace {

using namespace AngelScript;

class ASScriptObjectModelTest : public ZMTest::ScriptModelFixture
{
protected:
    // The script type name of a global variable of namespace Pl.
    std::string GlobalTypeName(const char* name)
    {
        asIScriptEngine* e = engine.GetEngine();
        // The first global with this name wins, whatever its namespace; an unknown name gives an
        // empty string.
        for (asUINT i = 0; i < e->GetGlobalPropertyCount(); ++i) {
            const char* found = nullptr;
            const char* nameSpace = nullptr;
            int typeId = 0;
            e->GetGlobalPropertyByIndex(i, &found, &nameSpace, &typeId);
            if (std::string(found) == name)
                return e->GetTypeDeclaration(typeId, false);
        }
        return "";
    }
};

TEST_F(ASScriptObjectModelTest, IdsWithoutAnObjectGetADerivedObjectType)
{
    // Nothing is added under "a" itself, so the model has to supply an object to hold both
    // members.
    auto& b = AddParam("a.b");
    auto& c = AddParam("a.c");
    BuildModel();
    EXPECT_EQ(GlobalTypeName("a"), "Pl::_Object_Class1");
    // The last statement checks that the derived type still converts to a handle of the base
    // object type.
    ASSERT_TRUE(Run("a.b = 1; a.c = 2; Pl::Object@ o = a;")) << log.All();
    EXPECT_EQ(b.GetValue(), 1.0);
    EXPECT_EQ(c.GetValue(), 2.0);
}

TEST_F(ASScriptObjectModelTest, MembersOfObjectsAndReservedWords)
{
    auto& knob = AddParam("knob");
    auto& inner = AddParam("knob.inner");
    // "default" is a reserved word in the script language, so scripts reach this member as
    // defaultValue.
    auto& fallback = AddParam("x.default");
    // Ids with an empty part, or empty altogether, must not make the build fail.
    AddParam("bad..id");
    AddParam("");
    BuildModel();
    // A search anchored at position 0 acts as a prefix test, so the check does not depend on the
    // number at the end of the type name.
    EXPECT_EQ(GlobalTypeName("knob").rfind("Pl::_Param_Class", 0), 0u);
    // An object with members is still a parameter: it can be assigned itself and converts to a
    // plain Pl::Param handle.
    ASSERT_TRUE(Run("knob = 3; knob.inner = 4; x.defaultValue = 5; Pl::Param@ plain = knob;")) << log.All();
    EXPECT_EQ(knob.GetValue(), 3.0);
    EXPECT_EQ(inner.GetValue(), 4.0);
    EXPECT_EQ(fallback.GetValue(), 5.0);
}

TEST_F(ASScriptObjectModelTest, IdsTheLanguageCannotNameLeaveTheRestOfTheSkinWorking)
{
    auto& ok = AddParam("ok");
    // These ids fail as script names in different ways: a hyphen, a leading digit, a keyword, the
    // name of a registered type, and a keyword as a member.
    AddParam("my-knob");
    AddParam("1abc");
    AddParam("class");
    AddParam("Param");
    AddParam("group.while");
    auto& member = AddParam("group.gain");
    AddCollection("bare", 2); // a collection without members or elements has no script type
    AddEvent("changed");
    AddParam("changed.first"); // two derived event types register the callback type once
    AddEvent("other");
    AddParam("other.second");
    BuildModel();
    ASSERT_TRUE(Run("ok = 2; group.gain = 3;")) << log.All();
    EXPECT_EQ(ok.GetValue(), 2.0);
    EXPECT_EQ(member.GetValue(), 3.0);
    // A second build declares nothing twice; the first build's proxies are dead, not dangling.
    ASSERT_TRUE(model.Build(engine.GetEngine(), *this));
    // Compiling and running are kept apart here: the name is still declared, so the script
    // compiles, and the failure comes when the dead proxy is used.
    std::unique_ptr<Pellit::AngelScriptEngine::IASScript> script(engine.CompileScript("ok = 4;", &log));
    ASSERT_NE(script, nullptr) << log.All();
    EXPECT_FALSE(script->Execute(&log));
    EXPECT_TRUE(log.Contains("Exception: Dead object access")) << log.All();
    EXPECT_EQ(ok.GetValue(), 2.0);
}

TEST_F(ASScriptObjectModelTest, CollectionElementsAreReachedByIndex)
{
    AddCollection("list", 2);
    AddParam("list[0].gain");
    auto& second = AddParam("list[1].gain");
    BuildModel();
    ASSERT_TRUE(Run("list[1].gain = 0.25;")) << log.All();
    EXPECT_EQ(second.GetValue(), 0.25);
    // The count is 2, so 1 is the last valid index.
    EXPECT_FALSE(Run("list[2].gain = 1;"));
    EXPECT_TRUE(log.Contains("Exception: Index out of bounds")) << log.All();
}

TEST_F(ASScriptObjectModelTest, SparseIndexesTakeTheTypeFromTheFirstKeyInByteOrder)
{
    AddCollection("list", 11);
    auto& two = AddParam("list[2].gain");
    // "list[10]" sorts before "list[2]" because the character 1 comes before 2, so the element
    // type is taken from index 10.
    auto& ten = AddParam("list[10].gain");
    BuildModel();
    ASSERT_TRUE(Run("list[2].gain = 1; list[10].gain = 2;")) << log.All();
    EXPECT_EQ(two.GetValue(), 1.0);
    EXPECT_EQ(ten.GetValue(), 2.0);
    // Index 5 lies within the count of 11 but has no object, which gives a different exception
    // from index 11, which is past the end.
    EXPECT_FALSE(Run("list[5].gain = 1;"));
    EXPECT_TRUE(log.Contains("Exception: Uninitialized element at Index")) << log.All();
    log.entries.clear();
    EXPECT_FALSE(Run("list[11].gain = 1;"));
    EXPECT_TRUE(log.Contains("Exception: Index out of bounds")) << log.All();
}

TEST_F(ASScriptObjectModelTest, HostileIndexesNeitherAllocateNorBreakTheRest)
{
    AddCollection("list", 1);
    auto& first = AddParam("list[0].gain");
    // Too large for a 64-bit integer, so a careless conversion could wrap round or saturate into
    // some other index.
    AddParam("list[99999999999999999999].gain");
    AddParam("list[2147483647].gain");
    AddParam("list[-3].gain");
    auto& again = AddParam("list[00].gain"); // names index 0 a second time, and sorts first
    // Text after the bracket, and an index that is not a number, must not be taken for elements.
    AddParam("list[2]x.gain");
    AddParam("list[x].gain");
    BuildModel();
    // "list[00]" sorts before "list[0]" because 0 comes before the closing bracket. It claims
    // index 0 first, so the write lands in that parameter and the other stays at 0.
    ASSERT_TRUE(Run("list[0].gain = 4;")) << log.All();
    EXPECT_EQ(again.GetValue(), 4.0);
    EXPECT_EQ(first.GetValue(), 0.0);
    EXPECT_FALSE(Run("list[70000].gain = 1;"));
    EXPECT_TRUE(log.Contains("Exception: Index out of bounds")) << log.All();
}

TEST_F(ASScriptObjectModelTest, ElementsShapedUnlikeTheFirstGetDetachedMembers)
{
    AddCollection("list", 2);
    // Element 0 sorts first and sets the layout for all elements: gain and pan, both parameters.
    AddParam("list[0].gain");
    AddParam("list[0].pan");
    auto& lone = AddParam("list[1].pan");
    AddString("list[1].gain"); // another kind where the layout has a parameter
    BuildModel();
    ASSERT_TRUE(Run("list[1].pan = 7;")) << log.All();
    EXPECT_EQ(lone.GetValue(), 7.0);
    // The type promises a parameter here but the object is a string, so the member exists for the
    // compiler and is detached at run time.
    EXPECT_FALSE(Run("list[1].gain = 1;"));
    EXPECT_TRUE(log.Contains("Exception: Dead object access")) << log.All();
}

TEST_F(ASScriptObjectModelTest, CollectionsFollowTheirCount)
{
    auto& list = AddCollection("list", 2);
    AddParam("list[0].gain");
    AddParam("list[1].gain");
    BuildModel();
    ASSERT_TRUE(engine.AddScriptSection("keep", "Pl::Param@ kept;", &log));
    ASSERT_TRUE(engine.BuildModule(&log)) << log.All();

    // The new object is added before the count grows, so it can be found when the elements are
    // brought up to date.
    auto& third = AddParam("list[2].gain");
    list.SetCount(3);
    // Also keeps a handle to a member of element 1, which the shrink below removes.
    ASSERT_TRUE(Run("list[2].gain = 6; @kept = list[1].gain;")) << log.All();
    EXPECT_EQ(third.GetValue(), 6.0);

    // The skin drops the objects of the removed elements along with the count.
    entries.erase(entries.begin() + 2, entries.end());
    list.SetCount(1);
    // The handle itself stays valid after its element is gone; using it raises an exception
    // instead of reaching a removed object.
    EXPECT_FALSE(Run("kept = 1;"));
    EXPECT_TRUE(log.Contains("Exception: Dead object access")) << log.All();
    log.entries.clear();
    EXPECT_FALSE(Run("list[1].gain = 1;"));
    EXPECT_TRUE(log.Contains("Exception: Index out of bounds")) << log.All();
}

TEST_F(ASScriptObjectModelTest, ProxiesAreLaidOutAsTheTypesThatThePreparationRegistered)
{
    // Members the preparation saw and the build does not find stay detached in their own places.
    auto& gain = AddParam("red.gain");
    AddParam("red.level");
    auto& name = AddString("red.name");
    // The types are fixed here with three members: gain, level and name.
    ASSERT_TRUE(model.Prepare(engine.GetEngine(), *this));
    // Removes red.level between the two steps. A build that laid out members from the remaining
    // entries would put name where the type has level.
    entries.erase(entries.begin() + 1);
    ASSERT_TRUE(model.Build(engine.GetEngine(), *this));
    ASSERT_TRUE(engine.BuildModule(&log)) << log.All();
    ASSERT_TRUE(Run("red.gain = 2; red.name = \"left\";")) << log.All();
    EXPECT_EQ(gain.GetValue(), 2.0);
    EXPECT_STREQ(name.GetValue(), "left");
    EXPECT_FALSE(Run("red.level = 1;"));
    EXPECT_TRUE(log.Contains("Exception: Dead object access")) << log.All();
}

TEST_F(ASScriptObjectModelTest, ObjectsPublishedAfterTheBuildLeaveTheLayoutOfCollectionRebuildsAlone)
{
    AddParam("a");
    auto& list = AddCollection("list", 1);
    AddParam("list[0].gain");
    BuildModel();
    // New members sorted before the collection would move it in a layout read from the objects.
    AddParam("a.pushed");
    AddParam("a.hover");
    auto& second = AddParam("list[1].gain");
    // The count change makes the collection rebuild its elements, which must use the layout from
    // the build and not one worked out from the present ids.
    list.SetCount(2);
    ASSERT_TRUE(Run("list[1].gain = 3;")) << log.All();
    EXPECT_EQ(second.GetValue(), 3.0);
}

TEST_F(ASScriptObjectModelTest, HandlesKeptAfterDisconnectAreDead)
{
    auto& p = AddParam("p");
    BuildModel();
    // The function is compiled while the model is connected, so what fails later is the write
    // through the handle, not the compile.
    ASSERT_TRUE(engine.AddScriptSection("keep", "Pl::Param@ kept; void use() { kept = 1; }", &log));
    ASSERT_TRUE(engine.BuildModule(&log)) << log.All();
    ASSERT_TRUE(Run("@kept = p;")) << log.All();
    model.Disconnect();
    EXPECT_FALSE(Run("use();"));
    EXPECT_TRUE(log.Contains("Exception: Dead object access")) << log.All();
    // The exception comes before any write, so the parameter keeps its initial 0.
    EXPECT_EQ(p.GetValue(), 0.0);
}

} // namespace
