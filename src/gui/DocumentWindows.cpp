/*
 * Connects the main frame's document commands to the MDI document windows and keeps command states
 * and status panes in step with the active window, its undo stack and the focused line edit. Each
 * new window gets a view built with the dialogs and page layouter factories, and is then maximised
 * or placed inside the area. Activating a document window enables the document commands and moves
 * the history watch to it. When the last window is destroyed, a check one event later disables
 * those commands and clears the panes. Once the frame announces its destruction, every outside
 * connection is dropped and frameGone_ stops any late update.
 */
#include "gui/DocumentWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>

#include "document/DocumentDialogs.h"
#include "document/PageLayouter.h"
#include "gui/CChildFrame.h"
#include "gui/CMainFrame.h"
#include "gui/CQuabexView.h"
#include "gui/CommandTable.h"
#include "gui/GuiDocumentDialogs.h"
#include "output/DocumentController.h"
#include "output/PageLayout.h"

namespace {

// A clipboard without mime data counts as having no text, so paste stays disabled.
bool clipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

}  // namespace

DocumentWindows::DocumentWindows(CMainFrame& frame) : QObject(&frame), frame_(frame) {
    // This is the default dialogs factory; setDialogsFactory replaces it, and any window made
    // afterwards uses the new one.
    dialogsFactory_ = [this](const QString& databasePath, QWidget* parent) {
        return std::make_unique<GuiDocumentDialogs>(
            databasePath, parent, frame_.config().workspace().kombinationenFile());
    };
    // Page breaks are measured on the printer the program prints on; without
    // an installed printer on the PDF device.
    layouterFactory_ = [this](DocumentController& controller) {
        const ConfigStore& config = controller.config();
        UserPrompts& prompts = controller.prompts();
        FormFileReader& reader = controller.formReader();
        if (QPrinterInfo::defaultPrinter().isNull()) {
            return std::make_unique<FormPageLayouter>(config, prompts, reader);
        }
        // The name is captured once, and each measurement then builds a fresh high-resolution
        // QPrinter for it; an empty name keeps the printer QPrinter picks by default.
        const QString printerName = frame_.printer()->printerName();
        return std::make_unique<FormPageLayouter>(
            config, prompts, reader, [printerName]() -> std::unique_ptr<QPaintDevice> {
                auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
                if (!printerName.isEmpty()) {
                    printer->setPrinterName(printerName);
                }
                return printer;
            });
    };
    installCommands();
    connect(&frame_, &CMainFrame::aboutToBeDestroyed, this, [this] {
        // Focus and clipboard keep changing while the frame is torn down.
        disconnect(qApp, nullptr, this, nullptr);
        disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
        disconnect(frame_.mdiArea(), nullptr, this, nullptr);
        disconnect(selectionWatch_);
        disconnect(historyWatch_);
        // With frameGone_ set, clearStatusWhenNoDocument and the statusChanged handlers do
        // nothing, even though queued timers and view signals may still arrive.
        frameGone_ = true;
    });
    connect(frame_.mdiArea(), &QMdiArea::subWindowActivated, this,
            &DocumentWindows::windowActivated);
    // Each focus change moves the selection watch to the newly focused line edit and recomputes
    // copy, cut and paste at once.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        watchFocus(now);
        updateClipboardCommands();
    });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &DocumentWindows::updateClipboardCommands);
    // At the start the clipboard commands follow the current focus and clipboard, while the
    // document commands stay disabled until a document window is activated.
    updateClipboardCommands();
    enableDocumentCommands(false);
}

void DocumentWindows::installCommands() {
    using namespace CommandId;
    frame_.setCommandHandler(FileNew, [this] { newDocument(); });
    frame_.setCommandHandler(FileOpen, [this] { openDocument(); });
    // Only the active subwindow is closed; with none active the command does nothing.
    frame_.setCommandHandler(FileClose, [this] {
        if (QMdiSubWindow* window = frame_.mdiArea()->activeSubWindow()) {
            window->close();
        }
    });
    // The commands of a document window go to the active one. Those whose
    // feature is missing keep no handler and stay disabled.
    for (const CommandDef& command : Commands::all()) {
        if (command.target == CommandTarget::View && command.run) {
            // The id is captured by value, so each handler forwards its own command; with no
            // active view the command is dropped.
            frame_.setCommandHandler(command.id, [this, id = command.id] {
                if (CQuabexView* view = activeView()) {
                    view->runCommand(id);
                }
            });
        }
    }
    // These commands act on whichever line edit has the focus, not on the active view.
    for (int commandId : {EditCopy, EditCut, EditPaste}) {
        frame_.setCommandHandler(commandId, [this, commandId] { clipboardCommand(commandId); });
    }
}

