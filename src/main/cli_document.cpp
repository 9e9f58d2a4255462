// The commands of the batch front end that work on one document.
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "catalogs/DocumentStore.h"
#include "common/GermanDate.h"
#include "common/TextFile.h"
#include "db/DbError.h"
#include "document/DocumentJson.h"
#include "document/DocumentType.h"
#include "einvoice/EInvoiceExport.h"
#include "main/cli_commands.h"
#include "output/DocumentController.h"
#include "output/PageLayout.h"
#include "output/PdfExport.h"
#include "output/XmlInvoice.h"

namespace {

enum class Source { Stored, Either };

// Rows as cells 1 to 14 joined by tabs, then the three status texts; or JSON.
void printDocument(const CQuabexDoc& doc, bool asJson) {
    if (asJson) {
        std::fputs(DocumentJson::write(doc).constData(), stdout);
        return;
    }
    for (const Row& row : doc.rows) {
        QStringList cells;
        for (int column = Col::Typ; column < Col::Count; ++column) {
            cells.append(row.cell(column));
        }
        printLine(cells.join(QLatin1Char('\t')));
    }
    printLine(doc.status.net);
    printLine(doc.status.gross);
    printLine(doc.status.siteSetup);
}

// With defaultCustomer, a document without a customer gets the configured
// default customer, as a new window does.
bool readJson(CliContext& context, const QString& file, DocumentController& controller,
              bool defaultCustomer = false) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                       .arg(file, input.errorString()));
        return false;
    }
    const QString error =
        DocumentJson::read(input.readAll(), controller.document(), context.config);
    if (!error.isEmpty()) {
        printError(QStringLiteral("%1: %2").arg(file, error));
        return false;
    }
    const DocumentHeader& h = controller.document().header;
    if (defaultCustomer && h.indexKunde == 0 && h.kunde.isEmpty()) {
        controller.applyDefaultCustomer();
    }
    // Page layout and calculation, as a window runs them after a change.
    controller.editor().recalculate();
    return true;
}

bool readStored(CliContext& context, const QString& number, DocumentController& controller) {
    bool ok = false;
    const int index = number.toInt(&ok);
    if (!ok || index <= 0) {
        printError(QStringLiteral("\"%1\" ist keine Dokumentnummer.").arg(number));
        return false;
    }
    if (!DocumentStore::exists(context.config.databasePath(), index)) {
        printError(
            QStringLiteral("Es gibt kein gespeichertes Dokument mit der Nummer %1.").arg(index));
        return false;
    }
    DocumentType::initializeNew(controller.document(), context.config);
    controller.load(index);
    return true;
}

// The document of a command: a JSON file or the number of a stored document,
// calculated with page layout as a window holds it. Problems go to stderr.
bool readDocument(CliContext& context, const QString& source, Source kind,
                  DocumentController& controller) {
    bool isNumber = false;
    source.toInt(&isNumber);
    try {
        if (kind == Source::Stored || (kind == Source::Either && isNumber)) {
            return readStored(context, source, controller);
        }
        return readJson(context, source, controller);
    } catch (const DbError& error) {
        printError(error.text());
        return false;
    }
}

// An output file that would destroy what the command reads: the database or
// the JSON document itself. The refusal, or nothing.
QString outputRefusal(const CliContext& context, const QString& source, const QString& out) {
    const QString target = QFileInfo(out).canonicalFilePath();
    if (target.isEmpty()) {
        return QString();  // a new file
    }
    if (target == QFileInfo(context.config.databasePath()).canonicalFilePath()) {
        return QStringLiteral("%1 ist die Datenbank und wird nicht überschrieben.").arg(out);
    }
    if (target == QFileInfo(source).canonicalFilePath()) {
        return QStringLiteral("%1 ist das Dokument selbst und wird nicht überschrieben.").arg(out);
    }
    return QString();
}

// The document of a command that writes a file, and whether the file may be
// written. Problems go to stderr.
bool readForOutput(CliContext& context, const QString& source, const QString& out,
                   DocumentController& controller) {
    if (!readDocument(context, source, Source::Either, controller)) {
        return false;
    }
    if (const QString refusal = outputRefusal(context, source, out); !refusal.isEmpty()) {
        printError(refusal);
        return false;
    }
    return true;
}

// One document command: the workspace's settings, and the document with its
// page layout on the PDF device.
struct DocumentCommand {
    explicit DocumentCommand(CliContext& cli)
        : context(withConfiguration(cli)),
          controller(context.config, context.prompts),
          doc(controller.document()) {
        controller.setPageLayouter(std::make_unique<FormPageLayouter>(
            context.config, context.prompts, controller.formReader()));
    }

    static CliContext& withConfiguration(CliContext& cli) {
        cli.loadConfiguration();
        return cli;
    }

    CliContext& context;
    DocumentController controller;
    CQuabexDoc& doc;
};

}  // namespace

bool writeDocumentJson(const CQuabexDoc& doc, const QString& out) {
    const QString error = TextFile::writeAtomically(out, DocumentJson::write(doc));
    if (!error.isEmpty()) {
        printError(error);
        return false;
    }
    return true;
}

