/*
 * Tests the customer dialog Kundenansicht, the site dialog Baustellen and the document window
 * buttons that open them. Each test runs against a temporary workspace database holding three
 * customers. The dialogs take the database path and a ScriptedPrompts, which records every
 * question and supplies answers. Tests drive the dialogs with mouse and key events, find fields by
 * object name, and check both the shown texts and what CustomerRegister finds stored afterwards.
 * The button tests open a modal dialog from the document view and work it from a zero-time timer,
 * because the click returns only once the dialog has closed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "app/ConfigStore.h"
#include "catalogs/CustomerRegister.h"
#include "db/DbConnection.h"
#include "gui/Baustellen.h"
#include "gui/CQuabexView.h"
#include "gui/GuiDocumentDialogs.h"
#include "gui/Kundenansicht.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"
#include "support/WidgetTesting.h"

namespace {

using WidgetTesting::child;
using WidgetTesting::showActive;

// Builds a record from UTF-8 literals so names with umlauts could be written as plain text.
CustomerRecord customer(const char* anrede, const char* name, const char* adresse, const char* plz,
                        const char* uid, const char* kopf) {
    CustomerRecord r;
    r.anrede = QString::fromUtf8(anrede);
    r.kunde = QString::fromUtf8(name);
    r.adresse = QString::fromUtf8(adresse);
    r.postleitzahl = QString::fromUtf8(plz);
    r.uid = QString::fromUtf8(uid);
    r.kopf = QString::fromUtf8(kopf);
    return r;
}

// Index 1: the address block as the fields; 2: its UID line differs; 3: its
// name line differs.
const CustomerRecord kCustomers[] = {
    customer("Herr", "Max Bau", "Gasse 1", "1010 Wien", "ATU1",
             "Herr;Max Bau;Gasse 1;1010 Wien;ATU1;"),
    customer("Frau", "Eva Bauer", "Weg 2", "8010 Graz", "ATU2",
             "Frau;Eva Bauer;Weg 2;8010 Graz;ATU-alt;"),
    customer("Firma", "Stein KG", "Platz 3", "4020 Linz", "ATU3",
             "Firma;Stein KG Bauabteilung;Platz 3;4020 Linz;ATU3;"),
};

// Finds a line by the index in column 0 rather than by position, so it still works after sorting;
// a missing index fails the test and returns nullptr.
QTreeWidgetItem* lineOf(QTreeWidget* list, int index) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == QString::number(index)) {
            return list->topLevelItem(i);
        }
    }
    ADD_FAILURE() << "no line " << index;
    return nullptr;
}

QStringList column(QTreeWidget* list, int col) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        texts.append(list->topLevelItem(i)->text(col));
    }
    return texts;
}

void clickLine(QTreeWidget* list, int index, bool twice) {
    QTreeWidgetItem* item = lineOf(list, index);
    // ASSERT_NE returns only from this helper; the calling test goes on.
    ASSERT_NE(item, nullptr);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (twice) {
        // A double click arrives after the press and release of its first click.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
}

// Reads the five head lines Zeile1 to Zeile5, which the tests compare with recordLines.
QStringList headLines(Kundenansicht& dialog) {
    QStringList lines;
    for (int i = 1; i <= 5; ++i) {
        lines.append(
            child<QLineEdit>(dialog, QStringLiteral("Zeile%1").arg(i).toLatin1().constData())
                ->text());
    }
    return lines;
}

// Only the first and last line are checked, as standing for all five.
bool headLinesEnabled(Kundenansicht& dialog) {
    return child<QLineEdit>(dialog, "Zeile1")->isEnabled() &&
           child<QLineEdit>(dialog, "Zeile5")->isEnabled();
}

// The head lines a record gives when the head is not manual, in the order of its kopf text.
QStringList recordLines(const CustomerRecord& r) {
    return {r.anrede, r.kunde, r.adresse, r.postleitzahl, r.uid};
}

// A workspace whose database holds the three customers (Index 1 to 3).
struct CustomerBase {
    // Each CustomerBase makes its own workspace and database, so a test can build a fresh one per
    // case. The customers are inserted in array order and are listed as index 1 to 3.
    CustomerBase() : path(ws.database()) {
        DbConnection c(path);
        CustomerRegister customers(c);
        for (CustomerRecord r : kCustomers) {
            customers.insertNew(r);
        }
    }

    // An empty search text lists every stored customer; the tests expect them in index order.
    QList<CustomerRecord> stored() const {
        DbConnection c(path);
        return CustomerRegister(c).search(QString());
    }

    TempWorkspace ws;
    QString path;
    ScriptedPrompts prompts;
};

class CustomerDialogsTest : public ::testing::Test, public CustomerBase {};

TEST_F(CustomerDialogsTest, LoadingARowAndTheCheckBoxFollowTheManualHeadRule) {
    Kundenansicht dialog(CustomerFields{}, path, prompts);
    showActive(dialog);
    auto* list = child<QTreeWidget>(dialog, "Kunden");
    // Focus starts on the customer list.
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(column(list, 0), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(headLinesEnabled(dialog));
    auto* manualHead = child<QCheckBox>(dialog, "ManuellerKopf");
    // On its box: the widget is wider than box and caption.
    const auto toggle = [manualHead] {
        QTest::mouseClick(manualHead, Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, manualHead->height() / 2));
    };

    // A loaded customer's head is manual when its stored head text differs from the fields where
    // it counts. Customer 3's name line differs, so its lines show the stored head; customers 1
    // and 2 show their fields.
    const struct {
        int index;
        bool doubleClick;
        bool manual;
        QStringList lines;  // as loaded
    } cases[] = {
        {1, false, false, recordLines(kCustomers[0])},
        // The UID line is not compared: the head follows the record again.
        {2, true, false, recordLines(kCustomers[1])},
        {3, false, true, {"Firma", "Stein KG Bauabteilung", "Platz 3", "4020 Linz", "ATU3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        clickLine(list, c.index, c.doubleClick);
        const CustomerRecord& r = kCustomers[c.index - 1];
        EXPECT_EQ(child<QLineEdit>(dialog, "Index")->text(), QString::number(c.index));
        EXPECT_EQ(child<QLineEdit>(dialog, "Kunde")->text(), r.kunde);
        EXPECT_EQ(child<QLineEdit>(dialog, "Kundennummer")->text(), QString::number(c.index));
        EXPECT_EQ(manualHead->isChecked(), c.manual);
        EXPECT_EQ(headLinesEnabled(dialog), c.manual);
        EXPECT_EQ(headLines(dialog), c.lines);

        // Switched on, the lines stay as they are and may be typed into;
        // switched off, they are the record's whatever was typed.
        if (c.manual) {
            // For a manual row the first toggle switches it off, so every case reaches the checks
            // below with the box off.
            toggle();
        }
        EXPECT_FALSE(manualHead->isChecked());
        EXPECT_FALSE(headLinesEnabled(dialog));
        EXPECT_EQ(headLines(dialog), recordLines(r));
        toggle();
        EXPECT_TRUE(headLinesEnabled(dialog));
        EXPECT_EQ(headLines(dialog), recordLines(r));
        child<QLineEdit>(dialog, "Zeile2")->setText(QStringLiteral("Getippt"));
        toggle();
        EXPECT_FALSE(headLinesEnabled(dialog));
        EXPECT_EQ(headLines(dialog), recordLines(r));
    }
    // Sorted by name, a line still loads its own customer.
    QTest::mouseClick(
        list->header()->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(list->header()->sectionViewportPosition(2) + 10, list->header()->height() / 2));
    // Clicking the name header sorted ascending; the customer with index 1 is now second, and
    // clickLine still finds it by index.
    ASSERT_EQ(column(list, 2), (QStringList{"Eva Bauer", "Max Bau", "Stein KG"}));
    clickLine(list, 1, false);
    EXPECT_EQ(child<QLineEdit>(dialog, "Kunde")->text(), QStringLiteral("Max Bau"));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(CustomerDialogsTest, EnterSearchesInTheSearchFieldAndNeverStoresOrClosesElsewhere) {
    CustomerFields handedIn;
    // A manual head handed in enables the head lines from the start.
    handedIn.manualHead = true;
    Kundenansicht dialog(handedIn, path, prompts);
    showActive(dialog);
    EXPECT_TRUE(headLinesEnabled(dialog));
    auto* list = child<QTreeWidget>(dialog, "Kunden");
    auto* searchText = child<QLineEdit>(dialog, "Suchtext");
    auto* suchen = child<QPushButton>(dialog, "Suchen");
    auto* ok = child<QPushButton>(dialog, "OK");
    auto* speichern = child<QPushButton>(dialog, "Speichern");

    searchText->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(searchText, QStringLiteral("bau"));
    // While the search field has focus, Suchen is the default button, so Return searches.
    EXPECT_TRUE(suchen->isDefault());
    EXPECT_FALSE(speichern->isDefault());
    QTest::keyClick(searchText, Qt::Key_Return);
    // "bau" finds Max Bau and Eva Bauer, so matching ignores case; Stein KG drops out.
    EXPECT_EQ(column(list, 2), (QStringList{"Max Bau", "Eva Bauer"}));

    // A typed name with Enter walks on; nothing is asked, stored or closed.
    clickLine(list, 2, false);
    auto* name = child<QLineEdit>(dialog, "Kunde");
    name->setFocus(Qt::MouseFocusReason);
    name->setText(QStringLiteral("Eva Bauer-Huber"));
    // Return in the name field moves focus on to Adresse instead of pressing a button.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(dialog, "Adresse"));
    speichern->setFocus(Qt::TabFocusReason);
    QTest::keyClick(speichern, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), speichern);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(prompts.shown().isEmpty());
    // Entry 1 of the stored list is Eva Bauer, index 2, still under her old name.
    EXPECT_EQ(stored().at(1).kunde, QStringLiteral("Eva Bauer"));

    ok->setFocus(Qt::TabFocusReason);
    // OK takes Return and hands over the edited name, although it was never stored.
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.fields().index, 2);
    EXPECT_EQ(dialog.fields().kunde, QStringLiteral("Eva Bauer-Huber"));
    // Without a manual head OK hands over the record as the address block.
    EXPECT_EQ(dialog.fields().kopf(), QStringLiteral("Frau;Eva Bauer-Huber;Weg 2;8010 Graz;ATU2;"));
}

TEST(CustomerDialogStore, SpeichernOnALoadedRowOverwritesCopiesOrDoesNothing) {
    // ScriptedPrompts records a three-way question with its button captions appended in this form.
    const QString question = CustomerDialogLogic::overwriteQuestion() + " [&Ja|&Nein|Abbrechen]";
    const struct {
        int answer;
        int index;  // shown after storing
        const char* number;
        QStringList listed;  // names in the list
    } cases[] = {
        {0, 3, "3", {"Max Bau", "Eva Bauer", "Stein AG"}},
        {1, 4, "4", {"Max Bau", "Eva Bauer", "Stein KG", "Stein AG"}},
        {2, 3, "3", {"Max Bau", "Eva Bauer", "Stein KG"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // A fresh database per case, so each answer starts from the same three customers.
        CustomerBase base;
        Kundenansicht dialog(CustomerFields{}, base.path, base.prompts);
        showActive(dialog);
        auto* list = child<QTreeWidget>(dialog, "Kunden");
        clickLine(list, 3, false);
        child<QLineEdit>(dialog, "Kunde")->setText(QStringLiteral("Stein AG"));
        // Answer 0 overwrites customer 3, 1 stores a copy as index 4, and 2 changes nothing.
        base.prompts.answerThreeWay(c.answer);
        QTest::mouseClick(child<QPushButton>(dialog, "Speichern"), Qt::LeftButton);

        EXPECT_EQ(base.prompts.shown(), QStringList{question});
        EXPECT_EQ(child<QLineEdit>(dialog, "Index")->text(), QString::number(c.index));
        EXPECT_EQ(child<QLineEdit>(dialog, "Kundennummer")->text(), QString::fromLatin1(c.number));
        EXPECT_EQ(column(list, 2), c.listed);
        QStringList storedNames;
        for (const CustomerRecord& r : base.stored()) {
            storedNames.append(r.kunde);
        }
        EXPECT_EQ(storedNames, c.listed);
        if (c.answer != 2) {
            // The manual head stays typed: the name line is not the new name.
            EXPECT_EQ(base.stored().last().kopf,
                      QStringLiteral("Firma;Stein KG Bauabteilung;Platz 3;4020 Linz;ATU3;"));
            // Column 7 of the list shows the stored head text.
            EXPECT_EQ(lineOf(list, c.index)->text(7), base.stored().last().kopf);
        }
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(CustomerDialogsTest, SiteDialogChoosesACustomerAndASiteAndStoresANewOne) {
    {
        DbConnection c(path);
        CustomerRegister(c).insertSite(3, QStringLiteral("Stein KG"), QStringLiteral("Halle"));
    }
    Baustellen dialog(SiteFields{}, path, prompts);
    showActive(dialog);
    auto* customers = child<QTreeWidget>(dialog, "Kunden");
    auto* sites = child<QTreeWidget>(dialog, "Baustellen");
    EXPECT_EQ(column(customers, 2), (QStringList{"Max Bau", "Eva Bauer", "Stein KG"}));
    EXPECT_EQ(sites->topLevelItemCount(), 0);

    // The site list stays empty until a customer is chosen; the double click fills the customer
    // fields and lists that customer's sites.
    clickLine(customers, 3, true);
    EXPECT_EQ(child<QLineEdit>(dialog, "Kunde")->text(), QStringLiteral("Stein KG"));
    EXPECT_EQ(child<QLineEdit>(dialog, "Kundenindex")->text(), QStringLiteral("3"));
    EXPECT_EQ(column(sites, 2), QStringList{"Halle"});
    // The first site of customer 3 is listed with the code 30001.
    EXPECT_EQ(column(sites, 1), QStringList{"30001"});
    clickLine(sites, 1, true);
    auto* baustelle = child<QLineEdit>(dialog, "Baustelle");
    EXPECT_EQ(baustelle->text(), QStringLiteral("Halle"));
    EXPECT_EQ(child<QLineEdit>(dialog, "Baustellenindex")->text(), QStringLiteral("1"));

    // Enter in the name walks on and stores nothing; "Speichern" does.
    baustelle->setFocus(Qt::MouseFocusReason);
    baustelle->setText(QStringLiteral("Keller"));
    QTest::keyClick(baustelle, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(child<QPushButton>(dialog, "Speichern"), Qt::LeftButton);
    // Speichern stores Keller as a further site with index 2 and code 30002; the count of 2 shows
    // Halle was kept.
    EXPECT_EQ(child<QLineEdit>(dialog, "Baustellenindex")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLineEdit>(dialog, "BaustellenKennzahl")->text(), QStringLiteral("30002"));
    DbConnection c(path);
    EXPECT_EQ(CustomerRegister(c).sites(3).size(), 2);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// The document window's "Bearbeiten" buttons open the program's own dialogs.
class CustomerButtonsTest : public CustomerDialogsTest {
  protected:
    void SetUp() override {
        // The view gets GuiDocumentDialogs on the same database and combinations file, so its
        // buttons open the dialogs under test; initialUpdate runs before the view is shown.
        view = std::make_unique<CQuabexView>(config, prompts);
        view->setDialogs(std::make_unique<GuiDocumentDialogs>(
            path, view.get(), config.workspace().kombinationenFile()));
        view->initialUpdate();
        showActive(*view);
    }

    // Clicks the button and lets `answer` work the dialog it opens.
    template <typename Dialog>
    void runDialog(const char* button, std::function<void(Dialog&)> answer) {
        auto* pushButton = child<QPushButton>(*view, button);
        ASSERT_TRUE(pushButton->isEnabled());
        bool opened = false;
        // The click runs the dialog's modal loop and returns only when it closes. So the answer is
        // queued first on a zero-time timer that fires inside that loop and finds the dialog as
        // the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no dialog opened";
                return;
            }
            opened = true;
            answer(*dialog);
            // A dialog still open after answer is rejected, so the click returns and the test
            // cannot hang.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        QTest::mouseClick(pushButton, Qt::LeftButton);
        EXPECT_TRUE(opened);
    }

    QString shown(const char* name) { return child<QLineEdit>(*view, name)->text(); }

    // The view reads its settings from the workspace's config.
    ConfigStore config{ws.config()};
    std::unique_ptr<CQuabexView> view;
};

TEST_F(CustomerButtonsTest, OkPutsTheChosenCustomerAndSiteIntoTheDocument) {
    {
        DbConnection c(path);
        CustomerRegister(c).insertSite(3, QStringLiteral("Stein KG"), QStringLiteral("Halle"));
    }
    runDialog<Kundenansicht>("KundeBearbeiten", [](Kundenansicht& dialog) {
        clickLine(child<QTreeWidget>(dialog, "Kunden"), 3, false);
        dialog.reject();
    });
    // Choosing a customer and then cancelling leaves the document unmodified and without a
    // customer.
    EXPECT_FALSE(view->document().modified);
    EXPECT_EQ(view->document().header.indexKunde, 0);

    runDialog<Kundenansicht>("KundeBearbeiten", [](Kundenansicht& dialog) {
        clickLine(child<QTreeWidget>(dialog, "Kunden"), 3, false);
        QTest::mouseClick(child<QPushButton>(dialog, "OK"), Qt::LeftButton);
    });
    // A reference to the view's document, so the checks after the site dialog see its later
    // changes.
    const CQuabexDoc& doc = view->document();
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.header.kunde, QStringLiteral("Stein KG"));
    EXPECT_EQ(doc.header.indexKunde, 3);
    EXPECT_EQ(doc.customer.kundennummer, QStringLiteral("3"));
    EXPECT_EQ(doc.header.kopf, kCustomers[2].kopf);
    EXPECT_EQ(shown("Kunde"), QStringLiteral("Stein KG"));
    EXPECT_EQ(shown("IndexKunde"), QStringLiteral("3"));
    EXPECT_EQ(shown("Kundennummer"), QStringLiteral("3"));
    EXPECT_EQ(shown("Kopf"), kCustomers[2].kopf);

    // The site dialog starts with the document's customer and its sites.
    runDialog<Baustellen>("BaustelleBearbeiten", [](Baustellen& dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "Kunde")->text(), QStringLiteral("Stein KG"));
        EXPECT_EQ(child<QLineEdit>(dialog, "Kundennummer")->text(), QStringLiteral("3"));
        // Customer 3's sites are already listed when the dialog opens, so no customer is clicked
        // first.
        clickLine(child<QTreeWidget>(dialog, "Baustellen"), 1, true);
        QTest::mouseClick(child<QPushButton>(dialog, "OK"), Qt::LeftButton);
    });
    EXPECT_EQ(doc.header.baustelle, QStringLiteral("Halle"));
    EXPECT_EQ(doc.header.indexBaustelle, 1);
    // Choosing a site keeps the customer index at 3.
    EXPECT_EQ(doc.header.indexKunde, 3);
    EXPECT_EQ(shown("Baustelle"), QStringLiteral("Halle"));
    EXPECT_EQ(shown("IndexBaustelle"), QStringLiteral("1"));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

}  // namespace
