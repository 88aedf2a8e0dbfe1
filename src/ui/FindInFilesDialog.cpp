// The find in files box: the text to find, how to compare it, and which folders to search.
#include "ui/FindInFilesDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Collects the choices for one search and runs nothing itself. Both buttons just end the modal
// dialog, the find button through accept and the other through reject, and the getters read the
// widgets directly. No separate copy of the choices is kept, so the widgets carry them to the next
// showing of the same object, changes made before a cancel included. The find button follows the
// text field and is enabled only while that holds something.
FindInFilesDialog::FindInFilesDialog(QWidget *parent)
    : QDialog(parent)
    , m_findEdit(new QLineEdit(this))
    , m_matchCase(new QCheckBox("Coincidir mayúsculas", this))
    , m_wholeWord(new QCheckBox("Palabra completa", this))
    , m_documentFolder(new QRadioButton("La carpeta del documento", this))
    , m_withLibraries(new QRadioButton("La carpeta del documento y las librerías", this))
    , m_find(new QPushButton("Buscar", this))
{
    setObjectName("FindInFilesDialog");
    setWindowTitle("Buscar en archivos");
    setModal(true);

    auto *label = new QLabel("&Buscar:", this);
    label->setBuddy(m_findEdit);
    m_findEdit->setObjectName("edFindInFiles");
    m_findEdit->setMaxLength(MaxFindLength);
    m_findEdit->setMinimumWidth(240);
    m_matchCase->setObjectName("cbMatchCase");
    m_wholeWord->setObjectName("cbWholeWord");
    m_documentFolder->setObjectName("rbDocumentFolder");
    m_withLibraries->setObjectName("rbWithLibraries");
    // One of the two is checked from the start, and radio buttons under one parent exclude each
    // other, so withLibraries() needs to look at only one of them.
    m_documentFolder->setChecked(true);

    auto *where = new QGroupBox("Buscar en", this);
    where->setObjectName("gbWhere");
    auto *whereLayout = new QVBoxLayout(where);
    // Adding the buttons to this layout makes the group box their parent instead of the dialog;
    // both must move together to stay exclusive.
    whereLayout->addWidget(m_documentFolder);
    whereLayout->addWidget(m_withLibraries);

    m_find->setObjectName("bbtFind");
    m_find->setDefault(true);
    auto *cancel = new QPushButton("Cancelar", this);
    cancel->setObjectName("bbtCancel");

    auto *textRow = new QHBoxLayout;
    textRow->addWidget(label);
    textRow->addWidget(m_findEdit, 1);
    auto *fields = new QVBoxLayout;
    fields->addLayout(textRow);
    fields->addWidget(m_matchCase);
    fields->addWidget(m_wholeWord);
    fields->addWidget(where);
    fields->addStretch();
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_find);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Nothing to find, nothing to search for.
    m_find->setEnabled(false);
    // setFindText() changes the text too, so a text filled in by code enables the button just as
    // typing does. A single blank counts as text.
    connect(m_findEdit, &QLineEdit::textChanged, this, [this](const QString &text) { m_find->setEnabled(!text.isEmpty()); });
    connect(m_find, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FindInFilesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A text kept from the last search is selected, so typing replaces it and Enter searches for
    // it again.
    m_findEdit->selectAll();
    m_findEdit->setFocus();
}

QString FindInFilesDialog::findText() const
{
    return m_findEdit->text();
}

void FindInFilesDialog::setFindText(const QString &text)
{
    m_findEdit->setText(text.left(MaxFindLength));
}

bool FindInFilesDialog::matchCase() const
{
    return m_matchCase->isChecked();
}

bool FindInFilesDialog::wholeWord() const
{
    return m_wholeWord->isChecked();
}

bool FindInFilesDialog::withLibraries() const
{
    return m_withLibraries->isChecked();
}
