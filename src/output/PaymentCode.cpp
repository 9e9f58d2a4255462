#include "output/PaymentCode.h"

#include <qrencode.h>

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

#include "app/ConfigStore.h"
#include "document/CQuabexDoc.h"
#include "document/Calculation.h"

namespace PaymentCode {

namespace {

constexpr int kMaxNameCharacters = 70;
constexpr int kMaxRemittanceCharacters = 140;
constexpr long long kMaxCents = 99999999999LL;

// The code is line-based: line breaks and other control characters in a
// setting would shift every field after them.
QString oneLine(const QString& text) {
    QString line = text;
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            c = u' ';
        }
    }
    return line.simplified();
}

// The first characters of the text, counted as banking apps count them: a
// character outside the basic plane is one, not two.
QString firstCharacters(const QString& text, qsizetype count) {
    QList<uint> characters = text.toUcs4();
    if (characters.size() <= count) {
        return text;
    }
    characters.resize(count);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), count);
}

QString withoutLastCharacter(const QString& text) {
    return firstCharacters(text, text.toUcs4().size() - 1);
}

// A plain decimal with at most two decimals, in the range a transfer allows.
bool isTransferAmount(const QString& amount) {
    static const QRegularExpression plain(QStringLiteral("^(\\d{1,9})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch match = plain.match(amount);
    if (!match.hasMatch()) {
        return false;
    }
    const QString decimals = match.captured(2).leftJustified(2, u'0');
    const long long cents = match.captured(1).toLongLong() * 100 + decimals.toLongLong();
    return cents >= 1 && cents <= kMaxCents;
}

QByteArray joined(QStringList lines) {
    while (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    return lines.join(u'\n').toUtf8();
}

}  // namespace

QString compact(const QString& number) {
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    return QString(number).remove(blanks).toUpper();
}

bool ibanValid(const QString& iban) {
    static const QRegularExpression shape(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$"));
    if (!shape.match(iban).hasMatch()) {
        return false;
    }
    // The check digits: the number with its first four characters moved to
    // the end, letters as 10 to 35, leaves 1 when divided by 97.
    const QString moved = iban.mid(4) + iban.left(4);
    int rest = 0;
    for (QChar c : moved) {
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - 'A' + 10;
        rest = ((value >= 10 ? rest * 100 : rest * 10) + value) % 97;
    }
    return rest == 1;
}

std::optional<QByteArray> payload(const Transfer& transfer) {
    const QString iban = compact(transfer.iban);
    const QString bic = compact(transfer.bic);
    QString name = firstCharacters(oneLine(transfer.name), kMaxNameCharacters);
    QString remittance = firstCharacters(oneLine(transfer.remittance), kMaxRemittanceCharacters);
    if (!ibanValid(iban) || name.isEmpty() || !isTransferAmount(transfer.amount)) {
        return std::nullopt;
    }
    const auto lines = [&] {
        return QStringList{QStringLiteral("BCD"),
                           QStringLiteral("002"),
                           QStringLiteral("1"),
                           QStringLiteral("SCT"),
                           bic,
                           name,
                           iban,
                           QStringLiteral("EUR") + transfer.amount,
                           QString(),
                           QString(),
                           remittance};
    };
    // Umlauts take two bytes each: a long name and text may together pass the
    // limit, and then the text gives way first.
    QByteArray bytes = joined(lines());
    while (bytes.size() > kMaxPayloadBytes && !remittance.isEmpty()) {
        remittance = withoutLastCharacter(remittance);
        bytes = joined(lines());
    }
    while (bytes.size() > kMaxPayloadBytes && !name.isEmpty()) {
        name = withoutLastCharacter(name);
        bytes = joined(lines());
    }
    if (bytes.size() > kMaxPayloadBytes) {
        return std::nullopt;  // an IBAN or BIC far beyond any real one
    }
    return bytes;
}

std::optional<Transfer> transfer(const CQuabexDoc& doc, const ConfigStore& config) {
    const int finalSum = doc.lastFinalSum();
    const bool euro =
        config.value(ConfigKey::WaehrungISO).trimmed().compare(u"EUR", Qt::CaseInsensitive) == 0;
    if (!doc.header.rechnung || finalSum < 0 || !euro ||
        config.value(ConfigKey::IBAN).trimmed().isEmpty()) {
        return std::nullopt;
    }
    Transfer wanted;
    wanted.bic = config.value(ConfigKey::BIC);
    wanted.name = config.value(ConfigKey::Firmenname);
    wanted.iban = config.value(ConfigKey::IBAN);
    wanted.amount =
        Calculation::finalSumTexts(doc.rows.at(finalSum).cell(Col::Gesamt), doc.header.mwst).gross;
    wanted.remittance = doc.title();
    return wanted;
}

std::optional<QByteArray> payload(const CQuabexDoc& doc, const ConfigStore& config) {
    const std::optional<Transfer> wanted = transfer(doc, config);
    return wanted ? payload(*wanted) : std::nullopt;
}

// --- Symbol ---

std::optional<Symbol> Symbol::encode(const QByteArray& bytes) {
    // Version 0: the smallest code that holds the bytes.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()),
                          reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (code == nullptr || code->width <= 0) {
        return std::nullopt;
    }
    Symbol symbol;
    symbol.size_ = code->width;
    const size_t count = static_cast<size_t>(code->width) * static_cast<size_t>(code->width);
    symbol.modules_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // The lowest bit tells dark from light; the others say what the
        // module is part of.
        symbol.modules_[i] = (code->data[i] & 1) != 0;
    }
    return symbol;
}

std::optional<Symbol> Symbol::of(const CQuabexDoc& doc, const ConfigStore& config) {
    const std::optional<QByteArray> bytes = payload(doc, config);
    return bytes ? encode(*bytes) : std::nullopt;
}

// --- drawing ---

void draw(QPainter& painter, const Symbol& symbol, const QRectF& square) {
    const qreal module = square.width() / (symbol.size() + 2 * kQuietZone);
    const QPointF origin = square.topLeft() + QPointF(module, module) * kQuietZone;
    // One path for all modules, dark runs of a row as one rectangle: filled
    // at once, neighbouring squares show no seams between them.
    QPainterPath dark;
    dark.setFillRule(Qt::WindingFill);
    for (int row = 0; row < symbol.size(); ++row) {
        int column = 0;
        while (column < symbol.size()) {
            if (!symbol.dark(column, row)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < symbol.size() && symbol.dark(column, row)) {
                ++column;
            }
            dark.addRect(QRectF(origin.x() + start * module, origin.y() + row * module,
                                (column - start) * module, module));
        }
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.fillRect(square, Qt::white);
    painter.fillPath(dark, Qt::black);
    painter.restore();
}

}  // namespace PaymentCode
