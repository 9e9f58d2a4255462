#pragma once

#include <QString>
#include <QStringList>

#include "document/CQuabexDoc.h"

class CatalogLookup;
class ConfigStore;
struct OrderEntry;

// New documents, their type (invoice or quote) and the filling from an order.
namespace DocumentType {

// Heading by the type flags and the status texts without amounts.
void applyDocumentType(CQuabexDoc& doc);

// A new document as a window starts it: invoice, client flag on, today's
// date, the configured VAT rate and automatic-reduction rate.
void initializeNew(CQuabexDoc& doc, const ConfigStore& config);

// The header of a new invoice filled from one of the client's orders.
void fillFromOrder(CQuabexDoc& doc, const OrderEntry& order);

// A new document made an invoice and filled from the order with this Index
// in AuftragslisteWW; an order that no longer exists leaves it an empty
// invoice. A failure to read the order reaches the caller.
void createFromOrder(CQuabexDoc& doc, CatalogLookup& catalog, int orderIndex);

// The object code and the site suffix taken from the order code
// (Spezialinfo4), e.g. 1234567-003-012: object 12-34,567, district "34",
// staircase 3, door 12. Nothing when the code has 7 characters or fewer.
struct ObjectReference {
    QString objekt;
    QString district;
    long long staircase = 0;
    long long door = 0;
};
bool parseOrderCode(const QString& code, ObjectReference& reference);

}  // namespace DocumentType
