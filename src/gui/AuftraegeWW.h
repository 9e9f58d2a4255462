#pragma once

#include <QDate>
#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>

#include "gui/TransferDialog.h"
#include "orders/OrdersList.h"

class CListCtrlPlus2;
class QCheckBox;
class QLineEdit;
class QTreeWidgetItem;

// "Fertigstellungsmeldung": the report of the ticked orders as text to copy
// into a mail.
class Fertigstellungsmeldung : public QDialog {
    Q_OBJECT

  public:
    explicit Fertigstellungsmeldung(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }

  private:
    QString text_;
};

// "Aufträge": the orders of the housing authority. Fetches new order files
// from the server or reads the local ones again (both off the GUI thread,
// the status list newest first), lists the orders coloured by their state,
// writes invoices for the ticked ones, marks them finished and puts
// together their completion report.
class AuftraegeWW : public TransferDialog {
    Q_OBJECT

  public:
    // The connection fields start with the configured values; what the user
    // types is used for this dialog's download only.
    AuftraegeWW(const ConfigStore& config, UserPrompts& prompts, QWidget* parent = nullptr);

    // "Rechnung schreiben": called with the Index of each ticked order.
    void setWriteInvoice(std::function<void(int orderIndex)> write) {
        writeInvoice_ = std::move(write);
    }
    // The completion date; the date dialog unless a test answers.
    void setAskDate(std::function<std::optional<QDate>()> ask) { askDate_ = std::move(ask); }
    // Shows the completion report; its dialog unless a test takes the text.
    void setShowReport(std::function<void(const QString&)> show) { showReport_ = std::move(show); }

    CListCtrlPlus2* list() const { return list_; }

    // Fills the list anew with the number and filters of the fields; a
    // number that is not valid keeps the last valid ones.
    void reload();

  protected:
    // The list shows what the download or import brought.
    void transferEnded() override;

  private:
    void download();
    void importAgain();
    void writeInvoices();
    void markFinished();
    void showCompletionReport();
    void showDetails(QTreeWidgetItem* clicked);
    // The filter of the fields, or nothing (after its message) when the
    // number is not valid.
    std::optional<OrderFilter> typedFilter();
    void showFilter(const OrderFilter& filter);
    void fill(const QList<OrderListRow>& rows);
    void styleRow(QTreeWidgetItem* item, const OrderRowStyle& style);
    QStringList rowTexts(const QTreeWidgetItem* item) const;
    QList<QTreeWidgetItem*> tickedItems() const;

    std::function<void(int)> writeInvoice_;
    std::function<std::optional<QDate>()> askDate_;
    std::function<void(const QString&)> showReport_;
    OrderFilter shownFilter_;
    QLineEdit* maximum_;
    QCheckBox* onlyUnbilled_;
    QCheckBox* onlyUnfinished_;
    CListCtrlPlus2* list_;
    // The list's font as the states show it.
    QFont plainFont_;
    QFont boldFont_;
    QFont struckFont_;
    QFont boldStruckFont_;
};
