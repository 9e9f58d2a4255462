#pragma once

#include <QString>
#include <functional>

#include "transfer/FtpSession.h"
#include "transfer/TransferReport.h"

class ConfigStore;

// Host and port of the server field: the text before the first ":" and the
// leading digits after it (0 without digits); port 21 without ":".
struct ServerAddress {
    QString host;
    quint16 port = 21;
};
ServerAddress SplitServerField(const QString& text);

// What a dialog holds to connect with: typed over the configured values for
// one transfer, never written back.
struct ConnectionValues {
    QString server;
    QString user;
    QString password;
};

// The settings to reach the server with: address and login as given, mode,
// encryption and certificates from the configuration.
FtpSettings connectionSettings(const ConfigStore& config, const ServerAddress& address,
                               const QString& user, const QString& password);

// Protokoll.txt in the protocol folder: one line per event, each opened,
// appended and closed at once, "dd.MM.yyyy HH:mm:ss - " in front, CR LF,
// Windows-1252.
class ProtocolLog {
  public:
    // The protocol folder of the configuration; the workspace when none is set.
    explicit ProtocolLog(const ConfigStore& config);
    explicit ProtocolLog(const QString& path) : path_(path) {}

    const QString& path() const { return path_; }
    // False when the line could not be written.
    bool append(const QString& text) const;
    // The same; the first line that cannot be written is said in the status
    // list, the others fail quietly.
    void append(const QString& text, TransferReport& report) const;

  private:
    QString path_;
    mutable bool failureReported_ = false;
};

// One transfer with the client's server: the connection opened, the steps
// run, the connection closed, with the status entries and protocol lines of
// each event. A failure of the connection is shown as "Fehler: …" and
// skips the remaining steps. A protocol that cannot be written never stops
// a transfer; the status list says so once.
class FtpTransfer {
  public:
    FtpTransfer(const ConfigStore& config, const ConnectionValues& values, TransferReport& report);

    // The orders dialog shows the error line in its status list too.
    void setErrorInStatus(bool on) { errorInStatus_ = on; }
    // Shorter limits for a test's server.
    void setTimeouts(int connectSeconds, int stallSeconds);

    // Runs the steps on the open connection. False when the connection
    // failed (before or during the steps).
    bool run(const std::function<void(FtpSession&)>& steps);

    // A status entry of a step.
    void status(const QString& text);
    // A status entry that also goes into the protocol.
    void result(const QString& text);
    // A line of the protocol only.
    void log(const QString& text);

    // Whether a name of the server's listing may become a local file name;
    // a name that may not is said in the status list.
    bool acceptsName(const QString& remoteName);
    // "Download name" and the file fetched into the local path; a failure is
    // reported with its reason. The caller reports the success.
    bool download(FtpSession& session, const QString& remoteName, const QString& localPath);

    TransferReport& report() { return report_; }
    const ServerAddress& address() const { return address_; }

  private:
    const ConfigStore& config_;
    ConnectionValues values_;
    TransferReport& report_;
    ServerAddress address_;
    ProtocolLog protocol_;
    bool errorInStatus_ = false;
    int connectTimeout_ = 15;
    int stallTimeout_ = 20;
};
