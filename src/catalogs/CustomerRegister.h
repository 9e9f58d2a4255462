#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "document/CQuabexDoc.h"

class DbConnection;

// A row of Kunden.
struct CustomerRecord {
    int index = 0;
    QString kundennummer;
    QString anrede;
    QString kunde;
    QString adresse;
    QString postleitzahl;
    QString uid;
    QString kopf;
    QString land;  // ISO country code; empty: the firm's country
    // The save counter when the record was read; -1: not read from the
    // register (overwriting then checks nothing).
    int version = -1;

    bool operator==(const CustomerRecord&) const = default;
};

// A row of Baustellen.
struct SiteRecord {
    int index = 0;
    int indexKunde = 0;
    QString kunde;
    QString baustelle;
    qint64 kennzahl = 0;  // BaustellenKennzahl: Index_Kunde × 10000 + Index

    bool operator==(const SiteRecord&) const = default;
};

// The customers (Kunden) and their construction sites (Baustellen). Works on
// the connection of the operation it is part of, so that a save stores its
// site inside its own transaction. Every value is bound.
class CustomerRegister {
  public:
    explicit CustomerRegister(DbConnection& connection);

    // The customer block of the customer with this Index; nothing when there
    // is none.
    std::optional<CustomerBlock> customer(int index);

    // The country code stored with the customer of this Index; empty when
    // none is stored or there is no such customer.
    QString country(int index);

    // The customers whose name contains the text, without regard to case
    // (all of them for an empty text), in ascending Index order.
    QList<CustomerRecord> search(const QString& text);
    // The customer with this number, compared as text; the first one stored
    // when several have it.
    std::optional<CustomerRecord> withNumber(const QString& kundennummer);

    // The next customer number: the highest number that reads as a whole
    // number, + 1 ("1" for none). Numbers such as "K7" do not count.
    QString nextKundennummer();

    // Stores a customer with its address block (Kopf) and returns its Index,
    // the insert's own id.
    int insertCustomer(const CustomerBlock& customer, const QString& kopf,
                       const QString& land = QString());
    // Stores the record as a new customer with the next number; the record
    // then holds the Index and number it was stored with.
    void insertNew(CustomerRecord& record);
    // Rewrites the customer with the record's Index and counts its save
    // counter up (the record then holds the new one). Gone when there is no
    // such customer (any more); ChangedElsewhere, writing nothing, when it
    // was saved after the record's version was read.
    enum class Update { Done, Gone, ChangedElsewhere };
    Update update(CustomerRecord& record);

    // The sites of a customer, in ascending Index order.
    QList<SiteRecord> sites(int indexKunde);

    // The Index of the customer's site of this name; 0 when there is none.
    int findSite(int indexKunde, const QString& baustelle);

    // Stores a site of the customer and returns its Index, the insert's own
    // id. Its BaustellenKennzahl is Index_Kunde × 10000 + Index.
    int insertSite(int indexKunde, const QString& kunde, const QString& baustelle);

  private:
    DbConnection& connection_;
};
