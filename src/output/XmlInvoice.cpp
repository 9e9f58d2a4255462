/*
 * Builds the XML invoice or quote of a document as text with tab indents and CRLF line ends, then
 * encodes it and writes it atomically. Writer collects the lines and remembers the first text the
 * encoding cannot hold. build writes the header, detail, discount, site-setup, cost-index and sum
 * sections in that fixed order, and write refuses to store the file when Writer reported such a
 * text. Problems reach the user as UserPrompts messages, and write returns the path only when the
 * file was written.
 */
#include "output/XmlInvoice.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "app/ConfigStore.h"
#include "common/GermanDate.h"
#include "common/NumberText.h"
#include "common/TextFile.h"
#include "common/UserPrompts.h"
#include "document/CQuabexDoc.h"
#include "document/ClientReference.h"

namespace XmlInvoice {

namespace {

// A position row with one of these codes goes into the site-setup section instead of the detail
// rows; when several match, only the last is written there, yet each one counts in the total.
const QStringList kSiteSetupCodes = {QStringLiteral("01.01010"), QStringLiteral("01.01020"),
                                     QStringLiteral("01.01030"), QStringLiteral("01.01040")};

// Every text goes into the file escaped, so no "<" or "&" typed anywhere can
// break the file or add elements; plain texts come out unchanged.
QString escaped(QString text) {
    // The ampersand goes first, so the "&" of the entities added after it is not escaped again:
    // "A&B<" becomes "A&amp;B&lt;".
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return text;
}

QString money(double value) {
    // Fixed point with a dot and two decimals, whatever the locale: 1234.5 gives "1234.50".
    return QString::number(value, 'f', 2);
}

// A text as the file takes it: control characters that XML does not allow
// (a vertical tab pasted from a word processor, a form feed) become blanks.
QString withoutControlCharacters(QString text) {
    for (QChar& c : text) {
        // Tab, carriage return and line feed are the only characters below 0x20 that are kept.
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') {
            c = u' ';
        }
    }
    return text;
}

class Writer {
  public:
    // Tag names are written unescaped, so only literal names belong here.
    void open(int level, const char* name) {
        line(level, QStringLiteral("<%1>").arg(QLatin1String(name)));
    }
    void close(int level, const char* name) {
        line(level, QStringLiteral("</%1>").arg(QLatin1String(name)));
    }
    // An element with content; the trailing text follows the closing tag.
    void element(int level, const char* name, const QString& value,
                 const QString& trailing = QString()) {
        // Control characters are replaced before the check and the escaping, so the check and the
        // message see the text as it is written.
        const QString text = withoutControlCharacters(value);
        noteUnencodable(name, text);
        line(level,
             QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), escaped(text)) + trailing);
    }
    // The first text the file cannot hold as it is, in a German sentence;
    // empty when it holds every text.
    const QString& problem() const { return problem_; }
    // Appended as is, without indent, line end, escaping or encoding check.
    void raw(const QString& text) { text_ += text; }
    const QString& text() const { return text_; }

  private:
    // The file is Windows-1252: a character it cannot hold would turn into
    // "?", and the invoice sent would differ from the stored one.
    void noteUnencodable(const char* name, const QString& text) {
        // Only the first problem is kept; later texts are not checked.
        if (!problem_.isEmpty()) {
            return;
        }
        if (const std::optional<char32_t> character = TextFile::firstUnencodable(text)) {
            problem_ =
                QStringLiteral(
                    "Die XML-Datei wurde nicht geschrieben: Das Feld %1 (\"%2\") "
                    "enthält das Zeichen %3, das die Datei nicht "
                    "aufnehmen kann. Bitte ändern Sie den Text und schreiben Sie die "
                    "XML-Datei noch einmal.")
                    .arg(QLatin1String(name), text.left(40), TextFile::characterText(*character));
        }
    }

    void line(int level, const QString& content) {
        // Each level is one tab: level 2 puts two tabs before the content.
        text_ += QString(level, QLatin1Char('\t')) + content + QStringLiteral("\r\n");
    }
    QString text_;
    QString problem_;
};

