#pragma once

#include <QStringList>

#include "transfer/TransferReport.h"

// Records what a transfer or an import reports, in order.
class RecordingReport : public TransferReport {
  public:
    void status(const QString& text) override { entries.append(text); }
    void message(const QString& text) override { messages.append(text); }

    QStringList entries;
    QStringList messages;
};
