#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include "support/WidgetTesting.h"

#include "db/DbConnection.h"
#include "gui/Positionsansicht.h"
#include "gui/StandardpositionenWW.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

using WidgetTesting::child;
using WidgetTesting::showActive;

class PositionDialogsTest : public ::testing::Test {
  protected:
    PositionDialogsTest() : path(ws.database()) {
        DbConnection c(path);
        c.exec(
            QStringLiteral("INSERT INTO PreiseWW (Positionsnummer, Kurztext, Einheit, Lohn, "
                           "Sonstiges, EH_Preis, Datum) VALUES "
                           "('06.12345', 'Mauerwerk abbrechen', 'm2', 12.5, 7.5, 20, "
                           "'2023-03-05'), "
                           "('02.00100', 'Rohr verlegen', 'm', 0, 0, 9.9, '2023-03-05')"));
        c.exec(
            QStringLiteral("INSERT INTO AbschlaggruppenWW (KD_Nummer, Abschlaggruppe, "
                           "Abschlag_Lohn, Abschlag_Sonstiges) VALUES (12, '06.12', 0.05, 0.1)"));
    }

    static QTreeWidgetItem* lineOf(QTreeWidget* list, const QString& number) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (list->topLevelItem(i)->text(2) == number) {
                return list->topLevelItem(i);
            }
        }
        ADD_FAILURE() << "no line " << number.toStdString();
        return nullptr;
    }

    TempWorkspace ws;
    QString path;
    ScriptedPrompts prompts;
};

