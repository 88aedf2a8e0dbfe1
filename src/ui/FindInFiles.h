// The find in files for the window: the folders it searches, the open documents' texts, its hits in the messages pane.
#pragma once

#include "core/FileSearch.h"

#include <string>

class BuildController;
class DocumentSet;
class MessagesPane;

struct FindInFilesRequest {
    std::string text; // Windows-1252
    zelkated::FileSearchOptions options;
    // The library folders too, after the active document's folder.
    bool withLibraries = false;
};

// Searches the active document's folder (the current folder for an untitled
// document or none), then the library folders when asked, each folder once;
// an open document is searched in its text as edited. The pane is cleared
// and lists the hits and then the summary line; the hits replace the last
// build's diagnostics, so that the message jump and F6 walk them.
void findInFiles(const FindInFilesRequest &request, DocumentSet *documents, MessagesPane *pane,
                 BuildController *builds);
