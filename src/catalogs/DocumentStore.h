#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class CQuabexDoc;
class DbConnection;

// Documents in Dokumente and Positionen: writing a document, reading it back,
// the list of stored documents and the running numbers. Database errors
// reach the caller as DbError.
namespace DocumentStore {

// What a write did besides storing.
struct WriteOutcome {
    // The document to overwrite was gone (deleted meanwhile): it was stored
    // as a new document instead.
    bool storedAnew = false;
    // A running number was to be proposed, but the next one would not fit
    // the column: the document was stored without one.
    bool numberTooLong = false;
    // Another workstation saved the document after it was loaded here:
    // nothing was written.
    bool changedElsewhere = false;
};

// Writes the header and the rows that are stored (positions, texts, price
// reductions) in one transaction, so a failure leaves the stored document as
// it was. With overwrite, the document header.index is replaced. With
// proposeNumber, a new document without running number gets the next one of
// its type and year. A site typed by hand is stored as a site of the customer.
// Afterwards the header holds the Index, site, number and save counter that
// were stored. Overwriting a document that another workstation saved after
// header.version writes nothing and says changedElsewhere, unless force.
// Saves of all workstations run one after the other, so two never get the
// same running number.
WriteOutcome write(const QString& databasePath, CQuabexDoc& doc, bool overwrite, bool proposeNumber,
                   bool force = false);

// Reads the stored document with this Index: header, customer block and
// rows, the structural rows at the places their letters give. The rows and
// the selection are emptied first; false when the document does not exist
// (the header then stays as it was). A stored number that no document can
// hold (beyond ±10¹², or not finite) reads as 0; unreadableRows gets the
// numbers of those rows, 1 for the first row of the list.
bool read(const QString& databasePath, int index, CQuabexDoc& doc,
          QList<int>* unreadableRows = nullptr);

// Whether a document with this Index is stored.
bool exists(const QString& databasePath, int index);

// One stored document as the list of documents shows it.
struct StoredDocument {
    int index = 0;
    QString dokumenttyp;
    QString fortlaufendeNummer;
    QString kunde;
    QString baustelle;
    QDate datum;
    double bruttobetrag = 0.0;
};

// All stored documents, newest first.
QList<StoredDocument> list(const QString& databasePath);

// The longest running number the column holds.
constexpr int kRunningNumberLength = 15;

// The next running number of a document type in a year: the highest
// numeric number + 1 (numbers such as "A3" do not count), 1 when there is none.
// Nothing when the next number would be longer than the column holds.
std::optional<qint64> nextRunningNumber(DbConnection& connection, const QString& type, int year);

// The value of a running number that counts as a number: surrounding blanks
// are ignored, a decimal number counts and rounds half to even ("14.5" is 14).
std::optional<double> runningNumberValue(const QString& text);

}  // namespace DocumentStore
