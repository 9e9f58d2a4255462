#include "gui/Rabattansicht.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogs/PositionDialogLogic.h"
#include "common/UserPrompts.h"

Rabattansicht::Rabattansicht(double rate, const QString& text, UserPrompts& prompts,
                             QWidget* parent)
    : QDialog(parent), prompts_(prompts), rate_(rate) {
    setWindowTitle(QStringLiteral("Preisnachlass"));

    rateEdit_ = new QLineEdit(NumberField::text(static_cast<float>(rate)), this);
    rateEdit_->setObjectName(QStringLiteral("Prozent"));
    textEdit_ = new QLineEdit(text, this);
    textEdit_->setObjectName(QStringLiteral("Text"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("Abbrechen"));

    auto* form = new QFormLayout;
    form->addRow(
        new QLabel(QStringLiteral("Preisnachlass in Prozent\n(negativer Wert für Aufschlag)"),
                   this),
        rateEdit_);
    form->addRow(new QLabel(QStringLiteral("Text"), this), textEdit_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &Rabattansicht::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    rateEdit_->setFocus();
    rateEdit_->selectAll();
}

QString Rabattansicht::text() const {
    return textEdit_->text();
}

void Rabattansicht::okClicked() {
    const std::optional<double> rate = NumberField::read(rateEdit_->text());
    if (!rate) {
        prompts_.message(NumberField::refusal());
        rateEdit_->setFocus();
        rateEdit_->selectAll();
        return;
    }
    rate_ = *rate;
    accept();
}
