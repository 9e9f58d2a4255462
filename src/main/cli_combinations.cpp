// The commands of the batch front end for the combinations of Kombinationen.txt.
#include "catalogs/ClientCatalog.h"
#include "catalogs/CombinationFile.h"
#include "common/NumberText.h"
#include "common/TextFile.h"
#include "db/DbError.h"
#include "document/DocumentJson.h"
#include "document/DocumentType.h"
#include "main/cli_commands.h"
#include "output/DocumentController.h"

namespace {

// The combinations as the dialog lists them, priced from the price list.
std::optional<CombinationFile::Listing> readCombinations(CliContext& context,
                                                         CatalogLookup& catalog) {
    // The listing is read from the workspace's Kombinationen.txt, priced from a price list that
    // CombinationFile::priceList builds from the catalog. A non-empty error is printed and nothing
    // is returned, so each caller exits with 1 before printing or writing anything.
    const CombinationFile::Listing listing = CombinationFile::read(
        context.config.workspace().kombinationenFile(), CombinationFile::priceList(catalog));
    if (!listing.error.isEmpty()) {
        printError(listing.error);
        return std::nullopt;
    }
    return listing;
}

}  // namespace

int runCombinations(CliContext& context) {
    // The configuration is loaded before ClientCatalog is built from context.config, so the
    // catalog and the workspace path both come from the settings just read.
    context.loadConfiguration();
    ClientCatalog catalog(context.config);
    try {
        const std::optional<CombinationFile::Listing> listing = readCombinations(context, catalog);
        if (!listing) {
            return 1;
        }
        for (const CombinationFile::Block& block : listing->blocks) {
            // Each block gives one line: its name, a tab, then its price formatted to two decimal
            // places.
            printLine(block.name + QLatin1Char('\t') + NumberText::format(block.price, 2));
        }
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    return 0;
}

int runCombination(CliContext& context, const QString& name, const QString& factor,
                   const QString& out) {
    context.loadConfiguration();
    ClientCatalog catalog(context.config);
    try {
        const std::optional<CombinationFile::Listing> listing = readCombinations(context, catalog);
        if (!listing) {
            return 1;
        }
        // Names are compared exactly and the first block with that name is taken. With no match,
        // the command exits with 1.
        const auto block =
            std::find_if(listing->blocks.cbegin(), listing->blocks.cend(),
                         [&](const CombinationFile::Block& b) { return b.name == name; });
        if (block == listing->blocks.cend()) {
            printError(QStringLiteral("Es gibt keine Kombination \"%1\".").arg(name));
            return 1;
        }
        // The chosen block's body is priced again, from a fresh price list built from the same
        // catalog.
        const CombinationFile::Details details =
            CombinationFile::details(block->body, CombinationFile::priceList(catalog));
        // tooMany only prints a message. The command still goes on and writes the rows that
        // details holds.
        if (details.tooMany) {
            printError(CombinationFile::tooManyMessage());
        }
        // The rows "Neue Kombination" appends to a new, empty invoice.
        DocumentController controller(context.config, context.prompts);
        // The document is set up as a new one before the rows are inserted. The factor is passed
        // on as the text given.
        DocumentType::initializeNew(controller.document(), context.config);
        controller.editor().insertCombination(
            CombinationTransfer::text(CombinationFile::transferRows(details.rows)), factor);
        // writeDocumentJson prints its own error, so none is added here.
        if (!writeDocumentJson(controller.document(), out)) {
            return 1;
        }
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    return 0;
}
