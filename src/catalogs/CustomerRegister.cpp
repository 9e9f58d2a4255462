/*
 * Reads and writes the Kunden and Baustellen tables through a DbConnection that the caller owns,
 * binding every value as a parameter. Customer rows are read through one shared column list into
 * CustomerRecord, and a missing Version reads as 0. A new customer gets its number and its row
 * inside one transaction with the table locked. An update uses the Version column as a change
 * check: each save raises it by one, and the result tells apart a row saved by someone else from a
 * row that is gone. A site's Kennzahl is derived from the customer's Index and the site's own.
 */
#include "catalogs/CustomerRegister.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "db/DbConnection.h"

namespace {

// customerRecord reads these columns by position 0 to 9, so the order here must match it. The
// coalesce makes a row saved without a version read as 0, the same value the update condition
// compares against.
const QString kCustomerColumns = QStringLiteral(
    "\"Index\", Kundennummer, Anrede, Kunde, Adresse, Postleitzahl, UID, Kopf, Land, "
    "coalesce(\"Version\", 0)");

CustomerRecord customerRecord(const QSqlQuery& q) {
    return CustomerRecord{q.value(0).toInt(),    q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                          q.value(6).toString(), q.value(7).toString(), q.value(8).toString(),
                          q.value(9).toInt()};
}

// A customer number that counts: a whole number, blanks around it ignored.
std::optional<qint64> numberValue(const QString& text) {
    // The text is trimmed first, so " 42 " reads as 42; "K7", "4.5" or an empty text give nothing.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

CustomerRegister::CustomerRegister(DbConnection& connection) : connection_(connection) {}

std::optional<CustomerBlock> CustomerRegister::customer(int index) {
    QSqlQuery q = connection_.exec(
        QStringLiteral("SELECT Kundennummer, Anrede, Kunde, Adresse, Postleitzahl, UID "
                       "FROM Kunden WHERE \"Index\" = ?"),
        {index});
    // No customer with this Index gives no block.
    if (!q.next()) {
        return std::nullopt;
    }
    return CustomerBlock{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
}

QString CustomerRegister::country(int index) {
    QSqlQuery q =
        connection_.exec(QStringLiteral("SELECT Land FROM Kunden WHERE \"Index\" = ?"), {index});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

QList<CustomerRecord> CustomerRegister::search(const QString& text) {
    // The column list is put in with arg because it is fixed text; the search text itself is
    // bound.
    QSqlQuery q =
        text.isEmpty()
            ? connection_.exec(
                  QStringLiteral("SELECT %1 FROM Kunden ORDER BY \"Index\"").arg(kCustomerColumns))
            : connection_.exec(QStringLiteral("SELECT %1 FROM Kunden WHERE instr(Kunde, ?) > 0 "
                                              "ORDER BY \"Index\"")
                                   .arg(kCustomerColumns),
                               {text});
    QList<CustomerRecord> found;
    while (q.next()) {
        found.append(customerRecord(q));
    }
    return found;
}

std::optional<CustomerRecord> CustomerRegister::withNumber(const QString& kundennummer) {
    QSqlQuery q = connection_.exec(
        QStringLiteral("SELECT %1 FROM Kunden WHERE Kundennummer = ? ORDER BY \"Index\" LIMIT 1")
            .arg(kCustomerColumns),
        {kundennummer});
    if (!q.next()) {
        return std::nullopt;
    }
    return customerRecord(q);
}

QString CustomerRegister::nextKundennummer() {
    // Compared as numbers: text order would put "9" above "10".
    QSqlQuery q = connection_.exec(QStringLiteral("SELECT Kundennummer FROM Kunden"));
    // Example: the numbers "9", "10" and "K7" give highest 10 ("K7" is skipped), so the result is
    // "11". An empty table gives "1".
    qint64 highest = 0;
    while (q.next()) {
        if (const std::optional<qint64> value = numberValue(q.value(0).toString())) {
            highest = std::max(highest, *value);
        }
    }
    return QString::number(highest + 1);
}

int CustomerRegister::insertCustomer(const CustomerBlock& c, const QString& kopf,
                                     const QString& land) {
    connection_.exec(
        QStringLiteral("INSERT INTO Kunden (UID, Kopf, Kundennummer, Adresse, Anrede, Kunde, "
                       "Postleitzahl, Land, \"Version\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
        {c.uid, kopf, c.kundennummer, c.adresse, c.anrede, c.kunde, c.postleitzahl, land});
    return static_cast<int>(connection_.lastInsertId());
}

void CustomerRegister::insertNew(CustomerRecord& r) {
    // The number and the row in one transaction, so two programs storing at
    // once never hand out the same number.
    Transaction transaction(connection_);
    // The lock is taken before the highest number is read, so another writer cannot read the same
    // highest number until this transaction commits.
    connection_.lock(QStringLiteral("Kunden"));
    r.kundennummer = nextKundennummer();
    r.index = insertCustomer(
        CustomerBlock{r.kundennummer, r.anrede, r.kunde, r.adresse, r.postleitzahl, r.uid}, r.kopf,
        r.land);
    transaction.commit();
    // This matches the literal 1 the INSERT writes into Version.
    r.version = 1;
}

CustomerRegister::Update CustomerRegister::update(CustomerRecord& r) {
    Transaction transaction(connection_);
    // The order follows the SET placeholders and then the Index; the version, when present, is
    // appended last for the extra condition.
    QVariantList values = {r.uid,          r.kopf,         r.adresse, r.anrede, r.kunde,
                           r.postleitzahl, r.kundennummer, r.land,    r.index};
    QString condition = QStringLiteral("\"Index\" = ?");
    // A version of -1 skips the check. Example: a record read at version 3, with the row since
    // saved elsewhere as 4, matches no row with Version = 3, so nothing is written.
    if (r.version >= 0) {
        condition += QStringLiteral(" AND coalesce(\"Version\", 0) = ?");
        values.append(r.version);
    }
    const int updated =
        connection_
            .exec(QStringLiteral("UPDATE Kunden SET UID = ?, Kopf = ?, Adresse = ?, Anrede = ?, "
                                 "Kunde = ?, Postleitzahl = ?, Kundennummer = ?, Land = ?, "
                                 "\"Version\" = coalesce(\"Version\", 0) + 1 WHERE %1")
                      .arg(condition),
                  values)
            .numRowsAffected();
    // Zero rows affected means either a missing row or a version mismatch, and counting the Index
    // tells which. The transaction is not committed on this path.
    if (updated == 0) {
        const bool there =
            connection_
                .scalar(QStringLiteral("SELECT count(*) FROM Kunden WHERE \"Index\" = ?"),
                        {r.index})
                .toInt() > 0;
        return there ? Update::ChangedElsewhere : Update::Gone;
    }
    // The counter is read back rather than computed as r.version + 1, because with the check
    // skipped (-1) that sum would be 0 and not the stored counter.
    r.version =
        connection_
            .scalar(QStringLiteral("SELECT \"Version\" FROM Kunden WHERE \"Index\" = ?"), {r.index})
            .toInt();
    transaction.commit();
    return Update::Done;
}

QList<SiteRecord> CustomerRegister::sites(int indexKunde) {
    QSqlQuery q = connection_.exec(
        QStringLiteral("SELECT \"Index\", Index_Kunde, Kunde, Baustelle, BaustellenKennzahl "
                       "FROM Baustellen WHERE Index_Kunde = ? ORDER BY \"Index\""),
        {indexKunde});
    QList<SiteRecord> found;
    while (q.next()) {
        found.append(SiteRecord{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toLongLong()});
    }
    return found;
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
    // The Kennzahl needs the site's own Index, so the row is inserted first and updated
    // afterwards. Example: customer 12 and site 345 give 120345.
    const qint64 site = connection_.lastInsertId();
    connection_.exec(
        QStringLiteral("UPDATE Baustellen SET BaustellenKennzahl = ? WHERE \"Index\" = ?"),
        {static_cast<qint64>(indexKunde) * 10000 + site, site});
    return static_cast<int>(site);
}
