#pragma once

#include <QDialog>
#include <QHash>
#include <functional>

#include "app/SettingsForms.h"
#include "gui/PathChoosers.h"

class QGridLayout;
class QLineEdit;
class UserPrompts;

// What the buttons of "Formulare" ask for. Tests put scripts here.
struct FormulardateienChoosers {
    PathChoosers::Chooser chooseFile = PathChoosers::openFile;
    // "Bearbeiten": opens the file in the desktop's application for text
    // files without waiting for it; false when nothing opened.
    std::function<bool(const QString& path)> openForEditing = openWithDesktop;

    static bool openWithDesktop(const QString& path);
};

// "Formulare": which form file prints which kind of document. OK writes
// Formulare.txt; the rows of ordinary documents are hidden but kept.
class Formulardateien : public QDialog {
    Q_OBJECT

  public:
    Formulardateien(ConfigStore& config, UserPrompts& prompts,
                    FormulardateienChoosers choosers = {}, QWidget* parent = nullptr);

  private:
    void addRow(QGridLayout* grid, int row, const FormulareControl& control);
    void browse(FormKey key);
    void editForm(const FormulareControl& control);
    void readFields();
    void showFields();
    void okClicked();

    ConfigStore& config_;
    UserPrompts& prompts_;
    FormulardateienChoosers choosers_;
    FormulareValues values_;
    QHash<FormKey, QLineEdit*> edits_;
};
