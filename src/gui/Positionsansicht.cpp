/*
 * Edits one position, whose texts and checks live in a PositionLogic-style logic_ object. Leaving
 * one of the watched number fields is caught in eventFilter and passed to the logic. If the logic
 * refuses a field, afterHandler puts the focus back on it with its text selected; otherwise the
 * widgets show the logic's texts. handling_ is set during each handler, so focus changes caused by
 * the handler itself do not start another check. OK and Enter both run the logic's closing check
 * first, and WW-LV opens StandardpositionenWW and takes over its choice.
 */
#include "gui/Positionsansicht.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <iterator>

#include "gui/ReadOnlyField.h"
#include "gui/StandardpositionenWW.h"

Positionsansicht::Positionsansicht(const PositionFields& fields, const QString& databasePath,
                                   UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), logic_(fields, databasePath, prompts), prompts_(prompts) {
    setWindowTitle(QStringLiteral("Position"));

    // Created in the order in which Tab and Enter walk through them.
    wwLv_ = new QPushButton(QStringLiteral("WW-LV"), this);
    wwLv_->setObjectName(QStringLiteral("WW-LV"));
    // The second argument says whether the field is read-only; the editable ones are created
    // first.
    nummer_ = addLineEdit(QStringLiteral("Nummer"), false);
    positionstext_ = new QPlainTextEdit(this);
    positionstext_->setObjectName(QStringLiteral("Positionstext"));
    // Enter makes a line break here; Tab leaves the field.
    positionstext_->setTabChangesFocus(true);
    anzahl_ = addLineEdit(QStringLiteral("Anzahl"), false);
    einheit_ = addLineEdit(QStringLiteral("Einheit"), false);
    lohn_ = addLineEdit(QStringLiteral("Lohn"), false);
    sonstiges_ = addLineEdit(QStringLiteral("Sonstiges"), false);
    einheitspreis_ = addLineEdit(QStringLiteral("Einheitspreis"), false);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("Abbrechen"));
    // The read-only fields come after the buttons and are left out of the tab chain below.
    gesamtpreis_ = addLineEdit(QStringLiteral("Gesamtpreis"), true);
    abschlagLohn_ = addLineEdit(QStringLiteral("Abschlag_Lohn"), true);
    abschlagSonstiges_ = addLineEdit(QStringLiteral("Abschlag_Sonstiges"), true);
    rabattgruppe_ = addLineEdit(QStringLiteral("Rabattgruppe"), true);
    kdNummer_ = addLineEdit(QStringLiteral("KD_Nummer"), true);
    gtNummer_ = addLineEdit(QStringLiteral("GT_Nummer"), true);

    QWidget* chain[] = {wwLv_, nummer_,    positionstext_, anzahl_, einheit_,
                        lohn_, sonstiges_, einheitspreis_, ok_,     cancel_};
    // Links each widget to the next one. For example, the ten widgets here give nine setTabOrder
    // calls, from WW-LV through to Abbrechen.
    for (size_t i = 1; i < std::size(chain); ++i) {
        setTabOrder(chain[i - 1], chain[i]);
    }
    buildLayout();

    connect(wwLv_, &QPushButton::clicked, this, &Positionsansicht::openPriceList);
    connect(ok_, &QPushButton::clicked, this, &Positionsansicht::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Only these five fields are checked on leaving; Einheit and the text field are not watched.
    for (QLineEdit* edit : {nummer_, anzahl_, lohn_, sonstiges_, einheitspreis_}) {
        edit->installEventFilter(this);
    }

    // The widgets start from the logic's texts, not from the raw fields passed in.
    showTexts(logic_.texts());
    wwLv_->setFocus();
}

QLineEdit* Positionsansicht::addLineEdit(const QString& name, bool readOnly) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    if (readOnly) {
        makeReadOnly(edit);
    }
    return edit;
}

