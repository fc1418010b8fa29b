// Thread timers: ids, callbacks from whatever loop runs (message boxes included), killing.
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

#include "GuiKit.h"

using namespace guitest;

namespace {

struct Fired {
    HWND hWnd;
    UINT nMsg;
    UINT_PTR nID;
};
std::vector<Fired> g_fired;
UINT_PTR g_nSelfKilling = 0;

void RecordProc(HWND hWnd, UINT nMsg, UINT_PTR nID, DWORD)
{
    g_fired.push_back(Fired { hWnd, nMsg, nID });
}

void SelfKillingProc(HWND, UINT, UINT_PTR nID, DWORD)
{
    g_fired.push_back(Fired { nullptr, WM_TIMER, nID });
    KillTimer(nullptr, g_nSelfKilling);
}

// The keep-alive's way: every firing kills its timer and sets a new one.
UINT_PTR g_nRestarting = 0;

void RestartingProc(HWND, UINT, UINT_PTR nID, DWORD)
{
    g_fired.push_back(Fired { nullptr, WM_TIMER, nID });
    KillTimer(nullptr, g_nRestarting);
    g_nRestarting = SetTimer(nullptr, 0, 100, RestartingProc);
}

size_t CountOf(UINT_PTR nID)
{
    return size_t(
        std::count_if(g_fired.begin(), g_fired.end(), [nID](const Fired& f) { return f.nID == nID; }));
}

class GuiTimer : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseResources();
        g_fired.clear();
    }
};

TEST_F(GuiTimer, RepeatsWithItsIdUntilKilled)
{
    EXPECT_FALSE(KillTimer(nullptr, 987654)); // unknown: harmless
    const UINT_PTR a = SetTimer(nullptr, 0, 20, RecordProc);
    const UINT_PTR b = SetTimer(nullptr, 0, 20, RecordProc);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(QTest::qWaitFor([&] { return CountOf(a) >= 3 && CountOf(b) >= 3; }, 5000));
    EXPECT_TRUE(KillTimer(nullptr, a));
    EXPECT_FALSE(KillTimer(nullptr, a));
    const size_t nA = CountOf(a);
    QTest::qWait(100);
    EXPECT_EQ(CountOf(a), nA);
    EXPECT_GT(CountOf(b), 3u);
    KillTimer(nullptr, b);
    for (const Fired& f : g_fired) {
        EXPECT_EQ(f.hWnd, nullptr);
        EXPECT_EQ(f.nMsg, WM_TIMER);
    }
}

TEST_F(GuiTimer, CallbackMayKillItsOwnTimer)
{
    g_nSelfKilling = SetTimer(nullptr, 0, 10, SelfKillingProc);
    ASSERT_NE(g_nSelfKilling, 0u);
    QTest::qWait(150);
    EXPECT_EQ(CountOf(g_nSelfKilling), 1u);
}

// The keep-alive case: the timer fires inside a box, and inside a second box opened from it.
TEST_F(GuiTimer, FiresInsideMessageBoxesAndNestedOnes)
{
    const UINT_PTR nID = SetTimer(nullptr, 0, 20, RecordProc);
    size_t nAtFirst = 0, nAtSecond = 0, nInFirst = 0, nInSecond = 0;
    int nSecondResult = 0;
    Script script;
    script.When([] { return ActiveBox() != nullptr; }, [&] { nAtFirst = CountOf(nID); })
        .When([&] { return CountOf(nID) >= nAtFirst + 3; },
            [&] {
                nInFirst = CountOf(nID) - nAtFirst;
                nSecondResult = AfxMessageBox("second");
            })
        .When([] { return ActiveBox() && ActiveBox()->text() == QStringLiteral("second"); },
            [&] { nAtSecond = CountOf(nID); })
        .When([&] { return CountOf(nID) >= nAtSecond + 3; },
            [&] {
                nInSecond = CountOf(nID) - nAtSecond;
                Confirm(ActiveBox());
            })
        .When([] { return ActiveBox() && ActiveBox()->text() == QStringLiteral("first"); },
            [&] { Confirm(ActiveBox()); });
    script.Start();
    testing::internal::CaptureStderr();
    const int nFirstResult = AfxMessageBox("first");
    testing::internal::GetCapturedStderr();
    KillTimer(nullptr, nID);
    EXPECT_FALSE(script.TimedOut());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(nFirstResult, IDOK);
    EXPECT_EQ(nSecondResult, IDOK);
    EXPECT_GE(nInFirst, 3u);
    EXPECT_GE(nInSecond, 3u);
}

