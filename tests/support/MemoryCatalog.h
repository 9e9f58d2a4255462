/*
 * Implements CatalogLookup by linear search over public lists that a test fills directly; each
 * lookup scans in list order and, apart from objects(), returns the first match or nullopt.
 */
#pragma once

#include <QHash>
#include <QList>

#include "document/CatalogLookup.h"

// The client's catalogs as lists in memory, for tests of the logic that
// looks things up in them.
class MemoryCatalog : public CatalogLookup {
  public:
    // The surcharge groups of each district, by name.
    QHash<int, QHash<QString, SurchargeRates>> surcharges;
    QList<CostIndexEntry> costIndexes;
    QList<PriceEntry> prices;
    QList<ObjectEntry> objectList;
    QList<OrderEntry> orders;

    // An unknown district gives an empty hash, since QHash::value returns a default value.
    QHash<QString, SurchargeRates> surchargeGroups(int kd) override { return surcharges.value(kd); }

    std::optional<CostIndexEntry> costIndex(const QDate& date) override {
        for (const CostIndexEntry& entry : costIndexes) {
            // Both ends of the range count; when ranges overlap, the entry listed first wins.
            if (entry.datumVon <= date && date <= entry.datumBis) {
                return entry;
            }
        }
        return std::nullopt;
    }

    std::optional<PriceEntry> price(const QString& positionsnummer) override {
        for (const PriceEntry& entry : prices) {
            if (entry.positionsnummer == positionsnummer) {
                return entry;
            }
        }
        return std::nullopt;
    }

    QList<ObjectEntry> objects(const QString& objekt) override {
        // Unlike the other lookups this one keeps every match, in list order, and gives an empty
        // list for none.
        QList<ObjectEntry> found;
        for (const ObjectEntry& entry : objectList) {
            if (entry.objekt == objekt) {
                found.append(entry);
            }
        }
        return found;
    }

    std::optional<OrderEntry> order(int index) override {
        for (const OrderEntry& entry : orders) {
            if (entry.index == index) {
                return entry;
            }
        }
        return std::nullopt;
    }
};
