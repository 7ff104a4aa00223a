/*
 * Checks that packing puts the first argument in the low bits and that coordinates unpack with
 * their sign.
 */
#include "Platform/Win32/WinTypes.h"

#include <gtest/gtest.h>

TEST(WinTypes, PackingHelpersMatchTheWin32Layout)
{
    EXPECT_EQ(MAKELONG(0x1234, 0xABCD), static_cast<LONG>(0xABCD1234u));
    EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(static_cast<WORD>(-5), 7)), -5);
    EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(3, static_cast<WORD>(-9))), -9);
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
}
