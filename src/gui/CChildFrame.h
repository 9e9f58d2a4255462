#pragma once

#include <QMdiSubWindow>

class CQuabexView;

// The window of one document inside the main window. It adds the question
// before a changed document is closed.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT

  public:
    // Takes the view as its widget.
    explicit CChildFrame(CQuabexView* view, QWidget* parent = nullptr);

    CQuabexView* view() const { return view_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    CQuabexView* view_;
};
