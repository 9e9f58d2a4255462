/*
 * Lists stored documents and their positions and deletes documents. The filter's two type switches
 * exclude each other. search builds its SELECT from fixed condition pieces with bound values,
 * sorts it newest first with an optional row limit, and turns each row into display cells whose
 * first cell is empty. positions returns a document's rows as text cells in the layout that take
 * reads back, and take turns such a row into a position, putting "-" into the fields that types N
 * and T do not keep. Deleting asks first and removes the document and its positions in one
 * transaction.
 */
#include "catalogs/DocumentSearch.h"

#include <QSqlQuery>

#include "common/GermanDate.h"
#include "common/NumberText.h"
#include "common/UserPrompts.h"
#include "db/DbConnection.h"

namespace {

const QString kNone = QStringLiteral("-");

// "%.2f", or "-" for a share that is 0.
QString shareText(double value) {
    // Example: 0.0 shows "-", while 12.5 is formatted with two decimals.
    return value == 0.0 ? kNone : NumberText::format(value, 2);
}

}  // namespace

void DocumentFilter::setNurRechnungen(bool on) {
    // Switching one on clears the other; switching one off leaves the other as it is.
    nurRechnungen = on;
    if (on) {
        nurAnbote = false;
    }
}

void DocumentFilter::setNurAnbote(bool on) {
    nurAnbote = on;
    if (on) {
        nurRechnungen = false;
    }
}

DocumentSearch::DocumentSearch(const QString& databasePath) : databasePath_(databasePath) {}

QList<DocumentLine> DocumentSearch::search(const DocumentFilter& filter) const {
    // Only fixed pieces go into the statement; the filter texts are bound.
    QStringList conditions;
    QVariantList values;
    if (!filter.kunde.isEmpty()) {
        conditions.append(QStringLiteral("instr(Kunde, ?) > 0"));
        values.append(filter.kunde);
    }
    if (!filter.baustelle.isEmpty()) {
        conditions.append(QStringLiteral("instr(Baustelle, ?) > 0"));
        values.append(filter.baustelle);
    }
    // The setters keep at most one of these on; if both are set directly, nurRechnungen wins.
    if (filter.nurRechnungen || filter.nurAnbote) {
        conditions.append(QStringLiteral("Dokumenttyp = ?"));
        values.append(filter.nurRechnungen ? QStringLiteral("Rechnung") : QStringLiteral("Anbot"));
    }
    QString sql = QStringLiteral(
        "SELECT \"Index\", Dokumenttyp, FortlaufendeNummer, Kunde, Baustelle, Datum, Bruttobetrag "
        "FROM Dokumente");
    if (!conditions.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }
    // Documents of one day: the one stored last first, so the limit cuts
    // the same documents every time. Those without a date come last on both
    // engines (the server would put them first).
    sql += QStringLiteral(" ORDER BY Datum DESC NULLS LAST, \"Index\" DESC");
    // The limit is bound like the filter texts; alleAnzeigen drops it and reads every match.
    if (!filter.alleAnzeigen) {
        sql += QStringLiteral(" LIMIT ?");
        values.append(kLimit);
    }

    return readDatabase<QList<DocumentLine>>(
        databasePath_, QStringLiteral("Die gespeicherten Dokumente konnten nicht gelesen werden."),
        [&](DbConnection& connection) {
            QSqlQuery q = connection.exec(sql, values);
            QList<DocumentLine> lines;
            while (q.next()) {
                DocumentLine line;
                line.index = q.value(0).toInt();
                // The cells are the empty first cell, Index, type, running number, customer, site,
                // the date in German form, and the gross amount with two decimals.
                line.cells = QStringList{QString(),
                                         QString::number(line.index),
                                         q.value(1).toString(),
                                         q.value(2).toString(),
                                         q.value(3).toString(),
                                         q.value(4).toString(),
                                         GermanDate::format(dateFromSql(q.value(5))),
                                         NumberText::format(q.value(6).toDouble(), 2)};
                lines.append(line);
            }
            return lines;
        });
}

