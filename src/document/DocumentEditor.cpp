/*
 * Carries out the user's editing commands on a CQuabexDoc. Each change is made while a local
 * EditHistory::Step named for the command is alive, so undo and redo see it as one step. Dialogs,
 * catalog look-ups, prompts and configuration come from the EditorContext. Row-changing commands
 * and several header changes end with a full recalculation, which also lays out the pages. For
 * client documents (header.ww), the commands also derive KD/GT, the contractor-group code and the
 * surcharge percentages from the header's order references and the catalog. Cells hold texts, so
 * values are read with NumberText::read and written with format at fixed decimals.
 */
#include "document/DocumentEditor.h"

#include <QSet>
#include <algorithm>

#include "app/ConfigStore.h"
#include "common/Clock.h"
#include "common/GermanDate.h"
#include "common/NumberText.h"
#include "common/UserPrompts.h"
#include "document/Calculation.h"
#include "document/CatalogLookup.h"
#include "document/ClientReference.h"
#include "document/CombinationTransfer.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentType.h"
#include "document/PageLayouter.h"

using NumberText::format;
using NumberText::read;
using Step = EditHistory::Step;

namespace {

// Both shares zero shows kDash in both columns instead of 0.00. With lohn 12.5 and sonstiges 0,
// the columns show "12.50" and "0.00". positionFieldsOf relies on this dash to read both back as
// 0.
QString moneyOrDash(double wage, double other, double value) {
    return (wage != 0.0 || other != 0.0) ? format(value, 2) : kDash;
}

}  // namespace

DocumentEditor::DocumentEditor(CQuabexDoc& doc, EditorContext context)
    : doc_(doc), context_(context), history_(doc, context_) {}

StatusTexts DocumentEditor::recalculate() {
    return Calculation::recalculate(doc_, context_);
}

void DocumentEditor::undo() {
    history_.undo();
}

void DocumentEditor::redo() {
    history_.redo();
}

// take makes the caller's assignment while the step, labelled with the field's caption in German
// quotes, is open. The field number is handed to the step along with it.
void DocumentEditor::typed(int field, const QString& caption, const std::function<void()>& take) {
    const Step step(history_, QStringLiteral("Eingabe \u201E%1\u201C").arg(caption), field);
    take();
}

void DocumentEditor::editCustomer() {
    // Without dialogs there is nothing to ask, so no step is recorded.
    DocumentDialogs* dialogs = context_.dialogs;
    if (!dialogs) {
        return;
    }
    DocumentHeader& h = doc_.header;
    CustomerBlock& c = doc_.customer;
    // The dialog starts from the header's customer name and index, the stored customer block, and
    // the address block split into its lines.
    CustomerFields fields{h.indexKunde, c.kundennummer, c.anrede, h.kunde,
                          c.adresse,    c.postleitzahl, c.uid,    HeadLines::split(h.kopf)};
    if (!h.kopf.isEmpty()) {
        // An address block typed without a customer fills the record.
        if (h.indexKunde == 0) {
            fields.anrede = fields.lines[0];
            fields.kunde = fields.lines[1];
            fields.adresse = fields.lines[2];
            fields.postleitzahl = fields.lines[3];
            fields.uid = fields.lines[4];
        }
        // The head counts as manual when any line differs from its field. A block typed without a
        // customer has just been copied into the fields, so it never counts as manual.
        fields.manualHead = fields.linesDiffer();
    }
    // On cancel neither the document nor the history changes, because the step opens only after
    // OK.
    if (!dialogs->editCustomer(fields)) {
        return;
    }
    const Step step(history_, QStringLiteral("Kunde übernehmen"));
    h.kunde = fields.kunde;
    h.indexKunde = fields.index;
    h.kopf = fields.kopf();
    // The customer block is replaced as a whole, so a field cleared in the dialog is cleared here
    // too.
    c = CustomerBlock{fields.kundennummer, fields.anrede,       fields.kunde,
                      fields.adresse,      fields.postleitzahl, fields.uid};
}

