#pragma once

#include <QDate>
#include <QList>
#include <QString>

class CQuabexDoc;
class DbConnection;
class DocumentEditor;

// Storing documents in Dokumente and Positionen, and loading them back.
namespace DocumentStore {

enum class SaveResult {
    Saved,      // written to the database
    Declined,   // a question before saving was answered No: nothing written
    Cancelled,  // "Abbrechen" in the question whether to insert or overwrite
};

// Saves the editor's document with every question before and after it. The
// header and its rows are written in one transaction, so a failure leaves
// the stored document as it was (DbError reaches the caller). A client
// document is offered the XML invoice afterwards, also after "Abbrechen".
SaveResult save(DocumentEditor& editor);

// Loads the stored document with this Index into the editor's document and
// recalculates it. A document that no longer exists loads as an empty one.
void load(DocumentEditor& editor, int index);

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

// The "Dokument laden" dialog, then load. False when the user cancelled.
bool chooseAndLoad(DocumentEditor& editor);

// The next running number of a document type in a year: the highest
// numeric number + 1 (numbers such as "A3" do not count), 1 when there is none.
int nextRunningNumber(DbConnection& connection, const QString& type, int year);

// Whether a running number counts as a number, and its value, as the
// original database engine's IsNumeric and CLng take it.
bool isNumeric(const QString& text);
long long toLong(const QString& text);

}  // namespace DocumentStore
