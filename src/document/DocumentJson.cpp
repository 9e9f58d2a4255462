/*
 * Converts a document to and from a JSON text made of a "header" object and a "rows" array of cell
 * arrays. read parses the bytes and turns a parse error into a German message with its line and
 * column. It then lets readInto reset the document to a new one built from the configuration and
 * lay over it the keys the file gives. Readers deep in readInto stop by throwing WrongType or
 * Refused, which only read catches and returns as its message; an empty string means success. The
 * tables of member pointers below are shared by readInto and write, so both use the same keys for
 * the same fields.
 */
#include "document/DocumentJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "app/ConfigStore.h"
#include "common/NumberText.h"
#include "document/CQuabexDoc.h"
#include "document/DocumentType.h"
#include "document/PeriodOfExecution.h"

namespace DocumentJson {

namespace {

// A text field may also be given as a number.
QString textOf(const QJsonValue& value) {
    // Numbers are written with up to 15 significant digits in 'g' form, so 12.5 gives "12.5" and 3
    // gives "3"; booleans become "1" or "0"; strings come as they are, and any other kind gives
    // the empty string of toString.
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 15);
    }
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    }
    return value.toString();
}

// A value of the wrong kind stops the reading with a message naming its key.
struct WrongType {
    // The finished German message with the key already inserted; read returns it unchanged.
    QString text;
};

// A value that cannot be taken stops the reading with its message.
struct Refused {
    // The finished German message, often naming the row and cell; read returns it unchanged.
    QString text;
};

// Declared ahead because read, outside the anonymous namespace, calls it before its definition
// further down.
void readInto(const QJsonObject& root, CQuabexDoc& doc, const ConfigStore& config);

// Throws instead of returning, so a reader at any depth ends the whole readInto at once. For
// example, wrongType("rows", "eine Liste von Zeilen") gives: Der Schlüssel "rows" muss eine Liste
// von Zeilen sein.
[[noreturn]] void wrongType(const QString& key, const char* expected) {
    throw WrongType{
        QStringLiteral("Der Schlüssel \"%1\" muss %2 sein.").arg(key, QString::fromUtf8(expected))};
}

// An absent or null key leaves the target at the value the new document gave it; arrays and
// objects are refused, while numbers and booleans are taken as text through textOf.
void readText(const QJsonObject& object, const QString& key, QString& target) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return;
    }
    if (value.isArray() || value.isObject()) {
        wrongType(key, "ein Text");
    }
    target = textOf(value);
}

// Overload for the tables' C-string keys.
void readText(const QJsonObject& object, const char* key, QString& target) {
    readText(object, QLatin1String(key), target);
}

// Takes a JSON number or a text holding a number, but only a whole value up to 2147483647 in
// absolute size: 42 and "42" pass, while 4.5, "abc", a boolean or 3e10 stop the reading.
void readInt(const QJsonObject& object, const char* key, int& target) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        return;
    }
    bool ok = value.isDouble();
    const double number = ok ? value.toDouble() : value.toString().toDouble(&ok);
    if (!ok || number != std::floor(number) || std::abs(number) > 2147483647.0) {
        wrongType(QLatin1String(key), "eine ganze Zahl");
    }
    target = static_cast<int>(number);
}

// A number counts as true unless it is zero; absent or null leaves the target; a text, even
// "true", an array or an object stops the reading.
void readBool(const QJsonObject& object, const char* key, bool& target) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isBool()) {
        target = value.toBool();
    } else if (value.isDouble()) {
        target = value.toDouble() != 0.0;
    } else if (!value.isUndefined() && !value.isNull()) {
        wrongType(QLatin1String(key), "true oder false");
    }
}

// An object under the key; an empty one when the key is absent.
QJsonObject objectAt(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (!value.isUndefined() && !value.isNull() && !value.isObject()) {
        wrongType(key, "ein Objekt");
    }
    return value.toObject();
}

