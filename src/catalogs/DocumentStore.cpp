/*
 * Stores a document's header in Dokumente and its stored rows in Positionen, and reads them back
 * into a CQuabexDoc. write wraps writeDocument, which works in one transaction with Dokumente
 * locked. It resolves the site, proposes a running number through nextRunningNumber, then either
 * updates the header (guarded by the Version counter unless forced) or inserts a new one, and
 * re-inserts the rows in batches through insertRows. read wraps readDocument, which loads the
 * header, customer block and rows in key order, puts the structural rows back where the
 * Formatierungen letters say, and maps unreadable numbers to list row numbers. exists and list run
 * single queries through readDatabase.
 */
#include "catalogs/DocumentStore.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <optional>

#include "catalogs/CustomerRegister.h"
#include "common/NumberText.h"
#include "db/DbConnection.h"
#include "document/CQuabexDoc.h"
#include "document/ClientReference.h"
#include "document/PeriodOfExecution.h"

namespace DocumentStore {

namespace {

using NumberText::format;
using NumberText::read;

// Scales by a power of ten and rounds half away from zero: 0.125 with 2 decimals gives round(12.5)
// / 100 = 0.13.
double rounded(double value, int decimals) {
    const double factor = std::pow(10.0, decimals);
    return std::round(value * factor) / factor;
}

// The net amount: the first final sum whose amount is not zero.
double netAmount(const CQuabexDoc& doc) {
    // Scans in document order and looks only at Endsumme rows, so an earlier final sum of 0 is
    // skipped in favour of a later one with an amount.
    for (const Row& row : doc.rows) {
        if (row.is(RowType::Endsumme) && read(row.cell(Col::Gesamt)) != 0.0) {
            return read(row.cell(Col::Gesamt));
        }
    }
    // With no such row the net amount, and with it the gross amount, is stored as 0.
    return 0.0;
}

// A site typed by hand becomes a site of the customer, found again next time.
void storeSite(DbConnection& c, DocumentHeader& h) {
    // Acts only when no site index is set yet and both the site and the customer name are filled
    // in, so a site chosen from the register is never looked up again.
    if (h.indexBaustelle != 0 || h.baustelle.isEmpty() || h.kunde.isEmpty()) {
        return;
    }
    CustomerRegister customers(c);
    // A result of 0 is treated as "not registered yet", and the site is then inserted for this
    // customer and its new key kept in the copy of the header.
    h.indexBaustelle = customers.findSite(h.indexKunde, h.baustelle);
    if (h.indexBaustelle == 0) {
        h.indexBaustelle = customers.insertSite(h.indexKunde, h.kunde, h.baustelle);
    }
}

// The values of the header columns, in the order of kHeaderColumns.
const QStringList kHeaderColumns = {"Dokumenttyp",
                                    "Dokumentbezeichnung",
                                    "FortlaufendeNummer",
                                    "Index_Kunde",
                                    "Kunde",
                                    "Baustelle",
                                    "Formatierungen",
                                    "Nettobetrag",
                                    "MWST",
                                    "Bruttobetrag",
                                    "Datum",
                                    "Index_Baustelle",
                                    "Ausfuehrungszeitraum",
                                    "Kopf",
                                    "Zusatzinfo",
                                    "Spezialinfo1",
                                    "Spezialinfo2",
                                    "Spezialinfo3",
                                    "Spezialinfo4",
                                    "Spezialinfo5",
                                    "WW",
                                    "KD_Nummer",
                                    "GT_Nummer",
                                    "Auftragssumme",
                                    "Arbeitsbeginn"};

// Returns exactly one value per entry of kHeaderColumns, in that order; Dokumentbezeichnung always
// gets an empty string. The gross amount is derived from the net one: net 1000 with MWST "20"
// gives 1000 × 1.2 = 1200.00. VAT is kept to four decimals and WW as 1 or 0.
QVariantList headerValues(const CQuabexDoc& doc, const KdGt& kdGt) {
    const DocumentHeader& h = doc.header;
    const double net = netAmount(doc);
    const double vat = read(h.mwst);
    return {h.dokumenttyp(),
            QString(),
            h.fortlaufendeNummer,
            h.indexKunde,
            h.kunde,
            h.baustelle,
            doc.formatierungen(),
            rounded(net, 2),
            rounded(vat, 4),
            rounded(net * (1.0 + vat / 100.0), 2),
            sqlDate(h.datum),
            h.indexBaustelle,
            h.ausfuehrungszeitraum,
            h.kopf,
            h.zusatzinfo,
            h.spezialinfo[0],
            h.spezialinfo[1],
            h.spezialinfo[2],
            h.spezialinfo[3],
            h.spezialinfo[4],
            h.ww ? 1 : 0,
            kdGt.kd,
            kdGt.gt,
            rounded(read(h.auftragssumme), 2),
            h.arbeitsbeginn};
}

// The rows go in by statements of up to kRowsPerInsert rows each, in their
// order (their keys count up in it): one round trip to a server for many rows.
constexpr int kRowsPerInsert = 64;
// The number of placeholders in one tuple of rowInsert, the number of values each row contributes,
// and the number of columns in its column list must all agree with this.
constexpr int kRowColumns = 14;

// Builds one INSERT with one 14-placeholder tuple per row, so rows = 2 gives two tuples and 28
// placeholders bound by position.
QString rowInsert(int rows) {
    const QString one = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    QStringList all;
    for (int i = 0; i < rows; ++i) {
        all.append(one);
    }
    return QStringLiteral(
               "INSERT INTO Positionen (Index_Dokumente, Dokumenttyp, Positionsbezeichnung, "
               "Positionstyp, Anzahl, Einheit, Positionstext, Lohn, Sonstiges, Einheitspreis, "
               "Gesamtpreis, Abschlag_Lohn, Abschlag_Sonstiges, Rabattgruppe) VALUES %1")
        .arg(all.join(QStringLiteral(", ")));
}

// Each stored row appends its 14 values to pending; flush(false) after every row sends only full
// batches of 64 rows (896 values), and the final flush(true) sends whatever is left. With 150
// rows: a full batch after the 64th and after the 128th row, then one statement of 22 rows at the
// end.
void insertRows(DbConnection& c, const CQuabexDoc& doc, int index) {
    const QString type = doc.header.dokumenttyp();
    QVariantList pending;
    // The 64-row statement is prepared once and reused for every full batch; a smaller remainder
    // gets a statement of its own size.
    std::optional<QSqlQuery> full;
    const auto flush = [&](bool all) {
        while (pending.size() >= kRowsPerInsert * kRowColumns || (all && !pending.isEmpty())) {
            // Pending always holds whole rows, so this division has no remainder.
            const int rows = std::min<int>(kRowsPerInsert, pending.size() / kRowColumns);
            QSqlQuery partial;
            QSqlQuery* insert = nullptr;
            if (rows == kRowsPerInsert) {
                if (!full) {
                    full = c.prepared(rowInsert(kRowsPerInsert));
                }
                insert = &*full;
            } else {
                partial = c.prepared(rowInsert(rows));
                insert = &partial;
            }
            for (int i = 0; i < rows * kRowColumns; ++i) {
                insert->bindValue(i, pending.at(i));
            }
            // The DbError leaves writeDocument before its commit, so none of the header or rows of
            // this save are committed.
            if (!insert->exec()) {
                throw DbError(DbConnection::errorText(insert->lastError()));
            }
            // Dropping the bound values lets the loop condition see what is still waiting.
            pending.remove(0, rows * kRowColumns);
        }
    };
    // Only positions, texts and price reductions go to Positionen; every other row is rebuilt on
    // reading from the Formatierungen letters.
    for (const Row& row : doc.rows) {
        if (!row.is(RowType::Position) && !row.is(RowType::Text) &&
            !row.is(RowType::Preisnachlass)) {
            continue;
        }
        // The surcharges are stored as fractions with two decimals.
        const QVariantList values = {index,
                                     type,
                                     row.cell(Col::Pos),
                                     row.type(),
                                     rounded(read(row.cell(Col::Anzahl)), 6),
                                     row.cell(Col::Einheit),
                                     row.cell(Col::Text),
                                     rounded(read(row.cell(Col::Lohn)), 6),
                                     rounded(read(row.cell(Col::Sonstiges)), 6),
                                     rounded(read(row.cell(Col::EHPreis)), 6),
                                     rounded(read(row.cell(Col::Gesamt)), 6),
                                     rounded(read(row.cell(Col::RabattLohn)) / 100.0, 2),
                                     rounded(read(row.cell(Col::RabattSonstiges)) / 100.0, 2),
                                     row.cell(Col::Rabattgruppe)};
        // The 14 values are appended one by one to pending, not as a nested list.
        pending.append(values);
        flush(false);
    }
    flush(true);
}

}  // namespace

namespace {

// Works on a copy of the header, and doc.header receives the stored Index, site, number and
// version only after the commit, so a throw or an early return leaves the form's header as it was.
WriteOutcome writeDocument(const QString& databasePath, CQuabexDoc& doc, bool overwrite,
                           bool proposeNumber, bool force) {
    DocumentHeader& h = doc.header;
    // For WW documents the KD/GT pair is taken from the first special info; other documents store
    // an empty pair.
    const KdGt kdGt = h.ww ? ClientReference::storedFromSpezialinfo1(h.spezialinfo[0]) : KdGt{};
    if (h.ww) {
        doc.kennzahl = ClientReference::kennzahlFor(kdGt.kd, doc.kennzahl);
    }

    WriteOutcome outcome;
    DbConnection c(databasePath);
    // The lock on Dokumente, taken inside the transaction, makes saves of all workstations run one
    // after another, so reading the highest running number and inserting the next one cannot
    // interleave.
    Transaction transaction(c);
    c.lock(QStringLiteral("Dokumente"));
    DocumentHeader stored = h;
    storeSite(c, stored);
    // A number is proposed only for a new document that has none yet, and only when asked to.
    if (!overwrite && stored.fortlaufendeNummer.isEmpty() && proposeNumber) {
        const std::optional<qint64> next = nextRunningNumber(c, h.dokumenttyp(), h.datum.year());
        if (next) {
            stored.fortlaufendeNummer = QString::number(*next);
        } else {
            // The document is still stored, without a running number, and the caller is told why.
            outcome.numberTooLong = true;
        }
    }
    CQuabexDoc toStore = doc;
    toStore.header = stored;
    QVariantList values = headerValues(toStore, kdGt);
    // New documents are inserted; an overwrite may turn into an insert further down when its
    // target has gone.
    bool inserted = !overwrite;
    if (overwrite) {
        QStringList assignments;
        for (const QString& column : kHeaderColumns) {
            assignments.append(column + QStringLiteral(" = ?"));
        }
        // Every update raises the save counter, counting a missing Version as 0.
        assignments.append(QStringLiteral("\"Version\" = coalesce(\"Version\", 0) + 1"));
        QVariantList updateValues = values;
        updateValues.append(h.index);
        QString condition = QStringLiteral("\"Index\" = ?");
        // Without force the update matches only when the stored counter still equals the one
        // loaded here, so a save elsewhere in between makes it match no row.
        if (!force) {
            condition += QStringLiteral(" AND coalesce(\"Version\", 0) = ?");
            updateValues.append(h.version);
        }
        // The count of the update itself: read before any other statement
        // of the connection changes it.
        const int updated = c.exec(QStringLiteral("UPDATE Dokumente SET %1 WHERE %2")
                                       .arg(assignments.join(QStringLiteral(", ")), condition),
                                   updateValues)
                                .numRowsAffected();
        // No row updated while the Index still exists means the counter differed: the method
        // returns before the commit, so nothing of this save is committed.
        if (updated == 0 &&
            c.scalar(QStringLiteral("SELECT count(*) FROM Dokumente WHERE \"Index\" = ?"),
                     {h.index})
                    .toInt() > 0) {
            // Saved at another workstation since it was loaded here.
            outcome.changedElsewhere = true;
            return outcome;
        }
        // The old rows are always removed; the full set is inserted again below.
        c.exec(QStringLiteral("DELETE FROM Positionen WHERE Index_Dokumente = ?"), {h.index});
        // Deleted in the meantime (the load dialog can delete an open
        // document): stored anew rather than written under a lost key.
        if (updated == 0) {
            // The Index is gone, so the document is inserted under a new key instead.
            inserted = true;
            outcome.storedAnew = true;
        }
    }
    // An insert also writes Ueberschrift, placed after Dokumenttyp in both lists so columns and
    // values stay aligned, and starts the counter at 1; updates never write Ueberschrift.
    if (inserted) {
        QStringList columns = kHeaderColumns;
        columns.insert(1, QStringLiteral("Ueberschrift"));
        values.insert(1, stored.ueberschrift);
        columns.append(QStringLiteral("\"Version\""));
        values.append(1);
        // One placeholder per column: 25 header columns plus Ueberschrift and Version give 26 "?,
        // " and a final "?".
        const QString marks =
            QStringLiteral("?, ").repeated(columns.size() - 1) + QStringLiteral("?");
        c.exec(QStringLiteral("INSERT INTO Dokumente (%1) VALUES (%2)")
                   .arg(columns.join(QStringLiteral(", ")), marks),
               values);
        // The new key replaces the old Index, so a document stored anew is known under its new key
        // from now on.
        stored.index = static_cast<int>(c.lastInsertId());
        // Rows left behind under this key by an earlier document never join
        // the new one.
        c.exec(QStringLiteral("DELETE FROM Positionen WHERE Index_Dokumente = ?"), {stored.index});
    }
    // The rows of the copy are written under the key that was finally used, whether updated or
    // inserted.
    insertRows(c, toStore, stored.index);
    // Read back inside the transaction: 1 after an insert, the previous counter + 1 after an
    // update.
    const int version =
        c.scalar(QStringLiteral("SELECT \"Version\" FROM Dokumente WHERE \"Index\" = ?"),
                 {stored.index})
            .toInt();
    // The commit comes before the header is touched, so the form never shows values that did not
    // reach the database.
    transaction.commit();
    h.version = version;
    // Only what reached the database shows in the form.
    h.index = stored.index;
    h.indexBaustelle = stored.indexBaustelle;
    h.fortlaufendeNummer = stored.fortlaufendeNummer;
    return outcome;
}

}  // namespace

// The error lead-in names the Index only when an existing document is overwritten; otherwise it is
// generic.
WriteOutcome write(const QString& databasePath, CQuabexDoc& doc, bool overwrite, bool proposeNumber,
                   bool force) {
    const QString leadIn =
        overwrite && doc.header.index > 0
            ? QStringLiteral("Dokument %1 konnte nicht gespeichert werden.").arg(doc.header.index)
            : QStringLiteral("Das Dokument konnte nicht gespeichert werden.");
    return withLeadIn(
        leadIn, [&] { return writeDocument(databasePath, doc, overwrite, proposeNumber, force); });
}

namespace {

// A stored number of a row. One that no document can hold (written by
// another program, or damaged) counts 0 and marks the row.
double storedNumber(const QSqlRecord& r, const char* column, bool& unreadable) {
    // A NULL value converts to 0. Non-finite values and those beyond NumberText::kLargest become 0
    // and set the flag, which is only ever set here and never cleared, so any one bad column marks
    // the whole row.
    const double value = r.value(QLatin1String(column)).toDouble();
    if (!std::isfinite(value) || std::abs(value) > NumberText::kLargest) {
        unreadable = true;
        return 0.0;
    }
    return value;
}

// Position rows get all their number columns formatted; price reductions keep quantity and unit;
// texts get dashes; every non-position row shows dashes in the four price columns.
Row loadedRow(const QSqlRecord& r, bool clientReference, const KdGt& kdGt, bool& unreadable) {
    Row row;
    const QString type = r.value(QStringLiteral("Positionstyp")).toString();
    row.set(Col::Typ, type);
    row.set(Col::Pos, r.value(QStringLiteral("Positionsbezeichnung")).toString());
    row.set(Col::Text, r.value(QStringLiteral("Positionstext")).toString());
    const auto number = [&](const char* column) { return storedNumber(r, column, unreadable); };
    // Read for every row type, so an unreadable Anzahl marks even a text row. The quantity is
    // narrowed to float before formatting.
    const float quantity = static_cast<float>(number("Anzahl"));
    if (type == RowType::Position) {
        const double wage = number("Lohn");
        const double other = number("Sonstiges");
        const double unitPrice = number("Einheitspreis");
        row.set(Col::Anzahl, format(quantity, 3));
        row.set(Col::Einheit, r.value(QStringLiteral("Einheit")).toString());
        row.set(Col::Lohn, format(wage, 2));
        row.set(Col::Sonstiges, format(other, 2));
        row.set(Col::EHPreis, format(unitPrice, 2));
        row.set(Col::Gesamt, format(number("Gesamtpreis"), 2));
        // A NULL surcharge leaves its cell as it is; a stored fraction is shown as a percentage,
        // 0.15 becoming 15 before formatting.
        for (const auto& [column, name] : {std::pair{Col::RabattLohn, "Abschlag_Lohn"},
                                           std::pair{Col::RabattSonstiges, "Abschlag_Sonstiges"}}) {
            if (!r.value(QLatin1String(name)).isNull()) {
                row.set(column, format(number(name) * 100.0, 2));
            }
        }
        row.set(Col::Rabattgruppe, r.value(QStringLiteral("Rabattgruppe")).toString());
        // The KD text is set only when the document is WW and both KD and GT numbers are non-zero.
        if (clientReference) {
            row.set(Col::KDNummer, ClientReference::text(kdGt));
        }
        // A position priced only by its unit price, with wage and other both 0, shows dashes
        // instead of zeros in those two columns.
        if (wage == 0.0 && other == 0.0 && unitPrice != 0.0) {
            row.set(Col::Lohn, kDash);
            row.set(Col::Sonstiges, kDash);
        }
        return row;
    }
    if (type == RowType::Preisnachlass) {
        row.set(Col::Anzahl, format(quantity, 3));
        row.set(Col::Einheit, r.value(QStringLiteral("Einheit")).toString());
    } else {
        row.set(Col::Anzahl, kDash);
        row.set(Col::Einheit, kDash);
    }
    for (int column : {Col::Lohn, Col::Sonstiges, Col::EHPreis, Col::Gesamt}) {
        row.set(column, kDash);
    }
    return row;
}

// A stored amount shown without decimals when it has none.
QString amountText(const QVariant& value) {
    // A NULL amount gives an empty text rather than "0".
    if (value.isNull()) {
        return QString();
    }
    // Formats with two decimals, then strips trailing zeros and a bare point: 100 gives "100.00"
    // and then "100", 12.5 gives "12.50" and then "12.5", 0 gives "0".
    return QString::number(rounded(value.toDouble(), 2), 'f', 2)
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

}  // namespace

// Surrounding blanks are trimmed; text that is not a number, such as "A3", or that is infinite
// gives nothing. std::nearbyint rounds to nearest, ties to even, in the default rounding mode, so
// "14.5" counts as 14.
std::optional<double> runningNumberValue(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return std::nearbyint(value);
}

// Looks at documents of this type dated from 1 January of the year up to, but not including, 1
// January of the next year.
std::optional<qint64> nextRunningNumber(DbConnection& c, const QString& type, int year) {
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT FortlaufendeNummer FROM Dokumente WHERE Dokumenttyp = ? "
                              "AND Datum >= ? AND Datum < ?"),
               {type, sqlDate(QDate(year, 1, 1)), sqlDate(QDate(year + 1, 1, 1))});
    // Beyond this no next number fits the column, and the arithmetic stays
    // far from overflowing.
    const double largest = std::pow(10.0, kRunningNumberLength) - 1;
    std::optional<double> highest;
    while (q.next()) {
        if (const std::optional<double> value = runningNumberValue(q.value(0).toString())) {
            // Non-numeric numbers are skipped; the highest numeric value wins.
            highest = std::max(highest.value_or(*value), *value);
        }
    }
    if (!highest) {
        // A year with no numeric number for this type starts at 1.
        return 1;
    }
    // At or above the largest value the next number would not fit, so nothing is proposed.
    if (*highest >= largest) {
        return std::nullopt;
    }
    // Very negative values are raised to -largest before the cast, which keeps the conversion to
    // qint64 in range; 41 gives 42 and -5 gives -4.
    return static_cast<qint64>(std::max(*highest, -largest)) + 1;
}

