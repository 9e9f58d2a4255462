#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QWidget>

// Small helpers of the widget tests (tests/gui only: they need QtWidgets).
namespace WidgetTesting {

// Shows the dialog as the active window, so focus changes arrive.
inline void showActive(QWidget& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// The child widget of that object name; a test failure when there is none.
template <typename T>
T* child(QWidget& parent, const char* name) {
    T* widget = parent.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

}  // namespace WidgetTesting