void DocumentEditor::editSite() {
    DocumentDialogs* dialogs = context_.dialogs;
    if (!dialogs) {
        return;
    }
    const DocumentHeader& h = doc_.header;
    SiteFields fields;
    fields.indexKunde = h.indexKunde;
    fields.kunde = h.kunde;
    // Shown with the customer, so the dialog does not claim number 0.
    fields.kundennummer = h.indexKunde != 0 ? NumberText::readInt(doc_.customer.kundennummer) : 0;
    // Only the site's name and index are taken back; the customer values in SiteFields are only
    // shown.
    if (!dialogs->editSite(fields)) {
        return;
    }
    const Step step(history_, QStringLiteral("Baustelle übernehmen"));
    doc_.header.baustelle = fields.baustelle;
    doc_.header.indexBaustelle = fields.indexBaustelle;
}

void DocumentEditor::dateChanged(const QDate& date) {
    const Step step(history_, QStringLiteral("Datum ändern"));
    // The picked date is stored without a recalculation.
    doc_.header.datum = date;
}

void DocumentEditor::markSaved() {
    history_.markClean();
}

// The layout runs inside the calculation, after the client rows are placed;
// a separate layout before it would be thrown away.
void DocumentEditor::afterRowChange() {
    recalculate();
}

bool DocumentEditor::clientFieldCheck() {
    const DocumentHeader& h = doc_.header;
    // Only client invoices with the fill-in check enabled are checked; all other documents pass at
    // once.
    if (!h.ww || !h.rechnung || !context_.config.ausfuellpruefung()) {
        return true;
    }
    bool complete = true;
    const struct {
        const QString& value;
        const char* message;
    } checks[] = {
        {h.spezialinfo[1], "Tag der Bestellung nicht ausgefüllt!"},
        {h.spezialinfo[2],
         "Auftragsnummer nicht ausgefüllt!\nAbschläge werden nicht korrekt berechnet!!"},
        {h.spezialinfo[3], "Auftragskennzahl nicht ausgefüllt!"},
        {h.auftragssumme, "Auftragssumme nicht ausgefüllt!"},
        {h.arbeitsbeginn, "Arbeitsbeginn nicht ausgefüllt!"},
    };
    // Every empty field gets its own message, so the user sees all the gaps at once. The result is
    // true only when all five are filled.
    for (const auto& check : checks) {
        if (check.value.isEmpty()) {
            context_.prompts.message(QString::fromUtf8(check.message));
            complete = false;
        }
    }
    return complete;
}

void DocumentEditor::writePosition(int row, const PositionFields& f) {
    // The reference stays valid while the cells are set, because nothing here adds or removes
    // rows.
    Row& r = doc_.rows[row];
    // Every editable cell is written from the fields. Anzahl gets three decimals; money and the
    // surcharge percentages get two. KD and GT are joined, e.g. 12 and 3 become "12/3".
    r.set(Col::Pos, f.positionsbezeichnung);
    r.set(Col::Anzahl, format(f.anzahl, 3));
    r.set(Col::Einheit, f.einheit);
    r.set(Col::Text, f.positionstext);
    r.set(Col::Lohn, moneyOrDash(f.lohn, f.sonstiges, f.lohn));
    r.set(Col::Sonstiges, moneyOrDash(f.lohn, f.sonstiges, f.sonstiges));
    r.set(Col::EHPreis, format(f.einheitspreis, 2));
    r.set(Col::Gesamt, format(f.gesamtpreis, 2));
    r.set(Col::RabattLohn, format(f.abschlagLohn, 2));
    r.set(Col::RabattSonstiges, format(f.abschlagSonstiges, 2));
    r.set(Col::Rabattgruppe, f.rabattgruppe);
    r.set(Col::KDNummer, ClientReference::text({f.kdNummer, f.gtNummer}));
}

