/*
 * Creates or completes a workspace. init makes the folders, writes Konfig.txt and Formulare.txt
 * only when they are missing, and copies the sample form files. It then opens the database named
 * by Konfig.txt, which may create it. With demo set, a new Konfig.txt gets demo firm settings, and
 * a newly created database gets customers, sites, prices, surcharge groups, cost indexes and
 * objects, then two stored documents. The configuration files come before the database because the
 * database path is read back from Konfig.txt. Each step adds a line to the report, and the first
 * error is stored in report.error and ends init.
 */
#include "app/WorkspaceSetup.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/ConfigFiles.h"
#include "app/ConfigStore.h"
#include "common/NumberText.h"
#include "common/TextFile.h"
#include "common/UserPrompts.h"
#include "db/DbConnection.h"
#include "db/Migration.h"
#include "document/DocumentEditor.h"
#include "document/DocumentType.h"
#include "document/PeriodOfExecution.h"
#include "output/DocumentStore.h"

namespace WorkspaceSetup {

namespace {

// A Konfig.txt key by its text name and the value it gets in the demo.
struct DemoSetting {
    const char* key;
    const char* value;
};

// A firm that exists only in the demo.
const DemoSetting kDemoSettings[] = {
    {"Firmenname", "Hollerer Bau GmbH"},
    {"Firmenname2", "Baumeister & Sanierung"},
    {"Anschrift", "Industriestraße 14"},
    {"PLZ", "1210"},
    {"Ort", "Wien"},
    {"Telefon", "+43 1 278 45 90"},
    {"Fax", "+43 1 278 45 99"},
    {"Email", "office@hollerer-bau.example"},
    {"Bank", "Erste Bank"},
    {"Bankleitzahl", "20111"},
    {"Kontonummer", "283-415-776/00"},
    {"Firmenbuch", "FN 284711 k"},
    {"ATU", "ATU56781234"},
    {"Firmencode", "4711"},
    {"Waehrung", "EUR"},
    {"MWST", "20"},
    {"MWSTAlternativ", "20"},
    {"AutomatischerRabatt", "3.00"},
    {"Ausfuellpruefung", "0"},
    {"FortlaufendeNummerVorschlagen", "1"},
    {"AutomatischeUpdates", "0"},
    {"DTPickerAktivieren", "1"},
    {"XMLVerzeichnis", "XML"},
    {"Protokollverzeichnis", "Protokolle"},
    {"FusszeileRechnung", "Zahlbar innerhalb von 14 Tagen ohne Abzug."},
    {"FusszeileAnbot", "Dieses Angebot gilt 3 Monate."},
};

// One demo customer; each entry of sites becomes a Baustellen row of that customer.
struct DemoCustomer {
    const char* number;
    const char* salutation;
    const char* name;
    const char* address;
    const char* postcode;
    const char* uid;
    QList<const char*> sites;
};

// The insert order of these customers and their sites sets the row numbers that storeDemoDocuments
// refers to through indexKunde and indexBaustelle.
const DemoCustomer kDemoCustomers[] = {
    {"1",
     "Firma",
     "Dudivo Zadira Wohnbau",
     "Rathausplatz 3",
     "1010 Wien",
     "ATU11223344",
     {"Wohnhausanlage Leopoldau, Stiege 4", "Siedlung Am Spitz 12"}},
    {"2",
     "Frau",
     "Maria Steindl",
     "Gartengasse 7",
     "2340 Mödling",
     "",
     {"Einfamilienhaus Gartengasse 7"}},
    {"3",
     "Herrn",
     "Ing. Karl Pribil",
     "Hauptstraße 112",
     "3400 Klosterneuburg",
     "",
     {"Dachgeschoßausbau Hauptstraße 112", "Garage Weidlinger Straße 5"}},
    {"4",
     "Firma",
     "Weinhof Gruber OG",
     "Kellergasse 21",
     "2170 Poysdorf",
     "ATU69887766",
     {"Presshaus Kellergasse 21"}},
};

// One price-list line; EH_Preis is stored as wage plus other, for example 14.20 + 1.10 = 15.30.
struct DemoPrice {
    const char* number;
    const char* text;
    const char* unit;
    double wage;
    double other;
};

// The client's price list: wage and other cost make the unit price.
const DemoPrice kDemoPrices[] = {
    {"01.01010", "Baustelleneinrichtung bis 300,00 Euro (kein Abschlag)", "PA", 36.72, 0.0},
    {"01.01020", "Baustelleneinrichtung über 300,00 Euro", "PA", 85.40, 22.10},
    {"02.01010", "Abbruch Mauerwerk bis 25 cm", "m2", 18.60, 2.40},
    {"02.01020", "Abbruch Fliesenbelag samt Kleber", "m2", 14.20, 1.10},
    {"02.02010", "Schuttabtransport inkl. Deponiegebühr", "m3", 22.00, 48.50},
    {"03.01010", "Mauerwerk Hochlochziegel 25 cm", "m2", 38.90, 31.70},
    {"03.01020", "Mauerwerk Hochlochziegel 12 cm", "m2", 29.40, 19.80},
    {"03.02010", "Mauerdurchbruch bis 1 m2 herstellen", "ST", 96.00, 12.50},
    {"04.01010", "Innenputz Kalkzement maschinell", "m2", 12.80, 6.30},
    {"04.01020", "Ausbesserung Innenputz bis 1 m2", "ST", 24.50, 4.20},
    {"05.01010", "Estrich schwimmend 6 cm", "m2", 16.40, 14.90},
    {"06.01010", "Fliesen verlegen Wand", "m2", 34.60, 8.90},
    {"06.01020", "Fliesen verlegen Boden", "m2", 31.20, 8.40},
    {"70.00010", "Regiestunde Facharbeiter", "h", 52.80, 0.0},
    {"70.00020", "Regiestunde Helfer", "h", 41.30, 0.0},
    {"70.01020", "Regiematerial", "VE", 0.0, 1.00},
};

// Reductions for one KD/GT pair and one position group.
struct DemoSurcharge {
    int kd;
    int gt;
    const char* group;
    double wage;  // stored as a negative fraction, as the catalog import writes it
    double other;
};

// Only the pairs 12/3 and 16/1 appear, the same pairs the object list uses, and the demo invoice's
// rows carry KD number 12/3.
const DemoSurcharge kDemoSurcharges[] = {
    {12, 3, "01.01", -0.0200, -0.0100}, {12, 3, "02.01", -0.0500, -0.0300},
    {12, 3, "02.02", -0.0400, -0.0200}, {12, 3, "03.01", -0.0600, -0.0400},
    {12, 3, "03.02", -0.0500, -0.0500}, {12, 3, "04.01", -0.0300, -0.0200},
    {12, 3, "05.01", -0.0400, -0.0300}, {12, 3, "06.01", -0.0500, -0.0400},
    {16, 1, "02.01", -0.0400, -0.0200}, {16, 1, "03.01", -0.0500, -0.0300},
    {16, 1, "04.01", -0.0200, -0.0100}, {16, 1, "06.01", -0.0300, -0.0200},
};

struct DemoObject {
    const char* object;
    const char* address;
    int kd;
    int gt;
};

// Each object is tied to one KD/GT pair, which links it to the surcharge groups above.
const DemoObject kDemoObjects[] = {
    {"12-34,567", "Leopoldauer Platz 3", 12, 3},
    {"12-34,568", "Siemensstraße 91", 12, 3},
    {"16-02,110", "Am Spitz 12", 16, 1},
    {"16-02,111", "Am Spitz 14", 16, 1},
};

// The sample form files for plain A4 paper go into the workspace, where the
// firm can adapt them, and Formulare.txt names them.
QString copySampleForms(const Workspace& workspace, ConfigStore& store, Report& report) {
    // Each form key with the sample file that serves it.
    const struct {
        FormKey key;
        const char* file;
    } forms[] = {{FormKey::RechnungNormal, "Rechnung.txt"},
                 {FormKey::RechnungAlternativ, "Rechnung_WW.txt"},
                 {FormKey::AnbotNormal, "Anbot.txt"},
                 {FormKey::AnbotAlternativ, "Anbot_WW.txt"}};
    const QDir source(QDir(Workspace::shareFolder()).filePath(QStringLiteral("forms")));
    const QDir target(workspace.resolve(QStringLiteral("Formulare")));
    // Failing to create the folder is the only error returned; a missing sample file is only
    // reported.
    if (!QDir().mkpath(target.path())) {
        return QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(target.path());
    }
    for (const auto& form : forms) {
        const QString name = QString::fromLatin1(form.file);
        const QString from = source.filePath(name);
        const QString to = target.filePath(name);
        // An existing target file is kept, not overwritten, and counts as success, so it is still
        // named in Formulare.txt.
        if (!QFileInfo::exists(to) && !QFile::copy(from, to)) {
            report.lines.append(
                QStringLiteral(
                    "Musterformular %1 nicht gefunden; bitte in Formulare.txt eintragen.")
                    .arg(from));
            // Skips setting the name, so that key's name stays empty and the user has to fill it
            // in.
            continue;
        }
        // Owner read-write, group and others read-only; the result is not checked.
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Stored relative to the workspace, so Workspace::resolve finds the file even when the
        // workspace folder is moved.
        store.setFormular(form.key, QStringLiteral("Formulare/") + name);
    }
    // Appended even when some samples were missing; those already have their own lines.
    report.lines.append(QStringLiteral("Musterformulare abgelegt: %1").arg(target.path()));
    return QString();
}

QString writeDemoSettings(ConfigStore& store) {
    for (const DemoSetting& setting : kDemoSettings) {
        // Keys not listed keep the defaults of the key table, for example Land "AT" and
        // Zahlungsziel "30".
        store.setValue(QString::fromUtf8(setting.key), QString::fromUtf8(setting.value));
    }
    return ConfigFiles::writeKonfig(store);
}

}  // namespace

namespace {

// Answers as a user who saves without further ado, and no XML file now.
class DemoPrompts : public UserPrompts {
  public:
    void message(const QString&) override {}
    // Every yes/no question is answered yes, except one whose text starts with "XML".
    bool askYesNo(const QString& text) override { return !text.startsWith(QStringLiteral("XML")); }
    // Yes is the answer to every yes/no/cancel question, and 0 is the answer to every three-way
    // choice, so editing and saving run without a user.
    Answer askYesNoCancel(const QString&) override { return Answer::Yes; }
    int askThreeWay(const QString&, const QString&, const QString&, const QString&) override {
        return 0;
    }
};

// Builds a position row. The quantity gets three decimals, and the money fields and the two rates
// get two. The unit price is wage plus other, and the total is quantity times unit price: for
// example, 14.5 × (14.20 + 1.10) = 221.85.
Row demoPosition(const QString& number, double quantity, const QString& unit, const QString& text,
                 double wage, double other, const QString& group, double wageRate,
                 double otherRate) {
    Row row(RowType::Position);
    row.set(Col::Pos, number);
    row.set(Col::Anzahl, NumberText::format(quantity, 3));
    row.set(Col::Einheit, unit);
    row.set(Col::Text, text);
    // When both wage and other are 0, both columns show "-" rather than 0.00; when only one is 0
    // it shows "0.00".
    const bool split = wage != 0.0 || other != 0.0;
    row.set(Col::Lohn, split ? NumberText::format(wage, 2) : QStringLiteral("-"));
    row.set(Col::Sonstiges, split ? NumberText::format(other, 2) : QStringLiteral("-"));
    row.set(Col::EHPreis, NumberText::format(wage + other, 2));
    row.set(Col::Gesamt, NumberText::format(quantity * (wage + other), 2));
    row.set(Col::RabattLohn, NumberText::format(wageRate, 2));
    row.set(Col::RabattSonstiges, NumberText::format(otherRate, 2));
    row.set(Col::Rabattgruppe, group);
    return row;
}

}  // namespace

// Two stored documents, so that opening, printing and the XML invoice can be
// tried at once: an invoice to the client and a quote to a private customer.
void storeDemoDocuments(const ConfigStore& config) {
    DemoPrompts prompts;
    // Every date of the two documents is built from this year, so they fall in the current year
    // whenever the workspace is set up.
    const int year = QDate::currentDate().year();

    CQuabexDoc invoice;
    // Initialised first, because initializeNew sets values from the configuration that the header
    // assignments below replace.
    DocumentType::initializeNew(invoice, config);
    DocumentHeader& h = invoice.header;
    h.datum = QDate(year, 1, 28);
    h.kunde = QStringLiteral("Dudivo Zadira Wohnbau");
    // Refers to the first customer that fillDemoData inserts.
    h.indexKunde = 1;
    invoice.customer = CustomerBlock{QStringLiteral("1"),
                                     QStringLiteral("Firma"),
                                     h.kunde,
                                     QStringLiteral("Rathausplatz 3"),
                                     QStringLiteral("1010 Wien"),
                                     QStringLiteral("ATU11223344")};
    // The same five fields that fillDemoData joins into Kopf, each followed by ";".
    h.kopf = QStringLiteral("Firma;Dudivo Zadira Wohnbau;Rathausplatz 3;1010 Wien;ATU11223344;");
    h.baustelle = QStringLiteral("34., Leopoldauer Platz 3/3/12");
    h.zeitraum = PeriodParts{QStringLiteral("12"), QStringLiteral("01"), QString::number(year),
                             QStringLiteral("23"), QStringLiteral("01"), QString::number(year)};
    // Derived from zeitraum, so the text and the parts always agree.
    h.ausfuehrungszeitraum = PeriodOfExecution::text(h.zeitraum);
    h.spezialinfo = {QStringLiteral("12/3/T"), QStringLiteral("08.01.%1").arg(year),
                     QStringLiteral("604711/12/3/T"), QStringLiteral("1234567-003-012"),
                     QStringLiteral("M-2291")};
    h.zusatzinfo = QStringLiteral("Ing. Berger");
    h.auftragssumme = QStringLiteral("2500");
    h.arbeitsbeginn = QStringLiteral("12.01.%1").arg(year);
    // The prices match kDemoPrices. The rates are the 12/3 reductions of kDemoSurcharges times 100
    // (for example -0.05 becomes -5), except the first row, whose text says it has no reduction.
    invoice.rows = {
        demoPosition(QStringLiteral("01.01010"), 1, QStringLiteral("PA"),
                     QStringLiteral("Baustelleneinrichtung bis 300,00 Euro (kein Abschlag)"), 36.72,
                     0, QStringLiteral("01.01"), 0, 0),
        demoPosition(QStringLiteral("02.01020"), 14.5, QStringLiteral("m2"),
                     QStringLiteral("Abbruch Fliesenbelag samt Kleber"), 14.20, 1.10,
                     QStringLiteral("02.01"), -5, -3),
        demoPosition(QStringLiteral("04.01010"), 22, QStringLiteral("m2"),
                     QStringLiteral("Innenputz Kalkzement maschinell"), 12.80, 6.30,
                     QStringLiteral("04.01"), -3, -2),
        demoPosition(QStringLiteral("06.01010"), 14.5, QStringLiteral("m2"),
                     QStringLiteral("Fliesen verlegen Wand"), 34.60, 8.90, QStringLiteral("06.01"),
                     -5, -4)};
    for (Row& row : invoice.rows) {
        // Ties every row to KD 12/GT 3, the pair whose surcharge groups the rates come from.
        row.set(Col::KDNummer, QStringLiteral("12/3"));
    }
    DocumentEditor invoiceEditor(invoice, EditorContext{config, prompts, nullptr, nullptr});
    // The totals are computed before saving, so the stored document carries its final sums.
    invoiceEditor.finalSum();
    DocumentStore::save(invoiceEditor);

    CQuabexDoc quote;
    DocumentType::initializeNew(quote, config);
    // The three flags must be set before applyDocumentType, which derives the document type from
    // them.
    quote.header.ww = false;
    quote.header.rechnung = false;
    quote.header.anbot = true;
    DocumentType::applyDocumentType(quote);
    quote.header.datum = QDate(year, 2, 3);
    quote.header.kunde = QStringLiteral("Maria Steindl");
    quote.header.indexKunde = 2;
    quote.customer = CustomerBlock{QStringLiteral("2"),
                                   QStringLiteral("Frau"),
                                   quote.header.kunde,
                                   QStringLiteral("Gartengasse 7"),
                                   QStringLiteral("2340 Mödling"),
                                   QString()};
    quote.header.kopf = QStringLiteral("Frau;Maria Steindl;Gartengasse 7;2340 Mödling;;");
    quote.header.baustelle = QStringLiteral("Einfamilienhaus Gartengasse 7");
    // Refers to the third site fillDemoData inserts, which is the first site of the second
    // customer.
    quote.header.indexBaustelle = 3;
    // A text-only heading row; its number and money columns hold "-".
    Row note(RowType::Text);
    for (int c : {Col::Pos, Col::Anzahl, Col::Einheit, Col::Lohn, Col::Sonstiges, Col::EHPreis,
                  Col::Gesamt}) {
        note.set(c, QStringLiteral("-"));
    }
    note.set(Col::Text, QStringLiteral("Badezimmer im Obergeschoß"));
    // No group and no rates, because the quote goes to a private customer.
    quote.rows = {
        note,
        demoPosition(QStringLiteral("02.01020"), 9.8, QStringLiteral("m2"),
                     QStringLiteral("Abbruch Fliesenbelag samt Kleber"), 14.20, 1.10, QString(), 0,
                     0),
        demoPosition(QStringLiteral("05.01010"), 6.2, QStringLiteral("m2"),
                     QStringLiteral("Estrich schwimmend 6 cm"), 16.40, 14.90, QString(), 0, 0),
        demoPosition(QStringLiteral("06.01020"), 6.2, QStringLiteral("m2"),
                     QStringLiteral("Fliesen verlegen Boden"), 31.20, 8.40, QString(), 0, 0)};
    DocumentEditor quoteEditor(quote, EditorContext{config, prompts, nullptr, nullptr});
    quoteEditor.finalSum();
    DocumentStore::save(quoteEditor);
}

void fillDemoData(DbConnection& connection) {
    // Every demo row is written in this one transaction, and it is committed only after the last
    // insert has run.
    Transaction transaction(connection);
    for (const DemoCustomer& c : kDemoCustomers) {
        const QString salutation = QString::fromUtf8(c.salutation);
        const QString name = QString::fromUtf8(c.name);
        const QString address = QString::fromUtf8(c.address);
        const QString postcode = QString::fromUtf8(c.postcode);
        const QString uid = QString::fromUtf8(c.uid);
        // For example, a customer without a UID gets a Kopf ending in ";;", the same form as the
        // quote's kopf.
        const QString head =
            QStringLiteral("%1;%2;%3;%4;%5;").arg(salutation, name, address, postcode, uid);
        connection.exec(
            QStringLiteral("INSERT INTO Kunden (UID, Kopf, Kundennummer, Adresse, Anrede, "
                           "Kunde, Postleitzahl) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {uid, head, QString::fromUtf8(c.number), address, salutation, name, postcode});
        // Read right after the customer insert, before the site inserts change the last inserted
        // id.
        const qint64 customer = connection.lastInsertId();
        for (const char* site : c.sites) {
            connection.exec(
                QStringLiteral(
                    "INSERT INTO Baustellen (Index_Kunde, Kunde, Baustelle) VALUES (?, ?, ?)"),
                {customer, name, QString::fromUtf8(site)});
            const qint64 siteIndex = connection.lastInsertId();
            connection.exec(
                QStringLiteral("UPDATE Baustellen SET BaustellenKennzahl = ? WHERE [Index] = ?"),
                {customer * 10000 + siteIndex, siteIndex});
        }
    }
    // All prices and surcharges are dated the first day of the current year.
    const QDate priceDate(QDate::currentDate().year(), 1, 1);
    for (const DemoPrice& p : kDemoPrices) {
        connection.exec(
            QStringLiteral("INSERT INTO PreiseWW (Positionsnummer, Kurztext, Einheit, Lohn, "
                           "Sonstiges, EH_Preis, Datum) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromUtf8(p.number), QString::fromUtf8(p.text), QString::fromUtf8(p.unit),
             p.wage, p.other, p.wage + p.other, sqlDate(priceDate)});
    }
    for (const DemoSurcharge& s : kDemoSurcharges) {
        connection.exec(
            QStringLiteral("INSERT INTO AbschlaggruppenWW (KD_Nummer, GT_Nummer, Abschlaggruppe, "
                           "Abschlag_Lohn, Abschlag_Sonstiges, Datum) VALUES (?, ?, ?, ?, ?, ?)"),
            {s.kd, s.gt, QString::fromUtf8(s.group), s.wage, s.other, sqlDate(priceDate)});
    }
    const int year = QDate::currentDate().year();
    // Two index rows, each covering one calendar year: the previous year and the current one.
    connection.exec(
        QStringLiteral("INSERT INTO IndexWW (Index_Lohn, Index_Sonstiges, Datum_Von, Datum_Bis) "
                       "VALUES (?, ?, ?, ?)"),
        {2.4500, 1.8000, sqlDate(QDate(year - 1, 1, 1)), sqlDate(QDate(year - 1, 12, 31))});
    connection.exec(
        QStringLiteral("INSERT INTO IndexWW (Index_Lohn, Index_Sonstiges, Datum_Von, Datum_Bis) "
                       "VALUES (?, ?, ?, ?)"),
        {3.1200, 2.2500, sqlDate(QDate(year, 1, 1)), sqlDate(QDate(year, 12, 31))});
    for (const DemoObject& o : kDemoObjects) {
        connection.exec(
            QStringLiteral(
                "INSERT INTO ObjektlisteWW (Objekt, Adresse, KD, GT) VALUES (?, ?, ?, ?)"),
            {QString::fromUtf8(o.object), QString::fromUtf8(o.address), o.kd, o.gt});
    }
    transaction.commit();
}

Report init(const Workspace& workspace, bool demo) {
    Report report;
    // Created in this order; the first folder that cannot be created ends init with its error.
    const QStringList folders = {workspace.folder(), workspace.configFolder(),
                                 workspace.ordersFolder(), workspace.updatesFolder()};
    for (const QString& folder : folders) {
        if (!QDir().mkpath(folder)) {
            report.error =
                QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(folder);
            return report;
        }
    }
    report.lines.append(QStringLiteral("Arbeitsordner: %1").arg(workspace.folder()));

    ConfigStore store(workspace);
    // An existing Konfig.txt is never changed, even in demo mode, so no demo settings are written
    // into it.
    if (QFileInfo::exists(workspace.konfigFile())) {
        report.lines.append(QStringLiteral("Konfig.txt vorhanden, nicht verändert: %1")
                                .arg(workspace.konfigFile()));
    } else {
        const QString error = demo ? writeDemoSettings(store) : ConfigFiles::writeKonfig(store);
        if (!error.isEmpty()) {
            report.error =
                QStringLiteral("Konfig.txt konnte nicht geschrieben werden: %1").arg(error);
            return report;
        }
        report.lines.append(QStringLiteral("Konfig.txt angelegt: %1").arg(workspace.konfigFile()));
    }
    if (demo) {
        // These match the relative XMLVerzeichnis and Protokollverzeichnis values of the demo
        // settings; failures are ignored.
        for (const char* folder : {"XML", "Protokolle"}) {
            QDir().mkpath(workspace.resolve(QString::fromLatin1(folder)));
        }
    }

    if (QFileInfo::exists(workspace.formulareFile())) {
        report.lines.append(QStringLiteral("Formulare.txt vorhanden, nicht verändert: %1")
                                .arg(workspace.formulareFile()));
    } else {
        // Fills the form names in store, which writeFormulare then writes.
        const QString formsError = copySampleForms(workspace, store, report);
        if (!formsError.isEmpty()) {
            report.error = formsError;
            return report;
        }
        const QString error = ConfigFiles::writeFormulare(store);
        if (!error.isEmpty()) {
            report.error =
                QStringLiteral("Formulare.txt konnte nicht geschrieben werden: %1").arg(error);
            return report;
        }
        report.lines.append(
            QStringLiteral("Formulare.txt angelegt: %1").arg(workspace.formulareFile()));
    }

    // The database named by an existing Konfig.txt, else the default file.
    ConfigStore current(workspace);
    if (const auto lines = TextFile::readLines(workspace.konfigFile())) {
        ConfigFiles::applyKonfigLines(current, *lines);
    }
    const QString databasePath = current.databasePath();
    try {
        DbConnection connection(databasePath);
        // The database rows and demo data go in only when the connection reports that it created
        // the database.
        if (connection.created()) {
            report.lines.append(QStringLiteral("Datenbank angelegt: %1").arg(databasePath));
            if (demo) {
                fillDemoData(connection);
                report.lines.append(
                    QStringLiteral("Demodaten eingetragen: Kunden, Baustellen, Preisliste, "
                                   "Abschlaggruppen, Baukostenindex, Objektliste"));
            }
        }
        if (demo && connection.created()) {
            // Built from Konfig.txt as well, so the documents use the settings the program will
            // load.
            ConfigStore demoConfig(workspace);
            if (const auto lines = TextFile::readLines(workspace.konfigFile())) {
                ConfigFiles::applyKonfigLines(demoConfig, *lines);
            }
            storeDemoDocuments(demoConfig);
            report.lines.append(
                QStringLiteral("Beispieldokumente gespeichert: eine Rechnung an Dudivo Zadira "
                               "und ein Kostenvoranschlag"));
        } else {
            // Runs for an existing database and also for a new one without demo data; a new demo
            // database skips it.
            Migration::run(connection, {Migration::Kind::Full, workspace.ordersFolder()});
            report.lines.append(
                QStringLiteral("Datenbank vorhanden, auf aktuellem Stand: %1").arg(databasePath));
        }
    } catch (const DbError& error) {
        // A database error becomes the report's error; the lines added so far stay.
        report.error = error.text();
    }
    return report;
}

}  // namespace WorkspaceSetup
