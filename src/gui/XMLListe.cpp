/*
 * Builds a list of XML file names over a button row; confirm() runs it modally and tells whether
 * OK accepted it.
 */
#include "gui/XMLListe.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/DialogButtons.h"

XMLListe::XMLListe(const QStringList& names, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("XML-Versenden"));
    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("Dateien"));
    for (const QString& name : names) {
        // Inserting at row 0 each time reverses the input: names a, b, c are shown as c, b, a.
        list->insertItem(0, name);
    }
    const DialogButtons buttons = DialogButtons::add(this, true);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Folgende XML-Dateien werden versendet:"), this));
    layout->addWidget(list, 1);
    layout->addLayout(buttons.row);
    resize(420, 320);
}

bool XMLListe::confirm(const QStringList& names, QWidget* parent) {
    XMLListe dialog(names, parent);
    // Any ending but accept, such as closing the window, yields false.
    return dialog.exec() == QDialog::Accepted;
}
