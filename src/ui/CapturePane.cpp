// The capture file brought into the messages pane piece by piece, the window painting meanwhile.
#include "ui/CapturePane.h"

#include "core/Diagnostic.h"
#include "core/RegularFile.h"
#include "editor/DocumentText.h"
#include "ui/BusyWait.h"
#include "ui/MessagesPane.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>

#include <utility>

using namespace zelkated;

namespace {

// The capture is shown as it is read, a piece of whole lines at a time: a
// compiler can write hundreds of megabytes.
constexpr std::size_t CapturePieceBytes = 1 << 20;
// Pieces converted but not yet in the pane: the worker reads, converts and
// reads diagnostics this far ahead of the pane, on the other core, and no
// further, so that memory holds no more of the capture than these.
constexpr int PiecesAhead = 2;

} // namespace

bool appendCapture(MessagesPane *pane, const std::string &capturePath, DiagnosticReader &diagnostics)
{
    // Room for the whole capture at once: a letter outside ASCII takes two
    // or three bytes in the pane, and the toolchains' messages hold few; a
    // capture with more than one in 32 makes the pane grow once again.
    const qint64 bytes = QFileInfo(QFile::decodeName(capturePath.c_str())).size();
    pane->reserve(bytes + bytes / 32);
    // Each piece ends with its last line's break, which opens no line of its
    // own: the pane takes it before the next piece, as the whole text in one
    // would be, and an empty pane takes the first piece in its first line.
    bool breakOwed = pane->length() > 0;
    QSemaphore room(PiecesAhead);
    bool read = false;
    // Read and decoded on the worker, added on the window's thread; the
    // window paints between the pieces and still takes no input.
    waitWhileBusy([&] {
        // However the reading ends, the wait ends only once the pane has
        // taken every piece handed to it.
        const auto allTaken = qScopeGuard([&room] { room.acquire(PiecesAhead); });
        read = readRegularFileByLines(capturePath, CapturePieceBytes, [&](std::string_view piece) {
            std::string lines = editorTextFromFile(piece).utf8;
            room.acquire();
            QMetaObject::invokeMethod(
                pane,
                [pane, &room, &breakOwed, lines = std::move(lines)] {
                    if (std::exchange(breakOwed, true))
                        pane->appendUtf8("\n");
                    pane->appendUtf8(lines);
                    room.release();
                },
                Qt::QueuedConnection);
            diagnostics.add(piece);
        });
    });
    return read;
}
