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

// The sums printed under a final sum: its net amount as the row shows it,
// the VAT at the document's rate and the gross amount, two decimals each.
// The printed invoice, the e-invoice and the payment code all take these.
struct FinalSumTexts {
    QString net;
    QString vat;
    QString gross;
};
FinalSumTexts finalSumTexts(const QString& net, const QString& mwst);

// Whether the calculation writes this cell of the row afresh every time:
// the page of every row, the amount of subtotals, price reductions, page
// breaks and final sums, and the text of a price reduction. Two rows that
// differ in such cells only are the same row as the user made it.
bool writesCell(const Row& row, int column);

// The date the cost index applies to: the end of the period of execution
// when its year is given, else its start. Invalid when the parts make no date.
QDate referenceDate(const PeriodParts& period);

// Looks up the cost index for the document's reference date (client
// documents only; others keep their values). Without catalogs there is none.
void updateCostIndex(CQuabexDoc& doc, CatalogLookup* catalog);

}  // namespace Calculation
