#include "output/PdfExport.h"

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

namespace {

// An export reports its problems as its result, not in message boxes.

}  // namespace

namespace PdfExport {

namespace {

// A4 portrait without margins, so its printer offsets are 0.
void setUp(QPdfWriter& writer) {
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer.setCreator(QStringLiteral("Kestrovan"));
}

}  // namespace

std::unique_ptr<QPdfWriter> makeDevice(const QString& fileName) {
    auto writer = std::make_unique<QPdfWriter>(fileName);
    setUp(*writer);
    return writer;
}

QString suggestedPath(const CQuabexDoc& doc, const QString& folder) {
    const QString name =
        doc.title().trimmed().replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".pdf");
    return QDir(folder).filePath(name);
}

QString write(const CQuabexDoc& doc, const QString& fileName, const ConfigStore& config) {
    FixedPrompts messages;
    FormFileReader reader(config, messages);
    if (!reader.read(doc.header)) {
        return messages.lastMessage;
    }
    const QString failed = QStringLiteral("Die PDF-Datei %1 konnte nicht geschrieben werden: %2")
                               .arg(QDir::toNativeSeparators(fileName));
    if (const QString refusal = TextFile::targetRefusal(fileName); !refusal.isEmpty()) {
        return failed.arg(refusal);
    }
    // Written beside the target and put in its place only when complete, so
    // a full disk leaves the old file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return failed.arg(TextFile::errorText(file));
    }
    QString error;
    {
        QPdfWriter writer(&file);
        setUp(writer);
        writer.setTitle(doc.title().trimmed());
        error = PrintJob::print(writer, doc, config, reader, 1, PageRenderer::lastPage(doc));
    }
    if (!error.isEmpty()) {
        file.cancelWriting();
        return messages.lastMessage.isEmpty() ? failed.arg(error) : messages.lastMessage;
    }
    if (!file.commit()) {
        return failed.arg(TextFile::errorText(file));
    }
    return QString();
}

}  // namespace PdfExport