// The position text spans row 1 across all six columns; the other rows pair a caption with its
// field.
void Positionsansicht::buildLayout() {
    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto* grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("Nummer")), 0, 0);
    grid->addWidget(nummer_, 0, 1);
    grid->addWidget(wwLv_, 0, 3);
    grid->addWidget(positionstext_, 1, 0, 1, 6);
    grid->addWidget(label(QStringLiteral("Anzahl")), 2, 0);
    grid->addWidget(anzahl_, 2, 1);
    grid->addWidget(label(QStringLiteral("Einheit")), 2, 2);
    grid->addWidget(einheit_, 2, 3);
    grid->addWidget(label(QStringLiteral("Lohn")), 3, 0);
    grid->addWidget(lohn_, 3, 1);
    grid->addWidget(label(QStringLiteral("Sonst.")), 3, 2);
    grid->addWidget(sonstiges_, 3, 3);
    grid->addWidget(label(QStringLiteral("EH Preis")), 4, 0);
    grid->addWidget(einheitspreis_, 4, 1);
    grid->addWidget(label(QStringLiteral("Gesamtpreis")), 4, 2);
    grid->addWidget(gesamtpreis_, 4, 3);
    grid->addWidget(label(QStringLiteral("Rabatt Lohn")), 5, 0);
    grid->addWidget(abschlagLohn_, 5, 1);
    grid->addWidget(label(QStringLiteral("%")), 5, 2);
    grid->addWidget(label(QStringLiteral("Rabatt Sonst.")), 6, 0);
    grid->addWidget(abschlagSonstiges_, 6, 1);
    grid->addWidget(label(QStringLiteral("%")), 6, 2);
    grid->addWidget(label(QStringLiteral("Rabattgruppe")), 7, 0);
    grid->addWidget(rabattgruppe_, 7, 1);
    grid->addWidget(label(QStringLiteral("KD_Nummer")), 5, 4);
    grid->addWidget(kdNummer_, 5, 5);
    grid->addWidget(label(QStringLiteral("GT_Nummer")), 6, 4);
    grid->addWidget(gtNummer_, 6, 5);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

// A snapshot of every field, read-only ones included, which is what each logic call receives.
PositionTexts Positionsansicht::currentTexts() const {
    PositionTexts t;
    t.nummer = nummer_->text();
    t.anzahl = anzahl_->text();
    t.einheit = einheit_->text();
    t.lohn = lohn_->text();
    t.sonstiges = sonstiges_->text();
    t.einheitspreis = einheitspreis_->text();
    t.gesamtpreis = gesamtpreis_->text();
    t.positionstext = positionstext_->toPlainText();
    t.abschlagLohn = abschlagLohn_->text();
    t.abschlagSonstiges = abschlagSonstiges_->text();
    t.rabattgruppe = rabattgruppe_->text();
    t.kdNummer = kdNummer_->text();
    t.gtNummer = gtNummer_->text();
    return t;
}

void Positionsansicht::showTexts(const PositionTexts& t) {
    nummer_->setText(t.nummer);
    anzahl_->setText(t.anzahl);
    einheit_->setText(t.einheit);
    lohn_->setText(t.lohn);
    sonstiges_->setText(t.sonstiges);
    einheitspreis_->setText(t.einheitspreis);
    gesamtpreis_->setText(t.gesamtpreis);
    // Only when it differs, so the cursor in the text stays where it was.
    if (positionstext_->toPlainText() != t.positionstext) {
        positionstext_->setPlainText(t.positionstext);
    }
    abschlagLohn_->setText(t.abschlagLohn);
    abschlagSonstiges_->setText(t.abschlagSonstiges);
    rabattgruppe_->setText(t.rabattgruppe);
    kdNummer_->setText(t.kdNummer);
    gtNummer_->setText(t.gtNummer);
}

// The return after the switch covers a value outside the four enumerators and falls back to
// Anzahl.
QLineEdit* Positionsansicht::numberEdit(PositionNumberField field) const {
    switch (field) {
        case PositionNumberField::Anzahl:
            return anzahl_;
        case PositionNumberField::Lohn:
            return lohn_;
        case PositionNumberField::Sonstiges:
            return sonstiges_;
        case PositionNumberField::Einheitspreis:
            return einheitspreis_;
    }
    return anzahl_;
}

