/*
 * Reads the client's catalogs from the database: surcharge groups per KD_Nummer, one surcharge,
 * price-list entries, the cost index valid on a day, object lists and orders. Each look-up hands
 * readDatabase the current database path, a German error text for that look-up and a lambda. The
 * lambda runs one parameterised query on the connection it is given and turns the rows into the
 * result. When the query finds no row, the lambda gives std::nullopt or an empty container.
 */
#include "catalogs/ClientCatalog.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "app/ConfigStore.h"
#include "db/DbConnection.h"

// With a fixed path config_ stays null, so databasePath() always returns this string.
ClientCatalog::ClientCatalog(const QString& databasePath) : databasePath_(databasePath) {}

// databasePath_ stays empty here and the path is asked from config at each look-up; only the
// pointer is kept, so config must outlive this catalog.
ClientCatalog::ClientCatalog(const ConfigStore& config) : config_(&config) {}

QString ClientCatalog::databasePath() const {
    return config_ ? config_->databasePath() : databasePath_;
}

// Collects every surcharge group of KD_Nummer kd into a hash keyed by group name, each with its
// labour and other-costs rates; a kd without rows gives an empty hash.
QHash<QString, SurchargeRates> ClientCatalog::surchargeGroups(int kd) {
    return readDatabase<QHash<QString, SurchargeRates>>(
        databasePath(), QStringLiteral("Die Abschlaggruppen konnten nicht gelesen werden."),
        [&](DbConnection& c) -> QHash<QString, SurchargeRates> {
            QSqlQuery q =
                c.exec(QStringLiteral("SELECT Abschlaggruppe, Abschlag_Lohn, Abschlag_Sonstiges "
                                      "FROM AbschlaggruppenWW WHERE KD_Nummer = ?"),
                       {kd});
            QHash<QString, SurchargeRates> groups;
            while (q.next()) {
                // A group stored twice counts with its first row.
                const QString name = q.value(0).toString();
                // contains() keeps the first row seen; without ORDER BY, which duplicate comes
                // first is up to the database.
                if (!groups.contains(name)) {
                    groups.insert(name,
                                  SurchargeRates{q.value(1).toDouble(), q.value(2).toDouble()});
                }
            }
            return groups;
        });
}

// Rates of one named group of kd; if several rows match, only the first row the database returns
// is read, and no match gives std::nullopt.
std::optional<SurchargeRates> ClientCatalog::surcharge(int kd, const QString& group) {
    return readDatabase<std::optional<SurchargeRates>>(
        databasePath(), QStringLiteral("Die Abschlaggruppe konnte nicht gelesen werden."),
        [&](DbConnection& c) -> std::optional<SurchargeRates> {
            QSqlQuery q = c.exec(
                QStringLiteral("SELECT Abschlag_Lohn, Abschlag_Sonstiges FROM AbschlaggruppenWW "
                               "WHERE KD_Nummer = ? AND Abschlaggruppe = ?"),
                {kd, group});
            if (!q.next()) {
                return std::nullopt;
            }
            return SurchargeRates{q.value(0).toDouble(), q.value(1).toDouble()};
        });
}

// Looks a price-list entry up by its exact Positionsnummer; the seven columns fill PriceEntry by
// position, so a change to the SELECT list needs the same change to the brace initialiser below.
std::optional<PriceEntry> ClientCatalog::price(const QString& positionsnummer) {
    return readDatabase<std::optional<PriceEntry>>(
        databasePath(), QStringLiteral("Die Preisliste konnte nicht gelesen werden."),
        [&](DbConnection& c) -> std::optional<PriceEntry> {
            QSqlQuery q = c.exec(
                QStringLiteral(
                    "SELECT Positionsnummer, Kurztext, Einheit, Lohn, Sonstiges, EH_Preis, Datum "
                    "FROM PreiseWW WHERE Positionsnummer = ?"),
                {positionsnummer});
            if (!q.next()) {
                return std::nullopt;
            }
            return PriceEntry{q.value(0).toString(),  q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toDouble(),  q.value(4).toDouble(), q.value(5).toDouble(),
                              dateFromSql(q.value(6))};
        });
}

