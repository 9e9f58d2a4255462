#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "document/CQuabexDoc.h"
#include "document/EditHistory.h"
#include "document/EditorContext.h"

struct PositionFields;

// The editing commands of a document window. Each works on the document,
// then runs page layout and calculation as the command requires; the window
// only refreshes what it shows. Every change is a step of the history, which
// undoes and redoes it. Database errors reach the caller as DbError.
class DocumentEditor {
  public:
    DocumentEditor(CQuabexDoc& doc, EditorContext context);

    DocumentEditor(const DocumentEditor&) = delete;
    DocumentEditor& operator=(const DocumentEditor&) = delete;

    CQuabexDoc& document() { return doc_; }
    EditorContext& context() { return context_; }
    EditHistory& history() { return history_; }

    // "Rückgängig" and "Wiederherstellen": the last step taken back, the
    // step taken back last done again.
    void undo();
    void redo();

    // Page layout and calculation, as after every change of the rows.
    StatusTexts recalculate();

    // The commands of the buttons and the Bearbeiten menu.
    void newPosition();
    void newText();
    void finalSum();
    void subtotal();
    void priceReduction();
    void manualPageBreak();
    void deleteSelectedRows();
    void rowUp();
    void rowDown();
    // Double click on a row: text and position rows open their dialog.
    void editRow(int row);

    // "Position laden": a row of a stored document, chosen in its dialog, is
    // appended.
    void loadPosition();

    // Appends a position row as the load-position command takes it over.
    void appendLoadedPosition(const QString& type, const QString& anzahl, const QString& einheit,
                              const QString& text, const QString& lohn, const QString& sonstiges,
                              const QString& einheitspreis);

    // "Neue Kombination", after the combinations dialog's OK: every row of
    // the transfer text appended, quantities and totals times the factor
    // ("," read as "."); in a client document with the surcharges of the
    // document's district. Then page layout and calculation.
    void insertCombination(const QString& transferText, const QString& factorText);

    // "Bearbeiten" beside the customer: the customer dialog with the
    // document's customer and address block; after OK the document takes
    // the customer and the lines as its address block.
    void editCustomer();
    // "Bearbeiten" beside the site: the site dialog for the document's
    // customer; after OK the document takes the site. The customer stays.
    void editSite();

    // The client's header-field check: messages only; false when a field is
    // missing. Passes for other documents and with the check switched off.
    bool clientFieldCheck();

    // A header field was typed into: `take` brings the typed text into the
    // document. What is typed into one field in one go is one step, named
    // after the field's caption.
    void typed(int field, const QString& caption, const std::function<void()>& take);
    // The document now equals the stored one (just saved).
    void markSaved();

    // Header-field handlers.
    void dateChanged(const QDate& date);
    void automaticReductionToggled(bool on);
    void automaticRateChanged(const QString& text);
    void vatRateLeft(const QString& text);
    void orderSumLeft(const QString& text);
    // The text date field (without date picker) lost the focus: an invalid
    // date is reported and corrected to today.
    void dateTextLeft(const QString& text);
    // The order number (Spezialinfo3) lost the focus: surcharge percentages.
    void assignSurcharges();
    // The order code (Spezialinfo4) lost the focus: the site from the object list.
    void lookUpObject();
    // "Seitenumbrüche nur manuell" switched.
    void manualBreaksOnlyToggled(bool on);

    // The type boxes.
    void convertToInvoice();
    void convertToQuote();

    // Before printing: asks about a missing final sum (No adds it). The last
    // page to print: the page of the last row.
    void preparePrinting();
    int lastPage() const;

  private:
    void afterRowChange();
    void writePosition(int row, const PositionFields& fields);
    PositionFields positionFieldsOf(int row) const;
    bool referenceDateMissing() const;

    CQuabexDoc& doc_;
    EditorContext context_;
    EditHistory history_;
};
