#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class DocumentController;

// "Als E-Rechnung speichern..." (a Factur-X PDF: the printed pages with the
// CII XML inside) and "Als E-Rechnung (CII-XML) speichern..." (the XML
// alone), for a document window and the batch front end alike. The document
// is prepared as for printing (the question about a missing final sum, the
// calculation); one that cannot become a valid e-invoice is refused with
// everything it lacks.
class EInvoiceExport {
  public:
    explicit EInvoiceExport(DocumentController& controller);

    // With the file chosen in the dialog (the document's title proposed);
    // refusals and errors are told to the user. True when written.
    bool saveFacturX();
    bool saveXml();

    // Into this file, without dialogs. Returns a German error text (the
    // refusal, a missing form file, a failed write), empty on success.
    QString writeFacturX(const QString& fileName);
    QString writeXml(const QString& fileName);

  private:
    // The XML of the prepared document, or the reason there is none.
    std::optional<QByteArray> xml(QString& error);
    QString write(const QString& fileName, bool pdf);
    bool save(bool pdf);

    DocumentController& controller_;
};
