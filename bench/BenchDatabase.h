#pragma once

// The engine a benchmark measures, as its first argument: 0 SQLite (a file
// in the benchmark's folder), 1 PostgreSQL (a new database on the server
// whose socket folder KESTROVAN_BENCH_PG_DIR names; scripts/pg-test-server.sh
// start FILE starts a throw-away one and writes the folder into FILE).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>

#include "app/ConfigStore.h"

namespace BenchDatabase {

inline const char* engineLabel(int engine) {
    return engine == 0 ? "SQLite" : "PostgreSQL";
}

// The database location of the engine, or empty (with the benchmark
// skipped) when PostgreSQL is asked for and no server is named.
inline QString location(benchmark::State& state, int engine, const QTemporaryDir& dir) {
    state.SetLabel(engineLabel(engine));
    if (engine == 0) {
        return dir.filePath(QStringLiteral("Kestrovan.sqlite"));
    }
    const QString folder = qEnvironmentVariable("KESTROVAN_BENCH_PG_DIR");
    if (folder.isEmpty()) {
        state.SkipWithError("KESTROVAN_BENCH_PG_DIR names no PostgreSQL server");
        return QString();
    }
    static int counter = 0;
    const QString name =
        QStringLiteral("kb_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(folder);
        admin.setDatabaseName(QStringLiteral("postgres"));
        admin.setUserName(QStringLiteral("kestrovan"));
        if (!admin.open() ||
            !QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name))) {
            state.SkipWithError("the PostgreSQL server cannot be reached");
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
    return QStringLiteral("postgresql://kestrovan@/%1?host=%2").arg(name, folder);
}

// Sets the configuration's database to the engine's.
inline bool useEngine(benchmark::State& state, int engine, const QTemporaryDir& dir,
                      ConfigStore& config) {
    const QString where = location(state, engine, dir);
    if (where.isEmpty()) {
        return false;
    }
    config.setValue(ConfigKey::Datenbank, where);
    return true;
}

}  // namespace BenchDatabase
