/*
 * Drives the clipboard and the movable global memory blocks that carry its data. Formats are
 * registered, blocks are handed over while the clipboard is open, and the contents are then
 * enumerated and read back in the order they were placed. Other cases cover a clipboard held
 * elsewhere and blocks of size zero.
 */
#include "Platform/Kernel/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "Platform/Kernel/GlobalMemory.h"

namespace {

// Copies the text with its terminator into a movable block and unlocks it before returning. Once
// SetClipboardData succeeds the clipboard owns the block, so the callers do not free it.
HGLOBAL Block(const char* text)
{
    SIZE_T n = std::strlen(text) + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(memory), text, n);
    GlobalUnlock(memory);
    return memory;
}

} // namespace

TEST(ClipboardTest, FormatsKeepTheirOrderAndRegisteredNamesKeepTheirIds)
{
    const UINT a = RegisterClipboardFormatA("ZM test format A");
    const UINT b = RegisterClipboardFormatA("ZM test format B");
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterClipboardFormatA("zm TEST format a"), a);
    EXPECT_EQ(RegisterClipboardFormatA(nullptr), 0u);
    char name[8];
    // The 8-byte buffer holds 7 characters and the terminator, so the name is cut; the result does
    // not count the terminator.
    EXPECT_EQ(GetClipboardFormatNameA(a, name, sizeof(name)), 7);
    EXPECT_STREQ(name, "ZM test");
    // CF_TEXT is a predefined format and has no registered name.
    EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, sizeof(name)), 0);

    ASSERT_TRUE(OpenClipboard(nullptr));
    const DWORD before = GetClipboardSequenceNumber();
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_NE(SetClipboardData(b, Block("bee")), nullptr);
    EXPECT_NE(SetClipboardData(a, Block("ay")), nullptr);
    EXPECT_GT(GetClipboardSequenceNumber(), before);
    EXPECT_EQ(EnumClipboardFormats(0), b);
    EXPECT_EQ(EnumClipboardFormats(b), a);
    EXPECT_EQ(EnumClipboardFormats(a), 0u);
    HANDLE data = GetClipboardData(a);
    ASSERT_NE(data, nullptr);
    // Two letters and the terminator make 3 bytes.
    EXPECT_EQ(GlobalSize(data), 3u);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "ay");
    GlobalUnlock(data);
    SetClipboardData(a, Block("again")); // replaces, keeps the place
    EXPECT_EQ(CountClipboardFormats(), 2);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(a), nullptr); // only while open
    EXPECT_EQ(EnumClipboardFormats(0), 0u);
    EXPECT_TRUE(IsClipboardFormatAvailable(a));
    EXPECT_FALSE(CloseClipboard());
}

TEST(ClipboardTest, HeldByAnotherOpenerOrProcess)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Starts as true so that the check passes only if the thread ran and was refused.
    bool otherThreadOpened = true;
    std::thread([&] { otherThreadOpened = OpenClipboard(nullptr) != FALSE; }).join();
    EXPECT_FALSE(otherThreadOpened);
    CloseClipboard();

    ZMSetClipboardHeldByOtherProcess(true);
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    // Must be switched back, or the following opens would be refused as well.
    ZMSetClipboardHeldByOtherProcess(false);
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();
}

TEST(GlobalMemoryTest, SizesAndLocks)
{
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_EQ(GlobalLock(empty), nullptr);
    // GlobalFree returns null on success.
    EXPECT_EQ(GlobalFree(empty), nullptr);
    HGLOBAL zeroed = GlobalAlloc(GHND, 4);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(zeroed));
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
    EXPECT_FALSE(GlobalUnlock(zeroed)); // the last lock is gone
    GlobalFree(zeroed);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
}
