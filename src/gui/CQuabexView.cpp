/*
 * Runs one document window: the widget holds the document form, sends every user action through
 * the controller and its editor, and redraws the form afterwards. Each action runs as one step.
 * perform takes the form into the document, runs the step, shows any DbError as a message and
 * shows the document again; fieldTyped does the same for typing and records it in the editor's
 * history under a key per field. The busy_ flag is held by QScopedValueRollback for the whole
 * step, redraw included, and drops any handler that fires meanwhile; closing_ drops them once the
 * window is going. An event filter on the view and its children routes Alt command keys, Enter, F2
 * and the undo/redo keys, and turns a field losing the focus into that field's handler.
 */
#include "gui/CQuabexView.h"
#include "gui/DialogButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

#include "app/ConfigStore.h"
#include "common/UserPrompts.h"
#include "db/DbError.h"
#include "document/DocumentDialogs.h"
#include "document/PageLayouter.h"
#include "einvoice/EInvoiceExport.h"
#include "gui/CommandTable.h"
#include "gui/DocumentForm.h"
#include "gui/RowTableModel.h"
#include "output/PrintJob.h"

using PeriodOfExecution::Part;

namespace {

// The command whose Alt key goes straight to its button of the form.
const CommandDef* altKeyCommand(const QKeyEvent* key) {
    // The keypad flag is masked out, so Alt with a keypad arrow still matches; any other modifier
    // besides Alt, such as Alt+Shift, gives no command.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) {
        return nullptr;
    }
    // The first table entry with this key wins; an altKey of 0 marks a command without an Alt key
    // and is skipped.
    for (const CommandDef& command : Commands::all()) {
        if (command.altKey != 0 && command.altKey == key->key()) {
            return &command;
        }
    }
    return nullptr;
}

