// Typing while recovery copies are kept or the module is checked: the longest keystroke-to-paint delay with and without them, 20 documents, one of 10 MB.
// Usage: keystroke_bench [folder for the copies]; run it under a display (xvfb-run) or QT_QPA_PLATFORM=offscreen.
#include "BenchTiming.h"
#include "core/RecoveryFolder.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/RecoveryKeeper.h"
#include "ui/TypingCheck.h"
#include "ui/Uzelkated.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kDocuments = 20;
constexpr std::size_t kLargeBytes = 10u << 20;
constexpr int kRounds = 3;
constexpr Milliseconds kKeyGap{40};
constexpr Milliseconds kSteady{6000}; // longer than the longest wait for a copy while typing goes on
constexpr int kBursts = 6;
constexpr int kBurstKeys = 25;

// When each key is pressed: a stretch of steady typing, then bursts whose
// pauses end around the moment the copy after the last key is taken.
std::vector<Milliseconds> keyTimes()
{
    std::vector<Milliseconds> times;
    Milliseconds at{0};
    for (; at < kSteady; at += kKeyGap)
        times.push_back(at);
    for (int burst = 0; burst < kBursts; ++burst) {
        at += Milliseconds(1000 + 20 * burst);
        for (int key = 0; key < kBurstKeys; ++key, at += kKeyGap)
            times.push_back(at);
    }
    return times;
}

// Presses keys on a target at given moments, as a typist would whether or not
// the program keeps up, and measures each key from the moment it was due to
// the end of the first paint of the view after the key was handled.
class Typist : public QObject
{
public:
    Typist(DocumentEditor *target, std::vector<Milliseconds> times)
        : m_target(target)
        , m_times(std::move(times))
    {
        m_target->installEventFilter(this);
        m_target->viewport()->installEventFilter(this);
        m_clock.setTimerType(Qt::PreciseTimer);
        connect(&m_clock, &QTimer::timeout, this, &Typist::pressDueKeys);
    }

    // Types every key and returns each one's delay.
    std::vector<double> type()
    {
        m_start = Clock::now();
        m_clock.start(1);
        while (m_delays.size() < m_times.size())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_clock.stop();
        return m_delays;
    }

private:
    void pressDueKeys()
    {
        const Milliseconds now = Clock::now() - m_start;
        for (; m_next < m_times.size() && m_times[m_next] <= now; ++m_next) {
            const QString text(QChar('a' + int(m_next % 26)));
            QApplication::postEvent(m_target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A + int(m_next % 26), Qt::NoModifier, text));
            QApplication::postEvent(m_target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A + int(m_next % 26), Qt::NoModifier, text));
            m_posted.push_back(m_times[m_next]);
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_target && event->type() == QEvent::KeyPress && !m_posted.empty()) {
            m_handled.push_back(m_posted.front());
            m_posted.pop_front();
        } else if (watched == m_target->viewport() && event->type() == QEvent::Paint && !m_painting) {
            // The paint itself counts: it is done here, and the event taken.
            m_painting = true;
            QApplication::sendEvent(watched, event);
            m_painting = false;
            const Milliseconds now = Clock::now() - m_start;
            for (const Milliseconds due : m_handled)
                m_delays.push_back((now - due).count());
            m_handled.clear();
            return true;
        }
        return false;
    }

    DocumentEditor *m_target;
    const std::vector<Milliseconds> m_times;
    QTimer m_clock;
    Clock::time_point m_start;
    std::size_t m_next = 0;
    std::deque<Milliseconds> m_posted;  // pressed, not yet handled
    std::vector<Milliseconds> m_handled; // handled, not yet painted
    std::vector<double> m_delays;
    bool m_painting = false;
};

std::string largeSource()
{
    std::string text = "MODULE Grande;\r\nVAR Total: INTEGER;\r\nBEGIN\r\n";
    for (int i = 0; text.size() < kLargeBytes; ++i)
        text += "    Total := Total + " + std::to_string(i) + "; (* suma *)\r\n";
    return text + "END Grande.\r\n";
}

bool writeFile(const QString &path, const std::string &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// What runs beside the typing: nothing, the recovery copies, or the check
// while typing with the gm2 adapter (each pause of the bursts starts a check
// of the large module, which the next key stops).
enum class Beside { Nothing, Copies, Checks };

// One round in a fresh window: every document modified, then the keys typed
// into the large one. The delays of its keys, in ms.
std::vector<double> typingRound(const QStringList &files, Beside beside)
{
    TfrmZelkatEd window;
    window.typingCheck()->setEnabled(beside == Beside::Checks);
    if (beside == Beside::Checks)
        window.CompilerDir = ZELKATED_SOURCE_DIR "/toolchains/gm2";
    std::unique_ptr<RecoveryKeeper> keeper;
    if (beside == Beside::Copies)
        keeper = std::make_unique<RecoveryKeeper>(window.documents(),
                                                  zelkated::RecoveryFolder(zelkated::recoveryFolderPath()));
    window.resize(1000, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    DocumentTab *large = nullptr;
    for (const QString &file : files) {
        DocumentTab *document = window.documents()->open(file);
        QTest::keyClick(document->editor(), Qt::Key_X);
        if (file.endsWith("grande.mod"))
            large = document;
    }
    window.documents()->activate(large);
    large->editor()->setFocus();
    QTest::qWait(1500); // the first copies written
    std::vector<double> delays = Typist(large->editor(), keyTimes()).type();
    if (keeper)
        keeper->endSession();
    return delays;
}

void print(const char *what, const std::vector<double> &longest, const std::vector<double> &medians)
{
    const Spread s = spread(longest);
    std::printf("%-15s longest delay per round: min %6.1f ms, median %6.1f ms, max %6.1f ms; median delay %.1f ms\n",
                what, s.min, s.median, s.max, median(medians));
}

std::string loadAverage()
{
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toStdString() : "unknown";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The copies' disk decides how long a write takes, not the typing path.
    const QString parent = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QTemporaryDir scratch(parent + "/keystroke-bench-XXXXXX");
    if (!scratch.isValid())
        return 1;
    zelkated::platform::setEnvironmentVariable("XDG_STATE_HOME", (scratch.path() + "/state").toStdString());
    QStringList files;
    for (int k = 0; k + 1 < kDocuments; ++k) {
        files.append(scratch.path() + QStringLiteral("/m%1.mod").arg(k));
        if (!writeFile(files.back(), "MODULE M;\r\nBEGIN\r\n  x := 1;\r\nEND M.\r\n"))
            return 1;
    }
    files.append(scratch.path() + "/grande.mod");
    if (!writeFile(files.back(), largeSource()))
        return 1;

    std::printf("load average before: %s\n", loadAverage().c_str());
    std::vector<double> longest[3], medians[3];
    for (int round = 0; round < kRounds; ++round) {
        for (const Beside beside : {Beside::Nothing, Beside::Copies, Beside::Checks}) {
            const std::vector<double> delays = typingRound(files, beside);
            if (delays.empty())
                return 1;
            longest[int(beside)].push_back(spread(delays).max);
            medians[int(beside)].push_back(spread(delays).median);
        }
    }
    std::printf("%zu keys a round into the 10 MB document of %d, %d rounds each\n", keyTimes().size(), kDocuments, kRounds);
    print("alone", longest[int(Beside::Nothing)], medians[int(Beside::Nothing)]);
    print("with copies", longest[int(Beside::Copies)], medians[int(Beside::Copies)]);
    print("with checks", longest[int(Beside::Checks)], medians[int(Beside::Checks)]);
    std::printf("load average after: %s\n", loadAverage().c_str());
    return 0;
}
