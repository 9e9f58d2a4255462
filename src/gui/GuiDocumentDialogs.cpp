/*
 * Runs the dialogs of the editing commands. Each method builds its dialog on the stack and runs it
 * modally with exec. Only when the dialog is accepted does it copy the result back into the
 * caller's fields or return it. On cancel the caller's values stay as they were and the optional
 * results are empty. The database path, parent and combinations file given to the constructor are
 * passed on to the dialogs, and one GuiPrompts on the same parent serves all of them. Both
 * save-file choices share one output folder remembered in QSettings.
 */
#include "gui/GuiDocumentDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QSettings>

#include "catalogs/ClientCatalog.h"
#include "catalogs/CombinationFile.h"
#include "gui/Baustellen.h"
#include "gui/Kombinationen.h"
#include "gui/Kundenansicht.h"
#include "gui/Objektwahl.h"
#include "gui/PositionLaden.h"
#include "gui/Positionsansicht.h"
#include "gui/Rabattansicht.h"
#include "gui/Zwischentextansicht.h"

// prompts_ gets the same parent, so its notices go to the status bar of that widget's main window.
GuiDocumentDialogs::GuiDocumentDialogs(const QString& databasePath, QWidget* parent,
                                       const QString& kombinationenFile)
    : databasePath_(databasePath),
      parent_(parent),
      kombinationenFile_(kombinationenFile),
      prompts_(parent) {}

// fields is both input and output: the dialog starts from it, and it is overwritten only on OK.
bool GuiDocumentDialogs::editPosition(PositionFields& fields) {
    Positionsansicht dialog(fields, databasePath_, prompts_, parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    fields = dialog.fields();
    return true;
}

bool GuiDocumentDialogs::editText(QString& text) {
    Zwischentextansicht dialog(text, parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    text = dialog.text();
    return true;
}

bool GuiDocumentDialogs::editPriceReduction(double& rate, QString& text) {
    Rabattansicht dialog(rate, text, prompts_, parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    rate = dialog.rate();
    text = dialog.text();
    return true;
}

std::optional<int> GuiDocumentDialogs::chooseObject(const QStringList& lines) {
    Objektwahl dialog(lines, parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosen();
}

std::optional<int> GuiDocumentDialogs::chooseDocument() {
    // PositionLaden is also used by loadPosition; Mode::Document makes it pick a whole document,
    // and chosenDocument gives its number.
    PositionLaden dialog(databasePath_, PositionLaden::Mode::Document, prompts_, parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosenDocument();
}

namespace {

// A file to write, in the folder written into last time.
std::optional<QString> chooseOutputFile(QWidget* parent, const QString& title,
                                        const QString& proposedPath, const QString& filter) {
    // One key serves every output file, so PDF and e-invoice saves share it: an XML saved into one
    // folder makes that folder the next PDF's proposal too.
    const QString key = QStringLiteral("Ausgabe/PdfOrdner");
    QSettings settings;
    const QString lastFolder = settings.value(key).toString();
    const QFileInfo proposed(proposedPath);
    // The remembered folder is used only while it still exists as a directory, otherwise the
    // proposed path's folder. Only the proposed file name is kept, so with last folder "/out" and
    // proposal "/tmp/R-12.pdf" the dialog opens on "/out/R-12.pdf".
    const QString folder = !lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()
                               ? lastFolder
                               : proposed.absolutePath();
    const QString fileName = QFileDialog::getSaveFileName(
        parent, title, QDir(folder).filePath(proposed.fileName()), filter);
    // An empty name means the dialog was cancelled; the remembered folder then stays unchanged.
    if (fileName.isEmpty()) {
        return std::nullopt;
    }
    // The folder of the name actually chosen is stored, not that of the proposal.
    settings.setValue(key, QFileInfo(fileName).absolutePath());
    return fileName;
}

}  // namespace

std::optional<QString> GuiDocumentDialogs::choosePdfFile(const QString& proposedPath) {
    return chooseOutputFile(parent_, QStringLiteral("Als PDF speichern"), proposedPath,
                            QStringLiteral("PDF-Dateien (*.pdf)"));
}

std::optional<QString> GuiDocumentDialogs::chooseEInvoiceFile(const QString& proposedPath,
                                                              bool pdf) {
    // pdf chooses between a PDF e-invoice and a CII-XML one; only title and filter differ.
    return pdf ? chooseOutputFile(parent_, QStringLiteral("Als E-Rechnung speichern"), proposedPath,
                                  QStringLiteral("PDF-Dateien (*.pdf)"))
               : chooseOutputFile(parent_, QStringLiteral("Als E-Rechnung (CII-XML) speichern"),
                                  proposedPath, QStringLiteral("XML-Dateien (*.xml)"));
}

std::optional<LoadedPosition> GuiDocumentDialogs::loadPosition() {
    // Mode::Position makes the same dialog hand over one position through takenPosition.
    PositionLaden dialog(databasePath_, PositionLaden::Mode::Position, prompts_, parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.takenPosition();
}

bool GuiDocumentDialogs::editCustomer(CustomerFields& fields) {
    Kundenansicht dialog(fields, databasePath_, prompts_, parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    fields = dialog.fields();
    return true;
}

bool GuiDocumentDialogs::editSite(SiteFields& fields) {
    Baustellen dialog(fields, databasePath_, prompts_, parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    fields = dialog.fields();
    return true;
}

std::optional<CombinationChoice> GuiDocumentDialogs::chooseCombination() {
    // The lookup refers to the catalog, which lives as long as the dialog.
    ClientCatalog catalog(databasePath_);
    Kombinationen dialog(kombinationenFile_, CombinationFile::priceList(catalog), prompts_,
                         parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // take sets the choice just before accepting, so an accepted dialog always has one.
    return dialog.choice();
}

std::optional<QString> GuiDocumentDialogs::askCombinationName() {
    bool ok = false;
    const QString name =
        QInputDialog::getText(parent_, QStringLiteral("Kestrovan"),
                              QStringLiteral("Bitte wählen Sie einen Namen für diese Kombination"),
                              QLineEdit::Normal, QString(), &ok);
    // ok is false only when the input was cancelled; an empty name confirmed with OK is returned
    // as an empty string, not as nullopt.
    if (!ok) {
        return std::nullopt;
    }
    return name;
}
