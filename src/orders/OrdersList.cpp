/*
 * Reads the orders list from AuftragslisteWW joined to Dokumente, turns it into the texts, columns
 * and styles the list shows, and stores completion dates. load and rowsOf build their SQL from the
 * same select, join and sort pieces and map each result row through readRow. The 17 selected
 * columns, the 17 texts of OrderListRow::texts and the 17 entries of columns() therefore go by the
 * same positions, and ColumnId names some of them. Every database call runs through readDatabase
 * or withLeadIn with a German lead-in text, and parseUserDate reads back what userDateText writes.
 */
#include "orders/OrdersList.h"

#include <QDateTime>
#include <QSqlRecord>

#include "common/GermanDate.h"
#include "db/DbConnection.h"

namespace {

// Dates up to the zero date of the old files count as none.
QString laterDateText(const QDate& date) {
    // A valid date after 1899-12-30 is formatted; 1899-12-30 itself, any earlier date and an
    // invalid one give an empty text, so the cell stays blank.
    return date.isValid() && date > QDate(1899, 12, 30) ? GermanDate::format(date) : QString();
}

}  // namespace

// Column 0 is the empty check column. The order sum shows one decimal (1234.5) and the document's
// net amount two (1234.50), the latter only when a document is linked. Arbeitsbeginn and
// DatumFertig go through laterDateText, while the order and invoice dates do not. Storno reads "1"
// or "0".
QStringList OrderListRow::texts() const {
    return {
        QString(),
        QString::number(index),
        auftragsnummer,
        auftragskennzahl,
        adresse,
        plz,
        auftragsbeschreibung,
        QString::number(auftragssumme, 'f', 1),
        GermanDate::format(auftragsdatum),
        laterDateText(arbeitsbeginn),
        verantwortlicher,
        laterDateText(datumFertig),
        fertigstellungsmeldung ? QStringLiteral("J") : QString(),
        rechnung,
        linked ? QString::number(rechnungBetrag, 'f', 2) : QString(),
        GermanDate::format(rechnungDatum),
        storno ? QStringLiteral("1") : QStringLiteral("0"),
    };
}

