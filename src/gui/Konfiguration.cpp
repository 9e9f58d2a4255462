#include "gui/Konfiguration.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "common/UserPrompts.h"
#include "gui/DialogButtons.h"

namespace {

using Kind = KonfigurationControl::Kind;

constexpr int kFieldWidth = 240;

}  // namespace

Konfiguration::Konfiguration(ConfigStore& config, UserPrompts& prompts,
                             KonfigurationChoosers choosers, QWidget* parent)
    : QDialog(parent),
      config_(config),
      prompts_(prompts),
      choosers_(std::move(choosers)),
      values_(config) {
    setWindowTitle(QStringLiteral("Konfiguration"));
    setModal(true);

    // The firm's data fill the left column, the program's settings the right.
    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(2, 24);
    int row = 0;
    int column = 0;
    for (const KonfigurationControl& control : konfigurationControls()) {
        if (control.kind == Kind::Hidden) {
            continue;
        }
        if (column == 0 && control.kind != Kind::Text) {
            column = 3;
            row = 0;
        }
        QWidget* field = createControl(control);
        if (control.kind == Kind::Switch) {
            grid->addWidget(field, row, column, 1, 2);
        } else {
            auto* label = new QLabel(QString::fromUtf8(control.label), this);
            label->setBuddy(edits_.value(control.key));
            grid->addWidget(label, row, column);
            grid->addWidget(field, row, column + 1);
        }
        ++row;
    }
    grid->setRowStretch(grid->rowCount(), 1);

    const DialogButtons buttons = DialogButtons::add(this, true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
    connect(buttons.ok, &QPushButton::clicked, this, &Konfiguration::okClicked);

    showFields();
}

QWidget* Konfiguration::createControl(const KonfigurationControl& control) {
    const QString name = ConfigStore::keyName(control.key);
    if (control.kind == Kind::Switch) {
        auto* box = new QCheckBox(QString::fromUtf8(control.label), this);
        box->setObjectName(name);
        switches_.insert(control.key, box);
        return box;
    }
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMinimumWidth(kFieldWidth);
    edits_.insert(control.key, edit);
    switch (control.kind) {
        case Kind::File:
            return withButton(
                edit, QStringLiteral("Durchsuchen"), control.key,
                [this](const QString& current) { return choosers_.chooseFile(this, current); });
        case Kind::Folder:
            return withButton(
                edit, QStringLiteral("Durchsuchen"), control.key,
                [this](const QString& current) { return choosers_.chooseFolder(this, current); });
        case Kind::Customer: {
            QWidget* box =
                withButton(edit, QStringLiteral("Auswahl"), control.key,
                           [this](const QString&) { return choosers_.chooseCustomer(this); });
            box->findChild<QPushButton*>()->setEnabled(static_cast<bool>(choosers_.chooseCustomer));
            return box;
        }
        default:
            return edit;
    }
}

QWidget* Konfiguration::withButton(
    QLineEdit* edit, const QString& caption, ConfigKey key,
    std::function<std::optional<QString>(const QString& current)> choose) {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    edit->setParent(box);
    row->addWidget(edit, 1);
    auto* button = new QPushButton(caption, box);
    button->setObjectName(caption + QLatin1Char('_') + ConfigStore::keyName(key));
    button->setAutoDefault(false);
    row->addWidget(button);
    // What is typed elsewhere survives the choice: the fields are read
    // first and shown again afterwards.
    connect(button, &QPushButton::clicked, this, [this, key, choose = std::move(choose)]() {
        readFields();
        if (const std::optional<QString> chosen = choose(values_.text(key))) {
            values_.setText(key, *chosen);
        }
        showFields();
    });
    return box;
}

void Konfiguration::readFields() {
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        values_.setText(it.key(), it.value()->text());
    }
    for (auto it = switches_.cbegin(); it != switches_.cend(); ++it) {
        values_.setOn(it.key(), it.value()->isChecked());
    }
}

void Konfiguration::showFields() {
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        it.value()->setText(values_.text(it.key()));
    }
    for (auto it = switches_.cbegin(); it != switches_.cend(); ++it) {
        it.value()->setChecked(values_.isOn(it.key()));
    }
}

void Konfiguration::okClicked() {
    readFields();
    const QString refusal = values_.apply(config_);
    if (!refusal.isEmpty()) {
        prompts_.message(refusal);
        showFields();
        return;
    }
    accept();
}
