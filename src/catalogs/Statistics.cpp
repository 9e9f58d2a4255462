#include "catalogs/Statistics.h"

#include <QSqlQuery>
#include <utility>

#include "common/GermanDate.h"
#include "common/NumberText.h"
#include "db/DbConnection.h"

namespace {

using Kind = StatisticsColumn::Kind;

// A grouping besides the position number: its column in both lists and the
// expression it groups by, %1 standing for the documents' table name and a
// point ("D.") or nothing.
struct Grouping {
    bool StatisticsRequest::*chosen;  // nullptr: always (the year)
    const char* heading;
    int turnoverWidth;
    int articleWidth;
    const char* alias;
    const char* expression;
};

// In the order of their columns.
const Grouping kGroupings[] = {
    {&StatisticsRequest::kd, "KD", 50, 30, "KD", "%1\"KD_Nummer\""},
    {&StatisticsRequest::gt, "GT", 50, 30, "GT", "%1\"GT_Nummer\""},
    {&StatisticsRequest::ref, "Int.Ref.", 250, 150, "Ref", "%1\"Zusatzinfo\""},
    {nullptr, "Jahr", 50, 50, "Jahr", "substr(%1\"Datum\", 1, 4)"},
    {&StatisticsRequest::month, "Monat", 50, 50, "Monat", "substr(%1\"Datum\", 6, 2)"},
};

// The order of the rows: the oldest year and month first, then KD, GT and
// the internal reference descending with the empty ones last.
const std::pair<const char*, const char*> kOrder[] = {
    {"Jahr", "ASC"},           {"Monat", "ASC"},           {"KD", "DESC NULLS LAST"},
    {"GT", "DESC NULLS LAST"}, {"Ref", "DESC NULLS LAST"},
};

const QString kInvoice = QStringLiteral("Rechnung");

bool isChosen(const Grouping& g, const StatisticsRequest& request) {
    return g.chosen == nullptr || request.*(g.chosen);
}

QList<const Grouping*> chosenGroupings(const StatisticsRequest& request) {
    QList<const Grouping*> chosen;
    for (const Grouping& g : kGroupings) {
        if (isChosen(g, request)) {
            chosen.append(&g);
        }
    }
    return chosen;
}

Kind kindOf(const Grouping& g) {
    return qstrcmp(g.alias, "Ref") == 0 ? Kind::Text : Kind::Whole;
}

QString quoted(const char* name) {
    return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
}

// The chosen groupings in the order of the rows, with their direction.
QList<std::pair<const Grouping*, QString>> inRowOrder(const QList<const Grouping*>& chosen) {
    QList<std::pair<const Grouping*, QString>> keys;
    for (const auto& [alias, direction] : kOrder) {
        for (const Grouping* g : chosen) {
            if (qstrcmp(g->alias, alias) == 0) {
                keys.append({g, QString::fromLatin1(direction)});
            }
        }
    }
    return keys;
}

// The ORDER BY of the chosen groupings: their aliases qualified by prefix,
// or without a prefix their expressions (the server takes an alias in ORDER
// BY only alone, and a text is ordered with its collation). Texts are
// ordered by their characters' code points on both engines.
QString orderBy(const QList<const Grouping*>& chosen, const QString& prefix,
                const SqlDialect& dialect) {
    QStringList keys;
    for (const auto& [g, direction] : inRowOrder(chosen)) {
        QString key = prefix.isEmpty() ? QString::fromLatin1(g->expression).arg(QString())
                                       : prefix + quoted(g->alias);
        if (kindOf(*g) == Kind::Text) {
            key = dialect.textOrder(key);
        }
        keys.append(key + QLatin1Char(' ') + direction);
    }
    return QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
}

QString turnoverStatement(const QList<const Grouping*>& chosen, const SqlDialect& dialect) {
    QStringList selected{QStringLiteral("count(\"Nettobetrag\") AS \"Anzahl\"")};
    QStringList grouped;
    for (const Grouping* g : chosen) {
        const QString expression = QString::fromLatin1(g->expression).arg(QString());
        selected.append(expression + QStringLiteral(" AS ") + quoted(g->alias));
        grouped.append(expression);
    }
    selected.append(QStringLiteral("sum(\"Nettobetrag\") AS \"SummeNetto\""));
    return QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM \"Dokumente\" WHERE \"Dokumenttyp\" = ? AND \"Datum\" >= ? AND "
               "\"Datum\" <= ? GROUP BY ") +
           grouped.join(QStringLiteral(", ")) + orderBy(chosen, QString(), dialect);
}

