/*
 * Turns a PDF/A-1b file drawn by PdfExport into a Factur-X file with qpdf. embed loads the bytes
 * and refuses a file without the PDF/A output intent. It then aligns the document info with what
 * the XMP can repeat, attaches the CII XML as an associated file, replaces the XMP packet and
 * writes the result to memory at version 1.7. write chains drawing, embedding and an atomic file
 * write, and wraps failures in one German message. The entries kept by mirroredInfo feed the XMP,
 * and its creation date feeds the attachment, so it must run before attach.
 */
#include "einvoice/FacturX.h"

#include <QDir>
#include <QXmlStreamWriter>
#include <exception>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include "common/Clock.h"
#include "common/TextFile.h"
#include "output/PdfExport.h"

namespace FacturX {

namespace {

const QString kX = QStringLiteral("adobe:ns:meta/");
const QString kRdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString kDc = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString kPdf = QStringLiteral("http://ns.adobe.com/pdf/1.3/");
const QString kXmp = QStringLiteral("http://ns.adobe.com/xap/1.0/");
const QString kPdfaId = QStringLiteral("http://www.aiim.org/pdfa/ns/id/");
const QString kPdfaExtension = QStringLiteral("http://www.aiim.org/pdfa/ns/extension/");
const QString kPdfaSchema = QStringLiteral("http://www.aiim.org/pdfa/ns/schema#");
const QString kPdfaProperty = QStringLiteral("http://www.aiim.org/pdfa/ns/property#");
const QString kFx = QStringLiteral("urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#");

// How a document info entry is written in XMP.
enum class Form { Text, Date, LangAlt, Seq };

// Pairs a document info key with its XMP property; ns binds to one of the namespace constants
// above, which outlive the table.
struct InfoEntry {
    const char* key;  // in the document info
    const QString& ns;
    const char* name;  // in the XMP
    Form form;
};

// Every info entry that has an XMP counterpart. PDF/A readers compare the two.
const InfoEntry kInfoEntries[] = {
    {"/Title", kDc, "title", Form::LangAlt},
    {"/Author", kDc, "creator", Form::Seq},
    {"/Subject", kDc, "description", Form::LangAlt},
    {"/Keywords", kPdf, "Keywords", Form::Text},
    {"/Producer", kPdf, "Producer", Form::Text},
    {"/Creator", kXmp, "CreatorTool", Form::Text},
    {"/CreationDate", kXmp, "CreateDate", Form::Date},
    {"/ModDate", kXmp, "ModifyDate", Form::Date},
};

// An info entry that survived mirroredInfo, with its text as it goes into the XMP.
struct XmpValue {
    const InfoEntry* entry;
    QString text;
};

// The Factur-X fields, and what the extension schema says about each.
struct FxField {
    const char* name;
    const char* value;
    const char* description;
};

// Written twice: as fx: values in the main description and as properties of the extension schema,
// so both always list the same fields in the same order.
const FxField kFxFields[] = {
    {"DocumentType", "INVOICE", "The type of the hybrid document in capital letters, e.g. INVOICE"},
    {"DocumentFileName", kXmlName, "The name of the embedded XML document"},
    {"Version", "1.0", "The version of the standard the embedded XML document follows"},
    {"ConformanceLevel", "EN 16931", "The conformance level of the embedded XML document"},
};

// Converts a moment to a PDF date string. For example, a moment at UTC+01:00 has offsetFromUtc
// 3600 seconds, which passes -60 minutes.
std::string pdfTime(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    // QPDFTime counts the zone in minutes before UTC.
    return QUtil::qpdf_time_to_pdf_time(QUtil::QPDFTime(date.year(), date.month(), date.day(),
                                                        time.hour(), time.minute(), time.second(),
                                                        -moment.offsetFromUtc() / 60));
}

// True only for a string that qpdf can parse as a PDF date; a name, a number or a malformed string
// gives false.
bool isPdfTime(QPDFObjectHandle value) {
    return value.isString() && QUtil::pdf_time_to_qpdf_time(value.getStringValue());
}

// An info entry as XMP text; empty when it has none.
QString xmpText(QPDFObjectHandle value, Form form) {
    if (!value.isString()) {
        return QString();
    }
    // A date is rewritten in ISO 8601 form for the XMP; a string that is not a PDF date yields
    // empty, which makes mirroredInfo drop the entry.
    if (form == Form::Date) {
        QUtil::QPDFTime time;
        if (!QUtil::pdf_time_to_qpdf_time(value.getStringValue(), &time)) {
            return QString();
        }
        return QString::fromStdString(QUtil::qpdf_time_to_iso8601(time));
    }
    // Other entries are decoded from the PDF text string to UTF-8, so an empty string gives empty
    // text and the entry is removed.
    return QString::fromStdString(value.getUTF8Value());
}

// The document info entries the XMP repeats. Entries the XMP cannot repeat
// (empty, or not a date where one belongs) are removed, so that the two
// agree; a file without a creation date gets the present moment.
QList<XmpValue> mirroredInfo(QPDF& pdf) {
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    // A missing or malformed /Info is replaced by a new indirect dictionary, so the keys set and
    // read below always have a home.
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    // attach dates the embedded XML from /CreationDate, so this must hold before attach is called.
    if (!isPdfTime(info.getKey("/CreationDate"))) {
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(pdfTime(Clock::now())));
    }
    QList<XmpValue> values;
    // The table's order becomes the order of the XMP elements; an absent key is skipped and stays
    // absent.
    for (const InfoEntry& entry : kInfoEntries) {
        if (!info.hasKey(entry.key)) {
            continue;
        }
        const QString text = xmpText(info.getKey(entry.key), entry.form);
        // For example, a /ModDate of "gestern" or an empty /Title is deleted from the info rather
        // than left without an XMP twin.
        if (text.isEmpty()) {
            info.removeKey(entry.key);
        } else {
            values.append({&entry, text});
        }
    }
    return values;
}

// Declares the prefixes on the element just started: each description
// declares its own, as XMP writers do.
void declare(QXmlStreamWriter& xml,
             std::initializer_list<std::pair<const QString&, const char*>> prefixes) {
    // Each pair is (namespace URI, prefix); the declarations land on the element most recently
    // started, so this is called right after writeStartElement.
    for (const auto& [ns, prefix] : prefixes) {
        xml.writeNamespace(ns, QLatin1String(prefix));
    }
}

void writeInfoValue(QXmlStreamWriter& xml, const XmpValue& value) {
    xml.writeStartElement(value.entry->ns, QLatin1String(value.entry->name));
    // Text and Date write the value directly. LangAlt wraps it in an rdf:Alt with one x-default
    // item, and Seq wraps it in an rdf:Seq with one item.
    switch (value.entry->form) {
        case Form::Text:
        case Form::Date:
            xml.writeCharacters(value.text);
            break;
        case Form::LangAlt:
            xml.writeStartElement(kRdf, QStringLiteral("Alt"));
            xml.writeStartElement(kRdf, QStringLiteral("li"));
            xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
            xml.writeCharacters(value.text);
            xml.writeEndElement();
            xml.writeEndElement();
            break;
        case Form::Seq:
            xml.writeStartElement(kRdf, QStringLiteral("Seq"));
            xml.writeTextElement(kRdf, QStringLiteral("li"), value.text);
            xml.writeEndElement();
            break;
    }
    xml.writeEndElement();
}

// Declares the fx: fields, which PDF/A readers do not know by themselves.
void writeExtensionSchema(QXmlStreamWriter& xml) {
    xml.writeStartElement(kRdf, QStringLiteral("Description"));
    declare(xml, {{kPdfaExtension, "pdfaExtension"},
                  {kPdfaSchema, "pdfaSchema"},
                  {kPdfaProperty, "pdfaProperty"}});
    // An empty rdf:about, as in the main description, ties both descriptions to the same resource.
    xml.writeAttribute(kRdf, QStringLiteral("about"), QString());
    xml.writeStartElement(kPdfaExtension, QStringLiteral("schemas"));
    xml.writeStartElement(kRdf, QStringLiteral("Bag"));
    xml.writeStartElement(kRdf, QStringLiteral("li"));
    // parseType Resource lets the li hold the schema's fields as direct children, without a nested
    // rdf:Description.
    xml.writeAttribute(kRdf, QStringLiteral("parseType"), QStringLiteral("Resource"));
    xml.writeTextElement(kPdfaSchema, QStringLiteral("schema"),
                         QStringLiteral("Factur-X PDFA Extension Schema"));
    xml.writeTextElement(kPdfaSchema, QStringLiteral("namespaceURI"), kFx);
    xml.writeTextElement(kPdfaSchema, QStringLiteral("prefix"), QStringLiteral("fx"));
    xml.writeStartElement(kPdfaSchema, QStringLiteral("property"));
    xml.writeStartElement(kRdf, QStringLiteral("Seq"));
    // One property entry per field in kFxFields, each declared as external Text.
    for (const FxField& field : kFxFields) {
        xml.writeStartElement(kRdf, QStringLiteral("li"));
        xml.writeAttribute(kRdf, QStringLiteral("parseType"), QStringLiteral("Resource"));
        xml.writeTextElement(kPdfaProperty, QStringLiteral("name"), QLatin1String(field.name));
        xml.writeTextElement(kPdfaProperty, QStringLiteral("valueType"), QStringLiteral("Text"));
        xml.writeTextElement(kPdfaProperty, QStringLiteral("category"), QStringLiteral("external"));
        xml.writeTextElement(kPdfaProperty, QStringLiteral("description"),
                             QLatin1String(field.description));
        xml.writeEndElement();
    }
    xml.writeEndElement();  // rdf:Seq
    xml.writeEndElement();  // pdfaSchema:property
    xml.writeEndElement();  // rdf:li
    xml.writeEndElement();  // rdf:Bag
    xml.writeEndElement();  // pdfaExtension:schemas
    xml.writeEndElement();  // rdf:Description
}

// The XMP packet of a PDF/A-3 file in conformance level B with the Factur-X
// fields and the document info.
QByteArray xmpPacket(const QList<XmpValue>& info) {
    QByteArray packet;
    QXmlStreamWriter xml(&packet);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    // The packet is framed by the opening and closing xpacket processing instructions that XMP
    // readers look for.
    xml.writeProcessingInstruction(
        QStringLiteral("xpacket"),
        QStringLiteral("begin=\"%1\" id=\"W5M0MpCehiHzreSzNTczkc9d\"").arg(QChar(0xFEFF)));
    xml.writeNamespace(kX, QStringLiteral("x"));
    xml.writeStartElement(kX, QStringLiteral("xmpmeta"));
    xml.writeNamespace(kRdf, QStringLiteral("rdf"));
    xml.writeStartElement(kRdf, QStringLiteral("RDF"));

    xml.writeStartElement(kRdf, QStringLiteral("Description"));
    // Every prefix the main description uses is declared on it, including fx, whose properties are
    // explained by the extension schema written after it.
    declare(xml, {{kPdfaId, "pdfaid"}, {kDc, "dc"}, {kPdf, "pdf"}, {kXmp, "xmp"}, {kFx, "fx"}});
    xml.writeAttribute(kRdf, QStringLiteral("about"), QString());
    // The pdfaid values say part 3, level B; they replace any identification in the source file's
    // XMP, since setMetadata replaces that stream.
    xml.writeTextElement(kPdfaId, QStringLiteral("part"), QStringLiteral("3"));
    xml.writeTextElement(kPdfaId, QStringLiteral("conformance"), QStringLiteral("B"));
    for (const XmpValue& value : info) {
        writeInfoValue(xml, value);
    }
    for (const FxField& field : kFxFields) {
        xml.writeTextElement(kFx, QLatin1String(field.name), QLatin1String(field.value));
    }
    xml.writeEndElement();  // rdf:Description

    writeExtensionSchema(xml);
    xml.writeEndElement();  // rdf:RDF
    xml.writeEndElement();  // x:xmpmeta
    // end="w" marks the packet as writable in place.
    xml.writeProcessingInstruction(QStringLiteral("xpacket"), QStringLiteral("end=\"w\""));
    return packet;
}

// PDF/A needs the colour profile QPdfWriter adds to PDF/A-1b files; a file
// without it cannot become PDF/A-3 here.
bool hasPdfAOutputIntent(QPDFObjectHandle root) {
    // Looks for at least one dictionary with /S /GTS_PDFA1 whose /DestOutputProfile is a stream;
    // any other shape of /OutputIntents counts as missing.
    QPDFObjectHandle intents = root.getKey("/OutputIntents");
    if (!intents.isArray()) {
        return false;
    }
    for (QPDFObjectHandle intent : intents.getArrayAsVector()) {
        if (intent.isDictionary() && intent.getKey("/S").isNameAndEquals("/GTS_PDFA1") &&
            intent.getKey("/DestOutputProfile").isStream()) {
            return true;
        }
    }
    return false;
}

// Attaches the XML as the invoice's alternative form: listed among the
// embedded files and in the catalog's associated files, dated like the
// document. An earlier factur-x.xml is replaced in both lists.
void attach(QPDF& pdf, const QByteArray& xml) {
    // Reads the /CreationDate that mirroredInfo has just ensured, so the XML's modification date
    // equals the document's.
    const std::string date =
        pdf.getTrailer().getKey("/Info").getKey("/CreationDate").getStringValue();
    QPDFEFStreamObjectHelper stream =
        QPDFEFStreamObjectHelper::createEFStream(pdf, xml.toStdString());
    stream.setSubtype("text/xml").setModDate(date);
    QPDFFileSpecObjectHelper spec = QPDFFileSpecObjectHelper::createFileSpec(pdf, kXmlName, stream);
    spec.setDescription("Factur-X-Rechnung (EN 16931)");
    QPDFObjectHandle specObject = spec.getObjectHandle();
    // /Alternative marks the XML as another form of the same content as the pages.
    specObject.replaceKey("/AFRelationship", QPDFObjectHandle::newName("/Alternative"));

    QPDFEmbeddedFileDocumentHelper files(pdf);
    // Looked up before the new spec is installed, so earlier points to the previous factur-x.xml,
    // or is null when there is none.
    const std::shared_ptr<QPDFFileSpecObjectHelper> earlier = files.getEmbeddedFile(kXmlName);
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle associated = QPDFObjectHandle::newArray();
    if (QPDFObjectHandle old = root.getKey("/AF"); old.isArray()) {
        for (QPDFObjectHandle item : old.getArrayAsVector()) {
            // Items are compared by object number and generation. Every associated file except the
            // previous factur-x.xml is kept in order, and the new spec goes last. For example, /AF
            // [a, old] becomes [a, new], and without an earlier file [a] becomes [a, new].
            if (!earlier || item.getObjGen() != earlier->getObjectHandle().getObjGen()) {
                associated.appendItem(item);
            }
        }
    }
    associated.appendItem(specObject);
    root.replaceKey("/AF", associated);
    // Replaces the name-tree entry under the same name, so the embedded files list holds a single
    // factur-x.xml.
    files.replaceEmbeddedFile(kXmlName, spec);
}

void setMetadata(QPDF& pdf, const QByteArray& xmp) {
    // The stream gets /Type /Metadata and /Subtype /XML and replaces the catalog's /Metadata entry
    // outright.
    QPDFObjectHandle metadata = pdf.newStream(xmp.toStdString());
    QPDFObjectHandle dict = metadata.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    pdf.getRoot().replaceKey("/Metadata", metadata);
}

QString embedFailed(const QString& why) {
    return QStringLiteral("Die XML-Rechnung konnte nicht eingebettet werden (%1).").arg(why);
}

}  // namespace

