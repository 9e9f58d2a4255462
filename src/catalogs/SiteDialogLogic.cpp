/*
 * Implements the site dialog without its window. open() reads every customer and, when one was
 * handed in, that customer's sites. chooseCustomer() copies a customer into the fields and reloads
 * its sites, and chooseSite() copies a site. store() inserts a new site and derives its code. Each
 * database error is shown through the prompts.
 */
#include "catalogs/SiteDialogLogic.h"

#include "common/NumberText.h"
#include "common/UserPrompts.h"
#include "db/DbConnection.h"

SiteDialogLogic::SiteDialogLogic(const SiteFields& fields, const QString& databasePath,
                                 UserPrompts& prompts)
    : fields_(fields), databasePath_(databasePath), prompts_(prompts) {}

void SiteDialogLogic::open() {
    // Cleared first, so a failed read leaves an empty list rather than the previous one.
    customers_.clear();
    try {
        customers_ = readDatabase<QList<CustomerRecord>>(
            databasePath_, QStringLiteral("Die Kunden konnten nicht gelesen werden."),
            [](DbConnection& c) { return CustomerRegister(c).search(QString()); });
    } catch (const DbError& error) {
        prompts_.message(error.text());
    }
    // An indexKunde of 0 means no customer yet, so there are no sites to read.
    if (fields_.indexKunde != 0) {
        loadSites();
    }
}

void SiteDialogLogic::loadSites() {
    sites_.clear();
    try {
        sites_ = readDatabase<QList<SiteRecord>>(
            databasePath_, QStringLiteral("Die Baustellen konnten nicht gelesen werden."),
            [&](DbConnection& c) { return CustomerRegister(c).sites(fields_.indexKunde); });
    } catch (const DbError& error) {
        prompts_.message(error.text());
    }
}

void SiteDialogLogic::chooseCustomer(int row) {
    // Rows outside the list are ignored and change nothing.
    if (row < 0 || row >= customers_.size()) {
        return;
    }
    const CustomerRecord& customer = customers_.at(row);
    fields_.indexKunde = customer.index;
    fields_.kundennummer = NumberText::readInt(customer.kundennummer);
    fields_.kunde = customer.kunde;
    loadSites();
}

void SiteDialogLogic::chooseSite(int row) {
    if (row < 0 || row >= sites_.size()) {
        return;
    }
    const SiteRecord& site = sites_.at(row);
    fields_.indexBaustelle = site.index;
    fields_.kennzahl = site.kennzahl;
    fields_.baustelle = site.baustelle;
}

bool SiteDialogLogic::store() {
    try {
        withLeadIn(QStringLiteral("Die Baustelle konnte nicht gespeichert werden."), [&] {
            DbConnection c(databasePath_);
            // The site and its code go in together.
            Transaction transaction(c);
            fields_.indexBaustelle = CustomerRegister(c).insertSite(
                fields_.indexKunde, fields_.kunde, fields_.baustelle);
            transaction.commit();
            // The code is the customer Index times 10000 plus the site Index: customer 12 and site
            // 3 give 120003. It is widened to qint64 before multiplying so large indexes don't
            // overflow int, and set only after the commit.
            fields_.kennzahl =
                static_cast<qint64>(fields_.indexKunde) * 10000 + fields_.indexBaustelle;
        });
    } catch (const DbError& error) {
        prompts_.message(error.text());
        return false;
    }
    return true;
}
