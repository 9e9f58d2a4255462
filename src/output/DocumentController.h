#pragma once

#include <functional>
#include <memory>

#include "catalogs/ClientCatalog.h"
#include "document/CQuabexDoc.h"
#include "document/DocumentEditor.h"
#include "output/FormFile.h"

class ConfigStore;
class DocumentDialogs;
class PageLayouter;
class UserPrompts;

// Everything that happens around one open document, for a document window
// and for the batch front end alike: starting a new document, saving with its
// questions, loading, filling from an order and getting ready to print. It
// owns the document, its editor, the dialogs and the page layout. Database
// errors reach the caller as DbError.
class DocumentController {
  public:
    // The questions of a save that a caller without a user answers itself.
    static QString noFinalSumQuestion();
    static QString xmlQuestion();
    // Asked when another workstation saved the document after it was
    // loaded here.
    static QString changedElsewhereQuestion();

    enum class SaveResult {
        Saved,      // written to the database
        Declined,   // a question before saving was answered No: nothing written
        Cancelled,  // "Abbrechen" in the question whether to insert or overwrite
    };

    DocumentController(const ConfigStore& config, UserPrompts& prompts);
    ~DocumentController();

    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    const ConfigStore& config() const { return config_; }
    UserPrompts& prompts() { return prompts_; }
    CQuabexDoc& document() { return doc_; }
    const CQuabexDoc& document() const { return doc_; }
    DocumentEditor& editor() { return editor_; }
    // The form file of this document; the page layout and printing share it,
    // so a missing file is reported once.
    FormFileReader& formReader() { return reader_; }

    // The dialogs the commands open and the page layout; both may be absent.
    void setDialogs(std::unique_ptr<DocumentDialogs> dialogs);
    void setPageLayouter(std::unique_ptr<PageLayouter> layouter);
    DocumentDialogs* dialogs() const { return dialogs_.get(); }

    // A new document as a window starts it: the database is brought up to
    // date first (a failure is reported and the document starts all the
    // same), then a new invoice with the default customer.
    void startNew();

    // The customer whose number is the configured Standardkunde goes into
    // the document, its stored address block with it, and the document
    // counts as changed until it is saved (undo does not take that back). Nothing happens when the
    // setting is not a number above 0 or no customer has that number. Whether a customer was put
    // in.
    bool applyDefaultCustomer();

    // Saves with every question before and after it. The header and its rows
    // are written in one transaction, so a failure leaves the stored document
    // as it was. A client document is offered the XML invoice afterwards,
    // also after "Abbrechen".
    SaveResult save();

    // Loads the stored document with this Index and recalculates it; the
    // steps of the document before are gone. A document that no longer
    // exists loads as an empty one.
    void load(int index);

    // The "Dokument laden" dialog, then load. False when the user cancelled:
    // the document stays a new invoice.
    bool openStored();

    // Fills the new invoice from one of the client's orders. It counts as
    // changed until it is saved.
    void fillFromOrder(int orderIndex);

    // "Neue Kombination": the client's field check (its messages only), the
    // combinations dialog, then its rows appended. False when cancelled.
    bool insertCombination();
    // "Als Vorlage Speichern": the document's rows stored in
    // Kombinationen.txt under the name asked for.
    void saveAsCombination();

    // Before printing: the question about a missing final sum, the
    // calculation and the form file. The last page to print; 0 when there is
    // nothing to print (no form file).
    int preparePrinting();

    // "Als PDF speichern": prepared as for printing, the file chosen in its
    // dialog (the document's title proposed), written. True when written.
    bool saveAsPdf();

  private:
    bool askBeforeSaving();

    const ConfigStore& config_;
    UserPrompts& prompts_;
    ClientCatalog catalog_;
    FormFileReader reader_;
    std::unique_ptr<DocumentDialogs> dialogs_;
    std::unique_ptr<PageLayouter> layouter_;
    CQuabexDoc doc_;
    DocumentEditor editor_;
};
