#include "transfer/CatalogImport.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "common/Clock.h"
#include "common/GermanDate.h"
#include "common/NumberText.h"
#include "common/TextFile.h"
#include "db/DbConnection.h"
#include "transfer/TransferReport.h"

namespace CatalogImport {

namespace {

// ---------------------------------------------------------------------------
// Lines and fields

// The fields of one line as views into it. A line need not end in ";": the
// text after the last ";" is the last field, and every field beyond is empty.
class Fields {
  public:
    explicit Fields(QStringView line) {
        qsizetype start = 0;
        while (start < line.size()) {
            qsizetype end = line.indexOf(u';', start);
            if (end < 0) {
                end = line.size();
            }
            parts_.append(line.mid(start, end - start));
            start = end + 1;
        }
    }

    QStringView at(int n) const {
        return n >= 1 && n <= parts_.size() ? parts_.at(n - 1) : QStringView();
    }
    QString text(int n) const { return at(n).toString(); }

  private:
    QVarLengthArray<QStringView, 16> parts_;
};

// The whole file, or nothing when a read fails before its end.
std::optional<QByteArray> readToEnd(QIODevice& file, QString& error) {
    QByteArray bytes;
    if (!file.isSequential()) {
        bytes.reserve(static_cast<qsizetype>(file.size()));
    }
    char buffer[1 << 16];
    for (;;) {
        const qint64 count = file.read(buffer, sizeof buffer);
        if (count < 0) {
            error = file.errorString();
            return std::nullopt;
        }
        if (count == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<qsizetype>(count));
    }
}

// Calls take(line, number) for every line of the text, numbered from 1. A
// last line without a line break counts.
template <typename Take>
void forEachLine(QStringView text, Take&& take) {
    qsizetype start = 0;
    int number = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) {
            end = text.size();
        }
        take(text.mid(start, end - start), ++number);
        start = end + 1;
    }
}

double numberOf(QStringView text) {
    return NumberText::read(text.toString());
}

