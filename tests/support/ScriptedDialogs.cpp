/*
 * Gives each editor dialog call the front answer of its queue and pops it, logging the dialog's
 * name into opened before looking at the queue, so a cancelled call is still recorded. An empty
 * queue means cancel: false or nullopt. The e-invoice dialog draws on the PDF queue.
 */
#include "support/ScriptedDialogs.h"

bool ScriptedDialogs::editPosition(PositionFields& fields) {
    ++positionCalls;
    opened.append(QStringLiteral("Position"));
    // The fields are stored before the answer runs, so lastPositionFields shows what the editor
    // passed in, not what the script wrote.
    lastPositionFields = fields;
    if (positions_.empty()) {
        return false;
    }
    auto answer = std::move(positions_.front());
    positions_.pop_front();
    return answer(fields);
}

bool ScriptedDialogs::editText(QString& text) {
    ++textCalls;
    opened.append(QStringLiteral("Zwischentext:") + text);
    lastText = text;
    // A queued nullopt is a cancel and is used up, so the next call takes the answer after it.
    if (texts_.empty() || !texts_.front()) {
        if (!texts_.empty()) {
            texts_.pop_front();
        }
        return false;
    }
    text = *texts_.front();
    texts_.pop_front();
    return true;
}

// No counter and no record of the values handed in; only opened shows this call.
bool ScriptedDialogs::editPriceReduction(double& rate, QString& text) {
    opened.append(QStringLiteral("Preisnachlass"));
    if (reductions_.empty()) {
        return false;
    }
    const auto answer = reductions_.front();
    reductions_.pop_front();
    if (!answer) {
        return false;
    }
    rate = answer->first;
    text = answer->second;
    return true;
}

std::optional<int> ScriptedDialogs::chooseObject(const QStringList& lines) {
    lastObjectLines = lines;
    opened.append(QStringLiteral("Objektwahl"));
    if (objects_.empty()) {
        return std::nullopt;
    }
    const auto answer = objects_.front();
    objects_.pop_front();
    return answer;
}

std::optional<int> ScriptedDialogs::chooseDocument() {
    opened.append(QStringLiteral("Dokument laden"));
    if (documents_.empty()) {
        return std::nullopt;
    }
    const auto answer = documents_.front();
    documents_.pop_front();
    return answer;
}

std::optional<LoadedPosition> ScriptedDialogs::loadPosition() {
    opened.append(QStringLiteral("Position laden"));
    if (loadedRows_.empty()) {
        return std::nullopt;
    }
    auto answer = std::move(loadedRows_.front());
    loadedRows_.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::chooseEInvoiceFile(const QString& proposedPath, bool pdf) {
    // Goes through choosePdfFile so the answer comes from the same queue and lastProposedPdf is
    // set, then overwrites the "Als PDF speichern" entry it appended with the e-invoice dialog's
    // name.
    std::optional<QString> answer = choosePdfFile(proposedPath);
    opened.last() = pdf ? QStringLiteral("Als E-Rechnung speichern")
                        : QStringLiteral("Als E-Rechnung (CII-XML) speichern");
    return answer;
}

std::optional<QString> ScriptedDialogs::choosePdfFile(const QString& proposedPath) {
    opened.append(QStringLiteral("Als PDF speichern"));
    lastProposedPdf = proposedPath;
    if (pdfFiles_.empty()) {
        return std::nullopt;
    }
    auto answer = std::move(pdfFiles_.front());
    pdfFiles_.pop_front();
    return answer;
}
