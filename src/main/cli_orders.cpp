// The commands of the batch front end for the client's orders.
#include <QDir>
#include <cstdio>

#include "common/GermanDate.h"
#include "common/TextFile.h"
#include "db/DbError.h"
#include "db/Migration.h"
#include "document/DocumentJson.h"
#include "main/cli_commands.h"
#include "orders/OrderDownload.h"
#include "orders/OrderImport.h"
#include "orders/OrdersList.h"
#include "output/DocumentController.h"
#include "transfer/FtpTransfer.h"

namespace {

// The orders table is there before anything is read into it.
bool prepareDatabase(CliContext& context) {
    try {
        // A short migration is run with the workspace's orders folder. A DbError is printed and
        // turns into false, so the caller exits with 1 before reading anything.
        Migration::run(context.config.databasePath(),
                       {Migration::Kind::Short, context.config.workspace().ordersFolder()});
        return true;
    } catch (const DbError& error) {
        printError(error.text());
        return false;
    }
}

// The Index of each order number, in their order; nothing when one is no
// order.
std::optional<QList<int>> orderIndexes(CliContext& context, const QStringList& numbers) {
    // The numbers are looked up one by one, and the first unknown one stops the lookup. For
    // example, with A and B where B is no order, the message names B and nothing is returned, so
    // the caller changes nothing.
    QList<int> indexes;
    for (const QString& number : numbers) {
        const std::optional<int> index = OrdersList::indexOf(context.config.databasePath(), number);
        if (!index) {
            printError(QStringLiteral("Es gibt keinen Auftrag mit der Nummer %1.").arg(number));
            return std::nullopt;
        }
        indexes.append(*index);
    }
    return indexes;
}

}  // namespace

int runOrdersFetch(CliContext& context) {
    // The configuration is loaded and the orders table prepared before the transfer is built from
    // the FTPServer, Benutzer_Auftraege and Pin_Auftraege settings. The exit code is 0 only when
    // OrderDownload::run returns true.
    context.loadConfiguration();
    if (!prepareDatabase(context)) {
        return 1;
    }
    // ConsoleReport sends the transfer's status lines to stdout and its messages to stderr.
    ConsoleReport report;
    const ConfigStore& config = context.config;
    FtpTransfer transfer(config,
                         ConnectionValues{config.value(ConfigKey::FTPServer),
                                          config.value(ConfigKey::Benutzer_Auftraege),
                                          config.value(ConfigKey::Pin_Auftraege)},
                         report);
    return OrderDownload::run(transfer, config) ? 0 : 1;
}

int runOrdersImport(CliContext& context, const QStringList& files) {
    context.loadConfiguration();
    if (!prepareDatabase(context)) {
        return 1;
    }
    // The protocol and the report serve both the folder import and the file import.
    const ProtocolLog protocol(context.config);
    ConsoleReport report;
    if (files.isEmpty()) {
        // With no files named, the whole orders folder is imported. A result of 0 gives exit code
        // 0, and any other value gives 1.
        return OrderImport::importFolder(context.config.workspace().ordersFolder(),
                                         context.config.databasePath(), report, protocol) == 0
                   ? 0
                   : 1;
    }
    // One importer handles all the files, and each file is imported independently. With three
    // files where the second fails, the first and third are still reported and the exit code is 1.
    OrderImporter importer(context.config.databasePath());
    int exitCode = 0;
    for (const QString& file : files) {
        const OrderImporter::Result result = importer.importFile(file);
        switch (result.outcome) {
            case OrderImporter::Outcome::Inserted:
                printLine(QStringLiteral("Auftrag %1 neu eingelesen").arg(result.auftragsnummer));
                break;
            case OrderImporter::Outcome::Updated:
                printLine(QStringLiteral("Auftrag %1 aktualisiert").arg(result.auftragsnummer));
                break;
            case OrderImporter::Outcome::Failed: {
                // A failure is both printed to stderr and appended to the protocol file.
                const QString text = OrderImport::failureText(file, result.error);
                printError(text);
                protocol.append(text, report);
                exitCode = 1;
                break;
            }
        }
    }
    return exitCode;
}

