/*
 * Shows an editor holding the given text above a button row whose OK accepts; text() reads the
 * editor's current content, so after exec() it returns what the user left.
 */
#include "gui/Zwischentextansicht.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <QVBoxLayout>
#include "gui/DialogButtons.h"

Zwischentextansicht::Zwischentextansicht(const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Zwischentext"));

    // Enter makes a line break here; Tab leaves the field.
    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("Text"));
    edit_->setTabChangesFocus(true);
    edit_->setPlainText(text);
    const DialogButtons buttons = DialogButtons::add(this, false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_, 1);
    layout->addLayout(buttons.row);
    resize(480, 260);

    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    edit_->setFocus();
    // The cursor goes to the end so typing continues after the existing text.
    edit_->moveCursor(QTextCursor::End);
}

QString Zwischentextansicht::text() const {
    return edit_->toPlainText();
}
