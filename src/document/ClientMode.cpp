/*
 * Derives what a document's client flag (ww) decides: the header labels, the VAT rate and whether
 * the automatic reduction is on. With the flag on, the labels are fixed texts and the
 * configuration is not read for them; without it, all six labels come from the configuration.
 */
#include "document/ClientMode.h"

#include "app/ConfigStore.h"
#include "document/CQuabexDoc.h"

namespace ClientMode {

Labels labels(bool ww, const ConfigStore& config) {
    Labels result;
    if (ww) {
        result.spezialinfo = {QStringLiteral("Dst.Nr."), QStringLiteral("Tag der Bestellung"),
                              QStringLiteral("Auftragsnummer"), QStringLiteral("Auftragskennzahl"),
                              QStringLiteral("Meldungsnummer")};
        result.zusatzinfo = QStringLiteral("Interne Ref.");
        return result;
    }
    const ConfigKey keys[] = {ConfigKey::SpezialinfoText1, ConfigKey::SpezialinfoText2,
                              ConfigKey::SpezialinfoText3, ConfigKey::SpezialinfoText4,
                              ConfigKey::SpezialinfoText5};
    // Labels are filled in key order, so configured text n becomes the label of Spezialinfo n.
    for (size_t i = 0; i < 5; ++i) {
        result.spezialinfo[i] = config.value(keys[i]);
    }
    result.zusatzinfo = config.value(ConfigKey::ZusatzinfoText);
    return result;
}

void apply(CQuabexDoc& doc, const ConfigStore& config) {
    // A client document takes the alternative rate and turns the automatic reduction on; clearing
    // the flag turns it off again on the next apply.
    doc.header.mwst = doc.header.ww ? config.mwstAlternativ() : config.mwst();
    doc.header.automatischerRabattAktiv = doc.header.ww;
}

}  // namespace ClientMode
