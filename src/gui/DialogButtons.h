#pragma once

class QBoxLayout;
class QDialog;
class QKeyEvent;
class QPushButton;
class QString;
class QWidget;

// Return or Enter without a modifier (the keypad's Enter included).
bool isEnterKey(const QKeyEvent* key);

// A button named after its caption (tests and key handling find it by that
// name) that never becomes the default button when it has the focus.
QPushButton* plainButton(const QString& caption, QWidget* parent);

// A button that stores something never takes Enter: it is never the default
// button, and Enter while it has the focus moves on as Tab does.
void keepEnterOff(QPushButton* button);

// The row of "OK" and "Abbrechen" at the foot of a small dialog, right-aligned.
// "Abbrechen" rejects the dialog; what "OK" does is the dialog's own.
struct DialogButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QBoxLayout* row = nullptr;

    static DialogButtons add(QDialog* dialog, bool okIsDefault);
};
