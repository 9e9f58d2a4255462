/*
 * Drives the program's main frame and its MDI document windows through real Qt widgets, keys,
 * clicks and menu commands, then checks the widgets, the document behind each view, its undo
 * history and the prompts that were shown. The fixture writes the configuration files into a
 * temporary workspace, builds the frame on scripted prompts, and gives DocumentWindows a dialogs
 * factory that hands each new window fresh ScriptedDialogs, keeping a pointer to the latest one.
 * Because the scripted prompts and dialogs answer from what was queued, each test queues its
 * answers before it triggers the command that asks. The clock is fixed in SetUp and released in
 * TearDown only after the frame is gone.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <deque>
#include <memory>
#include <optional>

#include "common/Clock.h"
#include "common/GermanDate.h"
#include "document/DocumentDialogs.h"
#include "document/PageLayouter.h"
#include "gui/ButtonIcons.h"
#include "gui/CChildFrame.h"
#include "gui/CMainFrame.h"
#include "gui/CQuabexView.h"
#include "gui/CommandIds.h"
#include "gui/DocumentWindows.h"
#include "gui/ListColumns.h"
#include "gui/RowTableModel.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

using Answer = UserPrompts::Answer;

// Builds the fields of one position row with the total worked out as quantity times unit price, so
// position(2, 10) carries 20 and position(4, 25) carries 100. The number, unit and text stay
// fixed, so tests differ only in the prices.
PositionFields position(double quantity, double unitPrice) {
    PositionFields f;
    f.positionsbezeichnung = QStringLiteral("02.01010");
    f.anzahl = quantity;
    f.einheit = QStringLiteral("m2");
    f.positionstext = QStringLiteral("Estrich");
    f.einheitspreis = unitPrice;
    f.gesamtpreis = quantity * unitPrice;
    return f;
}

// Each test calls start() before anything else, since the frame, the windows and the factories
// exist only after it. Members are destroyed in reverse order of declaration, and the frame is
// also reset explicitly in TearDown.
class DocumentWindowTest : public ::testing::Test {
  protected:
    // With a fixed clock, the date of a new window and the date a bad typed date is corrected to
    // are the same known day in every run.
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0))); }
    void TearDown() override {
        // The frame goes first, taking its windows with it, so anything they do on closing still
        // sees the fixed clock.
        frame.reset();
        Clock::reset();
    }

    // Starts the main window with the given lines added to Konfig.txt.
    void start(const QByteArray& konfig = QByteArray()) {
        // Every line ends in ";\r\n", and the optional argument is appended after the defaults.
        // For example, start("DTPickerAktivieren=0;\r\n") adds one line, and the database test
        // points "Datenbank" at a folder. The values written here are what the first test reads
        // back: the VAT field shows 10 and the reduction rate 5.00.
        ws.writeFile(QStringLiteral("Konfigurationen/Konfig.txt"),
                     "MWST=20;\r\nMWSTAlternativ=10;\r\nAutomatischerRabatt=5;\r\n"
                     "AutomatischeUpdates=0;\r\nSpezialinfoText1=Bauherr;\r\n" +
                         konfig);
        ws.writeFile(QStringLiteral("Konfigurationen/Formulare.txt"),
                     "FormularRechungNormal=r.txt;\r\n");
        // The frame is built only after both files are written, so it reads them as it starts.
        frame = std::make_unique<CMainFrame>(ws.workspace(), prompts);
        windows = new DocumentWindows(*frame);
        // Each new window calls this factory once. The pending document indices go onto that
        // window's dialogs and the deque is then cleared, so a later window does not choose them
        // again. The dialogs pointer always names the newest window's dialogs, so tests that
        // script dialogs must do so after newWindow().
        windows->setDialogsFactory([this](const QString&, QWidget*) {
            auto scripted = std::make_unique<ScriptedDialogs>();
            // "Öffnen" asks the new window's dialogs at once.
            for (int index : documentsToOpen) {
                scripted->onChooseDocument(index);
            }
            documentsToOpen.clear();
            dialogs = scripted.get();
            return scripted;
        });
        // These tests look at the window, not at page breaks.
        windows->setLayouterFactory(
            [](DocumentController&) { return std::unique_ptr<PageLayouter>(); });
        // Focus checks and key clicks need an active top-level window. qWaitForWindowActive gives
        // up after its timeout, and the assertion then ends start() with a failure.
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    // Goes through the same command path as the menu and returns whichever view became active. It
    // uses EXPECT rather than ASSERT because it returns a value, so callers that go on to use the
    // view assert on it themselves.
    CQuabexView* newWindow() {
        EXPECT_TRUE(frame->triggerCommand(CommandId::FileNew));
        CQuabexView* view = windows->activeView();
        EXPECT_NE(view, nullptr);
        return view;
    }

    // Finds a child widget by object name. findChild also filters by type, so a wrong name or a
    // wrong type both give nullptr, and the failure message names the field. The type defaults to
    // QLineEdit because most header fields are line edits.
    template <typename T = QLineEdit>
    T* field(CQuabexView* view, const char* name) {
        T* widget = view->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Puts the focus into a field the way a click would.
    void focus(QWidget* widget) {
        // A mouse focus reason imitates a click. The assertion catches widgets that cannot take
        // focus, such as hidden or disabled ones, before the test types into the wrong place.
        widget->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }

    // The tests treat this string as one letter per row in row order: T is a text, Z a subtotal, M
    // a page break, P a position, N a price reduction and S a final sum. The close test compares
    // its length with the row count.
    static QString letters(CQuabexView* view) { return view->document().formatierungen(); }

    // Subwindows are deleted through posted DeferredDelete events. Sending them now lets a
    // QPointer to a closed window turn null before the test checks it.
    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TempWorkspace ws;
    ScriptedPrompts prompts;
    std::unique_ptr<CMainFrame> frame;
    DocumentWindows* windows = nullptr;  // owned by the frame
    // Consumed and cleared by the next call of the dialogs factory, that is, by the next window
    // that opens.
    std::deque<int> documentsToOpen;
    // Not owned here; it is the pointer taken from the unique_ptr the factory hands to
    // DocumentWindows.
    ScriptedDialogs* dialogs = nullptr;  // the latest window's
};

TEST_F(DocumentWindowTest, NewWindowShowsAnEmptyClientInvoiceOfToday) {
    start();
    CQuabexView* view = newWindow();
    ASSERT_NE(view, nullptr);
    // On failure the message lists every prompt shown, joined by "|".
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(view->rowModel()->rowCount(), 0);
    EXPECT_FALSE(view->document().modified);

    auto* picker = field<QDateEdit>(view, "DatumPicker");
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->date(), QDate(2024, 3, 5));
    EXPECT_TRUE(field(view, "Datum")->isHidden());

    EXPECT_EQ(field(view, "Ueberschrift")->text(), QStringLiteral("Rechnung"));
    EXPECT_TRUE(field<QCheckBox>(view, "Rechnung")->isChecked());
    EXPECT_FALSE(field<QCheckBox>(view, "Anbot")->isChecked());
    const QStringList labels = {"Dst.Nr.", "Tag der Bestellung", "Auftragsnummer",
                                "Auftragskennzahl", "Meldungsnummer"};
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "LabelSpezialinfo" + QByteArray::number(i + 1);
        EXPECT_EQ(field<QLabel>(view, name.constData())->text(), labels.at(i));
    }
    EXPECT_EQ(field<QLabel>(view, "LabelZusatzinfo")->text(), QStringLiteral("Interne Ref."));
    // The field shows 10, the MWSTAlternativ value written by start(), and not the 20 of MWST.
    EXPECT_EQ(field(view, "MWST")->text(), QStringLiteral("10"));
    EXPECT_TRUE(field<QCheckBox>(view, "AutomatischerRabatt")->isChecked());
    // AutomatischerRabatt=5 from the configuration shows with two decimals.
    EXPECT_EQ(field(view, "AutomatischerRabattSatz")->text(), QStringLiteral("5.00"));
    EXPECT_TRUE(field(view, "AutomatischerRabattSatz")->isEnabled());

    auto* ww = field<QCheckBox>(view, "WW");
    EXPECT_TRUE(ww->isHidden());
    EXPECT_FALSE(ww->isEnabled());
    EXPECT_FALSE(field(view, "Spezialinfo1")->isEnabled());
    EXPECT_TRUE(field(view, "DokumenteIndex")->isReadOnly());

    // The title is the document type, a space and the running number. The number is still empty
    // here, hence the trailing space; after saving number 17 the title reads "Rechnung 17".
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Rechnung "));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kestrovan - Rechnung "));
    EXPECT_EQ(frame->currentMenu(), CMainFrame::DocumentMenu);
    EXPECT_EQ(frame->statusPaneText(StatusPaneId::Net), QStringLiteral("Summe netto: 0.00"));
    EXPECT_EQ(frame->statusPaneText(StatusPaneId::Gross), QStringLiteral("Summe brutto: 0.00"));
}

TEST_F(DocumentWindowTest, ToolTipsListAndUnavailableCommands) {
    start();
    CQuabexView* view = newWindow();
    const struct {
        const char* name;
        const char* tip;
    } fieldTips[] = {
        {"FortlaufendeNummer", "Rechnungsnummer"},
        {"IndexKunde", "Primärschlüssel der Kundentabelle"},
        {"IndexBaustelle", "Primärschlüssel der Baustellentabelle"},
        {"DokumenteIndex", "Primärschlüssel der Dokumentenliste"},
    };
    // Tool tips come after 1 ms, not after the usual pause.
    const auto wakeUpDelay = [](QWidget* widget) {
        // Asks the widget's own style for the wake-up delay, so the check holds for whatever style
        // the field uses.
        return widget->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, widget);
    };
    for (const auto& tip : fieldTips) {
        EXPECT_EQ(field(view, tip.name)->toolTip(), QString::fromUtf8(tip.tip)) << tip.name;
        EXPECT_EQ(wakeUpDelay(field(view, tip.name)), 1) << tip.name;
    }
    // The delete button's style gives the same 1 ms delay as the fields.
    EXPECT_EQ(wakeUpDelay(view->commandButton(CommandId::DeleteRow)), 1);

    const struct {
        int id;
        const char* tip;
        bool available;
    } buttons[] = {
        {CommandId::NewPosition, "Neue Position (Alt + P)", true},
        {CommandId::NewText, "Text einfügen (Alt + T)", true},
        {CommandId::NewCombination, "Kombination von Positionen (Alt + K)", true},
        {CommandId::FinalSum, "Endsumme (Alt + S)", true},
        {CommandId::Subtotal, "Zwischensumme (Alt + Z)", true},
        {CommandId::PriceReduction, "Preisnachlass (Alt + N)", true},
        {CommandId::LoadPosition, "Position laden (Alt + L)", true},
        {CommandId::PageBreak, "Manueller Seitenumbruch (Alt + M)", true},
        {CommandId::DeleteRow, "markierte Position löschen (Alt + D)", true},
        {CommandId::RowUp, "Position hinauf schieben (Alt + Pfeil hinauf)", true},
        {CommandId::RowDown, "Position hinunter schieben (Alt + Pfeil hinunter)", true},
    };
    // For each button the tip, the icon, the empty caption and the enabled state are checked, and
    // the frame's command state must agree with the button.
    for (const auto& b : buttons) {
        QPushButton* button = view->commandButton(b.id);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.tip));
        EXPECT_FALSE(button->icon().isNull()) << b.id;
        EXPECT_TRUE(button->text().isEmpty()) << "a caption would bring a competing mnemonic";
        EXPECT_EQ(button->isEnabled(), b.available) << b.id;
        EXPECT_EQ(frame->isCommandEnabled(b.id), b.available) << b.id;
    }
    // With a window open, "WindowNew" stays off while "SaveAsTemplate" is on.
    EXPECT_FALSE(frame->isCommandEnabled(CommandId::WindowNew));
    EXPECT_TRUE(frame->isCommandEnabled(CommandId::SaveAsTemplate));
    for (int id :
         {CommandId::FileNew, CommandId::FileClose, CommandId::FileOpen, CommandId::FileSave,
          CommandId::FilePrint, CommandId::FilePrintPreview, CommandId::FileSavePdf}) {
        EXPECT_TRUE(frame->isCommandEnabled(id)) << id;
    }

    QTableView* list = view->rowList();
    // Column 0 has zero width, and column 5 is at least 230 pixels wide.
    EXPECT_EQ(list->columnWidth(0), 0);
    EXPECT_GE(list->columnWidth(5), 230);
    // The widths follow the font: a position number fits its column, and a
    // heading cut short ends in "…".
    EXPECT_GT(list->columnWidth(Col::Pos),
              list->fontMetrics().horizontalAdvance(QStringLiteral("03.01010")));
    // The header must be the eliding header type that cuts long headings.
    EXPECT_NE(dynamic_cast<ElidingHeader*>(list->horizontalHeader()), nullptr);
    // Column 9 is headed "Gesamt", which the long-document test reads as the running total.
    EXPECT_EQ(list->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Gesamt"));
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
}

// Each editing command is reached alike by its button, its Alt key (with
// the focus in a header field) and its menu entry.
TEST_F(DocumentWindowTest, ButtonsAltKeysAndMenuEntriesRunTheSameCommand) {
    start();
    enum class Way { Button, Key, Menu };
    const struct {
        int id;
        Qt::Key key;
        const char* appended;
    } cases[] = {
        {CommandId::Subtotal, Qt::Key_Z, "Z"},
        {CommandId::PageBreak, Qt::Key_M, "M"},
        {CommandId::NewText, Qt::Key_T, "T"},
        {CommandId::NewPosition, Qt::Key_P, "P"},
        {CommandId::PriceReduction, Qt::Key_N, "N"},
        // The period is filled, so the client invoice takes its final sum,
        // with the automatic reduction in front of it. Alt+S is also the
        // mnemonic of the menu "Statistik": the form's key wins.
        {CommandId::FinalSum, Qt::Key_S, "NS"},
    };
    // Six commands reached three ways each open 18 windows. Each pass starts from a fresh window,
    // so the letters compare with the expected ones alone.
    for (const auto& c : cases) {
        for (Way way : {Way::Button, Way::Key, Way::Menu}) {
            SCOPED_TRACE(testing::Message()
                         << "command " << c.id << " way " << static_cast<int>(way));
            CQuabexView* view = newWindow();
            ASSERT_NE(view, nullptr);
            // Answers are queued for each dialog a command might open. Unused ones are dropped
            // with that window's dialogs, since the next window gets new ones.
            dialogs->onText(QStringLiteral("Hinweis"));
            dialogs->onPositionFields(position(2, 10));
            dialogs->onPriceReduction(std::pair{3.0, QStringLiteral("Nachlass")});
            QLineEdit* heading = field(view, "Ueberschrift");
            // A filled period start lets the final sum go ahead. With an empty period, Alt+S only
            // brings up the message on the missing date.
            field(view, "VonTag")->setText(QStringLiteral("01"));
            field(view, "VonMonat")->setText(QStringLiteral("03"));
            field(view, "VonJahr")->setText(QStringLiteral("2024"));
            // The focus sits in a header field, so a key that the form failed to take as a command
            // would be typed into the heading, which the check further down catches.
            focus(heading);
            switch (way) {
                case Way::Button:
                    view->commandButton(c.id)->click();
                    break;
                case Way::Key:
                    QTest::keyClick(heading, c.key, Qt::AltModifier);
                    break;
                case Way::Menu:
                    EXPECT_TRUE(frame->triggerCommand(c.id));
                    break;
            }
            // For example, the final sum gives "NS": the automatic reduction row N is inserted in
            // front of the final sum S.
            EXPECT_EQ(letters(view), QString::fromLatin1(c.appended));
            // The view's model must follow every command, so both row counts agree.
            EXPECT_EQ(view->rowModel()->rowCount(), view->document().rowCount());
            EXPECT_TRUE(view->document().modified);
            EXPECT_EQ(heading->text(), QStringLiteral("Rechnung")) << "the key was typed";
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu opened";
        }
    }
    // None of the 18 passes may show a prompt.
    EXPECT_TRUE(prompts.shown().isEmpty()) << prompts.shown().join(QLatin1Char('|')).toStdString();
}

TEST_F(DocumentWindowTest, AltKeysOfMissingCommandsAndAnEmptyPeriodAddNothing) {
    start();
    CQuabexView* view = newWindow();
    QLineEdit* kunde = field(view, "Kunde");
    focus(kunde);
    // Alt+K is the combination key and also the mnemonic of "Konfiguration".
    for (Qt::Key key : {Qt::Key_K, Qt::Key_L, Qt::Key_S}) {
        // Pressing each key must not open a menu whose mnemonic shares the letter.
        QTest::keyClick(kunde, key, Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // After the three keys no row exists, the field got no letters, and the only message is the
    // one about the missing date.
    EXPECT_EQ(view->rowModel()->rowCount(), 0);
    EXPECT_TRUE(kunde->text().isEmpty());
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("Ausführungsdatum nicht ausgefüllt!")});
}

TEST_F(DocumentWindowTest, EnterMovesToTheNextFieldAndLeavesTheFieldHandled) {
    start();
    CQuabexView* view = newWindow();
    QLineEdit* nummer = field(view, "FortlaufendeNummer");
    focus(nummer);
    // Return in the number field moves the focus on to the date picker, the next field.
    QTest::keyClick(nummer, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), field<QDateEdit>(view, "DatumPicker"));

    QLineEdit* summe = field(view, "Auftragssumme");
    focus(summe);
    // The field does not keep the typed text as it is: "1.234,5 EUR" ends as "1.234.5", with the
    // comma turned into a period and the unit and space dropped.
    QTest::keyClicks(summe, QStringLiteral("1.234,5 EUR"));
    // Keypad Enter is handled like Return: the focus moves on instead of staying in the field.
    QTest::keyClick(summe, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(QApplication::focusWidget(), summe);
    EXPECT_EQ(summe->text(), QStringLiteral("1.234.5"));
    // The header holds the same filtered text as the field, so leaving the field does not lose the
    // value.
    EXPECT_EQ(view->document().header.auftragssumme, QStringLiteral("1.234.5"));
}

TEST_F(DocumentWindowTest, CloseAsksOnlyForAChangedDocument) {
    enum class Change { None, Row, HeaderTyped, UndoneAgain };
    const struct {
        Change change;
        std::optional<Answer> answer;  // none: no question expected
        bool closes;
        bool periodAnswer = false;  // Yes saves, so the first question before saving comes
    } cases[] = {
        {Change::None, std::nullopt, true},
        {Change::Row, Answer::Cancel, false},
        {Change::Row, Answer::No, true},
        // Saving declined: the window must not close unsaved.
        {Change::Row, Answer::Yes, false, false},
        {Change::HeaderTyped, Answer::Cancel, false},
        // Typed and taken back: nothing to lose.
        {Change::UndoneAgain, std::nullopt, true},
    };
    // A single frame serves all cases, so every case must close its own window for the final check
    // that none is left.
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << static_cast<int>(c.change));
        // Clears the record, so shown() holds only this case's questions.
        prompts.clear();
        CQuabexView* view = newWindow();
        if (c.change == Change::Row) {
            // A subtotal row is the cheapest change that marks the document modified.
            frame->triggerCommand(CommandId::Subtotal);
        } else if (c.change == Change::HeaderTyped) {
            QLineEdit* kunde = field(view, "Kunde");
            focus(kunde);
            QTest::keyClicks(kunde, QStringLiteral("Huber"));
        } else if (c.change == Change::UndoneAgain) {
            frame->triggerCommand(CommandId::Subtotal);
            QLineEdit* kunde = field(view, "Kunde");
            focus(kunde);
            QTest::keyClicks(kunde, QStringLiteral("Huber"));
            // The typing is one history step and the subtotal another, so two undos bring the
            // document back to where it was when the window opened.
            frame->triggerCommand(CommandId::EditUndo);
            frame->triggerCommand(CommandId::EditUndo);
        }
        const QString rowsBefore = letters(view);
        // Answers are queued before closing because the scripted prompts answer from the queue
        // when asked. With Yes, saving asks about the missing period, and the queued periodAnswer
        // declines it.
        if (c.answer) {
            prompts.answerYesNoCancel(*c.answer);
        }
        if (c.answer == Answer::Yes) {
            prompts.answerYesNo(c.periodAnswer);
        }
        // A QPointer turns null once the subwindow is deleted, which is how the test sees that it
        // closed.
        QPointer<QMdiSubWindow> window = frame->mdiArea()->activeSubWindow();
        EXPECT_TRUE(frame->triggerCommand(CommandId::FileClose));
        flushDeletes();
        // One save question is expected whenever an answer was queued, and with Yes the period
        // question follows it.
        QStringList expected =
            c.answer ? QStringList{QStringLiteral("Wollen Sie das Dokument speichern?")}
                     : QStringList{};
        if (c.answer == Answer::Yes) {
            expected.append(
                QStringLiteral("Ausführungszeitraum wurde nicht angegeben. Trotzdem speichern?"));
        }
        EXPECT_EQ(prompts.shown(), expected);
        EXPECT_EQ(window.isNull(), c.closes);
        // A window that stays must keep its rows. It is then closed with No so the next case
        // starts clean.
        if (!c.closes) {
            ASSERT_FALSE(window.isNull());
            EXPECT_EQ(letters(view), rowsBefore);
            EXPECT_EQ(view->rowModel()->rowCount(), rowsBefore.size());
            prompts.answerYesNoCancel(Answer::No);
            window->close();
            flushDeletes();
        }
        // Fails if a queued answer was left unused, that is, if an expected question never came.
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
    EXPECT_TRUE(frame->mdiArea()->subWindowList().isEmpty());
}

TEST_F(DocumentWindowTest, UndoAndRedoThroughTheMenuAndTheKeys) {
    start();
    // Each command must have exactly one action, and its text and enabled state are returned as a
    // pair.
    const auto entry = [this](int id) {
        const QList<QAction*> actions = frame->commandActions(id);
        EXPECT_EQ(actions.size(), 1);
        return std::pair{actions.value(0)->text(), actions.value(0)->isEnabled()};
    };
    using Entry = std::pair<QString, bool>;
    // The entry text carries the mnemonic, a tab and the shortcut text. With nothing to undo, it
    // has no step name and is disabled.
    const Entry noUndo{QStringLiteral("&Rückgängig\tStrg+Z"), false};
    const Entry noRedo{QStringLiteral("&Wiederherstellen\tStrg+Y"), false};
    EXPECT_EQ(entry(CommandId::EditUndo), noUndo);

    CQuabexView* view = newWindow();
    EXPECT_EQ(entry(CommandId::EditUndo), noUndo);
    EXPECT_EQ(entry(CommandId::EditRedo), noRedo);
    dialogs->onText(QStringLiteral("Hinweis"));
    // A text row is added, selected and deleted, leaving the deletion as the step on top of the
    // history.
    view->commandButton(CommandId::NewText)->click();
    view->document().selectOnly(0);
    view->commandButton(CommandId::DeleteRow)->click();
    EXPECT_EQ(letters(view), QString());
    EXPECT_EQ(entry(CommandId::EditUndo),
              Entry(QStringLiteral("&Rückgängig: Position löschen\tStrg+Z"), true));

    // Ctrl+Z in a field takes back the document's last step, here the typing.
    QLineEdit* kunde = field(view, "Kunde");
    focus(kunde);
    // The two keystrokes make one step, named after the field.
    QTest::keyClicks(kunde, QStringLiteral("Hu"));
    EXPECT_EQ(view->document().header.kunde, QStringLiteral("Hu"));
    EXPECT_EQ(entry(CommandId::EditUndo),
              Entry(QStringLiteral("&Rückgängig: Eingabe \u201EKunde\u201C\tStrg+Z"), true));
    // Both the field and the header are emptied, so the document step was undone and not just the
    // line edit's own text.
    QTest::keyClick(kunde, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(kunde->text(), QString());
    EXPECT_EQ(view->document().header.kunde, QString());
    EXPECT_EQ(entry(CommandId::EditRedo),
              Entry(QStringLiteral("&Wiederherstellen: Eingabe \u201EKunde\u201C\tStrg+Y"), true));

    // Alt+Backspace undoes the deletion; the row comes back selected.
    QTest::keyClick(kunde, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(letters(view), QStringLiteral("T"));
    EXPECT_EQ(view->rowModel()->rowCount(), 1);
    EXPECT_EQ(view->document().selectedRows, QList<int>{0});
    EXPECT_EQ(entry(CommandId::EditRedo),
              Entry(QStringLiteral("&Wiederherstellen: Position löschen\tStrg+Y"), true));
    // Ctrl+Y and Ctrl+Shift+Z redo.
    QTest::keyClick(kunde, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(letters(view), QString());
    QTest::keyClick(kunde, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(kunde->text(), QStringLiteral("Hu"));
    EXPECT_EQ(entry(CommandId::EditRedo), noRedo);

    // Another window has its own history; without a window there is none.
    newWindow();
    EXPECT_EQ(entry(CommandId::EditUndo), noUndo);
    // Only the first window is modified, so a single No answers the only save question.
    prompts.answerYesNoCancel(Answer::No);
    frame->mdiArea()->closeAllSubWindows();
    flushDeletes();
    // Lets the frame refresh its actions after the last window has gone.
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(entry(CommandId::EditUndo), noUndo);
    EXPECT_EQ(entry(CommandId::EditRedo), noRedo);
}

// A click on a box is one step: undone, the header is as before the click.
TEST_F(DocumentWindowTest, TheBoxesAreStepsOfTheHistory) {
    start();
    const struct {
        const char* box;
        // A pointer to the header member lets each case read its flag with before.*c.flag.
        bool DocumentHeader::*flag;
        // The invoice box starts checked, so the quote box is clicked first to give the invoice
        // click something to change.
        bool quoteFirst;
        bool changes;  // the client mode keeps the automatic reduction on
    } cases[] = {
        {"Anbot", &DocumentHeader::anbot, false, true},
        {"Rechnung", &DocumentHeader::rechnung, true, true},
        {"SeitenumbruecheNurManuell", &DocumentHeader::seitenumbruecheNurManuell, false, true},
        {"AutomatischerRabatt", &DocumentHeader::automatischerRabattAktiv, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        CQuabexView* view = newWindow();
        CQuabexDoc& doc = view->document();
        if (c.quoteFirst) {
            field<QCheckBox>(view, "Anbot")->click();
        }
        const DocumentHeader before = doc.header;
        const bool modifiedBefore = doc.modified;
        // The history depth before the click, used to show that an unchanging click adds no step.
        const int steps = view->editor().history().stack().count();
        if (c.flag == &DocumentHeader::rechnung) {
            // Switching back to an invoice asks one yes/no question, answered No here.
            prompts.answerYesNo(false);
        }
        field<QCheckBox>(view, c.box)->click();
        // The automatic reduction box leaves the header, the history and the modified flag as they
        // were.
        if (!c.changes) {
            EXPECT_EQ(doc.header, before);
            EXPECT_EQ(view->editor().history().stack().count(), steps);
            EXPECT_EQ(doc.modified, modifiedBefore);
        } else {
            const DocumentHeader after = doc.header;
            EXPECT_NE(after, before);
            EXPECT_TRUE(doc.modified);
            // Undo must restore both the header and the modified flag, and the box must show the
            // restored value again.
            EXPECT_TRUE(frame->triggerCommand(CommandId::EditUndo));
            EXPECT_EQ(doc.header, before);
            EXPECT_EQ(doc.modified, modifiedBefore);
            EXPECT_EQ(field<QCheckBox>(view, c.box)->isChecked(), before.*c.flag);
            EXPECT_TRUE(frame->triggerCommand(CommandId::EditRedo));
            EXPECT_EQ(doc.header, after);
        }
        // The save question is answered only if it will come. allAnswersUsed then confirms it
        // came.
        if (doc.modified) {
            prompts.answerYesNoCancel(Answer::No);
        }
        EXPECT_TRUE(frame->triggerCommand(CommandId::FileClose));
        flushDeletes();
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
}

TEST_F(DocumentWindowTest, QuittingKeepsTheProgramOpenWhenTheSaveQuestionIsCancelled) {
    start();
    newWindow();
    // A page break row marks the document modified, so quitting asks first.
    frame->triggerCommand(CommandId::PageBreak);
    prompts.answerYesNoCancel(Answer::Cancel);
    // With Cancel the frame refuses to close and the window stays. With No the second close goes
    // through.
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);
    prompts.answerYesNoCancel(Answer::No);
    EXPECT_TRUE(frame->close());
}

TEST_F(DocumentWindowTest, ClipboardCommandsFollowTheFocusedField) {
    start();
    CQuabexView* view = newWindow();
    QApplication::clipboard()->setText(QStringLiteral("Wien"));
    // The three values are copy, cut and paste, in that order.
    const auto enabled = [this] {
        return std::array<bool, 3>{frame->isCommandEnabled(CommandId::EditCopy),
                                   frame->isCommandEnabled(CommandId::EditCut),
                                   frame->isCommandEnabled(CommandId::EditPaste)};
    };

    QLineEdit* readOnly = field(view, "DokumenteIndex");
    focus(readOnly);
    // In a read-only field nothing is on without a selection. Paste stays off even with a
    // selection, while copy and cut come on.
    EXPECT_EQ(enabled(), (std::array<bool, 3>{false, false, false}));
    readOnly->selectAll();
    EXPECT_EQ(enabled(), (std::array<bool, 3>{true, true, false}));
    // Cutting from a read-only field copies and keeps the text.
    EXPECT_TRUE(frame->triggerCommand(CommandId::EditCut));
    // A new document's index shows as "0".
    EXPECT_EQ(readOnly->text(), QStringLiteral("0"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("0"));

    QApplication::clipboard()->setText(QStringLiteral("Wien"));
    QLineEdit* baustelle = field(view, "Baustelle");
    focus(baustelle);
    // An empty editable field offers only paste, because the clipboard holds text.
    EXPECT_EQ(enabled(), (std::array<bool, 3>{false, false, true}));
    EXPECT_TRUE(frame->triggerCommand(CommandId::EditPaste));
    EXPECT_EQ(baustelle->text(), QStringLiteral("Wien"));
    baustelle->selectAll();
    EXPECT_TRUE(frame->triggerCommand(CommandId::EditCut));
    EXPECT_TRUE(baustelle->text().isEmpty());
    // "Wien" was pasted and then cut, so it is back on the clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Wien"));

    baustelle->setText(QStringLiteral("Graz"));
    baustelle->selectAll();
    // The field keeps its selection, but with the focus in the row list all three commands turn
    // off: they follow the focused widget.
    focus(view->rowList());
    EXPECT_EQ(enabled(), (std::array<bool, 3>{false, false, false}));
}

TEST_F(DocumentWindowTest, SelectionIsKeptInTheDocumentAndShownAfterCommands) {
    start();
    CQuabexView* view = newWindow();
    // The text answer is queued before each NewText, so the rows read a, b, c.
    for (const char* text : {"a", "b", "c"}) {
        dialogs->onText(QString::fromLatin1(text));
        frame->triggerCommand(CommandId::NewText);
    }
    QTableView* list = view->rowList();
    // Selecting in the view is written into the document, with row 2 both selected and marked.
    list->selectRow(2);
    EXPECT_EQ(view->document().selectedRows, QList<int>{2});
    EXPECT_EQ(view->document().selectionMark, 2);

    // Row 2 moves up one place, so a, b, c becomes a, c, b, and the view's selection follows it to
    // row 1.
    frame->triggerCommand(CommandId::RowUp);
    const auto texts = [view] {
        QStringList list;
        for (int r = 0; r < view->document().rowCount(); ++r) {
            list.append(view->document().cell(r, Col::Text));
        }
        return list;
    };
    EXPECT_EQ(texts(), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(list->model()->index(1, Col::Text).data().toString(), QStringLiteral("c"));
    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().first().row(), 1);

    // A command that selects nothing leaves the selection where it was.
    frame->triggerCommand(CommandId::Subtotal);
    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().first().row(), 1);

    // The subtotal went in as row 3. Adding it to the selection gives the document rows 1 and 3.
    list->selectionModel()->select(list->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(view->document().selectedRows, (QList<int>{1, 3}));
    focus(list);
    // Alt+D deletes both selected rows, c and the subtotal, which leaves a, b with nothing
    // selected.
    QTest::keyClick(list, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(texts(), (QStringList{"a", "b"}));
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
}

TEST_F(DocumentWindowTest, DoubleClickEditsTheRow) {
    start();
    CQuabexView* view = newWindow();
    dialogs->onText(QStringLiteral("Alter Text"));
    frame->triggerCommand(CommandId::NewText);
    frame->triggerCommand(CommandId::Subtotal);
    // Clears the log of opened dialogs, so only what the double clicks open is counted.
    dialogs->opened.clear();

    QTableView* list = view->rowList();
    const auto doubleClick = [list](int row) {
        const QRect cell = list->visualRect(list->model()->index(row, Col::Text));
        // A double click is a click followed by the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    dialogs->onText(QStringLiteral("Neuer Text"));
    doubleClick(0);
    doubleClick(1);  // a subtotal opens nothing
    // The log holds the dialog for row 0 with the row's old text. The queued "Neuer Text" then
    // replaces that text in the cell.
    EXPECT_EQ(dialogs->opened, QStringList{QStringLiteral("Zwischentext:Alter Text")});
    EXPECT_EQ(list->model()->index(0, Col::Text).data().toString(), QStringLiteral("Neuer Text"));
}

// The keyboard alone: a new window waits in its first field to be typed
// into, and F2 on a row opens it as a double click does.
TEST_F(DocumentWindowTest, KeyboardStartsInTheFirstFieldAndF2OpensTheRow) {
    start();
    CQuabexView* view = newWindow();
    // The running number field holds the focus as soon as the window opens.
    EXPECT_EQ(QApplication::focusWidget(), field(view, "FortlaufendeNummer"));

    dialogs->onText(QStringLiteral("Alter Text"));
    frame->triggerCommand(CommandId::NewText);
    frame->triggerCommand(CommandId::Subtotal);
    dialogs->opened.clear();
    QTableView* list = view->rowList();
    focus(list);
    list->selectRow(0);
    dialogs->onText(QStringLiteral("Neuer Text"));
    // F2 on the selected row 0 opens the same dialog a double click would.
    QTest::keyClick(list, Qt::Key_F2);
    EXPECT_EQ(dialogs->opened, QStringList{QStringLiteral("Zwischentext:Alter Text")});
    EXPECT_EQ(view->document().cell(0, Col::Text), QStringLiteral("Neuer Text"));
    // Enter keeps its meaning: on to the next control.
    focus(list);
    QTest::keyClick(list, Qt::Key_Return);
    // Return moves the focus on, so no second dialog opens and the log still holds one entry.
    EXPECT_EQ(dialogs->opened.size(), 1);
}

// A new window fits into the area; while the active one is maximised, the
// next comes maximised too, and the frame names the active document once.
TEST_F(DocumentWindowTest, NewWindowsFitAndFollowAMaximisedOne) {
    start();
    // A known frame size lets the check compare the first window's geometry with the area's
    // viewport.
    frame->resize(1000, 700);
    CQuabexView* first = newWindow();
    auto* firstWindow = qobject_cast<QMdiSubWindow*>(frame->mdiArea()->activeSubWindow());
    ASSERT_NE(firstWindow, nullptr);
    EXPECT_TRUE(frame->mdiArea()->viewport()->rect().contains(firstWindow->geometry()));
    // Comparing cache keys shows the subwindow uses the program icon itself.
    EXPECT_EQ(firstWindow->windowIcon().cacheKey(), ButtonIcons::programIcon().cacheKey());

    firstWindow->showMaximized();
    field<QCheckBox>(first, "Anbot")->click();
    // Lets pending events run before the frame title is read.
    QApplication::processEvents();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kestrovan - Kostenvoranschlag "));
    CQuabexView* second = newWindow();
    QApplication::processEvents();
    // The new window opens maximised because the active one was, and the title names the new
    // invoice.
    EXPECT_TRUE(frame->mdiArea()->activeSubWindow()->isMaximized());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kestrovan - Rechnung "));
    // Activating the first window again brings back its quote title.
    frame->mdiArea()->setActiveSubWindow(firstWindow);
    QApplication::processEvents();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kestrovan - Kostenvoranschlag "));
    EXPECT_NE(second, first);
}

TEST_F(DocumentWindowTest, TypeBoxesSwitchHeadingAndTitle) {
    start();
    CQuabexView* view = newWindow();
    field<QCheckBox>(view, "Anbot")->click();
    EXPECT_EQ(field(view, "Ueberschrift")->text(), QStringLiteral("Kostenvoranschlag"));
    EXPECT_FALSE(field<QCheckBox>(view, "Rechnung")->isChecked());
    EXPECT_TRUE(field<QCheckBox>(view, "Anbot")->isChecked());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kestrovan - Kostenvoranschlag "));

    // The number 17 is set, then the switch back to an invoice is answered No, and the number
    // field ends up empty.
    field(view, "FortlaufendeNummer")->setText(QStringLiteral("17"));
    prompts.answerYesNo(false);
    field<QCheckBox>(view, "Rechnung")->click();
    EXPECT_EQ(field(view, "Ueberschrift")->text(), QStringLiteral("Rechnung"));
    EXPECT_TRUE(field(view, "FortlaufendeNummer")->text().isEmpty());
    EXPECT_TRUE(field<QCheckBox>(view, "Rechnung")->isChecked());
    EXPECT_FALSE(field<QCheckBox>(view, "Anbot")->isChecked());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kestrovan - Rechnung "));
    EXPECT_TRUE(prompts.allAnswersUsed());
}

TEST_F(DocumentWindowTest, PeriodPartsMoveOnAndRejectImpossibleDates) {
    start();
    CQuabexView* view = newWindow();
    QLineEdit* tag = field(view, "VonTag");
    focus(tag);
    // Two digits fill a part and move the focus on. A day past the month's end brings "Ungültiges
    // Datum" and the focus stays in the year.
    QTest::keyClicks(tag, QStringLiteral("31"));
    EXPECT_EQ(QApplication::focusWidget(), field(view, "VonMonat"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("04"));
    EXPECT_EQ(QApplication::focusWidget(), field(view, "VonJahr"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2024"));
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Ungültiges Datum")});
    EXPECT_EQ(QApplication::focusWidget(), field(view, "VonJahr"));

    prompts.clear();
    focus(tag);
    tag->selectAll();
    // selectAll lets the new day replace the old one. A valid day, month and year move the focus
    // to BisTag, and the header stores the date in dd.MM.yyyy form.
    QTest::keyClicks(tag, QStringLiteral("30"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("04"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2024"));
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), field(view, "BisTag"));
    EXPECT_EQ(view->document().header.ausfuehrungszeitraum, QStringLiteral("30.04.2024"));
}

TEST_F(DocumentWindowTest, TypedDateIsCheckedWhenTheFieldIsLeft) {
    // With the picker turned off the plain text field shows, filled with today's date from the
    // fixed clock.
    start("DTPickerAktivieren=0;\r\n");
    CQuabexView* view = newWindow();
    QLineEdit* datum = field(view, "Datum");
    EXPECT_TRUE(datum->isVisible());
    EXPECT_TRUE(field<QDateEdit>(view, "DatumPicker")->isHidden());
    EXPECT_EQ(datum->text(), QStringLiteral("05.03.2024"));

    const struct {
        const char* typed;
        const char* shown;
        const char* message;
    } cases[] = {
        {"1.2.2024", "01.02.2024", nullptr},
        {"31.02.2024", "05.03.2024",
         "Der 31.02.2024 ist kein gültiges Datum!\nDatum wird auf heutiges Datum korrigiert."},
    };
    for (const auto& c : cases) {
        prompts.clear();
        focus(datum);
        datum->selectAll();
        QTest::keyClicks(datum, QString::fromLatin1(c.typed));
        // Moving the focus away is what checks the date, so each case leaves the field.
        focus(field(view, "Ueberschrift"));
        EXPECT_EQ(datum->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(GermanDate::format(view->document().header.datum), QString::fromLatin1(c.shown));
        EXPECT_EQ(prompts.messages(),
                  c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

TEST_F(DocumentWindowTest, DatabaseErrorsAreShownAndTheWindowStillOpens) {
    // A folder where the database file should be: every opening fails.
    start("Datenbank=" + ws.path(QStringLiteral("Konfigurationen")).toUtf8() + ";\r\n");
    CQuabexView* view = newWindow();
    ASSERT_NE(view, nullptr);
    // Opening the window brings exactly one non-empty message, and the view still opens.
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_FALSE(prompts.messages().first().isEmpty());

    prompts.clear();
    QLineEdit* auftragsnummer = field(view, "Spezialinfo3");
    focus(auftragsnummer);
    // Typing an order number and leaving the field brings one more database message, and the
    // window stays open.
    QTest::keyClicks(auftragsnummer, QStringLiteral("123456/12/3/T"));
    focus(field(view, "Spezialinfo4"));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_FALSE(prompts.messages().first().isEmpty());
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);
}

TEST_F(DocumentWindowTest, StatusPanesShowTheActiveDocument) {
    start();
    CQuabexView* first = newWindow();
    // A position of 4 times 25 makes a total of 100, so the net pane is no longer 0.00.
    dialogs->onPositionFields(position(4, 25));
    frame->triggerCommand(CommandId::NewPosition);
    const QString firstNet = first->document().status.net;
    EXPECT_NE(firstNet, QStringLiteral("Summe netto: 0.00"));
    EXPECT_EQ(frame->statusPaneText(StatusPaneId::Net), firstNet);

    // The new window's empty document resets the panes to zero.
    newWindow();
    EXPECT_EQ(frame->statusPaneText(StatusPaneId::Net), QStringLiteral("Summe netto: 0.00"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kestrovan - Rechnung "));

    // Activating the first window brings back its own net and gross texts.
    frame->mdiArea()->setActiveSubWindow(frame->mdiArea()->subWindowList().first());
    EXPECT_EQ(windows->activeView(), first);
    EXPECT_EQ(frame->statusPaneText(StatusPaneId::Net), firstNet);
    EXPECT_EQ(frame->statusPaneText(StatusPaneId::Gross), first->document().status.gross);
}

// Typing into the header of a long document only updates cells; the row
// list is never rebuilt, so it keeps its place and stays quick.
TEST_F(DocumentWindowTest, TypingInTheHeaderOfALongDocumentKeepsTheList) {
    start();
    CQuabexView* view = newWindow();
    CQuabexDoc& doc = view->document();
    // The rows are appended to the document directly, so no history or list update happens per
    // row. Each row totals 10.00.
    for (int i = 0; i < 2000; ++i) {
        Row row(RowType::Position);
        row.set(Col::Anzahl, QStringLiteral("1.000"));
        row.set(Col::EHPreis, QStringLiteral("10.00"));
        row.set(Col::Gesamt, QStringLiteral("10.00"));
        row.set(Col::Lohn, QStringLiteral("-"));
        row.set(Col::Sonstiges, QStringLiteral("-"));
        doc.appendRow(row);
    }
    // Builds the list from the document once. The subtotal then sums 2000 times 10.00 to 20000.00
    // in row 2000.
    view->showDocument();
    frame->triggerCommand(CommandId::Subtotal);
    ASSERT_EQ(view->rowModel()->rowCount(), 2001);
    EXPECT_EQ(view->rowModel()->index(2000, Col::Gesamt).data().toString(),
              QStringLiteral("20000.00"));
    // Scrolls to row 1000, so a rebuild of the list would show as a changed scroll bar value.
    view->rowList()->scrollTo(view->rowModel()->index(1000, 0), QAbstractItemView::PositionAtTop);
    const int scrolled = view->rowList()->verticalScrollBar()->value();

    // Any reset, insertion or removal of rows while typing would be caught by these spies.
    QSignalSpy resets(view->rowModel(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(view->rowModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(view->rowModel(), &QAbstractItemModel::rowsRemoved);
    QLineEdit* rate = field(view, "AutomatischerRabattSatz");
    focus(rate);
    // selectAll lets "10" replace the configured rate of 5.
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("10"));
    QLineEdit* kunde = field(view, "Kunde");
    focus(kunde);
    QTest::keyClicks(kunde, QStringLiteral("Baugesellschaft"));

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(view->rowList()->verticalScrollBar()->value(), scrolled);
    // The rate was taken at every keystroke: the sums use the new one.
    EXPECT_EQ(doc.header.automatischerRabatt, QStringLiteral("10"));
    // With a 10 percent reduction the net is 20000.00 less 2000.00, which is 18000.00.
    EXPECT_EQ(frame->statusPaneText(StatusPaneId::Net), QStringLiteral("Summe netto: 18000.00"));
}

}  // namespace

namespace {

TEST_F(DocumentWindowTest, SaveAndOpenThroughTheMenu) {
    start();
    // Without a document the toolbar's Save and Print do nothing, so they are off.
    EXPECT_FALSE(frame->isCommandEnabled(CommandId::FileSave));
    EXPECT_FALSE(frame->isCommandEnabled(CommandId::FilePrint));
    EXPECT_TRUE(frame->isCommandEnabled(CommandId::FileOpen));
    CQuabexView* view = newWindow();
    EXPECT_TRUE(frame->isCommandEnabled(CommandId::FileSave));
    QLineEdit* nummer = field(view, "FortlaufendeNummer");
    focus(nummer);
    QTest::keyClicks(nummer, QStringLiteral("17"));
    frame->triggerCommand(CommandId::Subtotal);
    prompts.clear();
    // No period (Yes: save all the same), no client fields checked, no
    // final sum (Yes: as it is), then no XML.
    prompts.answerYesNo(true);
    prompts.answerYesNo(true);
    prompts.answerYesNo(false);
    EXPECT_TRUE(frame->triggerCommand(CommandId::FileSave));
    EXPECT_TRUE(prompts.allAnswersUsed()) << prompts.shown().join('|').toStdString();
    // The first save in the fresh workspace gets index 1, the index the later open picks.
    EXPECT_EQ(view->document().header.index, 1);
    EXPECT_FALSE(view->document().modified);
    // The running number 17 now follows the type in the title.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kestrovan - Rechnung 17"));

    // Öffnen, cancelled: a new invoice window stays.
    prompts.clear();
    // With no index queued, the new window's dialogs choose nothing, so an empty invoice window
    // stays open.
    EXPECT_TRUE(frame->triggerCommand(CommandId::FileOpen));
    CQuabexView* cancelled = windows->activeView();
    ASSERT_NE(cancelled, view);
    EXPECT_EQ(cancelled->document().title(), QStringLiteral("Rechnung "));
    EXPECT_EQ(cancelled->rowModel()->rowCount(), 0);

    // Öffnen with the stored document.
    documentsToOpen.push_back(1);
    EXPECT_TRUE(frame->triggerCommand(CommandId::FileOpen));
    CQuabexView* opened = windows->activeView();
    // The reopened document has the single saved subtotal row, number 17 and no unsaved change.
    EXPECT_EQ(opened->document().formatierungen(), QStringLiteral("Z"));
    EXPECT_EQ(field(opened, "FortlaufendeNummer")->text(), QStringLiteral("17"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kestrovan - Rechnung 17"));
    EXPECT_FALSE(opened->document().modified);
}

}  // namespace
