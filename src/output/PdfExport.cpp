#include "output/PdfExport.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include "app/ConfigStore.h"
#include "common/UserPrompts.h"
#include "document/CQuabexDoc.h"
#include "output/FormFile.h"
#include "output/PageRenderer.h"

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

QString write(const CQuabexDoc& doc, const QString& fileName, const ConfigStore& config) {
    CollectedMessages messages;
    FormFileReader reader(config, messages);
    if (!reader.read(doc.header)) {
        return messages.last;
    }
    const QString notWritten =
        QStringLiteral("Die PDF-Datei %1 konnte nicht geschrieben werden.").arg(fileName);
    std::unique_ptr<QPdfWriter> writer = makeDevice(fileName);
    writer->setTitle(doc.title().trimmed());
    QPainter painter;
    if (!painter.begin(writer.get())) {
        return notWritten;
    }
    PageRenderer renderer(config, reader);
    const int lastPage = PageRenderer::lastPage(doc);
    for (int page = 1; page <= lastPage; ++page) {
        if (page > 1) {
            writer->newPage();
        }
        if (!renderer.render(painter, doc, page, page == lastPage)) {
            painter.end();
            return messages.last;
        }
    }
    if (!painter.end()) {
        return notWritten;
    }
    return QString();
}

}  // namespace PdfExport
