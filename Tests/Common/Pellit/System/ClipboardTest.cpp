/*
 * Checks that the clipboard wrapper stores, lists and reads blocks under named formats and keeps
 * its count of openings balanced, also when opening fails. Both tests share the one instance. A
 * format iterator keeps the clipboard open while it lives, and reads made meanwhile use that same
 * opening.
 */
#include "Common/Pellit/System/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Kernel/Clipboard.h"

using Pellit::System::CClipboard;

TEST(ClipboardTest, StoresBlocksUnderNamedFormatsAndEnumeratesThem)
{
    CClipboard& clipboard = CClipboard::GetInstance();
    ASSERT_TRUE(clipboard.Clear());
    // Taken after the clear, so the change seen later comes from the stores.
    const uint32_t before = clipboard.GetSequenceNumber();
    EXPECT_FALSE(clipboard.SetData("x", 0, "zm-sys-a")); // fails before opening
    EXPECT_FALSE(clipboard.SetData(nullptr, 1, "zm-sys-a"));
    EXPECT_FALSE(clipboard.SetData("x", 1, nullptr));
    // The size includes the terminating null, which the length check in the loop relies on.
    EXPECT_TRUE(clipboard.SetData("one", 4, "zm-sys-a"));
    EXPECT_TRUE(clipboard.SetData("two!", 5, "zm-sys-b"));
    EXPECT_NE(clipboard.GetSequenceNumber(), before);
    EXPECT_TRUE(clipboard.IsFormatAvailable("zm-sys-b"));
    EXPECT_FALSE(clipboard.IsFormatAvailable("zm-sys-c"));
    EXPECT_FALSE(clipboard.IsFormatAvailable(nullptr));
    EXPECT_EQ(clipboard.GetOpenCount(), 0);

    std::unique_ptr<Pellit::Containers::IConstValueIterator<const char*>> formats(clipboard.GetFormats());
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(clipboard.GetOpenCount(), 1);
    std::vector<std::string> names;
    for (formats->First(); !formats->IsDone(); formats->Next()) {
        names.push_back(formats->GetValue());
        // Nested use keeps the one opening.
        std::unique_ptr<Pellit::Core::IConstBuffer> data(clipboard.GetData(formats->GetValue()));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(clipboard.GetOpenCount(), 1);
        EXPECT_EQ(data->GetSize(), std::strlen(static_cast<const char*>(data->GetData())) + 1);
    }
    // Formats are listed in the order they were stored.
    EXPECT_EQ(names, (std::vector<std::string>{"zm-sys-a", "zm-sys-b"}));
    // Destroying the iterator closes the clipboard.
    formats.reset();
    EXPECT_EQ(clipboard.GetOpenCount(), 0);
}

TEST(ClipboardTest, HeldByAnotherProcessFailsAndKeepsTheCountBalanced)
{
    CClipboard& clipboard = CClipboard::GetInstance();
    ZMSetClipboardHeldByOtherProcess(true);
    EXPECT_FALSE(clipboard.Clear());
    EXPECT_FALSE(clipboard.SetData("x", 2, "zm-sys-a"));
    EXPECT_EQ(clipboard.GetData("zm-sys-a"), nullptr);
    EXPECT_EQ(clipboard.GetFormats(), nullptr);
    // A failed opening must not be counted.
    EXPECT_EQ(clipboard.GetOpenCount(), 0);
    // The flag would otherwise outlast this test.
    ZMSetClipboardHeldByOtherProcess(false);
    EXPECT_TRUE(clipboard.Clear());
}