namespace OrdersList {

namespace {

// The 17 selected columns, read by position in readRow: 0 to 12 come from the order and 13 to 16
// from a linked document. DID tells whether a document row was joined at all, and
// FortlaufendeNummer tells whether that document has a running number.
const QString kSelect = QStringLiteral(
    "SELECT A.\"Index\", A.\"Auftragsnummer\", A.\"Auftragskennzahl\", A.\"Adresse\", A.\"PLZ\", "
    "A.\"Auftragsbeschreibung\", A.\"Auftragssumme\", A.\"Auftragsdatum\", A.\"Arbeitsbeginn\", "
    "A.\"Verantwortlicher\", A.\"DatumFertig\", A.\"Fertigstellungsmeldung\", A.\"Storno\", "
    "D.\"Index\" AS \"DID\", D.\"Nettobetrag\", D.\"Datum\", D.\"FortlaufendeNummer\" ");
// A left join: an order with no document gives one row with NULL document columns, and an order
// with three documents gives three rows.
const QString kFrom = QStringLiteral(
    "FROM AuftragslisteWW AS A LEFT JOIN Dokumente AS D ON D.\"Spezialinfo3\" = "
    "A.\"Auftragsnummer\" ");
// Newest order date first, then the higher Index, then the documents of one order by their Index,
// so the rows of one order stay next to each other.
const QString kOrder =
    QStringLiteral(" ORDER BY A.\"Auftragsdatum\" DESC, A.\"Index\" DESC, D.\"Index\"");

QString filterCondition(const OrderFilter& filter) {
    // A NULL Storno counts as not cancelled.
    const QString notCancelled = QStringLiteral("COALESCE(A.\"Storno\", 0) = 0");
    // With both filters, an order is kept when it is unfinished or has no joined document row.
    // Unbilled here means D.Index is NULL, whatever that document's running number.
    if (filter.onlyUnbilled && filter.onlyUnfinished) {
        return QStringLiteral("(A.\"DatumFertig\" IS NULL OR D.\"Index\" IS NULL) AND ") +
               notCancelled;
    }
    if (filter.onlyUnbilled) {
        return QStringLiteral("D.\"Index\" IS NULL AND ") + notCancelled;
    }
    if (filter.onlyUnfinished) {
        return QStringLiteral("A.\"DatumFertig\" IS NULL AND ") + notCancelled;
    }
    // Without a filter there is no condition, and cancelled orders are listed too.
    return QString();
}

// Positions follow kSelect. Column 16 serves twice: NULL there means no running number
// (hasDocument false), and its text, which is then empty, is the Rechnung shown.
OrderListRow readRow(const QSqlQuery& q) {
    OrderListRow row;
    row.index = q.value(0).toInt();
    row.auftragsnummer = q.value(1).toString();
    row.auftragskennzahl = q.value(2).toString();
    row.adresse = q.value(3).toString();
    row.plz = q.value(4).toString();
    row.auftragsbeschreibung = q.value(5).toString();
    row.auftragssumme = q.value(6).toDouble();
    row.auftragsdatum = dateFromSql(q.value(7));
    row.arbeitsbeginn = dateFromSql(q.value(8));
    row.verantwortlicher = q.value(9).toString();
    row.datumFertig = dateFromSql(q.value(10));
    row.fertigstellungsmeldung = q.value(11).toInt() != 0;
    row.storno = q.value(12).toInt() != 0;
    row.linked = !q.value(13).isNull();
    row.rechnungBetrag = q.value(14).toDouble();
    row.rechnungDatum = dateFromSql(q.value(15));
    row.hasDocument = !q.value(16).isNull();
    row.rechnung = q.value(16).toString();
    return row;
}

}  // namespace

// Built once; each entry lines up with the text at the same position in OrderListRow::texts.
const QList<Column>& columns() {
    static const QList<Column> all = {
        {QString(), 20},
        {QStringLiteral("ID"), 0},
        {QStringLiteral("Auftragsnr."), 130},
        {QStringLiteral("Auftragskennzahl"), 0},
        {QStringLiteral("Adresse"), 170},
        {QStringLiteral("PLZ"), 0},
        {QStringLiteral("Beschreibung"), 120},
        {QStringLiteral("A.Sum."), 0},
        {QStringLiteral("Datum"), 90},
        {QStringLiteral("Arbeitsbeginn"), 90},
        {QStringLiteral("Kontakt"), 0},
        {QStringLiteral("Fertig"), 80},
        {QStringLiteral("M"), 0},
        {QStringLiteral("Rechnung"), 60},
        {QStringLiteral("R.Betrag"), 70},
        {QStringLiteral("R.Datum"), 70},
        {QStringLiteral("Storno"), 0},
    };
    return all;
}

OrderRowStyle rowStyle(bool finished, bool invoiced, bool cancelled) {
    // Starts as open: orange and bold. Each later condition overwrites what an earlier one set, so
    // finished and invoiced gives black, not bold, and cancelled always ends black, not bold and
    // struck out.
    OrderRowStyle style{QColor(255, 100, 0), true, false};
    if (finished) {
        style.color = QColor(30, 140, 50);
    }
    if (invoiced) {
        style.color = Qt::black;
        style.bold = false;
    }
    if (cancelled) {
        // The struck-out font replaces the bold one.
        style.color = Qt::black;
        style.bold = false;
        style.struckOut = true;
    }
    return style;
}

QList<OrderListRow> load(const QString& databasePath, const OrderFilter& filter) {
    return readDatabase<QList<OrderListRow>>(
        databasePath, QStringLiteral("Die Aufträge konnten nicht gelesen werden."),
        [&](DbConnection& c) {
            QList<OrderListRow> rows;
            // A maximum of 0 or less lists nothing and runs no query.
            if (filter.maximum <= 0) {
                return rows;
            }
            QString condition = filterCondition(filter);
            const QString where = condition.isEmpty() ? QString() : QStringLiteral("WHERE ");
            // The order date of the last row the maximum allows: the rows of
            // that date all come along.
            QSqlQuery last = c.exec(QStringLiteral("SELECT A.\"Auftragsdatum\" ") + kFrom + where +
                                        condition + kOrder + QStringLiteral(" LIMIT 1 OFFSET ?"),
                                    {filter.maximum - 1});
            QVariantList values;
            // With maximum 500, the row at offset 499 gives the cut date, say 2010-03-15, and the
            // list becomes every filtered row dated that day or later, possibly more than 500.
            // When there are fewer rows than the maximum, or the date at that place is NULL, no
            // date limit is added and every filtered row comes.
            if (last.next() && !last.value(0).isNull()) {
                condition += (condition.isEmpty() ? QString() : QStringLiteral(" AND ")) +
                             QStringLiteral("A.\"Auftragsdatum\" >= ?");
                values.append(last.value(0));
            }
            // The first query's results are released before the second query runs on the same
            // connection.
            last.finish();
            // The WHERE is decided again here, because the date limit can make an empty condition
            // non-empty.
            QSqlQuery q = c.exec(kSelect + kFrom +
                                     (condition.isEmpty() ? QString() : QStringLiteral("WHERE ")) +
                                     condition + kOrder,
                                 values);
            while (q.next()) {
                rows.append(readRow(q));
            }
            return rows;
        });
}

QList<OrderListRow> rowsOf(const QString& databasePath, const QStringList& numbers) {
    return readDatabase<QList<OrderListRow>>(
        databasePath, QStringLiteral("Die Aufträge konnten nicht gelesen werden."),
        [&](DbConnection& c) {
            QList<OrderListRow> rows;
            // One query per number; duplicates in the list give duplicate rows, in the order
            // given.
            for (const QString& number : numbers) {
                QSqlQuery q = c.exec(
                    kSelect + kFrom + QStringLiteral("WHERE A.\"Auftragsnummer\" = ?") + kOrder,
                    {number});
                // Only the first row under kOrder is taken; for one order, that is the row of its
                // lowest document Index.
                if (q.next()) {
                    rows.append(readRow(q));
                }
            }
            return rows;
        });
}

std::optional<int> indexOf(const QString& databasePath, const QString& auftragsnummer) {
    return readDatabase<std::optional<int>>(
        databasePath, QStringLiteral("Der Auftrag konnte nicht gelesen werden."),
        [&](DbConnection& c) -> std::optional<int> {
            // When several orders share the number, the lowest Index wins.
            const QVariant index = c.scalar(
                QStringLiteral("SELECT \"Index\" FROM AuftragslisteWW WHERE \"Auftragsnummer\" = ? "
                               "ORDER BY \"Index\" LIMIT 1"),
                {auftragsnummer});
            // An invalid value from scalar is returned as no order.
            if (!index.isValid()) {
                return std::nullopt;
            }
            return index.toInt();
        });
}

void markFinished(const QString& databasePath, const QList<int>& indexes, const QDate& date) {
    // An empty list opens no connection.
    if (indexes.isEmpty()) {
        return;
    }
    withLeadIn(QStringLiteral("Das Fertigstellungsdatum konnte nicht gespeichert werden."), [&] {
        // The function opens its own connection with one transaction. The commit follows the last
        // update, so an exception from any update leaves it unreached. An Index with no order
        // changes nothing.
        DbConnection c(databasePath);
        Transaction transaction(c);
        for (int index : indexes) {
            c.exec(QStringLiteral(
                       "UPDATE AuftragslisteWW SET \"DatumFertig\" = ? WHERE \"Index\" = ?"),
                   {sqlDate(date), index});
        }
        transaction.commit();
    });
}

QDate parseUserDate(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return QDate();
    }
    // The date before a time part ("15.03.2010 14:30", "2010-03-15T14:30").
    QString datePart = trimmed.section(QLatin1Char(' '), 0, 0);
    // timePart is the rest after the first space, trimmed: "15.03.2010 14:30" gives "15.03.2010"
    // and "14:30".
    const QString timePart = trimmed.mid(datePart.size()).trimmed();
    // An ISO text with T carries its time inside it, so anything after a space makes it no date.
    if (datePart.contains(QLatin1Char('T'))) {
        if (!timePart.isEmpty()) {
            return QDate();
        }
        const QDateTime iso = QDateTime::fromString(datePart, Qt::ISODate);
        return iso.isValid() ? iso.date() : QDate();
    }
    // A time after a space must be H:mm:ss or H:mm. "14:30" and "14:30:05" pass, while "14.30"
    // makes the whole text no date; the time itself is dropped.
    if (!timePart.isEmpty()) {
        const bool timeOk = QTime::fromString(timePart, QStringLiteral("H:mm:ss")).isValid() ||
                            QTime::fromString(timePart, QStringLiteral("H:mm")).isValid();
        if (!timeOk) {
            return QDate();
        }
    }
    // The ISO form is tried first, then the German one.
    const QDate iso = QDate::fromString(datePart, QStringLiteral("yyyy-MM-dd"));
    return iso.isValid() ? iso : GermanDate::parse(datePart);
}

