#include <gtest/gtest.h>
#include <QSqlQuery>
#include <functional>

#include "app/ConfigFiles.h"
#include "catalogs/CustomerDialogLogic.h"
#include "catalogs/SiteDialogLogic.h"
#include "db/DbConnection.h"
#include "document/DocumentDialogs.h"
#include "document/DocumentEditor.h"
#include "document/DocumentType.h"
#include "output/DocumentController.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

class CustomersTest : public ::testing::TestWithParam<DbEngine> {
  protected:
    // A customer as stored by hand, with its address block.
    int addCustomer(const QString& number, const QString& name, const QString& kopf = QString(),
                    const QString& uid = QString()) {
        DbConnection c(ws.database());
        return CustomerRegister(c).insertCustomer(
            CustomerBlock{number, QStringLiteral("Herrn"), name, QStringLiteral("Weg 1"),
                          QStringLiteral("1010 Wien"), uid},
            kopf);
    }

    std::optional<CustomerRecord> stored(int index) {
        DbConnection c(ws.database());
        for (const CustomerRecord& r : CustomerRegister(c).search(QString())) {
            if (r.index == index) {
                return r;
            }
        }
        return std::nullopt;
    }

    CustomerDialogLogic opened(const CustomerFields& fields = {}) {
        CustomerDialogLogic logic(fields, ws.database(), prompts);
        logic.open();
        return logic;
    }

    TempWorkspace ws{GetParam()};
    ScriptedPrompts prompts;
};

// The next number counts numbers as numbers: text order would give "9" from
// 1 … 10 and hand out 10 twice.
TEST_P(CustomersTest, NewCustomerGetsTheNextNumberAndItsOwnIndex) {
    const struct {
        const char* name;
        QStringList numbers;
        QString next;
    } cases[] = {
        {"empty table", {}, "1"},
        {"past 9", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "11"},
        {"numbers that are not whole numbers do not count",
         {"3", "K7", " 12 ", "abc", "4.5"},
         "13"},
    };
    for (const auto& c : cases) {
        TempWorkspace fresh(GetParam());
        for (const QString& number : c.numbers) {
            DbConnection connection(fresh.database());
            CustomerRegister(connection).insertCustomer(CustomerBlock{number}, QString());
        }
        CustomerFields typed;
        typed.kundennummer = QStringLiteral("999");  // replaced by the next number
        typed.kunde = QStringLiteral("Bau \"Nord\" O'Brien");
        CustomerDialogLogic logic(typed, fresh.database(), prompts);
        logic.open();
        ASSERT_TRUE(logic.store()) << c.name;
        EXPECT_EQ(logic.fields().kundennummer, c.next) << c.name;
        EXPECT_EQ(logic.fields().index, c.numbers.size() + 1) << c.name;
        ASSERT_FALSE(logic.list().isEmpty());
        EXPECT_EQ(logic.list().last().index, logic.fields().index) << c.name;
        // Quotes are stored as typed.
        DbConnection connection(fresh.database());
        const auto found = CustomerRegister(connection).withNumber(c.next);
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->kunde, typed.kunde);
        EXPECT_EQ(found->kopf, QStringLiteral(";Bau \"Nord\" O'Brien;;;;"));
    }
    EXPECT_TRUE(prompts.shown().isEmpty()) << "a new customer is stored without a question";
}

