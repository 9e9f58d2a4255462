#pragma once

#include <QString>

#include "document/DocumentDialogs.h"
#include "gui/GuiPrompts.h"

class QWidget;

// The dialogs of the editing commands, shown modally over the parent.
class GuiDocumentDialogs : public DocumentDialogs {
  public:
    GuiDocumentDialogs(const QString& databasePath, QWidget* parent,
                       const QString& kombinationenFile);

    bool editPosition(PositionFields& fields) override;
    bool editText(QString& text) override;
    bool editPriceReduction(double& rate, QString& text) override;
    std::optional<int> chooseObject(const QStringList& lines) override;
    std::optional<int> chooseDocument() override;
    std::optional<LoadedPosition> loadPosition() override;
    bool editCustomer(CustomerFields& fields) override;
    bool editSite(SiteFields& fields) override;
    // The combinations of Kombinationen.txt, priced from the database.
    std::optional<CombinationChoice> chooseCombination() override;
    std::optional<QString> askCombinationName() override;
    // The folder last saved into is proposed again, also after a restart.
    std::optional<QString> choosePdfFile(const QString& proposedPath) override;
    std::optional<QString> chooseEInvoiceFile(const QString& proposedPath, bool pdf) override;

  private:
    QString databasePath_;
    QWidget* parent_;
    QString kombinationenFile_;
    GuiPrompts prompts_;
};
