#pragma once

#include <QByteArray>
#include <QString>

class ConfigStore;
class CQuabexDoc;

// Invoices as Factur-X (ZUGFeRD) PDF files: the printed pages as a PDF/A-3
// file that carries the invoice's CII XML, so that people read the pages and
// programs read the XML.
namespace FacturX {

// The name of the XML inside the PDF, which readers look for.
inline constexpr char kXmlName[] = "factur-x.xml";

// Writes the document's pages as PdfExport draws them, as a PDF/A-3 file with
// the XML embedded as factur-x.xml (profile EN 16931). The rows' page numbers
// must be current. The file is completed beside the target and then put in
// its place; a failure leaves an old file as it was. Returns a German error
// text, empty on success.
QString write(const CQuabexDoc& doc, const QByteArray& xml, const QString& fileName,
              const ConfigStore& config);

// Makes a PDF/A-1b file (as QPdfWriter writes it) a Factur-X file: the XML
// attached as the invoice's alternative form, the XMP metadata rewritten for
// PDF/A-3 with the Factur-X fields, the document info repeated there, and the
// file version raised to 1.7. Returns a German error text, empty on success;
// result is set only on success.
QString embed(const QByteArray& pdf, const QByteArray& xml, QByteArray& result);

}  // namespace FacturX