namespace {

bool readDocument(const QString& databasePath, int index, CQuabexDoc& doc,
                  QList<int>* unreadableRows) {
    DbConnection c(databasePath);
    QSqlQuery q = c.exec(QStringLiteral("SELECT * FROM Dokumente WHERE \"Index\" = ?"), {index});
    // The rows and the selection are emptied before the lookup, so a missing document leaves an
    // empty row list while the header keeps its old values.
    doc.rows.clear();
    doc.clearSelection();
    if (!q.next()) {
        return false;
    }
    const QSqlRecord r = q.record();
    DocumentHeader& h = doc.header;
    h.ww = r.value(QStringLiteral("WW")).toInt() != 0;
    h.index = r.value(QStringLiteral("Index")).toInt();
    h.version = r.value(QStringLiteral("Version")).toInt();
    h.indexKunde = r.value(QStringLiteral("Index_Kunde")).toInt();
    h.kunde = r.value(QStringLiteral("Kunde")).toString();
    h.baustelle = r.value(QStringLiteral("Baustelle")).toString();
    h.kopf = r.value(QStringLiteral("Kopf")).toString();
    h.zusatzinfo = r.value(QStringLiteral("Zusatzinfo")).toString();
    // MWST is shown with no decimals.
    h.mwst = format(r.value(QStringLiteral("MWST")).toDouble(), 0);
    h.datum = dateFromSql(r.value(QStringLiteral("Datum")));
    h.indexBaustelle = r.value(QStringLiteral("Index_Baustelle")).toInt();
    h.fortlaufendeNummer = r.value(QStringLiteral("FortlaufendeNummer")).toString();
    const QString type = r.value(QStringLiteral("Dokumenttyp")).toString();
    // Another type leaves the flags as they are, so exactly one stays on.
    if (type == QLatin1String("Rechnung") || type == QLatin1String("Anbot")) {
        h.rechnung = type == QLatin1String("Rechnung");
        h.anbot = !h.rechnung;
    }
    // The period is read for quotes too, so saving a quote again keeps it.
    h.ausfuehrungszeitraum = r.value(QStringLiteral("Ausfuehrungszeitraum")).toString();
    // The stored period text is also parsed into zeitraum for the form.
    h.zeitraum = PeriodOfExecution::parse(h.ausfuehrungszeitraum);
    h.ueberschrift = r.value(QStringLiteral("Ueberschrift")).toString();
    for (int i = 0; i < 5; ++i) {
        h.spezialinfo[static_cast<size_t>(i)] =
            r.value(QStringLiteral("Spezialinfo%1").arg(i + 1)).toString();
    }
    // KD and GT are read from their own columns for every document, WW or not, and kennzahl is
    // derived from the KD number in both cases.
    const KdGt kdGt{r.value(QStringLiteral("KD_Nummer")).toInt(),
                    r.value(QStringLiteral("GT_Nummer")).toInt()};
    doc.kennzahl = ClientReference::kennzahlFor(kdGt.kd, doc.kennzahl);
    h.auftragssumme = amountText(r.value(QStringLiteral("Auftragssumme")));
    h.arbeitsbeginn = r.value(QStringLiteral("Arbeitsbeginn")).toString();
    const QString letters = r.value(QStringLiteral("Formatierungen")).toString();
    // Ends the header query before the customer lookup and the row query run on the same
    // connection.
    q.finish();

    doc.customer = CustomerBlock();
    if (h.indexKunde > 0) {
        // An Index that the register does not find gives an empty customer block.
        doc.customer = CustomerRegister(c).customer(h.indexKunde).value_or(CustomerBlock());
    }

    const bool clientReference = h.ww && kdGt.kd != 0 && kdGt.gt != 0;
    QSqlQuery p = c.exec(
        QStringLiteral("SELECT * FROM Positionen WHERE Index_Dokumente = ? ORDER BY \"Index\""),
        {index});
    // While only stored rows are in the list, rowCount() - 1 is the place of the row just appended
    // among them.
    QList<int> unreadableStored;  // by their place among the stored rows
    while (p.next()) {
        bool unreadable = false;
        doc.rows.append(loadedRow(p.record(), clientReference, kdGt, unreadable));
        if (unreadable) {
            unreadableStored.append(doc.rowCount() - 1);
        }
    }
    // The structural rows stand at the places of their letters.
    for (int i = 0; i < letters.size(); ++i) {
        const QChar letter = letters.at(i);
        if (letter != QLatin1Char('P') && letter != QLatin1Char('T') &&
            letter != QLatin1Char('N')) {
            // A structural row with "?" as its placeholder text gets the letter itself as its
            // type.
            Row row = Row::structural(QLatin1String("?"));
            row.set(Col::Typ, QString(letter));
            doc.insertRow(i, row);
        }
    }
    if (unreadableRows) {
        // Numbered as the list shows them, structural rows included.
        unreadableRows->clear();
        int stored = 0;
        // Walks the final list counting only stored rows: a stored row that was the first one read
        // and is unreadable, with one structural row before it, is reported as list row 2.
        for (int r = 0; r < doc.rowCount(); ++r) {
            const QString& type = doc.rows.at(r).type();
            if (type == RowType::Position || type == RowType::Text ||
                type == RowType::Preisnachlass) {
                if (unreadableStored.contains(stored)) {
                    unreadableRows->append(r + 1);
                }
                ++stored;
            }
        }
    }
    return true;
}

}  // namespace

