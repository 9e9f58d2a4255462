// The commands of the batch front end for customers, sites and single
// settings.
#include "app/ConfigFiles.h"
#include "app/SettingsForms.h"
#include "catalogs/CustomerDialogLogic.h"
#include "catalogs/SiteDialogLogic.h"
#include "db/DbConnection.h"
#include "main/cli_commands.h"

namespace {

QString joined(const QStringList& cells) {
    return cells.join(QLatin1Char('\t'));
}

// A customer's Index as the commands take it: a whole number above 0.
std::optional<int> customerIndex(const QString& text) {
    bool ok = false;
    // Text that is not a whole number fails toInt, and zero or negative numbers are refused as
    // well. For example, "0" or "-3" print the message and give nothing, while "12" gives 12.
    const int index = text.toInt(&ok);
    if (!ok || index <= 0) {
        printError(QStringLiteral("\"%1\" ist kein Kundenindex.").arg(text));
        return std::nullopt;
    }
    return index;
}

}  // namespace

int runCustomers(CliContext& context, const QString& text) {
    context.loadConfiguration();
    try {
        // The search text is passed unchanged to CustomerRegister::search. A DbError from the read
        // is caught below, printed, and turned into exit code 1.
        const QList<CustomerRecord> customers = readDatabase<QList<CustomerRecord>>(
            context.config.databasePath(),
            QStringLiteral("Die Kunden konnten nicht gelesen werden."),
            [&](DbConnection& c) { return CustomerRegister(c).search(text); });
        for (const CustomerRecord& r : customers) {
            // Each hit is one line of six tab-separated cells: Index, Kundennummer, Kunde,
            // Adresse, Postleitzahl and UID.
            printLine(joined({QString::number(r.index), r.kundennummer, r.kunde, r.adresse,
                              r.postleitzahl, r.uid}));
        }
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    return 0;
}

int runCustomerAdd(CliContext& context, const CustomerFields& fields) {
    context.loadConfiguration();
    CustomerDialogLogic logic(fields, context.config.databasePath(), context.prompts);
    // When store() fails, the command exits with 1 without a message of its own.
    if (!logic.store()) {
        return 1;
    }
    // logic.fields() is read after store(), so the line shows the Index and Kundennummer as
    // store() left them.
    printLine(QString::number(logic.fields().index) + QLatin1Char('\t') +
              logic.fields().kundennummer);
    return 0;
}

int runSites(CliContext& context, const QString& customer) {
    // The customer argument is checked before the configuration is loaded. A bad argument exits
    // with 1 before the workspace is touched.
    const std::optional<int> index = customerIndex(customer);
    if (!index) {
        return 1;
    }
    context.loadConfiguration();
    try {
        const QList<SiteRecord> sites = readDatabase<QList<SiteRecord>>(
            context.config.databasePath(),
            QStringLiteral("Die Baustellen konnten nicht gelesen werden."),
            [&](DbConnection& c) { return CustomerRegister(c).sites(*index); });
        for (const SiteRecord& site : sites) {
            // Each site is printed as its Index, Kennzahl and Baustelle, separated by tabs.
            printLine(joined(
                {QString::number(site.index), QString::number(site.kennzahl), site.baustelle}));
        }
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    return 0;
}

int runSiteAdd(CliContext& context, const QString& customer, const QString& name) {
    const std::optional<int> index = customerIndex(customer);
    if (!index) {
        return 1;
    }
    context.loadConfiguration();
    // block is declared outside the try so that it outlives the read. An empty result means no
    // customer has that Index, which is handled apart from a database error.
    std::optional<CustomerBlock> block;
    try {
        block = readDatabase<std::optional<CustomerBlock>>(
            context.config.databasePath(),
            QStringLiteral("Der Kunde %1 konnte nicht gelesen werden.").arg(*index),
            [&](DbConnection& c) { return CustomerRegister(c).customer(*index); });
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    if (!block) {
        printError(QStringLiteral("Es gibt keinen Kunden mit dem Index %1.").arg(*index));
        return 1;
    }
    // Only the customer's Index, the customer's name from the stored record and the new site name
    // are set. Every other field keeps its default.
    SiteFields fields;
    fields.indexKunde = *index;
    fields.kunde = block->kunde;
    fields.baustelle = name;
    SiteDialogLogic logic(fields, context.config.databasePath(), context.prompts);
    if (!logic.store()) {
        return 1;
    }
    // The Kennzahl is read after store(), as store() left it.
    printLine(QString::number(logic.fields().kennzahl));
    return 0;
}

int runConfigSet(CliContext& context, ConfigKey key, const QString& value) {
    context.loadConfiguration();
    // The value is checked before anything is changed. The problem text completes the sentence
    // "Der Wert für <key> ...".
    const QString problem = ConfigFiles::valueProblem(value);
    if (!problem.isEmpty()) {
        printError(QStringLiteral("Der Wert für %1 %2.").arg(ConfigStore::keyName(key), problem));
        return 1;
    }
    // Written as the configuration dialog's OK writes it.
    ConfigStore changed = context.config;
    changed.setValue(key, value);
    // The non-empty text that apply returns is printed as it stands, and the command exits with 1.
    const QString error = KonfigurationValues(changed).apply(changed);
    if (!error.isEmpty()) {
        printError(error);
        return 1;
    }
    return 0;
}
