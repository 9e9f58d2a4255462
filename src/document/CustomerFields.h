#pragma once

#include <QString>

#include "document/HeadLines.h"

// What the customer dialog edits: one customer of Kunden with the five lines
// of its address block. The document hands them in and takes them back.
struct CustomerFields {
    int index = 0;  // 0: not stored yet
    QString kundennummer;
    QString anrede;
    QString kunde;
    QString adresse;
    QString postleitzahl;  // postcode and town
    QString uid;
    HeadLines::Lines lines;
    // With a manual head the lines are typed; without, they are the record's
    // fields in their order.
    bool manualHead = false;
    // The customer's country code; empty: the firm's country.
    QString land;
    // The save counter of the customer as read from the register; -1: not
    // read there.
    int version = -1;

    // Anrede, Kunde, Adresse, Postleitzahl, UID: the lines without a manual head.
    HeadLines::Lines recordLines() const;
    // Whether one of the first `count` lines differs from its field.
    bool linesDiffer(int count = 5) const;
    // The manual-head rule: without a manual head the lines are the record's.
    void applyManualHead();
    // The address block: the lines joined, each followed by ";".
    QString kopf() const { return HeadLines::join(lines); }

    bool operator==(const CustomerFields&) const = default;
};

// What the site dialog edits: a site of Baustellen and the customer it is
// chosen for. Everything but the site's name is only shown.
struct SiteFields {
    QString baustelle;
    int indexBaustelle = 0;
    QString kunde;
    int indexKunde = 0;
    qint64 kundennummer = 0;  // Kundennummer read as a number
    qint64 kennzahl = 0;      // BaustellenKennzahl

    bool operator==(const SiteFields&) const = default;
};
