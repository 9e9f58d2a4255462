#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "db/DbConnection.h"

// A surcharge group of the client as stored: fractions, 0.05 = 5 %.
struct SurchargeRates {
    double lohn = 0.0;
    double sonstiges = 0.0;
};

// A row of the client's price list PreiseWW.
struct PriceEntry {
    QString positionsnummer;
    QString kurztext;
    QString einheit;
    double lohn = 0.0;
    double sonstiges = 0.0;
    double ehPreis = 0.0;
    QDate datum;
};

// A row of the construction-cost index IndexWW.
struct CostIndexEntry {
    double indexLohn = 0.0;
    double indexSonstiges = 0.0;
    QDate datumVon;
    QDate datumBis;
};

// A row of the client's object list ObjektlisteWW.
struct ObjectEntry {
    QString objekt;
    QString adresse;
    int kd = 0;
    int gt = 0;
};

// A row of the client's orders AuftragslisteWW.
struct OrderEntry {
    int index = 0;
    QString auftragsnummer;
    int kd = 0;
    int gt = 0;
    QString auftragskennzahl;
    QString adresse;
    QString plz;
    QString auftragsbeschreibung;
    QDate auftragsdatum;
    QDate arbeitsbeginn;
    QString verantwortlicher;
    double auftragssumme = 0.0;
    bool storno = false;
    QDate datumFertig;
    bool fertigstellungsmeldung = false;
};

// The client's catalogs in the database, read through one connection that
// lives as long as this object (one operation).
class ClientCatalog {
  public:
    explicit ClientCatalog(const QString& databasePath);

    // The surcharge group of a district (KD) by its name, e.g. "01.05".
    std::optional<SurchargeRates> surcharge(int kd, const QString& group);
    // Whether the district has any surcharge group at all.
    bool hasSurchargeGroups(int kd);
    // The price-list row of a position number.
    std::optional<PriceEntry> price(const QString& positionsnummer);
    // The first cost-index row valid on the date.
    std::optional<CostIndexEntry> costIndex(const QDate& date);
    // The objects with this object code, in stored order.
    QList<ObjectEntry> objects(const QString& objekt);
    // The order with this key.
    std::optional<OrderEntry> order(int index);

    DbConnection& connection() { return connection_; }

  private:
    DbConnection connection_;
};
