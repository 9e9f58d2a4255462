#pragma once

class QString;
class QWidget;

// A tool tip that comes after 1 ms, not after the usual pause, and stays up
// to a minute, as on the program's forms and dialogs.
void giveToolTip(QWidget* widget, const QString& tip);
