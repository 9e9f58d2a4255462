/*
 * Wraps libcurl as an FTP client that keeps one logged-in connection across requests. Every
 * operation calls Private::begin, which resets the easy handle with the session's options and a
 * URL built from the current folder, then runs it through Private::perform on a multi handle that
 * holds the connection between requests. connect logs in and clears the folder and the TLS flag;
 * changeDirectory, list, get, put and remove then work below that folder. list keeps the raw bytes
 * of each listed name, so later requests address a file in the server's own encoding. A failure
 * that concerns one file comes back as false with a message, and a failed connection is thrown as
 * FtpError.
 */
#include "transfer/FtpSession.h"

#include <curl/curl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {

void initCurlOnce() {
    // A function-local static runs curl_global_init on the first call only, and C++ makes that
    // first initialisation thread-safe.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)result;
}

// Frees a list of FTP commands for CURLOPT_POSTQUOTE.
struct CommandList {
    curl_slist* list = nullptr;
    ~CommandList() { curl_slist_free_all(list); }
};

// Returning the full count tells libcurl that every byte was taken; any other value would end the
// request with CURLE_WRITE_ERROR.
size_t discardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

size_t appendToBuffer(char* data, size_t size, size_t count, void* buffer) {
    // Collects the name listing in the QByteArray given as WRITEDATA; list splits it into lines
    // afterwards.
    static_cast<QByteArray*>(buffer)->append(data, qsizetype(size * count));
    return size * count;
}

size_t writeToFile(char* data, size_t size, size_t count, void* file) {
    const qint64 written = static_cast<QFile*>(file)->write(data, qint64(size * count));
    // A short count, including 0 when the write fails, makes libcurl stop with CURLE_WRITE_ERROR,
    // which get reports as a problem with the local file.
    return written < 0 ? 0 : size_t(written);
}

size_t readFromFile(char* data, size_t size, size_t count, void* file) {
    const qint64 read = static_cast<QFile*>(file)->read(data, qint64(size * count));
    // CURL_READFUNC_ABORT ends the upload with CURLE_ABORTED_BY_CALLBACK, which put reports as a
    // local read error; 0 at the end of the file ends the upload normally.
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

// Failures that concern one file only; the connection is still good for
// the next one. Everything else means the server is unusable.
bool concernsOneFile(CURLcode code) {
    switch (code) {
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_UPLOAD_FAILED:
        case CURLE_QUOTE_ERROR:
        case CURLE_WRITE_ERROR:
        case CURLE_READ_ERROR:
        case CURLE_ABORTED_BY_CALLBACK:
        case CURLE_REMOTE_DISK_FULL:
        case CURLE_REMOTE_FILE_EXISTS:
        case CURLE_PARTIAL_FILE:
        case CURLE_FILESIZE_EXCEEDED:
            return true;
        // Time-outs, TLS and login failures land here, so fileRequest throws them as connection
        // errors.
        default:
            return false;
    }
}

bool hasControlCharacter(const QString& name) {
    for (const QChar c : name) {
        // Other_Control covers the C0 and C1 control characters, among them CR and LF.
        if (c.category() == QChar::Other_Control) {
            return true;
        }
    }
    return false;
}

// libcurl 7.87 up to 8.0 leaves the TLS layer off the data connection the
// server opens in active mode (curl issue 10666), and the transfer hangs
// until the time-out. With such a library an encrypted session moves its
// data passively.
bool activeTlsBroken() {
    const unsigned version = curl_version_info(CURLVERSION_NOW)->version_num;
    // version_num holds major, minor and patch in one byte each, so the range starts at 7.87.0 and
    // ends before 8.0.0; 8.0.0 itself counts as unaffected.
    return version >= 0x075700 && version < 0x080000;
}

// Names as the server sent them: UTF-8 where valid, else an 8-bit code
// page read as Latin-1 (the bytes are kept to address the file again).
QString decodeName(const QByteArray& raw) {
    // A fresh decoder on each call, so the error state of one name does not carry over to the
    // next.
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString name = utf8(raw);
    // One invalid UTF-8 sequence sends the whole name to Latin-1, which maps every byte to one
    // character, so no name is ever lost.
    return utf8.hasError() ? QString::fromLatin1(raw) : name;
}

}  // namespace

