/*
 * Turns the controller's current document into an e-invoice file. Each entry point first prepares
 * the document, then xml() reads the buyer's stored country, collects the CII problems and either
 * refuses with them or builds the XML. write() then puts that XML into a Factur-X PDF or a plain
 * file. The save variants add the file dialog and tell the user the outcome, while the write
 * variants return the German text instead.
 */
#include "einvoice/EInvoiceExport.h"

#include <QDir>
#include <QFileInfo>

#include "app/ConfigStore.h"
#include "common/TextFile.h"
#include "common/UserPrompts.h"
#include "db/DbError.h"
#include "document/DocumentDialogs.h"
#include "einvoice/CiiInvoice.h"
#include "einvoice/FacturX.h"
#include "output/DocumentController.h"
#include "output/PdfExport.h"

EInvoiceExport::EInvoiceExport(DocumentController& controller) : controller_(controller) {}

// A database failure or any CII problem ends here with its text in error; the XML is built only
// when the problem list is empty.
std::optional<QByteArray> EInvoiceExport::xml(QString& error) {
    const CQuabexDoc& doc = controller_.document();
    const ConfigStore& config = controller_.config();
    QString country;
    try {
        country = CiiInvoice::storedBuyerCountry(doc, config);
    } catch (const DbError& failure) {
        error = failure.text();
        return std::nullopt;
    }
    const QStringList problems = CiiInvoice::problems(doc, config, country);
    if (!problems.isEmpty()) {
        error = CiiInvoice::refusal(problems);
        return std::nullopt;
    }
    return CiiInvoice::write(doc, config, country);
}

QString EInvoiceExport::write(const QString& fileName, bool pdf) {
    // canonicalFilePath is empty for a file that does not exist yet, so only an existing file can
    // match the database and be refused.
    const QString target = QFileInfo(fileName).canonicalFilePath();
    if (!target.isEmpty() &&
        target == QFileInfo(controller_.config().databasePath()).canonicalFilePath()) {
        return QStringLiteral("%1 ist die Datenbank und wird nicht überschrieben.")
            .arg(QDir::toNativeSeparators(fileName));
    }
    QString error;
    const std::optional<QByteArray> bytes = xml(error);
    if (!bytes) {
        return error;
    }
    if (pdf) {
        return FacturX::write(controller_.document(), *bytes, fileName, controller_.config());
    }
    const QString failure = TextFile::writeAtomically(fileName, *bytes);
    return failure.isEmpty()
               ? QString()
               : QStringLiteral("Die XML-Datei %1 konnte nicht geschrieben werden: %2")
                     .arg(QDir::toNativeSeparators(fileName), failure);
}

QString EInvoiceExport::writeFacturX(const QString& fileName) {
    // The pages need the form file; its absence is the controller's message.
    if (controller_.preparePrinting() <= 0) {
        return QStringLiteral(
                   "Keine E-Rechnung geschrieben: Die Formulardatei für dieses "
                   "Dokument fehlt (%1).")
            .arg(controller_.formReader().path(controller_.document().header));
    }
    return write(fileName, true);
}

QString EInvoiceExport::writeXml(const QString& fileName) {
    // The result of preparePrinting is not checked here: the XML needs no pages, only the sums
    // that recalculate brings up to date.
    controller_.editor().preparePrinting();
    controller_.editor().recalculate();
    return write(fileName, false);
}

bool EInvoiceExport::save(bool pdf) {
    UserPrompts& prompts = controller_.prompts();
    DocumentDialogs* dialogs = controller_.dialogs();
    if (pdf) {
        if (controller_.preparePrinting() <= 0) {
            return false;
        }
    } else {
        controller_.editor().preparePrinting();
        controller_.editor().recalculate();
    }
    QString error;
    // The document is checked before the dialog, so a refused invoice never asks for a file name.
    if (!xml(error)) {
        prompts.message(error);
        return false;
    }
    if (!dialogs) {
        return false;
    }
    QString proposed =
        PdfExport::suggestedPath(controller_.document(), controller_.config().workspace().folder());
    if (!pdf) {
        // Replaces the last four characters of the proposed path with ".xml", e.g. "Rechnung
        // 17.pdf" becomes "Rechnung 17.xml".
        proposed.chop(4);
        proposed += QStringLiteral(".xml");
    }
    const std::optional<QString> file = dialogs->chooseEInvoiceFile(proposed, pdf);
    if (!file) {
        return false;
    }
    // write() runs xml() again, so the document is checked once more right before the file is
    // written.
    error = write(*file, pdf);
    if (!error.isEmpty()) {
        prompts.message(error);
        return false;
    }
    prompts.notice(QStringLiteral("E-Rechnung geschrieben: %1").arg(*file));
    return true;
}

bool EInvoiceExport::saveFacturX() {
    return save(true);
}

bool EInvoiceExport::saveXml() {
    return save(false);
}