// The reverse of writePosition. kennzahl and datum are not cells, so they come from the document.
PositionFields DocumentEditor::positionFieldsOf(int row) const {
    PositionFields f;
    f.anzahl = read(doc_.cell(row, Col::Anzahl));
    f.einheitspreis = read(doc_.cell(row, Col::EHPreis));
    f.einheit = doc_.cell(row, Col::Einheit);
    f.gesamtpreis = read(doc_.cell(row, Col::Gesamt));
    f.positionsbezeichnung = doc_.cell(row, Col::Pos);
    f.positionstext = doc_.cell(row, Col::Text);
    f.abschlagLohn = static_cast<float>(read(doc_.cell(row, Col::RabattLohn)));
    f.abschlagSonstiges = static_cast<float>(read(doc_.cell(row, Col::RabattSonstiges)));
    f.rabattgruppe = doc_.cell(row, Col::Rabattgruppe);
    const KdGt kdGt = ClientReference::fromRowCell(doc_.cell(row, Col::KDNummer));
    f.kdNummer = kdGt.kd;
    f.gtNummer = kdGt.gt;
    // A Lohn cell holding kDash leaves lohn and sonstiges at 0, which undoes moneyOrDash.
    if (doc_.cell(row, Col::Lohn) != kDash) {
        f.lohn = read(doc_.cell(row, Col::Lohn));
        f.sonstiges = read(doc_.cell(row, Col::Sonstiges));
    }
    f.kennzahl = doc_.kennzahl;
    f.datum = doc_.header.datum;
    return f;
}

void DocumentEditor::newPosition() {
    // The check's result only produces messages; the command goes on either way.
    clientFieldCheck();
    // The step opens before the dialog. For a client document, the contractor-group code derived
    // from Spezialinfo1 is kept even when the dialog is cancelled.
    const Step step(history_, QStringLiteral("Neue Position"));
    PositionFields fields;
    fields.datum = doc_.header.datum;
    if (doc_.header.ww) {
        // Spezialinfo1 "22/…" gives KD 22, which sets kennzahl to 201. An unlisted KD keeps the
        // current code.
        const KdGt kdGt = ClientReference::fromSpezialinfo1(doc_.header.spezialinfo[0]);
        doc_.kennzahl = ClientReference::kennzahlFor(kdGt.kd, doc_.kennzahl);
        fields.kdNummer = kdGt.kd;
        fields.gtNummer = kdGt.gt;
    }
    fields.kennzahl = doc_.kennzahl;
    if (context_.dialogs && context_.dialogs->editPosition(fields)) {
        const int row = doc_.appendRow(Row(RowType::Position));
        writePosition(row, fields);
        doc_.selectOnly(row);
    }
    // Runs even after a cancelled dialog, so the step always ends on a calculated document.
    afterRowChange();
}

void DocumentEditor::newText() {
    const Step step(history_, QStringLiteral("Text einfügen"));
    QString text;
    if (context_.dialogs && context_.dialogs->editText(text)) {
        doc_.appendRow(Row::text(text));
    }
    afterRowChange();
}

bool DocumentEditor::referenceDateMissing() const {
    return !Calculation::referenceDate(doc_.header.zeitraum).isValid();
}

void DocumentEditor::finalSum() {
    clientFieldCheck();
    // A client invoice whose period of execution gives no reference date cannot get its cost
    // index. The command stops before opening a step or appending anything.
    if (doc_.header.ww && doc_.header.rechnung && referenceDateMissing()) {
        context_.prompts.message(QStringLiteral("Ausführungsdatum nicht ausgefüllt!"));
        return;
    }
    const Step step(history_, QStringLiteral("Endsumme"));
    if (doc_.header.automatischerRabattAktiv) {
        // The rate text is changed to a decimal point in the header itself before it is read. For
        // example, "3,5" becomes "3.5" and the reduction's Anzahl is 3.5 with three decimals.
        doc_.header.automatischerRabatt = NumberText::commaToPoint(doc_.header.automatischerRabatt);
        Row reduction(RowType::Preisnachlass);
        reduction.set(Col::Text, QStringLiteral("Preisnachlass"));
        reduction.set(Col::Anzahl, format(read(doc_.header.automatischerRabatt), 3));
        reduction.set(Col::Einheit, QStringLiteral("Prozent"));
        // The reduction goes directly before the final sum. deleteSelectedRows relies on this
        // order to remove the two together.
        doc_.appendRow(reduction);
    }
    doc_.appendRow(Row::structural(RowType::Endsumme));
    afterRowChange();
}

