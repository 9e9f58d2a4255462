#pragma once

#include <QString>
#include <QStringList>

#include "app/ConfigFiles.h"
#include "app/ConfigStore.h"
#include "app/Workspace.h"
#include "catalogs/Statistics.h"
#include "common/ConsolePrompts.h"
#include "document/CustomerFields.h"
#include "orders/OrdersList.h"
#include "transfer/TransferReport.h"

// Output of the batch front end: UTF-8 lines on stdout and stderr.
void printLine(const QString& text);
void printError(const QString& text);

// Where transfers and imports report in the batch front end: status
// entries on stdout, one per line; messages on stderr.
class ConsoleReport : public TransferReport {
  public:
    void status(const QString& text) override { printLine(text); }
    void message(const QString& text) override { printError(text); }
};

// What every command of the batch front end starts from.
struct CliContext {
    Workspace workspace;
    ConsolePrompts prompts;
    ConfigStore config;
    // Commands that store something may create Konfig.txt and the database;
    // the others leave the workspace as they find it.
    bool mayCreate = false;
    ConfigFiles::KonfigResult konfig = ConfigFiles::KonfigResult::Missing;
    bool formulareRead = false;

    // Whether the workspace folder exists; if not, says so on stderr. No
    // command but init creates it.
    bool workspaceExists() const;

    // Reads Konfig.txt and Formulare.txt as the program does at start;
    // messages go to prompts. A missing Konfig.txt is created only when
    // the command may create files.
    void loadConfiguration();
    void loadConfiguration(UserPrompts& messages);
};

class CQuabexDoc;
// Writes the document as JSON (whole or not at all); false after saying why.
bool writeDocumentJson(const CQuabexDoc& doc, const QString& out);

// Each command returns the exit code.
int runConfig(CliContext& context);
int runDbMigrate(CliContext& context);
// Copies every table from one database location to another (file path or
// connection URI); replace deletes what the target holds.
int runDbCopy(const QString& from, const QString& to, bool replace);
int runCheck(CliContext& context);
int runInit(const QString& folder, bool demo);
int runRecalc(CliContext& context, const QString& file, bool asJson);
int runShow(CliContext& context, const QString& index, bool asJson);
int runXml(CliContext& context, const QString& index, const QString& out);
int runList(CliContext& context);
int runPdf(CliContext& context, const QString& source, const QString& out);
// The e-invoice of a document: the CII XML, or (pdf) the Factur-X PDF.
int runEInvoice(CliContext& context, const QString& source, const QString& out, bool pdf);
int runSave(CliContext& context, const QString& file, bool asNew, bool withXml);
int runCustomers(CliContext& context, const QString& text);
int runCustomerAdd(CliContext& context, const CustomerFields& fields);
int runSites(CliContext& context, const QString& customer);
int runSiteAdd(CliContext& context, const QString& customer, const QString& name);
int runConfigSet(CliContext& context, ConfigKey key, const QString& value);
int runSend(CliContext& context);
int runUpdate(CliContext& context);
int runImport(CliContext& context, const QString& kind, const QString& file);
int runUpdates(CliContext& context);
// The statistics as tab-separated lines after the headings, or as CSV.
int runStats(CliContext& context, const StatisticsRequest& request, bool csv);
int runOrdersFetch(CliContext& context);
// No files: every order file of the orders folder.
int runOrdersImport(CliContext& context, const QStringList& files);
int runOrdersList(CliContext& context, const OrderFilter& filter);
int runOrdersFinish(CliContext& context, const QString& date, const QStringList& numbers);
int runOrdersReport(CliContext& context, const QStringList& numbers);
int runOrdersInvoice(CliContext& context, const QString& number, const QString& out);
// The names and prices of Kombinationen.txt, the file's last block first.
int runCombinations(CliContext& context);
// The rows the combination gives in a new invoice, as a JSON document.
int runCombination(CliContext& context, const QString& name, const QString& factor,
                   const QString& out);
