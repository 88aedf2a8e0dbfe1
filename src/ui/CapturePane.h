// The capture file brought into the messages pane piece by piece, the window painting meanwhile.
#pragma once

#include <string>

class MessagesPane;
namespace zelkated {
class DiagnosticReader;
}

// Adds the capture's lines to the pane as the build commands show them: its
// Windows-1252 text up to the first NUL, one line per line, split at CR LF,
// a lone CR or a lone LF. Pieces of whole lines are read on a worker while
// the window paints and takes no input, so that hundreds of megabytes of
// output neither freeze the window nor are held twice in memory: the pane
// keeps the pieces as they were read. False when the file cannot be read
// (nothing is then added, unless the reading failed part of the way). The
// capture's diagnostics are read from the same pieces, on a thread of their
// own, into diagnostics.
bool appendCapture(MessagesPane *pane, const std::string &capturePath, zelkated::DiagnosticReader &diagnostics);