QString userDateText(const QDateTime& now) {
    // Seconds are included, and parseUserDate accepts this text back: "15.03.2010 14:30:05" reads
    // as 15 March 2010.
    return now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString completionReport(const QList<QStringList>& rowTexts) {
    // Header fields are separated by ";" alone and data fields by "; ", with each line ending in
    // ";" and CR LF.
    QString text = QStringLiteral("Auftragsnummer;Adresse;Werkmeister;Fertigstellungsdatum;\r\n");
    for (const QStringList& row : rowTexts) {
        // value() gives an empty text when a row is shorter than a column number.
        text += QStringLiteral("%1; %2; %3; %4;\r\n")
                    .arg(row.value(Auftragsnummer), row.value(Adresse), row.value(Kontakt),
                         row.value(Fertig));
    }
    return text;
}

QString detailsText(const QStringList& rowTexts) {
    QString text;
    const QList<Column>& all = columns();
    // Every column comes, hidden ones too. Column 0 has no title, so its line begins with ": ",
    // and a missing text is empty.
    for (qsizetype i = 0; i < all.size(); ++i) {
        text += all.at(i).title.left(255) + QStringLiteral(": ") + rowTexts.value(i) +
                QLatin1Char('\n');
    }
    return text;
}

}  // namespace OrdersList
