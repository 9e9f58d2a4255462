/*
 * Edits the rate and text of a price-reduction row. rate_ only takes a new value once OK finds a
 * readable number, so after Cancel rate() still returns the rate passed in, while text() reads the
 * field as it stands.
 */
#include "gui/Rabattansicht.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QVBoxLayout>
#include "gui/DialogButtons.h"

#include "catalogs/PositionDialogLogic.h"
#include "common/UserPrompts.h"

Rabattansicht::Rabattansicht(double rate, const QString& text, UserPrompts& prompts,
                             QWidget* parent)
    : QDialog(parent), prompts_(prompts), rate_(rate) {
    setWindowTitle(QStringLiteral("Preisnachlass"));

    // The rate is shown through NumberField's text form, narrowed to float, and is read back with
    // NumberField::read on OK.
    rateEdit_ = new QLineEdit(NumberField::text(static_cast<float>(rate)), this);
    rateEdit_->setObjectName(QStringLiteral("Prozent"));
    textEdit_ = new QLineEdit(text, this);
    textEdit_->setObjectName(QStringLiteral("Text"));
    const DialogButtons buttons = DialogButtons::add(this, true);

    auto* form = new QFormLayout;
    form->addRow(
        new QLabel(QStringLiteral("Preisnachlass in Prozent\n(negativer Wert für Aufschlag)"),
                   this),
        rateEdit_);
    form->addRow(new QLabel(QStringLiteral("Text"), this), textEdit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);

    connect(buttons.ok, &QPushButton::clicked, this, &Rabattansicht::okClicked);
    rateEdit_->setFocus();
    rateEdit_->selectAll();
}

QString Rabattansicht::text() const {
    return textEdit_->text();
}

// An unreadable rate keeps the dialog open with the field focused and selected, so the user can
// retype it at once.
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
