/*
 * Carries out the commands on one open document: starting, saving, loading, filling from an order,
 * combinations, PDF and print preparation. The document, its editor, the client catalogue and the
 * form reader are members. The editor is built on doc_ and on an EditorContext whose dialogs and
 * layouter pointers start null and are filled by setDialogs and setPageLayouter. Questions and
 * messages all go through UserPrompts, and database work is handed to Migration, DocumentStore and
 * CustomerRegister; a DbError is caught here only in startNew and applyDefaultCustomer.
 */
#include "output/DocumentController.h"

#include "app/ConfigStore.h"
#include "catalogs/CombinationFile.h"
#include "catalogs/CustomerRegister.h"
#include "catalogs/DocumentStore.h"
#include "common/NumberText.h"
#include "common/UserPrompts.h"
#include "db/DbConnection.h"
#include "db/Migration.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentType.h"
#include "document/PageLayouter.h"
#include "output/PageRenderer.h"
#include "output/PdfExport.h"
#include "output/XmlInvoice.h"

QString DocumentController::noFinalSumQuestion() {
    return QStringLiteral("Es wurde keine Endsumme gebildet. Ist das beabsichtigt?");
}

QString DocumentController::changedElsewhereQuestion() {
    return QStringLiteral("Das Dokument wurde inzwischen an einem anderen Arbeitsplatz geändert.");
}

QString DocumentController::xmlQuestion() {
    return QStringLiteral("XML-Datei speichern?");
}

// editor_ is declared after doc_ and catalog_, so both exist when the editor takes them; the
// dialogs and the layouter stay null in its context until their setters run.
DocumentController::DocumentController(const ConfigStore& config, UserPrompts& prompts)
    : config_(config),
      prompts_(prompts),
      catalog_(config),
      reader_(config, prompts),
      editor_(doc_, EditorContext{config, prompts, nullptr, nullptr, &catalog_}) {}

DocumentController::~DocumentController() = default;

// The editor keeps the raw pointer, and the old dialogs are destroyed by this assignment, so the
// context is updated in the same call; a null argument clears both.
void DocumentController::setDialogs(std::unique_ptr<DocumentDialogs> dialogs) {
    dialogs_ = std::move(dialogs);
    editor_.context().dialogs = dialogs_.get();
}

void DocumentController::setPageLayouter(std::unique_ptr<PageLayouter> layouter) {
    layouter_ = std::move(layouter);
    editor_.context().layouter = layouter_.get();
}

void DocumentController::startNew() {
    // The database is brought up to date before anything is read from it.
    try {
        // A failed update is only shown, and the new document starts regardless.
        Migration::run(config_.databasePath(),
                       {Migration::Kind::Full, config_.workspace().ordersFolder()});
    } catch (const DbError& error) {
        prompts_.message(error.text());
    }
    DocumentType::initializeNew(doc_, config_);
    // The history is cleared before the default customer goes in, so the keepChanged mark set
    // there is not cleared again.
    editor_.history().clear();
    applyDefaultCustomer();
}

bool DocumentController::applyDefaultCustomer() {
    const QString number = config_.standardkunde();
    // A setting such as "0" or a negative number stops here without a database read.
    if (NumberText::readInt(number) <= 0) {
        return false;
    }
    std::optional<CustomerRecord> found;
    try {
        found = readDatabase<std::optional<CustomerRecord>>(
            config_.databasePath(),
            QStringLiteral("Der Standardkunde %1 konnte nicht gelesen werden.").arg(number),
            [&](DbConnection& c) { return CustomerRegister(c).withNumber(number); });
    } catch (const DbError& error) {
        // A read error is shown and counts as no customer.
        prompts_.message(error.text());
        return false;
    }
    if (!found) {
        return false;
    }
    DocumentHeader& h = doc_.header;
    h.indexKunde = found->index;
    h.kunde = found->kunde;
    h.kopf = found->kopf;
    // The customer block keeps the configured number text, not a value read back from the
    // database.
    doc_.customer = CustomerBlock{number,         found->anrede,       found->kunde,
                                  found->adresse, found->postleitzahl, found->uid};
    // Not a step: the new document starts with the customer, and it is not
    // stored anywhere yet.
    editor_.history().keepChanged();
    return true;
}

