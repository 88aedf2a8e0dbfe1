// The find in files for the window: the folders it searches, the open documents' texts, its hits in the messages pane.
#include "ui/FindInFiles.h"

#include "core/Diagnostics.h"
#include "core/LibraryPath.h"
#include "core/PaneText.h"
#include "core/platform/Platform.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "ui/BuildController.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/MessagesPane.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <map>
#include <memory>

using namespace zelkated;

namespace {

// A folder as it names the files the search reports: with its separator.
std::string withSeparator(std::string folder)
{
    const char separator = platform::pathRules().separator();
    if (folder.empty() || folder.back() != separator)
        folder += separator;
    return folder;
}

std::vector<FileSearchFolder> foldersToSearch(const FindInFilesRequest &request, DocumentTab *active)
{
    const QString own = active && !active->isUntitled() ? QFileInfo(active->path()).absolutePath() : QDir::currentPath();
    std::vector<FileSearchFolder> folders{{nativePath(QDir::toNativeSeparators(own)), false}};
    std::vector<QString> seen{QFileInfo(own).canonicalFilePath()};
    if (request.withLibraries) {
        for (const std::string &library : libraryFolders(GetLibraryPath(), platform::pathRules())) {
            const QString canonical = QFileInfo(fromNativePath(library)).canonicalFilePath();
            if (library.empty() || canonical.isEmpty() || std::find(seen.begin(), seen.end(), canonical) != seen.end())
                continue;
            seen.push_back(canonical);
            folders.push_back({library, true});
        }
    }
    return folders;
}

// The text of each open document whose file lies in a folder searched, by
// the path the search gives that file.
std::map<std::string, std::string> openTexts(const std::vector<FileSearchFolder> &folders, DocumentSet *documents)
{
    std::map<std::string, std::string> texts;
    for (DocumentTab *document : documents->documents()) {
        if (document->isUntitled())
            continue;
        const QFileInfo file(document->path());
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        for (const FileSearchFolder &searched : folders) {
            if (!folder.isEmpty() && QFileInfo(fromNativePath(searched.path)).canonicalFilePath() == folder) {
                texts.emplace(withSeparator(searched.path) + nativePath(file.fileName()),
                              document->editor()->documentBytes());
                break;
            }
        }
    }
    return texts;
}

} // namespace

void findInFiles(const FindInFilesRequest &request, DocumentSet *documents, MessagesPane *pane,
                 BuildController *builds)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    pane->clear();
    const std::vector<FileSearchFolder> folders = foldersToSearch(request, documents->active());

    // The listings go to the pane in pieces of about a megabyte, each hit a
    // diagnostic of its pane line.
    constexpr std::size_t pieceSize = 1 << 20;
    auto piece = std::make_shared<std::string>();
    const auto addPiece = [&] {
        if (piece->empty())
            return;
        auto lines = PaneText::captureLines(*piece);
        pane->appendCapture(std::move(piece), std::move(lines));
        piece = std::make_shared<std::string>();
    };
    Diagnostics hits;
    int paneLine = 0;
    const FileSearchSummary summary = FileSearch(request.text, request.options)
        .run(folders, openTexts(folders, documents), [&](const FileHits &file) {
            for (const FileHits::Hit &hit : file.hits) {
                const std::string_view text(file.listing.data() + hit.textAt, hit.textSize);
                hits.add({file.path, text, hit.line, hit.column, paneLine++, Severity::Match});
            }
            *piece += file.listing;
            if (piece->size() >= pieceSize)
                addPiece();
        });
    *piece += summaryLine(summary);
    addPiece();
    builds->setDiagnostics(std::move(hits));
}
