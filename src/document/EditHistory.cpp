#include "document/EditHistory.h"

#include <QScopedValueRollback>
#include <QUndoCommand>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "document/Calculation.h"

DocumentState DocumentState::of(const CQuabexDoc& doc) {
    return DocumentState{doc.header, doc.customer};
}

namespace {

// One field of the state: whether two states hold the same in it, and how
// it is put into a document.
struct StateField {
    bool (*same)(const DocumentState& a, const DocumentState& b);
    void (*put)(const DocumentState& from, DocumentState& to);
};

template <auto Member>
constexpr StateField headerField() {
    return {[](const DocumentState& a, const DocumentState& b) {
                return a.header.*Member == b.header.*Member;
            },
            [](const DocumentState& from, DocumentState& to) {
                to.header.*Member = from.header.*Member;
            }};
}

using H = DocumentHeader;
constexpr StateField kStateFields[] = {
    headerField<&H::index>(),
    headerField<&H::rechnung>(),
    headerField<&H::anbot>(),
    headerField<&H::ueberschrift>(),
    headerField<&H::fortlaufendeNummer>(),
    headerField<&H::datum>(),
    headerField<&H::kunde>(),
    headerField<&H::indexKunde>(),
    headerField<&H::kopf>(),
    headerField<&H::baustelle>(),
    headerField<&H::indexBaustelle>(),
    headerField<&H::zeitraum>(),
    headerField<&H::ausfuehrungszeitraum>(),
    headerField<&H::mwst>(),
    headerField<&H::zusatzinfo>(),
    headerField<&H::spezialinfo>(),
    headerField<&H::auftragssumme>(),
    headerField<&H::arbeitsbeginn>(),
    headerField<&H::ww>(),
    headerField<&H::seitenumbruecheNurManuell>(),
    headerField<&H::automatischerRabattAktiv>(),
    headerField<&H::automatischerRabatt>(),
    {[](const DocumentState& a, const DocumentState& b) { return a.customer == b.customer; },
     [](const DocumentState& from, DocumentState& to) { to.customer = from.customer; }},
};
constexpr int kStateFieldCount = static_cast<int>(std::size(kStateFields));
static_assert(kStateFieldCount <= 32);

}  // namespace

quint32 DocumentState::differing(const DocumentState& a, const DocumentState& b) {
    quint32 fields = 0;
    for (int i = 0; i < kStateFieldCount; ++i) {
        if (!kStateFields[i].same(a, b)) {
            fields |= 1u << i;
        }
    }
    return fields;
}

void DocumentState::applyTo(quint32 fields, DocumentState& state) const {
    for (int i = 0; i < kStateFieldCount; ++i) {
        if (fields & (1u << i)) {
            kStateFields[i].put(*this, state);
        }
    }
}

bool DocumentState::sameIn(quint32 fields, const DocumentState& other) const {
    for (int i = 0; i < kStateFieldCount; ++i) {
        if ((fields & (1u << i)) && !kStateFields[i].same(*this, other)) {
            return false;
        }
    }
    return true;
}

RowOwnership RowOwnership::of(const DocumentHeader& header, const EditorContext& context) {
    return RowOwnership{header.ww && header.rechnung, context.layouter != nullptr};
}

