/*
 * Answers UserPrompts questions from the queues filled by answerYesNo and its siblings, logging
 * each text into shown before answering.
 */
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

void ScriptedPrompts::message(const QString& text) {
    shown_.append(text);
    messages_.append(text);
}

bool ScriptedPrompts::askYesNo(const QString& text) {
    shown_.append(text);
    if (yesNo_.empty()) {
        // An unplanned question fails the test without stopping it; the answer is false here,
        // Cancel or 2 in the others, so the code under test can go on.
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool answer = yesNo_.front();
    yesNo_.pop_front();
    return answer;
}

UserPrompts::Answer ScriptedPrompts::askYesNoCancel(const QString& text) {
    shown_.append(text);
    if (yesNoCancel_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return Answer::Cancel;
    }
    const Answer answer = yesNoCancel_.front();
    yesNoCancel_.pop_front();
    return answer;
}

int ScriptedPrompts::askThreeWay(const QString& text, const QString& first, const QString& second,
                                 const QString& third) {
    // The choices are logged with the question, e.g. "Speichern? [Ja|Nein|Abbrechen]", so a test
    // can check the labels offered.
    shown_.append(text + QStringLiteral(" [") + first + QStringLiteral("|") + second +
                  QStringLiteral("|") + third + QStringLiteral("]"));
    if (threeWay_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return 2;
    }
    const int answer = threeWay_.front();
    threeWay_.pop_front();
    return answer;
}