// Where in the text the parser stopped, as a reader counts: line and column.
QString position(const QByteArray& json, int offset) {
    int line = 1;
    int column = 1;
    for (int i = 0; i < offset && i < json.size(); ++i) {
        if (json.at(i) == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return QStringLiteral("Zeile %1, Spalte %2").arg(line).arg(column);
}

// The phrase read puts after the position; codes not listed fall back to a general phrase.
QString parseProblem(QJsonParseError::ParseError error) {
    switch (error) {
        case QJsonParseError::UnterminatedObject:
            return QStringLiteral("ein Objekt ist nicht mit \"}\" geschlossen");
        case QJsonParseError::MissingNameSeparator:
            return QStringLiteral("nach einem Schlüssel fehlt \":\"");
        case QJsonParseError::UnterminatedArray:
            return QStringLiteral("eine Liste ist nicht mit \"]\" geschlossen");
        case QJsonParseError::MissingValueSeparator:
            return QStringLiteral("zwischen zwei Werten fehlt \",\"");
        case QJsonParseError::IllegalValue:
            return QStringLiteral("ein Wert ist ungültig");
        case QJsonParseError::TerminationByNumber:
            return QStringLiteral("der Text endet mitten in einer Zahl");
        case QJsonParseError::IllegalNumber:
            return QStringLiteral("eine Zahl ist ungültig");
        case QJsonParseError::IllegalEscapeSequence:
        case QJsonParseError::IllegalUTF8String:
            return QStringLiteral("ein Text enthält ungültige Zeichen");
        case QJsonParseError::UnterminatedString:
            return QStringLiteral("ein Text ist nicht mit \" geschlossen");
        case QJsonParseError::MissingObject:
            return QStringLiteral("es fehlt ein Objekt");
        case QJsonParseError::DeepNesting:
            return QStringLiteral("die Verschachtelung ist zu tief");
        case QJsonParseError::DocumentTooLarge:
            return QStringLiteral("die Datei ist zu groß");
        case QJsonParseError::GarbageAtEnd:
            return QStringLiteral("nach dem Ende folgt noch Text");
        default:
            return QStringLiteral("der Text ist kein JSON");
    }
}

// The cells that hold numbers; a number beyond what a document can hold
// there is refused.
bool isNumberColumn(int column) {
    // Only these columns are checked by NumberText::isOutOfRange while reading; all other cells
    // take any text.
    switch (column) {
        case Col::Anzahl:
        case Col::Lohn:
        case Col::Sonstiges:
        case Col::EHPreis:
        case Col::Gesamt:
        case Col::RabattLohn:
        case Col::RabattSonstiges:
            return true;
        default:
            return false;
    }
}

// The plain fields of the header and the customer block, read and written
// alike; the type, the date, the period and the special information have
// their own rules.
struct TextField {
    // The JSON key; the member pointer lets one table drive both the reading and the writing of a
    // field.
    const char* key;
    QString DocumentHeader::*member;
};
const TextField kTextFields[] = {
    {"Ueberschrift", &DocumentHeader::ueberschrift},
    {"FortlaufendeNummer", &DocumentHeader::fortlaufendeNummer},
    {"Kunde", &DocumentHeader::kunde},
    {"Baustelle", &DocumentHeader::baustelle},
    {"Kopf", &DocumentHeader::kopf},
    {"MWST", &DocumentHeader::mwst},
    {"Zusatzinfo", &DocumentHeader::zusatzinfo},
    {"Auftragssumme", &DocumentHeader::auftragssumme},
    {"Arbeitsbeginn", &DocumentHeader::arbeitsbeginn},
    {"AutomatischerRabatt", &DocumentHeader::automatischerRabatt},
};

struct IntField {
    const char* key;
    int DocumentHeader::*member;
};
// Version is kept out of this table because write emits it only when it is not zero.
const IntField kIntFields[] = {
    {"Index", &DocumentHeader::index},
    {"Index_Kunde", &DocumentHeader::indexKunde},
    {"Index_Baustelle", &DocumentHeader::indexBaustelle},
};

struct BoolField {
    const char* key;
    bool DocumentHeader::*member;
};
const BoolField kBoolFields[] = {
    {"WW", &DocumentHeader::ww},
    {"AutomatischerRabattAktiv", &DocumentHeader::automatischerRabattAktiv},
    {"SeitenumbruecheNurManuell", &DocumentHeader::seitenumbruecheNurManuell},
};

struct CustomerField {
    const char* key;
    QString CustomerBlock::*member;
};
const CustomerField kCustomerFields[] = {
    {"Kundennummer", &CustomerBlock::kundennummer},
    {"Anrede", &CustomerBlock::anrede},
    {"Kunde", &CustomerBlock::kunde},
    {"Adresse", &CustomerBlock::adresse},
    {"Postleitzahl", &CustomerBlock::postleitzahl},
    {"UID", &CustomerBlock::uid},
};

// i counts from 0 and the keys from 1: i = 0 gives "Spezialinfo1", and i = 4 gives "Spezialinfo5".
QString spezialinfoKey(int i) {
    return QStringLiteral("Spezialinfo%1").arg(i + 1);
}

}  // namespace

// Returns an empty string when the document was read, otherwise a German message for the user.
QString read(const QByteArray& json, CQuabexDoc& doc, const ConfigStore& config) {
    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return QStringLiteral("Die Datei ist kein gültiges JSON (%1): %2.")
            .arg(position(json, parseError.offset), parseProblem(parseError.error));
    }
    // A valid JSON text whose top level is an array or a plain value ends up here.
    if (!parsed.isObject()) {
        return QStringLiteral("Die Datei enthält kein JSON-Objekt mit \"header\" und \"rows\".");
    }
    const QJsonObject root = parsed.object();
    try {
        readInto(root, doc, config);
    } catch (const WrongType& wrong) {
        return wrong.text;
    } catch (const Refused& refused) {
        return refused.text;
    }
    return QString();
}

