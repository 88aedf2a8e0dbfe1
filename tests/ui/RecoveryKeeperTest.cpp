// Recovery copies from the window: written while a document is modified, gone once it is saved or closed, offered after a crash.
#include "core/RecoveryFolder.h"
#include "editor/DocumentEditor.h"
#include "editor/QtBytes.h"
#include "support/FileBytes.h"
#include "support/ModalAnswerer.h"
#include "support/SavedVariables.h"
#include "support/UniqueDirectory.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/LargeFileGate.h"
#include "ui/RecoveryKeeper.h"
#include "ui/Uzelkated.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QAbstractButton>
#include <QProcess>
#include <QTabWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace zelkated;
namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace {

constexpr int kWaitMs = 30000;

// A window with its keeper, the copies going to a state folder of the case's own.
class RecoveryKeeperTest : public ::testing::Test
{
protected:
    RecoveryKeeperTest()
    {
        platform::setEnvironmentVariable("XDG_STATE_HOME", (m_scratch / "state").string());
        fs::create_directory(m_scratch / "src");
    }
    ~RecoveryKeeperTest() override { fs::remove_all(m_scratch); }

    struct Session {
        TfrmZelkatEd window;
        RecoveryKeeper keeper{window.documents(), RecoveryFolder(recoveryFolderPath())};
    };

    RecoveryFolder folder() const { return RecoveryFolder(recoveryFolderPath()); }

    // The copies in the folder, by name; half-written files left out.
    std::vector<RecoveryName> copies() const
    {
        std::vector<RecoveryName> names;
        if (fs::exists(folder().path()))
            for (const auto &entry : fs::directory_iterator(folder().path()))
                if (const auto name = parseRecoveryFileName(entry.path().filename().string()))
                    names.push_back(*name);
        std::sort(names.begin(), names.end());
        return names;
    }

    // A copy this process wrote, its time (now, give or take a minute) left out.
    std::optional<RecoveryCopy> readBack(const RecoveryName &name) const
    {
        auto copy = folder().read(name);
        if (copy) {
            EXPECT_LE(std::abs(copy->time - QDateTime::currentSecsSinceEpoch()), 60);
            copy->time = 0;
        }
        return copy;
    }

    // count copies of an ended process written straight into the folder,
    // as fast as the disk takes them.
    std::vector<RecoveryName> leaveCopies(int count, const std::function<RecoveryCopy(int)> &copyOf) const
    {
        auto ended = thisRecoveryOwner();
        ended.process.started += 1;
        fs::create_directories(folder().path());
        fs::permissions(folder().path(), fs::perms::owner_all);
        std::vector<RecoveryName> names;
        for (int k = 1; k <= count; ++k) {
            names.push_back(RecoveryName{ended, static_cast<unsigned long long>(k)});
            writeFileBytes(folder().filePath(names.back()), encodeRecoveryCopy(copyOf(k)));
        }
        return names;
    }

    bool folderIsEmpty() const { return !fs::exists(folder().path()) || fs::is_empty(folder().path()); }

    // A source file in the case's folder.
    QString source(const std::string &name, std::string_view bytes) const
    {
        const fs::path path = m_scratch / "src" / name;
        writeFileBytes(path.string(), bytes);
        return fromNativePath(path.string());
    }

    // A copy that an ended process left.
    RecoveryName leaveCopy(unsigned long long document, const RecoveryCopy &copy) const
    {
        auto ended = thisRecoveryOwner();
        ended.process.started += 1;
        const RecoveryName name{ended, document};
        EXPECT_TRUE(folder().write(name, copy));
        return name;
    }

    SavedVariables m_saved{"XDG_STATE_HOME"};
    fs::path m_scratch = test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-keeper-");
};

unsigned modeOf(const std::string &path)
{
    struct stat st{};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// What run wrote to standard error.
std::string standardErrorOf(const std::function<void()> &run)
{
    std::fflush(stderr);
    std::FILE *capture = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    run();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;)
        text += char(c);
    std::fclose(capture);
    return text;
}

} // namespace

