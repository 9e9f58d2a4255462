#pragma once

#include <QString>
#include <optional>

#include "document/CQuabexDoc.h"

class DbConnection;

// The customers (Kunden) and their construction sites (Baustellen). Works on
// the connection of the operation it is part of, so that a save stores its
// site inside its own transaction.
class CustomerRegister {
  public:
    explicit CustomerRegister(DbConnection& connection);

    // The customer block of the customer with this Index; nothing when there
    // is none.
    std::optional<CustomerBlock> customer(int index);

    // Stores a customer with its address block (Kopf) and returns its Index,
    // the insert's own id.
    int insertCustomer(const CustomerBlock& customer, const QString& kopf);

    // The Index of the customer's site of this name; 0 when there is none.
    int findSite(int indexKunde, const QString& baustelle);

    // Stores a site of the customer and returns its Index, the insert's own
    // id. Its BaustellenKennzahl is Index_Kunde × 10000 + Index.
    int insertSite(int indexKunde, const QString& kunde, const QString& baustelle);

  private:
    DbConnection& connection_;
};