std::optional<QDate> periodDate(const QString& text) {
    QString compact = text;
    // Blanks are removed before parsing, so a period typed with spaces around its dates still
    // parses.
    compact.remove(QLatin1Char(' '));
    const QDate date = GermanDate::parse(compact);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

QString dateText(const QDate& date) {
    return GermanDate::format(date);
}

void writeHeader(Writer& w, const CQuabexDoc& doc, const ConfigStore& config,
                 UserPrompts& prompts) {
    const DocumentHeader& h = doc.header;
    w.open(1, "header_sektion");
    w.element(2, "dokument_typ", h.rechnung ? QStringLiteral("rechnung") : QStringLiteral("anbot"));
    w.element(2, "rechnungs_datum", h.datum.toString(QStringLiteral("yyyyMMdd")));
    // The number, currency, period, order data and order sum are written for an invoice only; a
    // quote gets just the type, the date, the site and the two parties.
    if (h.rechnung) {
        w.element(2, "rechnungs_nummer", h.fortlaufendeNummer);
        w.element(2, "rechnungs_waehrung", config.value(ConfigKey::Waehrung));
        const QString& period = h.ausfuehrungszeitraum;
        // Split at the first dash; without a dash the whole text serves as both the start and the
        // end date.
        const qsizetype dash = period.indexOf(QLatin1Char('-'));
        const std::optional<QDate> from = periodDate(dash < 0 ? period : period.left(dash));
        const std::optional<QDate> to = periodDate(dash < 0 ? period : period.mid(dash + 1));
        w.open(2, "leistungs_zeitraum");
        if (from) {
            w.element(3, "datum_von", dateText(*from));
        }
        if (to) {
            w.element(3, "datum_bis", dateText(*to));
        }
        w.close(2, "leistungs_zeitraum");
        // A missing or unreadable date leaves its element out but does not stop the file; the user
        // is only told.
        if (!from || !to) {
            prompts.message(
                QStringLiteral("Fehler beim Speichern des Ausführungszeitraums in XML-Datei oder "
                               "Ausführungszeitraum fehlt"));
        }
        w.element(2, "bestell_datum", h.spezialinfo[1]);
        w.element(2, "auftrags_nummer", h.spezialinfo[2]);
        w.element(2, "auftrag_kennzahl", h.spezialinfo[3]);
        w.element(2, "meldungs_nummer", h.spezialinfo[4]);
        // The first special info holds both the kd_nummer and gt_nummer parts, split into two
        // elements here; the other four map one to one.
        const ClientReference::KdGtText kdGt =
            ClientReference::storedPartsOfSpezialinfo1(h.spezialinfo[0]);
        w.element(2, "kd_nummer", kdGt.kd);
        w.element(2, "gt_nummer", kdGt.gt);
        // Read as a number and written again with two decimals, whatever format was typed.
        w.element(2, "auftrags_summe", money(NumberText::read(h.auftragssumme)));
        w.element(2, "arbeitsbeginn", h.arbeitsbeginn);
    }
    w.element(2, "baustelle", h.baustelle);

    w.open(2, "rechnungsleger");
    w.open(3, "name_adresse");
    w.element(4, "name", config.value(ConfigKey::Firmenname));
    w.element(4, "strasse", config.value(ConfigKey::Anschrift));
    w.element(4, "postleitzahl", config.value(ConfigKey::PLZ));
    w.element(4, "ort", config.value(ConfigKey::Ort));
    w.element(4, "firmen_code", config.value(ConfigKey::Firmencode));
    w.close(3, "name_adresse");
    w.open(3, "bank_info");
    w.element(4, "kontonummer", config.value(ConfigKey::Kontonummer));
    w.element(4, "bankleitzahl", config.value(ConfigKey::Bankleitzahl));
    w.close(3, "bank_info");
    w.element(3, "umsatzsteuer_id", config.value(ConfigKey::ATU));
    w.element(3, "firmenbuch_nummer", config.value(ConfigKey::Firmenbuch));
    w.close(2, "rechnungsleger");

    const QString& postcode = doc.customer.postleitzahl;
    // The customer's postleitzahl field holds postcode and place: the text before the first blank
    // is the postcode, the rest from the blank on is the place; without a blank the place is
    // empty.
    const qsizetype blank = postcode.indexOf(QLatin1Char(' '));
    w.open(2, "leistungsempfaenger");
    w.open(3, "name_adresse");
    w.element(4, "name", doc.customer.kunde);
    w.element(4, "strasse", doc.customer.adresse);
    w.element(4, "postleitzahl", blank < 0 ? postcode : postcode.left(blank));
    w.element(4, "ort", blank < 0 ? QString() : postcode.mid(blank));
    w.close(3, "name_adresse");
    w.element(3, "umsatzsteuer_id", doc.customer.uid);
    w.element(3, "interne_referenz", h.zusatzinfo);
    w.close(2, "leistungsempfaenger");
    w.close(1, "header_sektion");
}

void writeDetailRow(Writer& w, int number, const QString& lv, const QString& text,
                    const QString& unit, const QStringList& amounts) {
    // Names in the order callers pass the seven amounts; amounts must hold at least seven entries.
    static const char* names[] = {
        "anzahl",          "lohn",          "sonstiges",         "einzel_preis",
        "positions_preis", "abschlag_lohn", "abschlag_sonstiges"};
    w.open(2, "zeile");
    w.element(3, "positions_nummer", QString::number(number));
    w.element(3, "LV_nummer", lv);
    w.element(3, "positionsbeschreibung", text);
    w.element(3, "masseeinheit", unit);
    for (int i = 0; i < 7; ++i) {
        w.element(3, names[i], amounts.at(i));
    }
    w.close(2, "zeile");
}

}  // namespace

