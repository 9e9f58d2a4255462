/*
 * Tests a database location for the configuration dialog and describes the outcome. run checks in
 * turn that a location is given, that a server URI carries no password (through refusal), and that
 * a missing SQLite file has an existing folder. It then opens a real connection to read the
 * version, the schema state, the file's integrity and the pending migration steps. Each step fills
 * the shared Result and returns at the first failure, so later fields keep their defaults, and
 * Result::text turns those fields into the German report.
 */
#include "db/ConnectionCheck.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

#include <sqlite3.h>

#include "db/DbConnection.h"
#include "db/Migration.h"

namespace {

// The version the engine reports.
QString engineVersion(DbConnection& connection) {
    // The query text comes from the connection's dialect, so each engine answers in its own
    // version format.
    return connection.scalar(connection.dialect().versionQuery()).toString();
}

QString engineName(DbEngine engine) {
    return engine == DbEngine::Postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

}  // namespace

QString ConnectionCheck::refusal(const QString& location) {
    if (!SqlDialect::isServerLocation(location)) {
        return QString();
    }
    const QUrl url(location.trimmed());
    bool password = !url.password().isEmpty();
    const QUrlQuery query(url);
    // A password counts whether it sits in the user part or in a query item; the key is trimmed
    // and lower-cased, so an item " PASSWORD" is refused too.
    for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
        password = password || item.first.trimmed().toLower() == QLatin1String("password");
    }
    if (!password) {
        return QString();
    }
    return QStringLiteral(
        "Das Passwort gehört nicht in die Adresse der Datenbank, denn Konfig.txt kann jeder "
        "lesen. Bitte tragen Sie es in die Datei ~/.pgpass des Benutzers ein "
        "(server:port:datenbank:benutzer:passwort) und lassen Sie es in der Adresse weg.");
}

ConnectionCheck::Result ConnectionCheck::run(const QString& location) {
    Result result;
    // The engine is recorded first, so every returned Result carries it, the failed ones included.
    result.engine = SqlDialect::engineOf(location);
    if (location.trimmed().isEmpty()) {
        result.error = QStringLiteral("Es ist keine Datenbank angegeben.");
        return result;
    }
    result.error = refusal(location);
    if (!result.error.isEmpty()) {
        return result;
    }
    if (result.engine == DbEngine::Sqlite) {
        result.warning = DbConnection::networkShareWarning(location);
        if (!DbConnection::isThere(location)) {
            // A test does not make the file; the first document does.
            const QString folder = QFileInfo(location).absolutePath();
            // A missing file is accepted only when its folder exists, because that is where the
            // file will be made later.
            if (!QFileInfo(folder).isDir()) {
                result.error = QStringLiteral("Der Ordner %1 existiert nicht.").arg(folder);
                return result;
            }
            result.ok = true;
            result.missing = true;
            // No connection is opened here, so the version is that of the SQLite library the
            // program links.
            result.version = QString::fromLatin1(sqlite3_libversion());
            return result;
        }
    }
    try {
        DbConnection connection(location);
        result.version = engineVersion(connection);
        result.created = connection.created();
        const QStringList damage = connection.integrityProblems();
        if (!damage.isEmpty()) {
            result.error = QStringLiteral("Die Datei ist beschädigt: %1")
                               .arg(damage.mid(0, 5).join(QStringLiteral("; ")));
            return result;
        }
        result.pending = Migration::pendingSteps(connection, Migration::Kind::Full);
        result.ok = true;
    } catch (const DbError& error) {
        result.error = error.text();
    }
    return result;
}

QString ConnectionCheck::Result::text() const {
    if (!ok) {
        return QStringLiteral("Die Verbindung zur Datenbank ist fehlgeschlagen.\n\n%1").arg(error);
    }
    QStringList lines;
    lines.append(QStringLiteral("Die Verbindung zur Datenbank funktioniert."));
    lines.append(version.isEmpty()
                     ? QStringLiteral("Datenbank: %1").arg(engineName(engine))
                     : QStringLiteral("Datenbank: %1 %2").arg(engineName(engine), version));
    // The chain is ordered: a missing file outranks a freshly created schema, which outranks the
    // pending steps, so only one of these lines appears.
    if (missing) {
        lines.append(QStringLiteral(
            "Die Datei gibt es noch nicht; sie wird beim ersten Öffnen eines Dokuments angelegt."));
    } else if (created) {
        lines.append(QStringLiteral("Die Datenbank war leer; die Tabellen wurden eben angelegt."));
    } else if (pending.isEmpty()) {
        lines.append(QStringLiteral("Der Aufbau der Datenbank ist aktuell."));
    } else {
        lines.append(
            QStringLiteral("Der Aufbau der Datenbank ist veraltet; beim nächsten Öffnen "
                           "eines Dokuments (oder mit „kestrovan-cli db migrate“) wird "
                           "ausgeführt:"));
        for (const QString& step : pending) {
            lines.append(QStringLiteral("- %1").arg(step));
        }
    }
    // The warning follows a blank line and appears only on success, since a failure returns
    // earlier.
    if (!warning.isEmpty()) {
        lines.append(QString());
        lines.append(warning);
    }
    return lines.join(QLatin1Char('\n'));
}
