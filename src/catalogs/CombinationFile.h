#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "document/CQuabexDoc.h"
#include "document/CatalogLookup.h"
#include "document/CombinationTransfer.h"

// Kombinationen.txt: named templates of position rows, one block each,
// Windows-1252 with CR LF. An ordinary position keeps only its number and
// quantity (texts and prices come from the price list whenever the block is
// shown); text rows and time-and-material positions ("70…") keep their
// texts. Lines beginning "//" are comments.
namespace CombinationFile {

// A line break inside a text row is stored as "¶", so that the entry stays
// on its line; reading turns it back into the break.
inline constexpr QChar kLineBreakMark(0x00B6);

// The lines a block of the rows adds to the file, the empty line before it
// included. Rows of other types than "P" and "T", numbers beginning "99",
// and text rows with a "70" number write nothing.
QStringList blockLines(const QString& name, const QList<Row>& rows);

// Appends the lines to the file (made when missing), the whole file written
// anew and renamed over the old one. A German error text, empty on success.
QString append(const QString& path, const QStringList& lines);

// The price list as the file is priced with; nothing for an unknown number.
using PriceLookup = std::function<std::optional<PriceEntry>(const QString& positionsnummer)>;
// The database's price list, each number looked up once per lookup object.
PriceLookup priceList(CatalogLookup& catalog);

// A block as the upper list shows it.
struct Block {
    QString name;
    double price = 0.0;  // the priced quantities: material at its own price, the rest from the list
    QString body;        // its entries one after another
};

struct Listing {
    QList<Block> blocks;  // the file's last block first
    QString error;        // the file is missing or cannot be read
};
// Throws what the lookup throws (DbError).
Listing read(const QString& path, const PriceLookup& price);

// The entries of a block as the lower list shows them: 9 columns (the
// first without text): number, quantity, unit, text, labour, other, unit
// price, total. Positions missing from the price list add no row. At most
// 101 rows; tooMany when more were there or the body could not be taken
// apart.
struct Details {
    QList<QStringList> rows;
    bool tooMany = false;
};
Details details(const QString& body, const PriceLookup& price);
QString tooManyMessage();

// The rows of the lower list as the document takes them.
QList<CombinationTransfer::Row> transferRows(const QList<QStringList>& detailRows);

// Removes every block of that name; of two equal empty lines one goes.
// A German error text, empty on success.
QString remove(const QString& path, const QString& name);

}  // namespace CombinationFile
