#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class ConfigStore;
class CQuabexDoc;
class QPainter;
class QRectF;

// The SEPA credit-transfer code ("GiroCode") printed beside the final sum of
// an invoice: a banking app that scans it fills in the transfer, so the
// customer types neither the IBAN nor the amount.
namespace PaymentCode {

// What the code asks the customer to transfer.
struct Transfer {
    QString bic;         // may be empty
    QString name;        // the payee, the firm
    QString iban;        // blanks allowed, they are removed
    QString amount;      // in euro, as printed: "1234.50"
    QString remittance;  // the text the payee sees, the invoice number
};

// An account or tax number as banks and tax offices write it: every kind of
// blank removed, upper case.
QString compact(const QString& number);

// Whether an IBAN (without blanks, upper case) has its country, its check
// digits right and a length a bank account can have.
bool ibanValid(const QString& iban);

// The longest payload that banking apps accept, in bytes.
constexpr int kMaxPayloadBytes = 331;

// The lines of the code, separated by "\n", as UTF-8: "BCD", version "002",
// character set "1" (UTF-8), "SCT", BIC, name (cut to 70 characters), IBAN
// (blanks removed, upper case), "EUR" and the amount, an empty purpose, an
// empty structured reference, and the remittance text (cut to 140
// characters); trailing empty lines are left out. Nothing when there is no
// valid IBAN or no name, or the amount is not between 0.01 and 999999999.99 with at
// most two decimals.
std::optional<QByteArray> payload(const Transfer& transfer);

// The transfer that pays an invoice: the gross amount of its last final sum
// exactly as printed, its title as remittance text, the firm's name, IBAN and
// BIC. Nothing for a quote, a document without final sum, a firm without
// IBAN, or a currency other than euro.
std::optional<Transfer> transfer(const CQuabexDoc& doc, const ConfigStore& config);

// The payload of the document's code; nothing where it gets none.
std::optional<QByteArray> payload(const CQuabexDoc& doc, const ConfigStore& config);

// The modules of a QR code at error correction level M, without the quiet
// zone around them.
class Symbol {
  public:
    // Nothing when the bytes do not fit into a QR code.
    static std::optional<Symbol> encode(const QByteArray& bytes);
    // The code of the document; nothing where it gets none.
    static std::optional<Symbol> of(const CQuabexDoc& doc, const ConfigStore& config);

    int size() const { return size_; }  // modules per side
    bool dark(int column, int row) const {
        return modules_[static_cast<size_t>(row * size_ + column)];
    }

  private:
    int size_ = 0;
    std::vector<bool> modules_;
};

// Modules of white that a reader needs around the code on each side.
constexpr int kQuietZone = 4;

// Draws the code as filled squares into the square given, which holds the
// quiet zone too: it is painted white first, so nothing beneath it (a form
// picture) can disturb the reading.
void draw(QPainter& painter, const Symbol& symbol, const QRectF& square);

}  // namespace PaymentCode
