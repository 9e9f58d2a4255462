/*
 * Turns the bytes of an order XML file into an OrderRecord and stores it in the AuftragslisteWW
 * table. readText decodes the bytes, values picks out fourteen elements by plain text search, and
 * check converts them into typed fields or refuses the file with a reason. OrderImporter wraps
 * that chain for a single file and keeps one database connection across files, opened on first
 * store and dropped after a database error. importFolder runs every XML file of a folder through
 * one importer and reports each failure.
 */
#include "orders/OrderImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cmath>

#include "common/Clock.h"
#include "common/GermanDate.h"
#include "common/TextFile.h"
#include "db/DbConnection.h"
#include "transfer/FtpTransfer.h"
#include "transfer/TransferReport.h"

namespace OrderImport {

namespace {

// The characters of the 256 Windows-1252 bytes.
const std::array<QChar, 256>& windows1252() {
    // Each byte is decoded on its own by TextFile::decode. When that yields nothing, the character
    // with the byte's value is used. The table is built once on first use.
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> chars{};
        for (int b = 0; b < 256; ++b) {
            const QString decoded = TextFile::decode(QByteArray(1, static_cast<char>(b)));
            chars[static_cast<size_t>(b)] = decoded.isEmpty() ? QChar(b) : decoded.at(0);
        }
        return chars;
    }();
    return table;
}

// The length of the UTF-8 sequence that begins at i, 0 when none does.
int utf8Length(const uchar* p, qsizetype i, qsizetype n) {
    const uchar lead = p[i];
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The function checks the ranges of well-formed UTF-8.
        low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // For a four-byte lead, F0 must be followed by at least 0x90 so the form is not overlong,
        // and F4 by at most 0x8F so the code point stays within the Unicode range.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is checked against n before any continuation byte is read. For example, a lone E4
    // followed by an ASCII letter fails here and is decoded as a single byte.
    if (i + length > n || p[i + 1] < low || p[i + 1] > high) {
        return 0;
    }
    for (int k = 2; k < length; ++k) {
        if (p[i + k] < 0x80 || p[i + k] > 0xBF) {
            return 0;
        }
    }
    return length;
}

// This order must match the fields array in values one for one; both hold fourteen entries.
const QList<QString>& elementNames() {
    static const QList<QString> names = {
        QStringLiteral("AssignmentIndex"),
        QStringLiteral("PartnerName"),
        QStringLiteral("KD"),
        QStringLiteral("GT"),
        QStringLiteral("ReceiptNumber"),
        QStringLiteral("PlaceOfAssignment"),
        QStringLiteral("ZIP"),
        QStringLiteral("ThingsToDo"),
        QStringLiteral("Sum"),
        QStringLiteral("AssignmentDate"),
        QStringLiteral("StartAssignmentOn"),
        QStringLiteral("ForemanPartnerName"),
        QStringLiteral("Storno"),
        QStringLiteral("HeadPartnerName"),
    };
    return names;
}

std::optional<int> shortNumber(const QString& value) {
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    // Accepts only values that fit a signed 16-bit integer. Surrounding whitespace is ignored, so
    // " 42 " gives 42 and 40000 gives nothing.
    if (!ok || number < -32768 || number > 32767) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

// Files that mix encodings still read. ASCII is copied as is, every valid UTF-8 sequence is
// decoded as UTF-8, and any other byte goes through the single-byte table.
QString readText(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    const std::array<QChar, 256>& single = windows1252();
    QString text;
    text.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        if (b < 0x80) {
            text.append(QChar(b));
            ++i;
            continue;
        }
        if (const int length = utf8Length(p, i, n)) {
            text.append(QString::fromUtf8(bytes.constData() + i, length));
            i += length;
            continue;
        }
        text.append(single[b]);
        ++i;
    }
    // The entity first, then the line breaks: "&am" and "p;" on two lines
    // stay as they are.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text;
}

QString elementValue(const QString& text, const QString& name) {
    // Matches the exact tag text only, so a tag with attributes or spaces inside it is not found.
    const QString start = QLatin1Char('<') + name + QLatin1Char('>');
    const QString end = QStringLiteral("</") + name + QLatin1Char('>');
    const qsizetype from = text.indexOf(start);
    QString rest = from < 0 ? text : text.mid(from);
    rest.remove(start);
    const qsizetype to = rest.indexOf(end);
    return to < 0 ? QString() : rest.left(to);
}

// Each field receives the text between its tags. A missing element leaves an empty string, which
// check then refuses or treats as absent.
OrderFileValues values(const QString& text) {
    OrderFileValues v;
    QString* const fields[] = {
        &v.assignmentIndex,
        &v.partnerName,
        &v.kd,
        &v.gt,
        &v.receiptNumber,
        &v.placeOfAssignment,
        &v.zip,
        &v.thingsToDo,
        &v.sum,
        &v.assignmentDate,
        &v.startAssignmentOn,
        &v.foremanPartnerName,
        &v.storno,
        &v.headPartnerName,
    };
    const QList<QString>& names = elementNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        *fields[i] = elementValue(text, names.at(i));
    }
    return v;
}

