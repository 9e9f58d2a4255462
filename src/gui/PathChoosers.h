#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The platform's choosers behind the "Durchsuchen" buttons: the chosen path,
// nothing when the user cancels.
namespace PathChoosers {

using Chooser = std::function<std::optional<QString>(QWidget* parent, const QString& current)>;

// The file-open dialog, starting where the current path points.
std::optional<QString> openFile(QWidget* parent, const QString& current);
// The folder chooser "Wählen Sie ein Verzeichnis". A choice without a path in
// the file system counts as none.
std::optional<QString> folder(QWidget* parent, const QString& current);

}  // namespace PathChoosers