// A field the dialog puts the focus on has its text selected, as after Tab,
// so that what the user types replaces it. A field refused while it loses
// the focus drops its selection once the focus change is done, so it is
// selected again then.
void Positionsansicht::focusWithSelection(QLineEdit* edit) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    // The queued step runs after the pending focus events. It selects again only if the field
    // still has the focus and lost its selection, so a field the user has since left is not
    // touched.
    QTimer::singleShot(0, edit, [edit] {
        if (edit->hasFocus() && !edit->hasSelectedText()) {
            edit->selectAll();
        }
    });
}

// A refusal takes precedence: the texts are not shown again, so the user's entry stays in the
// field to be corrected.
void Positionsansicht::afterHandler() {
    if (const std::optional<PositionNumberField> refused = logic_.refusedField()) {
        focusWithSelection(numberEdit(*refused));
        return;
    }
    showTexts(logic_.texts());
}

bool Positionsansicht::eventFilter(QObject* watched, QEvent* event) {
    // Focus changes during a handler are ignored, e.g. the focus moved by focusWithSelection or
    // taken by a message box.
    if (event->type() == QEvent::FocusOut && !handling_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window coming to the front (a message box, the search) does
        // not leave the field; and on the way to "Abbrechen" nothing needs
        // checking.
        const bool left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                          QApplication::focusWidget() != cancel_;
        // While the dialog is hidden or closing, leaving a field starts no check.
        if (left && isVisible()) {
            fieldLeft(watched);
        }
    }
    // The event is always passed on, so the field still receives its focus-out.
    return QDialog::eventFilter(watched, event);
}

// Nummer has its own check; every other watched field uses the shared number-field check, and each
// gets all current texts.
void Positionsansicht::fieldLeft(QObject* field) {
    handling_ = true;
    if (field == nummer_) {
        logic_.nummerLeft(currentTexts());
    } else {
        logic_.numberFieldLeft(currentTexts());
    }
    afterHandler();
    handling_ = false;
}

void Positionsansicht::openPriceList() {
    handling_ = true;
    // The logic reads the current texts first; if it rejects them, the price list is not opened
    // and afterHandler has already marked the refused field.
    const bool readable = logic_.read(currentTexts());
    afterHandler();
    handling_ = false;
    if (!readable) {
        return;
    }

    StandardpositionenWW search(logic_.databasePath(), logic_.fields().kennzahl, prompts_, this);
    if (search.exec() != QDialog::Accepted) {
        return;
    }
    // The choice is taken over under handling_, and on success the focus goes to Anzahl with its
    // text selected, ready for a quantity.
    handling_ = true;
    if (logic_.takeOver(search.choice())) {
        showTexts(logic_.texts());
        focusWithSelection(anzahl_);
    }
    handling_ = false;
}

// Used by both OK and Enter. handling_ guards the focus moves that afterHandler may cause, and the
// result says whether the dialog may close.
bool Positionsansicht::closingSteps() {
    handling_ = true;
    const bool mayClose = logic_.close(currentTexts());
    afterHandler();
    handling_ = false;
    return mayClose;
}

void Positionsansicht::okClicked() {
    if (closingSteps()) {
        accept();
    }
}

void Positionsansicht::enterPressed() {
    // Enter walks through the fields; only OK closes.
    if (closingSteps()) {
        // When the check fails, afterHandler has already put the focus on the refused field, so
        // the focus is not moved on.
        focusNextChild();
    }
}

void Positionsansicht::keyPressEvent(QKeyEvent* event) {
    // Buttons take Enter themselves; the text field makes it a line break.
    // What arrives here comes from the one-line fields.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Only a plain Enter or the keypad Enter moves on. Enter with Shift, Ctrl or another
        // modifier goes to QDialog instead.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            enterPressed();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}