// The value as its "%.Nf" text (N up to 4) reads back: what is stored, and
// what a stored value must equal for a row to count as unchanged.
double rounded(double value, int decimals) {
    // A value that is the nearest double to a number of N decimals reads
    // back as itself (the file's prices nearly always are; true for any
    // amount up to NumberText::kLargest); only the others need the text.
    static constexpr double kScale[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
    const double scale = kScale[decimals];
    if (std::round(value * scale) / scale == value) {
        return value + 0.0;  // no negative zero
    }
    char text[64];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    double result = 0.0;
    if (written.ec == std::errc()) {
        std::from_chars(text, written.ptr, result);
    }
    return result + 0.0;
}

// d.M.yyyy as the client writes dates; ISO dates are accepted as well.
QDate dateOf(QStringView text) {
    const QString trimmed = text.trimmed().toString();
    const QDate german = GermanDate::parse(trimmed);
    return german.isValid() ? german : QDate::fromString(trimmed, Qt::ISODate);
}

// ---------------------------------------------------------------------------
// Records of the five files

// What the line statements compare of a price row.
struct PriceValues {
    QStringView kurztext;
    QStringView einheit;
    double lohn = 0.0;
    double sonstiges = 0.0;
    double ehPreis = 0.0;

    bool operator==(const PriceValues&) const = default;
};

// A price line; its texts are views into the file's text, which the import
// keeps for its whole length (a large price list is read without copying
// every field).
struct PriceRecord {
    qint64 kennzahl = 0;  // contractor-group prices only
    QStringView positionsnummer;
    PriceValues values;
};

struct IndexRecord {
    double lohn = 0.0;
    double sonstiges = 0.0;
    QDate von;
    QDate bis;
};

struct SurchargeRecord {
    QString kd;  // as written in the file; the entries show them so
    QString gt;
    QString gruppe;
    double lohn = 0.0;
    double sonstiges = 0.0;
};

struct ObjectRecord {
    QString objekt;
    QString adresse;
    int kd = 0;
    int gt = 0;
};

std::optional<PriceRecord> priceRecord(QStringView line, int) {
    const Fields f(line);
    if (f.at(9).isEmpty()) {
        return std::nullopt;
    }
    return PriceRecord{0, f.at(3),
                       PriceValues{f.at(5), f.at(6), rounded(numberOf(f.at(7)), 2),
                                   rounded(numberOf(f.at(8)), 2), rounded(numberOf(f.at(9)), 2)}};
}

std::optional<PriceRecord> contractorPriceRecord(QStringView line, int) {
    const Fields f(line);
    if (f.at(10).isEmpty()) {
        return std::nullopt;
    }
    return PriceRecord{NumberText::readInt(f.text(1)), f.at(4),
                       PriceValues{f.at(6), f.at(7), rounded(numberOf(f.at(8)), 2),
                                   rounded(numberOf(f.at(9)), 2), rounded(numberOf(f.at(10)), 2)}};
}

std::optional<IndexRecord> indexRecord(QStringView line, int) {
    if (line.isEmpty()) {
        return std::nullopt;
    }
    const Fields f(line);
    return IndexRecord{rounded(numberOf(f.at(1)), 4), rounded(numberOf(f.at(2)), 4),
                       dateOf(f.at(3)), dateOf(f.at(4))};
}

std::optional<SurchargeRecord> surchargeRecord(QStringView line, int) {
    if (line.isEmpty()) {
        return std::nullopt;
    }
    const Fields f(line);
    // The file holds the reductions as positive fractions.
    return SurchargeRecord{f.text(1), f.text(2),
                           f.at(3).toString() + QLatin1Char('.') + f.at(4).toString(),
                           rounded(-numberOf(f.at(5)), 4), rounded(-numberOf(f.at(6)), 4)};
}

std::optional<ObjectRecord> objectRecord(QStringView line, int number) {
    QString text = line.toString();
    // The client's export quotes its texts, all but the header's.
    if (number > 1) {
        text.remove(u'"');
    }
    if (text.isEmpty() || text.contains(u"Objekt")) {
        return std::nullopt;
    }
    const Fields f(text);
    // KD/GT written as one number: "1203" is district 12, group 3; the
    // leading zero of a one-digit district may be missing.
    const QString code = f.text(6).rightJustified(4, u'0');
    return ObjectRecord{f.text(1), f.text(2), static_cast<int>(NumberText::readInt(code.left(2))),
                        static_cast<int>(NumberText::readInt(code.right(1)))};
}

template <typename Record>
std::vector<Record> recordsOf(QStringView text, std::optional<Record> (*parse)(QStringView, int)) {
    std::vector<Record> records;
    records.reserve(static_cast<size_t>(text.count(u'\n')) + 1);
    forEachLine(text, [&](QStringView line, int number) {
        if (std::optional<Record> record = parse(line, number)) {
            records.push_back(std::move(*record));
        }
    });
    return records;
}

// ---------------------------------------------------------------------------
// Writing

// The name of the i-th value (from 0) of a statement: :value_1, :value_2, ...
// Values are bound by these names made once: for a positional value Qt
// formats its name anew every time, which doubles the cost of binding.
constexpr qsizetype kMostValues = 512;  // a batch of rows of the widest table

const QString& valueName(qsizetype i) {
    static const QList<QString> names = [] {
        QList<QString> list;
        for (qsizetype n = 1; n <= kMostValues; ++n) {
            list.append(QStringLiteral(":value_%1").arg(n));
        }
        return list;
    }();
    return names.at(i);
}

// A statement prepared once and run many times.
class Statement {
  public:
    Statement(DbConnection& connection, const QString& sql) : query_(connection.prepared(sql)) {}

    void run(const QVariant* values, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i) {
            query_.bindValue(valueName(i), values[i]);
        }
        if (!query_.exec()) {
            throw DbError(DbConnection::errorText(query_.lastError()));
        }
    }
    void run(std::initializer_list<QVariant> values) {
        run(values.begin(), static_cast<qsizetype>(values.size()));
    }

  private:
    QSqlQuery query_;
};

