#include "document/EditHistory.h"

#include <QUndoCommand>
#include <algorithm>
#include <vector>

#include "document/Calculation.h"

DocumentState DocumentState::of(const CQuabexDoc& doc) {
    return DocumentState{doc.header, doc.customer};
}

void DocumentState::applyTo(CQuabexDoc& doc) const {
    doc.header = header;
    doc.customer = customer;
}

RowOwnership RowOwnership::of(const DocumentHeader& header, const EditorContext& context) {
    return RowOwnership{header.ww && header.rechnung, context.layouter != nullptr};
}

namespace RowsDiff {

namespace {

bool sameText(const QString& a, const QString& b) {
    // Rows nobody touched share their texts with the copy taken before.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The same row as the user made it: equal in every cell the calculation
// does not write.
bool sameRow(const Row& a, const Row& b) {
    if (!sameText(a.cell(Col::Typ), b.cell(Col::Typ))) {
        return false;
    }
    for (int column = 0; column < Col::Count; ++column) {
        if (column != Col::Typ && !Calculation::writesCell(a, column) &&
            !sameText(a.cell(column), b.cell(column))) {
            return false;
        }
    }
    return true;
}

std::vector<int> userRows(const QList<Row>& rows, RowOwnership ownership) {
    std::vector<int> places;
    places.reserve(static_cast<size_t>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        if (!ownership.calculated(rows.at(r))) {
            places.push_back(r);
        }
    }
    return places;
}

}  // namespace

RowsChange between(const QList<Row>& before, RowOwnership beforeOwnership, const QList<Row>& after,
                   RowOwnership afterOwnership) {
    const std::vector<int> old = userRows(before, beforeOwnership);
    const std::vector<int> now = userRows(after, afterOwnership);
    size_t head = 0;
    while (head < old.size() && head < now.size() &&
           sameRow(before.at(old[head]), after.at(now[head]))) {
        ++head;
    }
    size_t tail = 0;
    while (tail < old.size() - head && tail < now.size() - head &&
           sameRow(before.at(old[old.size() - 1 - tail]), after.at(now[now.size() - 1 - tail]))) {
        ++tail;
    }
    RowsChange change;
    change.first = static_cast<int>(head);
    for (size_t i = head; i < old.size() - tail; ++i) {
        change.removed.append(before.at(old[i]));
    }
    for (size_t i = head; i < now.size() - tail; ++i) {
        change.inserted.append(after.at(now[i]));
    }
    return change;
}

QList<Row> replace(QList<Row> rows, RowOwnership ownership, RowOwnership target, int first,
                   qsizetype count, const QList<Row>& replacement) {
    QList<Row> result;
    result.reserve(rows.size() - count + replacement.size());
    int user = 0;
    bool placed = false;
    for (Row& row : rows) {
        if (ownership.calculated(row)) {
            // Rows the calculation made, which are the user's in the state to
            // come (a client invoice turned into a quote keeps its surcharge
            // rows as they were): they come with the replacement.
            if (target.calculated(row)) {
                result.append(std::move(row));
            }
            continue;
        }
        if (user == first) {
            result.append(replacement);
            placed = true;
        }
        if (user < first || user >= first + count) {
            result.append(std::move(row));
        }
        ++user;
    }
    // At the end of the user's rows (or beyond, should the document hold
    // fewer of them than it did).
    if (!placed) {
        result.append(replacement);
    }
    return result;
}

}  // namespace RowsDiff

// One step of the history. It is pushed after its change has happened, so
// its first redo does nothing.
class EditStep : public QUndoCommand {
  public:
    EditStep(EditHistory& history, const QString& label, int typedField, int session,
             RowsChange rows, EditHistory::Side before, EditHistory::Side after)
        : QUndoCommand(label),
          history_(history),
          typedField_(typedField),
          session_(session),
          rows_(std::move(rows)),
          before_(std::move(before)),
          after_(std::move(after)) {}

    void undo() override {
        history_.apply(rows_.first, rows_.inserted.size(), rows_.removed, before_);
    }

    void redo() override {
        if (done_) {
            done_ = false;
            return;
        }
        history_.apply(rows_.first, rows_.removed.size(), rows_.inserted, after_);
    }

    int id() const override { return typedField_ >= 0 ? 1 : -1; }