// The keys of "Rückgängig" and "Wiederherstellen".
bool isHistoryKey(const QKeyEvent* key) {
    // The pressed key with its modifiers is compared with every shortcut listed for both commands,
    // so each alternative counts, for undo both Ctrl+Z and Alt+Backspace.
    const QKeySequence pressed(key->keyCombination());
    for (int id : {CommandId::EditUndo, CommandId::EditRedo}) {
        if (Commands::find(id)->shortcuts.contains(pressed)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Members are built in declaration order: controller_ comes before doc_ and editor_, which are
// bound to the document and editor it owns.
CQuabexView::CQuabexView(const ConfigStore& config, UserPrompts& prompts, QWidget* parent)
    : QWidget(parent),
      config_(config),
      prompts_(prompts),
      controller_(config, prompts),
      doc_(controller_.document()),
      editor_(controller_.editor()) {
    setObjectName(QStringLiteral("CQuabexView"));
    // The form shows doc_ and must exist before connectHandlers, which reaches its fields, and
    // before watchChildren, which filters them.
    form_ = new DocumentForm(config, doc_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    connectHandlers();
    // Only widgets that exist at this point get the event filter.
    watchChildren();
}

CQuabexView::~CQuabexView() {
    // Children losing the focus while they are torn down must not reach
    // the handlers of a half-destroyed form.
    closing_ = true;
    // Every filter installed by watchChildren is taken off again, so no further events reach
    // eventFilter during teardown.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->removeEventFilter(this);
    }
}

// Ownership passes to the controller.
void CQuabexView::setDialogs(std::unique_ptr<DocumentDialogs> dialogs) {
    controller_.setDialogs(std::move(dialogs));
}

void CQuabexView::setPageLayouter(std::unique_ptr<PageLayouter> layouter) {
    controller_.setPageLayouter(std::move(layouter));
}

QPushButton* CQuabexView::commandButton(int commandId) const {
    return form_->commandButton(commandId);
}

QTableView* CQuabexView::rowList() const {
    return form_->rowList();
}

RowTableModel* CQuabexView::rowModel() const {
    return form_->rowModel();
}

void CQuabexView::watchChildren() {
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

void CQuabexView::connectHandlers() {
    // What the user types goes into the document at once, as a step of its
    // history, so that it can be undone and closing the window asks before
    // it is lost.
    for (QLineEdit* edit : form_->textFields()) {
        // The discount rate field and the six period parts are connected below with their own
        // reactions, so they get no plain typing handler here.
        if (edit == form_->rabattSatz()) {
            continue;
        }
        // Checks whether the field is one of the six parts of the period of execution; those go to
        // periodPartEdited instead.
        bool period = false;
        for (int i = 0; i < 6; ++i) {
            period = period || edit == form_->periodPart(i);
        }
        if (!period) {
            // textEdited fires only for user input, never for setText, so redrawing the form does
            // not come back here as typing; with no reaction, fieldTyped also skips the redraw.
            connect(edit, &QLineEdit::textEdited, this, [this, edit] { fieldTyped(edit, {}); });
        }
    }
    connect(form_->dateText(), &QLineEdit::textEdited, this,
            [this] { fieldTyped(form_->dateText(), {}); });
    // Unlike textEdited, dateChanged also fires when the date is set from code; during a step
    // busy_ is already true, so a redraw that sets the date is dropped by fieldTyped.
    connect(form_->datePicker(), &QDateEdit::dateChanged, this, [this](const QDate& date) {
        fieldTyped(form_->datePicker(), [this, date] { editor_.dateChanged(date); });
    });

    // Each part is passed on as its index cast to Part, so the index order of periodPart must
    // match the order of the Part enum.
    for (int i = 0; i < 6; ++i) {
        connect(form_->periodPart(i), &QLineEdit::textEdited, this,
                [this, i](const QString& text) { periodPartEdited(static_cast<Part>(i), text); });
    }
    connect(form_->rabattSatz(), &QLineEdit::textEdited, this, [this](const QString& text) {
        fieldTyped(form_->rabattSatz(), [this, text] { editor_.automaticRateChanged(text); });
    });

    // clicked comes only from the user or click(), not from setChecked during a redraw, so showing
    // the document does not run these conversions again.
    connect(form_->rechnung(), &QCheckBox::clicked, this,
            [this] { perform([this] { editor_.convertToInvoice(); }); });
    connect(form_->anbot(), &QCheckBox::clicked, this,
            [this] { perform([this] { editor_.convertToQuote(); }); });
    connect(form_->automatischerRabatt(), &QCheckBox::clicked, this,
            [this](bool on) { perform([this, on] { editor_.automaticReductionToggled(on); }); });
    connect(form_->nurManuell(), &QCheckBox::clicked, this,
            [this](bool on) { perform([this, on] { editor_.manualBreaksOnlyToggled(on); }); });

    // Plain fields only copy the form into the document when they are left, with no history step
    // and no redraw.
    for (QLineEdit* field : form_->plainFields()) {
        focusLeftHandlers_.insert(field, [this] { takeForm(); });
    }
    // What a field makes of its text when it is left belongs to the typing.
    focusLeftHandlers_.insert(form_->mwst(), [this] {
        fieldTyped(form_->mwst(), [this] { editor_.vatRateLeft(form_->mwst()->text()); });
    });
    focusLeftHandlers_.insert(form_->auftragssumme(), [this] {
        fieldTyped(form_->auftragssumme(),
                   [this] { editor_.orderSumLeft(form_->auftragssumme()->text()); });
    });
    // Leaving spezialinfo(2) or spezialinfo(3) runs a full editor step, with the form taken before
    // it and the document shown after it.
    focusLeftHandlers_.insert(form_->spezialinfo(2),
                              [this] { perform([this] { editor_.assignSurcharges(); }); });
    focusLeftHandlers_.insert(form_->spezialinfo(3),
                              [this] { perform([this] { editor_.lookUpObject(); }); });
    focusLeftHandlers_.insert(form_->dateText(), [this] {
        // The text is read at the moment the field is left, before the step runs takeForm and the
        // editor reacts.
        const QString text = form_->dateText()->text();
        fieldTyped(form_->dateText(), [this, text] { editor_.dateTextLeft(text); });
    });

    // The form's buttons run the same table entries as the menus and the Alt keys.
    connect(form_, &DocumentForm::commandClicked, this, &CQuabexView::runCommand);
    connect(form_, &DocumentForm::rowDoubleClicked, this,
            [this](int row) { perform([this, row] { editor_.editRow(row); }); });
    connect(form_, &DocumentForm::editCustomerClicked, this,
            [this] { perform([this] { editor_.editCustomer(); }); });
    connect(form_, &DocumentForm::editSiteClicked, this,
            [this] { perform([this] { editor_.editSite(); }); });
}

void CQuabexView::initialUpdate() {
    // The new document is started before the form is set up and shown, so the first redraw already
    // shows it; whether the date picker is used comes from the configuration.
    controller_.startNew();
    form_->setUp(config_.dtPickerAktivieren());
    showDocument();
    focusFirstField();
}

void CQuabexView::focusFirstField() {
    form_->firstEditableField()->setFocus(Qt::OtherFocusReason);
}

void CQuabexView::takeForm() {
    form_->take();
}

void CQuabexView::showHeader() {
    // The window title follows the header, so a change to it shows in the caption.
    form_->showHeader();
    setWindowTitle(doc_.title());
}

void CQuabexView::showDocument() {
    // Rows first, then header and title; statusChanged comes last, so listeners read the sums of
    // the document just shown.
    form_->showRows();
    showHeader();
    emit statusChanged();
}

void CQuabexView::runCommand(int commandId) {
    // Unknown ids, commands of the frame and entries without a run function are ignored here.
    const CommandDef* command = Commands::find(commandId);
    if (command && command->target == CommandTarget::View && command->run) {
        command->run(*this);
    }
}

void CQuabexView::runEditing(void (DocumentEditor::*command)()) {
    // The mark and the row count from before the step decide where the list scrolls afterwards.
    const int markBefore = doc_.selectionMark;
    const int rowsBefore = doc_.rowCount();
    DocumentEditor& editor = editor_;
    perform([&editor, command] { (editor.*command)(); });
    // Keep the row the command worked on in sight.
    const int mark = doc_.selectionMark;
    // Example: if a step moves the mark from 2 to 3 in a list of 5 rows, row 3 is scrolled into
    // view; if the mark stays at -1 while the rows grow from 5 to 6, the list scrolls to the
    // bottom; if neither changes, nothing scrolls.
    if (mark >= 0 && mark < doc_.rowCount() && mark != markBefore) {
        rowList()->scrollTo(rowModel()->index(mark, Col::Typ));
    } else if (doc_.rowCount() > rowsBefore) {
        rowList()->scrollToBottom();
    }
}

void CQuabexView::activated() {
    // This runs as a step, so the form is taken and redrawn even when no heading means no
    // recalculation.
    perform([this] {
        if (!doc_.header.ueberschrift.isEmpty()) {
            editor_.recalculate();
        }
    });
}

int CQuabexView::typingKey(const QWidget* field) const {
    // Keys 100 and 101 stay apart from the text fields' indexes as long as there are fewer than
    // 100 fields; a widget found in neither gives -1.
    if (field == form_->dateText()) {
        return 100;
    }
    if (field == form_->datePicker()) {
        return 101;
    }
    return static_cast<int>(form_->textFields().indexOf(field));
}

void CQuabexView::fieldTyped(QWidget* field, const std::function<void()>& reaction) {
    // A handler that fires during a step, or after closing has begun, is dropped.
    if (busy_ || closing_) {
        return;
    }
    // busy_ stays true until return, through showDocument as well, so signals sent by the redraw
    // are dropped.
    const QScopedValueRollback<bool> busy(busy_, true);
    try {
        // The editor records one typing step under this field's key and caption; the form is taken
        // inside it, so the step holds the new text, and the reaction runs within the same step.
        editor_.typed(typingKey(field), form_->caption(field), [this, &reaction] {
            takeForm();
            if (reaction) {
                reaction();
            }
        });
    } catch (const DbError& error) {
        // The error is shown and the step ends; when there is a reaction, the document is still
        // redrawn below.
        prompts_.message(error.text());
    }
    // Plain typing leaves the rest of the window as it is.
    if (reaction) {
        showDocument();
    }
}

void CQuabexView::perform(const std::function<void()>& step) {
    // Nested calls do nothing: a command started while another step runs is not queued but lost.
    if (busy_ || closing_) {
        return;
    }
    const QScopedValueRollback<bool> busy(busy_, true);
    // The form is taken first so that the step works on what is on the screen.
    takeForm();
    try {
        step();
    } catch (const DbError& error) {
        prompts_.message(error.text());
    }
    // The document is shown even after an error, so the form matches whatever the step left
    // behind.
    showDocument();
}

bool CQuabexView::queryClose() {
    // A running step keeps the window open.
    if (busy_) {
        return false;
    }
    // The form goes into the document before modified is read, so the question covers what is on
    // the screen.
    takeForm();
    if (doc_.modified) {
        switch (prompts_.askYesNoCancel(QStringLiteral("Wollen Sie das Dokument speichern?"))) {
            case UserPrompts::Answer::Yes:
                // A save that fails or is declined keeps the window open.
                if (!save()) {
                    return false;
                }
                break;
            case UserPrompts::Answer::No:
                break;
            case UserPrompts::Answer::Cancel:
                return false;
        }
    }
    // From here on every handler is dropped, so fields losing the focus while the window closes do
    // not change the document.
    closing_ = true;
    return true;
}

bool CQuabexView::save() {
    // Called from within a step, it returns false without saving.
    if (busy_ || closing_) {
        return false;
    }
    bool saved = false;
    perform(
        [this, &saved] { saved = controller_.save() == DocumentController::SaveResult::Saved; });
    return saved;
}

bool CQuabexView::openStored() {
    bool loaded = false;
    // loaded stays false when the step is dropped because another one runs.
    perform([this, &loaded] { loaded = controller_.openStored(); });
    return loaded;
}

void CQuabexView::fillFromOrder(int orderIndex) {
    perform([this, orderIndex] { controller_.fillFromOrder(orderIndex); });
}

void CQuabexView::insertCombination() {
    perform([this] { controller_.insertCombination(); });
}

void CQuabexView::saveAsCombination() {
    perform([this] { controller_.saveAsCombination(); });
}

int CQuabexView::preparePrinting() {
    int lastPage = 0;
    // Also 0 when the step is dropped.
    perform([this, &lastPage] { lastPage = controller_.preparePrinting(); });
    return lastPage;
}

QPrinter& CQuabexView::printer() {
    // A printer handed in through setPrinter wins; otherwise the window creates one on first use
    // and keeps it, so choices made in the print dialog carry over to the next print from this
    // window.
    if (printer_) {
        return *printer_;
    }
    if (!ownPrinter_) {
        ownPrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *ownPrinter_;
}

void CQuabexView::print() {
    const int lastPage = preparePrinting();
    // Nothing to print: no dialog is shown.
    if (lastPage <= 0) {
        return;
    }
    QPrinter& target = printer();
    QPrintDialog dialog(&target, this);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    // The dialog offers pages 1 to lastPage, with all of them preselected.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, lastPage);
    dialog.setFromTo(1, lastPage);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Example: with lastPage 5, choosing pages 2 to 3 prints 2 to 3; any other choice of range
    // prints 1 to 5.
    const int from = target.printRange() == QPrinter::PageRange ? target.fromPage() : 1;
    const int to = target.printRange() == QPrinter::PageRange ? target.toPage() : lastPage;
    // Printing reads doc_ directly, outside perform, so busy_ does not block it and the form is
    // not redrawn.
    const QString error =
        PrintJob::print(target, doc_, config_, controller_.formReader(), from, to);
    if (!error.isEmpty()) {
        prompts_.message(error);
    }
}

void CQuabexView::printPreview() {
    const int lastPage = preparePrinting();
    if (lastPage <= 0) {
        return;
    }
    QPrintPreviewDialog preview(&printer(), this);
    preview.setWindowTitle(QStringLiteral("Seitenansicht - ") + doc_.title());
    // The preview can ask for its pages more than once, for example after a change of page setup;
    // each time pages 1 to lastPage are laid out again on the printer it passes.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this, lastPage](QPrinter* target) {
                PrintJob::print(*target, doc_, config_, controller_.formReader(), 1, lastPage);
            });
    preview.resize(900, 1000);
    preview.exec();
}

void CQuabexView::saveAsPdf() {
    perform([this] { controller_.saveAsPdf(); });
}

void CQuabexView::saveAsEInvoice(bool pdf) {
    perform([this, pdf] {
        // The exporter works from the controller; pdf chooses the PDF carrying the Factur-X
        // invoice, otherwise only the CII XML file is written.
        EInvoiceExport exporter(controller_);
        pdf ? exporter.saveFacturX() : exporter.saveXml();
    });
}

void CQuabexView::onFocusLeft(QWidget* field) {
    if (busy_ || closing_) {
        return;
    }
    // Only fields with a registered handler react; for the others the typing step just ends.
    const auto handler = focusLeftHandlers_.constFind(field);
    if (handler != focusLeftHandlers_.constEnd()) {
        (*handler)();
    }
    // Typing into the field again is a step of its own.
    editor_.history().endTyping();
}

void CQuabexView::periodPartEdited(Part part, const QString& text) {
    if (busy_ || closing_) {
        return;
    }
    const QScopedValueRollback<bool> busy(busy_, true);
    QLineEdit* field = form_->periodPart(static_cast<int>(part));
    PeriodOfExecution::Reaction reaction;
    // The change of the part is recorded as one typing step; partChanged works out on the header
    // what the text means and returns a message and where the focus goes next.
    editor_.typed(typingKey(field), form_->caption(field), [&] {
        takeForm();
        reaction = PeriodOfExecution::partChanged(doc_.header, part, text);
    });
    // The message is shown after the step, outside the recording.
    if (!reaction.message.isEmpty()) {
        prompts_.message(reaction.message);
    }
    // Only the header is redrawn; the rows stay as they are.
    showHeader();
    if (reaction.moveFocusTo) {
        QLineEdit* next = form_->periodPart(static_cast<int>(*reaction.moveFocusTo));
        // The focus moves to the part partChanged names, and its text is selected so that the next
        // keys replace it.
        next->setFocus(Qt::TabFocusReason);
        next->selectAll();
    }
}

void CQuabexView::moveFocusToNextControl() {
    QWidget* current = QApplication::focusWidget();
    // When the focus is outside this window, or nowhere, the search starts at the view itself.
    if (!current || !isAncestorOf(current)) {
        current = this;
    }
    QWidget* candidate = current;
    // The focus chain is circular, so the walk stops after one round back at the start; if no
    // widget qualifies, the focus stays where it was.
    while ((candidate = candidate->nextInFocusChain()) != current) {
        // Only visible, enabled widgets inside this window that take Tab focus and have no focus
        // proxy qualify, as for the Tab key.
        if (isAncestorOf(candidate) && candidate->isVisible() && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus) && !candidate->focusProxy()) {
            candidate->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool CQuabexView::handleAltKey(const QKeyEvent* key, bool run) {
    const CommandDef* command = altKeyCommand(key);
    if (command == nullptr) {
        return false;
    }
    QPushButton* button = commandButton(command->id);
    // A missing or disabled button does nothing, yet true is returned, so the key is still used up
    // and not passed on.
    if (run && button && button->isEnabled()) {
        button->click();
    }
    return true;
}

bool CQuabexView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Undo and redo belong to the document, also while a field has
            // the focus: the field must not take them for its own text.
            if (isHistoryKey(key)) {
                // Ignoring the override and returning true keeps the field from claiming the key,
                // so the shortcut of the Bearbeiten entry fires instead.
                event->ignore();
                return true;
            }
            // Claiming the key here keeps it from the menu bar's mnemonics
            // (Alt+D, Alt+K, Alt+S): the form's keys win while it has the focus.
            if (altKeyCommand(key) != nullptr || isEnterKey(key)) {
                // Accepting the override makes the key arrive as a KeyPress, which the case below
                // handles.
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Alt command keys are used up whether or not their button ran.
            if (handleAltKey(key, true)) {
                return true;
            }
            // F2 in the list opens the row's dialog, as a double click does.
            if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier &&
                watched == rowList() && doc_.selectionMark >= 0) {
                const int row = doc_.selectionMark;
                perform([this, row] { editor_.editRow(row); });
                return true;
            }
            if (isEnterKey(key)) {
                // Enter moves on as Tab would and is not passed on to the watched widget.
                moveFocusToNextControl();
                return true;
            }
            break;
        }
        case QEvent::FocusOut: {
            // A menu or a message box taking the focus for a moment is no
            // leaving of the field.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                // watched can be the view itself; onFocusLeft finds no handler for it and only
                // ends the typing.
                if (auto* widget = qobject_cast<QWidget*>(watched)) {
                    onFocusLeft(widget);
                }
            }
            break;
        }
        default:
            break;
    }
    // Everything not used up above goes on to the watched object.
    return QWidget::eventFilter(watched, event);
}
