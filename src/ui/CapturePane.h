// The capture file brought into the messages pane piece by piece, the window painting meanwhile.
#pragma once

#include <functional>
#include <string>

class MessagesPane;
namespace zelkated {
class DiagnosticReader;
}

// Adds the capture's lines to the pane as the build commands show them: its
// Windows-1252 text up to the first NUL, one line per line, split at CR LF,
// a lone CR or a lone LF. Called on a worker thread while the pane's thread
// waits taking events (waitWhileBusy): pieces of whole lines are read here
// and handed to the pane, so that hundreds of megabytes of output neither
// freeze the window nor are held twice in memory (the pane keeps the pieces
// as they were read). Returns once the pane has taken every piece handed to
// it. False when the file cannot be read (nothing is then added, unless the
// reading failed part of the way). The capture's diagnostics are read from
// the same pieces, on a thread of their own, into diagnostics. Once stopped()
// says so, no further piece is read: the pane keeps the lines before.
bool readCaptureInto(MessagesPane *pane, const std::string &capturePath, zelkated::DiagnosticReader &diagnostics,
                     const std::function<bool()> &stopped);