struct FtpSession::Private {
    FtpSettings settings;
    CURLM* multi = nullptr;  // holds the open connection between requests
    CURL* curl = nullptr;
    // libcurl writes the text of the last failure here; begin clears it, and detail falls back to
    // curl_easy_strerror when it stays empty.
    char curlText[CURL_ERROR_SIZE] = {};
    // Segments relative to the login folder; changeDirectory sets them only after the server
    // accepted the folder, and connect clears them.
    QStringList folder;  // the current folder below the login folder
    // Decoded name to the bytes the server listed, from the latest list only; rawName sends any
    // other name as UTF-8.
    QHash<QString, QByteArray> rawNames;
    // Empty unless setProgress was called; followProgress then leaves libcurl's progress reports
    // off.
    std::function<void(qint64, qint64)> progress;
    bool uploading = false;
    // The last reported count; -1 makes the first report pass, even one of 0 bytes.
    qint64 reported = -1;
    // What the server answered to the last command: PROT P accepted means
    // commands and data run over TLS.
    QByteArray lastCommand;
    // Set by watchDialogue and cleared by connect; begin reads it to choose between active and
    // passive data connections.
    bool encrypted = false;

    ~Private() { close(); }

    void close() {
        // perform always takes the easy handle out of the multi handle again, so the two can be
        // freed one after the other here.
        if (curl) {
            curl_easy_cleanup(curl);
            curl = nullptr;
        }
        if (multi) {
            curl_multi_cleanup(multi);  // says QUIT and closes the connection
            multi = nullptr;
        }
    }

