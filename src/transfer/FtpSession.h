#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

// How to reach the client's FTP server.
struct FtpSettings {
    QString host;
    quint16 port = 21;  // 0: the protocol's default
    QString user;
    QString password;
    bool passive = false;  // active mode unless the setting FTPPassiv is on
    enum class Encryption {
        None = 0,         // plain FTP
        WhenOffered = 1,  // TLS (AUTH TLS) when the server offers it
        Required = 2,     // TLS or no transfer
    };
    Encryption encryption = Encryption::WhenOffered;
    QString caFile;  // certificates to verify the server with; empty: the system's
    // Limits that end a transfer with a dead or stalled server instead of
    // hanging: for the connection, and for any answer or data to come.
    int connectTimeoutSeconds = 15;
    int stallTimeoutSeconds = 20;
};

// A failure of the connection as a whole (not of a single file), with a
// German text that names the reason; a certificate that fails verification
// or a server without TLS where TLS is required names the setting to change.
class FtpError : public std::runtime_error {
  public:
    explicit FtpError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

// A file of a remote listing.
struct RemoteFile {
    QString name;
    QDateTime modified;  // UTC; invalid when the server does not tell
    qint64 size = -1;    // -1 when unknown
};

// One connection to the FTP server: login, the current remote folder, and
// the file operations in binary mode. Closed by close() or the destructor.
// Not for use from two threads at once.
// changeDirectory, get, put and remove report a failing file by their
// result; they throw FtpError when the connection itself fails (server gone
// or silent, TLS refused), so that a dead server ends the transfer once
// instead of once per file.
class FtpSession {
  public:
    explicit FtpSession(const FtpSettings& settings);
    ~FtpSession();

    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Logs in. Throws FtpError.
    void connect();
    // Makes the folder (relative to the login folder) the current one; false
    // when the server refuses, and the current folder (at first the login
    // folder) stays as it was.
    bool changeDirectory(const QString& folder);
    // The files of the current folder whose names match the mask ("*.csv",
    // compared without regard to case), with their modification times, in
    // the server's order; folders are left out. Names that fail isSafeName
    // are listed as they are, without time and size. Throws FtpError.
    QList<RemoteFile> list(const QString& mask);
    // Fetches a file into a local path that must not exist yet, then gives
    // the local file the server's modification time. On failure no local
    // file is left and error holds the reason.
    bool get(const QString& remoteName, const QString& localPath, QString* error);
    // Stores a local file under the remote name; true only when the server
    // then reports the file's full size.
    bool put(const QString& localPath, const QString& remoteName, QString* error);
    // Deletes a remote file.
    bool remove(const QString& remoteName, QString* error);
    void close();
    // Whether the server took TLS for commands and data; known after connect().
    bool encrypted() const;

    // Called with the bytes of the file being moved.
    void setProgress(std::function<void(qint64 done, qint64 total)> progress);

    // Whether a name from the server may become a local file name: no "/",
    // "\", "..", control character, and not empty.
    static bool isSafeName(const QString& name);

  private:
    struct Private;
    std::unique_ptr<Private> d_;
};