QString fileName(const CQuabexDoc& doc) {
    QString number = doc.header.fortlaufendeNummer;
    // Characters a file name cannot hold are removed and the number is padded to five digits:
    // number "12/3" gives "00123", after the date and "_".
    for (QChar c : {QLatin1Char('\\'), QLatin1Char(':'), QLatin1Char('/'), QLatin1Char('%'),
                    QLatin1Char('"'), QLatin1Char('?'), QLatin1Char('!')}) {
        number.remove(c);
    }
    return doc.header.datum.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') +
           number.rightJustified(5, QLatin1Char('0')) + QStringLiteral(".xml");
}

QByteArray build(const CQuabexDoc& doc, const ConfigStore& config, UserPrompts& prompts,
                 QString* problem) {
    Writer w;
    w.raw(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                       "<!DOCTYPE dokument SYSTEM \"rechnung.dtd\"><dokument>\r\n"));
    writeHeader(w, doc, config, prompts);

    // total sums the Gesamt cells of every position row, site setup included, and of every
    // Abschlag row, cost index included; both sums sections are based on it.
    double total = 0.0;
    std::optional<Row> siteSetup;
    w.open(1, "detail_sektion");
    // Positions and text rows share this counter, so numbers run without gaps across both.
    int counter = 1;
    for (const Row& row : doc.rows) {
        if (row.is(RowType::Position)) {
            total += NumberText::read(row.cell(Col::Gesamt));
            if (kSiteSetupCodes.contains(row.cell(Col::Pos))) {
                siteSetup = row;
                continue;
            }
            writeDetailRow(w, counter++, row.cell(Col::Pos), row.cell(Col::Text),
                           row.cell(Col::Einheit),
                           {row.cell(Col::Anzahl), row.cell(Col::Lohn), row.cell(Col::Sonstiges),
                            row.cell(Col::EHPreis), row.cell(Col::Gesamt),
                            row.cell(Col::RabattLohn), row.cell(Col::RabattSonstiges)});
        } else if (row.is(RowType::Text)) {
            // A text row becomes a detail row with LV number "T", no unit and all seven amounts
            // zero.
            const QString zero = QStringLiteral("0");
            writeDetailRow(w, counter++, QStringLiteral("T"), row.cell(Col::Text), QString(),
                           {zero, zero, zero, zero, zero, zero, zero});
        }
    }
    w.close(1, "detail_sektion");

    std::optional<Row> costIndex;
    w.open(1, "abschlaggruppen_sektion");
    // Discount rows are numbered from 1 again.
    counter = 1;
    for (const Row& row : doc.rows) {
        if (!row.is(RowType::Abschlag)) {
            continue;
        }
        total += NumberText::read(row.cell(Col::Gesamt));
        // Only the last Abschlag row named exactly "Baukostenindex" goes into the cost-index
        // section, and it is kept out of the discount rows.
        if (row.cell(Col::Text) == QLatin1String("Baukostenindex")) {
            costIndex = row;
            continue;
        }
        w.open(2, "abschlag_zeile");
        w.element(3, "positions_nummer", QString::number(counter++));
        w.element(3, "LV_nummer", row.cell(Col::Text));
        // These two elements are followed by a blank on the same line.
        w.element(3, "abschlag_lohn", row.cell(Col::Lohn), QStringLiteral(" "));
        w.element(3, "abschlag_sonstiges", row.cell(Col::Sonstiges), QStringLiteral(" "));
        w.close(2, "abschlag_zeile");
    }
    w.close(1, "abschlaggruppen_sektion");

    if (siteSetup) {
        w.open(1, "baustelleneinrichtung_sektion");
        w.open(2, "baustellen_zeile");
        w.element(3, "positions_nummer", QStringLiteral("1"));
        w.element(3, "LV_nummer", siteSetup->cell(Col::Pos));
        w.element(3, "positionsbeschreibung", siteSetup->cell(Col::Text));
        w.element(3, "lohn", siteSetup->cell(Col::Lohn));
        w.element(3, "sonstiges", siteSetup->cell(Col::Sonstiges));
        w.element(3, "abschlag_lohn", siteSetup->cell(Col::RabattLohn));
        w.element(3, "abschlag_sonstiges", siteSetup->cell(Col::RabattSonstiges));
        w.close(2, "baustellen_zeile");
        w.close(1, "baustelleneinrichtung_sektion");
    }

    if (costIndex) {
        w.open(1, "bk_index_sektion");
        w.open(2, "bk_index_zeile");
        w.element(3, "positions_nummer", QStringLiteral("1"));
        // The cost-index amounts change sign: a Lohn cell reading -12.5 gives "12.50".
        w.element(3, "ind_lohn", money(-NumberText::read(costIndex->cell(Col::Lohn))));
        w.element(3, "ind_sonst", money(-NumberText::read(costIndex->cell(Col::Sonstiges))));
        w.open(3, "bk_zeitraum");
        // The index period comes from the document's cost index, not from its rows.
        w.element(3, "datum_von", dateText(doc.costIndex.von));
        w.element(3, "datum_bis", dateText(doc.costIndex.bis));
        w.close(3, "bk_zeitraum");
        w.close(2, "bk_index_zeile");
        w.close(1, "bk_index_sektion");
    }

    // Only the first Endsumme row from row 1 on is used; without one the file has no sums
    // sections.
    for (int r = 1; r < doc.rowCount(); ++r) {
        if (doc.rowType(r) != RowType::Endsumme) {
            continue;
        }
        const QString& rate = doc.header.mwst;
        // VAT is the rate applied to the summed total: rate 20 on a total of 1000 gives 200, with
        // two decimals.
        const QString vat = NumberText::format(NumberText::read(rate) * total / 100.0, 2);
        w.open(1, "summen_sektion");
        w.element(3, "gesamtsumme_betrag", money(total));
        w.element(3, "umsatzsteuer_prozent", rate);
        w.element(3, "umsatzsteuer_betrag", vat);
        w.close(1, "summen_sektion");
        w.open(1, "summen_sektion_nach_rabatt");
        // The final sum row's own cell as printed, while the VAT stays the one computed from
        // total.
        w.element(3, "gesamtsumme_betrag", doc.cell(r, Col::Gesamt));
        w.element(3, "umsatzsteuer_prozent", rate);
        w.element(3, "umsatzsteuer_betrag", vat);
        const double automaticRate =
            NumberText::read(NumberText::commaToPoint(doc.header.automatischerRabatt));
        w.element(3, "rabatt_betrag", NumberText::format(automaticRate * total / 100.0, 2));
        w.close(1, "summen_sektion_nach_rabatt");
        break;
    }
    w.close(0, "dokument");
    // The problem is taken after every element is written, so it covers the whole file; the bytes
    // are returned either way and the caller decides.
    if (problem) {
        *problem = w.problem();
    }
    return TextFile::encode(w.text());
}