    // Runs the request prepared by begin(). Like curl_easy_perform, but it
    // looks at the request at least every 20 ms: libcurl 7.88 at times
    // leaves a passive data connection unopened until its next look, which
    // curl_easy_perform takes only after a second.
    CURLcode perform() {
        // A request that cannot be added is reported as CURLE_FAILED_INIT, and the handle is not
        // removed afterwards.
        if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
            return CURLE_FAILED_INIT;
        }
        int running = 1;
        // curl_multi_perform moves the request on, and curl_multi_poll waits at most 20 ms for
        // socket activity; an error from either ends the loop while running is still above 0.
        while (running > 0) {
            if (curl_multi_perform(multi, &running) != CURLM_OK ||
                (running > 0 && curl_multi_poll(multi, nullptr, 0, 20, nullptr) != CURLM_OK)) {
                break;
            }
        }
        // A loop that broke off gives CURLE_RECV_ERROR, which concernsOneFile does not list, so
        // callers treat it as a failed connection.
        CURLcode result = running > 0 ? CURLE_RECV_ERROR : CURLE_OK;
        int queued = 0;
        // The DONE message carries the request's real result. Reading every queued message leaves
        // none behind for the next request.
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
                result = message->data.result;
            }
        }
        // Removing the handle keeps the connection in the multi handle's cache for the next begin.
        curl_multi_remove_handle(multi, curl);
        return result;
    }

    // Port 0 stands for the FTP default 21 in messages; folderUrl then leaves the port out and
    // libcurl uses its own default.
    int port() const { return settings.port == 0 ? 21 : settings.port; }
    QString place() const {
        return QStringLiteral("%1:%2").arg(settings.host.trimmed()).arg(port());
    }

    QByteArray rawName(const QString& name) const { return rawNames.value(name, name.toUtf8()); }

    QByteArray folderUrl(const QStringList& segments) const {
        QByteArray host = settings.host.trimmed().toUtf8();
        // An IPv6 literal such as ::1 becomes [::1], so its colons are not read as the port
        // separator.
        if (host.contains(':') && !host.startsWith('[')) {
            host = '[' + host + ']';
        }
        QByteArray url = "ftp://" + host;
        if (settings.port != 0) {
            url += ':' + QByteArray::number(settings.port);
        }
        url += '/';
        for (const QString& segment : segments) {
            // Each segment is percent-encoded, so a folder "a b" becomes a%20b; the closing "/"
            // makes libcurl treat the URL as a folder.
            url += QUrl::toPercentEncoding(segment) + '/';
        }
        return url;
    }
    QByteArray fileUrl(const QString& name) const {
        // QByteArray::toPercentEncoding encodes the stored bytes as they are, so a name listed in
        // an 8-bit code page goes back to the server byte for byte.
        return folderUrl(folder) + rawName(name).toPercentEncoding();
    }

    // Starts a request: the options of the session on a handle reset from
    // the last request. The connection stays open in the multi handle, so
    // the login happens once.
    void begin(const QByteArray& url) {
        initCurlOnce();
        // The handles are made once and reused, which keeps the login across requests.
        if (!multi) {
            multi = curl_multi_init();
        }
        if (!curl) {
            curl = curl_easy_init();
        }
        if (!multi || !curl) {
            throw FtpError(QStringLiteral("Die FTP-Bibliothek lässt sich nicht starten."));
        }
        // The reset clears the previous request's options, such as NOBODY, UPLOAD or POSTQUOTE,
        // but not the connection held by the multi handle.
        curl_easy_reset(curl);
        curlText[0] = '\0';
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlText);
        // libcurl copies string options when they are set, so the temporary arrays from toUtf8 may
        // end with the statement.
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_USERNAME, settings.user.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, settings.password.toUtf8().constData());
        // Runs off the GUI thread: time-outs without signals.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // "-" makes the server connect back to the address of the control connection (active
        // mode); without it libcurl stays passive. encrypted comes from earlier replies, so it is
        // still false during connect, which opens no data connection.
        if (!settings.passive && !(encrypted && activeTlsBroken())) {
            curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
        }
        curl_easy_setopt(curl, CURLOPT_USE_SSL, useSsl());
        // Peer verification checks the certificate chain, and host check 2 requires the
        // certificate to name the host.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Without a file of its own, libcurl uses its default set of certificate authorities.
        if (!settings.caFile.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_CAINFO, QFile::encodeName(settings.caFile).constData());
        }
        // At least 1 second, since 0 turns these limits off in libcurl: a setting of 0 becomes a
        // 1-second limit.
        const long connectLimit = std::max(1, settings.connectTimeoutSeconds);
        const long stallLimit = std::max(1, settings.stallTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectLimit);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, stallLimit);
        // How long an active-mode transfer waits for the server to connect back, in milliseconds.
        curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, stallLimit * 1000L);
        // Less than 1 byte per second over stallLimit seconds ends the transfer with
        // CURLE_OPERATION_TIMEDOUT.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallLimit);
        // Requests without a body still write the file's facts as text.
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
        // The dialogue with the server, only to learn whether TLS is in use.
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, watchDialogue);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        // libcurl calls the debug function only in verbose mode.
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    }

    static int watchDialogue(CURL*, curl_infotype type, char* data, size_t size, void* self) {
        Private* d = static_cast<Private*>(self);
        if (type == CURLINFO_HEADER_OUT) {
            // The command word and its first letter of argument are enough
            // (and keep the password out).
            d->lastCommand = QByteArray(data, qsizetype(std::min<size_t>(size, 6))).toUpper();
        } else if (type == CURLINFO_HEADER_IN && size > 0 && data[0] == '2' &&
                   d->lastCommand == "PROT P") {
            d->encrypted = true;
        }
        // A debug callback must return 0.
        return 0;
    }

    long useSsl() const {
        switch (settings.encryption) {
            case FtpSettings::Encryption::None:
                return CURLUSESSL_NONE;
            case FtpSettings::Encryption::WhenOffered:
                return CURLUSESSL_TRY;
            case FtpSettings::Encryption::Required:
                break;
        }
        // Required, and any value outside the three cases, demands TLS for commands and data.
        return CURLUSESSL_ALL;
    }

    void followProgress(bool upload) {
        if (!progress) {
            return;
        }
        // Chooses which pair of counters reportProgress passes on, and clears the count left from
        // the last transfer.
        uploading = upload;
        reported = -1;
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }

    static int reportProgress(void* self, curl_off_t downTotal, curl_off_t downDone,
                              curl_off_t upTotal, curl_off_t upDone) {
        Private* d = static_cast<Private*>(self);
        // libcurl passes 0 as the total while the size is unknown.
        const qint64 done = d->uploading ? upDone : downDone;
        const qint64 total = d->uploading ? upTotal : downTotal;
        // libcurl calls this function often with unchanged counts; only a changed count reaches
        // the callback.
        if (done != d->reported) {
            d->reported = done;
            d->progress(done, total);
        }
        return 0;
    }

    long responseCode() const {
        long code = 0;
        // Stays 0 when the server has not answered.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    QString detail(CURLcode code) const {
        return curlText[0] != '\0' ? QString::fromLocal8Bit(curlText)
                                   : QString::fromUtf8(curl_easy_strerror(code));
    }

    FtpError connectionError(CURLcode code) const {
        const QString prefix =
            QStringLiteral("Die Verbindung zu %1 ist fehlgeschlagen: ").arg(place());
        const QString why = detail(code);
        switch (code) {
            case CURLE_PEER_FAILED_VERIFICATION:
                // The TLS library's message is searched to tell a certificate made out for another
                // name from one whose issuer is not trusted.
                if (why.contains(QLatin1String("target host name"))) {
                    return FtpError(prefix +
                                    QStringLiteral("Das Zertifikat des Servers gilt nicht für "
                                                   "%1 (%2). Tragen Sie unter FTPServer den "
                                                   "Namen ein, auf den es ausgestellt ist.")
                                        .arg(settings.host.trimmed(), why));
                }
                return FtpError(
                    prefix +
                    QStringLiteral("Das Zertifikat des Servers wurde nicht anerkannt (%1). Tragen "
                                   "Sie unter FTPZertifikat die Zertifikatsdatei der Stelle ein, "
                                   "die das Zertifikat des Servers ausgestellt hat.")
                        .arg(why));
            case CURLE_SSL_CACERT_BADFILE:
                return FtpError(prefix + QStringLiteral("Die Zertifikatsdatei %1 (FTPZertifikat) "
                                                        "lässt sich nicht lesen (%2).")
                                             .arg(settings.caFile, why));
            case CURLE_USE_SSL_FAILED:
                return FtpError(prefix +
                                QStringLiteral("Der Server bietet keine Verschlüsselung (TLS) an, "
                                               "FTPVerschluesselung=2 verlangt sie (%1). Darf ohne "
                                               "Verschlüsselung übertragen werden, setzen Sie "
                                               "FTPVerschluesselung auf 1 oder 0.")
                                    .arg(why));
            case CURLE_SSL_CONNECT_ERROR:
                return FtpError(prefix + QStringLiteral("Die verschlüsselte Verbindung kam nicht "
                                                        "zustande (%1). Prüfen Sie "
                                                        "FTPVerschluesselung und FTPZertifikat.")
                                             .arg(why));
            case CURLE_LOGIN_DENIED:
                return FtpError(prefix + QStringLiteral("Die Anmeldung als %1 wurde abgelehnt "
                                                        "(%2). Prüfen Sie Benutzername und "
                                                        "Passwort.")
                                             .arg(settings.user, why));
            case CURLE_COULDNT_RESOLVE_HOST:
                return FtpError(prefix + QStringLiteral("Der Server ist unbekannt (%1).").arg(why));
            case CURLE_COULDNT_CONNECT:
                return FtpError(
                    prefix + QStringLiteral("Der Server nimmt keine Verbindung an (%1).").arg(why));
            case CURLE_OPERATION_TIMEDOUT:
            case CURLE_FTP_ACCEPT_TIMEOUT:
                return FtpError(prefix +
                                QStringLiteral("Der Server antwortet nicht (%1).").arg(why));
            default:
                return FtpError(prefix + why);
        }
    }

    // A request that must succeed for the connection to be any use.
    void require(CURLcode code) const {
        if (code != CURLE_OK) {
            // Throws, so no caller goes on with a connection that does not work.
            throw connectionError(code);
        }
    }

    // A request about one file: true when it worked, false with the reason
    // when only this file failed; throws when the connection failed.
    bool fileRequest(CURLcode code, const QString& name, QString* error) const {
        if (code == CURLE_OK) {
            return true;
        }
        if (!concernsOneFile(code)) {
            throw connectionError(code);
        }
        QString text;
        switch (code) {
            case CURLE_REMOTE_FILE_NOT_FOUND:
                text = QStringLiteral("Die Datei %1 gibt es auf dem Server nicht (%2).");
                break;
            case CURLE_REMOTE_ACCESS_DENIED:
                text = QStringLiteral("Der Server verweigert den Zugriff auf %1 (%2).");
                break;
            default:
                text = QStringLiteral("Die Übertragung von %1 ist fehlgeschlagen (%2).");
                break;
        }
        // error may be null when the caller wants no message.
        if (error) {
            *error = text.arg(name, detail(code));
        }
        return false;
    }
};

