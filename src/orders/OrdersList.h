#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the orders list shows: the maximum number of rows and the two filters.
struct OrderFilter {
    int maximum = 500;
    bool onlyUnbilled = false;    // "Nur nicht abgerechnete Aufträge"
    bool onlyUnfinished = false;  // "Nur unfertige Aufträge"
};

// One row of the orders list: an order with one of its linked documents (a
// document whose Spezialinfo3 is the order number), or with none.
struct OrderListRow {
    int index = 0;
    QString auftragsnummer;
    QString auftragskennzahl;
    QString adresse;
    QString plz;
    QString auftragsbeschreibung;
    double auftragssumme = 0.0;
    QDate auftragsdatum;
    QDate arbeitsbeginn;
    QString verantwortlicher;
    QDate datumFertig;
    bool fertigstellungsmeldung = false;
    bool storno = false;
    bool linked = false;          // a linked document
    bool hasDocument = false;     // one with a running number: the order counts as invoiced
    QString rechnung;             // its FortlaufendeNummer
    double rechnungBetrag = 0.0;  // its Nettobetrag
    QDate rechnungDatum;

    // The texts of the 17 columns.
    QStringList texts() const;
};

// Text colour and font of every cell of a row.
struct OrderRowStyle {
    QColor color;
    bool bold = false;
    bool struckOut = false;

    bool operator==(const OrderRowStyle&) const = default;
};

namespace OrdersList {

// The columns, in their order: title and width; a width of 0 hides one.
struct Column {
    QString title;
    int width = 0;
};
const QList<Column>& columns();

// Column numbers the commands read.
enum ColumnId {
    Check = 0,
    Id = 1,
    Auftragsnummer = 2,
    Adresse = 4,
    Datum = 8,
    Kontakt = 10,
    Fertig = 11,
    Rechnung = 13,
    Betrag = 14,
    RechnungDatum = 15,
    Storno = 16,
};

// Open orders are orange and bold, finished ones green and bold, invoiced
// ones black, cancelled ones black and struck out (not bold); the later
// rule wins.
OrderRowStyle rowStyle(bool finished, bool invoiced, bool cancelled);
inline OrderRowStyle rowStyle(const OrderListRow& row) {
    return rowStyle(row.datumFertig.isValid(), row.hasDocument, row.storno);
}

// The rows of the filter, newest order date first. The maximum counts
// rows; the rows that share the order date of the last one counted come
// along, so an order with several documents is listed whole. Both filters
// leave out cancelled orders. Throws DbError.
QList<OrderListRow> load(const QString& databasePath, const OrderFilter& filter);

// The rows of the orders with these numbers, in the given order, the first
// row of each (an order with several documents has several). Numbers that
// are no order are left out. Throws DbError.
QList<OrderListRow> rowsOf(const QString& databasePath, const QStringList& numbers);

// The Index of the order with this number. Throws DbError.
std::optional<int> indexOf(const QString& databasePath, const QString& auftragsnummer);

// "Als Fertig markieren": the completion date of every order given, all
// or none. Throws DbError.
void markFinished(const QString& databasePath, const QList<int>& indexes, const QDate& date);

// A completion date typed by the user: "15.03.2010" or "2010-03-15",
// optionally followed by a time, whatever the locale. Invalid when it is no
// date.
QDate parseUserDate(const QString& text);
// What the field shows at first: now.
QString userDateText(const QDateTime& now);

// "Fertigstellungsmeldung": the header line, then one line per row (texts
// of the list: number, address, contact, completion date), every line
// ending in CR LF.
QString completionReport(const QList<QStringList>& rowTexts);

// The details of a row: one line per column, title (at most 255
// characters), ": " and the text.
QString detailsText(const QStringList& rowTexts);

}  // namespace OrdersList