namespace {

void readInto(const QJsonObject& root, CQuabexDoc& doc, const ConfigStore& config) {
    // Starts from a new document with the configured defaults, so keys missing from the file take
    // those defaults rather than the values the document held before.
    doc = CQuabexDoc();
    DocumentType::initializeNew(doc, config);
    DocumentHeader& h = doc.header;
    const QJsonObject header = objectAt(root, QStringLiteral("header"));

    // Read before the other keys, so wherever applyDocumentType sets a field that the file also
    // names, the file's value read below wins. Unlike the other keys, null here is refused.
    const QJsonValue type = header.value(QStringLiteral("Dokumenttyp"));
    if (!type.isUndefined()) {
        if (!type.isString()) {
            wrongType(QStringLiteral("Dokumenttyp"), "ein Text");
        }
        const QString typeText = type.toString();
        if (typeText != QLatin1String("Rechnung") && typeText != QLatin1String("Anbot")) {
            throw Refused{
                QStringLiteral("Unbekannter Dokumenttyp \"%1\" (erlaubt: \"Rechnung\", \"Anbot\").")
                    .arg(typeText)};
        }
        // Exactly one of rechnung and anbot ends up set.
        h.rechnung = typeText == QLatin1String("Rechnung");
        h.anbot = !h.rechnung;
        DocumentType::applyDocumentType(doc);
    }
    const QJsonValue date = header.value(QStringLiteral("Datum"));
    if (!date.isUndefined() && !date.isNull() && !date.isString()) {
        wrongType(QStringLiteral("Datum"), "ein Datum als Text (JJJJ-MM-TT)");
    }
    if (date.isString()) {
        // Only the ISO form JJJJ-MM-TT is accepted, and a text of that form naming a day that does
        // not exist is refused as well.
        h.datum = QDate::fromString(date.toString(), Qt::ISODate);
        if (!h.datum.isValid()) {
            throw Refused{QStringLiteral("Das Datum \"%1\" ist kein gültiges Datum (JJJJ-MM-TT).")
                              .arg(date.toString())};
        }
    }
    for (const TextField& f : kTextFields) {
        readText(header, f.key, h.*f.member);
    }
    for (const IntField& f : kIntFields) {
        readInt(header, f.key, h.*f.member);
    }
    readInt(header, "Version", h.version);
    for (const BoolField& f : kBoolFields) {
        readBool(header, f.key, h.*f.member);
    }
    // Five special-information fields, read under the keys Spezialinfo1 to Spezialinfo5.
    for (int i = 0; i < 5; ++i) {
        readText(header, spezialinfoKey(i).toLatin1().constData(),
                 h.spezialinfo[static_cast<size_t>(i)]);
    }
    // The period is parsed only when the key is present; otherwise zeitraum keeps the value of the
    // new document.
    if (header.contains(QStringLiteral("Ausfuehrungszeitraum"))) {
        readText(header, "Ausfuehrungszeitraum", h.ausfuehrungszeitraum);
        h.zeitraum = PeriodOfExecution::parse(h.ausfuehrungszeitraum);
    }
    // An absent block leaves every customer field at its default.
    const QJsonObject block = objectAt(header, QStringLiteral("Kundenblock"));
    for (const CustomerField& f : kCustomerFields) {
        readText(block, f.key, doc.customer.*f.member);
    }

    const QJsonValue rowsValue = root.value(QStringLiteral("rows"));
    if (!rowsValue.isUndefined() && !rowsValue.isNull() && !rowsValue.isArray()) {
        wrongType(QStringLiteral("rows"), "eine Liste von Zeilen");
    }
    // An absent or null "rows" gives an empty array, and the document then has no rows.
    const QJsonArray rows = rowsValue.toArray();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows.at(i).isArray()) {
            throw Refused{QStringLiteral("Zeile %1 ist keine Liste von Zellen.").arg(i + 1)};
        }
        const QJsonArray cells = rows.at(i).toArray();
        // Fewer cells than columns are allowed, and the cells not given keep the values a new Row
        // has.
        if (cells.size() > Col::Count) {
            throw Refused{QStringLiteral("Zeile %1 hat %2 Zellen, erlaubt sind höchstens %3.")
                              .arg(i + 1)
                              .arg(cells.size())
                              .arg(static_cast<int>(Col::Count))};
        }
        Row row;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QJsonValue cell = cells.at(c);
            if (cell.isArray() || cell.isObject()) {
                // The messages count rows from 1 but cells from 0.
                throw Refused{QStringLiteral("Zeile %1, Zelle %2: eine Zelle muss ein Text oder "
                                             "eine Zahl sein.")
                                  .arg(i + 1)
                                  .arg(c)};
            }
            const QString text = textOf(cell);
            // The check runs on the text form, so a cell given as a JSON number is checked the
            // same way as one given as text.
            if (isNumberColumn(static_cast<int>(c)) && NumberText::isOutOfRange(text)) {
                throw Refused{QStringLiteral("Zeile %1, Zelle %2: \"%3\" ist keine Zahl, die "
                                             "ein Dokument halten kann (höchstens %4).")
                                  .arg(i + 1)
                                  .arg(c)
                                  .arg(text, QStringLiteral("1000000000000"))};
            }
            row.set(static_cast<int>(c), text);
        }
        doc.rows.append(row);
    }
}

}  // namespace