// Keeps a failing line from ending the import while making sure the import
// is still one transaction. Each statement of a line runs behind a savepoint:
// a failure takes back that statement alone (PostgreSQL refuses every
// further statement of a transaction until then). When the engine has dropped
// the whole transaction (a full disk), the savepoint went with it, and what
// followed would be stored line by line: the import ends there.
class TransactionCheck {
  public:
    explicit TransactionCheck(DbConnection& connection) : connection_(connection) {}

    // Runs the statements of run() behind the savepoint; a failure is thrown
    // on, for afterFailure().
    template <typename Run>
    void guard(Run&& run) {
        connection_.exec(QStringLiteral("SAVEPOINT catalog_line"));
        run();
        connection_.exec(QStringLiteral("RELEASE SAVEPOINT catalog_line"));
    }

    // After a statement of guard() failed: takes it back, or ends the import
    // with that failure when the transaction is gone.
    void afterFailure(const DbError& failure) {
        try {
            connection_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT catalog_line"));
            connection_.exec(QStringLiteral("RELEASE SAVEPOINT catalog_line"));
        } catch (const DbError&) {
            throw failure;
        }
    }

  private:
    DbConnection& connection_;
};

// Inserts rows many at a time: running a statement costs Qt and the engine
// more than a row does. When a batch fails, its rows are inserted one by
// one, so that each line learns its own outcome.
class BatchInsert {
  public:
    static constexpr qsizetype kRows = 50;
    static_assert(kRows * 8 <= kMostValues);

    BatchInsert(DbConnection& connection, TransactionCheck& check, const QString& table,
                const QStringList& columns)
        : check_(check),
          columns_(columns.size()),
          single_(connection, statement(table, columns, 1)),
          batch_(connection, statement(table, columns, kRows)) {}

    // Queues the row of a line; flush() tells how it went.
    void add(qsizetype line, std::initializer_list<QVariant> values) {
        lines_.push_back(line);
        values_.insert(values_.end(), values);
    }

    bool isFull() const { return static_cast<qsizetype>(lines_.size()) == kRows; }

    // Writes the queued rows and calls done(line, failure) for each, in
    // order; failure is null for a row that was written.
    template <typename Done>
    void flush(Done&& done) {
        const std::vector<qsizetype> lines = std::exchange(lines_, {});
        const std::vector<QVariant> values = std::exchange(values_, {});
        if (static_cast<qsizetype>(lines.size()) == kRows) {
            try {
                check_.guard(
                    [&] { batch_.run(values.data(), static_cast<qsizetype>(values.size())); });
                for (qsizetype line : lines) {
                    done(line, nullptr);
                }
                return;
            } catch (const DbError& failure) {
                check_.afterFailure(failure);
            }
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            try {
                check_.guard([&] { single_.run(values.data() + i * columns_, columns_); });
            } catch (const DbError& failure) {
                check_.afterFailure(failure);
                done(lines[i], &failure);
                continue;
            }
            done(lines[i], nullptr);
        }
    }