CChildFrame* DocumentWindows::newDocument() {
    ConfigStore& config = frame_.config();
    auto* view = new CQuabexView(config, frame_.prompts());
    view->setPrinter(frame_.printer());
    if (dialogsFactory_) {
        view->setDialogs(dialogsFactory_(config.databasePath(), view));
    }
    if (layouterFactory_) {
        // The layouter is made from the view's own controller, so it measures with that
        // controller's config, prompts and form reader.
        view->setPageLayouter(layouterFactory_(view->controller()));
    }
    view->initialUpdate();
    // Only the active view writes the status panes, and none does after the frame is gone, so a
    // background window's changes are ignored.
    connect(view, &CQuabexView::statusChanged, this, [this, view] {
        if (!frameGone_ && view == activeView()) {
            showStatus(view);
        }
    });

    auto* window = new CChildFrame(view);
    connect(window, &QObject::destroyed, this, [this] {
        // The area forgets the window only after it is gone.
        QTimer::singleShot(0, this, [this] { clearStatusWhenNoDocument(); });
    });
    // The maximised state is read from the window that was active before the new one is added.
    const QMdiSubWindow* before = frame_.mdiArea()->activeSubWindow();
    const bool maximised = before && before->isMaximized();
    frame_.addDocumentWindow(window);
    if (maximised) {
        // The new window comes as the others are shown.
        window->showMaximized();
    } else {
        placeInside(window);
    }
    view->focusFirstField();
    return window;
}

// Nine tenths of the area, and all of the window inside it.
void DocumentWindows::placeInside(QMdiSubWindow* window) {
    const QSize area = frame_.mdiArea()->viewport()->size();
    window->resize(area.width() * 9 / 10, area.height() * 9 / 10);
    // std::max(0, ...) keeps the clamp range valid when the window is larger than the area, since
    // std::clamp needs low not above high.
    const int x = std::clamp(window->x(), 0, std::max(0, area.width() - window->width()));
    const int y = std::clamp(window->y(), 0, std::max(0, area.height() - window->height()));
    window->move(x, y);
}

CChildFrame* DocumentWindows::openDocument() {
    CChildFrame* window = newDocument();
    window->view()->openStored();
    return window;
}

CChildFrame* DocumentWindows::createDocumentFromOrder(int orderIndex) {
    CChildFrame* window = newDocument();
    window->view()->fillFromOrder(orderIndex);
    return window;
}

CQuabexView* DocumentWindows::activeView() const {
    // qobject_cast yields null for subwindows that are not CChildFrame, so other MDI windows never
    // count as a document view.
    auto* window = qobject_cast<CChildFrame*>(frame_.mdiArea()->activeSubWindow());
    return window ? window->view() : nullptr;
}

void DocumentWindows::windowActivated(QMdiSubWindow* window) {
    auto* child = qobject_cast<CChildFrame*>(window);
    // A null or non-document activation leaves commands and status unchanged; only
    // clearStatusWhenNoDocument turns them off.
    if (!child) {
        return;
    }
    enableDocumentCommands(true);
    watchHistory(child->view());
    // Only a change of the active window counts, not the main window
    // getting the focus back after a message box.
    if (child != lastActive_) {
        // lastActive_ is a QPointer, so after its window is destroyed it reads null and the next
        // activation counts as a change.
        lastActive_ = child;
        child->view()->activated();
    }
    showStatus(child->view());
}

void DocumentWindows::showStatus(const CQuabexView* view) {
    const StatusTexts& status = view->document().status;
    frame_.setStatusPaneText(StatusPaneId::Net, status.net);
    frame_.setStatusPaneText(StatusPaneId::Gross, status.gross);
    frame_.setStatusPaneText(StatusPaneId::SiteSetup, status.siteSetup);
}

