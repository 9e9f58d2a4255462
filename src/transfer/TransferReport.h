#pragma once

#include <QString>

// Where a transfer or an import reports to: the status list of its dialog
// (or the lines of the batch front end), message boxes the user confirms,
// and the bytes of the file being moved. The window receives these from the
// thread the transfer runs in.
class TransferReport {
  public:
    virtual ~TransferReport() = default;

    // One entry of the status list.
    virtual void status(const QString& text) = 0;
    // A message the user confirms before the transfer goes on ("Fehler: …").
    virtual void message(const QString& text) = 0;
    // Bytes of the current file moved so far, of total (0 when unknown).
    virtual void progress(qint64 done, qint64 total) {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }
};