namespace RowsDiff {

namespace {

// Beyond this many changed rows apart from one another, one run covers them.
constexpr int kMaxEdits = 64;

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

// The places (i, j) of old rows i that are new rows j, ascending, with the
// fewest rows removed and inserted between them (the O(ND) difference of
// Myers); false when more than kMaxEdits rows are.
template <typename Same>
bool matchRows(int n, int m, const Same& same, std::vector<std::pair<int, int>>& matched) {
    if (std::abs(n - m) > kMaxEdits) {
        return false;
    }
    // For every count of edits d and diagonal k = x - y: how far the best
    // path gets (x), where its last run of equal rows began, and whether it
    // came down (an inserted row) or from the left (a removed row).
    constexpr int offset = kMaxEdits + 1;
    constexpr size_t width = 2 * offset + 1;
    struct Reach {
        int x = -1;
        int runStart = 0;
        bool down = false;
    };
    std::vector<std::array<Reach, width>> trace;
    trace.reserve(kMaxEdits + 1);
    for (int d = 0; d <= kMaxEdits; ++d) {
        trace.emplace_back();
        auto& now = trace.back();
        for (int k = -d; k <= d; k += 2) {
            int x = 0;
            bool down = false;
            if (d > 0) {
                const auto& before = trace[static_cast<size_t>(d - 1)];
                // Down from diagonal k + 1: one more new row, when there is one.
                int fromAbove = -1;
                if (k + 1 <= d - 1) {
                    const int x1 = before[offset + k + 1].x;
                    if (x1 >= 0 && x1 - (k + 1) < m) {
                        fromAbove = x1;
                    }
                }
                // Right from diagonal k - 1: one more old row, when there is one.
                int fromLeft = -1;
                if (k - 1 >= -(d - 1)) {
                    const int x0 = before[offset + k - 1].x;
                    if (x0 >= 0 && x0 < n) {
                        fromLeft = x0 + 1;
                    }
                }
                if (fromAbove < 0 && fromLeft < 0) {
                    continue;
                }
                down = fromAbove >= fromLeft;
                x = down ? fromAbove : fromLeft;
            }
            const int runStart = x;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            now[offset + k] = Reach{x, runStart, down};
            if (x == n && y == m) {
                // Walk the path back and collect its runs of equal rows.
                for (int e = d, diagonal = k;; --e) {
                    const Reach& reach = trace[static_cast<size_t>(e)][offset + diagonal];
                    for (int i = reach.x - 1; i >= reach.runStart; --i) {
                        matched.emplace_back(i, i - diagonal);
                    }
                    if (e == 0) {
                        break;
                    }
                    diagonal += reach.down ? 1 : -1;
                }
                std::reverse(matched.begin(), matched.end());
                return true;
            }
        }
    }
    return false;
}

}  // namespace

QList<RowsHunk> between(const QList<Row>& before, RowOwnership beforeOwnership,
                        const QList<Row>& after, RowOwnership afterOwnership) {
    const std::vector<int> old = userRows(before, beforeOwnership);
    const std::vector<int> now = userRows(after, afterOwnership);
    const auto same = [&](size_t i, size_t j) {
        return sameRow(before.at(old[i]), after.at(now[j]));
    };
    // The common beginning and end first: most changes are one run.
    size_t head = 0;
    while (head < old.size() && head < now.size() && same(head, head)) {
        ++head;
    }
    size_t tail = 0;
    while (tail < old.size() - head && tail < now.size() - head &&
           same(old.size() - 1 - tail, now.size() - 1 - tail)) {
        ++tail;
    }
    const int n = static_cast<int>(old.size() - head - tail);
    const int m = static_cast<int>(now.size() - head - tail);
    std::vector<std::pair<int, int>> matched;
    if (n > 0 && m > 0 &&
        !matchRows(
            n, m,
            [&](int i, int j) {
                return same(head + static_cast<size_t>(i), head + static_cast<size_t>(j));
            },
            matched)) {
        matched.clear();
    }
    // The runs between the rows that stayed.
    QList<RowsHunk> hunks;
    int i = -1;
    int j = -1;
    matched.emplace_back(n, m);
    for (const auto& [mi, mj] : matched) {
        if (mi > i + 1 || mj > j + 1) {
            RowsHunk hunk;
            hunk.before = static_cast<int>(head) + i + 1;
            hunk.after = static_cast<int>(head) + j + 1;
            for (int r = i + 1; r < mi; ++r) {
                hunk.removed.append(before.at(old[head + static_cast<size_t>(r)]));
            }
            for (int r = j + 1; r < mj; ++r) {
                hunk.inserted.append(after.at(now[head + static_cast<size_t>(r)]));
            }
            hunks.append(std::move(hunk));
        }
        i = mi;
        j = mj;
    }
    return hunks;
}

QList<Row> replace(QList<Row> rows, RowOwnership ownership, RowOwnership target,
                   const QList<RowsReplacement>& replacements) {
    qsizetype inserted = 0;
    for (const RowsReplacement& r : replacements) {
        inserted += r.rows->size();
    }
    // Room for everything first: after this nothing allocates, so the rows
    // moved over are never lost half way.
    QList<Row> result;
    result.reserve(rows.size() + inserted);
    auto next = replacements.cbegin();
    qsizetype skip = 0;
    int user = 0;
    for (Row& row : rows) {
        if (ownership.calculated(row)) {
            // Rows the calculation made, which are the user's in the state to
            // come (a client invoice turned into a quote keeps its surcharge
            // rows as they were): they come with the replacements.
            if (target.calculated(row)) {
                result.append(std::move(row));
            }
            continue;
        }
        if (next != replacements.cend() && next->at == user) {
            result.append(*next->rows);
            skip = next->count;
            ++next;
        }
        if (skip > 0) {
            --skip;
        } else {
            result.append(std::move(row));
        }
        ++user;
    }
    // At the end of the user's rows (or beyond, should the document hold
    // fewer of them than it did).
    for (; next != replacements.cend(); ++next) {
        result.append(*next->rows);
    }
    return result;
}

}  // namespace RowsDiff

// One step of the history. It is pushed after its change has happened, so
// its first redo does nothing.
class EditStep : public QUndoCommand {
  public:
    EditStep(EditHistory& history, const QString& label, int typedField, int session,
             QList<RowsHunk> rows, quint32 fields, std::optional<DocumentState> before,
             std::optional<DocumentState> after, EditHistory::Selection selectedBefore,
             EditHistory::Selection selectedAfter)
        : QUndoCommand(label),
          history_(history),
          typedField_(typedField),
          session_(session),
          rows_(std::move(rows)),
          fields_(fields),
          before_(std::move(before)),
          after_(std::move(after)),
          selectedBefore_(std::move(selectedBefore)),
          selectedAfter_(std::move(selectedAfter)) {}

