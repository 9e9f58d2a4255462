// kestrovan-cli stats: the turnover and article statistics of the housing
// authority, read without changing the workspace.
#include <cstdio>

#include "catalogs/Statistics.h"
#include "db/DbError.h"
#include "main/cli_commands.h"

// Settings are loaded only to find the database path. The CSV bytes go to stdout unchanged,
// without passing through printLine. Otherwise the column headings and then every row are printed
// tab-separated. A DbError gives exit code 1.
int runStats(CliContext& context, const StatisticsRequest& request, bool csv) {
    context.loadConfiguration();
    StatisticsResult result;
    try {
        result = Statistics::run(context.config.databasePath(), request);
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    if (csv) {
        const QByteArray bytes = Statistics::csv(result);
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        return 0;
    }
    QStringList headings;
    for (const StatisticsColumn& column : result.columns) {
        headings.append(column.heading);
    }
    printLine(headings.join(QLatin1Char('\t')));
    for (const QStringList& row : result.rows) {
        printLine(row.join(QLatin1Char('\t')));
    }
    return 0;
}
