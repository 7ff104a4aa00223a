/*
 * Checks font descriptions, the GDI fonts made from them and the manager that shares font handles.
 * A description is a set of values that announces changes; CreateFontFromDescription and
 * ReadFontDescription convert between it and a LOGFONT. CFont owns a handle and remakes it after a
 * change, while CSharedFont obtains its handle through a manager that counts the users of equal
 * descriptions. Deleted handles are recognised by GetObjectType returning 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Graphics/Font.h"

using namespace Pellit::Graphics;

namespace {

// Counts notifications; it has to outlive the command that points to it.
struct Counter
{
    void Hit() { ++count; }
    int count = 0;
};

// Returns the values the font was requested with, not those of the face the system finally picks.
// If the call fails, the structure stays zeroed.
LOGFONTA Read(HFONT font)
{
    LOGFONTA lf{};
    GetObjectA(font, sizeof(lf), &lf);
    return lf;
}

} // namespace

TEST(FontDescriptionTest, SettersAndAssignNotifyOnlyRealChanges)
{
    CFontDescription description;
    Counter counter;
    Pellit::Core::TCommand<Counter> listener(&counter, &Counter::Hit);
    description.GetEvents().AddNotify(&listener);
    // Both values are the defaults already, so nothing may be announced.
    description.SetHeight(0);
    description.SetEscapement(0.0f);
    EXPECT_EQ(counter.count, 0);
    description.SetHeight(12);
    EXPECT_EQ(counter.count, 1);
    // NaN compares unequal to everything, itself included, so a plain inequality test would
    // announce a change on each call.
    description.SetEscapement(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(counter.count, 1) << "a NaN is never a change";

    CFontDescription same(description);
    description.Assign(same);
    EXPECT_EQ(counter.count, 1);
    // Several fields differ from the description, the height of 12 among them, yet Assign must
    // announce them together.
    CFontDescription other;
    other.SetFaceName("DejaVu Sans");
    other.SetWeight(700);
    other.SetItalic(true);
    description.Assign(other);
    EXPECT_EQ(counter.count, 2) << "one notification for the whole copy";
    EXPECT_TRUE(CFontDescription::Equals(description, other));
    // The listener is destroyed before the description, so it must be removed while both exist.
    description.GetEvents().RemoveNotify(&listener);
}

TEST(FontDescriptionTest, HashIsFnv1aOfTheFaceNameFolded)
{
    CFontDescription description;
    // The default description gives the FNV-1a start value 0xcbf29ce484222325 with its high half
    // folded into the low: 0x84222325 ^ 0xcbf29ce4 = 0x4fd0bfc1, high half unchanged.
    EXPECT_EQ(CFontDescription::Hash(description), 0xcbf29ce44fd0bfc1ull);
    description.SetFaceName("a");
    // FNV-1a 64 of "a" is 0xaf63dc4c8601ec8c.
    EXPECT_EQ(CFontDescription::Hash(description), 0xaf63dc4c8601ec8cull ^ (0xaf63dc4c8601ec8cull >> 32));
    // The height is not hashed. Descriptions that differ only in size therefore collide, and
    // Equals has to tell them apart; equal descriptions still get equal hashes.
    description.SetHeight(30);
    EXPECT_EQ(CFontDescription::Hash(description), 0xaf63dc4c8601ec8cull ^ (0xaf63dc4c8601ec8cull >> 32));
    CFontDescription upper;
    upper.SetFaceName("A");
    upper.SetHeight(30);
    EXPECT_FALSE(CFontDescription::Equals(description, upper)) << "face names compare exactly";
}

TEST(FontTest, LogFontFromDescription)
{
    // One quality value, the byte it becomes in the LOGFONT, and the value read back from the
    // font.
    struct Case
    {
        int32_t quality;
        BYTE lfQuality;
        int32_t readBack;
    };
    // The numbers differ between the two sides, 1 becoming 4 and 2 becoming 5. An unknown value
    // such as 7 falls back to 0, so it does not survive the round trip.
    for (const Case c : {Case{0, 0, 0}, Case{1, 4, 1}, Case{2, 5, 2}, Case{3, 3, 3}, Case{7, 0, 0}}) {
        SCOPED_TRACE(c.quality);
        CFontDescription description;
        description.SetQuality(c.quality);
        description.SetEscapement(90.0f);
        HFONT font = CreateFontFromDescription(description);
        const LOGFONTA lf = Read(font);
        EXPECT_EQ(lf.lfQuality, c.lfQuality);
        // LOGFONT counts tenths of a degree, so 90.0 is stored as 900. Escapement and orientation
        // are set alike because GDI's compatible graphics mode expects them to match.
        EXPECT_EQ(lf.lfEscapement, 900);
        EXPECT_EQ(lf.lfOrientation, 900);
        CFontDescription back;
        ReadFontDescription(font, back);
        EXPECT_EQ(back.GetQuality(), c.readBack);
        EXPECT_FLOAT_EQ(back.GetEscapement(), 90.0f);
        DeleteObject(font);
    }
    LOGFONTA proof{};
    // This quality has no counterpart in a description and must read back as the default 0.
    proof.lfQuality = PROOF_QUALITY;
    proof.lfEscapement = 450;
    HFONT font = CreateFontIndirectA(&proof);
    CFontDescription back;
    ReadFontDescription(font, back);
    EXPECT_EQ(back.GetQuality(), 0);
    EXPECT_FLOAT_EQ(back.GetEscapement(), 45.0f);
    DeleteObject(font);

    CFontDescription rounding;
    // 12.34 degrees are 123.4 tenths, and the fraction is lost.
    rounding.SetEscapement(12.34f);
    HFONT rounded = CreateFontFromDescription(rounding);
    EXPECT_EQ(Read(rounded).lfEscapement, 123);
    DeleteObject(rounded);
}

TEST(FontTest, LongFaceNamesAreCutAndTerminated)
{
    // The name field holds 32 characters including the terminator, so 40 are cut to 31. A name of
    // exactly 31, tested below, must come through whole.
    const std::string name(40, 'F');
    CFontDescription description;
    description.SetFaceName(name.c_str());
    HFONT font = CreateFontFromDescription(description);
    ASSERT_NE(font, nullptr);
    const LOGFONTA lf = Read(font);
    EXPECT_EQ(lf.lfFaceName[LF_FACESIZE - 1], '\0');
    EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, 'F'));
    DeleteObject(font);

    CFontDescription exact;
    exact.SetFaceName(std::string(31, 'G').c_str());
    HFONT exactFont = CreateFontFromDescription(exact);
    EXPECT_EQ(std::string(Read(exactFont).lfFaceName), std::string(31, 'G'));
    DeleteObject(exactFont);
}

// Converting a float outside the integer range is undefined in C++, so such angles must be caught
// before the conversion. They give 0 instead of some arbitrary rotation.
TEST(FontTest, HugeOrInvalidEscapementsGiveNoRotation)
{
    for (float e : {1e30f, -1e30f, std::numeric_limits<float>::infinity()}) {
        CFontDescription description;
        description.SetEscapement(e);
        HFONT font = CreateFontFromDescription(description);
        EXPECT_EQ(Read(font).lfEscapement, 0);
        DeleteObject(font);
    }
}

TEST(FontTest, OwnFontRemakesItsHandleAfterAChange)
{
    CFontDescription description;
    description.SetHeight(-12);
    CFont font(description);
    HFONT first = font.GetNativeFont();
    EXPECT_EQ(font.GetNativeFont(), first);
    // The handle is replaced at the next GetNativeFont and the old one is deleted, so a caller
    // must not keep a handle across a change.
    font.SetHeight(-20);
    HFONT second = font.GetNativeFont();
    EXPECT_EQ(Read(second).lfHeight, -20);
    EXPECT_EQ(GetObjectType(first), 0u) << "the old handle is deleted";
    // Detaching passes ownership to the caller, who must now delete the handle.
    HFONT detached = font.DetachNativeFont();
    EXPECT_EQ(detached, second);
    EXPECT_NE(GetObjectType(detached), 0u);
    DeleteObject(detached);

    // The clone is made from the description, so it works although the font has just given its
    // handle away.
    std::unique_ptr<IFont> clone(font.Clone());
    EXPECT_EQ(clone->GetHeight(), -20);
}

TEST(FontManagerTest, EqualDescriptionsShareOneHandle)
{
    CFontManager manager;
    CFontDescription description;
    description.SetFaceName("DejaVu Sans");
    description.SetHeight(-13);
    // Allocated by hand so that the test decides when each user goes away; the manager has to
    // outlive both.
    auto* a = new CSharedFont(manager, description);
    auto* b = new CSharedFont(manager, description);
    HFONT handle = a->GetNativeFont();
    EXPECT_EQ(b->GetNativeFont(), handle);
    EXPECT_EQ(manager.GetShareCount(description), 2);

    b->SetHeight(-30);
    // The changed font leaves the shared entry and gets one of its own. The other font keeps its
    // handle, and the count for the first description drops from 2 to 1.
    HFONT changed = b->GetNativeFont();
    EXPECT_NE(changed, handle);
    EXPECT_EQ(a->GetNativeFont(), handle);
    EXPECT_EQ(manager.GetShareCount(description), 1);

    // Each handle dies with its last user, and the manager is left without entries.
    delete b;
    EXPECT_EQ(GetObjectType(changed), 0u);
    delete a;
    EXPECT_EQ(GetObjectType(handle), 0u);
    EXPECT_EQ(manager.GetEntryCount(), 0u);
}

TEST(FontManagerTest, DefaultFontReadsTheStockGuiFont)
{
    CFontDescription stock;
    ReadFontDescription(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), stock);
    EXPECT_TRUE(CFontDescription::Equals(GetDefaultFontDescription(), stock));
    EXPECT_NE(GetDefaultFont().GetNativeFont(), nullptr);
    // The clone joins the default font's entry instead of creating a second handle, so destroying
    // it must leave the default font usable.
    std::unique_ptr<IFont> clone(GetDefaultFont().Clone());
    EXPECT_EQ(clone->GetNativeFont(), GetDefaultFont().GetNativeFont()) << "shared through the manager";
}
