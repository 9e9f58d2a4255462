/*
 * Turns the lines of a form file into a FormFile. Each line is tried first against the numeric
 * keys, then, if none matched, against the text keys, and always against the font keys. A key only
 * matches when "=" follows it directly at the start of the line. Numbers are clamped and stored by
 * their Kind (y negated, distances absolute), and font lines become FormFont descriptions that
 * toFont turns into a QFont sized in tenths of a millimetre. FormFileReader picks the file from
 * the document header, resets its FormFile before every read, and reports a missing or non-text
 * file once until a read succeeds.
 */
#include "output/FormFile.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <algorithm>

#include "common/NumberText.h"
#include "common/TextFile.h"
#include "common/UserPrompts.h"
#include "document/CQuabexDoc.h"

namespace {

// How a numeric value is stored.
enum class Kind {
    X,         // as written
    Y,         // negative in the file, stored downwards
    Distance,  // a length or a distance from an edge: stored absolute
    Number,    // a flag or switch: as written
};

// Pairs a key as written in the file with how its number is stored; its position in kNumericKeys
// is its FormFile::Key value.
struct NumericKey {
    const char* name;
    Kind kind;
};

// Indexed by FormFile::Key.
constexpr NumericKey kNumericKeys[] = {
    {"EinzugPositionsbezeichnung", Kind::X},
    {"EinzugPositionstext", Kind::X},
    {"RechterRandPositionstext", Kind::X},
    {"RechterRandSummenspalte", Kind::X},
    {"Zeilenhoehe", Kind::Distance},
    {"EinzugEinheitspreis", Kind::X},
    {"EinzugAnzahl", Kind::X},
    {"RechterRand", Kind::X},
    {"RechterRandZwischensumme", Kind::X},
    {"EinzugZwischentext", Kind::X},
    {"RechterRandZwischentext", Kind::X},
    {"OberkanteUebertragUnten", Kind::Distance},
    {"OberkanteUebertragOben", Kind::Distance},
    {"VorschubErsteSeite", Kind::Distance},
    {"VorschubErsteZeile", Kind::Distance},
    {"AbstandTextPreis", Kind::Distance},
    {"AbstandBeschriftungPreis", Kind::Distance},
    {"Kopf.x", Kind::X},
    {"Kopf.y", Kind::Y},
    {"Datum.x", Kind::X},
    {"Datum.y", Kind::Y},
    {"Anschrift.x", Kind::X},
    {"Anschrift.y", Kind::Y},
    {"Titel.x", Kind::X},
    {"Titel.y", Kind::Y},
    {"Betreff.x", Kind::X},
    {"Betreff.y", Kind::Y},
    {"Ausfuehrung.x", Kind::X},
    {"Ausfuehrung.y", Kind::Y},
    {"Zusatzinfo.x", Kind::X},
    {"Zusatzinfo.y", Kind::Y},
    {"Formulardrucken", Kind::Number},
    {"Rasterzeichnen", Kind::Number},
    {"UntererRand", Kind::Distance},
    {"AbstandZwischenPositionen", Kind::Distance},
    {"RechterRandUebertrag", Kind::X},
    {"Dokumentennummer.x", Kind::X},
    {"Dokumentennummer.y", Kind::Y},
    {"Seitenzahl.x", Kind::X},
    {"Seitenzahl.y", Kind::Y},
    {"Fusszeile.x", Kind::X},
    {"Fusszeile.y", Kind::Y},
    {"Faltmarken", Kind::Number},
    {"Spezialinfo1.x", Kind::X},
    {"Spezialinfo1.y", Kind::Y},
    {"Spezialinfo2.x", Kind::X},
    {"Spezialinfo2.y", Kind::Y},
    {"Spezialinfo3.x", Kind::X},
    {"Spezialinfo3.y", Kind::Y},
    {"Spezialinfo4.x", Kind::X},
    {"Spezialinfo4.y", Kind::Y},
    {"Spezialinfo5.x", Kind::X},
    {"Spezialinfo5.y", Kind::Y},
    {"EinzugEndtext", Kind::X},
    {"RechterRandEndtext", Kind::X},
    {"EinzugAbschlag", Kind::X},
    {"AbstandRabattgruppenelemente", Kind::Distance},
    {"EinzugLohn", Kind::X},
    {"EinzugSonstiges", Kind::X},
    {"SeiteHoehe", Kind::Distance},
    {"SeiteBreite", Kind::Distance},
    {"DarstellungLohnSonstiges", Kind::Number},
    {"SpezialinfoBeschriften", Kind::Number},
    {"Kontonummer.x", Kind::X},
    {"Kontonummer.y", Kind::Y},
    {"BLZ.x", Kind::X},
    {"BLZ.y", Kind::Y},
    {"Institut.x", Kind::X},
    {"Institut.y", Kind::Y},
    {"Firmenbuch.x", Kind::X},
    {"Firmenbuch.y", Kind::Y},
    {"UID.x", Kind::X},
    {"UID.y", Kind::Y},
    {"Bitmap.x", Kind::X},
    {"Bitmap.y", Kind::Y},
    {"QRCode.x", Kind::X},
    {"QRCode.y", Kind::Y},
    {"QRCode.Breite", Kind::Distance},
};
// The table and the enum must have the same length and the same order, because keyName,
// takeNumeric and value() all use the enum value as the table index.
static_assert(std::size(kNumericKeys) == static_cast<size_t>(FormFile::Key::Count));

// Indexed by FormFile::Font.
constexpr const char* kFontKeys[] = {
    "SchriftartPosition",         "SchriftartEndsumme",    "SchriftartZwischentext",
    "SchriftartAdresse",          "SchriftartZusatzinfos", "SchriftartUeberschrift",
    "SchriftartZwischensumme",    "SchriftartUebertrag",   "SchriftartDatum",
    "SchriftartAnschrift",        "SchriftartBetrifft",    "SchriftartAusfuehrungszeit",
    "SchriftartZusatzinfo",       "SchriftartSeitenzahl",  "SchriftartFusszeile",
    "SchriftartDokumentennummer", "SchriftartAbschlag",    "SchriftartAbschlagUeberschrift",
};
static_assert(std::size(kFontKeys) == static_cast<size_t>(FormFile::Font::Count));

// Used by toFont when a described height is 0; it matches the 35 of the fallback description.
constexpr int kDefaultFontHeight = 35;

// Numbers of a form file are kept within what paper can have (100 m in
// tenths of a millimetre), so no later sum or negation overflows.
constexpr long long kLargestNumber = 1000000;
// Characters are at most a page high.
constexpr int kLargestFontHeight = 2970;

// Whatever readInt yields is clamped to ±kLargestNumber before the narrowing cast, so the result
// always fits an int and can still be negated (for example "5000000" gives 1000000).
int boundedNumber(const QString& text) {
    return static_cast<int>(std::clamp(NumberText::readInt(text), -kLargestNumber, kLargestNumber));
}

// The text after "key=" when the line starts with it.
std::optional<QString> valueOf(const QString& line, const char* key) {
    // Case-sensitive and untrimmed: "Zeilenhoehe=40;" gives "40;", "Zeilenhoehe=" gives an empty
    // text, and a bare "Zeilenhoehe" or "ZeilenhoeheX=1" gives nothing.
    const QLatin1String name(key);
    if (!line.startsWith(name) || line.size() <= name.size() || line.at(name.size()) != u'=') {
        return std::nullopt;
    }
    return line.mid(name.size() + 1);
}

// The text before the first ";"; nothing at all when there is no ";".
QString beforeSemicolon(const QString& value) {
    // "40;Kommentar" gives "40", but a value with no ";" gives an empty text, and takeNumeric
    // still marks its key present.
    const qsizetype semicolon = value.indexOf(u';');
    return semicolon < 0 ? QString() : value.left(semicolon);
}

// A form file is text: control characters other than a tab, a form feed or
// the end-of-file mark of old editors show a file of another kind.
bool looksLikeText(const QStringList& lines) {
    for (const QString& line : lines) {
        for (QChar c : line) {
            // The 0x1A end-of-file mark is allowed alongside tab and form feed; a single other
            // control character rejects the whole file.
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\f' && c.unicode() != 0x1A) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// --- FormFont ---

FormFont FormFont::parse(const QString& description) {
    // The eight pointers are filled in order, so "35,0,0,0,400,0,0,0,Arial" gives height 35,
    // weight 400 and face "Arial".
    FormFont described;
    std::array<int*, 8> numbers = {
        &described.height, &described.width,  &described.escapement, &described.orientation,
        &described.weight, &described.italic, &described.underline,  &described.strikeout};
    qsizetype pos = 0;
    for (int* number : numbers) {
        const qsizetype comma = description.indexOf(u',', pos);
        // For example "35,0" sets height 35 and width 0, leaves the other six at their default 0,
        // and ends with an empty face.
        if (comma < 0) {
            // A cut-short description: what is there counts, no face.
            *number = boundedNumber(description.mid(pos));
            pos = description.size();
            break;
        }
        *number = boundedNumber(description.mid(pos, comma - pos));
        pos = comma + 1;
    }
    // Everything after the eighth comma is the face, so commas inside a face name stay part of it.
    described.face = description.mid(pos).trimmed();
    // The key is built from the bounded numbers and the trimmed face, so descriptions that differ
    // only in spaces around the face or in out-of-range numbers compare equal.
    described.key = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
                        .arg(described.height)
                        .arg(described.width)
                        .arg(described.escapement)
                        .arg(described.orientation)
                        .arg(described.weight)
                        .arg(described.italic)
                        .arg(described.underline)
                        .arg(described.strikeout)
                        .arg(described.face);
    return described;
}

const FormFont& FormFont::fallback() {
    // A function-local static, parsed once on first use and shared by every FormFile without that
    // font.
    static const FormFont described = parse(QStringLiteral("35,0,0,0,400,0,0,0,Arial"));
    return described;
}

QFont FormFont::toFont() const {
    QFont font(face.isEmpty() ? QStringLiteral("Arial") : face);
    // A height of 0 uses 35; a negative height counts by its absolute value (-50 gives 50), and
    // any height is capped at one page.
    font.setPixelSize(height == 0 ? kDefaultFontHeight
                                  : std::min(std::abs(height), kLargestFontHeight));
    // A weight of 0 or less means normal; any other weight is clamped to 1–1000 before it is cast
    // to QFont::Weight.
    font.setWeight(weight <= 0 ? QFont::Normal
                               : static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setItalic(italic != 0);
    font.setUnderline(underline != 0);
    font.setStrikeOut(strikeout != 0);
    // Outlines scale exactly with the painter, so measuring and printing agree.
    font.setStyleStrategy(QFont::PreferOutline);
    font.setHintingPreference(QFont::PreferNoHinting);
    if (width > 0) {
        // The natural width is measured after the size is set, so the ratio is in the same units:
        // width 20 against a natural 25 gives stretch 80, clamped to 1–4000.
        const qreal natural = QFontMetricsF(font).averageCharWidth();
        if (natural > 0) {
            font.setStretch(std::clamp(qRound(100.0 * width / natural), 1, 4000));
        }
    }
    return font;
}

// --- FormFile ---

std::array<int, static_cast<size_t>(FormFile::Key::Count)> FormFile::initialValues() {
    std::array<int, static_cast<size_t>(Key::Count)> values;
    // -1 marks a key the file lacks; value() returns it as is, and length() turns it into 0.
    values.fill(-1);
    return values;
}

QString FormFile::keyName(Key key) {
    return QString::fromLatin1(kNumericKeys[static_cast<size_t>(key)].name);
}

QString FormFile::fontKeyName(Font font) {
    return QString::fromLatin1(kFontKeys[static_cast<size_t>(font)]);
}

FormFile FormFile::parse(const QStringList& lines) {
    FormFile form;
    for (const QString& line : lines) {
        // A line that set a numeric key is not tried as text; a later line with the same key
        // overwrites an earlier one, except Text, which accumulates.
        if (!form.takeNumeric(line)) {
            form.takeText(line);
        }
        form.takeFont(line);
    }
    return form;
}

bool FormFile::takeNumeric(const QString& line) {
    // Keys are tried in table order and the first match wins; because valueOf needs "=" right
    // after the name, "RechterRand" never matches a "RechterRandPositionstext=" line.
    for (size_t i = 0; i < std::size(kNumericKeys); ++i) {
        const std::optional<QString> rest = valueOf(line, kNumericKeys[i].name);
        if (!rest) {
            continue;
        }
        const int number = boundedNumber(beforeSemicolon(*rest));
        // The number is bounded first, so negation cannot overflow: "Kopf.y=-300;" stores 300
        // downwards, and "Zeilenhoehe=-40;" stores 40.
        switch (kNumericKeys[i].kind) {
            case Kind::Y:
                values_[i] = -number;
                break;
            case Kind::Distance:
                values_[i] = std::abs(number);
                break;
            case Kind::X:
            case Kind::Number:
                values_[i] = number;
                break;
        }
        present_.set(i);
        return true;
    }
    return false;
}

bool FormFile::takeText(const QString& line) {
    if (const auto rest = valueOf(line, "Text")) {
        // Text lines are appended with no separator, so freeTexts only splits them apart when each
        // line ends with ";".
        text_ += *rest;  // free texts accumulate, semicolons included
        return true;
    }
    // "Text" is checked first, but an "Endtext=" line cannot match it, because startsWith needs
    // "Text" at the very start.
    const std::pair<const char*, QString*> keys[] = {{"Endtext", &endtext_},
                                                     {"Formulardatei", &formulardatei_},
                                                     {"Fusszeile", &fusszeile_},
                                                     {"Bitmap", &bitmap_}};
    for (const auto& [key, target] : keys) {
        if (const auto rest = valueOf(line, key)) {
            *target = beforeSemicolon(*rest);
            return true;
        }
    }
    return false;
}

void FormFile::takeFont(const QString& line) {
    for (size_t i = 0; i < std::size(kFontKeys); ++i) {
        if (const auto rest = valueOf(line, kFontKeys[i])) {
            // A later line for the same font key replaces the earlier description.
            fonts_[i] = FormFont::parse(beforeSemicolon(*rest));
            return;
        }
    }
}

const FormFont& FormFile::font(Font font) const {
    const auto& held = fonts_[static_cast<size_t>(font)];
    return held ? *held : FormFont::fallback();
}

QList<FormFile::FreeText> FormFile::freeTexts() const {
    QList<FreeText> entries;
    QStringView rest(text_);
    // "100,-200,Hallo;50,-80,Welt;" gives {100, 200, "Hallo"} and {50, 80, "Welt"}; a text may
    // contain commas but not ";".
    while (!rest.isEmpty()) {
        const qsizetype xEnd = rest.indexOf(u',');
        // An entry without its two commas ends the parse, so it and everything after it are
        // dropped.
        if (xEnd < 0) {
            break;
        }
        const qsizetype yEnd = rest.indexOf(u',', xEnd + 1);
        if (yEnd < 0) {
            break;
        }
        const qsizetype textEnd = rest.indexOf(u';', yEnd + 1);
        FreeText entry;
        entry.x = boundedNumber(rest.left(xEnd).toString());
        entry.y = -boundedNumber(rest.mid(xEnd + 1, yEnd - xEnd - 1).toString());
        entry.text =
            (textEnd < 0 ? rest.mid(yEnd + 1) : rest.mid(yEnd + 1, textEnd - yEnd - 1)).toString();
        entries.append(entry);
        // A last entry without ";" takes the rest of the text and ends the list.
        if (textEnd < 0) {
            break;
        }
        rest = rest.mid(textEnd + 1);
    }
    return entries;
}

QString FormFile::endtextLines() const {
    QString lines = endtext_;
    // Only the two characters backslash and n are replaced; real line breaks cannot occur in a
    // single line of the file.
    lines.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return lines;
}

// --- printer offset ---

PrinterOffset printerOffset(const QPaintDevice& device) {
    const auto* paged = dynamic_cast<const QPagedPaintDevice*>(&device);
    // Any device that is not a QPagedPaintDevice has no page layout, so it gets a zero offset.
    if (paged == nullptr) {
        return {};
    }
    const QPointF topLeft = paged->pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
    // Millimetres are turned into tenths and rounded: a paint rect starting at 4.23 mm gives 42.
    return {qRound(topLeft.x() * 10.0), qRound(topLeft.y() * 10.0)};
}

// --- FormFileReader ---

FormFileReader::FormFileReader(const ConfigStore& config, UserPrompts& prompts)
    : config_(config), prompts_(prompts) {}

FormKey FormFileReader::formKey(const DocumentHeader& header) {
    // A header with both anbot and rechnung set uses the invoice form; ww chooses the alternative
    // form of either type.
    const bool anbot = header.anbot && !header.rechnung;
    if (anbot) {
        return header.ww ? FormKey::AnbotAlternativ : FormKey::AnbotNormal;
    }
    return header.ww ? FormKey::RechnungAlternativ : FormKey::RechnungNormal;
}

QString FormFileReader::path(const DocumentHeader& header) const {
    return config_.workspace().resolve(config_.formular(formKey(header)));
}

bool FormFileReader::read(const DocumentHeader& header) {
    // Every read starts from a clean slate, so what is printed never depends
    // on a form file read earlier (another document type, an older version).
    form_ = FormFile();
    ok_ = false;
    const QString file = path(header);
    std::optional<QStringList> lines;
    // An empty path, or a path that is not a regular file, leaves lines empty and takes the "not
    // found" branch below.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        lines = TextFile::readLines(file);
    }
    // The non-text check comes first; both failures share missingReported_, so only one message of
    // either kind appears until a read succeeds.
    if (lines && !looksLikeText(*lines)) {
        // A picture or a program named by mistake would print as an empty page.
        if (!missingReported_) {
            missingReported_ = true;
            prompts_.message(
                QStringLiteral("Die Datei %1 ist keine Formatierungsdatei (sie enthält keinen "
                               "Text).")
                    .arg(file));
        }
        return false;
    }
    if (!lines) {
        if (!missingReported_) {
            missingReported_ = true;
            prompts_.message(
                QStringLiteral("Formatierungsdatei %1 konnte nicht gefunden werden!").arg(file));
        }
        return false;
    }
    // Cleared only on success, so a file that goes missing later is reported again. On failure
    // form_ stays default: every value -1 and every font the fallback.
    missingReported_ = false;
    form_ = FormFile::parse(*lines);
    ok_ = true;
    return true;
}