  private:
    static QString statement(const QString& table, const QStringList& columns, qsizetype rows) {
        QStringList tuples;
        for (qsizetype row = 0; row < rows; ++row) {
            QStringList names;
            for (qsizetype column = 0; column < columns.size(); ++column) {
                names.append(valueName(row * columns.size() + column));
            }
            tuples.append(QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(table, columns.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")));
    }

    TransactionCheck& check_;
    qsizetype columns_;
    Statement single_;
    Statement batch_;
    std::vector<qsizetype> lines_;
    std::vector<QVariant> values_;
};

using PriceKey = std::pair<qint64, QStringView>;  // Kennzahl (0 for PreiseWW), Positionsnummer

PriceKey keyOf(const PriceRecord& record) {
    return {record.kennzahl, record.positionsnummer};
}

// One position of the file, and what the table holds of it while the lines
// are applied in order.
struct Position {
    qsizetype firstLine = -1;  // its records, chained through nextLine
    qsizetype lastLine = -1;
    bool stored = false;       // rows the import found are still there
    QList<qint64> storedRows;  // their "Index" (NKVWW)
    qsizetype written = -1;    // the record whose row the import wrote
    bool queued = false;       // a row of it waits in the batch
};

using Positions = QHash<PriceKey, Position>;

bool isNumber(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int;
}

bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString;
}

// The file's positions, each with the chain of its records.
Positions positionsOf(const std::vector<PriceRecord>& records, std::vector<qsizetype>& nextLine) {
    Positions positions;
    positions.reserve(static_cast<qsizetype>(records.size()));
    nextLine.assign(records.size(), -1);
    for (qsizetype i = 0; i < static_cast<qsizetype>(records.size()); ++i) {
        Position& p = positions[keyOf(records[i])];
        if (p.firstLine < 0) {
            p.firstLine = i;
        } else {
            nextLine[p.lastLine] = i;
        }
        p.lastLine = i;
    }
    return positions;
}

// Reads the table once: which positions of the file it holds, and which
// records equal one of their rows as the line statements compare them
// (texts equal, numbers equal to the two-decimal values). Rows without a key
// are never matched nor deleted by a line, so they are passed over.
std::vector<char> findStored(DbConnection& connection, bool contractor,
                             const std::vector<PriceRecord>& records,
                             const std::vector<qsizetype>& nextLine, Positions& positions) {
    QSqlQuery query = connection.exec(
        contractor ? QStringLiteral("SELECT Positionsnummer, Kurztext, Einheit, Lohn, Sonstiges, "
                                    "EH_Preis, Kennzahl, \"Index\" FROM NKVWW")
                   : QStringLiteral("SELECT Positionsnummer, Kurztext, Einheit, Lohn, Sonstiges, "
                                    "EH_Preis FROM PreiseWW"));
    std::vector<char> matches(records.size(), 0);
    while (query.next()) {
        const QVariant nummer = query.value(0);
        qint64 kennzahl = 0;
        if (contractor) {
            const QVariant value = query.value(6);
            if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int) {
                continue;
            }
            kennzahl = value.toLongLong();
        }
        if (!isText(nummer)) {
            continue;
        }
        const QString nummerText = nummer.toString();
        const auto found = positions.find({kennzahl, nummerText});
        if (found == positions.end()) {
            continue;
        }
        found->stored = true;
        if (contractor) {
            found->storedRows.append(query.value(7).toLongLong());
        }
        const QVariant kurztext = query.value(1);
        const QVariant einheit = query.value(2);
        const QVariant lohn = query.value(3);
        const QVariant sonstiges = query.value(4);
        const QVariant ehPreis = query.value(5);
        if (!isText(kurztext) || !isText(einheit) || !isNumber(lohn) || !isNumber(sonstiges) ||
            !isNumber(ehPreis)) {
            continue;
        }
        const QString kurztextText = kurztext.toString();
        const QString einheitText = einheit.toString();
        const PriceValues row{kurztextText, einheitText, lohn.toDouble(), sonstiges.toDouble(),
                              ehPreis.toDouble()};
        for (qsizetype i = found->firstLine; i >= 0; i = nextLine[i]) {
            if (!matches[i] && row == records[i].values) {
                matches[i] = 1;
            }
        }
    }
    return matches;
}

// Applies the lines in order as one statement each would: a line equal to a
// row of its position changes nothing; otherwise the position's rows are
// deleted and the line's row inserted. A position that comes twice is
// compared the second time with what the table then holds.
void importPrices(DbConnection& connection, bool contractor,
                  const std::vector<PriceRecord>& records, TransferReport& report) {
    Transaction transaction(connection);
    // A second workstation importing the same catalog waits, and then
    // compares with what this one stored.
    connection.lock(contractor ? QStringLiteral("NKVWW") : QStringLiteral("PreiseWW"));
    TransactionCheck check(connection);
    std::vector<qsizetype> nextLine;
    Positions positions = positionsOf(records, nextLine);
    const std::vector<char> matches =
        findStored(connection, contractor, records, nextLine, positions);
    // NKVWW has no index on its key: the rows found go by their own, and only
    // a position that comes twice is deleted by its key.
    Statement remove(connection,
                     contractor
                         ? QStringLiteral("DELETE FROM NKVWW WHERE \"Index\" = :value_1")
                         : QStringLiteral("DELETE FROM PreiseWW WHERE Positionsnummer = :value_1"));
    Statement removeWritten(connection,
                            QStringLiteral("DELETE FROM NKVWW WHERE Kennzahl = :value_1 "
                                           "AND Positionsnummer = :value_2"));
    BatchInsert insert(connection, check,
                       contractor ? QStringLiteral("NKVWW") : QStringLiteral("PreiseWW"),
                       contractor ? QStringList{"Kennzahl", "Positionsnummer", "Kurztext",
                                                "Einheit", "Lohn", "Sonstiges", "EH_Preis", "Datum"}
                                  : QStringList{"Positionsnummer", "Kurztext", "Einheit", "Lohn",
                                                "Sonstiges", "EH_Preis"});
    const auto inserted = [&](qsizetype line, const DbError* failure) {
        const QString nummer = records[line].positionsnummer.toString();
        Position& p = *positions.find(keyOf(records[line]));
        p.queued = false;
        if (failure) {
            report.status(QStringLiteral("Fehler bei Update Position ") + nummer);
        } else {
            p.written = line;
            report.status(QStringLiteral("Update Position ") + nummer);
        }
    };
    const QVariant today = sqlDate(Clock::today());
    for (qsizetype i = 0; i < static_cast<qsizetype>(records.size()); ++i) {
        const PriceRecord& r = records[i];
        Position& p = *positions.find(keyOf(r));
        if (p.queued) {
            insert.flush(inserted);  // this line compares with what that row became
        }
        if ((p.stored && matches[i]) || (p.written >= 0 && records[p.written].values == r.values)) {
            continue;
        }
        const QString nummer = r.positionsnummer.toString();
        const bool removes =
            contractor ? p.written >= 0 || !p.storedRows.isEmpty() : p.stored || p.written >= 0;
        try {
            if (removes) {
                check.guard([&] {
                    if (contractor && p.written >= 0) {
                        removeWritten.run({r.kennzahl, nummer});
                    }
                    if (contractor) {
                        for (qint64 row : p.storedRows) {
                            remove.run({row});
                        }
                    }
                    if (!contractor) {
                        remove.run({nummer});
                    }
                });
            }
            p.storedRows.clear();
        } catch (const DbError& failure) {
            insert.flush(inserted);  // the entries keep the order of the lines
            report.status(QStringLiteral("Fehler bei Update Position ") + nummer);
            check.afterFailure(failure);
            continue;
        }
        p.stored = false;
        p.written = -1;
        p.queued = true;
        const PriceValues& v = r.values;
        if (contractor) {
            insert.add(i, {r.kennzahl, nummer, v.kurztext.toString(), v.einheit.toString(), v.lohn,
                           v.sonstiges, v.ehPreis, today});
        } else {
            insert.add(i, {nummer, v.kurztext.toString(), v.einheit.toString(), v.lohn, v.sonstiges,
                           v.ehPreis});
        }
        if (insert.isFull()) {
            insert.flush(inserted);
        }
    }
    insert.flush(inserted);
    transaction.commit();
}

// A row of the index or the object list that cannot be stored ends the import.
void failOnError(qsizetype, const DbError* failure) {
    if (failure) {
        throw *failure;
    }
}

// Queues add(line, record) for every record and writes the rows; how many
// were stored.
template <typename Record, typename Add>
int storeEvery(BatchInsert& insert, const std::vector<Record>& records, Add&& add) {
    for (size_t i = 0; i < records.size(); ++i) {
        add(static_cast<qsizetype>(i), records[i]);
        if (insert.isFull()) {
            insert.flush(failOnError);
        }
    }
    insert.flush(failOnError);
    return static_cast<int>(records.size());
}

int storeIndex(BatchInsert& insert, const std::vector<IndexRecord>& records, TransferReport&) {
    return storeEvery(insert, records, [&](qsizetype line, const IndexRecord& r) {
        insert.add(line, {r.lohn, r.sonstiges, sqlDate(r.von), sqlDate(r.bis)});
    });
}

int storeObjects(BatchInsert& insert, const std::vector<ObjectRecord>& records, TransferReport&) {
    return storeEvery(insert, records, [&](qsizetype line, const ObjectRecord& r) {
        insert.add(line, {r.objekt, r.adresse, r.kd, r.gt});
    });
}

// KD and GT are numbers; a field that is none fails its line.
std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString surchargeEntry(const SurchargeRecord& r) {
    return QStringLiteral("Update KD/GT: %1/%2   LV_Gruppe: %3").arg(r.kd, r.gt, r.gruppe);
}

// A surcharge line that cannot be stored is reported, and the others are.
int storeSurcharges(BatchInsert& insert, const std::vector<SurchargeRecord>& records,
                    TransferReport& report) {
    int stored = 0;
    const auto inserted = [&](qsizetype line, const DbError* failure) {
        const QString entry = surchargeEntry(records[line]);
        if (failure) {
            report.status(QStringLiteral("Fehler bei ") + entry);
        } else {
            ++stored;
            report.status(entry);
        }
    };
    for (size_t i = 0; i < records.size(); ++i) {
        const SurchargeRecord& r = records[i];
        const std::optional<qint64> kd = wholeNumber(r.kd);
        const std::optional<qint64> gt = wholeNumber(r.gt);
        if (!kd || !gt) {
            insert.flush(inserted);  // the entries keep the order of the lines
            report.status(QStringLiteral("Fehler bei ") + surchargeEntry(r));
            continue;
        }
        insert.add(static_cast<qsizetype>(i), {*kd, *gt, r.gruppe, r.lohn, r.sonstiges});
        if (insert.isFull()) {
            insert.flush(inserted);
        }
    }
    insert.flush(inserted);
    return stored;
}

struct CatalogTexts {
    QString table;
    QString start;
    QString end;
};

CatalogTexts textsOf(Catalog catalog) {
    switch (catalog) {
        case Catalog::Preise:
            return {QStringLiteral("PreiseWW"), QStringLiteral("Starte Einspielen des LV-Updates"),
                    QStringLiteral("LV-Update einspielen beendet")};
        case Catalog::NKV:
            return {QStringLiteral("NKVWW"), QStringLiteral("Starte Einspielen des NKV-Updates"),
                    QStringLiteral("NKV-Update einspielen beendet")};
        case Catalog::Index:
            return {QStringLiteral("IndexWW"),
                    QStringLiteral("Starte Einspielen des Baukostenindex Updates"),
                    QStringLiteral("Index-Update einspielen beendet")};
        case Catalog::Abschlag:
            return {QStringLiteral("AbschlaggruppenWW"),
                    QStringLiteral("Starte Einspielen des Abschlaggruppen Updates"),
                    QStringLiteral("Abschlaggruppen-Update einspielen beendet")};
        case Catalog::Objekte:
            return {QStringLiteral("ObjektlisteWW"),
                    QStringLiteral("Starte Einspielen der Objektliste"),
                    QStringLiteral("Objektliste-Update einspielen beendet")};
    }
    return {};
}

// Parses the text and stores what the catalog takes. False when the file
// gives no row, so the table stays as it was.
template <typename Record, typename Store>
bool importFile(QStringView text, std::optional<Record> (*parse)(QStringView, int),
                const QString& databasePath, TransferReport& report, Store&& store) {
    const std::vector<Record> records = recordsOf(text, parse);
    if (records.empty()) {
        return false;
    }
    DbConnection connection(databasePath);
    return store(connection, records, report);
}

// Empties the table and fills it anew, as a whole; a file that gives no row
// leaves it as it was.
template <typename Record>
bool replaceAll(QStringView text, std::optional<Record> (*parse)(QStringView, int),
                const QString& databasePath, TransferReport& report, const QString& table,
                const QStringList& columns,
                int (*store)(BatchInsert&, const std::vector<Record>&, TransferReport&)) {
    return importFile(
        text, parse, databasePath, report,
        [&](DbConnection& connection, const std::vector<Record>& records, TransferReport& r) {
            Transaction transaction(connection);
            // Imports of the same catalog replace the table one after the other.
            connection.lock(table);
            connection.exec(QStringLiteral("DELETE FROM %1").arg(table));
            TransactionCheck check(connection);
            BatchInsert insert(connection, check, table, columns);
            if (store(insert, records, r) == 0) {
                return false;
            }
            transaction.commit();
            return true;
        });
}

bool importText(Catalog catalog, QStringView text, const QString& databasePath,
                TransferReport& report) {
    const auto prices = [&](bool contractor) {
        return [contractor](DbConnection& connection, const std::vector<PriceRecord>& records,
                            TransferReport& r) {
            importPrices(connection, contractor, records, r);
            return true;
        };
    };
    switch (catalog) {
        case Catalog::Preise:
            return importFile(text, &priceRecord, databasePath, report, prices(false));
        case Catalog::NKV:
            return importFile(text, &contractorPriceRecord, databasePath, report, prices(true));
        case Catalog::Index:
            return replaceAll(text, &indexRecord, databasePath, report, QStringLiteral("IndexWW"),
                              {"Index_Lohn", "Index_Sonstiges", "Datum_Von", "Datum_Bis"},
                              &storeIndex);
        case Catalog::Abschlag:
            return replaceAll(
                text, &surchargeRecord, databasePath, report, QStringLiteral("AbschlaggruppenWW"),
                {"KD_Nummer", "GT_Nummer", "Abschlaggruppe", "Abschlag_Lohn", "Abschlag_Sonstiges"},
                &storeSurcharges);
        case Catalog::Objekte:
            return replaceAll(text, &objectRecord, databasePath, report,
                              QStringLiteral("ObjektlisteWW"), {"Objekt", "Adresse", "KD", "GT"},
                              &storeObjects);
    }
    return false;
}

}  // namespace