void DocumentEditor::subtotal() {
    clientFieldCheck();
    const Step step(history_, QStringLiteral("Zwischensumme"));
    doc_.appendRow(Row::structural(RowType::Zwischensumme));
    afterRowChange();
}

void DocumentEditor::priceReduction() {
    clientFieldCheck();
    // The dialog opens with 5 % and the text "Preisnachlass". On cancel no step is opened and
    // nothing is recalculated.
    double rate = 5.0;
    QString text = QStringLiteral("Preisnachlass");
    if (context_.dialogs && context_.dialogs->editPriceReduction(rate, text)) {
        const Step step(history_, QStringLiteral("Preisnachlass"));
        Row row(RowType::Preisnachlass);
        row.set(Col::Text, text);
        row.set(Col::Anzahl, format(rate, 3));
        row.set(Col::Einheit, QStringLiteral("Prozent"));
        doc_.appendRow(row);
        afterRowChange();
    }
}

void DocumentEditor::manualPageBreak() {
    const Step step(history_, QStringLiteral("Seitenumbruch"));
    doc_.appendRow(Row::structural(RowType::ManuellerUmbruch));
    afterRowChange();
}

void DocumentEditor::loadPosition() {
    clientFieldCheck();
    const std::optional<LoadedPosition> taken =
        context_.dialogs ? context_.dialogs->loadPosition() : std::nullopt;
    if (!taken) {
        return;
    }
    appendLoadedPosition(taken->positionstyp, taken->anzahl, taken->einheit, taken->positionstext,
                         taken->lohn, taken->sonstiges, taken->einheitspreis);
}

void DocumentEditor::appendLoadedPosition(const QString& type, const QString& anzahl,
                                          const QString& einheit, const QString& text,
                                          const QString& lohn, const QString& sonstiges,
                                          const QString& einheitspreis) {
    // Cells are taken as texts exactly as given, without reformatting; only Gesamt is derived.
    // Anzahl "2" and Einheitspreis "12.5" give Gesamt "25.00". Cells not set keep their values
    // from a default Row.
    const Step step(history_, QStringLiteral("Position laden"));
    Row row;
    row.set(Col::Typ, type);
    row.set(Col::Anzahl, anzahl);
    row.set(Col::Einheit, einheit);
    row.set(Col::Text, text);
    row.set(Col::Lohn, lohn);
    row.set(Col::Sonstiges, sonstiges);
    row.set(Col::EHPreis, einheitspreis);
    row.set(Col::Gesamt, format(read(anzahl) * read(einheitspreis), 2));
    doc_.appendRow(row);
    afterRowChange();
}