    // Typing on into the same field joins the step before; typing that
    // brings the field back to where it was leaves no step at all.
    bool mergeWith(const QUndoCommand* command) override {
        const auto* next = static_cast<const EditStep*>(command);
        if (next->typedField_ != typedField_ || next->session_ != session_ || !rows_.isEmpty() ||
            !next->rows_.isEmpty() || !before_.state || !next->after_.state) {
            return false;
        }
        after_ = next->after_;
        setObsolete(*before_.state == *after_.state);
        return true;
    }

  private:
    EditHistory& history_;
    int typedField_;
    int session_;
    RowsChange rows_;
    EditHistory::Side before_;
    EditHistory::Side after_;
    bool done_ = true;
};

EditHistory::EditHistory(CQuabexDoc& doc, EditorContext& context) : doc_(doc), context_(context) {
    stack_.setUndoLimit(kStepLimit);
}

EditHistory::~EditHistory() = default;

EditHistory::Step::Step(EditHistory& history, QString label, int typedField)
    : history_(history), label_(std::move(label)), typedField_(typedField) {
    outer_ = history_.depth_++ == 0 && !history_.applying_;
    if (!outer_) {
        return;
    }
    const CQuabexDoc& doc = history_.doc_;
    state_ = DocumentState::of(doc);
    rows_ = doc.rows;  // shared until the document changes its rows
    ownership_ = RowOwnership::of(doc.header, history_.context_);
    selected_ = doc.selectedRows;
    mark_ = doc.selectionMark;
}

EditHistory::Step::~Step() {
    --history_.depth_;
    if (!outer_) {
        return;
    }
    // Also when the change ended in an error: what it did can be undone.
    try {
        history_.finish(*this);
    } catch (...) {
        // Without memory for the step the change stays, only not undoable.
    }
}

void EditHistory::finish(Step& step) {
    const DocumentState state = DocumentState::of(doc_);
    RowsChange rows = RowsDiff::between(step.rows_, step.ownership_, doc_.rows,
                                        RowOwnership::of(doc_.header, context_));
    step.rows_.clear();
    const bool stateChanged = !(state == step.state_);
    if (rows.isEmpty() && !stateChanged) {
        return;
    }
    Side before{std::nullopt, std::move(step.selected_), step.mark_};
    Side after{std::nullopt, doc_.selectedRows, doc_.selectionMark};
    if (stateChanged) {
        before.state = std::move(step.state_);
        after.state = state;
    }
    stack_.push(new EditStep(*this, step.label_, step.typedField_, typingSession_, std::move(rows),
                             std::move(before), std::move(after)));
    syncChanged();
}

void EditHistory::apply(int first, qsizetype count, const QList<Row>& replacement,
                        const Side& side) {
    applying_ = true;
    const RowOwnership ownership = RowOwnership::of(doc_.header, context_);
    const RowOwnership target =
        side.state ? RowOwnership::of(side.state->header, context_) : ownership;
    doc_.rows =
        RowsDiff::replace(std::move(doc_.rows), ownership, target, first, count, replacement);
    if (side.state) {
        side.state->applyTo(doc_);
    }
    doc_.clearSelection();
    try {
        Calculation::recalculate(doc_, context_);
    } catch (const DbError& error) {
        keptError_ = error;
    }
    // The selection as it was at that point, on the rows as laid out again.
    for (int row : side.selected) {
        if (row >= 0 && row < doc_.rowCount()) {
            doc_.selectedRows.append(row);
        }
    }
    doc_.selectionMark = side.mark < doc_.rowCount() ? side.mark : -1;
    applying_ = false;
}

void EditHistory::rethrowKeptError() {
    if (keptError_) {
        const DbError error = *keptError_;
        keptError_.reset();
        throw error;
    }
}

void EditHistory::undo() {
    stack_.undo();
    syncChanged();
    rethrowKeptError();
}

void EditHistory::redo() {
    stack_.redo();
    syncChanged();
    rethrowKeptError();
}

void EditHistory::markClean() {
    stack_.setClean();
    syncChanged();
}

void EditHistory::clear() {
    stack_.clear();
    syncChanged();
}

void EditHistory::keepChanged() {
    stack_.resetClean();
    syncChanged();
}

void EditHistory::syncChanged() {
    doc_.modified = !stack_.isClean();
}
