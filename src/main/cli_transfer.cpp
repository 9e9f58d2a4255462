// The commands of the batch front end that talk to the client's server or
// read its catalog files.
#include "app/ConfigStore.h"
#include "main/cli_commands.h"
#include "transfer/CatalogUpdate.h"
#include "transfer/InvoiceUpload.h"
#include "transfer/ProgramUpdate.h"

namespace {

// Server, user name and password are taken from the stored settings exactly as they are.
ConnectionValues configured(const ConfigStore& config) {
    return ConnectionValues{config.value(ConfigKey::FTPServer),
                            config.value(ConfigKey::Benutzername),
                            config.value(ConfigKey::Passwort)};
}

}  // namespace

// The waiting files are listed before the transfer starts. The exit code is 0 only when
// InvoiceUpload::run reports success.
int runSend(CliContext& context) {
    context.loadConfiguration();
    ConsoleReport report;
    // The list of files to send is confirmed as with OK.
    for (const QString& name : InvoiceUpload::waitingFiles(context.config)) {
        printLine(QStringLiteral("Wird versendet: %1").arg(name));
    }
    FtpTransfer transfer(context.config, configured(context.config), report);
    return InvoiceUpload::run(transfer, context.config) ? 0 : 1;
}

int runUpdate(CliContext& context) {
    context.loadConfiguration();
    ConsoleReport report;
    FtpTransfer transfer(context.config, configured(context.config), report);
    return CatalogUpdate::run(transfer, context.config) ? 0 : 1;
}

int runImport(CliContext& context, const QString& kind, const QString& file) {
    // The catalog name must match one of these five exactly, including case. An unknown name exits
    // with 2 before any configuration is loaded.
    const QList<std::pair<QString, CatalogImport::Catalog>> kinds = {
        {QStringLiteral("lv"), CatalogImport::Catalog::Preise},
        {QStringLiteral("nkv"), CatalogImport::Catalog::NKV},
        {QStringLiteral("index"), CatalogImport::Catalog::Index},
        {QStringLiteral("abschlag"), CatalogImport::Catalog::Abschlag},
        {QStringLiteral("objekte"), CatalogImport::Catalog::Objekte},
    };
    for (const auto& [name, catalog] : kinds) {
        if (name == kind) {
            context.loadConfiguration();
            ConsoleReport report;
            return CatalogImport::run(catalog, file, context.config.databasePath(), report) ? 0 : 1;
        }
    }
    printError(QStringLiteral("Unbekannter Katalog: %1 (lv, nkv, index, abschlag oder objekte)")
                   .arg(kind));
    return 2;
}

int runUpdates(CliContext& context) {
    context.loadConfiguration();
    // Without a server entry no search is attempted, and the exit code is 1.
    if (context.config.value(ConfigKey::FTPServer).isEmpty()) {
        printError(QStringLiteral("In der Konfiguration ist kein FTP-Server eingetragen."));
        return 1;
    }
    ConsoleReport report;
    bool failed = false;
    // Passes every report through to the console. Any message, as opposed to a status, marks the
    // search as failed, so a failure exits with 1 and prints no result.
    class FailureWatch : public TransferReport {
      public:
        FailureWatch(TransferReport& inner, bool& failed) : inner_(inner), failed_(failed) {}
        void status(const QString& text) override { inner_.status(text); }
        void message(const QString& text) override {
            failed_ = true;
            inner_.message(text);
        }

      private:
        TransferReport& inner_;
        bool& failed_;
    } watch(report, failed);
    const QString found =
        UpdateSearch::run(context.config, ProgramUpdate::runningAppImage(), watch);
    if (failed) {
        return 1;
    }
    // An empty result means nothing was found; any other result is printed without surrounding
    // whitespace.
    printLine(found.isEmpty() ? QStringLiteral("Keine Updates verfügbar.") : found.trimmed());
    return 0;
}
