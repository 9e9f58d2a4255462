/*
 * Shows a list of lines and, on OK or a double click, stores the current line's index in chosen_
 * and accepts. If neither happens, chosen() stays empty.
 */
#include "gui/Objektwahl.h"

#include <QListWidget>
#include <QPushButton>

#include <QVBoxLayout>
#include "gui/DialogButtons.h"

Objektwahl::Objektwahl(const QStringList& lines, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Objektwahl"));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("Liste"));
    list_->addItems(lines);
    // A line always has the focus, so OK always names one.
    if (!lines.isEmpty()) {
        list_->setCurrentRow(0);
    }
    const DialogButtons buttons = DialogButtons::add(this, true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons.row);

    connect(buttons.ok, &QPushButton::clicked, this, &Objektwahl::choose);
    connect(list_, &QListWidget::itemDoubleClicked, this, &Objektwahl::choose);
    list_->setFocus();
}

void Objektwahl::choose() {
    // currentRow() is -1 when the list is empty, so OK then does nothing and the dialog stays
    // open.
    const int row = list_->currentRow();
    if (row < 0) {
        return;
    }
    chosen_ = row;
    accept();
}