// A loaded customer: "Ja" overwrites it, "Nein" stores a copy with a new
// Index and number, "Abbrechen" (also Enter and Escape) stores nothing.
TEST_P(CustomersTest, StoringALoadedCustomerOverwritesOrCopies) {
    const int first = addCustomer(QStringLiteral("7"), QStringLiteral("Maria Steindl"),
                                  QStringLiteral("Frau;Maria Steindl;Weg 1;1010 Wien;;"));
    const struct {
        int answer;
        bool stores;
        bool copy;
    } cases[] = {{2, false, false}, {1, true, true}, {0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        CustomerDialogLogic logic = opened();
        const qsizetype rows = logic.list().size();
        logic.loadRow(0);
        logic.fields().adresse = QStringLiteral("Gartengasse 7");
        prompts.answerThreeWay(c.answer);
        EXPECT_EQ(logic.store(), c.stores);
        EXPECT_EQ(prompts.shown().last(), CustomerDialogLogic::overwriteQuestion() +
                                              QStringLiteral(" [&Ja|&Nein|Abbrechen]"));
        if (c.copy) {
            EXPECT_EQ(logic.fields().index, first + 1);
            EXPECT_EQ(logic.fields().kundennummer, QStringLiteral("8"));
            EXPECT_EQ(logic.list().size(), rows + 1);
            EXPECT_EQ(stored(first)->adresse, QStringLiteral("Weg 1"));
            EXPECT_EQ(stored(first + 1)->adresse, QStringLiteral("Gartengasse 7"));
        } else if (c.stores) {
            EXPECT_EQ(logic.fields().index, first);
            EXPECT_EQ(logic.list().size(), rows);
            EXPECT_EQ(logic.list().first().adresse, QStringLiteral("Gartengasse 7"));
            EXPECT_EQ(stored(first)->adresse, QStringLiteral("Gartengasse 7"));
            EXPECT_EQ(stored(first)->kundennummer, QStringLiteral("7"));
        } else {
            EXPECT_EQ(stored(first)->adresse, QStringLiteral("Weg 1"));
        }
    }

    // A customer deleted meanwhile is stored anew, not lost.
    CustomerDialogLogic logic = opened();
    logic.loadRow(0);
    {
        DbConnection c(ws.database());
        c.exec(QStringLiteral("DELETE FROM Kunden WHERE \"Index\" = ?"), {first});
    }
    prompts.answerThreeWay(0);
    ASSERT_TRUE(logic.store());
    EXPECT_GT(logic.fields().index, first + 1);
    EXPECT_TRUE(stored(logic.fields().index));
}

// Two workstations edit the same customer: the second to store is asked and
// never overwrites unseen what the first stored.
TEST_P(CustomersTest, StoredElsewhereMeanwhileIsNeverOverwrittenUnseen) {
    const QString question = CustomerDialogLogic::changedElsewhereQuestion() +
                             QStringLiteral(
                                 " [Als neuen Kunden speichern|Trotzdem "
                                 "überschreiben|Abbrechen]");
    const struct {
        int answer;
        bool stores;
        const char* storedAddress;  // of the first customer afterwards
        int customers;
    } cases[] = {{2, false, "Dort 2", 1}, {1, true, "Hier 1", 1}, {0, true, "Dort 2", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        {
            DbConnection db(ws.database());
            db.exec(QStringLiteral("DELETE FROM Kunden"));
        }
        const int first = addCustomer(QStringLiteral("7"), QStringLiteral("Maria Steindl"));
        CustomerDialogLogic here = opened();
        here.loadRow(0);
        CustomerDialogLogic there = opened();
        there.loadRow(0);
        there.fields().adresse = QStringLiteral("Dort 2");
        prompts.answerThreeWay(0);
        ASSERT_TRUE(there.store());

        here.fields().adresse = QStringLiteral("Hier 1");
        prompts.clear();
        prompts.answerThreeWay(0);  // overwrite
        prompts.answerThreeWay(c.answer);
        EXPECT_EQ(here.store(), c.stores);
        EXPECT_EQ(prompts.shown().last(), question);
        EXPECT_EQ(stored(first)->adresse, QString::fromLatin1(c.storedAddress));
        DbConnection db(ws.database());
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Kunden")).toInt(), c.customers);
    }
    // Stored last here, the customer is current: storing again asks only the usual question.
    CustomerDialogLogic again = opened();
    again.loadRow(0);
    prompts.clear();
    prompts.answerThreeWay(0);
    EXPECT_TRUE(again.store());
    EXPECT_EQ(prompts.shown().size(), 1);
}

// The customer's country goes with the record: stored, overwritten, read for
// the e-invoice, and kept when the document's own customer is edited (the
// document does not hold it).
TEST_P(CustomersTest, CountryOfTheCustomer) {
    const int first = addCustomer(QStringLiteral("7"), QStringLiteral("Hans Weber"));
    CustomerDialogLogic logic = opened();
    logic.loadRow(0);
    EXPECT_EQ(logic.fields().land, QString());
    logic.fields().land = QStringLiteral("de ");
    prompts.answerThreeWay(0);
    ASSERT_TRUE(logic.store());
    EXPECT_EQ(stored(first)->land, QStringLiteral("DE"));
    {
        DbConnection c(ws.database());
        EXPECT_EQ(CustomerRegister(c).country(first), QStringLiteral("DE"));
        EXPECT_EQ(CustomerRegister(c).country(first + 99), QString());
    }
    CustomerFields ofTheDocument;
    ofTheDocument.index = first;
    ofTheDocument.kunde = QStringLiteral("Hans Weber");
    EXPECT_EQ(opened(ofTheDocument).fields().land, QStringLiteral("DE"));
}

// A row's address block is split into the lines; the first four decide the
// manual head. Without it, the lines are the record's fields, so storing
// replaces a differing fifth line by the UID.
TEST_P(CustomersTest, ManualHeadFromTheLoadedRow) {
    const struct {
        const char* name;
        QString kopf;
        bool manual;
        QString storedKopf;
    } cases[] = {
        {"all lines equal", "Herrn;Karl Pribil;Weg 1;1010 Wien;ATU1;", false,
         "Herrn;Karl Pribil;Weg 1;1010 Wien;ATU1;"},
        {"line 5 differs", "Herrn;Karl Pribil;Weg 1;1010 Wien;z. H. Buchhaltung;", false,
         "Herrn;Karl Pribil;Weg 1;1010 Wien;ATU1;"},
        {"line 2 differs", "Herrn;Ing. Karl Pribil;Weg 1;1010 Wien;;", true,
         "Herrn;Ing. Karl Pribil;Weg 1;1010 Wien;;"},
        {"no address block", "", true, ";;;;;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkspace fresh(GetParam());
        {
            DbConnection connection(fresh.database());
            CustomerRegister(connection)
                .insertCustomer(
                    CustomerBlock{"1", "Herrn", "Karl Pribil", "Weg 1", "1010 Wien", "ATU1"},
                    c.kopf);
        }
        CustomerDialogLogic logic(CustomerFields{}, fresh.database(), prompts);
        logic.open();
        logic.loadRow(0);
        EXPECT_EQ(logic.fields().manualHead, c.manual);
        prompts.answerThreeWay(0);
        ASSERT_TRUE(logic.store());
        DbConnection connection(fresh.database());
        EXPECT_EQ(CustomerRegister(connection).withNumber("1")->kopf, c.storedKopf);
    }

    // Switching the manual head off puts the fields back into the lines.
    CustomerFields typed;
    typed.kunde = QStringLiteral("Neu");
    typed.manualHead = true;
    typed.lines = {"Firma", "Anders", "", "", ""};
    CustomerDialogLogic logic = opened(typed);
    EXPECT_EQ(logic.fields().lines[1], QStringLiteral("Anders"));
    logic.setManualHead(false);
    EXPECT_EQ(logic.fields().lines, (HeadLines::Lines{"", "Neu", "", "", ""}));
}

TEST_P(CustomersTest, SearchByPartOfTheName) {
    addCustomer("1", "Maria Steindl");
    addCustomer("2", "Weinhof Müller OG");
    addCustomer("3", "Bau \"Nord\" O'Brien");
    const struct {
        QString text;
        QStringList names;
    } cases[] = {
        {"", {"Maria Steindl", "Weinhof Müller OG", "Bau \"Nord\" O'Brien"}},
        {"mÜLLER", {"Weinhof Müller OG"}},
        {"\"Nord\" O'", {"Bau \"Nord\" O'Brien"}},
        {"Huber", {}},
    };
    CustomerDialogLogic logic = opened();
    for (const auto& c : cases) {
        logic.search(c.text);
        QStringList names;
        for (const CustomerRecord& r : logic.list()) {
            names.append(r.kunde);
        }
        EXPECT_EQ(names, c.names) << c.text.toStdString();
    }
}

TEST_P(CustomersTest, SitesOfACustomerAndTheirCodes) {
    for (int i = 1; i <= 3; ++i) {
        addCustomer(QString::number(i), QStringLiteral("Kunde %1").arg(i));
    }
    {
        DbConnection c(ws.database());
        for (int i = 0; i < 16; ++i) {
            CustomerRegister(c).insertSite(1, QStringLiteral("Kunde 1"),
                                           QStringLiteral("Baustelle %1").arg(i));
        }
    }
    SiteDialogLogic logic(SiteFields{.kunde = "Kunde 3", .indexKunde = 3}, ws.database(), prompts);
    logic.open();
    EXPECT_EQ(logic.customers().size(), 3);
    EXPECT_TRUE(logic.sites().isEmpty());
    logic.fields().baustelle = QStringLiteral("Leopoldauer Platz 3");
    ASSERT_TRUE(logic.store());
    EXPECT_EQ(logic.fields().indexBaustelle, 17);
    EXPECT_EQ(logic.fields().kennzahl, 30017);

    // The new site shows once the customer is chosen again.
    logic.chooseCustomer(2);
    EXPECT_EQ(logic.fields().kundennummer, 3);
    ASSERT_EQ(logic.sites().size(), 1);
    EXPECT_EQ(logic.sites().first().kennzahl, 30017);
    logic.chooseCustomer(0);
    ASSERT_EQ(logic.sites().size(), 16);
    EXPECT_EQ(logic.sites().first().baustelle, QStringLiteral("Baustelle 0"));
    logic.chooseSite(15);
    EXPECT_EQ(logic.fields().baustelle, QStringLiteral("Baustelle 15"));
    EXPECT_EQ(logic.fields().indexBaustelle, 16);
    EXPECT_EQ(logic.fields().kennzahl, 10016);

    // Without a customer the code is the site's own Index.
    SiteDialogLogic none(SiteFields{.baustelle = "Lager"}, ws.database(), prompts);
    none.open();
    ASSERT_TRUE(none.store());
    EXPECT_EQ(none.fields().kennzahl, none.fields().indexBaustelle);
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('\n').toStdString();
}

TEST_P(CustomersTest, DefaultCustomerOfANewDocument) {
    const int index = addCustomer(QStringLiteral("57"), QStringLiteral("Weinhof Gruber OG"),
                                  QStringLiteral("Firma;Weinhof Gruber OG;Kellergasse 21;;;"),
                                  QStringLiteral("ATU6"));
    const struct {
        const char* setting;
        bool found;
    } cases[] = {{"57", true}, {"", false}, {"0", false}, {"abc", false}, {"99", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ConfigStore config = ws.config();
        ConfigFiles::applyKonfigLines(config, {QStringLiteral("Standardkunde=%1;").arg(c.setting)});
        DocumentController controller(config, prompts);
        controller.startNew();
        const CQuabexDoc& doc = controller.document();
        EXPECT_EQ(doc.modified, c.found);
        if (c.found) {
            EXPECT_EQ(doc.header.indexKunde, index);
            EXPECT_EQ(doc.header.kunde, QStringLiteral("Weinhof Gruber OG"));
            // Taken as stored, not rebuilt from the fields.
            EXPECT_EQ(doc.header.kopf, QStringLiteral("Firma;Weinhof Gruber OG;Kellergasse 21;;;"));
            EXPECT_EQ(doc.customer, (CustomerBlock{"57", "Herrn", "Weinhof Gruber OG", "Weg 1",
                                                   "1010 Wien", "ATU6"}));
        } else {
            EXPECT_EQ(doc.header.indexKunde, 0);
            EXPECT_TRUE(doc.header.kunde.isEmpty());
            EXPECT_TRUE(doc.header.kopf.isEmpty());
        }
    }
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('\n').toStdString();
}

// Answers the customer and site dialogs with a function.
class ExchangeDialogs : public DocumentDialogs {
  public:
    std::function<bool(CustomerFields&)> customer;
    std::function<bool(SiteFields&)> site;

    bool editPosition(PositionFields&) override { return false; }
    bool editText(QString&) override { return false; }
    bool editPriceReduction(double&, QString&) override { return false; }
    std::optional<int> chooseObject(const QStringList&) override { return std::nullopt; }
    bool editCustomer(CustomerFields& fields) override { return customer(fields); }
    bool editSite(SiteFields& fields) override { return site(fields); }
};

TEST_P(CustomersTest, DocumentHandsItsCustomerToTheDialogAndTakesItBack) {
    ConfigStore config = ws.config();
    ExchangeDialogs dialogs;
    CQuabexDoc doc;
    DocumentType::initializeNew(doc, config);
    DocumentEditor editor(doc, EditorContext{config, prompts, &dialogs, nullptr, nullptr});

    // An address block typed without a customer fills the record.
    doc.header.kopf = QStringLiteral("Herrn;Max Muster;Weg 1;1010 Wien;ATU9;");
    CustomerFields handedIn;
    dialogs.customer = [&](CustomerFields& f) {
        handedIn = f;
        return false;
    };
    editor.editCustomer();
    EXPECT_EQ(handedIn.kunde, QStringLiteral("Max Muster"));
    EXPECT_EQ(handedIn.uid, QStringLiteral("ATU9"));
    EXPECT_FALSE(handedIn.manualHead);
    EXPECT_FALSE(doc.modified) << "Abbrechen changes nothing";

    // A customer whose block differs from its fields comes with a manual head;
    // after OK the document takes the customer and the lines.
    doc.header.indexKunde = 4;
    doc.header.kunde = QStringLiteral("Max Muster");
    doc.customer = CustomerBlock{"12", "Herrn", "Max Muster", "Weg 1", "1010 Wien", "ATU9"};
    doc.header.kopf = QStringLiteral("Herrn;Max Muster;Baustellenbüro;1010 Wien;ATU9;");
    dialogs.customer = [&](CustomerFields& f) {
        handedIn = f;
        f = CustomerFields{
            5,
            "13",
            "Frau",
            "Eva Gruber",
            "Gasse 2",
            "3400 Klosterneuburg",
            "",
            HeadLines::Lines{"Frau", "Eva Gruber", "Gasse 2", "3400 Klosterneuburg", ""}};
        return true;
    };
    editor.editCustomer();
    EXPECT_TRUE(handedIn.manualHead);
    EXPECT_EQ(handedIn.index, 4);
    EXPECT_EQ(handedIn.kundennummer, QStringLiteral("12"));
    EXPECT_EQ(handedIn.lines[2], QStringLiteral("Baustellenbüro"));
    EXPECT_EQ(doc.header.indexKunde, 5);
    EXPECT_EQ(doc.header.kunde, QStringLiteral("Eva Gruber"));
    EXPECT_EQ(doc.header.kopf, QStringLiteral("Frau;Eva Gruber;Gasse 2;3400 Klosterneuburg;;"));
    EXPECT_EQ(doc.customer.kundennummer, QStringLiteral("13"));
    EXPECT_TRUE(doc.modified);

    // The site dialog gets the customer and gives back the site only.
    doc.modified = false;
    SiteFields siteHandedIn;
    dialogs.site = [&](SiteFields& f) {
        siteHandedIn = f;
        f.baustelle = QStringLiteral("Gasse 2, Stiege 1");
        f.indexBaustelle = 8;
        f.indexKunde = 1;
        return true;
    };
    editor.editSite();
    EXPECT_EQ(siteHandedIn.indexKunde, 5);
    EXPECT_EQ(siteHandedIn.kunde, QStringLiteral("Eva Gruber"));
    EXPECT_EQ(siteHandedIn.kundennummer, 13);
    EXPECT_EQ(doc.header.baustelle, QStringLiteral("Gasse 2, Stiege 1"));
    EXPECT_EQ(doc.header.indexBaustelle, 8);
    EXPECT_EQ(doc.header.indexKunde, 5);
    EXPECT_TRUE(doc.modified);
}

INSTANTIATE_TEST_SUITE_P(Engines, CustomersTest, kBothEngines, engineName);

}  // namespace
