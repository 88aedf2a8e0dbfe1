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
#include "ui/RecoveryKeeper.h"
#include "ui/Uzelkated.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using namespace zelkated;
namespace fs = std::filesystem;

namespace {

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

    std::vector<std::string> copyFiles() const
    {
        std::vector<std::string> names;
        if (fs::exists(folder().path()))
            for (const auto &entry : fs::directory_iterator(folder().path()))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A source file in the case's folder.
    QString source(const char *name, std::string_view bytes) const
    {
        const fs::path path = m_scratch / "src" / name;
        writeFileBytes(path.string(), bytes);
        return fromNativePath(path.string());
    }

    // A copy that an ended process left.
    RecoveryName leaveCopy(unsigned long long document, const RecoveryCopy &copy) const
    {
        auto ended = platform::currentProcess();
        ended.started += 1;
        const RecoveryName name{ended, document};
        EXPECT_TRUE(folder().write(name, copy));
        return name;
    }

    SavedVariables m_saved{"XDG_STATE_HOME"};
    fs::path m_scratch = test::makeUniqueDirectory(fs::temp_directory_path(), "zelkated-keeper-");
};

// The copy written for a document appears within the schedule's bound.
bool copyAppears(const RecoveryFolder &folder, const RecoveryName &name)
{
    QTRY_VERIFY2_WITH_TIMEOUT(folder.read(name).has_value(), "no copy", 8000);
    return true;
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

    // Copies of this process are numbered as the documents were opened.
    const RecoveryName savedName{platform::currentProcess(), 1};
    ASSERT_TRUE(copyAppears(folder(), savedName));
    ASSERT_TRUE(copyAppears(folder(), {platform::currentProcess(), 2}));
    ASSERT_TRUE(copyAppears(folder(), {platform::currentProcess(), 3}));
    EXPECT_EQ(folder().read(savedName),
              (RecoveryCopy{saved->editor()->documentBytes(), nativePath(saved->path()), "a.mod", "\n"}));
    EXPECT_EQ(folder().read({platform::currentProcess(), 2}),
              (RecoveryCopy{closed->editor()->documentBytes(), "", "", "\r\n"}));

    ASSERT_FALSE(documents->save(saved, DocumentSet::AfterSave::ClearModified));
    documents->close(closed);
    undone->editor()->undo();
    QTRY_VERIFY_WITH_TIMEOUT(copyFiles().empty(), 8000);
}

TEST_F(RecoveryKeeperTest, ANormalEndLeavesNoCopy)
{
    Session session;
    QTest::keyClicks(session.window.documents()->create()->editor(), "MODULE A;");
    ASSERT_TRUE(copyAppears(folder(), {platform::currentProcess(), 1}));
    QTest::keyClicks(session.window.documents()->active()->editor(), " (* more *)");
    session.keeper.endSession();
    EXPECT_TRUE(copyFiles().empty());
}

TEST_F(RecoveryKeeperTest, NoRemovesTheCopiesAndADamagedOneIsKeptUnoffered)
{
    leaveCopy(1, {"MODULE A;\r\n", nativePath(source("a.mod", "")), "a.mod", "\r\n"});
    leaveCopy(2, {"MODULE B;\r\n", "", "", "\r\n"});
    const RecoveryName damaged = leaveCopy(3, {"MODULE C;\r\n", "/c.mod", "c.mod", "\r\n"});
    writeFileBytes(folder().filePath(damaged), "ZelkatEd recovery copy 1\npath 6\n/c.mo");

    Session session;
    ModalAnswerer answerer;
    answerer.pressButton(QMessageBox::No);
    session.keeper.offerLeftovers(&session.window);
    ASSERT_EQ(answerer.seen().size(), 1);
    const QString question = answerer.seen()[0].text;
    EXPECT_TRUE(question.startsWith("Se encontraron cambios sin guardar de una sesión anterior:")) << question;
    EXPECT_TRUE(question.endsWith("¿Recuperarlos?")) << question;
    EXPECT_TRUE(question.contains("a.mod") && question.contains("(sin título)") && !question.contains("c.mod"))
        << question;
    EXPECT_TRUE(session.window.documents()->documents().empty());
    EXPECT_EQ(copyFiles(), std::vector<std::string>{recoveryFileName(damaged)});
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
    ASSERT_EQ(folder().leftovers().size(), 1u);
    EXPECT_EQ(folder().read(folder().leftovers()[0]), (RecoveryCopy{"MODULE A;\r\n", "", "", "\r\n"}));
}

// The editor typed into in a child process that is killed; a second window
// meanwhile leaves its copies alone, and a new one after the kill restores
// every document.
TEST_F(RecoveryKeeperTest, KilledAndStartedAgainEveryDocumentComesBack)
{
    const QString crlf = source("crlf.mod", "MODULE Crlf;\r\nBEGIN\r\nEND Crlf.\r\n");
    const QString lf = source("lf.def", "DEFINITION MODULE Lf;\nEND Lf.\n");
    const fs::path expected = m_scratch / "expected";
    fs::create_directory(expected);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(ZELKATED_RECOVERY_CHILD, {fromNativePath(expected.string()), crlf, lf});
    ASSERT_TRUE(child.waitForReadyRead(60000)) << "the child did not type";
    ASSERT_EQ(child.readAll(), "typed 3\n");

    QTRY_COMPARE_WITH_TIMEOUT(copyFiles().size(), std::size_t(3), 8000);
    const auto copiesOfTheChild = copyFiles();
    {
        Session second;
        ModalAnswerer answerer; // any question fails the case
        second.keeper.offerLeftovers(&second.window);
        EXPECT_TRUE(answerer.seen().isEmpty());
        second.keeper.endSession();
    }
    EXPECT_EQ(copyFiles(), copiesOfTheChild);

    QTest::qWait(2000);
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));

    Session next;
    ModalAnswerer answerer;
    answerer.pressButton(QMessageBox::Yes);
    next.keeper.offerLeftovers(&next.window);
    ASSERT_TRUE(answerer.done());
    const QString question = answerer.seen().value(0).text;
    EXPECT_TRUE(question.contains(QDir::toNativeSeparators(crlf)) && question.contains(QDir::toNativeSeparators(lf))
                && question.contains("(sin título)"))
        << question;
    const QList<DocumentTab *> documents = next.window.documents()->documents();
    ASSERT_EQ(documents.size(), 3);
    for (int k = 0; k < 3; ++k) {
        const std::string prefix = (expected / std::to_string(k)).string();
        EXPECT_EQ(documents[k]->editor()->documentBytes(), readFileBytes(prefix + ".bytes")) << k;
        EXPECT_EQ(documents[k]->path().toStdString(), readFileBytes(prefix + ".path")) << k;
        EXPECT_TRUE(documents[k]->editor()->isModified()) << k;
    }
    EXPECT_EQ(documents[1]->editor()->lineBreak(), LineBreak::Lf);
    // Taken over by this process: its normal end removes them.
    next.keeper.endSession();
    EXPECT_TRUE(copyFiles().empty());
}
