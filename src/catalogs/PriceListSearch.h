#pragma once

#include <QList>
#include <QString>

// The six texts that a chosen line of the price-list search hands to the
// position dialog.
struct PriceListChoice {
    QString positionsnummer;
    QString einheit;
    QString kurztext;
    QString lohn;
    QString sonstiges;
    QString preis;
};

// One line of the price-list search, as its columns show it.
struct PriceListRow {
    QString positionsnummer;  // "Bez."
    QString kurztext;         // "Text"
    QString einheit;          // "Einheit"
    QString lohn;             // "Lohn": "%.2f", or "-" when wage and other are both 0
    QString sonstiges;        // "Sonst.": likewise
    QString preis;            // "Preis": "%.2f"
    QString datum;            // "Datum": dd.MM.yyyy

    PriceListChoice choice() const;
};

// The keyword search over the client's price list: the prices for all
// contractor groups (PreiseWW) and those of one group or of all groups
// (NKVWW).
class PriceListSearch {
  public:
    // kennzahl: the document's contractor-group code; 0 searches all groups.
    PriceListSearch(const QString& databasePath, int kennzahl);

    // The lines whose short text contains the keyword, ascending by position
    // number; the empty keyword lists everything. When the price list has no
    // site set-up entry, the fixed one is put at the top if its text matches.
    // Throws DbError.
    QList<PriceListRow> search(const QString& keyword) const;

    // The fixed site set-up line offered when the price list has none.
    static PriceListRow siteSetUpRow();

  private:
    QString databasePath_;
    int kennzahl_;
};
