/*
 * Keeps Enter from pressing the wrong button in the program's dialogs. Plain buttons never become
 * the default on focus. Buttons given keepEnterOff pass Enter on as Tab through an event filter
 * that the button owns. DialogButtons::add builds the right-aligned OK and Abbrechen row.
 */
#include "gui/DialogButtons.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// Installed on a single button as a child of it. A plain Enter press is swallowed and a Tab press
// is sent to the same button in its place, so the focus moves on and the button is not clicked.
// Other events pass through untouched.
class EnterMovesOn : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent*>(event))) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
        return false;
    }
};

}  // namespace

QPushButton* plainButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(caption);
    button->setAutoDefault(false);
    return button;
}

bool isEnterKey(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void keepEnterOff(QPushButton* button) {
    button->setAutoDefault(false);
    button->setDefault(false);
    button->installEventFilter(new EnterMovesOn(button));
}

// The row layout is made without a parent, so the caller must add it to the dialog's own layout.
// OK is not connected here.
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
