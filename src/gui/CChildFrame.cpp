#include "gui/CChildFrame.h"

#include <QCloseEvent>

#include "gui/ButtonIcons.h"
#include "gui/CQuabexView.h"

CChildFrame::CChildFrame(CQuabexView* view, QWidget* parent) : QMdiSubWindow(parent), view_(view) {
    setObjectName(QStringLiteral("CChildFrame"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ButtonIcons::programIcon());
    setWidget(view);
    // The form's keys also work while the frame itself holds the focus.
    installEventFilter(view);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (!view_->queryClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}