// Writes every field, whatever its value; Version is the only key that can be left out.
QByteArray write(const CQuabexDoc& doc) {
    const DocumentHeader& h = doc.header;
    QJsonObject header;
    header.insert(QStringLiteral("Dokumenttyp"), h.dokumenttyp());
    // An invalid date is written as an empty text, which read would refuse as not a date.
    header.insert(QStringLiteral("Datum"), h.datum.toString(Qt::ISODate));
    header.insert(QStringLiteral("Ausfuehrungszeitraum"), h.ausfuehrungszeitraum);
    for (const TextField& f : kTextFields) {
        header.insert(QLatin1String(f.key), h.*f.member);
    }
    for (const IntField& f : kIntFields) {
        header.insert(QLatin1String(f.key), h.*f.member);
    }
    // Only a stored document has a save counter.
    if (h.version != 0) {
        header.insert(QStringLiteral("Version"), h.version);
    }
    for (const BoolField& f : kBoolFields) {
        header.insert(QLatin1String(f.key), h.*f.member);
    }
    for (int i = 0; i < 5; ++i) {
        header.insert(spezialinfoKey(i), h.spezialinfo[static_cast<size_t>(i)]);
    }
    QJsonObject block;
    for (const CustomerField& f : kCustomerFields) {
        block.insert(QLatin1String(f.key), doc.customer.*f.member);
    }
    header.insert(QStringLiteral("Kundenblock"), block);

    QJsonArray rows;
    for (const Row& row : doc.rows) {
        QJsonArray cells;
        // Every cell is written as text, so cells that were read as JSON numbers come back as
        // strings; read takes either form.
        for (const QString& cell : row.cells) {
            cells.append(cell);
        }
        rows.append(cells);
    }
    QJsonObject root;
    root.insert(QStringLiteral("header"), header);
    root.insert(QStringLiteral("rows"), rows);
    // Indented output, meant to be read and edited by hand.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace DocumentJson
