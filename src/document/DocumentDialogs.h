#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "document/CustomerFields.h"

// The fields of the position dialog: what the dialog edits of a position row,
// plus what the caller hands in.
struct PositionFields {
    QString positionsbezeichnung;
    double anzahl = 1.0;
    QString einheit;
    double lohn = 0.0;
    double sonstiges = 0.0;
    double einheitspreis = 0.0;
    double gesamtpreis = 0.0;
    QString positionstext;
    float abschlagLohn = 0.0f;       // percent
    float abschlagSonstiges = 0.0f;  // percent
    QString rabattgruppe;
    int kdNummer = 0;
    int gtNummer = 0;
    // Handed in by the caller.
    int kennzahl = 0;  // contractor-group code, 0 = none
    QDate datum;       // the document date
};

// A stored row taken with the load-position dialog: the texts as the
// dialog hands them over.
struct LoadedPosition {
    QString positionstyp;
    QString anzahl;
    QString einheit;
    QString lohn;
    QString sonstiges;
    QString einheitspreis;
    QString positionstext;
};

// What the combinations dialog hands over after OK: its rows as a transfer
// text and the factor as typed.
struct CombinationChoice {
    QString transferText;
    QString factor;
};

// The dialogs that the editing commands open. The program shows real
// dialogs; the tests answer from a script. Each returns false (or nothing)
// when the user cancels.
class DocumentDialogs {
  public:
    virtual ~DocumentDialogs() = default;

    // "Position": edits the fields in place.
    virtual bool editPosition(PositionFields& fields) = 0;
    // "Zwischentext": edits a free text in place.
    virtual bool editText(QString& text) = 0;
    // "Preisnachlass": percentage (negative for a surcharge) and text.
    virtual bool editPriceReduction(double& rate, QString& text) = 0;
    // "Objektwahl": the lines in the order shown; the index of the chosen line.
    virtual std::optional<int> chooseObject(const QStringList& lines) = 0;
    // "Dokument laden": the Index of the chosen stored document.
    virtual std::optional<int> chooseDocument() { return std::nullopt; }
    // "Position laden": a row of a stored document.
    virtual std::optional<LoadedPosition> loadPosition() { return std::nullopt; }
    // "Kunde": edits the customer in place; the dialog stores customers of
    // its own accord, the document takes what it shows after OK.
    virtual bool editCustomer(CustomerFields& fields) {
        Q_UNUSED(fields);
        return false;
    }
    // "Baustelle": the site chosen or stored for the customer handed in.
    virtual bool editSite(SiteFields& fields) {
        Q_UNUSED(fields);
        return false;
    }
    // "Neue Kombination": the combinations dialog.
    virtual std::optional<CombinationChoice> chooseCombination() { return std::nullopt; }
    // "Als Vorlage Speichern": the name of the new combination.
    virtual std::optional<QString> askCombinationName() { return std::nullopt; }
    // "Als PDF speichern": the file to write, starting from the proposed path.
    virtual std::optional<QString> choosePdfFile(const QString& proposedPath) {
        Q_UNUSED(proposedPath);
        return std::nullopt;
    }
    // "Als E-Rechnung speichern": the Factur-X PDF (pdf) or the XML file.
    virtual std::optional<QString> chooseEInvoiceFile(const QString& proposedPath, bool pdf) {
        Q_UNUSED(proposedPath);
        Q_UNUSED(pdf);
        return std::nullopt;
    }
};