QString write(const CQuabexDoc& doc, const ConfigStore& config, UserPrompts& prompts,
              const QString& outputPath) {
    QString path = outputPath;
    if (path.isEmpty()) {
        // Without an explicit path, the configured folder, resolved against the workspace, and
        // fileName() give it.
        const QString folder = config.workspace().resolve(config.value(ConfigKey::XMLVerzeichnis));
        if (folder.isEmpty()) {
            prompts.message(QStringLiteral(
                "Die XML-Datei wurde nicht gespeichert: In der Konfiguration ist kein "
                "XML-Verzeichnis eingetragen."));
            // An empty result means nothing was written, and the user has been given a message.
            return QString();
        }
        if (!QFileInfo(folder).isDir()) {
            prompts.message(
                QStringLiteral("Die XML-Datei wurde nicht gespeichert: Das XML-Verzeichnis %1 "
                               "existiert nicht.")
                    .arg(QDir::toNativeSeparators(folder)));
            return QString();
        }
        path = QDir(folder).filePath(fileName(doc));
    }
    QString problem;
    const QByteArray bytes = build(doc, config, prompts, &problem);
    // A text the encoding cannot hold stops the write, so no file with replaced characters is
    // stored.
    if (!problem.isEmpty()) {
        prompts.message(problem);
        return QString();
    }
    const QString error = TextFile::writeAtomically(path, bytes);
    if (!error.isEmpty()) {
        prompts.message(QStringLiteral("Die XML-Datei %1 konnte nicht geschrieben werden: %2")
                            .arg(QDir::toNativeSeparators(path), error));
        return QString();
    }
    return path;
}

}  // namespace XmlInvoice