TEST_F(PositionDialogsTest, OkOnARegiePositionWithAForeignUnitIsRefused) {
    PositionFields fields;
    fields.positionsbezeichnung = QStringLiteral("70.01020");
    fields.einheit = QStringLiteral("Stk");
    Positionsansicht dialog(fields, path, prompts);
    showActive(dialog);
    EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(dialog, "WW-LV"));

    QPushButton* ok = child<QPushButton>(dialog, "OK");
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages().first().startsWith(
        QString::fromUtf8("Für Regiepositionen bei WW sind nur folgende Einheiten erlaubt: \n")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    child<QLineEdit>(dialog, "Einheit")->setText(QStringLiteral("ST"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.fields().einheit, QStringLiteral("ST"));
}

TEST_F(PositionDialogsTest, LeavingANumberFieldShowsThePointAndEnterWalksOn) {
    PositionFields fields;
    fields.anzahl = 2.0;
    Positionsansicht dialog(fields, path, prompts);
    showActive(dialog);

    QLineEdit* lohn = child<QLineEdit>(dialog, "Lohn");
    lohn->setFocus(Qt::TabFocusReason);
    lohn->selectAll();
    QTest::keyClicks(lohn, QStringLiteral("12,5"));
    QTest::keyClick(lohn, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(dialog, "Sonstiges"));
    EXPECT_EQ(lohn->text(), QStringLiteral("12.5"));
    EXPECT_EQ(child<QLineEdit>(dialog, "Einheitspreis")->text(), QStringLiteral("12.5"));
    EXPECT_EQ(child<QLineEdit>(dialog, "Gesamtpreis")->text(), QStringLiteral("25"));

    // Enter in a field moves on instead of closing; a field that is no
    // number is refused and keeps the focus.
    QLineEdit* anzahl = child<QLineEdit>(dialog, "Anzahl");
    anzahl->setFocus(Qt::TabFocusReason);
    QTest::keyClick(anzahl, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(dialog, "Einheit"));

    QLineEdit* sonstiges = child<QLineEdit>(dialog, "Sonstiges");
    sonstiges->setFocus(Qt::TabFocusReason);
    sonstiges->setText(QStringLiteral("zwei"));
    QTest::keyClick(sonstiges, Qt::Key_Tab);
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Geben Sie eine Zahl ein.")});
    EXPECT_EQ(QApplication::focusWidget(), sonstiges);
    EXPECT_EQ(sonstiges->text(), QStringLiteral("zwei"));
}

TEST_F(PositionDialogsTest, DoubleClickOnALineTakesIt) {
    StandardpositionenWW search(path, 0, prompts);
    showActive(search);
    QTreeWidget* list = child<QTreeWidget>(search, "Liste");
    EXPECT_EQ(QApplication::focusWidget(), list);
    // Nothing chosen yet: OK and Enter take nothing.
    QPushButton* ok = child<QPushButton>(search, "OK");
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(search.isVisible());

    QTreeWidgetItem* item = lineOf(list, QStringLiteral("06.12345"));
    ASSERT_NE(item, nullptr);
    const QPoint at = list->visualItemRect(item).center();
    // A double click arrives after the press and release of its first click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(search.result(), QDialog::Accepted);
    const PriceListChoice& choice = search.choice();
    EXPECT_EQ(choice.positionsnummer, QStringLiteral("06.12345"));
    EXPECT_EQ(choice.einheit, QStringLiteral("m2"));
    EXPECT_EQ(choice.kurztext, QStringLiteral("Mauerwerk abbrechen"));
    EXPECT_EQ(choice.lohn, QStringLiteral("12.50"));
    EXPECT_EQ(choice.sonstiges, QStringLiteral("7.50"));
    EXPECT_EQ(choice.preis, QStringLiteral("20.00"));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(PositionDialogsTest, WwLvFillsThePositionAndPutsTheFocusOnAnzahl) {
    PositionFields fields;
    fields.kdNummer = 12;
    Positionsansicht dialog(fields, path, prompts);
    showActive(dialog);

    bool searched = false;
    QTimer::singleShot(0, [&]() {
        auto* search = qobject_cast<StandardpositionenWW*>(QApplication::activeModalWidget());
        if (search == nullptr) {
            ADD_FAILURE() << "the search did not open";
            return;
        }
        searched = true;
        EXPECT_EQ(search->windowTitle(), QStringLiteral("Standardpositionen WW"));
        QTreeWidget* list = child<QTreeWidget>(*search, "Liste");
        list->setCurrentItem(lineOf(list, QStringLiteral("06.12345")));
        child<QPushButton>(*search, "OK")->click();
    });
    child<QPushButton>(dialog, "WW-LV")->click();
    ASSERT_TRUE(searched);

    EXPECT_EQ(child<QLineEdit>(dialog, "Nummer")->text(), QStringLiteral("06.12345"));
    EXPECT_EQ(child<QLineEdit>(dialog, "Einheitspreis")->text(), QStringLiteral("20"));
    EXPECT_EQ(child<QLineEdit>(dialog, "Rabattgruppe")->text(), QStringLiteral("06.12"));
    EXPECT_EQ(child<QLineEdit>(dialog, "Abschlag_Lohn")->text(), QStringLiteral("5"));
    EXPECT_EQ(child<QLineEdit>(dialog, "Abschlag_Sonstiges")->text(), QStringLiteral("10"));
    // The focus child of the dialog, which has it once the dialog is active again.
    EXPECT_EQ(dialog.focusWidget(), child<QLineEdit>(dialog, "Anzahl"));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// Whatever puts the focus into a number field selects its text, so that the
// typed number replaces it instead of being added to it.
TEST_F(PositionDialogsTest, TypingIntoAFieldTheFocusWasPutOnReplacesItsText) {
    PositionFields fields;
    fields.kdNummer = 12;
    Positionsansicht dialog(fields, path, prompts);
    showActive(dialog);
    QLineEdit* anzahl = child<QLineEdit>(dialog, "Anzahl");

    // After a line of the price list was taken.
    QTimer::singleShot(0, [&]() {
        auto* search = qobject_cast<StandardpositionenWW*>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr);
        QTreeWidget* list = child<QTreeWidget>(*search, "Liste");
        list->setCurrentItem(lineOf(list, QStringLiteral("06.12345")));
        child<QPushButton>(*search, "OK")->click();
    });
    child<QPushButton>(dialog, "WW-LV")->click();
    showActive(dialog);
    ASSERT_EQ(dialog.focusWidget(), anzahl);
    QTest::keyClicks(anzahl, QStringLiteral("12,5"));
    EXPECT_EQ(anzahl->text(), QStringLiteral("12,5"));

    // After Tab.
    QLineEdit* einheit = child<QLineEdit>(dialog, "Einheit");
    einheit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(einheit, Qt::Key_Tab);
    QLineEdit* lohn = child<QLineEdit>(dialog, "Lohn");
    ASSERT_EQ(QApplication::focusWidget(), lohn);
    QTest::keyClicks(lohn, QStringLiteral("14"));
    EXPECT_EQ(lohn->text(), QStringLiteral("14"));

    // After a number was refused.
    QLineEdit* sonstiges = child<QLineEdit>(dialog, "Sonstiges");
    sonstiges->setFocus(Qt::MouseFocusReason);
    sonstiges->setText(QStringLiteral("zwei"));
    QTest::keyClick(sonstiges, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), sonstiges);
    QTest::keyClicks(sonstiges, QStringLiteral("2"));
    EXPECT_EQ(sonstiges->text(), QStringLiteral("2"));
}

}  // namespace
