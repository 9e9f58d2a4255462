#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "document/DocumentDialogs.h"

class UserPrompts;

// The filters of the document list.
struct DocumentFilter {
    QString kunde;      // part of the customer name; empty = any
    QString baustelle;  // part of the site name; empty = any
    bool nurRechnungen = false;
    bool nurAnbote = false;
    bool alleAnzeigen = false;  // otherwise only the newest documents

    // At most one of the two type boxes is on: switching one on switches
    // the other off.
    void setNurRechnungen(bool on);
    void setNurAnbote(bool on);
};

// One line of the document list: the cell texts of its columns (column 0 is
// the empty leftover) and the document's Index.
struct DocumentLine {
    int index = 0;
    QStringList cells;
};

// The searches, row lists and deletion behind the "Position laden" and
// "Dokument laden" dialog.
class DocumentSearch {
  public:
    // Without "Alle anzeigen" the list holds this many documents.
    static constexpr int kLimit = 100;

    // The columns of the two lists, in the order of their cells.
    enum DocumentColumn {
        DocIndex = 1,
        DocTyp,
        DocBezeichnung,
        DocKunde,
        DocBaustelle,
        DocDatum,
        DocBruttobetrag,
        DocColumnCount
    };
    enum PositionColumn {
        PosIndex = 1,
        PosTyp,
        PosPos,
        PosAnzahl,
        PosEinheit,
        PosArbeit,
        PosSonst,
        PosEhPreis,
        PosText,
        PosColumnCount
    };

    explicit DocumentSearch(const QString& databasePath);

    // The documents that match the filter, newest date first. Throws DbError.
    QList<DocumentLine> search(const DocumentFilter& filter) const;

    // The cells of the row list for the stored rows of a document, in the
    // order they were stored (the order of the document). Throws DbError.
    QList<QStringList> positions(int documentIndex) const;

    // The texts taken from a line of the row list, by its type. The
    // position number is not taken.
    static LoadedPosition take(const QStringList& cells);

    // Deletes the document together with its rows, as a whole or not at
    // all. Throws DbError.
    void remove(int documentIndex) const;

    // Asks before deleting; true when the document was deleted. Throws
    // DbError.
    bool confirmAndRemove(int documentIndex, UserPrompts& prompts) const;

    static QString deleteQuestion();

  private:
    QString databasePath_;
};
