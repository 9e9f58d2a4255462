#include "gui/Zwischentextansicht.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Zwischentextansicht::Zwischentextansicht(const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Zwischentext"));

    // Enter makes a line break here; Tab leaves the field.
    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("Text"));
    edit_->setTabChangesFocus(true);
    edit_->setPlainText(text);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("Abbrechen"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_, 1);
    layout->addLayout(buttons);
    resize(480, 260);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    edit_->setFocus();
    edit_->moveCursor(QTextCursor::End);
}

QString Zwischentextansicht::text() const {
    return edit_->toPlainText();
}
