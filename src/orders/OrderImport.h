#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class DbConnection;
class ProtocolLog;
class TransferReport;

// What one order file of the client says, element by element, as text.
struct OrderFileValues {
    QString assignmentIndex;
    QString partnerName;
    QString kd;
    QString gt;
    QString receiptNumber;
    QString placeOfAssignment;
    QString zip;
    QString thingsToDo;
    QString sum;
    QString assignmentDate;
    QString startAssignmentOn;
    QString foremanPartnerName;
    QString storno;
    QString headPartnerName;
};

// An order as it goes into AuftragslisteWW.
struct OrderRecord {
    QString auftragsnummer;
    int kd = 0;
    int gt = 0;
    QString auftragskennzahl;
    QString adresse;
    QVariant plz;  // a number, the text as sent when it is none, NULL when empty
    QString auftragsbeschreibung;
    double auftragssumme = 0.0;
    QDate auftragsdatum;
    QDate arbeitsbeginn;  // invalid (stored as NULL) when the file gives none
    QString verantwortlicher;
    bool storno = false;  // applied to a known order only; a new one is never cancelled
};

// The order files of the client: text cut by tags, no XML parser. Each file
// is stored in one transaction; a file whose values do not fit is reported
// by name and nothing of it is stored.
namespace OrderImport {

// The file's bytes as text: the UTF-8 letters (ä, ö, ü, ß and the others)
// become their characters, a byte that begins no UTF-8 sequence counts as
// Windows-1252; then "&amp;" becomes "&" in one pass from left to right and
// every line break goes, with nothing in its place.
QString readText(const QByteArray& bytes);

// The value of an element: from the first start tag on, every copy of the
// start tag removed, the text before the first end tag. Without a start tag
// the whole text is searched; without an end tag the value is empty. Spaces
// stay.
QString elementValue(const QString& text, const QString& name);

OrderFileValues values(const QString& text);

// A date of an order file from its first 10 characters: ISO "2010-03-15"
// or German "15.03.2010", whatever the locale. Invalid when it is neither.
QDate parseDate(const QString& value);

// The record of the values, or why they do not fit: no order number, KD,
// GT or Sum empty or not a number, an order date missing or no date, a
// start of work given but no date.
struct Checked {
    std::optional<OrderRecord> record;
    QString error;
};
Checked check(const OrderFileValues& values);

// The status entry and protocol line of a file that was not stored.
QString failureText(const QString& path, const QString& reason);

}  // namespace OrderImport

// Reads order files into one database, one transaction per file, with one
// connection for all files it is given.
class OrderImporter {
  public:
    explicit OrderImporter(const QString& databasePath);
    ~OrderImporter();

    OrderImporter(const OrderImporter&) = delete;
    OrderImporter& operator=(const OrderImporter&) = delete;

    enum class Outcome { Inserted, Updated, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString auftragsnummer;
        QString error;  // why it failed, in German
    };

    // One file by its path: a new order is inserted (never cancelled), a
    // known one (same order number) has its imported columns and Storno
    // replaced; completion data stay. Datumstempel is today.
    Result importFile(const QString& path);
    // The same for a file's contents.
    Result importBytes(const QByteArray& bytes);

  private:
    Result store(const OrderRecord& record);

    QString databasePath_;
    std::unique_ptr<DbConnection> connection_;
};

namespace OrderImport {

// "Aufträge neu einlesen": every *.xml file of the orders folder, by name.
// A file that is not stored is reported in the status list and the
// protocol, and the next goes on. The last entry counts what was read.
// Returns the number of files that failed.
int importFolder(const QString& ordersFolder, const QString& databasePath, TransferReport& report,
                 const ProtocolLog& protocol);

}  // namespace OrderImport
