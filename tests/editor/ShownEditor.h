// A document editor shown offscreen, set up as every document editor is, for the editor's tests.
#pragma once

#include "editor/DocumentEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>

class ShownEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        editor = new DocumentEditor(window.get());
        editor->setTabWidth(4);
        editor->setWantTabs(true);
        editor->setGutterLeftOffset(0);
        window->resize(640, 400);
        editor->resize(640, 400);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        editor->setFocus();
        QApplication::processEvents();
    }

    // Loads text (UTF-8 here, held as Windows-1252) and puts the caret at
    // line, column (from 1) with the arrow keys, past the line's end if need be.
    void load(const char *utf8, int line = 1, int column = 1)
    {
        editor->setText(QString::fromUtf8(utf8));
        for (int i = 1; i < line; ++i)
            key(Qt::Key_Down);
        for (int i = 1; i < column; ++i)
            key(Qt::Key_Right);
        QApplication::processEvents();
    }

    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(editor, Qt::Key(code), modifiers);
    }

    std::string text() const { return editor->text().toStdString(); }
    std::pair<int, int> caret() const { return {editor->caretLine(), editor->caretColumn()}; }

    std::unique_ptr<QWidget> window;
    DocumentEditor *editor = nullptr;
};
