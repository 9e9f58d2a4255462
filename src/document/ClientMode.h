#pragma once

#include <QString>
#include <array>

class ConfigStore;
class CQuabexDoc;

// What the client flag of a document decides: the labels of the header
// fields, the VAT rate and the automatic reduction.
namespace ClientMode {

struct Labels {
    std::array<QString, 5> spezialinfo;  // labels of Spezialinfo1 ... Spezialinfo5
    QString zusatzinfo;
};

// The client's labels with the flag on, the configured ones without it.
Labels labels(bool ww, const ConfigStore& config);

// Sets the VAT rate field to the configured rate (MWSTAlternativ for a client
// document, MWST otherwise) and the automatic-reduction box to the flag.
void apply(CQuabexDoc& doc, const ConfigStore& config);

}  // namespace ClientMode