    void undo() override {
        QList<RowsReplacement> back;
        for (const RowsHunk& hunk : rows_) {
            back.append({hunk.after, hunk.inserted.size(), &hunk.removed});
        }
        history_.apply(back, fields_, before_ ? &*before_ : nullptr, selectedBefore_);
    }

    void redo() override {
        if (done_) {
            done_ = false;
            return;
        }
        QList<RowsReplacement> again;
        for (const RowsHunk& hunk : rows_) {
            again.append({hunk.before, hunk.removed.size(), &hunk.inserted});
        }
        history_.apply(again, fields_, after_ ? &*after_ : nullptr, selectedAfter_);
    }

    int id() const override { return typedField_ >= 0 ? 1 : -1; }

    // Typing on into the same field joins the step before; typing that
    // brings the field back to where it was leaves no step at all.
    bool mergeWith(const QUndoCommand* command) override {
        const auto* next = static_cast<const EditStep*>(command);
        if (next->typedField_ != typedField_ || next->session_ != session_ || !rows_.isEmpty() ||
            !next->rows_.isEmpty() || !before_ || !next->after_) {
            return false;
        }
        fields_ |= next->fields_;
        after_ = next->after_;
        selectedAfter_ = next->selectedAfter_;
        setObsolete(before_->sameIn(fields_, *after_));
        return true;
    }

  private:
    EditHistory& history_;
    int typedField_;
    int session_;
    QList<RowsHunk> rows_;
    quint32 fields_;
    std::optional<DocumentState> before_;
    std::optional<DocumentState> after_;
    EditHistory::Selection selectedBefore_;
    EditHistory::Selection selectedAfter_;
    bool done_ = true;
};

EditHistory::EditHistory(CQuabexDoc& doc, EditorContext& context) : doc_(doc), context_(context) {
    stack_.setUndoLimit(kStepLimit);
}

EditHistory::~EditHistory() = default;

EditHistory::Step::Step(EditHistory& history, QString label, int typedField)
    : history_(history), label_(std::move(label)), typedField_(typedField) {
    if (history_.depth_ == 0 && !history_.applying_) {
        const CQuabexDoc& doc = history_.doc_;
        state_ = DocumentState::of(doc);
        rows_ = doc.rows;  // shared until the document changes its rows
        ownership_ = RowOwnership::of(doc.header, history_.context_);
        selected_ = doc.selectedRows;
        mark_ = doc.selectionMark;
        outer_ = true;
    }
    // Counted last: a step that could not be begun is not waited for.
    ++history_.depth_;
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
        // Without memory for the step the change cannot be undone; it must
        // not be lost when the window closes either.
        history_.stack_.resetClean();
        history_.doc_.modified = true;
    }
}

void EditHistory::finish(Step& step) {
    DocumentState state = DocumentState::of(doc_);
    QList<RowsHunk> rows = RowsDiff::between(step.rows_, step.ownership_, doc_.rows,
                                             RowOwnership::of(doc_.header, context_));
    step.rows_.clear();
    const quint32 fields = DocumentState::differing(step.state_, state);
    if (rows.isEmpty() && fields == 0) {
        return;
    }
    std::optional<DocumentState> before;
    std::optional<DocumentState> after;
    if (fields != 0) {
        before = std::move(step.state_);
        after = std::move(state);
    }
    stack_.push(new EditStep(*this, step.label_, step.typedField_, typingSession_, std::move(rows),
                             fields, std::move(before), std::move(after),
                             Selection{std::move(step.selected_), step.mark_},
                             Selection{doc_.selectedRows, doc_.selectionMark}));
    syncChanged();
}

void EditHistory::apply(const QList<RowsReplacement>& replacements, quint32 fields,
                        const DocumentState* state, const Selection& selection) {
    const QScopedValueRollback<bool> applying(applying_, true);
    DocumentState header = DocumentState::of(doc_);
    if (state) {
        state->applyTo(fields, header);
    }
    const RowOwnership ownership = RowOwnership::of(doc_.header, context_);
    const RowOwnership target = RowOwnership::of(header.header, context_);
    if (!replacements.isEmpty() || ownership.clientRows != target.clientRows) {
        doc_.rows = RowsDiff::replace(std::move(doc_.rows), ownership, target, replacements);
    }
    doc_.header = std::move(header.header);
    doc_.customer = std::move(header.customer);
    doc_.clearSelection();
    try {
        Calculation::recalculate(doc_, context_);
    } catch (const DbError& error) {
        // The rows were not laid out anew: the places of the selection do
        // not hold; nothing stays selected.
        keptError_ = error;
        return;
    }
    // The selection as it was at that point, on the rows as laid out again.
    for (int row : selection.rows) {
        if (row >= 0 && row < doc_.rowCount()) {
            doc_.selectedRows.append(row);
        }
    }
    doc_.selectionMark = selection.mark < doc_.rowCount() ? selection.mark : -1;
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
