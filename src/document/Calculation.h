#pragma once

#include <QDate>

#include "document/CQuabexDoc.h"
#include "document/EditorContext.h"

class CatalogLookup;

// The sums of a document, computed on its cell texts.
namespace Calculation {

// Recalculates the document: client mode, the surcharge-group and
// cost-index rows of a client invoice, page layout, the running pass over
// all rows and the status-bar texts (also kept in doc.status). A failure to
// read the cost index reaches the caller.
StatusTexts recalculate(CQuabexDoc& doc, EditorContext& context);

// The date the cost index applies to: the end of the period of execution
// when its year is given, else its start. Invalid when the parts make no date.
QDate referenceDate(const PeriodParts& period);

// Looks up the cost index for the document's reference date (client
// documents only; others keep their values). Without catalogs there is none.
void updateCostIndex(CQuabexDoc& doc, CatalogLookup* catalog);

}  // namespace Calculation
