#pragma once

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

#include "gui/CommandTable.h"

class ConfigStore;
class CQuabexDoc;
class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RowTableModel;

// The widgets of a document window and their binding to the document: the
// header fields, the command buttons and the list of rows. It holds no logic
// of its own; the window decides what a field or a button does.
class DocumentForm : public QWidget {
    Q_OBJECT

  public:
    DocumentForm(const ConfigStore& config, CQuabexDoc& doc, QWidget* parent = nullptr);

    // The date is typed as text or picked, as the settings choose; the
    // client flag and the district number are never typed by hand.
    void setUp(bool datePicker);

    // Every header text field and the date into the document (the boxes are
    // commands). An unreadable typed date keeps the last one; its own check
    // reports it when the field is left.
    void take();
    // The header of the document into the fields, with the labels of the
    // client flag.
    void showHeader();
    // The rows of the document, its selection and the row last clicked.
    void showRows();

    // The fields the window answers.
    const QList<QLineEdit*>& textFields() const { return textFieldList_; }
    // The fields that take their text into the document when they are left.
    const QList<QLineEdit*>& plainFields() const { return plainFields_; }
    QLineEdit* dateText() const { return dateText_; }
    QDateEdit* datePicker() const { return datePicker_; }
    QLineEdit* mwst() const { return mwst_; }
    QLineEdit* auftragssumme() const { return auftragssumme_; }
    QLineEdit* rabattSatz() const { return rabattSatz_; }
    QLineEdit* spezialinfo(int i) const { return spezialinfo_[i]; }
    // The parts of the period: VonTag, VonMonat, VonJahr, BisTag, BisMonat, BisJahr.
    QLineEdit* periodPart(int i) const { return period_[i]; }
    QCheckBox* rechnung() const { return rechnung_; }
    QCheckBox* anbot() const { return anbot_; }
    QCheckBox* automatischerRabatt() const { return automatischerRabatt_; }
    QCheckBox* nurManuell() const { return nurManuell_; }
    // The caption of a header field as the form shows it beside the field.
    QString caption(const QWidget* field) const;
    // The first header field the user types into.
    QLineEdit* firstEditableField() const { return fortlaufendeNummer_; }

    QPushButton* commandButton(int commandId) const { return buttons_.value(commandId); }
    QTableView* rowList() const { return rowList_; }
    RowTableModel* rowModel() const { return model_; }

  signals:
    // A command button was pressed.
    void commandClicked(int commandId);
    // A row was double-clicked; it is the document's clicked row now.
    void rowDoubleClicked(int row);
    // "Bearbeiten" beside the customer and beside the site.
    void editCustomerClicked();
    void editSiteClicked();

  private:
    struct TextBinding {
        QLineEdit* edit;
        std::function<QString&(CQuabexDoc&)> field;
    };

    void buildDocumentColumn(QGridLayout* grid);
    void buildCustomerColumn(QGridLayout* grid);
    void buildInfoColumn(QGridLayout* grid);
    QWidget* buildButtons(int place);
    void buildRowList();
    QLineEdit* addTextField(const QString& name, std::function<QString&(CQuabexDoc&)> field);
    QLineEdit* addReadOnlyField(const QString& name);
    QLabel* label(const QString& text);
    // A tool tip that comes at once and stays up to a minute.
    void connectSelection();
    void takeSelection();

    const ConfigStore& config_;
    CQuabexDoc& doc_;

    RowTableModel* model_ = nullptr;
    QTableView* rowList_ = nullptr;
    QList<TextBinding> textBindings_;
    QList<QLineEdit*> textFieldList_;
    QList<QLineEdit*> plainFields_;
    QHash<int, QPushButton*> buttons_;

    QLineEdit* dokumenteIndex_ = nullptr;
    QLineEdit* fortlaufendeNummer_ = nullptr;
    QLineEdit* dateText_ = nullptr;
    QDateEdit* datePicker_ = nullptr;
    QLineEdit* indexKunde_ = nullptr;
    QLineEdit* kundennummer_ = nullptr;
    QLineEdit* indexBaustelle_ = nullptr;
    QLineEdit* mwst_ = nullptr;
    QLineEdit* auftragssumme_ = nullptr;
    QLineEdit* rabattSatz_ = nullptr;
    QLineEdit* spezialinfo_[5] = {};
    QLineEdit* period_[6] = {};
    QLabel* spezialinfoLabels_[5] = {};
    QLabel* zusatzinfoLabel_ = nullptr;
    QCheckBox* rechnung_ = nullptr;
    QCheckBox* anbot_ = nullptr;
    QCheckBox* ww_ = nullptr;
    QCheckBox* nurManuell_ = nullptr;
    QCheckBox* automatischerRabatt_ = nullptr;

    bool syncingSelection_ = false;  // the list is being set from the document
};