// Loose bounds: this only checks that the interval is the one asked for, not a speed.
TEST_F(GuiTimer, IntervalIsKept)
{
    QElapsedTimer clock;
    clock.start();
    const UINT_PTR nID = SetTimer(nullptr, 0, 200, RecordProc);
    EXPECT_TRUE(QTest::qWaitFor([&] { return CountOf(nID) >= 2; }, 5000));
    const qint64 nElapsed = clock.elapsed();
    KillTimer(nullptr, nID);
    EXPECT_GE(nElapsed, 390);
    EXPECT_LE(nElapsed, 1500);
}

// Loose bounds, as above.
TEST_F(GuiTimer, SetAnewFromItsOwnCallbackWithAFreshIdEachTime)
{
    QElapsedTimer clock;
    clock.start();
    g_nRestarting = SetTimer(nullptr, 0, 100, RestartingProc);
    EXPECT_TRUE(QTest::qWaitFor([] { return g_fired.size() >= 3; }, 5000));
    const qint64 nElapsed = clock.elapsed();
    EXPECT_TRUE(KillTimer(nullptr, g_nRestarting));
    const size_t nFired = g_fired.size();
    QTest::qWait(250);
    EXPECT_EQ(g_fired.size(), nFired);
    EXPECT_GE(nElapsed, 290);
    EXPECT_LE(nElapsed, 1500);
    std::set<UINT_PTR> ids;
    for (const Fired& f : g_fired)
        ids.insert(f.nID);
    EXPECT_EQ(ids.size(), g_fired.size()); // each id fired once, then was killed
    EXPECT_EQ(ids.count(g_nRestarting), 0u);
}

// Killed and set again before it fired: the new timer counts its interval from its own start.
TEST_F(GuiTimer, SetAgainAfterAKillCountsFromTheNewStart)
{
    QElapsedTimer clock;
    clock.start();
    const UINT_PTR a = SetTimer(nullptr, 0, 300, RecordProc);
    QTest::qWait(200);
    EXPECT_TRUE(KillTimer(nullptr, a));
    const UINT_PTR b = SetTimer(nullptr, 0, 300, RecordProc);
    EXPECT_NE(a, b);
    EXPECT_TRUE(QTest::qWaitFor([&] { return CountOf(b) >= 1; }, 5000));
    const qint64 nElapsed = clock.elapsed();
    KillTimer(nullptr, b);
    EXPECT_EQ(CountOf(a), 0u);
    EXPECT_GE(nElapsed, 490);
    EXPECT_LE(nElapsed, 1500);
}

// The keep-alive under load: set anew many times within its interval, the timer fires only once a
// whole interval has passed since it was last set, and with the id that setting gave; a longer
// timer killed and followed by a shorter one does not hold the shorter one back.
TEST_F(GuiTimer, SetAnewOftenFiresOnlyAWholeIntervalAfterTheLastSetting)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> firedAt;
    static std::vector<qint64>* s_pFiredAt = nullptr;
    static QElapsedTimer* s_pClock = nullptr;
    s_pFiredAt = &firedAt;
    s_pClock = &clock;
    const TIMERPROC stamp = [](HWND, UINT, UINT_PTR nID, DWORD) {
        g_fired.push_back(Fired { nullptr, WM_TIMER, nID });
        s_pFiredAt->push_back(s_pClock->nsecsElapsed());
    };
    UINT_PTR nID = SetTimer(nullptr, 0, 200, stamp);
    qint64 nSetAt = clock.nsecsElapsed();
    for (int i = 0; i < 2000; ++i) {
        if (i % 100 == 0)
            QTest::qWait(10);
        if (!g_fired.empty())
            break; // only when the loop above was held up for a whole interval
        KillTimer(nullptr, nID);
        nID = SetTimer(nullptr, 0, 200, stamp);
        nSetAt = clock.nsecsElapsed();
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return !g_fired.empty(); }, 5000));
    EXPECT_TRUE(KillTimer(nullptr, nID));
    ASSERT_FALSE(firedAt.empty());
    EXPECT_EQ(g_fired.front().nID, nID);
    EXPECT_GE(firedAt.front() - nSetAt, 200 * 1000000LL);
    QTest::qWait(300);
    EXPECT_EQ(g_fired.size(), 1u) << "a killed timer fired";

    g_fired.clear();
    const UINT_PTR nLong = SetTimer(nullptr, 0, 3000, RecordProc);
    KillTimer(nullptr, nLong);
    const UINT_PTR nShort = SetTimer(nullptr, 0, 50, RecordProc);
    clock.restart();
    EXPECT_TRUE(QTest::qWaitFor([&] { return CountOf(nShort) >= 1; }, 5000));
    EXPECT_LE(clock.elapsed(), 2000);
    KillTimer(nullptr, nShort);
    EXPECT_EQ(CountOf(nLong), 0u);
}

} // namespace
