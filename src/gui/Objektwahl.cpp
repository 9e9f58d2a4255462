#include "gui/Objektwahl.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Objektwahl::Objektwahl(const QStringList& lines, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Objektwahl"));

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("Liste"));
    list_->addItems(lines);
    // A line always has the focus, so OK always names one.
    if (!lines.isEmpty()) {
        list_->setCurrentRow(0);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("Abbrechen"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &Objektwahl::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &Objektwahl::choose);
    list_->setFocus();
}

void Objektwahl::choose() {
    const int row = list_->currentRow();
    if (row < 0) {
        return;
    }
    chosen_ = row;
    accept();
}