void DocumentEditor::insertCombination(const QString& transferText, const QString& factorText) {
    // The transfer text and the factor are read before the step opens, so this reading leaves
    // nothing in the history.
    const QList<CombinationTransfer::Row> rows = CombinationTransfer::parse(transferText);
    const double factor = CombinationTransfer::factor(factorText);
    const Step step(history_, QStringLiteral("Kombination einfügen"));
    const bool client = doc_.header.ww;
    const KdGt kdGt = ClientReference::fromSpezialinfo1(doc_.header.spezialinfo[0]);
    QHash<QString, SurchargeRates> groups;
    // The contractor-group code is updated for client documents. Surcharge groups are fetched once
    // per command, and only when a catalog exists and at least one row is a position, so a
    // combination of text rows alone causes no look-up.
    if (client) {
        doc_.kennzahl = ClientReference::kennzahlFor(kdGt.kd, doc_.kennzahl);
        if (context_.catalog &&
            std::any_of(rows.cbegin(), rows.cend(), [](const auto& r) { return !r.isText(); })) {
            groups = context_.catalog->surchargeGroups(kdGt.kd);
        }
    }
    for (const CombinationTransfer::Row& entry : rows) {
        Row row;
        row.set(Col::Typ, RowType::Position);
        row.set(Col::Pos, entry.positionsbezeichnung);
        // Both money columns start as dashes. Text rows keep them, and position rows overwrite
        // them with the transfer values.
        row.set(Col::Lohn, kDash);
        row.set(Col::Sonstiges, kDash);
        if (entry.isText()) {
            row.set(Col::Typ, RowType::Text);
            // A text row shows dashes in its numeric columns and keeps only its designation and
            // text.
            for (int column : {Col::Anzahl, Col::Einheit, Col::EHPreis, Col::Gesamt}) {
                row.set(column, kDash);
            }
            row.set(Col::Text, entry.text);
            doc_.appendRow(row);
            continue;
        }
        // The quantity is the stored quantity times the factor: "2.5" with factor 2 gives 5, and
        // with Einheitspreis 10 Gesamt becomes "50.00". A factor text that is no number counts 0,
        // so every quantity and total becomes 0.
        const double quantity = read(entry.anzahl) * factor;
        row.set(Col::Anzahl, format(quantity, 3));
        row.set(Col::Einheit, entry.einheit);
        row.set(Col::Lohn, entry.lohn);
        row.set(Col::Sonstiges, entry.sonstiges);
        row.set(Col::Text, entry.text);
        row.set(Col::EHPreis, entry.einheitspreis);
        row.set(Col::Gesamt, format(quantity * read(entry.einheitspreis), 2));
        if (client) {
            // The surcharge group is the first five characters of the designation, e.g. "01.05…"
            // gives "01.05". A group missing from the catalog, or a designation containing
            // "01.01010", gets 0.00. Any other row gets the stored fraction times 100, e.g. 0.05
            // becomes "5.00".
            const QString group = entry.positionsbezeichnung.left(5);
            row.set(Col::Rabattgruppe, group);
            const auto rates = groups.constFind(group);
            if (rates == groups.constEnd() ||
                entry.positionsbezeichnung.contains(QLatin1String("01.01010"))) {
                row.set(Col::RabattLohn, QStringLiteral("0.00"));
                row.set(Col::RabattSonstiges, QStringLiteral("0.00"));
            } else {
                row.set(Col::RabattLohn, format(rates->lohn * 100.0, 2));
                row.set(Col::RabattSonstiges, format(rates->sonstiges * 100.0, 2));
            }
            row.set(Col::KDNummer, ClientReference::text(kdGt));
        }
        doc_.appendRow(row);
    }
    afterRowChange();
}

void DocumentEditor::deleteSelectedRows() {
    if (doc_.selectedRows.isEmpty()) {
        return;
    }
    const Step step(history_, doc_.selectedRows.size() == 1 ? QStringLiteral("Position löschen")
                                                            : QStringLiteral("Positionen löschen"));
    QList<int> selected = doc_.selectedRows;
    // Deleting from the highest index down leaves the indices of the rows still to be deleted
    // unchanged.
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    const double automaticRate = read(NumberText::commaToPoint(doc_.header.automatischerRabatt));
    QSet<int> companions;
    for (int row : selected) {
        if (companions.contains(row)) {
            continue;
        }
        // A final sum also takes the reduction just before it when that row's Anzahl equals the
        // automatic rate and the automatic reduction is on, which is the pair finalSum appends.
        // For example, a header rate of "3,5" reads as 3.5 and matches an Anzahl of "3.500".
        const bool finalSumWithItsReduction =
            doc_.rowType(row) == RowType::Endsumme && row > 0 &&
            doc_.rowType(row - 1) == RowType::Preisnachlass &&
            read(doc_.cell(row - 1, Col::Anzahl)) == automaticRate &&
            doc_.header.automatischerRabattAktiv;
        doc_.deleteRow(row);
        if (finalSumWithItsReduction) {
            doc_.deleteRow(row - 1);
            // The companion's index is remembered, so a reduction row that was selected too is not
            // deleted a second time after its final sum took it.
            companions.insert(row - 1);
        }
    }
    doc_.clearSelection();
    afterRowChange();
}

void DocumentEditor::rowUp() {
    const int mark = doc_.selectionMark;
    if (mark < 0 || mark >= doc_.rowCount()) {
        return;
    }
    // The target skips page-break rows above the mark, so a position moves past a break instead of
    // swapping with it. With the mark at 5 and a break at 4, rows 5 and 3 swap. The search does
    // not go below index 1.
    int target = mark - 1;
    while (target > 1 && (doc_.rowType(target) == RowType::AutoUmbruch ||
                          doc_.rowType(target) == RowType::ManuellerUmbruch)) {
        --target;
    }
    // A mark at row 0 gives target −1, so nothing moves and no step is recorded.
    if (target < 0) {
        return;
    }
    const Step step(history_, QStringLiteral("Position hinauf"));
    std::swap(doc_.rows[mark], doc_.rows[target]);
    doc_.selectOnly(target);
    afterRowChange();
}

