/*
 * Carries out the customer dialog's work apart from the window. It holds the edited fields, the
 * customer list read from the database and a prompts object for questions and error messages. open
 * fills the list through search and completes the country. loadRow copies a list row into the
 * fields. store writes the fields back through CustomerRegister on one connection, asking before
 * it overwrites and asking again when another workstation saved the customer in the meantime.
 * After a store the fields take the Index, version and number the register assigned, and the list
 * either updates the matching row or grows by the stored one.
 */
#include "catalogs/CustomerDialogLogic.h"

#include "common/UserPrompts.h"
#include "db/DbConnection.h"

CustomerDialogLogic::CustomerDialogLogic(const CustomerFields& fields, const QString& databasePath,
                                         UserPrompts& prompts)
    : fields_(fields), databasePath_(databasePath), prompts_(prompts) {}

QString CustomerDialogLogic::changedElsewhereQuestion() {
    return QStringLiteral("Der Kunde wurde inzwischen an einem anderen Arbeitsplatz geändert.");
}

QString CustomerDialogLogic::overwriteQuestion() {
    return QStringLiteral(
        "Soll der Datensatz überschrieben werden? \nUm einen neuen Datensatz anzulegen drücken "
        "Sie \"Nein\"");
}

void CustomerDialogLogic::open() {
    // An empty text reads every customer.
    search(QString());
    // The document does not hold its customer's country; the record does.
    for (const CustomerRecord& r : list_) {
        // The country is filled in only for a document customer that has an Index and no country
        // yet; the list row with the same Index supplies it.
        if (fields_.index != 0 && r.index == fields_.index && fields_.land.isEmpty()) {
            fields_.land = r.land;
        }
    }
    fields_.applyManualHead();
}

void CustomerDialogLogic::search(const QString& text) {
    // Clearing first means a failed read leaves an empty list, not the results of the previous
    // search.
    list_.clear();
    try {
        list_ = readDatabase<QList<CustomerRecord>>(
            databasePath_, QStringLiteral("Die Kunden konnten nicht gelesen werden."),
            [&](DbConnection& c) { return CustomerRegister(c).search(text); });
    } catch (const DbError& error) {
        prompts_.message(error.text());
    }
}

void CustomerDialogLogic::loadRow(int row) {
    // An out-of-range row, such as -1 when nothing is selected, leaves the fields unchanged.
    if (row < 0 || row >= list_.size()) {
        return;
    }
    const CustomerRecord& r = list_.at(row);
    fields_.index = r.index;
    fields_.anrede = r.anrede;
    fields_.kunde = r.kunde;
    fields_.adresse = r.adresse;
    fields_.postleitzahl = r.postleitzahl;
    fields_.kundennummer = r.kundennummer;
    fields_.uid = r.uid;
    fields_.land = r.land;
    fields_.version = r.version;
    fields_.lines = HeadLines::split(r.kopf);
    // The flag is decided from the loaded lines before applyManualHead runs, so that the rule sees
    // the record's own head.
    fields_.manualHead = fields_.linesDiffer(4);
    fields_.applyManualHead();
}

void CustomerDialogLogic::setManualHead(bool on) {
    fields_.manualHead = on;
    fields_.applyManualHead();
}

void CustomerDialogLogic::accept() {
    fields_.applyManualHead();
}

CustomerRecord CustomerDialogLogic::record() const {
    const CustomerFields& f = fields_;
    // The country is normalised on the way out, so " at " is stored as "AT".
    return CustomerRecord{f.index,  f.kundennummer, f.anrede,
                          f.kunde,  f.adresse,      f.postleitzahl,
                          f.uid,    f.kopf(),       f.land.trimmed().toUpper(),
                          f.version};
}

bool CustomerDialogLogic::store() {
    fields_.applyManualHead();
    bool overwrite = false;
    // Index 0 marks a customer that was never stored; it is inserted as new without a question.
    // Answer 0 overwrites, 1 stores a copy with a new number, and 2 cancels.
    if (fields_.index != 0) {
        // Enter and Escape answer Abbrechen: neither overwriting nor a copy
        // happens by accident.
        const int answer =
            prompts_.askThreeWay(overwriteQuestion(), QStringLiteral("&Ja"),
                                 QStringLiteral("&Nein"), QStringLiteral("Abbrechen"));
        if (answer == 2) {
            return false;
        }
        overwrite = answer == 0;
    }
    CustomerRecord stored = record();
    // This starts true for a new customer or a copy and is also set when an update falls back to
    // an insert, so showInList appends rather than replaces.
    bool appended = !overwrite;
    // The lambda can only return, so a cancel inside it is carried out through this flag.
    bool cancelled = false;
    try {
        withLeadIn(QStringLiteral("Der Kunde konnte nicht gespeichert werden."), [&] {
            DbConnection c(databasePath_);
            CustomerRegister customers(c);
            if (!overwrite) {
                customers.insertNew(stored);
                return;
            }
            CustomerRegister::Update update = customers.update(stored);
            if (update == CustomerRegister::Update::ChangedElsewhere) {
                // Never overwritten unseen: Enter and Escape answer Abbrechen.
                const int answer = prompts_.askThreeWay(
                    changedElsewhereQuestion(), QStringLiteral("Als neuen Kunden speichern"),
                    QStringLiteral("Trotzdem überschreiben"), QStringLiteral("Abbrechen"));
                if (answer == 2) {
                    cancelled = true;
                    return;
                }
                if (answer == 1) {
                    // Version -1 drops the version condition in update, so the row is written
                    // whatever was saved meanwhile. Answer 0 leaves update at ChangedElsewhere,
                    // which falls through to the insert below.
                    stored.version = -1;
                    update = customers.update(stored);
                }
            }
            // A customer deleted meanwhile is stored anew rather than lost.
            if (update != CustomerRegister::Update::Done) {
                customers.insertNew(stored);
                appended = true;
            }
        });
    } catch (const DbError& error) {
        prompts_.message(error.text());
        return false;
    }
    if (cancelled) {
        return false;
    }
    // These are copied back so that a second "Speichern" overwrites the row just stored, with its
    // current version, instead of hitting the change check.
    fields_.index = stored.index;
    fields_.version = stored.version;
    fields_.kundennummer = stored.kundennummer;
    showInList(stored, appended);
    return true;
}

void CustomerDialogLogic::showInList(const CustomerRecord& stored, bool appended) {
    // An overwritten customer replaces its list row by Index. If no list row has that Index, for
    // example after a narrowing search, the customer is appended like a new one.
    if (!appended) {
        for (CustomerRecord& row : list_) {
            if (row.index == stored.index) {
                row = stored;
                return;
            }
        }
    }
    list_.append(stored);
}
