// The database commands of the batch front end that work on locations
// rather than on the workspace: db copy.
#include "db/DatabaseCopy.h"
#include "db/DbError.h"
#include "main/cli_commands.h"

int runDbCopy(const QString& from, const QString& to, bool replace) {
    try {
        DatabaseCopy copy(from, to, DatabaseCopy::Options{replace});
        copy.run([](const QString& line) { printLine(line); });
    } catch (const DbError& error) {
        printError(error.text());
        return 1;
    }
    return 0;
}
