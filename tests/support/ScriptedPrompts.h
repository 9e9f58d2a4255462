#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

#include "common/UserPrompts.h"
#include "support/QtPrinters.h"

// Answers the program's questions from a script and records every message
// and question in the order they came.
class ScriptedPrompts : public UserPrompts {
  public:
    // Answers are taken in order; a question with no answer left fails the test.
    void answerYesNo(bool answer) { yesNo_.push_back(answer); }
    void answerYesNoCancel(Answer answer) { yesNoCancel_.push_back(answer); }
    void answerThreeWay(int answer) { threeWay_.push_back(answer); }

    void message(const QString& text) override;
    bool askYesNo(const QString& text) override;
    Answer askYesNoCancel(const QString& text) override;
    int askThreeWay(const QString& text, const QString& first, const QString& second,
                    const QString& third) override;
    void notice(const QString& text) override { notices_.append(text); }

    // Everything shown, in order: messages and questions alike.
    const QStringList& shown() const { return shown_; }
    QStringList messages() const { return messages_; }
    // The notes of the status bar, apart from what was shown in boxes.
    const QStringList& notices() const { return notices_; }
    void clear() {
        shown_.clear();
        messages_.clear();
        notices_.clear();
    }
    bool allAnswersUsed() const {
        return yesNo_.empty() && yesNoCancel_.empty() && threeWay_.empty();
    }

  private:
    QStringList shown_;
    QStringList messages_;
    QStringList notices_;
    std::deque<bool> yesNo_;
    std::deque<Answer> yesNoCancel_;
    std::deque<int> threeWay_;
};