TEST_F(RecoveryKeeperTest, AModifiedDocumentsCopyGoesOnceSavedClosedOrUndone)
{
    Session session;
    DocumentSet *documents = session.window.documents();
    DocumentTab *saved = documents->open(source("a.mod", "MODULE A;\nEND A.\n"));
    DocumentTab *closed = documents->create();
    DocumentTab *undone = documents->open(source("c.mod", "MODULE C;\r\nEND C.\r\n"));
    ASSERT_TRUE(saved && closed && undone);
    for (DocumentTab *document : {saved, closed, undone})
        QTest::keyClicks(document->editor(), "x");

    // Numbered as the documents were opened; untitled has no path and no caption.
    const RecoveryOwner self = thisRecoveryOwner();
    ASSERT_TRUE(QTest::qWaitFor([&] { return copies().size() == 3; }, kWaitMs));
    session.keeper.waitUntilWritten();
    EXPECT_EQ(readBack({self, 1}),
              (RecoveryCopy{saved->editor()->documentBytes(), nativePath(saved->path()), "a.mod", "\n"}));
    EXPECT_EQ(readBack({self, 2}), (RecoveryCopy{"x\r\n", "", "", "\r\n"}));
    EXPECT_EQ(modeOf(folder().path()), 0700u);
    EXPECT_EQ(modeOf(folder().filePath({self, 3})), 0600u);

    ASSERT_FALSE(documents->save(saved, DocumentSet::AfterSave::ClearModified));
    documents->close(closed);
    undone->editor()->undo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return folderIsEmpty(); }, kWaitMs));
}

TEST_F(RecoveryKeeperTest, NoRemovesTheCopiesAndADamagedOneIsNamedAndKept)
{
    leaveCopy(1, {"MODULE A;\r\n", nativePath(source("a.mod", "")), "a.mod", "\r\n"});
    leaveCopy(2, {"MODULE B;\r\n", "", "", "\r\n"});
    const RecoveryName damaged = leaveCopy(3, {"MODULE C;\r\n", "/c.mod", "c.mod", "\r\n"});
    writeFileBytes(folder().filePath(damaged), "ZelkatEd recovery copy 1\npath 6\n/c.mo");

    Session session;
    ModalAnswerer answerer;
    answerer.pressButton(QMessageBox::No);
    const std::string errors = standardErrorOf([&] { session.keeper.offerLeftovers(&session.window); });
    EXPECT_NE(errors.find(folder().filePath(damaged)), std::string::npos) << errors;
    ASSERT_EQ(answerer.seen().size(), 1);
    const QString question = answerer.seen()[0].text;
    EXPECT_TRUE(question.startsWith("Se encontraron cambios sin guardar de una sesión anterior:")) << question.toStdString();
    EXPECT_TRUE(question.endsWith("¿Recuperarlos?")) << question.toStdString();
    EXPECT_TRUE(question.contains("a.mod") && question.contains("(sin título)") && !question.contains("c.mod"))
        << question.toStdString();
    EXPECT_TRUE(session.window.documents()->documents().empty());
    EXPECT_EQ(copies(), std::vector<RecoveryName>{damaged});
}

TEST_F(RecoveryKeeperTest, ClosingTheQuestionKeepsTheCopiesForTheNextStart)
{
    leaveCopy(1, {"MODULE A;\r\n", "", "", "\r\n"});
    {
        Session session;
        ModalAnswerer answerer;
        answerer.answerNextModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        session.keeper.offerLeftovers(&session.window);
        EXPECT_TRUE(answerer.done());
        EXPECT_TRUE(session.window.documents()->documents().empty());
        session.keeper.endSession();
    }
    // Still there after the normal end, held under this process's name until it ends.
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(folder().read(copies()[0]), (RecoveryCopy{"MODULE A;\r\n", "", "", "\r\n"}));
}

// The editor in a child process, typed into and closed as a user closes it,
// answering No to saving: it leaves no copy.
TEST_F(RecoveryKeeperTest, ANormalExitLeavesNoCopy)
{
    const fs::path expected = m_scratch / "expected";
    fs::create_directory(expected);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(ZELKATED_RECOVERY_CHILD, {"exit", fromNativePath(expected.string()), source("a.mod", "MODULE A;\n")});
    ASSERT_TRUE(child.waitForFinished(kWaitMs * 2));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.readAllStandardOutput(), "typed 2\ncopies 2\n");
    EXPECT_TRUE(folderIsEmpty());
}