int runOrdersList(CliContext& context, const OrderFilter& filter) {
    context.loadConfiguration();
    try {
        // The filter is passed to OrdersList::load unchanged. Each row prints seven cells in a
        // fixed order: Auftragsnummer, Adresse, Datum, Fertig, Rechnung, Betrag and Storno.
        for (const OrderListRow& row : OrdersList::load(context.config.databasePath(), filter)) {
            const QStringList t = row.texts();
            printLine(QStringList{t.at(OrdersList::Auftragsnummer), t.at(OrdersList::Adresse),
                                  t.at(OrdersList::Datum), t.at(OrdersList::Fertig),
                                  t.at(OrdersList::Rechnung), t.at(OrdersList::Betrag),
                                  t.at(OrdersList::Storno)}
                          .join(QLatin1Char('\t')));
        }
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    return 0;
}

int runOrdersFinish(CliContext& context, const QString& dateText, const QStringList& numbers) {
    // The date is checked before the configuration is loaded. An invalid date exits with 2, which
    // sets it apart from the database and lookup failures that give 1.
    const QDate date = OrdersList::parseUserDate(dateText);
    if (!date.isValid()) {
        printError(QStringLiteral("Geben Sie ein Datum und/oder eine Uhrzeit ein."));
        return 2;
    }
    context.loadConfiguration();
    try {
        // Every number is resolved before markFinished runs, so one unknown number leaves all the
        // orders unchanged.
        const std::optional<QList<int>> indexes = orderIndexes(context, numbers);
        if (!indexes) {
            return 1;
        }
        OrdersList::markFinished(context.config.databasePath(), *indexes, date);
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    // The confirmations are printed only after markFinished has returned without throwing. Each
    // one repeats the number as it was given and the date in GermanDate format.
    for (const QString& number : numbers) {
        printLine(QStringLiteral("Auftrag %1 fertig am %2").arg(number, GermanDate::format(date)));
    }
    return 0;
}

int runOrdersReport(CliContext& context, const QStringList& numbers) {
    context.loadConfiguration();
    QList<QStringList> texts;
    try {
        // The rows are loaded at once and then matched in the order the numbers were given, so the
        // report follows the argument order. A missing number exits with 1 before anything is
        // printed.
        const QList<OrderListRow> rows = OrdersList::rowsOf(context.config.databasePath(), numbers);
        for (const QString& number : numbers) {
            const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const OrderListRow& r) {
                return r.auftragsnummer == number;
            });
            if (row == rows.cend()) {
                printError(QStringLiteral("Es gibt keinen Auftrag mit der Nummer %1.").arg(number));
                return 1;
            }
            texts.append(row->texts());
        }
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    // The report goes to stdout as UTF-8 exactly as completionReport returns it, without
    // printLine.
    std::fputs(OrdersList::completionReport(texts).toUtf8().constData(), stdout);
    return 0;
}

int runOrdersInvoice(CliContext& context, const QString& number, const QString& out) {
    context.loadConfiguration();
    try {
        // The single number is wrapped in a list, so index->first() is its Index.
        const std::optional<QList<int>> index = orderIndexes(context, {number});
        if (!index) {
            return 1;
        }
        // The invoice a window makes with "Rechnung schreiben".
        DocumentController controller(context.config, context.prompts);
        // The order of these calls is startNew, then fillFromOrder, then recalculate.
        // Recalculating before the write means the JSON holds the document as calculated.
        controller.startNew();
        controller.fillFromOrder(index->first());
        controller.editor().recalculate();
        if (!writeDocumentJson(controller.document(), out)) {
            return 1;
        }
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    return 0;
}
