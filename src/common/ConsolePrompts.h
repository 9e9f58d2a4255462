#pragma once

#include <QString>

#include "common/UserPrompts.h"

// Prompts of the batch front end: messages go to the error stream, and every
// question is answered with a fixed answer, which is printed with it.
class ConsolePrompts : public UserPrompts {
  public:
    ConsolePrompts() = default;

    void setYesNoAnswer(bool answer) { yesNo_ = answer; }
    void setYesNoCancelAnswer(Answer answer) { yesNoCancel_ = answer; }
    void setThreeWayAnswer(int answer) { threeWay_ = answer; }

    void message(const QString& text) override;
    bool askYesNo(const QString& text) override;
    Answer askYesNoCancel(const QString& text) override;
    int askThreeWay(const QString& text, const QString& first, const QString& second,
                    const QString& third) override;

  private:
    bool yesNo_ = true;
    Answer yesNoCancel_ = Answer::Yes;
    int threeWay_ = 0;
};
