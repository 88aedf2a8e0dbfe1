// The capture file brought into the messages pane piece by piece, the window painting meanwhile.
#include "ui/CapturePane.h"

#include "core/Diagnostic.h"
#include "core/PaneText.h"
#include "core/RegularFile.h"
#include "ui/MessagesPane.h"

#include <QScopeGuard>
#include <QSemaphore>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

using namespace zelkated;

namespace {

// The capture is shown as it is read, a piece of whole lines at a time: a
// compiler can write hundreds of megabytes.
constexpr std::size_t CapturePieceBytes = 1 << 20;

using Piece = std::shared_ptr<const std::string>;

// The pieces read, in order, for the thread that reads their diagnostics.
// The pane holds every piece anyway, so the queue costs no memory of its own.
class PieceQueue
{
public:
    void push(Piece piece)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_pieces.push_back(std::move(piece));
        }
        m_changed.notify_one();
    }
    void close()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_changed.notify_one();
    }
    // The next piece; none once the queue is closed and empty.
    Piece pop()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_closed || !m_pieces.empty(); });
        if (m_pieces.empty())
            return nullptr;
        Piece piece = std::move(m_pieces.front());
        m_pieces.pop_front();
        return piece;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_pieces;
    bool m_closed = false;
};

} // namespace

bool readCaptureInto(MessagesPane *pane, const std::string &capturePath, DiagnosticReader &diagnostics,
                     const std::function<bool()> &stopped)
{
    // Three hands at once: this worker reads the pieces and finds their
    // lines, a thread of its own reads their diagnostics, and the pane's
    // thread adds them to the pane and paints.
    std::exception_ptr diagnosticsFailed;
    bool read = false;
    {
        PieceQueue forDiagnostics;
        std::thread diagnosticsReader([&] {
            try {
                while (const Piece piece = forDiagnostics.pop())
                    diagnostics.add(*piece);
            } catch (...) {
                diagnosticsFailed = std::current_exception();
            }
        });
        QSemaphore taken;
        int handed = 0;
        // However the reading ends, it returns only once the pane has taken
        // every piece handed to it and every diagnostic is read.
        const auto finished = qScopeGuard([&] {
            forDiagnostics.close();
            diagnosticsReader.join();
            taken.acquire(handed);
        });
        read = readRegularFileByLines(capturePath, CapturePieceBytes, [&](std::string_view bytes) {
            if (stopped())
                return false;
            auto piece = std::make_shared<const std::string>(bytes);
            PaneText::PieceLines lines = PaneText::captureLines(*piece);
            forDiagnostics.push(piece);
            QMetaObject::invokeMethod(
                pane,
                [pane, &taken, piece = std::move(piece), lines = std::move(lines)]() mutable {
                    // Taken even if adding it fails, or the worker would wait for ever.
                    const auto release = qScopeGuard([&taken] { taken.release(); });
                    pane->appendCapture(std::move(piece), std::move(lines));
                },
                Qt::QueuedConnection);
            ++handed;
            return true;
        });
    }
    if (diagnosticsFailed)
        std::rethrow_exception(diagnosticsFailed);
    return read;
}
