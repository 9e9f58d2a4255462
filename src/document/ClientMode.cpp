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
    for (int i = 0; i < 5; ++i) {
        result.spezialinfo[static_cast<size_t>(i)] =
            config.value(QStringLiteral("SpezialinfoText%1").arg(i + 1));
    }
    result.zusatzinfo = config.value(QStringLiteral("ZusatzinfoText"));
    return result;
}

void apply(CQuabexDoc& doc, const ConfigStore& config) {
    doc.header.mwst = doc.header.ww ? config.mwstAlternativ() : config.mwst();
    doc.header.automatischerRabattAktiv = doc.header.ww;
}

}  // namespace ClientMode