std::optional<CostIndexEntry> ClientCatalog::costIndex(const QDate& date) {
    return readDatabase<std::optional<CostIndexEntry>>(
        databasePath(), QStringLiteral("Der Baukostenindex konnte nicht gelesen werden."),
        [&](DbConnection& c) -> std::optional<CostIndexEntry> {
            // The day is converted once and bound twice: a range matches when Datum_Von <= day <=
            // Datum_Bis, both ends inclusive, so a day equal to a range's Datum_Bis still finds
            // that range.
            const QVariant day = sqlDate(date);
            QSqlQuery q =
                c.exec(QStringLiteral(
                           "SELECT Index_Lohn, Index_Sonstiges, Datum_Von, Datum_Bis FROM IndexWW "
                           "WHERE Datum_Bis >= ? AND Datum_Von <= ?"),
                       {day, day});
            // Overlapping ranges are not told apart: the first row returned is used, and a day
            // outside every range gives std::nullopt.
            if (!q.next()) {
                return std::nullopt;
            }
            return CostIndexEntry{q.value(0).toDouble(), q.value(1).toDouble(),
                                  dateFromSql(q.value(2)), dateFromSql(q.value(3))};
        });
}

// All rows whose Objekt equals objekt, sorted by their "Index" column; the name is quoted because
// INDEX is an SQL keyword. No match gives an empty list.
QList<ObjectEntry> ClientCatalog::objects(const QString& objekt) {
    return readDatabase<QList<ObjectEntry>>(
        databasePath(), QStringLiteral("Die Objektliste konnte nicht gelesen werden."),
        [&](DbConnection& c) -> QList<ObjectEntry> {
            QList<ObjectEntry> list;
            QSqlQuery q = c.exec(QStringLiteral("SELECT Objekt, Adresse, KD, GT FROM ObjektlisteWW "
                                                "WHERE Objekt = ? ORDER BY \"Index\""),
                                 {objekt});
            while (q.next()) {
                // ObjectEntry is filled by position from the four selected columns, so their order
                // must match the struct's fields.
                list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(),
                             q.value(3).toInt()});
            }
            return list;
        });
}

// Fetches the order whose "Index" equals index with SELECT * and reads each field by column name
// from the record, so the table's column order does not matter but a renamed column is no longer
// found.
std::optional<OrderEntry> ClientCatalog::order(int index) {
    return readDatabase<std::optional<OrderEntry>>(
        databasePath(), QStringLiteral("Der Auftrag konnte nicht gelesen werden."),
        [&](DbConnection& c) -> std::optional<OrderEntry> {
            QSqlQuery q = c.exec(
                QStringLiteral("SELECT * FROM AuftragslisteWW WHERE \"Index\" = ?"), {index});
            if (!q.next()) {
                return std::nullopt;
            }
            const QSqlRecord r = q.record();
            OrderEntry e;
            e.index = r.value(QStringLiteral("Index")).toInt();
            e.auftragsnummer = r.value(QStringLiteral("Auftragsnummer")).toString();
            e.kd = r.value(QStringLiteral("KD")).toInt();
            e.gt = r.value(QStringLiteral("GT")).toInt();
            e.auftragskennzahl = r.value(QStringLiteral("Auftragskennzahl")).toString();
            e.adresse = r.value(QStringLiteral("Adresse")).toString();
            e.plz = r.value(QStringLiteral("PLZ")).toString();
            e.auftragsbeschreibung = r.value(QStringLiteral("Auftragsbeschreibung")).toString();
            e.auftragsdatum = dateFromSql(r.value(QStringLiteral("Auftragsdatum")));
            e.arbeitsbeginn = dateFromSql(r.value(QStringLiteral("Arbeitsbeginn")));
            e.verantwortlicher = r.value(QStringLiteral("Verantwortlicher")).toString();
            e.auftragssumme = r.value(QStringLiteral("Auftragssumme")).toDouble();
            // Storno and Fertigstellungsmeldung are stored as integers; any non-zero value counts
            // as true, so 1 and 2 both mean set.
            e.storno = r.value(QStringLiteral("Storno")).toInt() != 0;
            e.datumFertig = dateFromSql(r.value(QStringLiteral("DatumFertig")));
            e.fertigstellungsmeldung =
                r.value(QStringLiteral("Fertigstellungsmeldung")).toInt() != 0;
            return e;
        });
}