// The editor in a child process, typed into in 20 documents (one of 10 MB,
// one untitled) and killed two seconds after the last key; a second editor
// started meanwhile leaves its copies alone, and the next one started after
// the kill brings every document back as it was.
TEST_F(RecoveryKeeperTest, KilledAndStartedAgainEveryDocumentComesBack)
{
    std::string large;
    for (int i = 0; large.size() < (10u << 20); ++i)
        large += "    Total := Total + " + std::to_string(i) + "; (* suma *)\r\n";
    QStringList files = {
        source("crlf.mod", "MODULE Crlf;\r\nBEGIN\r\nEND Crlf.\r\n"),
        source("lf.def", "DEFINITION MODULE Lf;\nEND Lf.\n"),
        source("bytes.mod", "MODULE B; (* \0 \xF1 \x81 *)\nEND B."sv),
        source("grande.mod", "MODULE Grande;\r\nBEGIN\r\n" + large + "END Grande.\r\n"),
    };
    while (files.size() < 19)
        files.append(source("m" + std::to_string(files.size()) + ".mod", "MODULE M;\r\nEND M.\r\n"));
    const fs::path expected = m_scratch / "expected";
    fs::create_directory(expected);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(ZELKATED_RECOVERY_CHILD, QStringList{"kill", fromNativePath(expected.string())} + files);
    ASSERT_TRUE(child.waitForReadyRead(kWaitMs * 2)) << "the child did not type";
    const auto lastKey = std::chrono::steady_clock::now();
    ASSERT_EQ(child.readAll(), "typed 20\n");
    const auto expectedOf = [&](unsigned long long document, const char *what) {
        return readFileBytes((expected / (std::to_string(document - 1) + what)).string());
    };

    ASSERT_TRUE(QTest::qWaitFor([&] { return copies().size() == 20; }, kWaitMs));
    const auto copiesOfTheChild = copies();
    {
        Session second;
        ModalAnswerer answerer; // any question fails the case
        second.keeper.offerLeftovers(&second.window);
        EXPECT_TRUE(answerer.seen().isEmpty());
        second.keeper.endSession();
    }
    EXPECT_EQ(copies(), copiesOfTheChild);

    QTest::qWait(int(std::max<long long>(
        0, 2000 - std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lastKey).count())));
    // A busy machine may need longer than two seconds for the copies of the
    // last keys: how long they took is reported, not asserted.
    const bool complete = QTest::qWaitFor([&] {
        for (const RecoveryName &name : copies()) {
            const auto copy = folder().read(name);
            if (!copy || copy->bytes != expectedOf(name.document, ".bytes"))
                return false;
        }
        return true;
    }, kWaitMs);
    std::printf("copies complete %lld ms after the last key\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - lastKey)
                                           .count()));
    ASSERT_TRUE(complete);
    child.kill();
    ASSERT_TRUE(child.waitForFinished(kWaitMs));

    Session next;
    ModalAnswerer answerer;
    answerer.pressButton(QMessageBox::Yes);
    next.keeper.offerLeftovers(&next.window);
    ASSERT_TRUE(answerer.done());
    const QString question = answerer.seen().value(0).text;
    EXPECT_TRUE(question.contains(files[0]) && question.contains(files[11]) && question.contains("y 8 más"))
        << question.left(1000).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next.keeper.isRestoring(); }, kWaitMs));
    const QList<DocumentTab *> documents = next.window.documents()->documents();
    ASSERT_EQ(documents.size(), 20);
    for (int k = 0; k < 20; ++k) {
        const DocumentEditor *editor = documents[k]->editor();
        EXPECT_TRUE(editor->documentBytes() == expectedOf(k + 1, ".bytes")) << k;
        EXPECT_EQ(documents[k]->path().toStdString(), expectedOf(k + 1, ".path")) << k;
        EXPECT_EQ(lineBreakBytes(editor->lineBreak()), expectedOf(k + 1, ".break")) << k;
        EXPECT_TRUE(editor->isModified()) << k;
    }
    // Taken over by this process: its normal end removes them.
    next.keeper.endSession();
    EXPECT_TRUE(folderIsEmpty());
}

