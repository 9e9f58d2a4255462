#include "document/Calculation.h"

#include <QHash>
#include <QList>
#include <optional>
#include <vector>

#include "common/NumberText.h"
#include "document/CatalogLookup.h"
#include "document/ClientMode.h"
#include "document/ClientReference.h"
#include "document/PageLayouter.h"

namespace Calculation {

namespace {

using NumberText::format;
using NumberText::read;

double cellNumber(const CQuabexDoc& doc, int row, int column) {
    return read(doc.cell(row, column));
}

// One surcharge group of the position rows.
struct Group {
    QString name;
    double wageRate = 0.0;   // percent
    double otherRate = 0.0;  // percent
    double wageBase = 0.0;
    double otherBase = 0.0;

    double wageAmount() const { return wageBase * wageRate / 100.0; }
    double otherAmount() const { return otherBase * otherRate / 100.0; }
};

// The surcharge groups and the bases of the cost index, gathered over the
// position rows. The list of groups runs from the newest to the oldest: a new
// group goes to its front.
struct Bases {
    double wageTotal = 0.0;
    double otherTotal = 0.0;

    QList<Group> groups() const { return QList<Group>(byAge_.crbegin(), byAge_.crend()); }

    void offer(const QString& name, double wageRate, double otherRate, double wageBase,
               double otherBase) {
        if (wageRate == 0.0 && otherRate == 0.0) {
            return;
        }
        const auto found = index_.constFind(name);
        if (found != index_.constEnd()) {
            Group& group = byAge_[*found];
            group.wageBase += wageBase;
            group.otherBase += otherBase;
            return;
        }
        index_.insert(name, byAge_.size());
        byAge_.append(Group{name, wageRate, otherRate, wageBase, otherBase});
    }

    // A row of the document; only position rows count.
    void add(const Row& row) {
        if (!row.is(RowType::Position)) {
            return;
        }
        const double quantity = read(row.cell(Col::Anzahl));
        const double wage = read(row.cell(Col::Lohn));
        const double other = read(row.cell(Col::Sonstiges));
        const QString& group = row.cell(Col::Rabattgruppe);
        if (!group.isEmpty()) {
            offer(group, read(row.cell(Col::RabattLohn)), read(row.cell(Col::RabattSonstiges)),
                  quantity * wage, quantity * other);
        }
        if (row.cell(Col::Lohn) != kDash) {
            wageTotal += quantity * wage;
        }
        if (row.cell(Col::Sonstiges) != kDash) {
            otherTotal += quantity * other;
        }
    }

    // What the groups take off: the wage and other-cost totals fall by the
    // groups' amounts.
    void takeGroupsFromTotals() {
        for (const Group& group : byAge_) {
            wageTotal -= group.wageAmount();
            otherTotal -= group.otherAmount();
        }
    }