QDate parseDate(const QString& value) {
    // "2010-03-01T08:00:00" is cut to "2010-03-01" and read as an ISO date. Other forms go to
    // GermanDate::parse.
    const QString head = value.left(10).trimmed();
    QDate date = QDate::fromString(head, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        date = GermanDate::parse(head);
    }
    if (!date.isValid()) {
        // "1.3.2010 08:00": a short German date followed by its time.
        date = GermanDate::parse(value.section(QLatin1Char(' '), 0, 0).left(10));
    }
    return date;
}

// Checks the fields in a fixed order and refuses on the first bad one: order number, KD, GT, Sum,
// AssignmentDate, then StartAssignmentOn if it is given. The reason text names the element and
// quotes its value.
Checked check(const OrderFileValues& v) {
    const auto refuse = [](const QString& error) { return Checked{std::nullopt, error}; };
    OrderRecord r;
    r.auftragsnummer = v.assignmentIndex;
    if (r.auftragsnummer.trimmed().isEmpty()) {
        return refuse(QStringLiteral("Die Auftragsnummer (AssignmentIndex) fehlt."));
    }
    // The tuples hold references, so writing to target fills r.kd and r.gt directly.
    for (const auto& [name, value, target] :
         {std::tuple<const char*, const QString&, int&>{"KD", v.kd, r.kd},
          std::tuple<const char*, const QString&, int&>{"GT", v.gt, r.gt}}) {
        const std::optional<int> number = shortNumber(value);
        if (!number) {
            return refuse(
                QStringLiteral("%1 ist keine ganze Zahl: \"%2\".").arg(QLatin1String(name), value));
        }
        target = *number;
    }
    bool ok = false;
    r.auftragssumme = v.sum.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(r.auftragssumme)) {
        return refuse(QStringLiteral("Sum ist keine Zahl: \"%1\".").arg(v.sum));
    }
    r.auftragsdatum = parseDate(v.assignmentDate);
    if (!r.auftragsdatum.isValid()) {
        return refuse(
            QStringLiteral("AssignmentDate ist kein Datum: \"%1\".").arg(v.assignmentDate));
    }
    if (!v.startAssignmentOn.trimmed().isEmpty()) {
        r.arbeitsbeginn = parseDate(v.startAssignmentOn);
        if (!r.arbeitsbeginn.isValid()) {
            return refuse(QStringLiteral("StartAssignmentOn ist kein Datum: \"%1\".")
                              .arg(v.startAssignmentOn));
        }
    }
    r.auftragskennzahl = v.receiptNumber;
    r.adresse = v.placeOfAssignment;
    // An empty ZIP becomes NULL and one that fits a 16-bit number is stored as a number. Anything
    // else, such as "A-1010", is kept as text.
    if (v.zip.trimmed().isEmpty()) {
        r.plz = QVariant();
    } else if (const std::optional<int> zip = shortNumber(v.zip)) {
        r.plz = *zip;
    } else {
        r.plz = v.zip;
    }
    r.auftragsbeschreibung = v.thingsToDo;
    r.verantwortlicher = v.foremanPartnerName;
    // Any case of "true" cancels the order; every other value, including an empty one, does not.
    r.storno = v.storno.toLower() == QLatin1String("true");
    return Checked{r, QString()};
}

QString failureText(const QString& path, const QString& reason) {
    // Only the file name is shown, not its folder.
    return QStringLiteral("FEHLER beim Einlesen von %1: %2")
        .arg(QFileInfo(path).fileName(), reason);
}

