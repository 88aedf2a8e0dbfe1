// A shown, active main window for the tests of its design.
#pragma once

#include "ui/Uzelkated.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every case starts as a first start: the window reads and then
        // writes the settings beside the executable, and New reads the template there.
        for (const char *name : {"/ZelkatEd.ini", "/nuevo.txt"})
            QFile::remove(QCoreApplication::applicationDirPath() + name);
        window = std::make_unique<TfrmZelkatEd>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QAction *action(const char *name) const
    {
        auto *found = window->findChild<QAction *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::unique_ptr<TfrmZelkatEd> window;
};
