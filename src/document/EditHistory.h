#pragma once

#include <QList>
#include <QString>
#include <QUndoStack>
#include <optional>

#include "db/DbError.h"
#include "document/CQuabexDoc.h"
#include "document/EditorContext.h"

// The header fields and the customer block of a document. (The
// contractor-group code is no part of it: the commands that use it derive it
// from the header afresh.)
struct DocumentState {
    DocumentHeader header;
    CustomerBlock customer;

    static DocumentState of(const CQuabexDoc& doc);

    // The fields in which two states differ, one bit each; the customer block
    // counts as one field.
    static quint32 differing(const DocumentState& a, const DocumentState& b);
    // Puts these fields into the other state; its others stay.
    void applyTo(quint32 fields, DocumentState& state) const;
    bool sameIn(quint32 fields, const DocumentState& other) const;
};

// The rows the calculation makes afresh after every change, and so not the
// user's: the surcharge-group and cost-index rows of a client invoice, and
// the automatic page breaks when the pages are laid out. The user's rows keep
// their order through every calculation; a place among them survives it.
struct RowOwnership {
    bool clientRows = false;
    bool breakRows = false;

    static RowOwnership of(const DocumentHeader& header, const EditorContext& context);
    bool calculated(const Row& row) const {
        return (clientRows && row.is(RowType::Abschlag)) ||
               (breakRows && row.is(RowType::AutoUmbruch));
    }
};

// One run of changed user's rows: at the place `before` among the user's rows
// before the change (`after` after it), the rows `removed` gave way to the
// rows `inserted`.
struct RowsHunk {
    int before = 0;
    int after = 0;
    QList<Row> removed;
    QList<Row> inserted;
};

// Rows to put in place of `count` of the user's rows from the place `at`.
struct RowsReplacement {
    int at = 0;
    qsizetype count = 0;
    const QList<Row>* rows = nullptr;
};

namespace RowsDiff {

// The runs of changed rows that turn the user's rows of `before` into those
// of `after`, in order. Cells that the calculation writes are not compared,
// so that a changed sum further down does not count as a change of its row.
// Changes far apart stay apart, up to a number of changed rows; beyond it
// the rows from the first to the last change form one run.
QList<RowsHunk> between(const QList<Row>& before, RowOwnership beforeOwnership,
                        const QList<Row>& after, RowOwnership afterOwnership);

// The rows with the replacements (ascending, apart from each other) made among
// the user's rows; the calculated rows stay where they are, unless they are
// the user's under the `target` ownership of the state replaced into: those
// come with the replacements.
QList<Row> replace(QList<Row> rows, RowOwnership ownership, RowOwnership target,
                   const QList<RowsReplacement>& replacements);

}  // namespace RowsDiff

// The undo history of one document: every change as one step of a
// QUndoStack. A step keeps only what it changed: the header fields it
// changed, and the runs of the user's rows it touched, addressed by their
// place among the user's rows. Undo and redo put those back, then lay out the
// pages and recalculate, as after any change. The document counts as changed
// unless the stack stands where the document was last saved or loaded.
class EditHistory {
  public:
    static constexpr int kStepLimit = 1000;

    EditHistory(CQuabexDoc& doc, EditorContext& context);
    ~EditHistory();

    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    QUndoStack& stack() { return stack_; }
    const QUndoStack& stack() const { return stack_; }

    // Everything that happens to the document while a Step lives becomes one
    // step named `label`; a Step inside another one belongs to the outer
    // one. A step that changed nothing is not kept. `typedField` names the
    // header field typed into: what is typed into one field in one go
    // becomes one step.
    class Step {
      public:
        Step(EditHistory& history, QString label, int typedField = -1);
        ~Step();

        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

      private:
        friend class EditHistory;
        EditHistory& history_;
        bool outer_ = false;
        QString label_;
        int typedField_ = -1;
        DocumentState state_;
        QList<Row> rows_;
        RowOwnership ownership_;
        QList<int> selected_;
        int mark_ = -1;
    };

    // The typing into a field ended (it lost the focus): the next typing is
    // a step of its own.
    void endTyping() { ++typingSession_; }

    // Undo and redo of one step; a database error of the recalculation
    // reaches the caller after the step is done.
    void undo();
    void redo();

    // The document now equals the stored one (just saved).
    void markClean();
    // Another document is in the window (loaded, or started anew): the steps
    // of the last one are gone and the document counts as unchanged.
    void clear();
    // The document holds what is not stored anywhere yet (the default
    // customer of a new window, an order taken over): it counts as changed
    // until it is saved, whatever is undone.
    void keepChanged();

  private:
    friend class EditStep;

    // The selection at one end of a step.
    struct Selection {
        QList<int> rows;
        int mark = -1;
    };

    void finish(Step& step);
    // Makes the replacements among the user's rows, puts the header fields
    // of the state in, recalculates and selects. A database error is kept.
    void apply(const QList<RowsReplacement>& replacements, quint32 fields,
               const DocumentState* state, const Selection& selection);
    void rethrowKeptError();
    void syncChanged();

    CQuabexDoc& doc_;
    EditorContext& context_;
    QUndoStack stack_;
    int depth_ = 0;
    bool applying_ = false;
    int typingSession_ = 0;
    std::optional<DbError> keptError_;
};