QString embed(const QByteArray& pdf, const QByteArray& xml, QByteArray& result) {
    // An empty XML is refused before qpdf sees the PDF.
    if (xml.isEmpty()) {
        return QStringLiteral("Die XML-Rechnung ist leer; es gibt nichts einzubetten.");
    }
    try {
        QPDF document;
        // Warnings mean qpdf had to repair the file; they are reported below.
        document.setSuppressWarnings(true);
        // A file qpdf cannot read at all throws, and the catch below turns that into the returned
        // message.
        document.processMemoryFile("PDF", pdf.constData(), static_cast<size_t>(pdf.size()));
        // Checked before anything is changed, so a refused file costs no further work.
        if (!hasPdfAOutputIntent(document.getRoot())) {
            return embedFailed(QStringLiteral("der PDF-Datei fehlt das PDF/A-Farbprofil"));
        }
        // mirroredInfo must run before attach, which reads the creation date it guarantees; its
        // values then feed the XMP packet.
        const QList<XmpValue> info = mirroredInfo(document);
        attach(document, xml);
        setMetadata(document, xmpPacket(info));

        QPDFWriter writer(document);
        writer.setOutputMemory();
        // A source at a lower version is raised to 1.7; a higher one is kept.
        writer.setMinimumPDFVersion("1.7");
        writer.write();
        // Checked after writing, so warnings from reading and from writing both count; only the
        // first is reported, and result stays untouched.
        if (document.anyWarnings()) {
            return embedFailed(QString::fromStdString(document.getWarnings().front().what()));
        }
        // result is set only here, after every check has passed.
        const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
        result = QByteArray(reinterpret_cast<const char*>(written->getBuffer()),
                            static_cast<qsizetype>(written->getSize()));
    } catch (const std::exception& e) {
        return embedFailed(QString::fromStdString(e.what()));
    }
    return QString();
}

QString write(const CQuabexDoc& doc, const QByteArray& xml, const QString& fileName,
              const ConfigStore& config) {
    // %1 is filled now with the native path; each failure below fills %2 with its reason.
    const QString failed = QStringLiteral("Die PDF-Datei %1 konnte nicht geschrieben werden: %2")
                               .arg(QDir::toNativeSeparators(fileName));
    if (const QString refusal = TextFile::targetRefusal(fileName); !refusal.isEmpty()) {
        return failed.arg(refusal);
    }
    QByteArray pages;
    // A drawing error already names its cause and is returned without the wrapper.
    if (const QString error = PdfExport::drawArchival(doc, fileName, config, pages);
        !error.isEmpty()) {
        return error;
    }
    QByteArray facturX;
    if (const QString error = embed(pages, xml, facturX); !error.isEmpty()) {
        return failed.arg(error);
    }
    // The finished bytes reach the target only through writeAtomically, so a failure in drawing or
    // embedding never touches an existing file.
    if (const QString error = TextFile::writeAtomically(fileName, facturX); !error.isEmpty()) {
        return failed.arg(error);
    }
    return QString();
}

}  // namespace FacturX
