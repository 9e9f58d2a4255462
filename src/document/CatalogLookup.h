#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// A surcharge group of the client as stored: fractions, 0.05 = 5 %.
struct SurchargeRates {
    double lohn = 0.0;
    double sonstiges = 0.0;

    bool operator==(const SurchargeRates& other) const = default;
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

// What the calculation and the editing commands look up in the client's
// catalogs. The program reads them from the database; tests hand in a list.
// Each call is one look-up; a failure to read throws (DbError in the program).
class CatalogLookup {
  public:
    virtual ~CatalogLookup() = default;

    // The surcharge groups of a district (KD) by their names ("01.05");
    // empty when the district has none.
    virtual QHash<QString, SurchargeRates> surchargeGroups(int kd) = 0;
    // The first cost-index row valid on the date.
    virtual std::optional<CostIndexEntry> costIndex(const QDate& date) = 0;
    // The price-list row of a position number.
    virtual std::optional<PriceEntry> price(const QString& positionsnummer) = 0;
    // The objects with this object code, in stored order.
    virtual QList<ObjectEntry> objects(const QString& objekt) = 0;
    // The order with this key.
    virtual std::optional<OrderEntry> order(int index) = 0;
};
