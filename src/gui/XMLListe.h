#pragma once

#include <QDialog>
#include <QStringList>

// "XML-Versenden": the XML files about to be sent, to confirm with OK.
class XMLListe : public QDialog {
    Q_OBJECT

  public:
    // The names as found; the list shows the last one found first.
    explicit XMLListe(const QStringList& names, QWidget* parent = nullptr);

    // Runs the dialog; whether the user pressed OK.
    static bool confirm(const QStringList& names, QWidget* parent);
};
