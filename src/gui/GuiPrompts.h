#pragma once

#include "common/UserPrompts.h"

class QWidget;

// The prompts of the program: modal message boxes titled "Kestrovan" with
// German buttons, over the active window.
class GuiPrompts : public UserPrompts {
  public:
    explicit GuiPrompts(QWidget* parent = nullptr) : parent_(parent) {}

    void setParent(QWidget* parent) { parent_ = parent; }

    void message(const QString& text) override;
    void information(const QString& text) override;
    bool askYesNo(const QString& text) override;
    Answer askYesNoCancel(const QString& text) override;
    int askThreeWay(const QString& text, const QString& first, const QString& second,
                    const QString& third) override;
    // In the status bar of the main window, for some seconds.
    void notice(const QString& text) override;

  private:
    QWidget* parentWidget() const;

    QWidget* parent_;
};
