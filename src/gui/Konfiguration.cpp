/*
 * Settings dialog built from konfigurationControls(). Each control becomes a line edit, a check
 * box, an edit with a chooser button, or the database input, and is registered by its key. values_
 * holds the working copy: readFields copies the widgets into it and showFields copies it back.
 * Chooser buttons and OK go through that pair, so nothing typed is lost. OK first refuses a
 * database text that ConnectionCheck objects to, then lets values_ apply itself to the store; a
 * refusal keeps the dialog open. The connection test runs on its own thread, and the destructor
 * waits for it.
 */
#include "gui/Konfiguration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

#include "common/UserPrompts.h"
#include "db/ConnectionCheck.h"
#include "db/SqlDialect.h"
#include "gui/DialogButtons.h"

namespace {

using Kind = KonfigurationControl::Kind;

// Minimum width of each text field, in pixels.
constexpr int kFieldWidth = 240;

// The places of the choice "Datenbank".
constexpr int kDatabaseFile = 0;
// These indices are used both in the combo box and in the stacked widget; they must agree because
// one drives the other directly.
constexpr int kDatabaseServer = 1;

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
    // Column 2 stays empty as a gap between the left pair (columns 0 and 1) and the right pair
    // (columns 3 and 4).
    grid->setColumnMinimumWidth(2, 24);
    int row = 0;
    int column = 0;
    // Hidden controls get no widget, so readFields never sets them and showFields never shows
    // them.
    for (const KonfigurationControl& control : konfigurationControls()) {
        if (control.kind == Kind::Hidden) {
            continue;
        }
        // The first control that is not plain text moves this and every later control to the right
        // side. The split therefore depends on the list giving the text fields first.
        if (column == 0 && control.kind != Kind::Text) {
            column = 3;
            row = 0;
        }
        QWidget* field = createControl(control);
        if (control.kind == Kind::Switch) {
            // A check box carries its own label and spans both columns of its side.
            grid->addWidget(field, row, column, 1, 2);
        } else {
            auto* label = new QLabel(QString::fromUtf8(control.label), this);
            // createControl has already registered the edit, so the lookup finds it; for the
            // database the combo box takes the label's focus.
            label->setBuddy(control.key == ConfigKey::Datenbank
                                ? static_cast<QWidget*>(databaseKind_)
                                : edits_.value(control.key));
            grid->addWidget(label, row, column);
            grid->addWidget(field, row, column + 1);
        }
        ++row;
    }
    // An extra stretching row below the last one keeps the rows at the top.
    grid->setRowStretch(grid->rowCount(), 1);

    const DialogButtons buttons = DialogButtons::add(this, true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
    connect(buttons.ok, &QPushButton::clicked, this, &Konfiguration::okClicked);

    // Fields are filled only once all widgets exist, because showFields also sets the database
    // widgets.
    showFields();
}

Konfiguration::~Konfiguration() {
    // The thread is a child of the dialog and would be destroyed with it; a QThread must not be
    // destroyed while it still runs.
    if (connectionTest_) {
        connectionTest_->wait();
    }
}

QWidget* Konfiguration::createControl(const KonfigurationControl& control) {
    // The database key is handled before the kind switch, whatever kind the control has.
    if (control.key == ConfigKey::Datenbank) {
        return createDatabaseControl(control);
    }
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
            // Without a chooseCustomer function the button is disabled, because calling an empty
            // std::function throws.
            box->findChild<QPushButton*>()->setEnabled(static_cast<bool>(choosers_.chooseCustomer));
            return box;
        }
        // Plain text kinds get a bare edit without a button.
        default:
            return edit;
    }
}

