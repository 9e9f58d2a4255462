#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "db/SqlDialect.h"

class DbConnection;

// The tables, columns and indexes of the business database. Declared types
// keep the names of the Windows database format (TEXT(15), CURRENCY, DATE,
// BIT, SHORT, ...), which older files carry, so the migration can check
// them; the dialect turns them into each engine's types. COUNTER marks the
// key that counts up.
namespace Schema {

struct Column {
    QString name;
    QString type;  // declared type; "COUNTER" marks the auto-increment key
};

struct Table {
    QString name;
    QList<Column> columns;
    QStringList indexes;  // complete CREATE INDEX statements
};

// Every table of a current database, in creation order.
const QList<Table>& tables();
const Table& table(const QString& name);

// The CREATE TABLE statement of a table.
QString createStatement(const Table& table, const SqlDialect& dialect);

// Every CREATE statement of a current database, in order.
QStringList statements(const SqlDialect& dialect);

// The column that counts up, empty for a table without one.
QString counterColumn(const Table& table);

// Runs statements() in one transaction when the file holds none of the schema's tables, checked
// again under the write lock so two programs opening a new file create it
// once. Whether it created them.
bool createWhereNone(DbConnection& connection);

// Stores one row of a table of this schema, its values by column name, and
// returns the insert's own id (0 for a table without a counter). A table or column that the schema
// does not know is refused with DbError, so names from a file never reach the SQL unchecked.
qint64 insert(DbConnection& connection, const QString& table, const QVariantMap& values);

}  // namespace Schema
