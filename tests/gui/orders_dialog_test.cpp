#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "db/DbConnection.h"
#include "db/Schema.h"
#include "gui/AuftraegeWW.h"
#include "gui/CListCtrlPlus.h"
#include "gui/CMainFrame.h"
#include "gui/CommandTable.h"
#include "orders/OrderImport.h"
#include "orders/OrdersList.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"
#include "support/WidgetTesting.h"

namespace {

using WidgetTesting::child;

const QColor kOpen(255, 100, 0);
const QColor kFinished(30, 140, 50);
const QColor kBlack(Qt::black);

QByteArray orderFile(const QString& number, const QString& address, const QString& date,
                     bool storno = false) {
    return QStringLiteral(
               "<Assignment><AssignmentIndex>%1</AssignmentIndex><KD>12</KD><GT>3</GT>"
               "<ReceiptNumber>R1</ReceiptNumber><PlaceOfAssignment>%2</PlaceOfAssignment>"
               "<ZIP>1100</ZIP><ThingsToDo>Fenster</ThingsToDo><Sum>120.50</Sum>"
               "<AssignmentDate>%3</AssignmentDate><StartAssignmentOn>2026-03-05"
               "</StartAssignmentOn><ForemanPartnerName>Maier</ForemanPartnerName>"
               "<Storno>%4</Storno></Assignment>")
        .arg(number, address, date, storno ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

// Three orders, newest first: A-1 open, A-2 invoiced, A-3 cancelled.
class OrdersDialog : public ::testing::Test {
  protected:
    OrdersDialog() : config(ws.config()), db(config.databasePath()) {
        OrderImporter importer(db);
        importer.importBytes(orderFile("A-1", "Hauptstraße 1", "2026-03-03"));
        importer.importBytes(orderFile("A-2", "Gasse 2", "2026-03-02"));
        importer.importBytes(orderFile("A-3", "Platz 3", "2026-03-01"));
        // A new order is never cancelled; the second file cancels it.
        importer.importBytes(orderFile("A-3", "Platz 3", "2026-03-01", true));
        DbConnection c(db);
        Schema::insert(c, QStringLiteral("Dokumente"),
                       {{QStringLiteral("Dokumenttyp"), QStringLiteral("Rechnung")},
                        {QStringLiteral("FortlaufendeNummer"), QStringLiteral("42")},
                        {QStringLiteral("Spezialinfo3"), QStringLiteral("A-2")},
                        {QStringLiteral("Nettobetrag"), 100.0},
                        {QStringLiteral("Datum"), sqlDate(QDate(2026, 3, 10))}});
    }

    static QStringList column(const CListCtrlPlus2* list, int column) {
        QStringList texts;
        for (int i = 0; i < list->rowCount(); ++i) {
            texts.append(list->row(i)->text(column));
        }
        return texts;
    }

    static int rowOf(const CListCtrlPlus2* list, const QString& number) {
        return static_cast<int>(column(list, OrdersList::Auftragsnummer).indexOf(number));
    }

    static void tick(CListCtrlPlus2* list, const QStringList& numbers) {
        for (const QString& number : numbers) {
            list->setChecked(rowOf(list, number), true);
        }
    }

    int indexOf(const QString& number) const { return *OrdersList::indexOf(db, number); }

    TempWorkspace ws;
    ConfigStore config;
    QString db;
    ScriptedPrompts prompts;
};

TEST_F(OrdersDialog, RowsShowTheirStateInColourAndFont) {
    AuftraegeWW dialog(config, prompts);
    CListCtrlPlus2* list = dialog.list();
    EXPECT_TRUE(prompts.shown().isEmpty());
    ASSERT_EQ(column(list, OrdersList::Auftragsnummer), (QStringList{"A-1", "A-2", "A-3"}));
    // A hidden column still carries its text.
    EXPECT_TRUE(list->isColumnHidden(OrdersList::Id));
    EXPECT_EQ(list->row(0)->text(OrdersList::Id), QString::number(indexOf("A-1")));

    struct Case {
        const char* number;
        QColor color;
        bool bold;
        bool struckOut;
    };
    const Case cases[] = {
        {"A-1", kOpen, true, false},
        {"A-2", kBlack, false, false},
        {"A-3", kBlack, false, true},
    };
    for (const Case& c : cases) {
        const int row = rowOf(list, c.number);
        for (int col : {0, int(OrdersList::Adresse), int(OrdersList::Storno)}) {
            const ListCellStyle style = list->cellStyle(row, col);
            EXPECT_EQ(style.textColor, c.color) << c.number << " " << col;
            EXPECT_EQ(style.font.bold(), c.bold) << c.number << " " << col;
            EXPECT_EQ(style.font.strikeOut(), c.struckOut) << c.number << " " << col;
        }
    }
}

// The colour follows the new state, also after the rows were sorted; an
// invoiced order stays black.
TEST_F(OrdersDialog, MarkingFinishedStoresTheDateAndRecoloursTheTickedRows) {
    AuftraegeWW dialog(config, prompts);
    CListCtrlPlus2* list = dialog.list();
    list->Sort(OrdersList::Auftragsnummer, false);
    tick(list, {"A-1", "A-2"});
    QPushButton* mark = child<QPushButton>(dialog, "Als Fertig markieren");

    std::optional<QDate> answer;
    dialog.setAskDate([&] { return answer; });
    mark->click();
    EXPECT_EQ(column(list, OrdersList::Fertig), (QStringList{"", "", ""}));
    EXPECT_EQ(list->cellStyle(rowOf(list, "A-1"), 2).textColor, kOpen);

    answer = QDate(2026, 3, 20);
    mark->click();
    const int open = rowOf(list, "A-1");
    const int invoiced = rowOf(list, "A-2");
    const int cancelled = rowOf(list, "A-3");
    EXPECT_EQ(list->row(open)->text(OrdersList::Fertig), QStringLiteral("20.03.2026"));
    EXPECT_EQ(list->row(invoiced)->text(OrdersList::Fertig), QStringLiteral("20.03.2026"));
    EXPECT_EQ(list->row(cancelled)->text(OrdersList::Fertig), QString());
    EXPECT_EQ(list->cellStyle(open, 2).textColor, kFinished);
    EXPECT_EQ(list->cellStyle(invoiced, 2).textColor, kBlack);
    EXPECT_FALSE(list->cellStyle(invoiced, 2).font.bold());
    EXPECT_TRUE(list->cellStyle(cancelled, 2).font.strikeOut());

    const QList<OrderListRow> stored = OrdersList::rowsOf(db, {"A-1", "A-2", "A-3"});
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.at(0).datumFertig, QDate(2026, 3, 20));
    EXPECT_EQ(stored.at(1).datumFertig, QDate(2026, 3, 20));
    EXPECT_FALSE(stored.at(2).datumFertig.isValid());
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// A number that is not valid keeps what the list showed: the last valid
// number with the filters that went with it.
TEST_F(OrdersDialog, InvalidMaximumKeepsThePreviousFilter) {
    AuftraegeWW dialog(config, prompts);
    CListCtrlPlus2* list = dialog.list();
    auto* maximum = child<QLineEdit>(dialog, "Maximale Anzahl");
    auto* unbilled = child<QCheckBox>(dialog, "Nur nicht abgerechnete Aufträge");
    QPushButton* refresh = child<QPushButton>(dialog, "Aktualisieren");
    EXPECT_EQ(maximum->text(), QStringLiteral("500"));

    maximum->setText(QStringLiteral(" 2 "));
    refresh->click();
    ASSERT_EQ(column(list, OrdersList::Auftragsnummer), (QStringList{"A-1", "A-2"}));

    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"zwei", "Geben Sie eine ganze Zahl ein."},
        {"2.5", "Geben Sie eine ganze Zahl ein."},
        {"0", "Geben Sie eine ganze Zahl zwischen 1 und 2147483647 ein."},
    };
    for (const auto& c : cases) {
        prompts.clear();
        unbilled->setChecked(true);
        maximum->setText(QString::fromUtf8(c.typed));
        refresh->click();
        EXPECT_EQ(prompts.messages(), QStringList{QString::fromUtf8(c.message)}) << c.typed;
        EXPECT_EQ(column(list, OrdersList::Auftragsnummer), (QStringList{"A-1", "A-2"})) << c.typed;
        EXPECT_EQ(maximum->text(), QStringLiteral("2")) << c.typed;
        EXPECT_FALSE(unbilled->isChecked()) << c.typed;
    }
}

TEST_F(OrdersDialog, InvoicesAreWrittenForTheTickedRowsTopToBottom) {
    AuftraegeWW dialog(config, prompts);
    CListCtrlPlus2* list = dialog.list();
    list->Sort(OrdersList::Auftragsnummer, false);
    tick(list, {"A-1", "A-3"});
    QList<int> written;
    dialog.setWriteInvoice([&](int index) { written.append(index); });
    dialog.show();

    child<QPushButton>(dialog, "Rechnung schreiben")->click();
    EXPECT_EQ(written, (QList<int>{indexOf("A-3"), indexOf("A-1")}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(OrdersDialog, CompletionReportListsTheTickedRows) {
    AuftraegeWW dialog(config, prompts);
    CListCtrlPlus2* list = dialog.list();
    tick(list, {"A-1", "A-3"});
    dialog.setAskDate([] { return QDate(2026, 3, 20); });
    child<QPushButton>(dialog, "Als Fertig markieren")->click();
    QString shown;
    dialog.setShowReport([&](const QString& text) { shown = text; });

    child<QPushButton>(dialog, "Fertigstellungsmeldung")->click();
    const QString expected = QStringLiteral(
        "Auftragsnummer;Adresse;Werkmeister;Fertigstellungsdatum;\r\n"
        "A-1; Hauptstraße 1; Maier; 20.03.2026;\r\n"
        "A-3; Platz 3; Maier; 20.03.2026;\r\n");
    EXPECT_EQ(shown, expected);

    // Its dialog copies the lines as they are.
    Fertigstellungsmeldung report(expected);
    child<QPushButton>(report, "In die Zwischenablage kopieren")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

TEST_F(OrdersDialog, CommandIsEnabledInTheMainFrame) {
    CMainFrame frame(ws.workspace(), prompts);
    const QList<QAction*> actions = frame.commandActions(CommandId::Orders);
    ASSERT_FALSE(actions.isEmpty());
    for (QAction* action : actions) {
        EXPECT_TRUE(action->isEnabled());
    }
}

}  // namespace