// A database that is not there is not an error: the rows and selection are emptied as for a
// missing document and false is returned.
bool read(const QString& databasePath, int index, CQuabexDoc& doc, QList<int>* unreadableRows) {
    if (!DbConnection::isThere(databasePath)) {
        doc.rows.clear();
        doc.clearSelection();
        return false;
    }
    return withLeadIn(QStringLiteral("Dokument %1 konnte nicht gelesen werden.").arg(index),
                      [&] { return readDocument(databasePath, index, doc, unreadableRows); });
}

// Counts matching Index values without loading the document.
bool exists(const QString& databasePath, int index) {
    return readDatabase<bool>(
        databasePath, QStringLiteral("Dokument %1 konnte nicht gelesen werden.").arg(index),
        [&](DbConnection& c) {
            return c.scalar(QStringLiteral("SELECT count(*) FROM Dokumente WHERE \"Index\" = ?"),
                            {index})
                       .toInt() > 0;
        });
}

// Sorted by date, newest first; documents on the same date come in descending Index order.
QList<StoredDocument> list(const QString& databasePath) {
    return readDatabase<QList<StoredDocument>>(
        databasePath,
        QStringLiteral("Die Liste der gespeicherten Dokumente konnte nicht gelesen werden."),
        [](DbConnection& c) {
            QSqlQuery q = c.exec(QStringLiteral(
                "SELECT \"Index\", Dokumenttyp, FortlaufendeNummer, Kunde, Baustelle, Datum, "
                "Bruttobetrag FROM Dokumente ORDER BY Datum DESC, \"Index\" DESC"));
            QList<StoredDocument> documents;
            while (q.next()) {
                documents.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toString(), q.value(4).toString(),
                                  dateFromSql(q.value(5)), q.value(6).toDouble()});
            }
            return documents;
        });
}

}  // namespace DocumentStore
