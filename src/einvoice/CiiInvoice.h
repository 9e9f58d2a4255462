#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class ConfigStore;
class CQuabexDoc;

// An invoice as an e-invoice by the European standard EN 16931, in the CII
// syntax (the XML that Factur-X and ZUGFeRD files carry): seller from the
// settings, buyer from the customer block, one line per position, price
// reductions and surcharge lines as allowances and charges, the totals
// exactly as printed.
namespace CiiInvoice {

// What the document lacks to be a valid e-invoice, one German line each;
// empty when it can be one. `buyerCountry` is the customer's country code
// (empty: the firm's).
QStringList problems(const CQuabexDoc& doc, const ConfigStore& config, const QString& buyerCountry);

// The refusal of a document with these problems, as the user reads it.
QString refusal(const QStringList& problems);

// The XML, UTF-8. Only for a document without problems.
QByteArray write(const CQuabexDoc& doc, const ConfigStore& config, const QString& buyerCountry);

// The country code stored with the document's customer (Kunden.Land); empty
// when the document has none or there is no customer. Reads the database
// (DbError on failure).
QString storedBuyerCountry(const CQuabexDoc& doc, const ConfigStore& config);

// The UN/ECE Rec 20 code of a unit as typed; C62 ("one") for a unit it does
// not know.
QString unitCode(const QString& unit);

}  // namespace CiiInvoice