// The rows of the client's invoices are summed per position number and
// grouping; short text and unit are those of the group's first row, the one
// stored first, found by its key. The engine sorts the rows to group them;
// read in date order, they are nearly sorted when the date keys lead, as in
// the list's order: grouping by every key took a quarter less time so.
QString articleStatement(const QList<const Grouping*>& chosen, const SqlDialect& dialect) {
    QStringList inner;
    QStringList outer;
    for (const Grouping* g : chosen) {
        const QString expression = QString::fromLatin1(g->expression).arg(QStringLiteral("D."));
        inner.append(expression + QStringLiteral(" AS ") + quoted(g->alias));
        outer.append(QStringLiteral("G.") + quoted(g->alias));
    }
    QStringList grouped;
    for (const auto& key : inRowOrder(chosen)) {
        grouped.append(QString::fromLatin1(key.first->expression).arg(QStringLiteral("D.")));
    }
    grouped.append(QStringLiteral("P.\"Positionsbezeichnung\""));
    inner.append(QStringLiteral("P.\"Positionsbezeichnung\" AS \"Positionsbezeichnung\""));
    inner.append(QStringLiteral("min(P.\"Index\") AS \"Erste\""));
    inner.append(QStringLiteral("sum(P.\"Anzahl\") AS \"Menge\""));
    outer.append(QStringLiteral("G.\"Positionsbezeichnung\""));
    outer.append(QStringLiteral("F.\"Positionstext\""));
    outer.append(QStringLiteral("F.\"Einheit\""));
    outer.append(QStringLiteral("G.\"Menge\""));
    // WW is a yes/no field: files of the Windows program store yes as -1.
    return QStringLiteral("SELECT ") + outer.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM (SELECT ") + inner.join(QStringLiteral(", ")) +
           QStringLiteral(
               " FROM \"Dokumente\" AS D JOIN \"Positionen\" AS P ON P.\"Index_Dokumente\" = "
               "D.\"Index\" WHERE D.\"Datum\" >= ? AND D.\"Datum\" <= ? AND D.\"WW\" <> 0 AND "
               "P.\"Dokumenttyp\" = ? AND P.\"Positionsbezeichnung\" <> '' GROUP BY ") +
           grouped.join(QStringLiteral(", ")) +
           QStringLiteral(") AS G JOIN \"Positionen\" AS F ON F.\"Index\" = G.\"Erste\"") +
           orderBy(chosen, QStringLiteral("G."), dialect) + QStringLiteral(", ") +
           dialect.textOrder(QStringLiteral("G.\"Positionsbezeichnung\""));
}

QString cellText(const QVariant& value, Kind kind) {
    if (value.isNull()) {
        return QString();
    }
    switch (kind) {
        case Kind::Whole:
            if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
                return QString::number(value.toLongLong());
            }
            // A year or month cut from the date text, or a number stored as text.
            return NumberText::formatInt(NumberText::readInt(value.toString()));
        case Kind::Decimal:
            return QString::number(value.toDouble(), 'f', 2);
        case Kind::Text:
            break;
    }
    return value.toString();
}

// The bars of the turnover rows and their net sums: the rows come ordered
// by year and month, so the rows of one bar follow each other.
QList<StatisticsBar> turnoverBars(const StatisticsResult& result, const QList<double>& sums) {
    const auto at = [&](const char* heading) {
        for (qsizetype i = 0; i < result.columns.size(); ++i) {
            if (result.columns.at(i).heading == QLatin1String(heading)) {
                return i;
            }
        }
        return qsizetype(-1);
    };
    const qsizetype year = at("Jahr");
    const qsizetype month = at("Monat");
    QList<StatisticsBar> bars;
    for (qsizetype r = 0; r < result.rows.size(); ++r) {
        const QStringList& row = result.rows.at(r);
        QString label = row.value(year);
        if (month >= 0) {
            label = QStringLiteral("%1.%2").arg(row.value(month), 2, QLatin1Char('0')).arg(label);
        }
        if (bars.isEmpty() || bars.last().label != label) {
            bars.append(StatisticsBar{label, 0.0});
        }
        bars.last().value += sums.value(r);
    }
    return bars;
}

QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

}  // namespace

namespace Statistics {

QDate earliest() {
    return QDate(2000, 1, 1);
}

QDate latest() {
    return QDate(2099, 12, 31);
}

QList<StatisticsColumn> columns(const StatisticsRequest& request) {
    const bool turnover = request.mode == StatisticsMode::Turnover;
    QList<StatisticsColumn> list;
    if (turnover) {
        list.append({QStringLiteral("Anzahl"), 50, Qt::AlignRight, Kind::Whole});
    }
    for (const Grouping* g : chosenGroupings(request)) {
        list.append({QString::fromLatin1(g->heading), turnover ? g->turnoverWidth : g->articleWidth,
                     Qt::AlignRight, kindOf(*g)});
    }
    if (turnover) {
        list.append({QStringLiteral("Summe Netto"), 150, Qt::AlignRight, Kind::Decimal});
    } else {
        list.append({QStringLiteral("Bezeichnung"), 100, Qt::AlignRight, Kind::Text});
        list.append({QStringLiteral("Kurztext"), 250, Qt::AlignLeft, Kind::Text});
        list.append({QStringLiteral("Einheit"), 50, Qt::AlignRight, Kind::Text});
        list.append({QStringLiteral("Menge"), 50, Qt::AlignRight, Kind::Decimal});
    }
    return list;
}

StatisticsResult run(const QString& databasePath, const StatisticsRequest& request) {
    StatisticsResult result;
    result.columns = columns(request);
    const bool turnover = request.mode == StatisticsMode::Turnover;
    const QList<const Grouping*> chosen = chosenGroupings(request);
    const QVariant von = sqlDate(request.von.isValid() ? request.von : earliest());
    const QVariant bis = sqlDate(request.bis.isValid() ? request.bis : latest());
    const SqlDialect dialect(SqlDialect::engineOf(databasePath));
    const QString sql =
        turnover ? turnoverStatement(chosen, dialect) : articleStatement(chosen, dialect);
    const QVariantList values =
        turnover ? QVariantList{kInvoice, von, bis} : QVariantList{von, bis, kInvoice};
    // The rows' texts, and for the chart the last column's value.
    using Read = std::pair<QList<QStringList>, QList<double>>;
    Read read = readDatabase<Read>(
        databasePath, QStringLiteral("Die Statistik konnte nicht ausgewertet werden."),
        [&](DbConnection& connection) {
            QSqlQuery q = connection.exec(sql, values);
            Read rows;
            const int last = static_cast<int>(result.columns.size()) - 1;
            while (q.next()) {
                QStringList cells;
                cells.reserve(result.columns.size());
                for (int i = 0; i <= last; ++i) {
                    cells.append(cellText(q.value(i), result.columns.at(i).kind));
                }
                rows.first.append(cells);
                rows.second.append(q.value(last).toDouble());
            }
            return rows;
        });
    result.rows = std::move(read.first);
    if (turnover) {
        result.bars = turnoverBars(result, read.second);
    }
    return result;
}

std::optional<QDate> parseDate(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return QDate();
    }
    const QDate iso = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    const QDate date = iso.isValid() ? iso : GermanDate::parse(trimmed);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

QString invalidDateMessage() {
    return QStringLiteral("Geben Sie ein gültiges Datum ein (TT.MM.JJJJ).");
}

QString dateText(const QDate& date) {
    return GermanDate::format(date);
}

QByteArray csv(const StatisticsResult& result) {
    const auto line = [](const QStringList& fields) {
        QStringList quotedFields;
        for (const QString& field : fields) {
            quotedFields.append(csvField(field));
        }
        return quotedFields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    };
    QStringList headings;
    for (const StatisticsColumn& column : result.columns) {
        headings.append(column.heading);
    }
    QString text = line(headings);
    for (const QStringList& row : result.rows) {
        QStringList fields = row;
        for (qsizetype i = 0; i < fields.size() && i < result.columns.size(); ++i) {
            if (result.columns.at(i).kind == Kind::Decimal) {
                fields[i].replace(QLatin1Char('.'), QLatin1Char(','));
            }
        }
        text += line(fields);
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

}  // namespace Statistics