std::optional<Catalog> forFileName(const QString& name) {
    static const QHash<QString, Catalog> catalogs = {
        {QStringLiteral("lbhpos.csv"), Catalog::Preise},
        {QStringLiteral("nkv.csv"), Catalog::NKV},
        {QStringLiteral("bkindex.csv"), Catalog::Index},
        {QStringLiteral("abschlag.csv"), Catalog::Abschlag},
        {QStringLiteral("objekte.csv"), Catalog::Objekte},
    };
    const auto found = catalogs.constFind(name.toLower());
    return found != catalogs.cend() ? std::optional<Catalog>(*found) : std::nullopt;
}

QString localName(Catalog catalog) {
    switch (catalog) {
        case Catalog::Preise:
            return QStringLiteral("LBHPos.csv");
        case Catalog::NKV:
            return QStringLiteral("NKV.csv");
        case Catalog::Index:
            return QStringLiteral("BKIndex.csv");
        case Catalog::Abschlag:
            return QStringLiteral("Abschlag.csv");
        case Catalog::Objekte:
            return QStringLiteral("Objekte.csv");
    }
    return QString();
}

QString getCsvField(const QString& line, int n) {
    return Fields(line).text(n);
}

bool run(Catalog catalog, const QString& path, const QString& databasePath,
         TransferReport& report) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report.message(QStringLiteral("Datei %1 konnte nicht geöffnet werden").arg(path));
        return false;
    }
    return run(catalog, file, path, databasePath, report);
}

bool run(Catalog catalog, QIODevice& file, const QString& path, const QString& databasePath,
         TransferReport& report) {
    const CatalogTexts texts = textsOf(catalog);
    report.status(texts.start);
    QString error;
    const std::optional<QByteArray> bytes = readToEnd(file, error);
    if (!bytes) {
        report.status(QStringLiteral("Datei %1 konnte nicht bis zum Ende gelesen werden (%2). "
                                     "%3 bleibt unverändert.")
                          .arg(path, error, texts.table));
        return false;
    }
    try {
        QString text = TextFile::decode(*bytes);
        text.remove(u'\r');
        if (!importText(catalog, text, databasePath, report)) {
            report.status(
                QStringLiteral("Datei %1 enthält keine gültige Zeile. %2 bleibt unverändert.")
                    .arg(path, texts.table));
            return false;
        }
    } catch (const DbError& failure) {
        report.status(QStringLiteral("%1 bleibt unverändert.").arg(texts.table));
        report.message(
            QStringLiteral("Fehler beim Einspielen von %1: %2").arg(path, failure.text()));
        return false;
    }
    report.status(texts.end);
    return true;
}

}  // namespace CatalogImport
