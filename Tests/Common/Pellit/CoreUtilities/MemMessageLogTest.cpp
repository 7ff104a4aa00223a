/*
 * Checks an in-memory message log. Messages arrive with a level, a text and a depth, those beyond
 * the depth limit are dropped, and the rest can be counted, removed by level or printed in the
 * order they came.
 */
#include <gtest/gtest.h>

#include "Common/Pellit/CoreUtilities/MemMessageLog.h"

using Pellit::CoreUtilities::CMemMessageLog;

namespace {

TEST(MemMessageLogTest, CountsPerLevelAndRemovesKeepingOrder)
{
    CMemMessageLog log;
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(log.CountLevel(0), 0u);
    Pellit::Core::IMessageLog& face = log;
    face.AddMessage(0, "first", 0);
    face.AddMessage(1, "warned", 0xFFFFFFFFu); // every depth is accepted by a fresh log
    face.AddMessage(0, "second", 5);
    EXPECT_EQ(log.CountLevel(0), 2u);
    EXPECT_EQ(log.CountLevel(1), 1u);
    EXPECT_EQ(log.Count(), 3u);
    // Removes the first and third records, so the warning moves up from index 1 to index 0.
    log.RemoveLevel(0);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_STREQ(log.GetRecord(0).text.c_str(), "warned");
    log.Clear();
    EXPECT_EQ(log.Count(), 0u);
}

TEST(MemMessageLogTest, MessagesDeeperThanTheMaximumAreDropped)
{
    CMemMessageLog log;
    // The limit is inclusive: depth 1 is kept and depth 2 is dropped.
    log.SetMaxDepth(1);
    log.AddMessage(2, "kept", 1);
    log.AddMessage(2, "dropped", 2);
    log.AddMessage(2, nullptr, 0); // a null text is stored as ""
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_STREQ(log.GetRecord(1).text.c_str(), "");
}

TEST(MemMessageLogTest, PrintsLevelNamesWithPlainMessagesForOtherLevels)
{
    EXPECT_STREQ(CMemMessageLog::GetLevelName(0), "Error");
    EXPECT_STREQ(CMemMessageLog::GetLevelName(1), "Warning");
    EXPECT_STREQ(CMemMessageLog::GetLevelName(2), "Info");
    EXPECT_STREQ(CMemMessageLog::GetLevelName(7), "Message");

    CMemMessageLog log;
    log.AddMessage(7, "plain", 0);
    log.AddMessage(0, "Fatal error: skin loading failed", 0);
    // Capturing has to begin before Print() writes. The expected text shows that the level name is
    // put in front even when the message itself already mentions an error.
    testing::internal::CaptureStdout();
    log.Print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Message: plain\nError: Fatal error: skin loading failed\n");
}

} // namespace
