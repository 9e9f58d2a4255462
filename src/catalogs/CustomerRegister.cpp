#include "catalogs/CustomerRegister.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "db/DbConnection.h"

CustomerRegister::CustomerRegister(DbConnection& connection) : connection_(connection) {}

std::optional<CustomerBlock> CustomerRegister::customer(int index) {
    QSqlQuery q = connection_.exec(
        QStringLiteral("SELECT Kundennummer, Anrede, Kunde, Adresse, Postleitzahl, UID "
                       "FROM Kunden WHERE \"Index\" = ?"),
        {index});
    if (!q.next()) {
        return std::nullopt;
    }
    return CustomerBlock{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
}

int CustomerRegister::insertCustomer(const CustomerBlock& c, const QString& kopf) {
    connection_.exec(
        QStringLiteral("INSERT INTO Kunden (UID, Kopf, Kundennummer, Adresse, Anrede, Kunde, "
                       "Postleitzahl) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {c.uid, kopf, c.kundennummer, c.adresse, c.anrede, c.kunde, c.postleitzahl});
    return static_cast<int>(connection_.lastInsertId());
}

int CustomerRegister::findSite(int indexKunde, const QString& baustelle) {
    return connection_
        .scalar(QStringLiteral(
                    "SELECT \"Index\" FROM Baustellen WHERE Index_Kunde = ? AND Baustelle = ?"),
                {indexKunde, baustelle})
        .toInt();
}

int CustomerRegister::insertSite(int indexKunde, const QString& kunde, const QString& baustelle) {
    connection_.exec(
        QStringLiteral("INSERT INTO Baustellen (Index_Kunde, Kunde, Baustelle) VALUES (?, ?, ?)"),
        {indexKunde, kunde, baustelle});
    const qint64 site = connection_.lastInsertId();
    connection_.exec(
        QStringLiteral("UPDATE Baustellen SET BaustellenKennzahl = ? WHERE \"Index\" = ?"),
        {static_cast<qint64>(indexKunde) * 10000 + site, site});
    return static_cast<int>(site);
}
