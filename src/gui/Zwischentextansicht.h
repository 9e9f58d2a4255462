#pragma once

#include <QDialog>

class QPlainTextEdit;

// "Zwischentext": the free text of a text row.
class Zwischentextansicht : public QDialog {
    Q_OBJECT

  public:
    explicit Zwischentextansicht(const QString& text, QWidget* parent = nullptr);

    QString text() const;

  private:
    QPlainTextEdit* edit_ = nullptr;
};
