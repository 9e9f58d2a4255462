/*
 * Writes every message and question to standard error in the local 8-bit encoding, each question
 * followed by the caption of its preset answer, and returns that preset answer.
 */
#include "common/ConsolePrompts.h"

#include <cstdio>

namespace {
void printError(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}
}  // namespace

void ConsolePrompts::message(const QString& text) {
    printError(text);
}

bool ConsolePrompts::askYesNo(const QString& text) {
    printError(text + (yesNo_ ? QStringLiteral(" -> Ja") : QStringLiteral(" -> Nein")));
    return yesNo_;
}

UserPrompts::Answer ConsolePrompts::askYesNoCancel(const QString& text) {
    static const char* names[] = {" -> Ja", " -> Nein", " -> Abbrechen"};
    // The Answer's underlying value indexes names, so its order Yes, No, Cancel must match the
    // enum.
    printError(text + QString::fromLatin1(names[static_cast<int>(yesNoCancel_)]));
    return yesNoCancel_;
}

int ConsolePrompts::askThreeWay(const QString& text, const QString& first, const QString& second,
                                const QString& third) {
    const QString captions[] = {first, second, third};
    // threeWay_ picks the caption, so it must be 0, 1 or 2.
    printError(text + QStringLiteral(" -> ") + captions[threeWay_]);
    return threeWay_;
}
