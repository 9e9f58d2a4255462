/*
 * Turns a document into PDF pages, either as a file on disk or as PDF/A-1b bytes in memory. Both
 * paths build a Pages object and read the document's form file before opening any output, so a
 * missing form is reported before a file is touched. Pages then puts a QPdfWriter on the device
 * and lets PrintJob::print draw page 1 to the last page. Errors come back as German texts, empty
 * on success, never as dialogs.
 */
#include "output/PdfExport.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QSaveFile>

#include "app/ConfigStore.h"
#include "common/TextFile.h"
#include "common/UserPrompts.h"
#include "document/CQuabexDoc.h"
#include "output/FormFile.h"
#include "output/PageRenderer.h"
#include "output/PrintJob.h"

namespace PdfExport {

namespace {

// A4 portrait without margins, so its printer offsets are 0.
void setUp(QPdfWriter& writer) {
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("Kestrovan"));
}

// Fills in only the file name; the %2 left open takes the reason later, as in failed.arg(refusal).
QString failedText(const QString& fileName) {
    return QStringLiteral("Die PDF-Datei %1 konnte nicht geschrieben werden: %2")
        .arg(QDir::toNativeSeparators(fileName));
}

// An export reports its problems as its result, not in message boxes: the
// form file's own message, or what went wrong while drawing.
class Pages {
  public:
    // messages_ is declared before reader_, so it already exists when reader_ is given it here;
    // swapping the two field declarations would hand the reader an object not yet constructed.
    Pages(const CQuabexDoc& doc, const ConfigStore& config)
        : doc_(doc), config_(config), reader_(config, messages_) {}

    // Reads the document's form file; its message when that fails.
    QString readForm() { return reader_.read(doc_.header) ? QString() : messages_.lastMessage; }

    QString draw(QIODevice& out, QPagedPaintDevice::PdfVersion version, const QString& fileName) {
        QString error;
        {
            // The writer lives only in this block, so it is destroyed before the caller commits or
            // cancels the output device.
            QPdfWriter writer(&out);
            setUp(writer);
            writer.setPdfVersion(version);
            writer.setTitle(doc_.title().trimmed());
            error =
                PrintJob::print(writer, doc_, config_, reader_, 1, PageRenderer::lastPage(doc_));
        }
        if (error.isEmpty()) {
            return QString();
        }
        // A message the form reader left while drawing is more telling than the generic sentence,
        // so it wins.
        return messages_.lastMessage.isEmpty() ? failedText(fileName).arg(error)
                                               : messages_.lastMessage;
    }

  private:
    const CQuabexDoc& doc_;
    const ConfigStore& config_;
    FixedPrompts messages_;
    FormFileReader reader_;
};

}  // namespace

std::unique_ptr<QPdfWriter> makeDevice(const QString& fileName) {
    auto writer = std::make_unique<QPdfWriter>(fileName);
    setUp(*writer);
    return writer;
}

QString suggestedPath(const CQuabexDoc& doc, const QString& folder) {
    // Without the replacement a title containing "/" would name a file in a subfolder.
    const QString name =
        doc.title().trimmed().replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".pdf");
    return QDir(folder).filePath(name);
}

QString write(const CQuabexDoc& doc, const QString& fileName, const ConfigStore& config) {
    Pages pages(doc, config);
    if (const QString error = pages.readForm(); !error.isEmpty()) {
        return error;
    }
    const QString failed = failedText(fileName);
    if (const QString refusal = TextFile::targetRefusal(fileName); !refusal.isEmpty()) {
        return failed.arg(refusal);
    }
    // Written beside the target and put in its place only when complete, so
    // a full disk leaves the old file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return failed.arg(TextFile::errorText(file));
    }
    if (const QString error = pages.draw(file, QPagedPaintDevice::PdfVersion_1_4, fileName);
        !error.isEmpty()) {
        // Discards the half-written copy; the target keeps its old content.
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) {
        return failed.arg(TextFile::errorText(file));
    }
    return QString();
}

QString drawArchival(const CQuabexDoc& doc, const QString& fileName, const ConfigStore& config,
                     QByteArray& pdf) {
    Pages pages(doc, config);
    if (const QString error = pages.readForm(); !error.isEmpty()) {
        return error;
    }
    // Cleared so the bytes hold only this PDF; fileName is used only in error texts.
    pdf.clear();
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    return pages.draw(buffer, QPagedPaintDevice::PdfVersion_A1b, fileName);
}

}  // namespace PdfExport
