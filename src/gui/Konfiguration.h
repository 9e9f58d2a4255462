#pragma once

#include <QDialog>
#include <QHash>
#include <functional>
#include <optional>

#include "app/SettingsForms.h"
#include "gui/PathChoosers.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QThread;
class UserPrompts;

// What the buttons of "Konfiguration" ask for. Tests put scripts here.
struct KonfigurationChoosers {
    PathChoosers::Chooser chooseFile = PathChoosers::openFile;
    PathChoosers::Chooser chooseFolder = PathChoosers::folder;
    // The customer dialog: the chosen customer's Kundennummer. Without it
    // "Auswahl" is disabled.
    std::function<std::optional<QString>(QWidget* parent)> chooseCustomer;
};

// "Konfiguration": the settings of Konfig.txt. OK writes them to the store
// and the file; a value the file cannot hold keeps the dialog open.
class Konfiguration : public QDialog {
    Q_OBJECT

  public:
    Konfiguration(ConfigStore& config, UserPrompts& prompts, KonfigurationChoosers choosers,
                  QWidget* parent = nullptr);
    // Waits for a connection test still running.
    ~Konfiguration() override;

  private:
    QWidget* createControl(const KonfigurationControl& control);
    // "Datenbank": a file (SQLite) with its chooser or a server's address
    // (PostgreSQL), and "Verbindung testen".
    QWidget* createDatabaseControl(const KonfigurationControl& control);
    void testConnection();
    QWidget* withButton(QLineEdit* edit, const QString& caption, ConfigKey key,
                        std::function<std::optional<QString>(const QString& current)> choose);
    void readFields();
    void showFields();
    void okClicked();

    ConfigStore& config_;
    UserPrompts& prompts_;
    KonfigurationChoosers choosers_;
    KonfigurationValues values_;
    QHash<ConfigKey, QLineEdit*> edits_;
    QHash<ConfigKey, QCheckBox*> switches_;
    QComboBox* databaseKind_ = nullptr;
    QStackedWidget* databaseInput_ = nullptr;
    QLineEdit* databaseFile_ = nullptr;
    QLineEdit* databaseServer_ = nullptr;
    QPushButton* testButton_ = nullptr;
    QThread* connectionTest_ = nullptr;
};
