#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "document/CQuabexDoc.h"
#include "document/DocumentEditor.h"
#include "document/PeriodOfExecution.h"
#include "output/DocumentController.h"

class ConfigStore;
class DocumentDialogs;
class DocumentForm;
class PageLayouter;
class QKeyEvent;
class QPrinter;
class QPushButton;
class QTableView;
class RowTableModel;
class UserPrompts;

// The window of one document. It computes nothing itself: every command
// takes the form into the document, lets the editor or the controller work
// on it and shows the document again.
class CQuabexView : public QWidget {
    Q_OBJECT

  public:
    CQuabexView(const ConfigStore& config, UserPrompts& prompts, QWidget* parent = nullptr);
    ~CQuabexView() override;

    // The dialogs the commands open and the page layout; both may be absent.
    void setDialogs(std::unique_ptr<DocumentDialogs> dialogs);
    void setPageLayouter(std::unique_ptr<PageLayouter> layouter);
    // The printer the program prints on.
    void setPrinter(QPrinter* printer) { printer_ = printer; }

    // Sets the window up for a new document: brings the database up to date,
    // starts a new invoice and shows it.
    void initialUpdate();
    // Puts the focus into the first header field the user types into.
    void focusFirstField();

    CQuabexDoc& document() { return controller_.document(); }
    const CQuabexDoc& document() const { return controller_.document(); }
    DocumentEditor& editor() { return controller_.editor(); }
    DocumentController& controller() { return controller_; }

    // Runs a command of the document window as its button, Alt key or menu
    // entry does; a command that is not there yet does nothing.
    void runCommand(int commandId);
    // Runs an editing command of the editor on the document and keeps the
    // row it worked on in sight.
    void runEditing(void (DocumentEditor::*command)());

    // The window became the active one: a document with a heading is
    // recalculated.
    void activated();

    // Asks before a changed document is closed; false keeps the window.
    bool queryClose();

    // Stores the document with its questions; true when it was stored.
    bool save();
    // Lets the user choose a stored document and loads it; false when the
    // choice was cancelled (the window keeps its new invoice).
    bool openStored();
    // Fills the new invoice from one of the client's orders.
    void fillFromOrder(int orderIndex);
    // "Neue Kombination" and "Als Vorlage Speichern".
    void insertCombination();
    void saveAsCombination();

    // Printing: the question about a missing final sum, then the print
    // dialog (pages 1 to the last page), the preview, or a PDF file.
    void print();
    void printPreview();
    void saveAsPdf();
    // "Als E-Rechnung speichern..." (pdf) and "Als E-Rechnung (CII-XML) speichern...".
    void saveAsEInvoice(bool pdf);

    // Reads every field of the form into the document. Every command does
    // this first, so code that changes the document from outside (loading,
    // filling from an order) calls showDocument() before anything else.
    void takeForm();
    // Shows the whole document: fields, rows, selection, title, sums.
    void showDocument();

    QPushButton* commandButton(int commandId) const;
    QTableView* rowList() const;
    RowTableModel* rowModel() const;

  signals:
    // The sums of the document (document().status) may have changed.
    void statusChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connectHandlers();
    void watchChildren();
    void showHeader();

    // Runs one step on the document: form taken first, database errors shown,
    // the document shown afterwards.
    void perform(const std::function<void()>& step);
    // Asks about a missing final sum and gives the last page; 0: nothing to print.
    int preparePrinting();
    QPrinter& printer();
    void onFocusLeft(QWidget* field);
    // A header field was typed into (or left, with what it makes of its
    // text): the form goes into the document as one step of its typing,
    // the reaction with it.
    void fieldTyped(QWidget* field, const std::function<void()>& reaction);
    int typingKey(const QWidget* field) const;
    void periodPartEdited(PeriodOfExecution::Part part, const QString& text);
    void moveFocusToNextControl();
    bool handleAltKey(const QKeyEvent* key, bool run);

    const ConfigStore& config_;
    UserPrompts& prompts_;
    DocumentController controller_;
    CQuabexDoc& doc_;
    DocumentEditor& editor_;
    DocumentForm* form_ = nullptr;
    QPrinter* printer_ = nullptr;
    std::unique_ptr<QPrinter> ownPrinter_;
    QHash<QWidget*, std::function<void()>> focusLeftHandlers_;

    bool busy_ = false;     // a command or handler is running
    bool closing_ = false;  // the window is going away: no more handlers
};
