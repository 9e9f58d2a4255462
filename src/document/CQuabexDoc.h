#pragma once

#include <QDate>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>

// The columns of a row, named after their headings. Column 0 is empty.
namespace Col {
enum : int {
    Leer = 0,
    Typ = 1,
    Pos = 2,
    Anzahl = 3,
    Einheit = 4,
    Text = 5,
    Lohn = 6,
    Sonstiges = 7,
    EHPreis = 8,
    Gesamt = 9,
    Seite = 10,
    RabattLohn = 11,
    RabattSonstiges = 12,
    Rabattgruppe = 13,
    KDNummer = 14,
    Count = 15,
};
}  // namespace Col

// The letter in column "Typ" of each row.
namespace RowType {
inline constexpr QLatin1String Position("P");          // a priced line
inline constexpr QLatin1String Text("T");              // a text line
inline constexpr QLatin1String Preisnachlass("N");     // price reduction (negative: surcharge)
inline constexpr QLatin1String Zwischensumme("Z");     // subtotal
inline constexpr QLatin1String Endsumme("S");          // final sum
inline constexpr QLatin1String ManuellerUmbruch("M");  // manual page break
inline constexpr QLatin1String AutoUmbruch("A");       // automatic page break
inline constexpr QLatin1String Abschlag("R");          // surcharge-group or cost-index line
}  // namespace RowType

// The mark of a cell without a value: the columns of structural and text
// rows, and wage and other cost of a position priced by its unit only.
inline const QString kDash = QStringLiteral("-");

// One row of the document: fifteen text cells.
struct Row {
    std::array<QString, Col::Count> cells;

    Row() = default;
    explicit Row(QLatin1String type) { cells[Col::Typ] = QString(type); }

    const QString& cell(int column) const { return cells[static_cast<size_t>(column)]; }
    void set(int column, const QString& text) { cells[static_cast<size_t>(column)] = text; }
    const QString& type() const { return cells[Col::Typ]; }
    bool is(QLatin1String type) const {
        // One letter each: compared directly, as this runs for every row of every calculation.
        const QString& own = cells[Col::Typ];
        return own.size() == type.size() &&
               (own.isEmpty() || own.front() == QLatin1Char(type.front()));
    }

    // A structural row (subtotal, final sum, page break): "-" in columns 2 to 9.
    static Row structural(QLatin1String type);
    // A text row: the text, "-" in the number and amount columns.
    static Row text(const QString& text);

    bool operator==(const Row& other) const = default;
};

// Rows move as plain memory when the list inserts or removes in its middle.
Q_DECLARE_TYPEINFO(Row, Q_RELOCATABLE_TYPE);

// The six parts of the period of execution as typed: day, month, year of
// the start and of the end.
struct PeriodParts {
    QString vonTag, vonMonat, vonJahr;
    QString bisTag, bisMonat, bisJahr;

    bool operator==(const PeriodParts& other) const = default;
};

// The chosen customer, shown on the form and printed.
struct CustomerBlock {
    QString kundennummer;
    QString anrede;
    QString kunde;
    QString adresse;
    QString postleitzahl;
    QString uid;

    bool operator==(const CustomerBlock& other) const = default;
};

// The header fields of a document, named after the columns of Dokumente.
struct DocumentHeader {
    int index = 0;  // 0 = never stored
    // The save counter of the stored document when it was loaded or saved;
    // overwriting checks that no other workstation saved in between.
    int version = 0;
    bool rechnung = true;
    bool anbot = false;
    QString ueberschrift = QStringLiteral("Rechnung");
    QString fortlaufendeNummer;
    QDate datum;
    QString kunde;
    int indexKunde = 0;
    QString kopf;  // address block, lines separated by ";"
    QString baustelle;
    int indexBaustelle = 0;
    PeriodParts zeitraum;
    QString ausfuehrungszeitraum;  // built from the six parts
    QString mwst;
    QString zusatzinfo;
    std::array<QString, 5> spezialinfo;  // Spezialinfo1 ... Spezialinfo5
    QString auftragssumme;
    QString arbeitsbeginn;
    bool ww = true;  // document of the housing-authority client
    bool seitenumbruecheNurManuell = false;
    bool automatischerRabattAktiv = false;
    QString automatischerRabatt;  // the rate field, percent as text

    // "Rechnung" or "Anbot" by the flags, empty when neither is set.
    QString dokumenttyp() const;

    bool operator==(const DocumentHeader& other) const = default;
};

// The construction-cost index found for a client document: the rates used
// by the calculation (the stored index negated) and the dates of the row.
struct CostIndex {
    float lohn = 0.0f;
    float sonstiges = 0.0f;
    QDate von;
    QDate bis;

    bool operator==(const CostIndex& other) const = default;
};

// The texts of the three status-bar panes after a calculation.
struct StatusTexts {
    QString net;
    QString gross;
    QString siteSetup;

    bool operator==(const StatusTexts& other) const = default;
};

// One document: header, customer block and rows, plus what the calculation
// and the commands keep between runs.
class CQuabexDoc {
  public:
    DocumentHeader header;
    CustomerBlock customer;
    int kennzahl = 0;  // contractor-group code derived from KD
    CostIndex costIndex;
    bool modified = false;  // set by the editor's history: something would be lost
    StatusTexts status;
    QList<Row> rows;

    // The rows the user has selected, ascending, and the row last clicked.
    QList<int> selectedRows;
    int selectionMark = -1;

    int rowCount() const { return static_cast<int>(rows.size()); }
    // The cell text, empty for a row or column outside the list.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    void insertRow(int index, const Row& row);
    void deleteRow(int index);
    // Inserts at the end and returns the new row's index.
    int appendRow(const Row& row);
    QString rowType(int row) const { return cell(row, Col::Typ); }

    void selectOnly(int row);
    void clearSelection();

    // The letters of all rows, top to bottom.
    QString formatierungen() const;
    bool hasFinalSum() const;
    // The last final sum row, the one that closes the document; -1 for none.
    int lastFinalSum() const;
    // The window title: heading and running number joined by a blank.
    QString title() const;
};
