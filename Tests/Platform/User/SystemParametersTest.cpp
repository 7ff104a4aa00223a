/*
 * Checks that the non-client metrics carry the default GUI font for both accepted structure sizes,
 * and that mismatched sizes and a null buffer are refused.
 */
#include <gtest/gtest.h>

#include "Platform/User/SystemParameters.h"

namespace {

TEST(UserSystemParameters, NonClientMetricsGiveTheMessageFontInBothSizes)
{
    LOGFONTA gui{};
    ASSERT_TRUE(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui));
    for (UINT size : {NONCLIENTMETRICSA_V1_SIZE, static_cast<UINT>(sizeof(NONCLIENTMETRICSA))}) {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = size;
        // A marker in the last field, which the older structure lacks: it must survive the shorter
        // call and be overwritten with 0 by the full one.
        metrics.iPaddedBorderWidth = 77;
        ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, size, &metrics, 0));
        EXPECT_STREQ(metrics.lfMessageFont.lfFaceName, gui.lfFaceName);
        EXPECT_EQ(metrics.lfMessageFont.lfHeight, gui.lfHeight);
        // The older form is written only up to its own end.
        EXPECT_EQ(metrics.iPaddedBorderWidth, size == NONCLIENTMETRICSA_V1_SIZE ? 77 : 0);
    }
    NONCLIENTMETRICSA wrong{};
    wrong.cbSize = 100;
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &wrong, 0));
    // With cbSize valid again, the failure below comes from the size argument of 12 disagreeing
    // with it.
    wrong.cbSize = NONCLIENTMETRICSA_V1_SIZE;
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 12, &wrong, 0));
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, nullptr, 0));
}

} // namespace
