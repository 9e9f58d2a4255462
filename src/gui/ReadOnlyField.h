#pragma once

#include <QLineEdit>
#include <QPalette>

// A field that shows a value the user cannot type into. It looks like the
// window, not like an input. In dialogs it also leaves the Tab chain, yet can
// still be selected with the mouse to copy its text.
inline void makeReadOnly(QLineEdit* edit, bool outOfTabChain = true) {
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    if (outOfTabChain) {
        edit->setFocusPolicy(Qt::ClickFocus);
    }
}
