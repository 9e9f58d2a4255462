#pragma once

#include <QString>
#include <QStringList>

#include "app/ConfigStore.h"
#include "app/Workspace.h"
#include "common/ConsolePrompts.h"

// Output of the batch front end: UTF-8 lines on stdout and stderr.
void printLine(const QString& text);
void printError(const QString& text);

// What every command of the batch front end starts from.
struct CliContext {
    Workspace workspace;
    ConsolePrompts prompts;
    ConfigStore config;
    bool konfigCreated = false;
    bool formulareRead = false;

    // Reads Konfig.txt (creating a missing one, message on stderr) and
    // Formulare.txt, as the program does at start.
    void loadConfiguration();
};

// Each command returns the exit code.
int runConfig(CliContext& context);
int runDbMigrate(CliContext& context);
int runCheck(CliContext& context);
int runInit(const QString& folder, bool demo);
int runRecalc(CliContext& context, const QString& file, bool asJson);
int runShow(CliContext& context, const QString& index, bool asJson);
int runXml(CliContext& context, const QString& index, const QString& out);
int runList(CliContext& context);
int runPdf(CliContext& context, const QString& source, const QString& out);
int runSave(CliContext& context, const QString& file, bool asNew, bool withXml);
