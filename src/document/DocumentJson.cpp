#include "document/DocumentJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/ConfigStore.h"
#include "document/CQuabexDoc.h"
#include "document/DocumentType.h"
#include "document/PeriodOfExecution.h"

namespace DocumentJson {

namespace {

// A text field may also be given as a number.
QString textOf(const QJsonValue& value) {
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 15);
    }
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    }
    return value.toString();
}

void readText(const QJsonObject& object, const char* key, QString& target) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isUndefined() && !value.isNull()) {
        target = textOf(value);
    }
}

void readInt(const QJsonObject& object, const char* key, int& target) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble()) {
        target = value.toInt();
    } else if (value.isString()) {
        target = value.toString().toInt();
    }
}

void readBool(const QJsonObject& object, const char* key, bool& target) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isBool()) {
        target = value.toBool();
    } else if (value.isDouble()) {
        target = value.toDouble() != 0.0;
    }
}

// The plain fields of the header and the customer block, read and written
// alike; the type, the date, the period and the special information have
// their own rules.
struct TextField {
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

QString spezialinfoKey(int i) {
    return QStringLiteral("Spezialinfo%1").arg(i + 1);
}

}  // namespace

QString read(const QByteArray& json, CQuabexDoc& doc, const ConfigStore& config) {
    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return QStringLiteral("Die Datei ist kein gültiges JSON (Zeichen %1): %2")
            .arg(parseError.offset)
            .arg(parseError.errorString());
    }
    if (!parsed.isObject()) {
        return QStringLiteral("Die Datei enthält kein JSON-Objekt mit \"header\" und \"rows\".");
    }
    const QJsonObject root = parsed.object();

    doc = CQuabexDoc();
    DocumentType::initializeNew(doc, config);
    DocumentHeader& h = doc.header;
    const QJsonObject header = root.value(QStringLiteral("header")).toObject();

    const QJsonValue type = header.value(QStringLiteral("Dokumenttyp"));
    if (!type.isUndefined()) {
        const QString typeText = type.toString();
        if (typeText != QLatin1String("Rechnung") && typeText != QLatin1String("Anbot")) {
            return QStringLiteral(
                       "Unbekannter Dokumenttyp \"%1\" (erlaubt: \"Rechnung\", \"Anbot\").")
                .arg(typeText);
        }
        h.rechnung = typeText == QLatin1String("Rechnung");
        h.anbot = !h.rechnung;
        DocumentType::applyDocumentType(doc);
    }
    const QJsonValue date = header.value(QStringLiteral("Datum"));
    if (date.isString()) {
        h.datum = QDate::fromString(date.toString(), Qt::ISODate);
        if (!h.datum.isValid()) {
            return QStringLiteral("Das Datum \"%1\" ist kein gültiges Datum (JJJJ-MM-TT).")
                .arg(date.toString());
        }
    }
    for (const TextField& f : kTextFields) {
        readText(header, f.key, h.*f.member);
    }
    for (const IntField& f : kIntFields) {
        readInt(header, f.key, h.*f.member);
    }
    for (const BoolField& f : kBoolFields) {
        readBool(header, f.key, h.*f.member);
    }
    for (int i = 0; i < 5; ++i) {
        readText(header, spezialinfoKey(i).toLatin1().constData(),
                 h.spezialinfo[static_cast<size_t>(i)]);
    }
    if (header.contains(QStringLiteral("Ausfuehrungszeitraum"))) {
        h.ausfuehrungszeitraum = textOf(header.value(QStringLiteral("Ausfuehrungszeitraum")));
        h.zeitraum = PeriodOfExecution::parse(h.ausfuehrungszeitraum);
    }
    const QJsonObject block = header.value(QStringLiteral("Kundenblock")).toObject();
    for (const CustomerField& f : kCustomerFields) {
        readText(block, f.key, doc.customer.*f.member);
    }

    const QJsonArray rows = root.value(QStringLiteral("rows")).toArray();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows.at(i).isArray()) {
            return QStringLiteral("Zeile %1 ist keine Liste von Zellen.").arg(i + 1);
        }
        const QJsonArray cells = rows.at(i).toArray();
        if (cells.size() > Col::Count) {
            return QStringLiteral("Zeile %1 hat %2 Zellen, erlaubt sind höchstens %3.")
                .arg(i + 1)
                .arg(cells.size())
                .arg(static_cast<int>(Col::Count));
        }
        Row row;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            row.set(static_cast<int>(c), textOf(cells.at(c)));
        }
        doc.rows.append(row);
    }
    return QString();
}

QByteArray write(const CQuabexDoc& doc) {
    const DocumentHeader& h = doc.header;
    QJsonObject header;
    header.insert(QStringLiteral("Dokumenttyp"), h.dokumenttyp());
    header.insert(QStringLiteral("Datum"), h.datum.toString(Qt::ISODate));
    header.insert(QStringLiteral("Ausfuehrungszeitraum"), h.ausfuehrungszeitraum);
    for (const TextField& f : kTextFields) {
        header.insert(QLatin1String(f.key), h.*f.member);
    }
    for (const IntField& f : kIntFields) {
        header.insert(QLatin1String(f.key), h.*f.member);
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
        for (const QString& cell : row.cells) {
            cells.append(cell);
        }
        rows.append(cells);
    }
    QJsonObject root;
    root.insert(QStringLiteral("header"), header);
    root.insert(QStringLiteral("rows"), rows);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace DocumentJson