QWidget* Konfiguration::createDatabaseControl(const KonfigurationControl& control) {
    const QString name = ConfigStore::keyName(control.key);
    auto* box = new QWidget(this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);

    auto* choice = new QHBoxLayout;
    databaseKind_ = new QComboBox(box);
    databaseKind_->setObjectName(name + QStringLiteral("_Art"));
    databaseKind_->insertItem(kDatabaseFile, QStringLiteral("Datei (SQLite)"));
    databaseKind_->insertItem(kDatabaseServer, QStringLiteral("Server (PostgreSQL)"));
    choice->addWidget(databaseKind_, 1);
    testButton_ = new QPushButton(QStringLiteral("Verbindung testen"), box);
    testButton_->setObjectName(QStringLiteral("Verbindung_testen"));
    // Not auto-default, so focusing the button does not make it the default and Enter still
    // reaches the dialog's default button.
    testButton_->setAutoDefault(false);
    choice->addWidget(testButton_);
    rows->addLayout(choice);

    databaseInput_ = new QStackedWidget(box);
    databaseFile_ = new QLineEdit(box);
    databaseFile_->setObjectName(name);
    databaseFile_->setMinimumWidth(kFieldWidth);
    databaseInput_->insertWidget(
        kDatabaseFile,
        withButton(databaseFile_, QStringLiteral("Durchsuchen"), control.key,
                   [this](const QString& current) { return choosers_.chooseFile(this, current); }));
    databaseServer_ = new QLineEdit(box);
    databaseServer_->setObjectName(name + QStringLiteral("_Server"));
    databaseServer_->setMinimumWidth(kFieldWidth);
    databaseServer_->setPlaceholderText(
        QStringLiteral("postgresql://benutzer@server:5432/kestrovan"));
    databaseServer_->setToolTip(
        QStringLiteral("Das Passwort gehört nicht hierher, sondern in ~/.pgpass."));
    databaseInput_->insertWidget(kDatabaseServer, databaseServer_);
    rows->addWidget(databaseInput_);

    // Switching the kind only changes which input is visible; neither edit is cleared.
    connect(databaseKind_, &QComboBox::currentIndexChanged, databaseInput_,
            &QStackedWidget::setCurrentIndex);
    connect(testButton_, &QPushButton::clicked, this, &Konfiguration::testConnection);
    return box;
}

void Konfiguration::testConnection() {
    readFields();
    // The test uses the values on screen, not yet applied, with the text resolved through the
    // workspace.
    const QString location = config_.workspace().databasePath(values_.text(ConfigKey::Datenbank));
    // Shared so that the thread can write the result and the finished handler can still read it
    // when the thread object is gone.
    auto result = std::make_shared<ConnectionCheck::Result>();
    // Opening a server may take until its time-out; the dialog stays alive
    // meanwhile, and only the button waits.
    testButton_->setEnabled(false);
    connectionTest_ =
        QThread::create([location, result] { *result = ConnectionCheck::run(location); });
    connectionTest_->setParent(this);
    // With this as the context object, the handler runs in the dialog's thread, where widgets and
    // prompts may be used.
    connect(connectionTest_, &QThread::finished, this, [this, result] {
        // deleteLater rather than delete, because the thread object is still emitting finished.
        connectionTest_->deleteLater();
        connectionTest_ = nullptr;
        testButton_->setEnabled(true);
        if (result->ok) {
            prompts_.information(result->text());
        } else {
            prompts_.message(result->text());
        }
    });
    connectionTest_->start();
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
    // The caption plus the key's name gives each button its own object name, for example
    // "Durchsuchen_" followed by the key name.
    button->setObjectName(caption + QLatin1Char('_') + ConfigStore::keyName(key));
    button->setAutoDefault(false);
    row->addWidget(button);
    // What is typed elsewhere survives the choice: the fields are read
    // first and shown again afterwards.
    connect(button, &QPushButton::clicked, this, [this, key, choose = std::move(choose)]() {
        readFields();
        // The chooser starts from the current value; a cancelled choice (nullopt) keeps that
        // value.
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
    // A server address is trimmed, while a file path is taken exactly as typed.
    values_.setText(ConfigKey::Datenbank, databaseKind_->currentIndex() == kDatabaseServer
                                              ? databaseServer_->text().trimmed()
                                              : databaseFile_->text());
}

void Konfiguration::showFields() {
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        it.value()->setText(values_.text(it.key()));
    }
    for (auto it = switches_.cbegin(); it != switches_.cend(); ++it) {
        it.value()->setChecked(values_.isOn(it.key()));
    }
    // The other kind's input keeps what it holds, for a change of mind.
    const QString database = values_.text(ConfigKey::Datenbank);
    // The kind follows the stored text: a server location selects the server input, anything else,
    // empty included, selects the file input.
    const int kind = SqlDialect::isServerLocation(database) ? kDatabaseServer : kDatabaseFile;
    databaseKind_->setCurrentIndex(kind);
    // Both are set, because setting the combo box to its current index emits no change and the
    // stack would not follow.
    databaseInput_->setCurrentIndex(kind);
    (kind == kDatabaseServer ? databaseServer_ : databaseFile_)->setText(database);
}

void Konfiguration::okClicked() {
    readFields();
    // A nonempty refusal for the database text stops OK before anything is stored; the fields keep
    // what was typed.
    const QString passwordInAddress = ConnectionCheck::refusal(values_.text(ConfigKey::Datenbank));
    if (!passwordInAddress.isEmpty()) {
        prompts_.message(passwordInAddress);
        return;
    }
    // apply writes to config_; if it refuses, the dialog stays open and values_ is shown again.
    const QString refusal = values_.apply(config_);
    if (!refusal.isEmpty()) {
        prompts_.message(refusal);
        showFields();
        return;
    }
    accept();
}