bool DocumentController::askBeforeSaving() {
    // The field check runs for every document, but its result is used only for a client (ww)
    // document. The questions follow in order, and the first No stops saving.
    const bool complete = editor_.clientFieldCheck();
    if (doc_.header.rechnung && doc_.header.ausfuehrungszeitraum.isEmpty() &&
        !prompts_.askYesNo(
            QStringLiteral("Ausführungszeitraum wurde nicht angegeben. Trotzdem speichern?"))) {
        return false;
    }
    if (doc_.header.ww && !complete &&
        !prompts_.askYesNo(QStringLiteral(
            "Es sind nicht alle notwendigen Felder ausgefuellt. Trotzdem speichern?"))) {
        return false;
    }
    if (doc_.header.fortlaufendeNummer.isEmpty() && !config_.fortlaufendeNummerVorschlagen() &&
        !prompts_.askYesNo(
            QStringLiteral("Sie haben keine fortlaufende Nummer angegeben. Trotzdem speichern?"))) {
        return false;
    }
    return true;
}

DocumentController::SaveResult DocumentController::save() {
    if (!askBeforeSaving()) {
        return SaveResult::Declined;
    }
    // When there is no final sum and the answer is No (not intended), the editor forms one; when
    // the answer is Yes, the document is saved without it. The recalculation then brings the sums
    // up to date before writing.
    if (!doc_.hasFinalSum() && !prompts_.askYesNo(noFinalSumQuestion())) {
        editor_.finalSum();
    }
    editor_.recalculate();

    SaveResult result = SaveResult::Saved;
    bool overwrite = false;
    // An Index of 1 or more means the document was stored before. Answer 0 writes a new document,
    // 1 overwrites and 2 cancels.
    if (doc_.header.index >= 1) {
        const int answer = prompts_.askThreeWay(
            QStringLiteral("Dokument bereits vorhanden. Neu Anlegen oder Überschreiben?"),
            QStringLiteral("Neu anlegen"), QStringLiteral("Überschreiben"),
            QStringLiteral("Abbrechen"));
        if (answer == 2) {
            result = SaveResult::Cancelled;
        }
        overwrite = answer == 1;
    }
    // Left at its default when nothing is written; it is read only after a write.
    DocumentStore::WriteOutcome outcome;
    if (result == SaveResult::Saved) {
        outcome = DocumentStore::write(config_.databasePath(), doc_, overwrite,
                                       config_.fortlaufendeNummerVorschlagen());
        if (outcome.changedElsewhere) {
            // Never overwritten unseen: Enter and Escape answer Abbrechen.
            const int answer = prompts_.askThreeWay(
                changedElsewhereQuestion(), QStringLiteral("Als neues Dokument speichern"),
                QStringLiteral("Trotzdem überschreiben"), QStringLiteral("Abbrechen"));
            if (answer == 2) {
                result = SaveResult::Cancelled;
            } else {
                // Answer 0 saves as a new document and 1 overwrites; the extra last argument is
                // true only for "Trotzdem überschreiben".
                outcome =
                    DocumentStore::write(config_.databasePath(), doc_, answer == 1,
                                         config_.fortlaufendeNummerVorschlagen(), answer == 1);
            }
        }
    }
    if (result == SaveResult::Saved) {
        editor_.markSaved();
        prompts_.notice(QStringLiteral("%1 gespeichert").arg(doc_.title().trimmed()));
        // Both of these notes come after the success notice; the second names
        // DocumentStore::kRunningNumberLength as the digit limit.
        if (outcome.storedAnew) {
            prompts_.message(
                QStringLiteral("Das Dokument war inzwischen gelöscht worden und wird als neues "
                               "Dokument gespeichert."));
        }
        if (outcome.numberTooLong) {
            prompts_.message(
                QStringLiteral("Die nächste fortlaufende Nummer hätte mehr als %1 Stellen und "
                               "wurde nicht vergeben. Bitte tragen Sie die Nummer selbst ein.")
                    .arg(DocumentStore::kRunningNumberLength));
        }
    }
    // Reached after Saved and Cancelled alike, since only Declined returns earlier; an empty path
    // from XmlInvoice::write gives no notice.
    if (doc_.header.ww && prompts_.askYesNo(xmlQuestion())) {
        const QString written = XmlInvoice::write(doc_, config_, prompts_);
        if (!written.isEmpty()) {
            prompts_.notice(QStringLiteral("XML-Datei geschrieben: %1").arg(written));
        }
    }
    return result;
}

