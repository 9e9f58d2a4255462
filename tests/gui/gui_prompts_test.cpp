#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "gui/GuiPrompts.h"

namespace {

// The answer of the three-way question when the user only presses a key.
int threeWayAnswerTo(Qt::Key key) {
    GuiPrompts prompts;
    QTimer::singleShot(0, [key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no question shown";
            return;
        }
        QTest::keyClick(box, key);
    });
    return prompts.askThreeWay(
        QStringLiteral("Dokument bereits vorhanden. Neu Anlegen oder Überschreiben?"),
        QStringLiteral("Neu anlegen"), QStringLiteral("Überschreiben"),
        QStringLiteral("Abbrechen"));
}

// Enter must neither store a second document nor overwrite the stored one.
TEST(GuiPrompts, EnterAndEscapeOnTheThreeWayQuestionChangeNothing) {
    EXPECT_EQ(threeWayAnswerTo(Qt::Key_Return), 2);
    EXPECT_EQ(threeWayAnswerTo(Qt::Key_Escape), 2);
}

}  // namespace
