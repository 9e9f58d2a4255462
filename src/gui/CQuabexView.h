#pragma once

#include <QHash>
#include <QList>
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
class PageLayouter;
class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RowTableModel;
class FormFileReader;
class QPrinter;
class UserPrompts;

// The document form: the header fields, the command buttons and the row
// list of one document. It computes nothing itself: every command takes the
// form into the document, lets the editor work on it and shows the document
// again.
class CQuabexView : public QWidget {
    Q_OBJECT

  public:
    CQuabexView(const ConfigStore& config, UserPrompts& prompts, QWidget* parent = nullptr);
    ~CQuabexView() override;

    // The dialogs the commands open and the page layout; both may be absent.
    void setDialogs(std::unique_ptr<DocumentDialogs> dialogs);
    void setPageLayouter(std::unique_ptr<PageLayouter> layouter);

    // Sets the window up for a new document: brings the database up to date,
    // starts a new invoice and shows it.
    void initialUpdate();

    CQuabexDoc& document() { return doc_; }
    const CQuabexDoc& document() const { return doc_; }
    DocumentEditor& editor() { return editor_; }
    DocumentController& controller() { return controller_; }

    // The commands of the buttons, the Alt keys and the Bearbeiten menu
    // (CommandId::NewPosition ... PriceReduction).
    static QList<int> editingCommands();
    // False for the commands whose feature is not there yet.
    static bool isCommandAvailable(int commandId);
    void runCommand(int commandId);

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

    // Printing: the question about a missing final sum, then the print
    // dialog (pages 1 to the last page), the preview, or a PDF file.
    void print(QPrinter& printer);
    void printPreview(QPrinter& printer);
    void saveAsPdf();

    // Reads every field of the form into the document. Every command does
    // this first, so code that changes the document from outside (loading,
    // filling from an order) calls showDocument() before anything else.
    void takeForm();
    // Shows the whole document: fields, rows, selection, title, sums.
    void showDocument();

    QPushButton* commandButton(int commandId) const { return buttons_.value(commandId); }
    QTableView* rowList() const { return rowList_; }
    RowTableModel* rowModel() const { return model_; }

  signals:
    // The sums of the document (document().status) may have changed.
    void statusChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct TextBinding {
        QLineEdit* edit;
        std::function<QString&(CQuabexDoc&)> field;
    };

    void buildForm();
    void buildDocumentColumn(QGridLayout* grid);
    void buildCustomerColumn(QGridLayout* grid);
    void buildInfoColumn(QGridLayout* grid);
    QWidget* buildCommandButtons();
    QWidget* buildRowButtons();
    void buildRowList();
    QLineEdit* addTextField(const QString& name, std::function<QString&(CQuabexDoc&)> field);
    QLineEdit* addReadOnlyField(const QString& name);
    QPushButton* addCommandButton(int commandId, const QString& caption, const QString& toolTip);
    void connectHandlers();
    void watchChildren();

    void showForm();
    void showRowsAndSelection();
    void takeSelection();

    // Runs one step on the document: form taken first, database errors shown,
    // the document shown afterwards.
    void perform(const std::function<void()>& step);
    void onFocusLeft(QWidget* field);
    void periodPartEdited(PeriodOfExecution::Part part, const QString& text);
    void dateTextLeft();
    void moveFocusToNextControl();
    bool handleAltKey(const QKeyEvent* key, bool run);

    const ConfigStore& config_;
    UserPrompts& prompts_;
    // Asks about a missing final sum and gives the last page; 0: nothing to print.
    int preparePrinting();
    DocumentController controller_;
    CQuabexDoc& doc_;
    DocumentEditor& editor_;

    RowTableModel* model_ = nullptr;
    QTableView* rowList_ = nullptr;
    QList<TextBinding> textBindings_;
    QHash<int, QPushButton*> buttons_;
    QHash<QWidget*, std::function<void()>> focusLeftHandlers_;

    QLineEdit* dokumenteIndex_ = nullptr;
    QLineEdit* dateText_ = nullptr;
    QDateEdit* datePicker_ = nullptr;
    QLineEdit* indexKunde_ = nullptr;
    QLineEdit* kundennummer_ = nullptr;
    QLineEdit* indexBaustelle_ = nullptr;
    QLineEdit* mwst_ = nullptr;
    QLineEdit* auftragssumme_ = nullptr;
    QLineEdit* rabattSatz_ = nullptr;
    QLineEdit* spezialinfo_[5] = {};
    QLineEdit* period_[6] = {};
    QLabel* spezialinfoLabels_[5] = {};
    QLabel* zusatzinfoLabel_ = nullptr;
    QCheckBox* rechnung_ = nullptr;
    QCheckBox* anbot_ = nullptr;
    QCheckBox* ww_ = nullptr;
    QCheckBox* nurManuell_ = nullptr;
    QCheckBox* automatischerRabatt_ = nullptr;

    bool busy_ = false;              // a command or handler is running
    bool syncingSelection_ = false;  // the list is being set from the document
    bool closing_ = false;           // the window is going away: no more handlers
};
