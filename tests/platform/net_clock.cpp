// The run-time clock: _ftime and localtime give the wall clock's local time with milliseconds.
#include <QDateTime>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

TEST(NetClock, FtimeAndLocaltimeAgreeWithWallClock)
{
    const qint64 nBeforeMs = QDateTime::currentMSecsSinceEpoch();
    _timeb tb {};
    _ftime(&tb);
    const qint64 nAfterMs = QDateTime::currentMSecsSinceEpoch();

    const qint64 nMs = qint64(tb.time) * 1000 + tb.millitm;
    EXPECT_LT(tb.millitm, 1000);
    EXPECT_GE(nMs, nBeforeMs - 1);
    EXPECT_LE(nMs, nAfterMs + 1);

    // The broken-down local time names the same instant as Qt's local time.
    const std::tm* pLocal = std::localtime(&tb.time);
    ASSERT_NE(pLocal, nullptr);
    const QDateTime qt = QDateTime::fromSecsSinceEpoch(tb.time);
    EXPECT_EQ(pLocal->tm_year + 1900, qt.date().year());
    EXPECT_EQ(pLocal->tm_mon + 1, qt.date().month());
    EXPECT_EQ(pLocal->tm_mday, qt.date().day());
    EXPECT_EQ(pLocal->tm_hour, qt.time().hour());
    EXPECT_EQ(pLocal->tm_min, qt.time().minute());
    EXPECT_EQ(pLocal->tm_sec, qt.time().second());
}

} // namespace
