/*
 * Builds the demo firm from the JSON and text files in the share folder's demo directory. Every
 * reader goes through file(), which fills in the year placeholders, and object(), which requires a
 * top-level JSON object. An unreadable or malformed file, an unknown setting or a document that
 * fails to read is thrown as DemoError for the caller to catch. fillCatalogs writes customers,
 * sites and the other tables in one transaction. storeDocuments then reads each example document
 * into its own controller and saves it with prompts that answer without asking anyone.
 */
#include "setup/DemoData.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/ConfigStore.h"
#include "app/Workspace.h"
#include "catalogs/CustomerRegister.h"
#include "common/Clock.h"
#include "common/UserPrompts.h"
#include "db/DbConnection.h"
#include "db/Schema.h"
#include "document/DocumentJson.h"
#include "output/DocumentController.h"

namespace DemoData {

namespace {

// Both a syntax error and well-formed JSON whose top level is an array or a scalar throw
// DemoError.
QJsonObject object(const QString& name) {
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(file(name), &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject()) {
        throw DemoError(QStringLiteral("Die Demodatei %1 ist kein gültiges JSON-Objekt: %2")
                            .arg(name, error.errorString()));
    }
    return parsed.object();
}

// Saves without further ado, and no XML file now.
class DemoPrompts : public UserPrompts {
  public:
    void message(const QString&) override {}
    // The prefix test declines any question whose text begins with "XML" and accepts every other
    // question.
    bool askYesNo(const QString& text) override { return !text.startsWith(QStringLiteral("XML")); }
    Answer askYesNoCancel(const QString&) override { return Answer::Yes; }
    int askThreeWay(const QString&, const QString&, const QString&, const QString&) override {
        return 0;
    }
};

void insertCustomers(DbConnection& connection, const QJsonArray& customers) {
    CustomerRegister register_(connection);
    for (const QJsonValue& value : customers) {
        const QJsonObject c = value.toObject();
        // A key missing from the customer object yields an empty string, so every field of the
        // block is still set.
        const auto text = [&c](const char* key) { return c.value(QLatin1String(key)).toString(); };
        const CustomerBlock block{text("Kundennummer"), text("Anrede"),       text("Kunde"),
                                  text("Adresse"),      text("Postleitzahl"), text("UID")};
        // The header joins the five fields after the customer number, each followed by ";".
        // Salutation A, name B, address C, postcode D and UID E give "A;B;C;D;E;", and an empty
        // field keeps its semicolon.
        const QString kopf =
            QStringLiteral("%1;%2;%3;%4;%5;")
                .arg(block.anrede, block.kunde, block.adresse, block.postleitzahl, block.uid);
        const int customer = register_.insertCustomer(block, kopf);
        // The id returned for the customer ties each of its sites to it; sites are a plain array
        // of strings.
        for (const QJsonValue& site : c.value(QStringLiteral("Baustellen")).toArray()) {
            register_.insertSite(customer, block.kunde, site.toString());
        }
    }
}

}  // namespace

QByteArray file(const QString& name) {
    const QString path = QDir(Workspace::shareFolder()).filePath(QStringLiteral("demo/") + name);
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        throw DemoError(QStringLiteral("Die Demodatei %1 kann nicht gelesen werden: %2")
                            .arg(path, input.errorString()));
    }
    // In a year N, every {JAHR} becomes N and every {VORJAHR} becomes N-1, replaced in the raw
    // bytes before any parsing.
    const int year = Clock::today().year();
    QByteArray text = input.readAll();
    text.replace("{VORJAHR}", QByteArray::number(year - 1));
    text.replace("{JAHR}", QByteArray::number(year));
    return text;
}

void applySettings(ConfigStore& store) {
    const QJsonObject settings = object(QStringLiteral("einstellungen.json"));
    for (auto setting = settings.constBegin(); setting != settings.constEnd(); ++setting) {
        // Every key must name a known setting. An unknown key throws, but settings iterated before
        // it (QJsonObject keeps its keys sorted) stay set on the store.
        const std::optional<ConfigKey> key = ConfigStore::keyNamed(setting.key());
        if (!key) {
            throw DemoError(QStringLiteral("Die Demodatei einstellungen.json nennt die "
                                           "unbekannte Einstellung %1.")
                                .arg(setting.key()));
        }
        store.setValue(*key, setting.value().toString());
    }
}

void fillCatalogs(DbConnection& connection) {
    const QJsonObject tables = object(QStringLiteral("stammdaten.json"));
    Transaction transaction(connection);
    // Customers go first, through CustomerRegister, which also writes their sites. Every other
    // top-level key names a table, and each object in its array becomes one row.
    insertCustomers(connection, tables.value(QStringLiteral("Kunden")).toArray());
    for (auto table = tables.constBegin(); table != tables.constEnd(); ++table) {
        if (table.key() == QLatin1String("Kunden")) {
            continue;
        }
        for (const QJsonValue& row : table.value().toArray()) {
            Schema::insert(connection, table.key(), row.toObject().toVariantMap());
        }
    }
    // Commit is reached only when every row was written; a throw from any insert skips it.
    transaction.commit();
}

void storeDocuments(const ConfigStore& config) {
    DemoPrompts prompts;
    for (const char* name : {"rechnung.json", "kostenvoranschlag.json"}) {
        const QString fileName = QString::fromLatin1(name);
        // A new controller for each file, so each example is read into its own document. A read
        // error throws, and a document saved earlier in the loop stays stored.
        DocumentController controller(config, prompts);
        const QString error = DocumentJson::read(file(fileName), controller.document(), config);
        if (!error.isEmpty()) {
            throw DemoError(QStringLiteral("Die Demodatei %1: %2").arg(fileName, error));
        }
        controller.save();
    }
}

}  // namespace DemoData