int runRecalc(CliContext& context, const QString& file, bool asJson) {
    DocumentCommand command(context);
    try {
        if (!readJson(context, file, command.controller, true)) {
            return 1;
        }
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    printDocument(command.doc, asJson);
    return 0;
}

int runShow(CliContext& context, const QString& index, bool asJson) {
    DocumentCommand command(context);
    if (!readDocument(context, index, Source::Stored, command.controller)) {
        return 1;
    }
    printDocument(command.doc, asJson);
    return 0;
}

int runXml(CliContext& context, const QString& index, const QString& out) {
    DocumentCommand command(context);
    if (!readDocument(context, index, Source::Stored, command.controller)) {
        return 1;
    }
    const QString written = XmlInvoice::write(command.doc, context.config, context.prompts, out);
    if (written.isEmpty()) {
        return 1;
    }
    printLine(written);
    return 0;
}

int runPdf(CliContext& context, const QString& source, const QString& out) {
    DocumentCommand command(context);
    if (!readForOutput(context, source, out, command.controller)) {
        return 1;
    }
    try {
        // Printed as it is: the question about a missing final sum is answered Yes.
        context.prompts.setYesNoAnswer(true);
        command.controller.preparePrinting();
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    if (!command.controller.formReader().ok()) {
        printError(QStringLiteral(
                       "Kein PDF geschrieben: Die Formulardatei für dieses Dokument fehlt (%1).")
                       .arg(command.controller.formReader().path(command.doc.header)));
        return 1;
    }
    const QString error = PdfExport::write(command.doc, out, context.config);
    if (!error.isEmpty()) {
        printError(error);
        return 1;
    }
    printLine(out);
    return 0;
}

int runEInvoice(CliContext& context, const QString& source, const QString& out, bool pdf) {
    DocumentCommand command(context);
    if (!readForOutput(context, source, out, command.controller)) {
        return 1;
    }
    QString error;
    try {
        // As printed: the question about a missing final sum is answered Yes.
        context.prompts.setYesNoAnswer(true);
        EInvoiceExport exporter(command.controller);
        error = pdf ? exporter.writeFacturX(out) : exporter.writeXml(out);
    } catch (const DbError& failure) {
        error = failure.text();
    }
    if (!error.isEmpty()) {
        printError(error);
        return 1;
    }
    printLine(out);
    return 0;
}

namespace {

// Answers the questions of a save as a script expects: every "Trotzdem
// speichern?" No, a missing final sum as intended, the stored document
// overwritten (or kept, with --new), the XML file only with --xml. Messages
// go to stderr.
class SavePrompts : public UserPrompts {
  public:
    SavePrompts(bool asNew, bool withXml) : asNew_(asNew), withXml_(withXml) {}

    void message(const QString& text) override { printError(text); }
    bool askYesNo(const QString& text) override {
        if (text == DocumentController::noFinalSumQuestion()) {
            return true;
        }
        if (text == DocumentController::xmlQuestion()) {
            return withXml_;
        }
        printError(text + QStringLiteral(" -> Nein"));
        return false;
    }
    Answer askYesNoCancel(const QString&) override { return Answer::Cancel; }
    int askThreeWay(const QString& text, const QString&, const QString&,
                    const QString& third) override {
        // What another workstation saved is never overwritten from here.
        if (text == DocumentController::changedElsewhereQuestion()) {
            printError(text + QStringLiteral(" -> ") + third);
            return 2;
        }
        return asNew_ ? 0 : 1;
    }

  private:
    bool asNew_;
    bool withXml_;
};

}  // namespace

int runSave(CliContext& context, const QString& file, bool asNew, bool withXml) {
    context.loadConfiguration();
    SavePrompts prompts(asNew, withXml);
    DocumentController controller(context.config, prompts);
    controller.setPageLayouter(
        std::make_unique<FormPageLayouter>(context.config, prompts, controller.formReader()));
    try {
        if (!readJson(context, file, controller)) {
            return 1;
        }
        // A document that is not stored (any more) is stored as a new one.
        CQuabexDoc& doc = controller.document();
        if (doc.header.index >= 1 &&
            !DocumentStore::exists(context.config.databasePath(), doc.header.index)) {
            doc.header.index = 0;
        }
        if (controller.save() != DocumentController::SaveResult::Saved) {
            printError(QStringLiteral("Nicht gespeichert."));
            return 1;
        }
        printLine(QString::number(doc.header.index));
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    return 0;
}

int runList(CliContext& context) {
    context.loadConfiguration();
    try {
        for (const DocumentStore::StoredDocument& d :
             DocumentStore::list(context.config.databasePath())) {
            printLine(QStringList{QString::number(d.index), d.dokumenttyp, d.fortlaufendeNummer,
                                  d.kunde, d.baustelle, GermanDate::format(d.datum),
                                  QString::number(d.bruttobetrag, 'f', 2)}
                          .join(QLatin1Char('\t')));
        }
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    return 0;
}
