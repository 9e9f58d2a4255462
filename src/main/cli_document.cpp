// The commands of the batch front end that work on one document.
#include <QFile>
#include <cstdio>

#include "common/GermanDate.h"
#include "db/DbError.h"
#include "document/DocumentEditor.h"
#include "document/DocumentJson.h"
#include "document/DocumentType.h"
#include "main/cli_commands.h"
#include "output/DocumentStore.h"
#include "output/PageLayout.h"
#include "output/PdfExport.h"
#include "output/XmlInvoice.h"

namespace {

// Rows as cells 1 to 14 joined by tabs, then the three status texts.
void printDocument(const CQuabexDoc& doc) {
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

}  // namespace

int runRecalc(CliContext& context, const QString& file, bool asJson) {
    context.loadConfiguration();
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                       .arg(file, input.errorString()));
        return 1;
    }
    CQuabexDoc doc;
    const QString error = DocumentJson::read(input.readAll(), doc, context.config);
    if (!error.isEmpty()) {
        printError(QStringLiteral("%1: %2").arg(file, error));
        return 1;
    }
    FormPageLayouter layouter(context.config, context.prompts);
    DocumentEditor editor(doc, EditorContext{context.config, context.prompts, nullptr, &layouter});
    try {
        editor.recalculate();
    } catch (const DbError& dbError) {
        printError(dbError.text());
        return 1;
    }
    if (asJson) {
        std::fputs(DocumentJson::write(doc).constData(), stdout);
    } else {
        printDocument(doc);
    }
    return 0;
}

namespace {

// The stored document of a number given on the command line, loaded as a
// window loads it. Nothing (and a message) when there is no such document.
bool loadStored(CliContext& context, const QString& number, CQuabexDoc& doc,
                PageLayouter* layouter) {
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
    DocumentType::initializeNew(doc, context.config);
    DocumentEditor editor(doc, EditorContext{context.config, context.prompts, nullptr, layouter});
    DocumentStore::load(editor, index);
    return true;
}

}  // namespace

int runShow(CliContext& context, const QString& index, bool asJson) {
    context.loadConfiguration();
    CQuabexDoc doc;
    FormPageLayouter layouter(context.config, context.prompts);
    try {
        if (!loadStored(context, index, doc, &layouter)) {
            return 1;
        }
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    if (asJson) {
        std::fputs(DocumentJson::write(doc).constData(), stdout);
    } else {
        printDocument(doc);
    }
    return 0;
}

int runXml(CliContext& context, const QString& index, const QString& out) {
    context.loadConfiguration();
    CQuabexDoc doc;
    FormPageLayouter layouter(context.config, context.prompts);
    try {
        if (!loadStored(context, index, doc, &layouter)) {
            return 1;
        }
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    const QString written = XmlInvoice::write(doc, context.config, context.prompts, out);
    if (written.isEmpty()) {
        return 1;
    }
    printLine(written);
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

int runPdf(CliContext& context, const QString& source, const QString& out) {
    context.loadConfiguration();
    CQuabexDoc doc;
    FormPageLayouter layouter(context.config, context.prompts);
    DocumentEditor editor(doc, EditorContext{context.config, context.prompts, nullptr, &layouter});
    try {
        bool isNumber = false;
        source.toInt(&isNumber);
        if (isNumber) {
            if (!loadStored(context, source, doc, &layouter)) {
                return 1;
            }
        } else {
            QFile input(source);
            if (!input.open(QIODevice::ReadOnly)) {
                printError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                               .arg(source, input.errorString()));
                return 1;
            }
            const QString error = DocumentJson::read(input.readAll(), doc, context.config);
            if (!error.isEmpty()) {
                printError(QStringLiteral("%1: %2").arg(source, error));
                return 1;
            }
            editor.recalculate();
        }
        // Printed as it is: the question about a missing final sum is answered Yes.
        context.prompts.setYesNoAnswer(true);
        editor.preparePrinting();
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    if (!layouter.reader().ok()) {
        printError(QStringLiteral(
                       "Kein PDF geschrieben: Die Formulardatei für dieses Dokument fehlt (%1).")
                       .arg(layouter.reader().path(doc.header)));
        return 1;
    }
    const QString error = PdfExport::write(doc, out, context.config);
    if (!error.isEmpty()) {
        printError(error);
        return 1;
    }
    printLine(out);
    return 0;
}
