#pragma once

#include <QByteArray>
#include <QString>

class ConfigStore;
class CQuabexDoc;
class UserPrompts;

// The invoice for the housing-authority client as an XML file: Windows-1252
// bytes under an ISO-8859-1 declaration, CR LF, one tab per level.
namespace XmlInvoice {

// "%Y%m%d_NNNNN.xml": the document date and the running number without the
// characters \ : / % " ? !, padded with "0" to five characters.
QString fileName(const CQuabexDoc& doc);

// The bytes of the file. A period of execution that cannot be read is
// reported; its dates are left out and the file is completed. Control
// characters become blanks. A character that Windows-1252 cannot hold is
// named in *problem (with its field); such a file must not be sent.
QByteArray build(const CQuabexDoc& doc, const ConfigStore& config, UserPrompts& prompts,
                 QString* problem = nullptr);

// Writes the file into XMLVerzeichnis (or outputPath when given): first to a
// temporary name, renamed when complete. Failures are reported; returns the
// path written, empty when nothing was written.
QString write(const CQuabexDoc& doc, const ConfigStore& config, UserPrompts& prompts,
              const QString& outputPath = QString());

}  // namespace XmlInvoice
