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

    readInt(header, "Index", h.index);
    const QJsonValue type = header.value(QStringLiteral("Dokumenttyp"));
    if (!type.isUndefined()) {
        const QString typeText = type.toString();
        if (typeText == QLatin1String("Rechnung")) {
            h.rechnung = true;
            h.anbot = false;
        } else if (typeText == QLatin1String("Anbot")) {
            h.rechnung = false;
            h.anbot = true;
        } else {
            return QStringLiteral(
                       "Unbekannter Dokumenttyp \"%1\" (erlaubt: \"Rechnung\", \"Anbot\").")
                .arg(typeText);
        }
        DocumentType::applyDocumentType(doc);
    }
    readText(header, "Ueberschrift", h.ueberschrift);
    readText(header, "FortlaufendeNummer", h.fortlaufendeNummer);
    const QJsonValue date = header.value(QStringLiteral("Datum"));
    if (date.isString()) {
        h.datum = QDate::fromString(date.toString(), Qt::ISODate);
        if (!h.datum.isValid()) {
            return QStringLiteral("Das Datum \"%1\" ist kein gültiges Datum (JJJJ-MM-TT).")
                .arg(date.toString());
        }
    }
    readText(header, "Kunde", h.kunde);
    readInt(header, "Index_Kunde", h.indexKunde);
    readText(header, "Baustelle", h.baustelle);
    readInt(header, "Index_Baustelle", h.indexBaustelle);
    readText(header, "Kopf", h.kopf);
    if (header.contains(QStringLiteral("Ausfuehrungszeitraum"))) {
        h.ausfuehrungszeitraum = textOf(header.value(QStringLiteral("Ausfuehrungszeitraum")));
        h.zeitraum = PeriodOfExecution::parse(h.ausfuehrungszeitraum);
    }
    readText(header, "MWST", h.mwst);
    readText(header, "Zusatzinfo", h.zusatzinfo);
    for (int i = 0; i < 5; ++i) {
        readText(header, QStringLiteral("Spezialinfo%1").arg(i + 1).toLatin1().constData(),
                 h.spezialinfo[static_cast<size_t>(i)]);
    }
    readText(header, "Auftragssumme", h.auftragssumme);
    readText(header, "Arbeitsbeginn", h.arbeitsbeginn);
    readBool(header, "WW", h.ww);
    readBool(header, "AutomatischerRabattAktiv", h.automatischerRabattAktiv);
    readText(header, "AutomatischerRabatt", h.automatischerRabatt);
    readBool(header, "SeitenumbruecheNurManuell", h.seitenumbruecheNurManuell);

    const QJsonObject block = header.value(QStringLiteral("Kundenblock")).toObject();
    readText(block, "Kundennummer", doc.customer.kundennummer);
    readText(block, "Anrede", doc.customer.anrede);
    readText(block, "Kunde", doc.customer.kunde);
    readText(block, "Adresse", doc.customer.adresse);
    readText(block, "Postleitzahl", doc.customer.postleitzahl);
    readText(block, "UID", doc.customer.uid);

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
    header.insert(QStringLiteral("Index"), h.index);
    header.insert(QStringLiteral("Dokumenttyp"), h.dokumenttyp());
    header.insert(QStringLiteral("Ueberschrift"), h.ueberschrift);
    header.insert(QStringLiteral("FortlaufendeNummer"), h.fortlaufendeNummer);
    header.insert(QStringLiteral("Datum"), h.datum.toString(Qt::ISODate));
    header.insert(QStringLiteral("Kunde"), h.kunde);
    header.insert(QStringLiteral("Index_Kunde"), h.indexKunde);
    header.insert(QStringLiteral("Baustelle"), h.baustelle);
    header.insert(QStringLiteral("Index_Baustelle"), h.indexBaustelle);
    header.insert(QStringLiteral("Kopf"), h.kopf);
    header.insert(QStringLiteral("Ausfuehrungszeitraum"), h.ausfuehrungszeitraum);
    header.insert(QStringLiteral("MWST"), h.mwst);
    header.insert(QStringLiteral("Zusatzinfo"), h.zusatzinfo);
    for (int i = 0; i < 5; ++i) {
        header.insert(QStringLiteral("Spezialinfo%1").arg(i + 1),
                      h.spezialinfo[static_cast<size_t>(i)]);
    }
    header.insert(QStringLiteral("Auftragssumme"), h.auftragssumme);
    header.insert(QStringLiteral("Arbeitsbeginn"), h.arbeitsbeginn);
    header.insert(QStringLiteral("WW"), h.ww);
    header.insert(QStringLiteral("AutomatischerRabattAktiv"), h.automatischerRabattAktiv);
    header.insert(QStringLiteral("AutomatischerRabatt"), h.automatischerRabatt);
    header.insert(QStringLiteral("SeitenumbruecheNurManuell"), h.seitenumbruecheNurManuell);
    QJsonObject block;
    block.insert(QStringLiteral("Kundennummer"), doc.customer.kundennummer);
    block.insert(QStringLiteral("Anrede"), doc.customer.anrede);
    block.insert(QStringLiteral("Kunde"), doc.customer.kunde);
    block.insert(QStringLiteral("Adresse"), doc.customer.adresse);
    block.insert(QStringLiteral("Postleitzahl"), doc.customer.postleitzahl);
    block.insert(QStringLiteral("UID"), doc.customer.uid);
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
