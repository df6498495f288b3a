// SPDX-License-Identifier: GPL-3.0-or-later
// The one way work leaves the window's thread: outcomes land on the
// receiver's thread, a later job of a "latest only" runner cancels the one
// before and only the last lands, failures arrive as outcomes, the workers
// give way to the window, and a receiver that goes takes its workers along.

#include <QObject>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "app/shared/job_runner.h"
#include "window_support.h"

namespace {

using sp::JobControl;
using sp::JobFailure;
using sp::JobOutcome;
using sp::JobRunner;

// Waits, as a job that runs until it is told to stop.
int untilCancelled(const JobControl& control, std::atomic<bool>& started) {
    // The flag goes up before the first look at control, so a test that waits for it knows that
    // the job is running and no longer queued when it cancels.
    started = true;
    while (!control.cancelled()) {
        QThread::msleep(1);
    }
    return -1;
}

}  // namespace

class JobRunnerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outcomesLandOnTheReceiversThread() {
        QObject receiver;
        JobRunner runner(receiver, JobRunner::Keep::Every, 0);
        std::vector<int> landed;
        QThread* landedOn = nullptr;
        for (int i = 0; i < 20; ++i) {
            // The job and its landing each copy i, since the loop has moved on before they run.
            // For i = 3 the job returns 9, and the landing compares that with its own copy, so
            // swapped outcomes would show.
            runner.start([i](const JobControl&) { return i * i; },
                         [&, i](JobOutcome<int> outcome) {
                             QCOMPARE(outcome.failure, JobFailure::None);
                             QCOMPARE(*outcome.result, i * i);
                             landed.push_back(i);
                             landedOn = QThread::currentThread();
                         });
        }
        // The outcomes land on this thread, which has not turned its event loop since the first
        // start, so the runner is still busy even if workers have finished.
        QVERIFY(runner.busy());
        QTRY_COMPARE(landed.size(), 20u);
        QVERIFY(!runner.busy());
        QCOMPARE(landedOn, receiver.thread());
    }

    void aLaterJobCancelsTheOneBefore() {
        QObject receiver;
        JobRunner runner(receiver, JobRunner::Keep::Latest, 2);
        std::atomic<bool> started{false};
        std::atomic<bool> firstSawCancel{false};
        int landings = 0;
        int last = 0;
        // landings and last are plain ints because only landings, on this thread, write them;
        // started and firstSawCancel are written by the worker and therefore atomic.
        runner.start(
            [&](const JobControl& control) {
                const int r = untilCancelled(control, started);
                firstSawCancel = true;
                return r;
            },
            [&](JobOutcome<int>) { ++landings; });
        // The second job may start only once the first is running; otherwise the first could be
        // dropped while queued and firstSawCancel would stay false.
        QTRY_VERIFY(started.load());
        runner.start([](const JobControl&) { return 7; },
                     [&](JobOutcome<int> outcome) {
                         ++landings;
                         last = *outcome.result;
                     });
        QTRY_VERIFY(!runner.busy());
        QTRY_VERIFY(firstSawCancel.load());
        QTest::qWait(50);  // a landing of the first would have come by now
        QCOMPARE(landings, 1);
        QCOMPARE(last, 7);
    }

    void failuresArriveAsOutcomes() {
        QObject receiver;
        JobRunner runner(receiver, JobRunner::Keep::Every);
        std::vector<JobOutcome<int>> outcomes;
        // The return type is spelled out: a lambda that only throws would be deduced as void,
        // while the landing takes a JobOutcome<int>.
        runner.start([](const JobControl&) -> int { throw std::bad_alloc(); },
                     [&](JobOutcome<int> o) { outcomes.push_back(o); });
        runner.start([](const JobControl&) -> int { throw std::runtime_error("нет места"); },
                     [&](JobOutcome<int> o) { outcomes.push_back(o); });
        QTRY_COMPARE(outcomes.size(), 2u);
        QVERIFY(!outcomes[0].result);
        QCOMPARE(outcomes[0].failure, JobFailure::OutOfMemory);
        QVERIFY(!outcomes[1].result);
        QCOMPARE(outcomes[1].failure, JobFailure::Error);
        QCOMPARE(outcomes[1].error, QStringLiteral("нет места"));
    }

    void cancelledWorkLandsNothingAndShowsItsProgress() {
        QObject receiver;
        JobRunner runner(receiver, JobRunner::Keep::Every);
        std::atomic<bool> started{false};
        bool landed = false;
        runner.start(
            [&](const JobControl& control) {
                // The progress is set before untilCancelled() raises started, so 0.25 can be read
                // as soon as the test has seen the flag.
                control.setProgress(0.25);
                return untilCancelled(control, started);
            },
            [&](JobOutcome<int>) { landed = true; });
        QTRY_VERIFY(started.load());
        QCOMPARE(runner.progress(), 0.25);
        runner.cancel();
        // Checked without a wait: a cancelled job stops counting as busy at once, though its
        // worker may still be in its sleep.
        QVERIFY(!runner.busy());
        QTest::qWait(50);
        QVERIFY(!landed);
    }

    // A receiver that goes waits for its workers; what they would hand back
    // lands nowhere.
    void aReceiverThatGoesTakesItsWorkersAlong() {
        struct Receiver : QObject {
            // As a member, the runner is destroyed before the QObject base of its receiver, while
            // that base is still whole.
            JobRunner runner{*this, JobRunner::Keep::Every};
        };
        auto receiver = std::make_unique<Receiver>();
        std::atomic<bool> started{false};
        std::atomic<bool> ended{false};
        bool landed = false;
        receiver->runner.start(
            [&](const JobControl& control) {
                const int r = untilCancelled(control, started);
                ended = true;
                return r;
            },
            [&](JobOutcome<int>) { landed = true; });
        QTRY_VERIFY(started.load());
        receiver.reset();
        // No wait stands before this check: the destruction itself has to last until the worker is
        // out of the job, which writes to this test's locals by reference.
        QVERIFY(ended.load());
        QTest::qWait(50);
        QVERIFY(!landed);
    }

#if defined(Q_OS_LINUX)
    // The workers run niced, so that the window's thread comes first.
    void workersGiveWayToTheWindow() {
        QObject receiver;
        JobRunner runner(receiver, JobRunner::Keep::Every);
        // Nice values run from -20 to 19, so -100 can only mean that nothing has landed yet.
        int nice = -100;
        runner.start(
            [](const JobControl&) {
                // Linux keeps the nice value per thread, so the job asks for its own thread's id
                // from inside the worker.
                return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
            },
            [&](JobOutcome<int> outcome) { nice = *outcome.result; });
        QTRY_VERIFY(nice != -100);
        const int window = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
        // A window at 0 expects workers at 10; a window at 15 would give 25, which is capped at
        // 19, the highest nice value.
        QCOMPARE(nice, std::min(window + 10, 19));
    }
#endif
};

int main(int argc, char** argv) {
    return windowTestMain<JobRunnerTest>(argc, argv);
}

#include "job_runner_test.moc"
