#include "gui/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

DialogButtons DialogButtons::add(QDialog* dialog, bool okIsDefault) {
    DialogButtons buttons;
    buttons.ok = new QPushButton(QStringLiteral("OK"), dialog);
    buttons.ok->setObjectName(QStringLiteral("OK"));
    buttons.ok->setDefault(okIsDefault);
    buttons.cancel = new QPushButton(QStringLiteral("Abbrechen"), dialog);
    buttons.cancel->setObjectName(QStringLiteral("Abbrechen"));
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons.row = new QHBoxLayout;
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}