int importFolder(const QString& ordersFolder, const QString& databasePath, TransferReport& report,
                 const ProtocolLog& protocol) {
    const QDir folder(ordersFolder);
    QStringList files;
    // Hidden files are included, and names are sorted so the import order is stable.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // The mask holds without regard to case, as the client's names vary.
        if (name.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) {
            files.append(name);
        }
    }
    // A single importer reuses one connection for all files of the folder.
    OrderImporter importer(databasePath);
    int failed = 0;
    for (const QString& name : files) {
        const QString path = folder.filePath(name);
        const OrderImporter::Result result = importer.importFile(path);
        if (result.outcome != OrderImporter::Outcome::Failed) {
            continue;
        }
        ++failed;
        const QString text = failureText(path, result.error);
        report.status(text);
        protocol.append(text, report);
    }
    // For example, five files with one failure report "4 von 5". The returned count is the number
    // of failures.
    report.status(QStringLiteral("%1 von %2 Auftragsdateien eingelesen")
                      .arg(files.size() - failed)
                      .arg(files.size()));
    return failed;
}

}  // namespace OrderImport

OrderImporter::OrderImporter(const QString& databasePath) : databasePath_(databasePath) {}

OrderImporter::~OrderImporter() = default;

// An unopenable or unreadable file fails with the file error and without an order number.
OrderImporter::Result OrderImporter::importFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Result{Outcome::Failed, QString(), TextFile::errorText(file)};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return Result{Outcome::Failed, QString(), TextFile::errorText(file)};
    }
    return importBytes(bytes);
}

OrderImporter::Result OrderImporter::importBytes(const QByteArray& bytes) {
    const OrderImport::Checked checked =
        OrderImport::check(OrderImport::values(OrderImport::readText(bytes)));
    if (!checked.record) {
        return Result{Outcome::Failed, QString(), checked.error};
    }
    try {
        // Errors from parsing and checking are returned as Failed. Only database errors are caught
        // here, and they carry the order number.
        return store(*checked.record);
    } catch (const DbError& error) {
        // A broken connection is opened anew for the next file.
        connection_.reset();
        return Result{Outcome::Failed, checked.record->auftragsnummer, error.text()};
    }
}

OrderImporter::Result OrderImporter::store(const OrderRecord& r) {
    if (!connection_) {
        // The connection is opened lazily, so checking alone never touches the database.
        connection_ = std::make_unique<DbConnection>(databasePath_);
    }
    DbConnection& c = *connection_;
    // The lock and the lookup run inside the same transaction as the write, which keeps the
    // existence check and the insert or update together.
    Transaction transaction(c);
    // Another workstation reading the same order now waits until this one
    // has stored it, and then finds it: an order is never stored twice.
    c.lock(QStringLiteral("Auftraege"));
    const QVariant known = c.scalar(
        QStringLiteral("SELECT \"Index\" FROM AuftragslisteWW WHERE \"Auftragsnummer\" = ?"),
        {r.auftragsnummer});
    // The columns a file fills, and the day it was read.
    QVariantList values = {r.auftragsnummer,
                           r.kd,
                           r.gt,
                           r.auftragskennzahl,
                           r.adresse,
                           r.plz,
                           r.auftragsbeschreibung,
                           sqlDate(r.auftragsdatum),
                           r.arbeitsbeginn.isValid() ? sqlDate(r.arbeitsbeginn) : QVariant(),
                           r.verantwortlicher,
                           r.auftragssumme,
                           sqlDate(Clock::today())};
    const QString columns = QStringLiteral(
        "\"Auftragsnummer\", \"KD\", \"GT\", \"Auftragskennzahl\", \"Adresse\", \"PLZ\", "
        "\"Auftragsbeschreibung\", \"Auftragsdatum\", \"Arbeitsbeginn\", \"Verantwortlicher\", "
        "\"Auftragssumme\", \"Datumstempel\"");
    Outcome outcome;
    if (!known.isValid()) {
        // A new order is never cancelled, whatever its file says.
        c.exec(QStringLiteral("INSERT INTO AuftragslisteWW (%1, \"Storno\", "
                              "\"Fertigstellungsmeldung\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                              "?, ?, 0, 0)")
                   .arg(columns),
               values);
        outcome = Outcome::Inserted;
    } else {
        // An update overwrites every file column and Storno, but leaves Fertigstellungsmeldung and
        // any other column as it was.
        values << (r.storno ? 1 : 0) << r.auftragsnummer;
        c.exec(QStringLiteral("UPDATE AuftragslisteWW SET (%1, \"Storno\") = (?, ?, ?, ?, ?, ?, "
                              "?, ?, ?, ?, ?, ?, ?) WHERE \"Auftragsnummer\" = ?")
                   .arg(columns),
               values);
        outcome = Outcome::Updated;
    }
    // Only the commit makes the change lasting. A DbError thrown before this point reaches
    // importBytes, which drops the connection.
    transaction.commit();
    return Result{outcome, r.auftragsnummer, QString()};
}
