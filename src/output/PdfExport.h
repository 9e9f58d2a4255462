#pragma once

#include <QByteArray>
#include <QPdfWriter>
#include <QString>
#include <memory>

class ConfigStore;
class CQuabexDoc;

// Documents as PDF files, and the PDF device that stands in for the default
// printer where there is none.
namespace PdfExport {

// A4 portrait without margins, so its printer offsets are 0. With an empty
// file name it is only measured on, never written.
std::unique_ptr<QPdfWriter> makeDevice(const QString& fileName);

// The file a document is proposed to be saved as: its title, "/" made "-",
// with ".pdf", in the folder.
QString suggestedPath(const CQuabexDoc& doc, const QString& folder);

// Writes pages 1 to the page of the last row, drawn as they are printed. The
// rows' page numbers must be current (the page layout keeps them so). The
// file is completed beside the target and then put in its place; a failure
// leaves an old file as it was. Returns a German error text, empty on success.
QString write(const CQuabexDoc& doc, const QString& fileName, const ConfigStore& config);

// The pages write() writes, as a PDF/A-1b file in memory, for output that is
// finished after drawing (the e-invoice adds its XML). Errors name fileName,
// the file the pages are meant for. Returns a German error text, empty on
// success.
QString drawArchival(const CQuabexDoc& doc, const QString& fileName, const ConfigStore& config,
                     QByteArray& pdf);

}  // namespace PdfExport
