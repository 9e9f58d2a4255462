#pragma once

#include <QString>

class ConfigStore;
class CQuabexDoc;
class FormFileReader;
class QPagedPaintDevice;

// Printing a document: the same pages on a printer, in the preview or in a PDF.
namespace PrintJob {

// Draws pages from … to (page numbers as the rows carry them) onto the
// device, one page after the other, each read with the document's form file.
// Returns an error text, empty on success.
QString print(QPagedPaintDevice& device, const CQuabexDoc& doc, const ConfigStore& config,
              FormFileReader& reader, int from, int to);

}  // namespace PrintJob