namespace {

// Lets a failing check set the message and return false in one statement.
bool fail(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
    return false;
}

// A name that cannot go into an FTP command (a line break would end it).
bool usableRemoteName(const QString& name, QString* error) {
    // Unlike isSafeName, a "/" passes here; only names that would break the command line are
    // stopped.
    if (name.isEmpty() || hasControlCharacter(name)) {
        return fail(
            error, QStringLiteral("Der Dateiname %1 ist auf dem Server nicht zulässig.").arg(name));
    }
    return true;
}

// A file beside the download's target that takes the bytes until they are
// complete; removed unless it became the target.
class PartFile {
  public:
    explicit PartFile(const QString& target) {
        const QFileInfo info(target);
        // Up to 16 random names, since NewOnly refuses a name that already exists; if all of them
        // fail, the file stays closed and get reports it.
        for (int attempt = 0; attempt < 16 && !file_.isOpen(); ++attempt) {
            // The dot hides the file, and eight hex digits follow, such as .nkv.csv.1a2b3c4d.part.
            file_.setFileName(info.dir().filePath(
                QStringLiteral(".%1.%2.part")
                    .arg(info.fileName())
                    .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
            file_.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        }
    }
    ~PartFile() {
        if (!kept_) {
            // A failed download leaves no part file behind.
            file_.close();
            file_.remove();
        }
    }
    QFile& file() { return file_; }
    // Never replaces a file that appeared in the meantime.
    bool keepAs(const QString& target) {
        file_.close();
        // QFile::rename fails when the target already exists; kept_ then stays false and the
        // destructor removes the part file.
        kept_ = file_.rename(target);
        return kept_;
    }

  private:
    QFile file_;
    bool kept_ = false;
};

}  // namespace

FtpSession::FtpSession(const FtpSettings& settings) : d_(std::make_unique<Private>()) {
    d_->settings = settings;
}

FtpSession::~FtpSession() = default;

void FtpSession::connect() {
    // Without a host no URL can be built, so the check comes before any request.
    if (d_->settings.host.trimmed().isEmpty()) {
        throw FtpError(QStringLiteral("Es ist kein FTP-Server angegeben (FTPServer)."));
    }
    d_->encrypted = false;
    // A request without a body on the login folder only logs in; a failure throws through require.
    d_->begin(d_->folderUrl({}));
    d_->folder.clear();
    curl_easy_setopt(d_->curl, CURLOPT_NOBODY, 1L);
    d_->require(d_->perform());
}

bool FtpSession::changeDirectory(const QString& folder) {
    // Empty segments are dropped, so "a//b/" gives a and b, and "/" gives the login folder.
    const QStringList segments = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    d_->begin(d_->folderUrl(segments));
    curl_easy_setopt(d_->curl, CURLOPT_NOBODY, 1L);
    QString ignored;
    // A folder the server refuses returns false without a message; a failed connection throws.
    if (!d_->fileRequest(d_->perform(), folder, &ignored)) {
        return false;
    }
    d_->folder = segments;
    return true;
}

QList<RemoteFile> FtpSession::list(const QString& mask) {
    QByteArray names;
    d_->begin(d_->folderUrl(d_->folder));
    // Asks for names only (NLST), one per line.
    curl_easy_setopt(d_->curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(d_->curl, CURLOPT_WRITEFUNCTION, appendToBuffer);
    curl_easy_setopt(d_->curl, CURLOPT_WRITEDATA, &names);
    const CURLcode code = d_->perform();
    // Some servers answer an empty folder with "450/550 No files found".
    const long answer = d_->responseCode();
    // Only this combination means an empty folder; every other failure throws.
    if (code == CURLE_FTP_COULDNT_RETR_FILE && (answer == 450 || answer == 550)) {
        names.clear();
    } else {
        d_->require(code);
    }

    // A case-blind wildcard: "*.csv" also matches NKV.CSV, and an empty mask matches every name.
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(
                                         mask.isEmpty() ? QStringLiteral("*") : mask),
                                     QRegularExpression::CaseInsensitiveOption);
    QList<RemoteFile> files;
    // Names from an earlier listing no longer map to raw bytes.
    d_->rawNames.clear();
    for (QByteArray raw : names.split('\n')) {
        // Servers end their lines with CRLF or LF; the CR is removed so it does not become part of
        // the name.
        if (raw.endsWith('\r')) {
            raw.chop(1);
        }
        if (raw.isEmpty()) {
            continue;
        }
        RemoteFile file;
        file.name = decodeName(raw);
        // A "/" in a name is no folder here: "../x.csv" matches "*.csv" and
        // reaches the caller, who refuses it with a status entry.
        QString matched = file.name;
        matched.replace(QLatin1Char('/'), QLatin1Char('_'));
        if (!pattern.match(matched).hasMatch()) {
            continue;
        }
        // Unsafe names are stored as well, so rawName returns their real bytes.
        d_->rawNames.insert(file.name, raw);
        if (!isSafeName(file.name)) {
            // Listed for the caller to refuse; never sent back to the server.
            files.append(file);
            continue;
        }
        // The time (MDTM) and size (SIZE) of one file; a folder has neither.
        d_->begin(d_->fileUrl(file.name));
        curl_easy_setopt(d_->curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(d_->curl, CURLOPT_FILETIME, 1L);
        QString notAFile;
        // A folder or an unreadable entry fails for this file only and is left out; a failed
        // connection throws out of list.
        if (!d_->fileRequest(d_->perform(), file.name, &notAFile)) {
            continue;
        }
        curl_off_t time = -1;
        curl_off_t size = -1;
        curl_easy_getinfo(d_->curl, CURLINFO_FILETIME_T, &time);
        curl_easy_getinfo(d_->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        // -1 means the server gave no time; modified then stays invalid, and isRemoteNewer does
        // not fetch a file whose copy exists.
        if (time >= 0) {
            file.modified = QDateTime::fromSecsSinceEpoch(time, Qt::UTC);
        }
        // -1 when the server did not give a size.
        file.size = size;
        files.append(file);
    }
    return files;
}

bool FtpSession::get(const QString& remoteName, const QString& localPath, QString* error) {
    if (!usableRemoteName(remoteName, error)) {
        return false;
    }
    const QFileInfo target(localPath);
    // exists follows links and is false for a link without a target, so isSymLink also refuses
    // such a link.
    if (target.exists() || target.isSymLink()) {
        return fail(error, QStringLiteral("Die Datei %1 gibt es schon.").arg(localPath));
    }
    PartFile part(localPath);
    if (!part.file().isOpen()) {
        return fail(error, QStringLiteral("Die Datei %1 lässt sich nicht anlegen: %2")
                               .arg(localPath, part.file().errorString()));
    }

    d_->begin(d_->fileUrl(remoteName));
    curl_easy_setopt(d_->curl, CURLOPT_FILETIME, 1L);
    curl_easy_setopt(d_->curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(d_->curl, CURLOPT_WRITEDATA, &part.file());
    d_->followProgress(false);
    const CURLcode code = d_->perform();
    // Checked before fileRequest, so a local write failure names the local file and its error
    // instead of the transfer.
    if (code == CURLE_WRITE_ERROR) {
        return fail(error, QStringLiteral("Die Datei %1 lässt sich nicht schreiben: %2")
                               .arg(localPath, part.file().errorString()));
    }
    if (!d_->fileRequest(code, remoteName, error)) {
        return false;
    }

    curl_off_t time = -1;
    curl_easy_getinfo(d_->curl, CURLINFO_FILETIME_T, &time);
    // Flushing before the time is set keeps buffered writes from changing the modification time
    // afterwards.
    if (!part.file().flush()) {
        return fail(error, QStringLiteral("Die Datei %1 lässt sich nicht schreiben: %2")
                               .arg(localPath, part.file().errorString()));
    }
    // The file keeps the server's time, which isRemoteNewer compares against on the next update.
    if (time >= 0) {
        part.file().setFileTime(QDateTime::fromSecsSinceEpoch(time, Qt::UTC),
                                QFileDevice::FileModificationTime);
    }
    if (!part.keepAs(localPath)) {
        return fail(error, QStringLiteral("Die Datei %1 lässt sich nicht anlegen: %2")
                               .arg(localPath, part.file().errorString()));
    }
    return true;
}

bool FtpSession::put(const QString& localPath, const QString& remoteName, QString* error) {
    if (!usableRemoteName(remoteName, error)) {
        return false;
    }
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(error, QStringLiteral("Die Datei %1 lässt sich nicht lesen: %2")
                               .arg(localPath, file.errorString()));
    }
    // The size is taken before the upload and compared with what the server stored afterwards.
    const qint64 size = file.size();

    d_->begin(d_->fileUrl(remoteName));
    curl_easy_setopt(d_->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d_->curl, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(d_->curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(d_->curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    d_->followProgress(true);
    const CURLcode code = d_->perform();
    // These two codes come from readFromFile, so the local file's error is shown.
    if (code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_READ_ERROR) {
        return fail(error, QStringLiteral("Die Datei %1 lässt sich nicht lesen: %2")
                               .arg(localPath, file.errorString()));
    }
    if (!d_->fileRequest(code, remoteName, error)) {
        return false;
    }

    // Only the size the server has stored shows that the whole file arrived.
    d_->begin(d_->fileUrl(remoteName));
    curl_easy_setopt(d_->curl, CURLOPT_NOBODY, 1L);
    // A request without a body on the file asks for its size; a failure concerns this file only.
    if (!d_->fileRequest(d_->perform(), remoteName, error)) {
        return false;
    }
    curl_off_t stored = -1;
    curl_easy_getinfo(d_->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &stored);
    // -1 means the server did not answer the size request.
    if (stored != size) {
        return fail(error,
                    stored < 0
                        ? QStringLiteral("Der Server nennt die Größe von %1 nicht.").arg(remoteName)
                        : QStringLiteral("Der Server hat von %1 %2 statt %3 Bytes gespeichert.")
                              .arg(remoteName)
                              .arg(stored)
                              .arg(size));
    }
    return true;
}

bool FtpSession::remove(const QString& remoteName, QString* error) {
    if (!usableRemoteName(remoteName, error)) {
        return false;
    }
    // DELE after curl has changed into the current folder.
    const QByteArray command = "DELE " + d_->rawName(remoteName);
    // The list is freed when the function returns, after perform has used it.
    CommandList commands;
    commands.list = curl_slist_append(nullptr, command.constData());
    d_->begin(d_->folderUrl(d_->folder));
    curl_easy_setopt(d_->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(d_->curl, CURLOPT_POSTQUOTE, commands.list);
    // A refused DELE ends as CURLE_QUOTE_ERROR, which concernsOneFile turns into false with a
    // message.
    return d_->fileRequest(d_->perform(), remoteName, error);
}

void FtpSession::close() {
    // The next request creates fresh handles in begin and logs in again.
    d_->close();
}

bool FtpSession::encrypted() const {
    // True only after the server accepted PROT P since the last connect.
    return d_->encrypted;
}

void FtpSession::setProgress(std::function<void(qint64 done, qint64 total)> progress) {
    d_->progress = std::move(progress);
}

bool FtpSession::isSafeName(const QString& name) {
    // ".." anywhere in the name counts, so a..b.csv is refused as well as ../x.csv.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String("..")) &&
           !hasControlCharacter(name);
}
