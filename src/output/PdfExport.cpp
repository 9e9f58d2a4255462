#include "output/PdfExport.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>

#include "app/ConfigStore.h"
#include "common/UserPrompts.h"
#include "document/CQuabexDoc.h"
#include "output/FormFile.h"
#include "output/PageRenderer.h"
#include "output/PrintJob.h"

namespace {

// An export reports its problems as its result, not in message boxes.
class CollectedMessages : public UserPrompts {
  public:
    void message(const QString& text) override { last = text; }
    bool askYesNo(const QString&) override { return false; }
    Answer askYesNoCancel(const QString&) override { return Answer::Cancel; }
    int askThreeWay(const QString&, const QString&, const QString&, const QString&) override {
        return 2;
    }

    QString last;
};

}  // namespace

namespace PdfExport {

std::unique_ptr<QPdfWriter> makeDevice(const QString& fileName) {
    auto writer = std::make_unique<QPdfWriter>(fileName);
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer->setCreator(QStringLiteral("Kestrovan"));
    return writer;
}

QString suggestedPath(const CQuabexDoc& doc, const QString& folder) {
    const QString name =
        doc.title().trimmed().replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".pdf");
    return QDir(folder).filePath(name);
}

QString write(const CQuabexDoc& doc, const QString& fileName, const ConfigStore& config) {
    CollectedMessages messages;
    FormFileReader reader(config, messages);
    if (!reader.read(doc.header)) {
        return messages.last;
    }
    std::unique_ptr<QPdfWriter> writer = makeDevice(fileName);
    writer->setTitle(doc.title().trimmed());
    const QString error =
        PrintJob::print(*writer, doc, config, reader, 1, PageRenderer::lastPage(doc));
    if (!error.isEmpty()) {
        return messages.last.isEmpty()
                   ? QStringLiteral("Die PDF-Datei %1 konnte nicht geschrieben werden.")
                         .arg(fileName)
                   : messages.last;
    }
    return QString();
}

}  // namespace PdfExport