void DocumentController::load(int index) {
    QList<int> unreadable;
    // unreadable receives the numbers of rows whose values could not be taken; for example, rows 3
    // and 7 give the plural text with "3, 7".
    DocumentStore::read(config_.databasePath(), index, doc_, &unreadable);
    if (!unreadable.isEmpty()) {
        QStringList numbers;
        for (int row : unreadable) {
            numbers.append(QString::number(row));
        }
        prompts_.message(
            (numbers.size() == 1
                 ? QStringLiteral("In Zeile %1 stand eine Zahl, die kein Dokument halten kann. Sie "
                                  "wird als 0.00 gezeigt; bitte prüfen Sie die Zeile, bevor Sie "
                                  "speichern.")
                 : QStringLiteral("In den Zeilen %1 standen Zahlen, die kein Dokument halten "
                                  "kann. Sie werden als 0.00 gezeigt; bitte prüfen Sie die "
                                  "Zeilen, bevor Sie speichern."))
                .arg(numbers.join(QStringLiteral(", "))));
    }
    // The calculation places the client rows, lays out the pages and sums up in
    // one run; a second run would give the same rows.
    editor_.recalculate();
    // Cleared after the recalculation, so nothing the load and its recalculation did can be
    // undone.
    editor_.history().clear();
}

bool DocumentController::openStored() {
    // Without dialogs, this behaves like a cancelled choice.
    const std::optional<int> index = dialogs_ ? dialogs_->chooseDocument() : std::nullopt;
    if (!index) {
        // A cancelled choice leaves a new invoice.
        doc_.header.rechnung = true;
        doc_.header.anbot = false;
        doc_.header.ueberschrift = QStringLiteral("Rechnung");
        return false;
    }
    load(*index);
    return true;
}

void DocumentController::fillFromOrder(int orderIndex) {
    DocumentType::createFromOrder(doc_, catalog_, orderIndex);
    // The invoice starts from the order; until it is saved, closing asks.
    editor_.history().clear();
    // The history is cleared first and keepChanged comes after, so there is no undo back to the
    // empty document, yet closing still asks.
    editor_.history().keepChanged();
}

bool DocumentController::insertCombination() {
    // The check's result is ignored, and the check runs even when no dialog can follow.
    editor_.clientFieldCheck();
    if (!dialogs_) {
        return false;
    }
    const std::optional<CombinationChoice> choice = dialogs_->chooseCombination();
    if (!choice) {
        return false;
    }
    editor_.insertCombination(choice->transferText, choice->factor);
    return true;
}

void DocumentController::saveAsCombination() {
    // Without dialogs, as with a cancelled name, nothing is written and the user is told.
    const std::optional<QString> name = dialogs_ ? dialogs_->askCombinationName() : std::nullopt;
    if (!name) {
        prompts_.message(QStringLiteral("Kombination nicht gespeichert"));
        return;
    }
    // An empty error text from append means the block was written.
    const QString error = CombinationFile::append(config_.workspace().kombinationenFile(),
                                                  CombinationFile::blockLines(*name, doc_.rows));
    if (error.isEmpty()) {
        prompts_.information(QStringLiteral("Kombination gespeichert"));
    } else {
        prompts_.message(error);
    }
}

bool DocumentController::saveAsPdf() {
    // When there is nothing to print (no form file) or there are no dialogs, no PDF is written and
    // no message is shown here.
    if (preparePrinting() <= 0 || !dialogs_) {
        return false;
    }
    const std::optional<QString> file =
        dialogs_->choosePdfFile(PdfExport::suggestedPath(doc_, config_.workspace().folder()));
    if (!file) {
        return false;
    }
    const QString error = PdfExport::write(doc_, *file, config_);
    if (!error.isEmpty()) {
        prompts_.message(error);
        return false;
    }
    prompts_.notice(QStringLiteral("PDF-Datei geschrieben: %1").arg(*file));
    return true;
}

int DocumentController::preparePrinting() {
    // The editor's print preparation and the recalculation come before the form file is read, so
    // lastPage counts the recalculated document.
    editor_.preparePrinting();
    editor_.recalculate();
    // Without its form file there is nothing to print, and 0 is returned.
    if (!reader_.read(doc_.header)) {
        return 0;
    }
    return PageRenderer::lastPage(doc_);
}