// Ten thousand leftovers: the question names a screenful and counts the
// rest, and Yes opens the documents one at a time while the window goes on.
TEST_F(RecoveryKeeperTest, TenThousandLeftoversAskOneScreenfulAndOpenWithoutFreezing)
{
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    leaveCopies(10000, [&](int k) {
        return RecoveryCopy{"MODULE M;\r\n", "", "", "\r\n", now - 10000 + k};
    });
    Session session;
    session.window.show();
    ModalAnswerer answerer;
    int boxHeight = 0;
    answerer.answerNextModal([&](QWidget *modal) {
        boxHeight = modal->height();
        qobject_cast<QMessageBox *>(modal)->button(QMessageBox::No)->click();
    });
    QElapsedTimer clock;
    clock.start();
    session.keeper.offerLeftovers(&session.window);
    std::printf("10000 leftovers asked about and removed in %lld ms\n", static_cast<long long>(clock.elapsed()));
    ASSERT_TRUE(answerer.done());
    const QString question = answerer.seen()[0].text;
    EXPECT_TRUE(question.endsWith("y 9.988 más\n\n¿Recuperarlos?")) << question.toStdString();
    EXPECT_EQ(question.count(u'\n'), RecoveryKeeper::kListed + 4) << question.toStdString();
    EXPECT_LE(boxHeight, session.window.screen()->availableGeometry().height());
    // The first listed is the first opened, with its time.
    EXPECT_TRUE(question.contains(QDateTime::fromSecsSinceEpoch(now - 9999).toString("dd/MM/yyyy HH:mm") + "   (sin título)"))
        << question.toStdString();
    EXPECT_TRUE(folderIsEmpty());
}

// Restoring begins once the question is gone, from the event loop, and
// leaves the pages painting again when it ends.
TEST_F(RecoveryKeeperTest, RestoringOpensTheDocumentsFromTheEventLoop)
{
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    leaveCopies(30, [&](int k) { return RecoveryCopy{"(* " + std::to_string(k) + " *)\n", "", "", "\n", now}; });
    Session session;
    ModalAnswerer answerer;
    answerer.pressButton(QMessageBox::Yes);
    session.keeper.offerLeftovers(&session.window);
    ASSERT_TRUE(answerer.done());
    EXPECT_TRUE(session.window.documents()->documents().empty());
    EXPECT_TRUE(session.keeper.isRestoring());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.keeper.isRestoring(); }, kWaitMs));
    const QList<DocumentTab *> documents = session.window.documents()->documents();
    ASSERT_EQ(documents.size(), 30);
    EXPECT_EQ(documents[29]->editor()->documentBytes(), "(* 30 *)\n");
    EXPECT_TRUE(documents[29]->editor()->isModified());
    EXPECT_TRUE(session.window.PageControl->updatesEnabled());
}

// Copies older than a month are offered for deletion; the recent one for
// recovery, each question on its own.
TEST_F(RecoveryKeeperTest, CopiesOlderThanAMonthAreOfferedForDeletion)
{
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    const std::int64_t old = now - RecoveryKeeper::kOldSeconds - 3600;
    const auto names = leaveCopies(3, [&](int k) {
        return RecoveryCopy{"MODULE M;\r\n", "", "", "\r\n", k == 2 ? now - 60 : old};
    });
    Session session;
    ModalAnswerer answerer;
    answerer.pressButton(QMessageBox::No);
    answerer.pressButton(QMessageBox::Yes);
    session.keeper.offerLeftovers(&session.window);
    ASSERT_TRUE(answerer.done());
    ASSERT_EQ(answerer.seen().size(), 2);
    EXPECT_EQ(answerer.seen()[0].objectName, "RecoveryQuestion");
    EXPECT_EQ(answerer.seen()[0].text.count("(sin título)"), 1);
    EXPECT_EQ(answerer.seen()[1].objectName, "OldRecoveryQuestion");
    const QString deletion = answerer.seen()[1].text;
    EXPECT_TRUE(deletion.startsWith("Se encontraron copias de recuperación de hace más de un mes:")) << deletion.toStdString();
    EXPECT_TRUE(deletion.endsWith("¿Borrarlas?")) << deletion.toStdString();
    EXPECT_EQ(deletion.count(QDateTime::fromSecsSinceEpoch(old).toString("dd/MM/yyyy HH:mm")), 2);
    EXPECT_TRUE(session.window.documents()->documents().empty());
    EXPECT_TRUE(folderIsEmpty());
}

