/*
 * Wraps the platform's file and folder choosers, turning a cancelled dialog into an empty optional
 * instead of an empty path.
 */
#include "gui/PathChoosers.h"

#include <QFileDialog>
#include <QUrl>

namespace PathChoosers {

std::optional<QString> openFile(QWidget* parent, const QString& current) {
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Öffnen"), current);
    // getOpenFileName returns an empty string when the user cancels.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<QString> folder(QWidget* parent, const QString& current) {
    const QUrl url = QFileDialog::getExistingDirectoryUrl(
        parent, QStringLiteral("Wählen Sie ein Verzeichnis"), QUrl::fromLocalFile(current));
    // A cancelled chooser returns an empty URL, which is not a local file and so counts as no
    // choice.
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    return url.toLocalFile();
}

}  // namespace PathChoosers
