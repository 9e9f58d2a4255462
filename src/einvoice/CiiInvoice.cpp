/*
 * Turns an invoice document and the program configuration into a CII XML e-invoice under the EN
 * 16931 guideline, and lists in German what keeps a document from becoming one. problems gathers
 * every finding about header, seller configuration, buyer and position rows, and refusal joins
 * them into one message; write does not repeat these checks. A Writer derives the buyer and the
 * totals in cents once, in its constructor, and then emits the elements in schema order into a
 * byte array. A non-blank buyer country overrides the configured one; storedBuyerCountry reads the
 * customer's country from the database.
 */
#include "einvoice/CiiInvoice.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <cmath>

#include "app/ConfigStore.h"
#include "catalogs/CustomerRegister.h"
#include "common/NumberText.h"
#include "db/DbConnection.h"
#include "document/CQuabexDoc.h"
#include "document/Calculation.h"
#include "document/HeadLines.h"
#include "output/PaymentCode.h"

namespace CiiInvoice {

namespace {

// Namespace URIs that write binds to the prefixes rsm, ram, udt and qdt on the root element.
const QString kRsm = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
const QString kRam = QStringLiteral(
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100");
const QString kUdt = QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");
const QString kQdt = QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100");

// Written as ExemptionReason of the header tax when the rate is 0, together with category AE and
// code VATEX-EU-AE.
const QString kReverseCharge =
    QStringLiteral("Übergang der Steuerschuld auf den Leistungsempfänger");

// An amount as printed with two decimals, in cents: rounded as the printed
// sums round, so "1.005" is 101.
qint64 cents(const QString& text) {
    // The final llround also absorbs binary error in the product, so a product such as
    // 100.99999999999999 still gives 101.
    return std::llround(NumberText::read(NumberText::format(NumberText::read(text), 2)) * 100.0);
}

// Whether the cell holds more decimals than a cent: the cost-index line.
bool finerThanCents(const QString& text) {
    // Only a point counts as decimal mark: "12.345" has three places and gives true, while "12.30"
    // and "12,345" give false.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point >= 0 && text.size() - point - 1 > 2;
}

QString amountText(qint64 value) {
    // Digits come from the absolute value and the sign is added separately; otherwise -5 cents
    // would give 0 whole units and lose the sign. Thus 12345 gives "123.45" and -5 gives "-0.05".
    const qint64 whole = std::llabs(value);
    return QStringLiteral("%1%2.%3")
        .arg(value < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

// A number as a decimal without superfluous zeros ("14.500" → "14.5").
QString decimalText(double value, int decimals) {
    // Zeros are stripped only after a point, so "100" keeps its zeros while "20.00" becomes "20";
    // a text that strips down to "-0" is returned as "0".
    QString text = NumberText::format(value, decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd"));
}

// A cell's text on one line, without the marks of empty cells.
QString plain(const QString& text) {
    QString line = text;
    line.replace(QChar(0x00B6), QLatin1Char(' '));  // the line break of stored texts
    line = line.simplified();
    // kDash is compared after simplifying, so the mark with blanks around it still yields an empty
    // string.
    return line == kDash ? QString() : line;
}

bool isNumber(const QString& text) {
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// Postcode and town as typed in one field: "1030 Wien".
std::pair<QString, QString> postcodeAndTown(const QString& text) {
    // Only a first word containing a digit counts as postcode: "1030 Wien" gives "1030" and
    // "Wien", "D-80331 München" gives "D-80331" and "München", and "Wien" alone gives no postcode
    // and the town "Wien".
    const QString line = text.simplified();
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString first = blank < 0 ? line : line.left(blank);
    if (std::any_of(first.cbegin(), first.cend(), [](QChar c) { return c.isDigit(); })) {
        return {first, blank < 0 ? QString() : line.mid(blank + 1)};
    }
    return {QString(), line};
}

// A country code of ISO 3166-1 as Qt knows them, without the regions Qt
// adds (European Union, Kosovo, Outlying Oceania).
bool countryCode(const QString& text) {
    // The text must already be upper case, since "at" fails the pattern; the callers uppercase
    // before asking.
    static const QRegularExpression code(QStringLiteral("^[A-Z]{2}$"));
    static const QStringList regions = {QStringLiteral("EU"), QStringLiteral("XK"),
                                        QStringLiteral("QO")};
    return code.match(text).hasMatch() && !regions.contains(text) &&
           QLocale::codeToTerritory(text) != QLocale::AnyTerritory;
}

// A VAT identification number: the country of issue (Greece as EL), then
// letters and digits, at least one digit.
bool vatIdentifier(const QString& id) {
    // Two letters, then 2 to 13 letters, digits or "+*.", with a digit after the prefix.
    // "ATU12345678" passes, while "DEUTSCHLAND" matches the shape but has no digit and fails.
    static const QRegularExpression shape(QStringLiteral("^[A-Z]{2}[A-Z0-9+*.]{2,13}$"));
    const QString country = id.left(2);
    return shape.match(id).hasMatch() &&
           std::any_of(id.cbegin() + 2, id.cend(), [](QChar c) { return c.isDigit(); }) &&
           (countryCode(country) || country == QLatin1String("EL"));
}

// The buyer as the document names it: the customer block, else the lines of
// an address block typed without a customer.
struct Buyer {
    QString name;
    QString street;
    QString postcode;
    QString town;
    QString vatId;
    // Upper-cased code taken from the country argument, else from the configured Land.
    QString country;
};

Buyer buyerOf(const CQuabexDoc& doc, const ConfigStore& config, const QString& country) {
    Buyer buyer;
    const CustomerBlock& c = doc.customer;
    QString postcodeLine;
    // The customer block wins when either its name or its address is non-blank; its UID is taken
    // as given, while the fifth address line is kept only if it has the shape of a UID.
    if (!c.kunde.trimmed().isEmpty() || !c.adresse.trimmed().isEmpty()) {
        buyer.name = c.kunde;
        buyer.street = c.adresse;
        postcodeLine = c.postleitzahl;
        buyer.vatId = c.uid;
    } else {
        const HeadLines::Lines lines = HeadLines::split(doc.header.kopf);
        // The first of the five lines is not read; the second to fourth give name, street and the
        // postcode-and-town line.
        buyer.name = lines[1];
        buyer.street = lines[2];
        postcodeLine = lines[3];
        // The fifth line holds the UID when there is one; a line such as
        // "Deutschland" is none.
        const QString fifth = PaymentCode::compact(lines[4]);
        buyer.vatId = vatIdentifier(fifth) ? fifth : QString();
    }
    // Either source may leave the name blank; the header's customer name is then used, and
    // problems reports a name that is still empty.
    if (buyer.name.trimmed().isEmpty()) {
        buyer.name = doc.header.kunde;
    }
    buyer.name = buyer.name.simplified();
    buyer.street = buyer.street.simplified();
    // Compacted again so that a UID from the customer block has the same form as one taken from
    // the address block.
    buyer.vatId = PaymentCode::compact(buyer.vatId);
    std::tie(buyer.postcode, buyer.town) = postcodeAndTown(postcodeLine);
    // A non-blank country argument overrides the configured Land, which is otherwise assumed for
    // the buyer as well.
    buyer.country = country.trimmed().isEmpty() ? config.value(ConfigKey::Land).trimmed().toUpper()
                                                : country.trimmed().toUpper();
    return buyer;
}

// A missing or impossible part gives an invalid QDate, which both callers treat as no date.
QDate periodDate(const QString& day, const QString& month, const QString& year) {
    return QDate(static_cast<int>(NumberText::readInt(year)),
                 static_cast<int>(NumberText::readInt(month)),
                 static_cast<int>(NumberText::readInt(day)));
}

QString ibanOf(const ConfigStore& config) {
    // An empty result means no IBAN is configured: settlement then writes no payment means, and
    // problems skips the IBAN check.
    return PaymentCode::compact(config.value(ConfigKey::IBAN));
}

// An allowance (a price reduction, a deduction) or a charge (a surcharge) of
// the whole invoice.
struct AllowanceCharge {
    // Set from the sign of the row's amount, not its row type: a positive amount is a charge, a
    // negative one an allowance.
    bool charge = false;
    qint64 amount = 0;  // cents, above 0
    QString reason;
    bool finer = false;  // calculated with more decimals than printed in the sum
};

// What the invoice sums up: its lines' total, its allowances and charges and
// the printed net, VAT and gross amounts.
struct Totals {
    // Cents of all Position rows above the final sum, each rounded as printed.
    qint64 lines = 0;
    QList<AllowanceCharge> adjustments;
    // net and gross are the cents of the printed final-sum texts, and vat is their difference.
    qint64 net = 0;
    qint64 vat = 0;
    qint64 gross = 0;

    qint64 allowances() const { return sum(false); }
    qint64 charges() const { return sum(true); }

  private:
    // Adds the amounts of one kind; since every amount is kept above 0, both allowances() and
    // charges() are never negative.
    qint64 sum(bool charge) const {
        qint64 total = 0;
        for (const AllowanceCharge& a : adjustments) {
            if (a.charge == charge) {
                total += a.amount;
            }
        }
        return total;
    }
};

Totals totalsOf(const CQuabexDoc& doc) {
    Totals totals;
    // Only rows above the last final sum count; positions after it are ignored here and reported
    // by problems.
    const int last = doc.lastFinalSum();
    for (int r = 0; r < last; ++r) {
        const Row& row = doc.rows.at(r);
        if (row.is(RowType::Position)) {
            totals.lines += cents(row.cell(Col::Gesamt));
        } else if (row.is(RowType::Preisnachlass) || row.is(RowType::Abschlag)) {
            const qint64 amount = cents(row.cell(Col::Gesamt));
            // A zero amount would be neither allowance nor charge, so the row is skipped.
            if (amount == 0) {
                continue;
            }
            QString reason = plain(row.cell(Col::Text));
            if (reason.isEmpty()) {
                // Without a text, the row type names the adjustment.
                reason = row.is(RowType::Abschlag) ? QStringLiteral("Abschlag")
                                                   : QStringLiteral("Preisnachlass");
            }
            totals.adjustments.append(
                {amount > 0, std::llabs(amount), reason, finerThanCents(row.cell(Col::Gesamt))});
        }
    }
    const Calculation::FinalSumTexts printed =
        Calculation::finalSumTexts(doc.rows.at(last).cell(Col::Gesamt), doc.header.mwst);
    totals.net = cents(printed.net);
    totals.gross = cents(printed.gross);
    // Taking VAT as the difference keeps net plus VAT equal to the gross to the cent.
    totals.vat = totals.gross - totals.net;
    // The printed net sums the amounts as calculated, the cost-index line with
    // three decimals; what the amounts rounded to cents miss goes to that line
    // (else to the last allowance or charge), so that the net is the printed
    // one to the cent and every other amount is the printed one.
    const qint64 rest = totals.net - (totals.lines - totals.allowances() + totals.charges());
    // Example: lines of 100000 cents and a finer allowance of 3013 cents give 96987; a printed net
    // of 96988 leaves a rest of 1, and the allowance becomes 3012.
    if (rest != 0 && !totals.adjustments.isEmpty()) {
        auto finer = std::find_if(totals.adjustments.rbegin(), totals.adjustments.rend(),
                                  [](const AllowanceCharge& a) { return a.finer; });
        AllowanceCharge& lastOne =
            finer != totals.adjustments.rend() ? *finer : totals.adjustments.last();
        lastOne.amount += lastOne.charge ? rest : -rest;
        // A correction larger than the amount turns it into the other kind: an allowance of 1 cent
        // with a rest of 3 becomes a charge of 2 cents.
        if (lastOne.amount < 0) {
            lastOne.charge = !lastOne.charge;
            lastOne.amount = -lastOne.amount;
        }
    }
    return totals;
}

// Holds the document, the configuration and the values derived once in the constructor, and writes
// the XML in one pass into bytes_; the free function write builds a fresh Writer for each call.
class Writer {
  public:
    Writer(const CQuabexDoc& doc, const ConfigStore& config, const QString& country)
        : doc_(doc),
          config_(config),
          buyer_(buyerOf(doc, config, country)),
          totals_(totalsOf(doc)),
          currency_(config.value(ConfigKey::WaehrungISO).trimmed().toUpper()) {
        // A rate of 0 is treated as reverse charge with category AE; any other rate is standard
        // category S. rateText_ is "20" for 20.00 and "14.5" for 14.50.
        const double rate = NumberText::read(doc.header.mwst);
        reverseCharge_ = rate == 0.0;
        category_ = reverseCharge_ ? QStringLiteral("AE") : QStringLiteral("S");
        rateText_ = decimalText(rate, 2);
        xml_.setAutoFormatting(true);
        xml_.setAutoFormattingIndent(2);
    }

    QByteArray write() {
        // Namespaces declared before the root start tag are placed on the root, so every element
        // below uses the prefixes.
        xml_.writeStartDocument();
        xml_.writeNamespace(kRsm, QStringLiteral("rsm"));
        xml_.writeNamespace(kRam, QStringLiteral("ram"));
        xml_.writeNamespace(kUdt, QStringLiteral("udt"));
        xml_.writeNamespace(kQdt, QStringLiteral("qdt"));
        xml_.writeStartElement(kRsm, QStringLiteral("CrossIndustryInvoice"));

        xml_.writeStartElement(kRsm, QStringLiteral("ExchangedDocumentContext"));
        xml_.writeStartElement(kRam, QStringLiteral("GuidelineSpecifiedDocumentContextParameter"));
        ram(QStringLiteral("ID"), QStringLiteral("urn:cen.eu:en16931:2017"));
        xml_.writeEndElement();
        xml_.writeEndElement();

        // These calls follow the element order of the CII schema; reordering them produces
        // elements out of the schema's sequence.
        document();

        xml_.writeStartElement(kRsm, QStringLiteral("SupplyChainTradeTransaction"));
        lines();
        agreement();
        delivery();
        settlement();
        xml_.writeEndElement();

        xml_.writeEndElement();
        xml_.writeEndDocument();
        // bytes_ holds everything xml_ wrote, because xml_ was constructed on it.
        return bytes_;
    }

  private:
    void ram(const QString& name, const QString& text) { xml_.writeTextElement(kRam, name, text); }
    // Used for optional elements: an empty text writes nothing rather than an empty element.
    void ramIf(const QString& name, const QString& text) {
        if (!text.isEmpty()) {
            ram(name, text);
        }
    }
    void start(const QString& name) { xml_.writeStartElement(kRam, name); }
    void end() { xml_.writeEndElement(); }
    // Format code 102 denotes the yyyyMMdd text that dateText produces.
    void date(const QString& name, const QDate& value) {
        start(name);
        xml_.writeStartElement(kUdt, QStringLiteral("DateTimeString"));
        xml_.writeAttribute(QStringLiteral("format"), QStringLiteral("102"));
        xml_.writeCharacters(dateText(value));
        xml_.writeEndElement();
        end();
    }
    void indicator(const QString& name, bool value) {
        start(name);
        xml_.writeTextElement(kUdt, QStringLiteral("Indicator"),
                              value ? QStringLiteral("true") : QStringLiteral("false"));
        end();
    }
    // Children come in schema order. Lines and allowances pass no amounts, so they write only
    // TypeCode, CategoryCode and the rate; the header passes VAT and net, which adds both amounts
    // and, under reverse charge, the exemption reason and code.
    void tax(const std::optional<qint64>& calculated, const std::optional<qint64>& basis) {
        if (calculated) {
            ram(QStringLiteral("CalculatedAmount"), amountText(*calculated));
        }
        ram(QStringLiteral("TypeCode"), QStringLiteral("VAT"));
        if (calculated && reverseCharge_) {
            ram(QStringLiteral("ExemptionReason"), kReverseCharge);
        }
        if (basis) {
            ram(QStringLiteral("BasisAmount"), amountText(*basis));
        }
        ram(QStringLiteral("CategoryCode"), category_);
        if (calculated && reverseCharge_) {
            ram(QStringLiteral("ExemptionReasonCode"), QStringLiteral("VATEX-EU-AE"));
        }
        ram(QStringLiteral("RateApplicablePercent"), rateText_);
    }

    void document() {
        xml_.writeStartElement(kRsm, QStringLiteral("ExchangedDocument"));
        ram(QStringLiteral("ID"), doc_.header.fortlaufendeNummer.trimmed());
        // 380 is the UNTDID code of a commercial invoice.
        ram(QStringLiteral("TypeCode"), QStringLiteral("380"));
        date(QStringLiteral("IssueDateTime"), doc_.header.datum);
        // The text rows of the invoice, in their order.
        for (int r = 0; r < doc_.rowCount(); ++r) {
            const Row& row = doc_.rows.at(r);
            const QString text = plain(row.cell(Col::Text));
            // Unlike the sums, the notes come from all rows, including those after the final sum.
            if (row.is(RowType::Text) && !text.isEmpty()) {
                start(QStringLiteral("IncludedNote"));
                ram(QStringLiteral("Content"), text);
                end();
            }
        }
        xml_.writeEndElement();
    }

    void lines() {
        const int last = doc_.lastFinalSum();
        int number = 0;
        // Only Position rows above the final sum become lines; number counts them alone, so line
        // IDs run 1, 2, 3 without gaps for other rows.
        for (int r = 0; r < last; ++r) {
            const Row& row = doc_.rows.at(r);
            if (!row.is(RowType::Position)) {
                continue;
            }
            double quantity = NumberText::read(row.cell(Col::Anzahl));
            double price = NumberText::read(row.cell(Col::EHPreis));
            // A price is never negative; a credit goes by its quantity.
            if (price < 0.0) {
                // Example: a price of -50 with quantity 2 becomes price 50 and quantity -2, which
                // keeps the product and the sign of the line total.
                price = -price;
                quantity = -quantity;
            }
            const QString unit = plain(row.cell(Col::Einheit));
            // Known units map to their codes, and anything else falls back to C62.
            const QString code = unitCode(unit);
            start(QStringLiteral("IncludedSupplyChainTradeLineItem"));
            start(QStringLiteral("AssociatedDocumentLineDocument"));
            ram(QStringLiteral("LineID"), QString::number(++number));
            // An unmapped, non-empty unit keeps its typed name in a note; a mapped one such as
            // "Stk" becomes H87 and needs no note.
            if (code == QLatin1String("C62") && !unit.isEmpty()) {
                start(QStringLiteral("IncludedNote"));
                ram(QStringLiteral("Content"), QStringLiteral("Einheit: ") + unit);
                end();
            }
            end();
            start(QStringLiteral("SpecifiedTradeProduct"));
            // The Pos cell becomes the seller's item ID when it is not empty.
            ramIf(QStringLiteral("SellerAssignedID"), plain(row.cell(Col::Pos)));
            ram(QStringLiteral("Name"), itemName(row));
            end();
            start(QStringLiteral("SpecifiedLineTradeAgreement"));
            start(QStringLiteral("NetPriceProductTradePrice"));
            // Up to four decimals with trailing zeros dropped: 12.5 gives "12.5".
            ram(QStringLiteral("ChargeAmount"), decimalText(price, 4));
            end();
            end();
            start(QStringLiteral("SpecifiedLineTradeDelivery"));
            xml_.writeStartElement(kRam, QStringLiteral("BilledQuantity"));
            xml_.writeAttribute(QStringLiteral("unitCode"), code);
            xml_.writeCharacters(decimalText(quantity, 4));
            xml_.writeEndElement();
            end();
            start(QStringLiteral("SpecifiedLineTradeSettlement"));
            start(QStringLiteral("ApplicableTradeTax"));
            tax(std::nullopt, std::nullopt);
            end();
            start(QStringLiteral("SpecifiedTradeSettlementLineMonetarySummation"));
            // The line total is the row's printed amount, not quantity times price, so the lines
            // add up to totals_.lines in the header summation.
            ram(QStringLiteral("LineTotalAmount"), amountText(cents(row.cell(Col::Gesamt))));
            end();
            end();
            end();
        }
    }

    static QString itemName(const Row& row) {
        const QString text = plain(row.cell(Col::Text));
        // Falls back to the Pos cell; problems reports rows where both are empty.
        return text.isEmpty() ? plain(row.cell(Col::Pos)) : text;
    }

    void address(const QString& postcode, const QString& street, const QString& town,
                 const QString& country) {
        start(QStringLiteral("PostalTradeAddress"));
        ramIf(QStringLiteral("PostcodeCode"), postcode);
        ramIf(QStringLiteral("LineOne"), street);
        ramIf(QStringLiteral("CityName"), town);
        // CountryID is always written; the other parts only when present.
        ram(QStringLiteral("CountryID"), country);
        end();
    }

    void vatId(const QString& id) {
        start(QStringLiteral("SpecifiedTaxRegistration"));
        xml_.writeStartElement(kRam, QStringLiteral("ID"));
        // Scheme VA marks a VAT identification number.
        xml_.writeAttribute(QStringLiteral("schemeID"), QStringLiteral("VA"));
        xml_.writeCharacters(id);
        xml_.writeEndElement();
        end();
    }

    void agreement() {
        start(QStringLiteral("ApplicableHeaderTradeAgreement"));
        // Configuration values are simplified, so stray blanks and line breaks vanish.
        const auto value = [this](ConfigKey key) { return config_.value(key).simplified(); };
        start(QStringLiteral("SellerTradeParty"));
        ram(QStringLiteral("Name"), value(ConfigKey::Firmenname));
        // A legal organisation is written only when Firmenbuch is set.
        if (!value(ConfigKey::Firmenbuch).isEmpty()) {
            start(QStringLiteral("SpecifiedLegalOrganization"));
            ram(QStringLiteral("ID"), value(ConfigKey::Firmenbuch));
            end();
        }
        const QString phone = value(ConfigKey::Telefon);
        const QString email = value(ConfigKey::Email);
        if (!phone.isEmpty() || !email.isEmpty()) {
            start(QStringLiteral("DefinedTradeContact"));
            if (!phone.isEmpty()) {
                start(QStringLiteral("TelephoneUniversalCommunication"));
                ram(QStringLiteral("CompleteNumber"), phone);
                end();
            }
            if (!email.isEmpty()) {
                start(QStringLiteral("EmailURIUniversalCommunication"));
                ram(QStringLiteral("URIID"), email);
                end();
            }
            end();
        }
        address(value(ConfigKey::PLZ), value(ConfigKey::Anschrift), value(ConfigKey::Ort),
                value(ConfigKey::Land).toUpper());
        // The email appears twice: in the contact above, and as the seller's electronic address
        // with scheme EM.
        if (!email.isEmpty()) {
            start(QStringLiteral("URIUniversalCommunication"));
            xml_.writeStartElement(kRam, QStringLiteral("URIID"));
            xml_.writeAttribute(QStringLiteral("schemeID"), QStringLiteral("EM"));
            xml_.writeCharacters(email);
            xml_.writeEndElement();
            end();
        }
        // The seller's UID is always written; problems reports it when it is empty or has the
        // wrong shape.
        vatId(PaymentCode::compact(value(ConfigKey::ATU)));
        end();

        start(QStringLiteral("BuyerTradeParty"));
        ram(QStringLiteral("Name"), buyer_.name);
        address(buyer_.postcode, buyer_.street, buyer_.town, buyer_.country);
        // A buyer UID is written only when one was found; problems requires it for a rate of 0.
        if (!buyer_.vatId.isEmpty()) {
            vatId(buyer_.vatId);
        }
        end();

        // The client's order number.
        const QString order = doc_.header.spezialinfo[2].trimmed();
        // Written only when header.ww is set and the third special info is non-blank.
        if (doc_.header.ww && !order.isEmpty()) {
            start(QStringLiteral("BuyerOrderReferencedDocument"));
            ram(QStringLiteral("IssuerAssignedID"), order);
            end();
        }
        end();
    }

    void delivery() {
        start(QStringLiteral("ApplicableHeaderTradeDelivery"));
        // The site text serves as both party name and address line; its country is the seller's
        // configured Land, not the buyer's.
        const QString site = doc_.header.baustelle.simplified();
        if (!site.isEmpty()) {
            start(QStringLiteral("ShipToTradeParty"));
            ram(QStringLiteral("Name"), site);
            start(QStringLiteral("PostalTradeAddress"));
            ram(QStringLiteral("LineOne"), site);
            ram(QStringLiteral("CountryID"), config_.value(ConfigKey::Land).trimmed().toUpper());
            end();
            end();
        }
        // The delivery element is written even without a site.
        end();
    }

    void settlement() {
        start(QStringLiteral("ApplicableHeaderTradeSettlement"));
        // PaymentReference comes from the document title.
        ram(QStringLiteral("PaymentReference"), doc_.title().simplified());
        ram(QStringLiteral("InvoiceCurrencyCode"), currency_);
        const QString iban = ibanOf(config_);
        // Payment means 58, a SEPA credit transfer, is written only when an IBAN is configured;
        // the BIC inside it is optional.
        if (!iban.isEmpty()) {
            start(QStringLiteral("SpecifiedTradeSettlementPaymentMeans"));
            ram(QStringLiteral("TypeCode"), QStringLiteral("58"));
            start(QStringLiteral("PayeePartyCreditorFinancialAccount"));
            ram(QStringLiteral("IBANID"), iban);
            end();
            const QString bic = PaymentCode::compact(config_.value(ConfigKey::BIC));
            if (!bic.isEmpty()) {
                start(QStringLiteral("PayeeSpecifiedCreditorFinancialInstitution"));
                ram(QStringLiteral("BICID"), bic);
                end();
            }
            end();
        }
        start(QStringLiteral("ApplicableTradeTax"));
        // One tax breakdown covers the whole invoice, because the document has a single rate: its
        // basis is the net and its amount the VAT.
        tax(totals_.vat, totals_.net);
        end();

        const PeriodParts& p = doc_.header.zeitraum;
        // Built from the typed parts, not from the stored period text.
        const QDate from = periodDate(p.vonTag, p.vonMonat, p.vonJahr);
        const QDate to = periodDate(p.bisTag, p.bisMonat, p.bisJahr);
        // The period is written when either end forms a valid date, and it contains only the valid
        // ends.
        if (from.isValid() || to.isValid()) {
            start(QStringLiteral("BillingSpecifiedPeriod"));
            if (from.isValid()) {
                date(QStringLiteral("StartDateTime"), from);
            }
            if (to.isValid()) {
                date(QStringLiteral("EndDateTime"), to);
            }
            end();
        }

        for (const AllowanceCharge& a : totals_.adjustments) {
            start(QStringLiteral("SpecifiedTradeAllowanceCharge"));
            indicator(QStringLiteral("ChargeIndicator"), a.charge);
            ram(QStringLiteral("ActualAmount"), amountText(a.amount));
            ram(QStringLiteral("Reason"), a.reason);
            start(QStringLiteral("CategoryTradeTax"));
            tax(std::nullopt, std::nullopt);
            end();
            end();
        }

        // The days feed both the terms text and the due date: an issue date of 10 March plus 14
        // days gives 24 March.
        const int days =
            static_cast<int>(NumberText::readInt(config_.value(ConfigKey::Zahlungsziel)));
        start(QStringLiteral("SpecifiedTradePaymentTerms"));
        ram(QStringLiteral("Description"),
            QStringLiteral("Zahlbar innerhalb von %1 Tagen ohne Abzug.").arg(days));
        date(QStringLiteral("DueDateDateTime"), doc_.header.datum.addDays(days));
        end();

        start(QStringLiteral("SpecifiedTradeSettlementHeaderMonetarySummation"));
        ram(QStringLiteral("LineTotalAmount"), amountText(totals_.lines));
        // Charge and allowance totals appear only when non-zero, matching the adjustment elements
        // written above.
        if (totals_.charges() != 0) {
            ram(QStringLiteral("ChargeTotalAmount"), amountText(totals_.charges()));
        }
        if (totals_.allowances() != 0) {
            ram(QStringLiteral("AllowanceTotalAmount"), amountText(totals_.allowances()));
        }
        ram(QStringLiteral("TaxBasisTotalAmount"), amountText(totals_.net));
        // TaxTotalAmount is the only amount here that carries the currency attribute.
        xml_.writeStartElement(kRam, QStringLiteral("TaxTotalAmount"));
        xml_.writeAttribute(QStringLiteral("currencyID"), currency_);
        xml_.writeCharacters(amountText(totals_.vat));
        xml_.writeEndElement();
        ram(QStringLiteral("GrandTotalAmount"), amountText(totals_.gross));
        // The due amount equals the gross because no prepaid amount is written.
        ram(QStringLiteral("DuePayableAmount"), amountText(totals_.gross));
        end();
        end();
    }

    const CQuabexDoc& doc_;
    const ConfigStore& config_;
    const Buyer buyer_;
    const Totals totals_;
    const QString currency_;
    bool reverseCharge_ = false;
    QString category_;
    QString rateText_;
    QByteArray bytes_;
    QXmlStreamWriter xml_{&bytes_};
};

}  // namespace

QString unitCode(const QString& unit) {
    static const QHash<QString, QString> codes = {
        {QStringLiteral("m2"), QStringLiteral("MTK")},
        {QStringLiteral("m²"), QStringLiteral("MTK")},
        {QStringLiteral("m"), QStringLiteral("MTR")},
        {QStringLiteral("lfm"), QStringLiteral("MTR")},
        {QStringLiteral("m3"), QStringLiteral("MTQ")},
        {QStringLiteral("m³"), QStringLiteral("MTQ")},
        {QStringLiteral("st"), QStringLiteral("H87")},
        {QStringLiteral("stk"), QStringLiteral("H87")},
        {QStringLiteral("stück"), QStringLiteral("H87")},
        {QStringLiteral("h"), QStringLiteral("HUR")},
        {QStringLiteral("std"), QStringLiteral("HUR")},
        {QStringLiteral("pa"), QStringLiteral("LS")},
        {QStringLiteral("psch"), QStringLiteral("LS")},
        {QStringLiteral("kg"), QStringLiteral("KGM")},
        {QStringLiteral("t"), QStringLiteral("TNE")},
        {QStringLiteral("l"), QStringLiteral("LTR")},
    };
    // Lowercased and simplified, with one trailing dot dropped: "Stk." and "STK" both give H87,
    // "m²" gives MTK, and an empty or unknown unit gives C62.
    QString key = unit.simplified().toLower();
    if (key.endsWith(QLatin1Char('.'))) {
        key.chop(1);
    }
    return codes.value(key, QStringLiteral("C62"));
}

QStringList problems(const CQuabexDoc& doc, const ConfigStore& config,
                     const QString& buyerCountry) {
    // Every check runs and adds its own German message, so the caller sees all findings at once;
    // an empty list means none were found.
    QStringList found;
    const DocumentHeader& h = doc.header;
    if (!h.rechnung) {
        found.append(QStringLiteral("Nur Rechnungen können E-Rechnungen werden."));
    }
    if (h.fortlaufendeNummer.trimmed().isEmpty()) {
        found.append(QStringLiteral("Die Rechnung hat keine fortlaufende Nummer."));
    }
    if (!h.datum.isValid()) {
        found.append(QStringLiteral("Die Rechnung hat kein Datum."));
    }
    const int last = doc.lastFinalSum();
    // A missing final sum is reported here; the row checks below then treat every position as
    // standing above it, and the no-position message is suppressed.
    if (last < 0) {
        found.append(QStringLiteral("Die Rechnung hat keine Endsumme."));
    }
    const auto value = [&config](ConfigKey key) { return config.value(key).simplified(); };
    if (value(ConfigKey::Firmenname).isEmpty()) {
        found.append(QStringLiteral("Der Firmenname fehlt in der Konfiguration."));
    }
    // Reported only when both postcode and town are missing.
    if (value(ConfigKey::PLZ).isEmpty() && value(ConfigKey::Ort).isEmpty()) {
        found.append(QStringLiteral("Postleitzahl und Ort der Firma fehlen in der Konfiguration."));
    }
    const QString country = value(ConfigKey::Land).toUpper();
    if (!countryCode(country)) {
        found.append(
            QStringLiteral("Das Land der Firma (\"%1\") ist kein Ländercode wie AT oder DE.")
                .arg(value(ConfigKey::Land)));
    }
    const QString atu = PaymentCode::compact(value(ConfigKey::ATU));
    if (atu.isEmpty()) {
        found.append(QStringLiteral("Die UID-Nummer der Firma (ATU) fehlt in der Konfiguration."));
    } else if (!vatIdentifier(atu)) {
        found.append(QStringLiteral("Die UID-Nummer der Firma (\"%1\") ist keine UID-Nummer wie "
                                    "ATU12345678.")
                         .arg(value(ConfigKey::ATU)));
    }
    static const QRegularExpression currencyCode(QStringLiteral("^[A-Z]{3}$"));
    // Three capital letters after uppercasing, so "eur" passes; the writer uppercases the same
    // value.
    if (!currencyCode.match(value(ConfigKey::WaehrungISO).toUpper()).hasMatch()) {
        found.append(QStringLiteral("Die Währung (\"%1\") ist kein Währungscode wie EUR.")
                         .arg(value(ConfigKey::WaehrungISO)));
    }
    const QString iban = ibanOf(config);
    if (!iban.isEmpty() && !PaymentCode::ibanValid(iban)) {
        found.append(QStringLiteral("Die IBAN der Konfiguration ist ungültig."));
    }
    bool daysOk = false;
    // Strict toInt: the value is simplified first, but "14 Tage" still fails, and negative days
    // are rejected.
    const int days = value(ConfigKey::Zahlungsziel).toInt(&daysOk);
    if (!daysOk || days < 0) {
        found.append(QStringLiteral("Das Zahlungsziel (\"%1\") ist keine Anzahl von Tagen.")
                         .arg(value(ConfigKey::Zahlungsziel)));
    }

    // The buyer is derived exactly as Writer derives it, with the same country argument.
    const Buyer buyer = buyerOf(doc, config, buyerCountry);
    if (buyer.name.isEmpty()) {
        found.append(QStringLiteral("Der Name des Kunden fehlt."));
    }
    if (buyer.street.isEmpty() && buyer.postcode.isEmpty() && buyer.town.isEmpty()) {
        found.append(QStringLiteral("Die Anschrift des Kunden fehlt."));
    }
    if (!countryCode(buyer.country)) {
        found.append(
            QStringLiteral("Das Land des Kunden (\"%1\") ist kein Ländercode wie AT oder DE.")
                .arg(buyer.country));
    }
    if (!buyer.vatId.isEmpty() && !vatIdentifier(buyer.vatId)) {
        found.append(QStringLiteral("Die UID-Nummer des Kunden (\"%1\") ist keine UID-Nummer "
                                    "wie ATU12345678.")
                         .arg(buyer.vatId));
    }
    // Commas are turned into points before isNumber, because it reads the C locale.
    if (h.mwst.trimmed().isEmpty() || !isNumber(NumberText::commaToPoint(h.mwst)) ||
        NumberText::read(h.mwst) < 0.0) {
        found.append(QStringLiteral("Der Steuersatz (\"%1\") ist keine Zahl.").arg(h.mwst));
    } else if (NumberText::read(h.mwst) == 0.0 && buyer.vatId.isEmpty()) {
        found.append(QStringLiteral(
            "Ein Steuersatz von 0 % geht nur bei Übergang der Steuerschuld und verlangt die "
            "UID-Nummer des Kunden."));
    }
    const QDate from = periodDate(h.zeitraum.vonTag, h.zeitraum.vonMonat, h.zeitraum.vonJahr);
    const QDate to = periodDate(h.zeitraum.bisTag, h.zeitraum.bisMonat, h.zeitraum.bisJahr);
    // Checked only when both ends are valid dates.
    if (from.isValid() && to.isValid() && to < from) {
        found.append(QStringLiteral("Der Ausführungszeitraum endet vor seinem Beginn."));
    }

    int lines = 0;
    for (int r = 0; r < doc.rowCount(); ++r) {
        const Row& row = doc.rows.at(r);
        if (!row.is(RowType::Position)) {
            continue;
        }
        // Row numbers in the messages are one-based: the row at index 4 is reported as "Zeile 5".
        if (last >= 0 && r > last) {
            found.append(
                QStringLiteral("Zeile %1: Die Position steht nach der Endsumme.").arg(r + 1));
            // A position after the final sum is reported once, then neither checked further nor
            // counted.
            continue;
        }
        ++lines;
        if (!isNumber(row.cell(Col::Anzahl))) {
            found.append(QStringLiteral("Zeile %1: Die Position hat keine Menge.").arg(r + 1));
        }
        if (plain(row.cell(Col::Text)).isEmpty() && plain(row.cell(Col::Pos)).isEmpty()) {
            found.append(QStringLiteral("Zeile %1: Die Position hat keinen Text.").arg(r + 1));
        }
    }
    if (lines == 0 && last >= 0) {
        found.append(QStringLiteral("Die Rechnung hat keine Position."));
    }
    return found;
}

QString refusal(const QStringList& problems) {
    // Two problems A and B give the header line followed by "- A" and "- B", each on its own line.
    return QStringLiteral("Das Dokument kann keine E-Rechnung werden:\n- ") +
           problems.join(QStringLiteral("\n- "));
}

QByteArray write(const CQuabexDoc& doc, const ConfigStore& config, const QString& buyerCountry) {
    return Writer(doc, config, buyerCountry).write();
}

QString storedBuyerCountry(const CQuabexDoc& doc, const ConfigStore& config) {
    const int index = doc.header.indexKunde;
    // An index of 0 or less means no stored customer; the empty result lets the configured country
    // apply in buyerOf.
    if (index <= 0) {
        return QString();
    }
    // The German text is the message passed to readDatabase for a failed read.
    return readDatabase<QString>(
        config.databasePath(), QStringLiteral("Das Land des Kunden konnte nicht gelesen werden."),
        [index](DbConnection& c) { return CustomerRegister(c).country(index); });
}

}  // namespace CiiInvoice
