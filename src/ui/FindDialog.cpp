// The modeless find box: the text to find, a find-next button and a cancel button.
#include "ui/FindDialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds a small non-modal box that runs no search itself: a click on the find-next button is
// passed on as the find() signal, and whoever is connected can then read findText(). Cancel goes
// through QDialog::reject, which hides the box and leaves the field as it was, so the last text is
// there to be selected when showEvent runs again.
FindDialog::FindDialog(QWidget *parent)
    : QDialog(parent)
    , m_findEdit(new QLineEdit(this))
    , m_findNext(new QPushButton("Buscar siguiente", this))
{
    setObjectName("FindDialog");
    setWindowTitle("Buscar");
    setModal(false);

    auto *label = new QLabel("Buscar:", this);
    label->setBuddy(m_findEdit);
    m_findEdit->setObjectName("edFindText");
    m_findEdit->setMaxLength(MaxFindLength);
    m_findEdit->setMinimumWidth(200);

    m_findNext->setObjectName("bbtFindNext");
    // Enter in the text field presses this button, so a search can be repeated from the keyboard.
    m_findNext->setDefault(true);
    auto *cancel = new QPushButton("Cancelar", this);
    cancel->setObjectName("bbtCancel");

    auto *textRow = new QHBoxLayout;
    textRow->addWidget(label);
    textRow->addWidget(m_findEdit, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *fields = new QVBoxLayout;
    fields->addLayout(textRow);
    fields->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::find);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FindDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_findEdit->selectAll();
    m_findEdit->setFocus();
}

QString FindDialog::findText() const
{
    return m_findEdit->text();
}

void FindDialog::setFindText(const QString &text)
{
    // A 300-character text, say, comes back from findText() as its first 255.
    m_findEdit->setText(text.left(MaxFindLength));
}
