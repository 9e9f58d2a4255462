#pragma once

#include <QString>
#include <optional>

#include "document/CatalogLookup.h"

class ConfigStore;

// The client's catalogs in the database. Every look-up opens its own
// connection, to the database the settings name at that moment.
class ClientCatalog : public CatalogLookup {
  public:
    explicit ClientCatalog(const QString& databasePath);
    // Follows the settings, so a changed database is used at once.
    explicit ClientCatalog(const ConfigStore& config);

    QHash<QString, SurchargeRates> surchargeGroups(int kd) override;
    std::optional<CostIndexEntry> costIndex(const QDate& date) override;
    std::optional<PriceEntry> price(const QString& positionsnummer) override;
    QList<ObjectEntry> objects(const QString& objekt) override;
    std::optional<OrderEntry> order(int index) override;

    // One surcharge group of a district.
    std::optional<SurchargeRates> surcharge(int kd, const QString& group);

  private:
    QString databasePath() const;

    QString databasePath_;
    const ConfigStore* config_ = nullptr;
};
