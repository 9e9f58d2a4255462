// Transfer texts of any bytes: the rows taken apart give the same rows when
// written and taken apart again, and inserting them into a document appends
// one row each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzMain.h"
#include "app/ConfigStore.h"
#include "common/TextFile.h"
#include "common/UserPrompts.h"
#include "document/CombinationTransfer.h"
#include "document/DocumentEditor.h"
#include "document/DocumentType.h"

// The first line is the factor, the rest the transfer text.
using FuzzSetup::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetup::application();
    const QString input = TextFile::decode(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const qsizetype lineEnd = input.indexOf(QLatin1Char('\n'));
    const QString factor = lineEnd < 0 ? QString() : input.left(lineEnd);
    const QString text = lineEnd < 0 ? input : input.mid(lineEnd + 1);

    const QList<CombinationTransfer::Row> rows = CombinationTransfer::parse(text);
    check(CombinationTransfer::parse(CombinationTransfer::text(rows)) == rows);

    static const ConfigStore config;
    FixedPrompts prompts;
    CQuabexDoc doc;
    DocumentType::initializeNew(doc, config);
    doc.header.ww = false;
    DocumentEditor(doc, EditorContext{config, prompts}).insertCombination(text, factor);
    check(doc.rows.size() == rows.size());
    return 0;
}
