#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class CChildFrame;
class CMainFrame;
class ConfigStore;
class CQuabexView;
class DocumentController;
class DocumentDialogs;
class PageLayouter;
class QLineEdit;
class QMdiSubWindow;
class QWidget;
class UserPrompts;

// Opens the document windows of the main window and answers the commands
// that belong to a document: "Neu", "Schließen", the editing commands of the
// Bearbeiten menu (sent to the active document) and the clipboard commands
// (sent to the edit field that has the focus).
class DocumentWindows : public QObject {
    Q_OBJECT

  public:
    using DialogsFactory = std::function<std::unique_ptr<DocumentDialogs>(
        const QString& databasePath, QWidget* parent)>;
    using LayouterFactory =
        std::function<std::unique_ptr<PageLayouter>(DocumentController& controller)>;

    // Installs the command handlers into the frame, which owns the object
    // from then on. New windows get the program's dialogs unless another
    // factory is set.
    explicit DocumentWindows(CMainFrame& frame);

    void setDialogsFactory(DialogsFactory factory) { dialogsFactory_ = std::move(factory); }
    void setLayouterFactory(LayouterFactory factory) { layouterFactory_ = std::move(factory); }

    // "Neu": a window with a new invoice, made the active one.
    CChildFrame* newDocument();
    // "Öffnen": a new window into which a stored document is loaded; when
    // the choice is cancelled the window stays as a new invoice.
    CChildFrame* openDocument();
    // "Rechnung schreiben" of the orders list: a new invoice filled from the order.
    CChildFrame* createDocumentFromOrder(int orderIndex);

    CQuabexView* activeView() const;

    // Which clipboard commands an edit field allows: only a line edit
    // counts; copy and cut need a selection, paste a writable field and text
    // on the clipboard.
    struct ClipboardState {
        bool copy = false;
        bool cut = false;
        bool paste = false;
    };
    static ClipboardState clipboardState(const QWidget* focus, bool clipboardHasText);

  private:
    void installCommands();
    void placeInside(QMdiSubWindow* window);
    void windowActivated(QMdiSubWindow* window);
    void showStatus(const CQuabexView* view);
    void clearStatusWhenNoDocument();
    void enableDocumentCommands(bool enabled);
    // "Rückgängig" and "Wiederherstellen" follow the history of the active
    // document: enabled when there is a step, named after it.
    void watchHistory(CQuabexView* view);
    void updateHistoryCommands();
    void watchFocus(QWidget* focus);
    void updateClipboardCommands();
    void clipboardCommand(int commandId);

    CMainFrame& frame_;
    DialogsFactory dialogsFactory_;
    LayouterFactory layouterFactory_;
    QPointer<CChildFrame> lastActive_;
    QMetaObject::Connection selectionWatch_;
    QMetaObject::Connection historyWatch_;
    bool frameGone_ = false;
};