void DocumentEditor::rowDown() {
    const int mark = doc_.selectionMark;
    if (mark < 0 || mark >= doc_.rowCount()) {
        return;
    }
    const int last = doc_.rowCount() - 1;
    // The target skips breaks below the mark but stops at the last row. A mark on the last row
    // gives a target past it, so nothing moves.
    int target = mark + 1;
    while (target < last && (doc_.rowType(target) == RowType::AutoUmbruch ||
                             doc_.rowType(target) == RowType::ManuellerUmbruch)) {
        ++target;
    }
    if (target > last) {
        return;
    }
    const Step step(history_, QStringLiteral("Position hinunter"));
    std::swap(doc_.rows[mark], doc_.rows[target]);
    doc_.selectOnly(target);
    afterRowChange();
}

void DocumentEditor::editRow(int row) {
    if (row < 0 || row >= doc_.rowCount() || !context_.dialogs) {
        return;
    }
    // Only text and position rows are edited; a row of any other type is left alone.
    const QString type = doc_.rowType(row);
    if (type == RowType::Text) {
        QString text = doc_.cell(row, Col::Text);
        if (context_.dialogs->editText(text)) {
            const Step step(history_, QStringLiteral("Text bearbeiten"));
            // The row keeps its page until the next layout.
            Row edited = Row::text(text);
            edited.set(Col::Seite, doc_.cell(row, Col::Seite));
            doc_.rows[row] = edited;
        }
        return;
    }
    if (type != RowType::Position) {
        return;
    }
    PositionFields fields = positionFieldsOf(row);
    // For a position the step opens before the dialog, and the document is recalculated even after
    // cancel. A text edit opens its step only after OK and does not recalculate.
    const Step step(history_, QStringLiteral("Position bearbeiten"));
    if (context_.dialogs->editPosition(fields)) {
        writePosition(row, fields);
    }
    afterRowChange();
}

void DocumentEditor::automaticReductionToggled(bool on) {
    const Step step(history_, QStringLiteral("Automatischer Rabatt"));
    doc_.header.automatischerRabattAktiv = on;
    recalculate();
}

void DocumentEditor::automaticRateChanged(const QString& text) {
    const Step step(history_, QStringLiteral("Rabattsatz ändern"));
    // The rate is stored exactly as typed. Commas become points only where finalSum and
    // deleteSelectedRows read it.
    doc_.header.automatischerRabatt = text;
    recalculate();
}

void DocumentEditor::vatRateLeft(const QString& text) {
    const Step step(history_, QStringLiteral("MWST ändern"));
    // Commas are read as points, e.g. "20,5" becomes "20.5"; an empty field becomes "0".
    QString rate = NumberText::commaToPoint(text);
    if (rate.isEmpty()) {
        rate = QStringLiteral("0");
    }
    doc_.header.mwst = rate;
    recalculate();
}

void DocumentEditor::orderSumLeft(const QString& text) {
    const Step step(history_, QStringLiteral("Auftragssumme ändern"));
    QString sum;
    // Only digits and points are kept after the comma conversion, e.g. "12 500,50 €" becomes
    // "12500.50". Nothing is recalculated.
    for (QChar c : NumberText::commaToPoint(text)) {
        if (c.isDigit() || c == QLatin1Char('.')) {
            sum += c;
        }
    }
    doc_.header.auftragssumme = sum;
}

void DocumentEditor::dateTextLeft(const QString& text) {
    const Step step(history_, QStringLiteral("Datum ändern"));
    // An unreadable date is replaced by today after the user is told. Only a client document is
    // recalculated afterwards.
    const QDate date = GermanDate::parse(text);
    if (date.isValid()) {
        doc_.header.datum = date;
    } else {
        context_.prompts.message(
            QStringLiteral(
                "Der %1 ist kein gültiges Datum!\nDatum wird auf heutiges Datum korrigiert.")
                .arg(text));
        doc_.header.datum = Clock::today();
    }
    if (doc_.header.ww) {
        recalculate();
    }
}

