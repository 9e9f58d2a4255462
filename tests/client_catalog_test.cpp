// The client's catalogs, customers and sites as the database holds them.
#include <gtest/gtest.h>

#include "catalogs/ClientCatalog.h"
#include "catalogs/CustomerRegister.h"
#include "db/DbConnection.h"
#include "support/TempWorkspace.h"

namespace {

class ClientCatalogTest : public ::testing::TestWithParam<DbEngine> {
  protected:
    ClientCatalogTest() {
        DbConnection c(ws.database());
        for (const char* sql : {
                 "INSERT INTO AbschlaggruppenWW (KD_Nummer, GT_Nummer, Abschlaggruppe, "
                 "Abschlag_Lohn, Abschlag_Sonstiges) VALUES (12, 3, '01.05', -0.05, -0.10), "
                 "(12, 3, '02.01', 0.02, 0), (12, 4, '01.05', -0.99, -0.99), "
                 "(16, 1, '01.05', -0.01, 0)",
                 "INSERT INTO IndexWW (Index_Lohn, Index_Sonstiges, Datum_Von, Datum_Bis) VALUES "
                 "(2.45, 1.8, '2009-01-01', '2009-12-31'), (3.12, 2.5, '2010-01-01', "
                 "'2010-12-31')",
                 "INSERT INTO PreiseWW (Positionsnummer, Kurztext, Einheit, Lohn, Sonstiges, "
                 "EH_Preis, Datum) VALUES ('02.01010', 'Abbruch', 'm2', 18.6, 2.4, 21, "
                 "'2010-01-01')",
                 "INSERT INTO ObjektlisteWW (Objekt, Adresse, KD, GT) VALUES "
                 "('12-34,999', 'Gasse 5', 12, 3), ('12-34,567', 'Hauptstraße 1', 12, 3), "
                 "('12-34,999', 'Gasse 3', 12, 3)",
                 "INSERT INTO AuftragslisteWW (Auftragsnummer, KD, GT, Auftragskennzahl, Adresse, "
                 "PLZ, Auftragsdatum, Arbeitsbeginn, Verantwortlicher, Auftragssumme, Storno) "
                 "VALUES ('654321/12/3/T', 12, 3, '1234567-003-012', 'Hauptstraße 1', 1100, "
                 "'2010-02-01', '2010-02-08', 'Ing. Berger', 1234.9, 1)",
             }) {
            c.exec(QString::fromUtf8(sql));
        }
    }

    TempWorkspace ws{GetParam()};
};

TEST_P(ClientCatalogTest, SurchargeGroupsOfADistrict) {
    ClientCatalog catalog(ws.database());
    const QHash<QString, SurchargeRates> groups = catalog.surchargeGroups(12);
    // The district's first row of a group counts.
    EXPECT_EQ(groups, (QHash<QString, SurchargeRates>{{QStringLiteral("01.05"), {-0.05, -0.10}},
                                                      {QStringLiteral("02.01"), {0.02, 0.0}}}));
    EXPECT_TRUE(catalog.surchargeGroups(77).isEmpty());
    EXPECT_EQ(catalog.surcharge(16, QStringLiteral("01.05")), (SurchargeRates{-0.01, 0.0}));
    EXPECT_FALSE(catalog.surcharge(16, QStringLiteral("02.01")));
}

TEST_P(ClientCatalogTest, CostIndexValidOnADate) {
    ClientCatalog catalog(ws.database());
    const struct {
        QDate date;
        double lohn;  // 0: none
    } cases[] = {{QDate(2009, 12, 31), 2.45},
                 {QDate(2010, 1, 1), 3.12},
                 {QDate(2010, 12, 31), 3.12},
                 {QDate(2011, 1, 1), 0.0}};
    for (const auto& c : cases) {
        const std::optional<CostIndexEntry> entry = catalog.costIndex(c.date);
        EXPECT_EQ(entry ? entry->indexLohn : 0.0, c.lohn) << c.date.toString().toStdString();
    }
    EXPECT_EQ(catalog.costIndex(QDate(2010, 6, 1))->datumBis, QDate(2010, 12, 31));
}

TEST_P(ClientCatalogTest, PricesObjectsAndOrders) {
    ClientCatalog catalog(ws.database());
    const std::optional<PriceEntry> price = catalog.price(QStringLiteral("02.01010"));
    ASSERT_TRUE(price);
    EXPECT_EQ(price->kurztext, QStringLiteral("Abbruch"));
    EXPECT_EQ(price->ehPreis, 21.0);
    EXPECT_EQ(price->datum, QDate(2010, 1, 1));
    EXPECT_FALSE(catalog.price(QStringLiteral("99.99999")));

    // In stored order.
    QStringList addresses;
    for (const ObjectEntry& object : catalog.objects(QStringLiteral("12-34,999"))) {
        addresses.append(object.adresse);
    }
    EXPECT_EQ(addresses, (QStringList{"Gasse 5", "Gasse 3"}));

    const std::optional<OrderEntry> order = catalog.order(1);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->auftragsnummer, QStringLiteral("654321/12/3/T"));
    EXPECT_EQ(order->plz, QStringLiteral("1100"));
    EXPECT_EQ(order->auftragsdatum, QDate(2010, 2, 1));
    EXPECT_EQ(order->arbeitsbeginn, QDate(2010, 2, 8));
    EXPECT_EQ(order->auftragssumme, 1234.9);
    EXPECT_TRUE(order->storno);
    EXPECT_FALSE(catalog.order(2));
}

TEST_P(ClientCatalogTest, CustomersAndTheirSites) {
    DbConnection c(ws.database());
    CustomerRegister customers(c);
    const CustomerBlock huber{"7", "Herrn", "Franz \"Bau\" Huber", "Gasse 1", "1100 Wien", ""};
    const int first = customers.insertCustomer(huber, QStringLiteral("Herrn;Franz;"));
    const int second = customers.insertCustomer(huber, QString());
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(customers.customer(first), huber);
    EXPECT_FALSE(customers.customer(99));

    EXPECT_EQ(customers.findSite(second, QStringLiteral("Garage")), 0);
    const int site = customers.insertSite(second, huber.kunde, QStringLiteral("Garage"));
    EXPECT_EQ(customers.findSite(second, QStringLiteral("Garage")), site);
    EXPECT_EQ(customers.findSite(first, QStringLiteral("Garage")), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT BaustellenKennzahl FROM Baustellen")).toLongLong(),
              second * 10000LL + site);
}

INSTANTIATE_TEST_SUITE_P(Engines, ClientCatalogTest, kBothEngines, engineName);

}  // namespace
