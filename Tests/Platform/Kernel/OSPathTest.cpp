#include "Platform/Kernel/OSPath.h"

#include <gtest/gtest.h>

namespace {

TEST(OSPathTest, CodePagePathsBecomeUtf8AndBackWhereTheCodePageHasTheCharacters)
{
    struct Case
    {
        const char* layer;
        const char* system;
    } toSystem[] = {
        {"Images/knob.png", "Images/knob.png"},
        {"caf\xE9.png", "caf\xC3\xA9.png"},
        {"\x80 \xB5", "\xE2\x82\xAC \xC2\xB5"},                       // the euro sign and micro sign
        {"caf\xC3\xA9.png", "caf\xC3\xA9.png"},                       // already UTF-8: a name the system gave
        {"\xE6\x97\xA5.txt", "\xE6\x97\xA5.txt"},                     // the same, outside the code page
        {"\xC3(", "\xC3\x83("},                                       // no UTF-8: read as the code page
        {"caf\xE9/\xE6\x97\xA5.txt", "caf\xC3\xA9/\xE6\x97\xA5.txt"}, // each component on its own
    };
    for (const Case& c : toSystem)
        EXPECT_EQ(ZMPathToSystem(c.layer), c.system) << c.layer;

    const Case fromSystem[] = {
        {"knob.png", "knob.png"},
        {"caf\xE9.png", "caf\xC3\xA9.png"},
        {"\x80", "\xE2\x82\xAC"},
        {"\xE6\x97\xA5.txt", "\xE6\x97\xA5.txt"}, // kept whole: the code page lacks the character
        {"\xFF\xFE", "\xFF\xFE"},                 // no UTF-8: unchanged
        {"caf\xE9/\xE6\x97\xA5.txt", "caf\xC3\xA9/\xE6\x97\xA5.txt"},
    };
    for (const Case& c : fromSystem)
        EXPECT_EQ(ZMPathFromSystem(c.system), c.layer) << c.system;

    EXPECT_EQ(ZMSystemPath("\\skins\\caf\xE9\\a.png"), "/skins/caf\xC3\xA9/a.png");
    EXPECT_EQ(ZMPathToSystem(nullptr), "");
}

} // namespace
