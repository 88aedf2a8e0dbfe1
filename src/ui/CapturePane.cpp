// The capture file brought into the messages pane piece by piece, the window painting meanwhile.
#include "ui/CapturePane.h"

#include "core/Diagnostic.h"
#include "core/RegularFile.h"
#include "editor/DocumentText.h"
#include "ui/BusyWait.h"
#include "ui/MessagesPane.h"

#include <QFileInfo>

using namespace zelkated;

namespace {

// The capture is shown as it is read, a piece of whole lines at a time: a
// compiler can write hundreds of megabytes.
constexpr std::size_t CapturePieceBytes = 1 << 20;

} // namespace

bool appendCapture(MessagesPane *pane, const std::string &capturePath, DiagnosticReader &diagnostics)
{
    pane->reserve(QFileInfo(QFile::decodeName(capturePath.c_str())).size());
    bool read = false;
    // Read and decoded on the worker, added on the window's thread; the
    // window paints between the pieces and still takes no input.
    waitWhileBusy([&] {
        read = readRegularFileByLines(capturePath, CapturePieceBytes, [pane, &diagnostics](std::string_view piece) {
            diagnostics.add(piece);
            // Each piece ends with its lines' break, which opens no line of
            // its own: a piece is one paragraph added, as the whole text in
            // one would be, and an empty pane takes its first piece in its
            // first line.
            const std::string lines = editorTextFromFile(piece).utf8;
            QMetaObject::invokeMethod(pane, [pane, &lines] { pane->appendUtf8Lines(lines); },
                                      Qt::BlockingQueuedConnection);
        });
    });
    return read;
}
