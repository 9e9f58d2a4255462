#pragma once

#include <QByteArray>
#include <QString>

class ConfigStore;
class CQuabexDoc;

// A document as JSON (UTF-8): {"header": {...}, "rows": [[15 cell texts], ...]}.
// The header keys are the column names of Dokumente plus the window's own
// state (WW, AutomatischerRabattAktiv, AutomatischerRabatt,
// SeitenumbruecheNurManuell, Kundenblock).
namespace DocumentJson {

// Fills the document from JSON. Keys that are missing keep the values of a
// new document. Returns a German error text, empty on success.
QString read(const QByteArray& json, CQuabexDoc& doc, const ConfigStore& config);

QByteArray write(const CQuabexDoc& doc);

}  // namespace DocumentJson
