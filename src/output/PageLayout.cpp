#include "output/PageLayout.h"

#include <QPaintDevice>
#include <vector>

#include "app/ConfigStore.h"
#include "common/UserPrompts.h"
#include "document/CQuabexDoc.h"
#include "output/PaymentCode.h"
#include "output/PdfExport.h"

using Key = FormFile::Key;

namespace {

bool isBreak(const Row& row) {
    return row.is(RowType::AutoUmbruch) || row.is(RowType::ManuellerUmbruch);
}

}  // namespace

FormPageLayouter::FormPageLayouter(const ConfigStore& config, UserPrompts& prompts,
                                   DeviceFactory factory)
    : config_(config),
      prompts_(prompts),
      ownReader_(std::make_unique<FormFileReader>(config, prompts)),
      reader_(*ownReader_),
      factory_(std::move(factory)) {}

FormPageLayouter::FormPageLayouter(const ConfigStore& config, UserPrompts& prompts,
                                   FormFileReader& reader, DeviceFactory factory)
    : config_(config), prompts_(prompts), reader_(reader), factory_(std::move(factory)) {}

FormPageLayouter::~FormPageLayouter() = default;

bool FormPageLayouter::openDevice() {
    if (device_ == nullptr) {
        device_ = factory_ ? factory_() : PdfExport::makeDevice(QString());
        text_ = device_ != nullptr ? std::make_unique<PageText>(device_.get()) : nullptr;
    }
    return device_ != nullptr;
}

void FormPageLayouter::layout(CQuabexDoc& doc) {
    if (!reader_.read(doc.header) || !openDevice()) {
        return;
    }
    const FormFile& form = reader_.form();
    const bool automatic = !doc.header.seitenumbruecheNurManuell;
    const qreal firstPageTop = form.length(Key::VorschubErsteSeite);
    const qreal nextPageTop = form.length(Key::VorschubErsteZeile);
    const qreal limit = form.length(Key::SeiteHoehe) - form.length(Key::UntererRand);

    RowPainter measure(form, *text_, doc.header.mwst, config_.value(ConfigKey::Waehrung));
    // The sums are not calculated yet: the room for the payment code is kept
    // whenever the invoice is to have one, whatever its amount turns out.
    const int finalSum = doc.lastFinalSum();
    measure.setPaymentCode(PaymentCode::transfer(doc, config_).has_value());
    // The cursor below the row of this index placed at from.
    const auto below = [&](int index, qreal from) {
        const Row& row = doc.rows.at(index);
        if (row.is(RowType::ManuellerUmbruch)) {
            return nextPageTop;
        }
        qreal to = measure.place(row, from);
        if (index == finalSum) {
            to = measure.placePaymentCode(to);
        }
        // The end text follows the final sum.
        if (row.is(RowType::Endsumme)) {
            to = measure.placeEndText(to);
        }
        return to;
    };

    // The rows are rebuilt in one pass rather than inserted one by one: a
    // document of thousands of rows is laid out after every edit.
    QList<Row> laidOut;
    laidOut.reserve(doc.rows.size() + doc.rows.size() / 8 + 1);
    std::vector<int> newIndex(static_cast<size_t>(doc.rows.size()), -1);
    bool rowTooTall = false;
    qreal cursor = firstPageTop;
    measure.startPage();
    for (int i = 0; i < doc.rowCount(); ++i) {
        Row& row = doc.rows[i];
        if (row.is(RowType::AutoUmbruch)) {
            continue;  // automatic breaks are made afresh
        }
        if (automatic) {
            qreal next = below(i, cursor);
            if (next > limit) {
                // A row that already starts a page gains nothing from another
                // break before it: it stays, and the form file is suspect.
                const bool startsPage = laidOut.isEmpty() || isBreak(laidOut.constLast());
                if (!startsPage) {
                    laidOut.append(Row::structural(RowType::AutoUmbruch));
                    measure.startPage();
                    next = below(i, nextPageTop);
                }
                if (next > limit) {
                    rowTooTall = true;
                }
            }
            cursor = next;
            if (row.is(RowType::ManuellerUmbruch)) {
                measure.startPage();
            }
        }
        newIndex[static_cast<size_t>(i)] = static_cast<int>(laidOut.size());
        laidOut.append(std::move(row));
    }

    // A break row carries the number of the page it ends.
    int page = 1;
    QString pageText = QStringLiteral("1");
    for (Row& row : laidOut) {
        if (row.cell(Col::Seite) != pageText) {
            row.set(Col::Seite, pageText);
        }
        if (isBreak(row)) {
            pageText = QString::number(++page);
        }
    }

    const auto remap = [&](int index) {
        return index >= 0 && index < static_cast<int>(newIndex.size())
                   ? newIndex[static_cast<size_t>(index)]
                   : -1;
    };
    QList<int> selected;
    for (int index : doc.selectedRows) {
        if (remap(index) >= 0) {
            selected.append(remap(index));
        }
    }
    doc.selectedRows = selected;
    doc.selectionMark = remap(doc.selectionMark);
    doc.rows = std::move(laidOut);

    if (rowTooTall) {
        prompts_.message(
            QStringLiteral("Fehler bei der Berechnung der Seitenumbrüche. Ursache ist vermutlich "
                           "ein Fehler in der Formulardatei."));
    }
}