QList<QStringList> DocumentSearch::positions(int documentIndex) const {
    return readDatabase<QList<QStringList>>(
        databasePath_,
        QStringLiteral("Die Positionen von Dokument %1 konnten nicht gelesen werden.")
            .arg(documentIndex),
        [&](DbConnection& connection) {
            QSqlQuery q = connection.exec(
                QStringLiteral(
                    "SELECT \"Index\", Positionstyp, Positionsbezeichnung, Anzahl, Einheit, Lohn, "
                    "Sonstiges, Einheitspreis, Positionstext FROM Positionen "
                    "WHERE Index_Dokumente = ? ORDER BY \"Index\""),
                {documentIndex});
            QList<QStringList> rows;
            while (q.next()) {
                // take reads these cells through the Pos… constants, so this order and those
                // indexes must agree. The quantity has three decimals, the unit price two, and a
                // labour or other share of 0 shows "-".
                rows.append(QStringList{
                    QString(), q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    NumberText::format(q.value(3).toDouble(), 3), q.value(4).toString(),
                    shareText(q.value(5).toDouble()), shareText(q.value(6).toDouble()),
                    NumberText::format(q.value(7).toDouble(), 2), q.value(8).toString()});
            }
            return rows;
        });
}

LoadedPosition DocumentSearch::take(const QStringList& cells) {
    LoadedPosition taken;
    taken.positionstyp = cells.value(PosTyp);
    // Type P keeps every field, N keeps quantity, unit and text, and T keeps only the text. Any
    // other type returns just the type, with every other field empty.
    if (taken.positionstyp == QLatin1String("P")) {
        taken.anzahl = cells.value(PosAnzahl);
        taken.einheit = cells.value(PosEinheit);
        taken.lohn = cells.value(PosArbeit);
        taken.sonstiges = cells.value(PosSonst);
        taken.einheitspreis = cells.value(PosEhPreis);
        taken.positionstext = cells.value(PosText);
    } else if (taken.positionstyp == QLatin1String("N")) {
        taken.anzahl = cells.value(PosAnzahl);
        taken.einheit = cells.value(PosEinheit);
        taken.lohn = kNone;
        taken.sonstiges = kNone;
        taken.einheitspreis = kNone;
        taken.positionstext = cells.value(PosText);
    } else if (taken.positionstyp == QLatin1String("T")) {
        taken.anzahl = kNone;
        taken.einheit = kNone;
        taken.lohn = kNone;
        taken.sonstiges = kNone;
        taken.einheitspreis = kNone;
        taken.positionstext = cells.value(PosText);
    }
    return taken;
}

void DocumentSearch::remove(int documentIndex) const {
    // Without a database file there is nothing to delete, and no error is shown.
    if (!DbConnection::isThere(databasePath_)) {
        return;
    }
    withLeadIn(QStringLiteral("Dokument %1 konnte nicht gelöscht werden.").arg(documentIndex), [&] {
        DbConnection connection(databasePath_);
        // Rows without their document would stay behind for good.
        Transaction transaction(connection);
        connection.exec(QStringLiteral("DELETE FROM Dokumente WHERE \"Index\" = ?"),
                        {documentIndex});
        connection.exec(QStringLiteral("DELETE FROM Positionen WHERE Index_Dokumente = ?"),
                        {documentIndex});
        transaction.commit();
    });
}

bool DocumentSearch::confirmAndRemove(int documentIndex, UserPrompts& prompts) const {
    // Declining deletes nothing and returns false.
    if (!prompts.askYesNo(deleteQuestion())) {
        return false;
    }
    remove(documentIndex);
    return true;
}

QString DocumentSearch::deleteQuestion() {
    return QStringLiteral("Dokument wird endgültig gelöscht. Sind Sie sicher?");
}
