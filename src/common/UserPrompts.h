#pragma once

#include <QString>

// How the logic talks to the user. The program answers with message boxes,
// the batch front end with its console, the tests with a script.
class UserPrompts {
  public:
    enum class Answer { Yes, No, Cancel };

    virtual ~UserPrompts() = default;

    // A message with one OK button.
    virtual void message(const QString& text) = 0;
    // The same for what only informs (the program shows it with the
    // information icon instead of the warning).
    virtual void information(const QString& text) { message(text); }
    // A question with Yes and No.
    virtual bool askYesNo(const QString& text) = 0;
    // A question with Yes, No and Cancel.
    virtual Answer askYesNoCancel(const QString& text) = 0;
    // A question with three buttons whose captions the caller gives, left to
    // right; returns 0, 1 or 2 for the button pressed.
    virtual int askThreeWay(const QString& text, const QString& first, const QString& second,
                            const QString& third) = 0;
    // A short note that something was done ("Rechnung 42 gespeichert"), which
    // needs no answer: the program shows it in its status bar.
    virtual void notice(const QString& text) { Q_UNUSED(text); }
};

// Asks nobody: keeps the last message to itself and gives the same answers
// every time, by default No, Cancel and the third button.
class FixedPrompts : public UserPrompts {
  public:
    explicit FixedPrompts(bool yesNo = false, Answer yesNoCancel = Answer::Cancel, int threeWay = 2)
        : yesNo_(yesNo), yesNoCancel_(yesNoCancel), threeWay_(threeWay) {}

    void message(const QString& text) override { lastMessage = text; }
    bool askYesNo(const QString&) override { return yesNo_; }
    Answer askYesNoCancel(const QString&) override { return yesNoCancel_; }
    int askThreeWay(const QString&, const QString&, const QString&, const QString&) override {
        return threeWay_;
    }

    QString lastMessage;

  private:
    bool yesNo_;
    Answer yesNoCancel_;
    int threeWay_;
};
