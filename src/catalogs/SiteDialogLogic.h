#pragma once

#include <QList>
#include <QString>

#include "catalogs/CustomerRegister.h"
#include "document/CustomerFields.h"

class UserPrompts;

// Everything the site dialog does, without the window: the customer list,
// the site list of the chosen customer, choosing either, and "Speichern",
// which stores a new site of the customer. Database errors are shown and
// change nothing.
class SiteDialogLogic {
  public:
    SiteDialogLogic(const SiteFields& fields, const QString& databasePath, UserPrompts& prompts);

    SiteFields& fields() { return fields_; }
    const SiteFields& fields() const { return fields_; }
    const QList<CustomerRecord>& customers() const { return customers_; }
    const QList<SiteRecord>& sites() const { return sites_; }

    // Opening: every customer, and the sites of the customer handed in.
    void open();
    // A double click on a customer: its sites.
    void chooseCustomer(int row);
    // A double click on a site.
    void chooseSite(int row);
    // "Speichern": the typed name as a new site of the customer; the fields
    // then show its Index and code. The site list stays as it is until the
    // customer is chosen again. False when nothing was stored.
    bool store();

  private:
    void loadSites();

    SiteFields fields_;
    QString databasePath_;
    UserPrompts& prompts_;
    QList<CustomerRecord> customers_;
    QList<SiteRecord> sites_;
};
