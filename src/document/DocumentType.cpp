/*
 * Sets up documents: a new one takes its VAT rate, automatic-reduction rate and today's date from
 * the configuration and starts as an invoice, and an order read through the catalog fills an
 * invoice's header. The heading follows the type flags, so applyDocumentType runs only after they
 * are set. parseOrderCode splits an order code into object, district, staircase and door.
 */
#include "document/DocumentType.h"

#include "app/ConfigStore.h"
#include "common/Clock.h"
#include "common/GermanDate.h"
#include "common/NumberText.h"
#include "document/CatalogLookup.h"
#include "document/ClientMode.h"

namespace DocumentType {

void applyDocumentType(CQuabexDoc& doc) {
    if (doc.header.rechnung) {
        doc.header.ueberschrift = QStringLiteral("Rechnung");
    }
    // Checked after the invoice flag, so with both flags set the quote heading wins.
    if (doc.header.anbot) {
        doc.header.ueberschrift = QStringLiteral("Kostenvoranschlag");
    }
    doc.status.net = QStringLiteral("Summe netto: ");
    doc.status.gross = QStringLiteral("Summe brutto: ");
}

void initializeNew(CQuabexDoc& doc, const ConfigStore& config) {
    doc.modified = false;
    doc.header.mwst = config.mwst();
    doc.header.automatischerRabatt = NumberText::format(config.automatischerRabatt(), 2);
    doc.header.datum = Clock::today();
    doc.header.ww = true;
    ClientMode::apply(doc, config);
    // Set after ClientMode::apply, so the document ends as an invoice whatever that call left in
    // the flags.
    doc.header.rechnung = true;
    doc.header.anbot = false;
    applyDocumentType(doc);
}

void fillFromOrder(CQuabexDoc& doc, const OrderEntry& order) {
    DocumentHeader& h = doc.header;
    h.ueberschrift = QStringLiteral("Rechnung");
    h.spezialinfo[0] = QStringLiteral("%1/%2/T").arg(order.kd).arg(order.gt);
    h.spezialinfo[1] = GermanDate::format(order.auftragsdatum);
    h.spezialinfo[2] = order.auftragsnummer;
    h.spezialinfo[3] = order.auftragskennzahl;
    h.zusatzinfo = order.verantwortlicher;
    h.auftragssumme = QString::number(static_cast<long long>(order.auftragssumme));
    h.arbeitsbeginn = GermanDate::format(order.arbeitsbeginn);
    // The Vienna district from the postcode: 1100 gives "10.".
    h.baustelle = QString::number(NumberText::readInt(order.plz.mid(1, 2))) +
                  QStringLiteral("., ") + order.adresse + QLatin1Char(' ');
}

void createFromOrder(CQuabexDoc& doc, CatalogLookup& catalog, int orderIndex) {
    doc.header.rechnung = true;
    doc.header.anbot = false;
    doc.header.ueberschrift = QStringLiteral("Rechnung");
    if (const std::optional<OrderEntry> order = catalog.order(orderIndex)) {
        fillFromOrder(doc, *order);
    }
    applyDocumentType(doc);
}

namespace {
// The value of the leading decimal digits; 0 when there are none.
long long leadingDigits(const QString& text) {
    qsizetype n = 0;
    while (n < text.size() && text.at(n).isDigit()) {
        ++n;
    }
    return text.left(n).toLongLong();
}
}  // namespace

bool parseOrderCode(const QString& code, ObjectReference& reference) {
    if (code.size() <= 7) {
        return false;
    }
    const QString head = code.left(7);
    reference.objekt =
        head.left(2) + QLatin1Char('-') + head.mid(2, 2) + QLatin1Char(',') + head.mid(4, 3);
    // Leading zeros drop out: a code starting "1205…" gives district "5".
    reference.district = QString::number(leadingDigits(head.mid(2, 2)));
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    // In 1234567-003-012 the first dash is at 7, so "003" gives staircase 3; without a dash the
    // first three characters are read, e.g. "123" gives 123.
    reference.staircase = leadingDigits(dash < 0 ? code.left(3) : code.mid(dash + 1, 3));
    // Characters that are not digits give 0, e.g. a code ending "-1a" yields door 0.
    reference.door = leadingDigits(code.right(3));
    return true;
}

}  // namespace DocumentType
