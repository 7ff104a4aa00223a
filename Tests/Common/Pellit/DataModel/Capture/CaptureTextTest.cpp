/*
 * Exercises a text value that announces changes and gestures to its listeners directly, with no
 * thread or timer between. Counters attached to its three event providers are read and reset after
 * each step, so every expectation covers that step alone. Setting, assigning and copying the text
 * differ in whom they tell and what they carry over.
 */
#include "Common/Pellit/DataModel/Capture/CaptureText.h"

#include <gtest/gtest.h>

#include "Support/CountingNotify.h"

using Pellit::DataModel::CCaptureText;

namespace {

// The counters are attached on construction, so anything done to the text earlier goes uncounted.
struct Listened
{
    explicit Listened(CCaptureText& text)
    {
        text.GetValueChangedEventProvider().AddNotify(&changes);
        text.GetCaptureEventProvider().AddNotify(&captures);
        text.GetReleaseEventProvider().AddNotify(&releases);
    }
    ZMTest::CCountingNotify changes, captures, releases;
};

TEST(CaptureTextTest, EverySetNotifiesAndNullIsTheEmptyText)
{
    CCaptureText text(nullptr);
    EXPECT_STREQ(text.GetValue(), "");
    EXPECT_FALSE(text.IsCaptured());
    Listened heard(text);
    text.SetValue("a");
    text.SetValue("a");
    EXPECT_EQ(heard.changes.Take(), 2);
    text.SetValue(nullptr);
    EXPECT_STREQ(text.GetValue(), "");
    EXPECT_EQ(heard.changes.Take(), 1);
    // Plain assignment tells nobody.
    text = "quiet";
    EXPECT_STREQ(text.GetValue(), "quiet");
    EXPECT_EQ(heard.changes.Take(), 0);
}

TEST(CaptureTextTest, GesturesDoNotNest)
{
    CCaptureText text("t");
    Listened heard(text);
    // Without a gesture in progress a release is ignored, so listeners never hear an end without a
    // beginning.
    text.Release();
    EXPECT_EQ(heard.releases.Take(), 0);
    text.Capture();
    text.Capture();
    EXPECT_EQ(heard.captures.Take(), 1);
    text.SetValue("while captured");
    EXPECT_EQ(heard.changes.Take(), 1);
    text.Release();
    text.Release();
    EXPECT_EQ(heard.releases.Take(), 1);
}

TEST(CaptureTextTest, ACopyTakesTheTextOnly)
{
    CCaptureText original("kept");
    Listened heard(original);
    original.Capture();
    // The original is captured and listened to at this point, so the copy shows that neither the
    // gesture nor the listeners come along.
    CCaptureText copy(original);
    EXPECT_STREQ(copy.GetValue(), "kept");
    EXPECT_FALSE(copy.IsCaptured());
    copy.SetValue("changed");
    EXPECT_EQ(heard.changes.Take(), 0);
    EXPECT_STREQ(original.GetValue(), "kept");
}

} // namespace