void DocumentEditor::assignSurcharges() {
    if (!doc_.header.ww) {
        return;
    }
    // KD and GT come from the order number in spezialinfo[2]. "123456/12/3/T" gives KD 12 and GT
    // 3, and Spezialinfo1 is rewritten to "12/3/T" before the catalog is asked.
    const auto kdGt = ClientReference::fromOrderNumber(doc_.header.spezialinfo[2]);
    if (!kdGt) {
        context_.prompts.message(QStringLiteral(
            "Ungültige Auftragsnummer. Auftragsnummer muß von der Form xxxxxx/KD/GT/T sein"));
        return;
    }
    const Step step(history_, QStringLiteral("Abschläge zuordnen"));
    doc_.header.spezialinfo[0] = QStringLiteral("%1/%2/T").arg(kdGt->kd).arg(kdGt->gt);
    const QHash<QString, SurchargeRates> groups = context_.catalog
                                                      ? context_.catalog->surchargeGroups(kdGt->kd)
                                                      : QHash<QString, SurchargeRates>();
    // An empty list, whether from an unknown district or from no catalog, stops the command after
    // the message. The rewritten Spezialinfo1 stays, but no row is touched and nothing is
    // recalculated.
    if (groups.isEmpty()) {
        context_.prompts.message(
            QStringLiteral(
                "Fehler in Auftragsnummer: KD %1 oder GT %2 oder die Kombination aus beiden "
                "existiert nicht")
                .arg(kdGt->kd)
                .arg(kdGt->gt));
        return;
    }
    const QString kdGtText = ClientReference::text(*kdGt);
    // Every position gets the new "KD/GT" cell, whatever its group.
    for (Row& row : doc_.rows) {
        if (!row.is(RowType::Position)) {
            continue;
        }
        row.set(Col::KDNummer, kdGtText);
        const QString group = row.cell(Col::Rabattgruppe);
        // A position whose group has five characters, and whose designation is not exactly
        // "01.01010", takes the catalog's rates if the group exists and keeps its old rates if it
        // does not. Every other position is set to 0.00.
        if (group.size() == 5 && row.cell(Col::Pos) != QLatin1String("01.01010")) {
            const auto rates = groups.constFind(group);
            if (rates != groups.constEnd()) {
                row.set(Col::RabattLohn, format(rates->lohn * 100.0, 2));
                row.set(Col::RabattSonstiges, format(rates->sonstiges * 100.0, 2));
            }
        } else {
            row.set(Col::RabattLohn, QStringLiteral("0.00"));
            row.set(Col::RabattSonstiges, QStringLiteral("0.00"));
        }
    }
    recalculate();
}

void DocumentEditor::lookUpObject() {
    DocumentType::ObjectReference reference;
    // Works only for client documents whose order code in spezialinfo[3] parses. Otherwise the
    // site is left as it is.
    if (!doc_.header.ww || !DocumentType::parseOrderCode(doc_.header.spezialinfo[3], reference)) {
        return;
    }
    const QList<ObjectEntry> objects =
        context_.catalog ? context_.catalog->objects(reference.objekt) : QList<ObjectEntry>();
    const auto trimmedRight = [](QString text) {
        while (!text.isEmpty() && text.back().isSpace()) {
            text.chop(1);
        }
        return text;
    };
    QString site;
    // One object fills the site directly with its address, trimmed on the right. Several objects
    // go to the chooser. None leaves the site unchanged and records no step.
    if (objects.size() == 1) {
        site = trimmedRight(objects.first().adresse);
    } else if (objects.size() > 1) {
        // The list shows the last object first.
        QStringList lines;
        for (const ObjectEntry& object : objects) {
            lines.prepend(reference.district + QStringLiteral("., ") +
                          trimmedRight(object.adresse));
        }
        const std::optional<int> chosen =
            context_.dialogs ? context_.dialogs->chooseObject(lines) : std::nullopt;
        if (!chosen || *chosen < 0 || *chosen >= lines.size()) {
            return;
        }
        // A chosen line keeps its "<district>., " prefix, which a single object's address does not
        // have.
        site = lines.at(*chosen);
    } else {
        return;
    }
    // Staircase and door are appended only when non-zero; staircase 2 and door 0 add "/2".
    if (reference.staircase != 0) {
        site += QLatin1Char('/') + QString::number(reference.staircase);
    }
    if (reference.door != 0) {
        site += QLatin1Char('/') + QString::number(reference.door);
    }
    // The step opens only once the site is known, so a cancelled choice leaves no history.
    const Step step(history_, QStringLiteral("Baustelle aus der Objektliste"));
    doc_.header.baustelle = site;
}