void DocumentWindows::enableDocumentCommands(bool enabled) {
    // Toolbar buttons stay visible without a document; they only act on one.
    for (const CommandDef& command : Commands::all()) {
        // Only commands that act on a document and are available are switched; all others keep
        // their state.
        if (command.actsOnDocument() && command.available()) {
            frame_.setCommandEnabled(command.id, enabled);
        }
    }
}

void DocumentWindows::clearStatusWhenNoDocument() {
    if (frameGone_ || !frame_.mdiArea()->subWindowList().isEmpty()) {
        return;
    }
    enableDocumentCommands(false);
    // With no active view, watchHistory drops the connection and updateHistoryCommands disables
    // undo and redo and builds their texts from an empty step.
    watchHistory(nullptr);
    for (int pane : {StatusPaneId::Net, StatusPaneId::Gross, StatusPaneId::SiteSetup}) {
        frame_.setStatusPaneText(pane, QString());
    }
}

void DocumentWindows::watchHistory(CQuabexView* view) {
    // Disconnecting a connection that was never made does nothing, so the first call is harmless.
    disconnect(historyWatch_);
    if (view) {
        historyWatch_ = connect(&view->editor().history().stack(), &QUndoStack::indexChanged, this,
                                &DocumentWindows::updateHistoryCommands);
    }
    updateHistoryCommands();
}

void DocumentWindows::updateHistoryCommands() {
    CQuabexView* view = activeView();
    // Without an active view both entries are disabled and the menu text is built from an empty
    // step text.
    const QUndoStack* stack = view ? &view->editor().history().stack() : nullptr;
    const struct {
        int id;
        bool possible;
        QString step;
    } commands[] = {
        {CommandId::EditUndo, stack && stack->canUndo(), stack ? stack->undoText() : QString()},
        {CommandId::EditRedo, stack && stack->canRedo(), stack ? stack->redoText() : QString()},
    };
    for (const auto& command : commands) {
        frame_.setCommandEnabled(command.id, command.possible);
        frame_.setCommandText(command.id, Commands::menuTextNaming(command.id, command.step));
    }
}

DocumentWindows::ClipboardState DocumentWindows::clipboardState(const QWidget* focus,
                                                                bool hasText) {
    ClipboardState state;
    // Any other focus widget, null included, yields all three as false.
    const auto* edit = qobject_cast<const QLineEdit*>(focus);
    if (!edit) {
        return state;
    }
    // Copy and cut both follow the selection even in a read-only field; clipboardCommand turns cut
    // into copy there.
    state.copy = state.cut = edit->hasSelectedText();
    state.paste = !edit->isReadOnly() && hasText;
    return state;
}

void DocumentWindows::watchFocus(QWidget* focus) {
    // Only one line edit is watched at a time; the previous connection is dropped first.
    disconnect(selectionWatch_);
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        selectionWatch_ = connect(edit, &QLineEdit::selectionChanged, this,
                                  &DocumentWindows::updateClipboardCommands);
    }
}

void DocumentWindows::updateClipboardCommands() {
    const ClipboardState state = clipboardState(QApplication::focusWidget(), clipboardHasText());
    frame_.setCommandEnabled(CommandId::EditCopy, state.copy);
    frame_.setCommandEnabled(CommandId::EditCut, state.cut);
    frame_.setCommandEnabled(CommandId::EditPaste, state.paste);
}

void DocumentWindows::clipboardCommand(int commandId) {
    // When the focus is no longer on a line edit, the command does nothing and the states are not
    // recomputed.
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit) {
        return;
    }
    switch (commandId) {
        case CommandId::EditCopy:
            edit->copy();
            break;
        case CommandId::EditCut:
            // A read-only field gives its text away but keeps it.
            if (edit->isReadOnly()) {
                edit->copy();
            } else {
                edit->cut();
            }
            break;
        case CommandId::EditPaste:
            if (!edit->isReadOnly()) {
                edit->paste();
            }
            break;
        default:
            break;
    }
    // The states are recomputed at once so the menu matches the field's new selection and the
    // clipboard.
    updateClipboardCommands();
}