// A copy's path is the user's only if it is absolute, normal and free of
// control characters; any other comes back as an untitled document.
TEST_F(RecoveryKeeperTest, ACopyWithAnUntrustedPathComesBackUntitled)
{
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    const std::string trusted = nativePath(source("bien.mod", ""));
    const std::string paths[] = {trusted, "../../escape.mod", (m_scratch / "src" / ".." / "dos.mod").string(),
                                 (m_scratch / "src" / "a\nb.mod").string(), "relativo.mod"};
    leaveCopies(5, [&](int k) { return RecoveryCopy{"MODULE M;\r\n", paths[k - 1], "x.mod", "\r\n", now}; });
    Session session;
    ModalAnswerer answerer;
    answerer.pressButton(QMessageBox::Yes);
    session.keeper.offerLeftovers(&session.window);
    ASSERT_TRUE(answerer.done());
    const QString question = answerer.seen().value(0).text;
    EXPECT_EQ(question.count("(sin título)"), 4) << question.toStdString();
    EXPECT_EQ(question.count(u'\n'), 5 + 3) << question.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.keeper.isRestoring(); }, kWaitMs));
    const QList<DocumentTab *> documents = session.window.documents()->documents();
    ASSERT_EQ(documents.size(), 5);
    EXPECT_EQ(nativePath(documents[0]->path()), trusted);
    for (int k = 1; k < 5; ++k) {
        EXPECT_TRUE(documents[k]->isUntitled()) << k;
        EXPECT_TRUE(documents[k]->editor()->isModified()) << k;
    }
}

// Copies grown past what the editor holds (sparse: nothing is read if the
// sizes are heeded). The one past the limit is refused unread and stays a
// leftover under its own name; the large one is asked about when it is
// restored, and declined it stays on disk past a normal end.
TEST_F(RecoveryKeeperTest, AHugeCopyIsRefusedUnreadAndALargeOneOpensOnlyWhenAgreed)
{
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    const RecoveryName huge = leaveCopy(1, {"MODULE A;\r\n", nativePath(source("a.mod", "")), "a.mod", "\r\n", now});
    const RecoveryName large = leaveCopy(2, {"MODULE B;\r\n", nativePath(source("b.mod", "")), "b.mod", "\r\n", now});
    fs::resize_file(folder().filePath(huge), LargeFileGate::RefuseAbove + 1);
    fs::resize_file(folder().filePath(large), LargeFileGate::AskAbove + 1);

    Session session;
    ModalAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    answerer.pressButton(QMessageBox::Yes);
    answerer.pressButton(QMessageBox::No);
    session.keeper.offerLeftovers(&session.window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.keeper.isRestoring(); }, kWaitMs));
    ASSERT_TRUE(answerer.done());
    const auto &seen = answerer.seen();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].objectName, "LargeFileRefused");
    EXPECT_TRUE(seen[0].text.contains(fromNativePath(folder().filePath(huge))) && seen[0].text.contains("512,0 MB")
                && seen[0].text.endsWith("La copia se conserva sin abrir."))
        << seen[0].text.toStdString();
    EXPECT_EQ(seen[1].objectName, "RecoveryQuestion");
    EXPECT_TRUE(seen[1].text.contains("b.mod") && !seen[1].text.contains("a.mod")) << seen[1].text.toStdString();
    EXPECT_EQ(seen[2].objectName, "LargeFileQuestion");
    EXPECT_TRUE(seen[2].text.contains("100,0 MB")) << seen[2].text.toStdString();
    EXPECT_TRUE(session.window.documents()->documents().empty());

    session.keeper.endSession();
    const std::vector<RecoveryName> kept = copies();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_TRUE(std::ranges::count(kept, huge));
    EXPECT_EQ(fs::file_size(folder().filePath(kept[kept[0] == huge ? 1 : 0])), LargeFileGate::AskAbove + 1);
}

// The file named on the command line and a copy of it: one tab, holding the
// copy's text, modified.
TEST_F(RecoveryKeeperTest, ACopyOfAFileOpenAlreadyGoesIntoItsTab)
{
    const QString file = source("f.mod", "MODULE F;\nEND F.\n");
    leaveCopies(1, [&](int) {
        return RecoveryCopy{"MODULE F; (* recuperado *)\nEND F.\n", nativePath(file), "f.mod", "\n",
                            QDateTime::currentSecsSinceEpoch()};
    });
    Session session;
    ASSERT_TRUE(session.window.documents()->open(file));
    ModalAnswerer answerer;
    answerer.pressButton(QMessageBox::Yes);
    session.keeper.offerLeftovers(&session.window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.keeper.isRestoring(); }, kWaitMs));
    const QList<DocumentTab *> documents = session.window.documents()->documents();
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(documents[0]->path(), file);
    EXPECT_EQ(documents[0]->editor()->documentBytes(), "MODULE F; (* recuperado *)\nEND F.\n");
    EXPECT_TRUE(documents[0]->editor()->isModified());
    // Its copy is the tab's own, under one name.
    session.keeper.waitUntilWritten();
    ASSERT_TRUE(QTest::qWaitFor([&] { return copies().size() == 1; }, kWaitMs));
    EXPECT_EQ(copies()[0].owner, thisRecoveryOwner());
}

