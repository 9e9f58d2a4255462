#pragma once

#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "document/DocumentDialogs.h"

// Answers the editor's dialogs from a script: each call takes the next
// answer of its kind; none left means the user cancelled. Records which
// dialog was opened, and with what.
class ScriptedDialogs : public DocumentDialogs {
  public:
    // The position dialog: the function edits the fields and returns OK.
    void onPosition(std::function<bool(PositionFields&)> answer) {
        positions_.push_back(std::move(answer));
    }
    // The position dialog returns these fields with OK; what the caller
    // handed in (contractor group, date) stays.
    void onPositionFields(const PositionFields& typed) {
        onPosition([typed](PositionFields& fields) {
            const int kennzahl = fields.kennzahl;
            const QDate datum = fields.datum;
            fields = typed;
            fields.kennzahl = kennzahl;
            fields.datum = datum;
            return true;
        });
    }
    void onText(std::optional<QString> text) { texts_.push_back(std::move(text)); }
    void onPriceReduction(std::optional<std::pair<double, QString>> answer) {
        reductions_.push_back(answer);
    }
    void onChooseObject(std::optional<int> line) { objects_.push_back(line); }
    void onChooseDocument(std::optional<int> index) { documents_.push_back(index); }
    void onLoadPosition(std::optional<LoadedPosition> row) {
        loadedRows_.push_back(std::move(row));
    }
    void onChoosePdfFile(std::optional<QString> path) { pdfFiles_.push_back(std::move(path)); }
    // The e-invoice files take their answers from the same list.
    void onChooseEInvoiceFile(std::optional<QString> path) { onChoosePdfFile(std::move(path)); }

    bool editPosition(PositionFields& fields) override;
    bool editText(QString& text) override;
    bool editPriceReduction(double& rate, QString& text) override;
    std::optional<int> chooseObject(const QStringList& lines) override;
    std::optional<int> chooseDocument() override;
    std::optional<LoadedPosition> loadPosition() override;
    std::optional<QString> choosePdfFile(const QString& proposedPath) override;
    std::optional<QString> chooseEInvoiceFile(const QString& proposedPath, bool pdf) override;

    int positionCalls = 0;
    int textCalls = 0;
    PositionFields lastPositionFields;  // as the dialog received them
    QString lastText;
    QStringList lastObjectLines;
    QString lastProposedPdf;
    // The dialogs in the order they were opened: "Position", "Zwischentext:"
    // with the text handed in, "Preisnachlass", "Objektwahl", "Dokument
    // laden", "Position laden".
    QStringList opened;

  private:
    std::deque<std::function<bool(PositionFields&)>> positions_;
    std::deque<std::optional<QString>> texts_;
    std::deque<std::optional<std::pair<double, QString>>> reductions_;
    std::deque<std::optional<int>> objects_;
    std::deque<std::optional<int>> documents_;
    std::deque<std::optional<LoadedPosition>> loadedRows_;
    std::deque<std::optional<QString>> pdfFiles_;
};
