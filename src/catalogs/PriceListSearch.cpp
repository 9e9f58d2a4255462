#include "catalogs/PriceListSearch.h"

#include <QSqlQuery>
#include <algorithm>

#include "db/DbConnection.h"
#include "document/CQuabexDoc.h"

namespace {

const QString kSiteSetUpNumber = QStringLiteral("01.01010");
const QString kSiteSetUpText =
    QStringLiteral("Baustelleneinrichtung bis 300,00 Euro (kein Abschlag)");

QString amount(double value) {
    return QString::number(value, 'f', 2);
}

// The statement yields descending numbers and the list has always put each
// line at the top, so it shows them ascending. Lines of the same number are
// ordered by their other columns, texts by their characters' code points and
// NULLs after all values (SQLite's place for them), so that both engines give
// the same order. An empty keyword must also list the lines without short
// text, which instr() would drop; its value is cast, as the server cannot
// tell its type from "? = ''". The group's number is text like 'Alle' in the
// union.
QString statement(const SqlDialect& dialect, bool oneGroup) {
    QString sql = QStringLiteral(
        "SELECT * FROM (SELECT 'Alle' AS ARGE, Positionsnummer, Einheit, Kurztext, Lohn, "
        "Sonstiges, EH_Preis, Datum FROM PreiseWW WHERE (CAST(? AS TEXT) = '' OR "
        "instr(Kurztext, ?) > 0) "
        "UNION "
        "SELECT CAST(Kennzahl AS TEXT) AS ARGE, Positionsnummer, Einheit, Kurztext, Lohn, "
        "Sonstiges, EH_Preis, Datum FROM NKVWW WHERE (CAST(? AS TEXT) = '' OR "
        "instr(Kurztext, ?) > 0)");
    if (oneGroup) {
        sql += QStringLiteral(" AND Kennzahl = ?");
    }
    QStringList keys;
    for (const char* text : {"Positionsnummer", "ARGE", "Einheit", "Kurztext"}) {
        keys.append(dialect.textOrder(QStringLiteral("L.") + QLatin1String(text)));
    }
    for (const char* other : {"Lohn", "Sonstiges", "EH_Preis"}) {
        keys.append(QStringLiteral("L.") + QLatin1String(other));
    }
    keys.append(dialect.textOrder(QStringLiteral("L.Datum")));
    sql += QStringLiteral(") AS L ORDER BY ") +
           keys.join(QStringLiteral(" DESC NULLS LAST, ")) + QStringLiteral(" DESC NULLS LAST");
    return sql;
}

}  // namespace

PriceListChoice PriceListRow::choice() const {
    return PriceListChoice{positionsnummer, einheit, kurztext, lohn, sonstiges, preis};
}

PriceListSearch::PriceListSearch(const QString& databasePath, int kennzahl)
    : databasePath_(databasePath), kennzahl_(kennzahl) {}

PriceListRow PriceListSearch::siteSetUpRow() {
    PriceListRow row;
    row.positionsnummer = kSiteSetUpNumber;
    row.kurztext = kSiteSetUpText;
    row.einheit = QStringLiteral("PA");
    row.lohn = QStringLiteral("36.72");
    row.sonstiges = QStringLiteral("0");
    row.preis = QStringLiteral("36.72");
    return row;
}

QList<PriceListRow> PriceListSearch::search(const QString& keyword) const {
    // A null text would bind as NULL and match nothing.
    const QString text = keyword.isNull() ? QStringLiteral("") : keyword;
    QVariantList values{text, text, text, text};
    if (kennzahl_ != 0) {
        values.append(kennzahl_);
    }
    bool hasSiteSetUp = false;
    QList<PriceListRow> rows = readDatabase<QList<PriceListRow>>(
        databasePath_, QStringLiteral("Die Preisliste konnte nicht gelesen werden."),
        [&](DbConnection& connection) {
            QSqlQuery q = connection.exec(statement(connection.dialect(), kennzahl_ != 0), values);
            QList<PriceListRow> found;
            while (q.next()) {
                PriceListRow row;
                row.positionsnummer = q.value(1).toString();
                row.einheit = q.value(2).toString();
                row.kurztext = q.value(3).toString();
                const double lohn = q.value(4).toDouble();
                const double sonstiges = q.value(5).toDouble();
                const bool noShares = lohn == 0.0 && sonstiges == 0.0;
                row.lohn = noShares ? kDash : amount(lohn);
                row.sonstiges = noShares ? kDash : amount(sonstiges);
                row.preis = amount(q.value(6).toDouble());
                row.datum = dateFromSql(q.value(7)).toString(QStringLiteral("dd.MM.yyyy"));
                hasSiteSetUp = hasSiteSetUp || row.positionsnummer.contains(kSiteSetUpNumber);
                found.append(row);
            }
            return found;
        });
    std::reverse(rows.begin(), rows.end());

    if (!hasSiteSetUp && kSiteSetUpText.toLower().contains(keyword.toLower())) {
        rows.prepend(siteSetUpRow());
    }
    return rows;
}
