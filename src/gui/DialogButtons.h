#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

// The row of "OK" and "Abbrechen" at the foot of a small dialog, right-aligned.
// "Abbrechen" rejects the dialog; what "OK" does is the dialog's own.
struct DialogButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QBoxLayout* row = nullptr;

    static DialogButtons add(QDialog* dialog, bool okIsDefault);
};
