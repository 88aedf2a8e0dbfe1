// Restoring the recovery copies an ended process left (10,000 by default): the time to the last tab, and the longest the window goes without repainting or taking input meanwhile.
// Usage: restore_leftovers_bench [copies]
#include "BenchTiming.h"
#include "core/RecoveryFolder.h"
#include "core/platform/Platform.h"
#include "ui/DocumentSet.h"
#include "ui/RecoveryKeeper.h"
#include "ui/Uzelkated.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/resource.h>

using Clock = std::chrono::steady_clock;
using namespace zelkated;

namespace {

// The longest time between two events of one kind, from start() on.
class LongestGap
{
public:
    // Moves only the starting point, so that the time between construction and the start of the
    // measuring is not taken for a gap. The longest gap and the count are kept.
    void start() { m_last = Clock::now(); }
    void tick()
    {
        const auto now = Clock::now();
        // Started at 0 with ticks at 5, 30 and 36 ms, the gaps are 5, 25 and 6, and the longest is
        // 25 ms.
        m_longest = std::max(m_longest, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
        ++m_ticks;
    }
    double longest() const { return m_longest; }
    long ticks() const { return m_ticks; }

private:
    Clock::time_point m_last = Clock::now();
    double m_longest = 0;
    long m_ticks = 0;
};

// Records the window's paint events.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *window, LongestGap *gap) : m_window(window), m_gap(gap) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // As a filter on the application this sees events for every kind of object, so the widget
        // check must come before the cast. Paints of child widgets count for their window; those
        // of the question box do not, as it is a window of its own.
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window)
            m_gap->tick();
        return false;
    }

private:
    QWidget *m_window;
    LongestGap *m_gap;
};

// The CPU time of the calling thread: on a shared machine the wall time
// says more about the other programs.
double threadSeconds()
{
    // Both readings of a difference must come from the same thread. RUSAGE_THREAD is particular to
    // Linux.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir state;
    // Must be set before recoveryFolderPath() is asked, so that the copies can go to the temporary
    // directory and not among the user's own.
    platform::setEnvironmentVariable("XDG_STATE_HOME", state.path().toStdString());
    const RecoveryFolder folder(recoveryFolderPath());
    RecoveryOwner ended = thisRecoveryOwner();
    // With another start value the owner no longer equals this process, so the copies count as
    // someone else's.
    ended.process.started += 1;
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    for (int k = 1; k <= count; ++k) {
        const RecoveryCopy copy{"MODULE M" + std::to_string(k) + ";\r\nEND M" + std::to_string(k) + ".\r\n", "", "", "\r\n", now};
        if (!folder.write({ended, static_cast<unsigned long long>(k)}, copy)) {
            std::fprintf(stderr, "cannot write in %s\n", folder.path().c_str());
            return 1;
        }
    }

    TfrmZelkatEd window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "the window was not shown\n");
    RecoveryKeeper keeper(window.documents(), folder);

    LongestGap paints;
    LongestGap turns;
    PaintWatch watch(&window, &paints);
    // Each timeout shows that the event loop had its turn. An idle loop already gives gaps of
    // about 5 ms, so that is the floor of the figure for input.
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { turns.tick(); });
    Clock::time_point begin;
    double cpuBegin = 0;
    // Yes, as soon as the question is up.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            std::fprintf(stderr, "no question\n");
            std::exit(1);
        }
        // The clocks start right before the click, so writing the copies and putting up the
        // question are not in the figures.
        begin = Clock::now();
        cpuBegin = threadSeconds();
        paints.start();
        turns.start();
        app.installEventFilter(&watch);
        heartbeat.start(5);
        box->button(QMessageBox::Yes)->click();
    });
    keeper.offerLeftovers(&window);
    // The heartbeat must still run here: it wakes the wait every 5 ms or so, and isRestoring() is
    // looked at again even when no other event comes.
    while (keeper.isRestoring())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double total = secondsSince(begin);
    const double cpu = threadSeconds() - cpuBegin;
    heartbeat.stop();
    // Taken off so that later paints add nothing to the gaps.
    app.removeEventFilter(&watch);

    std::printf("%d copies restored: last tab after %.0f ms (the window's thread busy %.0f ms of them), %zu tabs\n",
                count, total * 1e3, cpu * 1e3, std::size_t(window.documents()->documents().size()));
    std::printf("longest without a repaint: %.1f ms (%ld paints); without taking input: %.1f ms\n",
                paints.longest() * 1e3, paints.ticks(), turns.longest() * 1e3);
    keeper.endSession();
    return 0;
}