  private:
    QList<Group> byAge_;  // oldest first
    QHash<QString, qsizetype> index_;
};

// Where the price reduction of a final sum about to follow the rows built so
// far stands: the last row, or the one before a page break; -1 for none.
qsizetype priceReductionAtEnd(const QList<Row>& built) {
    const qsizetype last = built.size() - 1;
    if (last >= 0 && built.at(last).is(RowType::Preisnachlass)) {
        return last;
    }
    if (last >= 1 &&
        (built.at(last).is(RowType::AutoUmbruch) || built.at(last).is(RowType::ManuellerUmbruch)) &&
        built.at(last - 1).is(RowType::Preisnachlass)) {
        return last - 1;
    }
    return -1;
}

Row groupRow(const Group& group, const KdGt& kdGt) {
    Row row(RowType::Abschlag);
    const double wage = -group.wageAmount();
    const double other = -group.otherAmount();
    row.set(Col::Text, QStringLiteral("Abschlaggruppe ") + group.name);
    row.set(Col::Rabattgruppe, group.name);
    row.set(Col::RabattLohn, format(group.wageRate, 2));
    row.set(Col::RabattSonstiges, format(group.otherRate, 2));
    row.set(Col::Lohn, format(wage, 2));
    row.set(Col::Sonstiges, format(other, 2));
    row.set(Col::EHPreis, format(wage + other, 2));
    row.set(Col::Gesamt, format(wage + other, 2));
    row.set(Col::KDNummer, ClientReference::text(kdGt));
    return row;
}

Row costIndexRow(const CostIndex& index, double wageTotal, double otherTotal) {
    Row row(RowType::Abschlag);
    const double wage = -(wageTotal * index.lohn / 100.0);
    const double other = -(otherTotal * index.sonstiges / 100.0);
    row.set(Col::Text, QStringLiteral("Baukostenindex"));
    row.set(Col::RabattLohn, format(index.lohn, 3));
    row.set(Col::RabattSonstiges, format(index.sonstiges, 3));
    row.set(Col::Lohn, format(wage, 3));
    row.set(Col::Sonstiges, format(other, 3));
    row.set(Col::EHPreis, format(wage + other, 3));
    row.set(Col::Gesamt, format(wage + other, 3));
    return row;
}

// The surcharge-group rows, the cost-index row and the price reduction are
// placed in front of each final sum; old "R" rows go first. The lines of a
// final sum cover the positions of its own block, from the final sum before
// it, so that no surcharge counts twice and every final sum gets its lines in
// one run. The rows are built anew in one pass, so the time grows with the
// number of rows, however many final sums there are; the selection follows
// the rows it was on.
void buildClientRows(CQuabexDoc& doc, EditorContext& context) {
    const KdGt kdGt = ClientReference::fromSpezialinfo1(doc.header.spezialinfo[0]);
    // The reference date is the same for every final sum. Looked up before
    // the rows move, so that a failing lookup leaves them as they are.
    if (doc.hasFinalSum()) {
        updateCostIndex(doc, context.catalog);
    }
    // The rows move over into the new list; a list shared with a copy (the
    // history's view of the document before a step) is copied instead.
    QList<Row> old = std::move(doc.rows);
    const bool owned = old.isDetached();
    const auto take = [&old, owned](int r) { return owned ? std::move(old[r]) : old.at(r); };
    const int count = static_cast<int>(old.size());
    QList<Row> built;
    built.reserve(count + count / 4);
    // Where each row went; -1 for the rows taken out.
    std::vector<qsizetype> movedTo(static_cast<size_t>(count), -1);
    std::vector<int> builtFrom;  // the old place of each row built, -1 for new ones
    builtFrom.reserve(static_cast<size_t>(built.capacity()));
    Bases bases;
    for (int r = 0; r < count; ++r) {
        const Row& row = old.at(r);
        if (row.is(RowType::Abschlag)) {
            continue;
        }
        if (!row.is(RowType::Endsumme)) {
            bases.add(row);
            built.append(take(r));
            builtFrom.push_back(r);
            continue;
        }
        std::optional<Row> reduction;
        const qsizetype at = priceReductionAtEnd(built);
        if (at >= 0) {
            reduction = built.takeAt(at);
            builtFrom.erase(builtFrom.begin() + at);
        }
        for (const Group& group : bases.groups()) {
            built.append(groupRow(group, kdGt));
            builtFrom.push_back(-1);
            bases.wageTotal -= group.wageAmount();
            bases.otherTotal -= group.otherAmount();
        }
        if (doc.costIndex.lohn != 0.0f || doc.costIndex.sonstiges != 0.0f) {
            built.append(costIndexRow(doc.costIndex, bases.wageTotal, bases.otherTotal));
            builtFrom.push_back(-1);
        }
        if (reduction) {
            Row moved(RowType::Preisnachlass);
            for (int column : {Col::Anzahl, Col::Einheit, Col::Text, Col::Lohn, Col::Sonstiges,
                               Col::EHPreis, Col::Gesamt}) {
                moved.set(column, reduction->cell(column));
            }
            built.append(moved);
            builtFrom.push_back(-1);
        }
        built.append(take(r));
        builtFrom.push_back(r);
        bases = Bases();
    }
    for (size_t i = 0; i < builtFrom.size(); ++i) {
        if (builtFrom[i] >= 0) {
            movedTo[static_cast<size_t>(builtFrom[i])] = static_cast<qsizetype>(i);
        }
    }
    QList<int> selected;
    for (int was : std::as_const(doc.selectedRows)) {
        if (was >= 0 && was < count && movedTo[static_cast<size_t>(was)] >= 0) {
            selected.append(static_cast<int>(movedTo[static_cast<size_t>(was)]));
        }
    }
    const int mark = doc.selectionMark;
    doc.selectionMark =
        mark >= 0 && mark < count ? static_cast<int>(movedTo[static_cast<size_t>(mark)]) : -1;
    doc.selectedRows = selected;
    doc.rows = std::move(built);
}

// Walks all rows once and fills the computed cells. Returns the running
// total after the last row.
double runningPass(CQuabexDoc& doc) {
    double running = 0.0;
    double block = 0.0;
    for (int r = 0; r < doc.rowCount(); ++r) {
        const Row& row = doc.rows.at(r);
        if (row.is(RowType::Position) || row.is(RowType::Abschlag)) {
            const double amount = cellNumber(doc, r, Col::Gesamt);
            running += amount;
            block += amount;
        } else if (row.is(RowType::Zwischensumme)) {
            doc.setCell(r, Col::Gesamt, format(block, 2));
            block = 0.0;
        } else if (row.is(RowType::Preisnachlass)) {
            const QString rateText = doc.cell(r, Col::Anzahl);
            const QString amountText = format(-(running * read(rateText) / 100.0), 2);
            doc.setCell(r, Col::Gesamt, amountText);
            doc.setCell(r, Col::Text,
                        QStringLiteral("Preisnachlass: (%1 Prozent von %2)")
                            .arg(rateText, QString::number(running, 'f', 2)));
            // The reduction counts as printed, so the final sum is the sum
            // of the amounts on the paper.
            running += read(amountText);
            block += read(amountText);
        } else if (row.is(RowType::ManuellerUmbruch) || row.is(RowType::AutoUmbruch)) {
            doc.setCell(r, Col::Gesamt, format(running, 2));
        } else if (row.is(RowType::Endsumme)) {
            doc.setCell(r, Col::Gesamt, format(running, 2));
            block = 0.0;
        }
    }
    return running;
}

double automaticRate(const CQuabexDoc& doc) {
    return read(NumberText::commaToPoint(doc.header.automatischerRabatt));
}

// The net total of a document without final sum, as the final sum would show it.
double interimNet(const CQuabexDoc& doc, double running) {
    Bases bases;
    for (const Row& row : doc.rows) {
        bases.add(row);
    }
    double net = running;
    for (const Group& group : bases.groups()) {
        net -= group.wageAmount();
        net -= group.otherAmount();
    }
    bases.takeGroupsFromTotals();
    net -= bases.wageTotal * doc.costIndex.lohn / 100.0;
    net -= bases.otherTotal * doc.costIndex.sonstiges / 100.0;
    if (doc.header.automatischerRabattAktiv) {
        net *= 1.0 - automaticRate(doc) / 100.0;
    }
    return net;
}

StatusTexts statusTexts(const CQuabexDoc& doc, double net) {
    StatusTexts texts;
    const double vat = read(doc.header.mwst);
    // The gross sum of the net sum as shown, as the printed invoice and the
    // stored document reckon it; the running total may carry a third
    // decimal from the cost-index line.
    const QString netText = format(net, 2);
    texts.net = QStringLiteral("Summe netto: ") + netText;
    texts.gross = QStringLiteral("Summe brutto: ") + format(read(netText) * (vat / 100.0 + 1.0), 2);
    if (doc.header.automatischerRabattAktiv) {
        const double rate = automaticRate(doc);
        // A reduction of 100 % leaves nothing to divide by.
        texts.siteSetup = QStringLiteral("Summe für Baustelleneinrichtung: ");
        if (rate != 100.0) {
            texts.siteSetup += format(net / (1.0 - rate / 100.0), 2);
        }
    }
    return texts;
}

}  // namespace

FinalSumTexts finalSumTexts(const QString& net, const QString& mwst) {
    const double rate = read(mwst);
    const double amount = read(net);
    return {net, format(rate * amount / 100.0, 2), format(amount * (1.0 + rate / 100.0), 2)};
}

bool writesCell(const Row& row, int column) {
    switch (column) {
        case Col::Seite:
            return true;
        case Col::Gesamt:
            return row.is(RowType::Zwischensumme) || row.is(RowType::Preisnachlass) ||
                   row.is(RowType::ManuellerUmbruch) || row.is(RowType::AutoUmbruch) ||
                   row.is(RowType::Endsumme);
        case Col::Text:
            return row.is(RowType::Preisnachlass);
        default:
            return false;
    }
}

QDate referenceDate(const PeriodParts& period) {
    const bool useEnd = !period.bisJahr.isEmpty();
    const QString& day = useEnd ? period.bisTag : period.vonTag;
    const QString& month = useEnd ? period.bisMonat : period.vonMonat;
    const QString& year = useEnd ? period.bisJahr : period.vonJahr;
    return QDate(static_cast<int>(NumberText::readInt(year)),
                 static_cast<int>(NumberText::readInt(month)),
                 static_cast<int>(NumberText::readInt(day)));
}

void updateCostIndex(CQuabexDoc& doc, CatalogLookup* catalog) {
    if (!doc.header.ww) {
        return;
    }
    const QDate date = referenceDate(doc.header.zeitraum);
    CostIndex index;
    if (date.isValid() && catalog) {
        if (const auto entry = catalog->costIndex(date)) {
            index.lohn = -static_cast<float>(entry->indexLohn);
            index.sonstiges = -static_cast<float>(entry->indexSonstiges);
            index.von = entry->datumVon;
            index.bis = entry->datumBis;
        }
    }
    doc.costIndex = index;
}

StatusTexts recalculate(CQuabexDoc& doc, EditorContext& context) {
    if (!doc.customer.kunde.isEmpty()) {
        doc.header.kunde = doc.customer.kunde;
    }
    ClientMode::apply(doc, context.config);
    if (doc.header.ww && doc.header.rechnung) {
        buildClientRows(doc, context);
    }
    if (context.layouter) {
        context.layouter->layout(doc);
    }
    double net = runningPass(doc);
    if (!doc.hasFinalSum()) {
        net = interimNet(doc, net);
    }
    doc.status = statusTexts(doc, net);
    return doc.status;
}

}  // namespace Calculation