void DocumentEditor::manualBreaksOnlyToggled(bool on) {
    const Step step(history_, QStringLiteral("Seitenumbrüche nur manuell"));
    doc_.header.seitenumbruecheNurManuell = on;
    if (on) {
        // Turning it on removes every automatic break, walking backwards so a deletion does not
        // shift rows still to be checked. Turning it off deletes nothing.
        for (int r = doc_.rowCount() - 1; r >= 0; --r) {
            if (doc_.rowType(r) == RowType::AutoUmbruch) {
                doc_.deleteRow(r);
            }
        }
    }
    recalculate();
}

void DocumentEditor::convertToInvoice() {
    const Step step(history_, QStringLiteral("In Rechnung umwandeln"));
    DocumentHeader& h = doc_.header;
    h.rechnung = true;
    h.anbot = false;
    h.ueberschrift = QStringLiteral("Rechnung");
    h.datum = Clock::today();
    DocumentType::applyDocumentType(doc_);
    // When confirmed, each position with a share in either money column gets Einheitspreis = Lohn
    // + Sonstiges, e.g. 12.50 + 7.50 gives "20.00". Every position then shows dashes in both
    // columns.
    if (context_.prompts.askYesNo(QStringLiteral(
            "Sollen alle Arbeit/Sonstiges Preise zu Einheitspreisen konvertiert werden?"))) {
        for (Row& row : doc_.rows) {
            if (!row.is(RowType::Position)) {
                continue;
            }
            if (row.cell(Col::Lohn) != kDash || row.cell(Col::Sonstiges) != kDash) {
                row.set(Col::EHPreis,
                        format(read(row.cell(Col::Lohn)) + read(row.cell(Col::Sonstiges)), 2));
            }
            row.set(Col::Lohn, kDash);
            row.set(Col::Sonstiges, kDash);
        }
    }
    // The running number and Index are cleared, so the invoice does not carry the source
    // document's numbers.
    h.fortlaufendeNummer.clear();
    h.index = 0;
    // The sums of the converted document at once: the step ends, as every
    // step does, on a calculated document, so that undo gives it back as it
    // was.
    recalculate();
}

void DocumentEditor::convertToQuote() {
    // Unlike the conversion to an invoice, prices, the running number and Index stay as they are.
    const Step step(history_, QStringLiteral("In Anbot umwandeln"));
    DocumentHeader& h = doc_.header;
    h.rechnung = false;
    h.anbot = true;
    h.ueberschrift = QStringLiteral("Kostenvoranschlag");
    h.datum = Clock::today();
    DocumentType::applyDocumentType(doc_);
    recalculate();
}

void DocumentEditor::preparePrinting() {
    // Asks only when no final sum exists. Answering no appends one through finalSum, which can
    // still refuse for a client invoice without a reference date.
    if (!doc_.hasFinalSum() && !context_.prompts.askYesNo(QStringLiteral(
                                   "Es wurde keine Endsumme gebildet. Ist das beabsichtigt?"))) {
        finalSum();
    }
}

// The page of the last row, read from its Seite cell, which the calculation writes; 0 for a
// document without rows.
int DocumentEditor::lastPage() const {
    if (doc_.rows.isEmpty()) {
        return 0;
    }
    return static_cast<int>(NumberText::readInt(doc_.rows.last().cell(Col::Seite)));
}
