#pragma once

#include <QString>
#include <optional>

class QIODevice;
class TransferReport;

// The client's catalog files and their import into the database.
namespace CatalogImport {

enum class Catalog {
    Preise,    // lbhpos.csv → PreiseWW
    NKV,       // nkv.csv → NKVWW
    Index,     // bkindex.csv → IndexWW
    Abschlag,  // abschlag.csv → AbschlaggruppenWW
    Objekte,   // objekte.csv → ObjektlisteWW
};

// The catalog a file of the server holds, by its name without regard to
// case; nothing for any other file.
std::optional<Catalog> forFileName(const QString& name);
// The file name the manual import reads in the updates folder.
QString localName(Catalog catalog);

// Field n (from 1) of a line whose fields end in ";": the text between the
// (n−1)-th and the n-th ";"; empty beyond the last field.
QString getCsvField(const QString& line, int n);

// Reads the file into its table, in one transaction: a file that cannot be
// read to its end, or that holds no line the catalog takes, leaves the table
// as it was. The status entries go to the report; a file that cannot be
// opened is a message. Whether the import ran to its end and its changes
// were stored (a price list without a change counts).
bool run(Catalog catalog, const QString& path, const QString& databasePath, TransferReport& report);

// The same for a file already open for reading; path only names it in the
// entries.
bool run(Catalog catalog, QIODevice& file, const QString& path, const QString& databasePath,
         TransferReport& report);

}  // namespace CatalogImport
