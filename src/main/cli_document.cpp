// The commands of the batch front end that work on one document.
#include <QFile>
#include <cstdio>

#include "db/DbError.h"
#include "document/DocumentEditor.h"
#include "document/DocumentJson.h"
#include "main/cli_commands.h"

namespace {

// Rows as cells 1 to 14 joined by tabs, then the three status texts.
void printDocument(const CQuabexDoc& doc) {
    for (const Row& row : doc.rows) {
        QStringList cells;
        for (int column = Col::Typ; column < Col::Count; ++column) {
            cells.append(row.cell(column));
        }
        printLine(cells.join(QLatin1Char('\t')));
    }
    printLine(doc.status.net);
    printLine(doc.status.gross);
    printLine(doc.status.siteSetup);
}

}  // namespace

int runRecalc(CliContext& context, const QString& file, bool asJson) {
    context.loadConfiguration();
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                       .arg(file, input.errorString()));
        return 1;
    }
    CQuabexDoc doc;
    const QString error = DocumentJson::read(input.readAll(), doc, context.config);
    if (!error.isEmpty()) {
        printError(QStringLiteral("%1: %2").arg(file, error));
        return 1;
    }
    DocumentEditor editor(doc, EditorContext{context.config, context.prompts, nullptr, nullptr});
    try {
        editor.recalculate();
    } catch (const DbError& dbError) {
        printError(dbError.text());
        return 1;
    }
    if (asJson) {
        std::fputs(DocumentJson::write(doc).constData(), stdout);
    } else {
        printDocument(doc);
    }
    return 0;
}
