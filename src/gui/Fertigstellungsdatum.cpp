/*
 * Asks for a completion date in a modal dialog. The field starts with the current time in the
 * orders list's user format. OK parses the text and either stores the date and accepts, or reports
 * the error and selects the text again. ask runs the dialog and wraps the outcome.
 */
#include "gui/Fertigstellungsdatum.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Clock.h"
#include "common/UserPrompts.h"
#include "gui/DialogButtons.h"
#include "orders/OrdersList.h"

Fertigstellungsdatum::Fertigstellungsdatum(UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Fertigstellungsdatum"));
    auto* label = new QLabel(QStringLiteral("Bitte geben Sie ein Fertigstellungsdatum ein"), this);
    field_ = new QLineEdit(OrdersList::userDateText(Clock::now()), this);
    field_->setObjectName(QStringLiteral("Fertigstellungsdatum"));
    label->setBuddy(field_);

    // OK only writes a date into the ticked orders, so Enter may take it.
    const DialogButtons buttons = DialogButtons::add(this, true);
    // Cancel is not auto-default, so Enter in the field presses OK.
    buttons.cancel->setAutoDefault(false);
    connect(buttons.ok, &QPushButton::clicked, this, &Fertigstellungsdatum::takeDate);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(field_);
    layout->addLayout(buttons.row);
}

void Fertigstellungsdatum::takeDate() {
    const QDate date = OrdersList::parseUserDate(field_->text());
    // On unreadable text the dialog stays open and date_ keeps its previous value.
    if (!date.isValid()) {
        prompts_.message(QStringLiteral("Geben Sie ein Datum und/oder eine Uhrzeit ein."));
        field_->setFocus();
        field_->selectAll();
        return;
    }
    date_ = date;
    accept();
}

std::optional<QDate> Fertigstellungsdatum::ask(UserPrompts& prompts, QWidget* parent) {
    Fertigstellungsdatum dialog(prompts, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // This is reached only after takeDate accepted, so the date is valid.
    return dialog.date();
}
