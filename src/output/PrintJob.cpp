/*
 * Paints a range of a document's pages onto any paged device with one painter, one PageRenderer
 * and the caller's form reader. The range is clamped to page 1 and the last page, so from 0 to 99
 * on a three-page document draws pages 1 to 3.
 */
#include "output/PrintJob.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include "document/CQuabexDoc.h"
#include "output/FormFile.h"
#include "output/PageRenderer.h"

namespace PrintJob {

QString print(QPagedPaintDevice& device, const CQuabexDoc& doc, const ConfigStore& config,
              FormFileReader& reader, int from, int to) {
    const int lastPage = PageRenderer::lastPage(doc);
    from = std::max(from, 1);
    to = std::min(to, lastPage);
    QPainter painter;
    if (!painter.begin(&device)) {
        return QStringLiteral("Das Ausgabegerät (Drucker oder Datei) kann nicht geöffnet werden.");
    }
    PageRenderer renderer(config, reader);
    for (int page = from; page <= to; ++page) {
        // The device starts on its first page, so newPage comes only between pages.
        if (page > from) {
            device.newPage();
        }
        if (!renderer.render(painter, doc, page, page == lastPage)) {
            painter.end();
            return QStringLiteral("Die Formulardatei für dieses Dokument fehlt: %1")
                .arg(reader.path(doc.header));
        }
    }
    if (!painter.end()) {
        return QStringLiteral("Der Druck konnte nicht abgeschlossen werden.");
    }
    return QString();
}

}  // namespace PrintJob
