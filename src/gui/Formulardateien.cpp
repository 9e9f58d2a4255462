/*
 * Edits the form file names kept in the configuration, with one grid row per entry of
 * formulareControls. Each row has a line edit and buttons to browse and to open the file, all
 * backed by values_. readFields pulls the typed text into values_ before every action, and
 * showFields writes values_ back into the edits afterwards. OK applies values_ to the
 * configuration and closes only when apply returns no refusal text. choosers_ supplies the file
 * picker and the opener.
 */
#include "gui/Formulardateien.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "common/UserPrompts.h"
#include "gui/DialogButtons.h"

// A missing file gives false without asking the desktop, so editForm shows its own message.
bool FormulardateienChoosers::openWithDesktop(const QString& path) {
    // The desktop reports a missing file only in its own way, if at all.
    return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

Formulardateien::Formulardateien(ConfigStore& config, UserPrompts& prompts,
                                 FormulardateienChoosers choosers, QWidget* parent)
    : QDialog(parent),
      config_(config),
      prompts_(prompts),
      choosers_(std::move(choosers)),
      values_(config, prompts) {
    setWindowTitle(QStringLiteral("Formulare"));
    setModal(true);

    auto* grid = new QGridLayout;
    // Column 1, the edit, takes the spare width.
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const FormulareControl& control : formulareControls()) {
        addRow(grid, row++, control);
    }

    const DialogButtons buttons = DialogButtons::add(this, true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons.row);
    connect(buttons.ok, &QPushButton::clicked, this, &Formulardateien::okClicked);

    showFields();
    // The width is fixed at 620 pixels and the height follows the layout.
    resize(620, sizeHint().height());
}

void Formulardateien::addRow(QGridLayout* grid, int row, const FormulareControl& control) {
    const QString name = ConfigStore::formKeyName(control.key);
    auto* label = new QLabel(QString::fromUtf8(control.label), this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    label->setBuddy(edit);
    // Hidden rows are also entered in edits_, so readFields and showFields cover them too.
    edits_.insert(control.key, edit);
    auto* browseButton = new QPushButton(QStringLiteral("Durchsuchen"), this);
    browseButton->setObjectName(QStringLiteral("Durchsuchen_") + name);
    // Neither button is auto-default, so Enter in a field does not press it.
    browseButton->setAutoDefault(false);
    auto* editButton = new QPushButton(QStringLiteral("Bearbeiten"), this);
    editButton->setObjectName(QStringLiteral("Bearbeiten_") + name);
    editButton->setAutoDefault(false);

    const QList<QWidget*> widgets = {label, edit, browseButton, editButton};
    for (int column = 0; column < widgets.size(); ++column) {
        grid->addWidget(widgets.at(column), row, column);
        // A hidden row still carries its name into the file.
        widgets.at(column)->setVisible(control.shown);
        widgets.at(column)->setEnabled(control.shown);
    }
    connect(browseButton, &QPushButton::clicked, this,
            [this, key = control.key]() { browse(key); });
    // control is captured by value, so the lambda keeps its own copy once the loop is over.
    connect(editButton, &QPushButton::clicked, this, [this, control]() { editForm(control); });
}

void Formulardateien::browse(FormKey key) {
    readFields();
    // A cancelled choice leaves the name as it was; showFields still refreshes all fields.
    if (const std::optional<QString> chosen = choosers_.chooseFile(this, values_.name(key))) {
        values_.setName(key, *chosen);
    }
    showFields();
}

void Formulardateien::editForm(const FormulareControl& control) {
    readFields();
    const QString path = values_.fileToEdit(control.key);
    // An empty path means there is nothing to open, and the message names the row's label.
    if (path.isEmpty()) {
        prompts_.message(QStringLiteral("Im Feld \"%1\" ist keine Formulardatei eingetragen.")
                             .arg(QString::fromUtf8(control.label)));
    } else if (!choosers_.openForEditing(path)) {
        prompts_.message(
            QStringLiteral("Die Formulardatei %1 konnte nicht geöffnet werden. Bitte bearbeiten "
                           "Sie sie mit einem Texteditor.")
                .arg(path));
    }
    showFields();
}

void Formulardateien::readFields() {
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        values_.setName(it.key(), it.value()->text());
    }
}

void Formulardateien::showFields() {
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        it.value()->setText(values_.name(it.key()));
    }
}

void Formulardateien::okClicked() {
    readFields();
    const QString refusal = values_.apply(config_);
    // On a refusal the dialog stays open and the fields are refreshed from values_.
    if (!refusal.isEmpty()) {
        prompts_.message(refusal);
        showFields();
        return;
    }
    accept();
}