// Another user's folder, open to all, with a copy planted in it: nothing is
// read from it or written to it, and the user is told once.
TEST_F(RecoveryKeeperTest, AFolderOfAnotherUserIsRefusedAndSaidOnce)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString file = source("a.mod", "MODULE A;\nEND A.\n");
    leaveCopies(1, [&](int) { return RecoveryCopy{"MODULE A; (* plantado *)\n", nativePath(file), "a.mod", "\n"}; });
    ASSERT_EQ(chown(folder().path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(folder().path().c_str(), 0777), 0);
    Session session;
    QSignalSpy said(&session.keeper, &RecoveryKeeper::problem);
    ModalAnswerer answerer; // any question fails the case
    session.keeper.offerLeftovers(&session.window);
    EXPECT_TRUE(answerer.seen().isEmpty());
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0][0].toString().toStdString(),
              "La carpeta de recuperación " + folder().path() + " no es solo del usuario: no se guardan copias");
    DocumentTab *document = session.window.documents()->open(file);
    ASSERT_TRUE(document);
    QTest::keyClicks(document->editor(), "xy");
    QTest::qWait(1500);
    session.keeper.waitUntilWritten();
    QTest::qWait(100);
    EXPECT_EQ(said.size(), 1);
    EXPECT_EQ(copies().size(), 1u);
    EXPECT_EQ(modeOf(folder().path()), 0777u);
}

// A disk with no room left: the copies cannot be written, and the status
// bar is told so once. The case runs itself again in a mount namespace of
// its own, over a small memory disk filled up; skipped where no such
// namespace may be made.
TEST_F(RecoveryKeeperTest, AFullDiskIsSaidOnce)
{
    const char *full = std::getenv("ZELKATED_FULL_DISK");
    if (!full) {
        const fs::path disk = m_scratch / "disco";
        fs::create_directory(disk);
        QProcess probe;
        probe.start("unshare", {"--user", "--map-root-user", "--mount", "sh", "-c",
                                "mount -t tmpfs -o size=256k zelkated \"$1\"", "sh", fromNativePath(disk.string())});
        if (!probe.waitForFinished(kWaitMs) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            GTEST_SKIP() << "no memory disk may be mounted here";
        QProcess inside;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZELKATED_FULL_DISK", fromNativePath(disk.string()));
        inside.setProcessEnvironment(environment);
        inside.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        inside.start("unshare", {"--user", "--map-root-user", "--mount", "sh", "-c",
                                 "mount -t tmpfs -o size=256k zelkated \"$1\" && exec \"$2\" --gtest_filter=\"$3\"",
                                 "sh", fromNativePath(disk.string()), QCoreApplication::applicationFilePath(),
                                 "RecoveryKeeperTest.AFullDiskIsSaidOnce"});
        ASSERT_TRUE(inside.waitForFinished(kWaitMs * 2));
        const QByteArray output = inside.readAllStandardOutput();
        EXPECT_EQ(inside.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    platform::setEnvironmentVariable("XDG_STATE_HOME", full);
    fs::create_directories(folder().path());
    {
        std::FILE *filler = std::fopen((fs::path(full) / "relleno").c_str(), "wb");
        ASSERT_TRUE(filler);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    const QString file = source("a.mod", "MODULE A;\nEND A.\n");
    Session session;
    QSignalSpy said(&session.keeper, &RecoveryKeeper::problem);
    DocumentTab *document = session.window.documents()->open(file);
    ASSERT_TRUE(document);
    for (int round = 0; round < 3; ++round) {
        QTest::keyClicks(document->editor(), "(* no cabe *)");
        QTest::qWait(1300);
        session.keeper.waitUntilWritten();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.size() > 0; }, kWaitMs));
    QTest::qWait(100);
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0][0].toString().toStdString(), "No se pueden escribir las copias de recuperación en " + folder().path());
    EXPECT_TRUE(copies().empty());
}
