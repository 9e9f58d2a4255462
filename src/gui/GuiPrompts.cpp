/*
 * Shows the program's messages and questions as modal message boxes with a fixed title and German
 * buttons added by hand, so the captions do not follow the platform's language. Each box is
 * parented through parentWidget, which prefers the active modal dialog, then the active window,
 * then the widget given at construction. This way a prompt raised from inside a dialog sits above
 * that dialog. Notices instead go to the main window's status bar without blocking.
 */
#include "gui/GuiPrompts.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace {
const QString kTitle = QStringLiteral("Kestrovan");
}

void GuiPrompts::notice(const QString& text) {
    // Milliseconds, so a notice stays fifteen seconds unless replaced.
    constexpr int kShownFor = 15000;
    // Nothing is shown when parent_ is null or its top-level window is not a QMainWindow; a notice
    // never falls back to a box.
    if (auto* frame = qobject_cast<QMainWindow*>(parent_ ? parent_->window() : nullptr)) {
        frame->statusBar()->showMessage(text, kShownFor);
    }
}

QWidget* GuiPrompts::parentWidget() const {
    if (QWidget* active = QApplication::activeModalWidget()) {
        return active;
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    return parent_;
}

void GuiPrompts::message(const QString& text) {
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::NoButton, parentWidget());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

void GuiPrompts::information(const QString& text) {
    QMessageBox box(QMessageBox::Information, kTitle, text, QMessageBox::NoButton, parentWidget());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool GuiPrompts::askYesNo(const QString& text) {
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, parentWidget());
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    // Only a click on yes gives true; Escape and closing the box count as no.
    return box.clickedButton() == yes;
}

UserPrompts::Answer GuiPrompts::askYesNoCancel(const QString& text) {
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, parentWidget());
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) {
        return Answer::Yes;
    }
    if (box.clickedButton() == no) {
        return Answer::No;
    }
    // Cancel covers the cancel button and any other way out, such as closing the box.
    return Answer::Cancel;
}

int GuiPrompts::askThreeWay(const QString& text, const QString& first, const QString& second,
                            const QString& third) {
    QMessageBox box(QMessageBox::Question, kTitle, text, QMessageBox::NoButton, parentWidget());
    // Action buttons keep the order in which they are added, left to right.
    QPushButton* buttons[] = {box.addButton(first, QMessageBox::ActionRole),
                              box.addButton(second, QMessageBox::ActionRole),
                              box.addButton(third, QMessageBox::ActionRole)};
    // The third button is the one that changes nothing ("Abbrechen"): Enter
    // and Escape, and closing the box without a choice, give it.
    box.setDefaultButton(buttons[2]);
    box.setEscapeButton(buttons[2]);
    box.exec();
    for (int i = 0; i < 3; ++i) {
        if (box.clickedButton() == buttons[i]) {
            return i;
        }
    }
    // Reached when no listed button was the clicked one; treated as the third choice, like Escape.
    return 2;
}
