/*
 * Keeps named combinations of positions in a text file, one block each: an empty line,
 * <Kombination>, a <Titel> line with the name, one line per entry and </Kombination>. Entries are
 * plain "number;quantity;" lines, <Text> lines, and <RegieLohn> or <RegieMaterial> lines whose
 * fields are also split by ";". blockLines turns table rows into a block and append adds it to the
 * end of the file. read walks the file, joins each block's entry lines into one body and sums a
 * price for it; details cuts a body back into nine-column rows, which transferRows maps on, and
 * remove deletes blocks by name. Prices come through a PriceLookup, which priceList builds around
 * a cache of catalog answers.
 */
#include "catalogs/CombinationFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>

#include "common/NumberText.h"
#include "common/TextFile.h"

namespace CombinationFile {

namespace {

using NumberText::format;

// read, details and remove find entries by these exact strings, so blocks written by blockLines
// and parsed here must use the same tags.
const QLatin1String kStart("<Kombination>");
const QLatin1String kEnd("</Kombination>");
const QLatin1String kTitle("<Titel>");
const QLatin1String kTitleEnd("</Titel>");
const QLatin1String kText("<Text>");
const QLatin1String kTextEnd("</Text>");
const QLatin1String kLabour("<RegieLohn>");
const QLatin1String kLabourEnd("</RegieLohn>");
const QLatin1String kMaterial("<RegieMaterial>");
const QLatin1String kMaterialEnd("</RegieMaterial>");

// Lines starting with "//" are skipped by read and by the title search in remove.
bool isComment(const QString& line) {
    return line.startsWith(QLatin1String("//"));
}

// Strips the title tags and any CR or LF but keeps other text on the line, so "<Titel>Bad</Titel>"
// gives "Bad".
QString titleOf(QString line) {
    return line.remove(kTitle)
        .remove(kTitleEnd)
        .remove(QLatin1Char('\n'))
        .remove(QLatin1Char('\r'));
}

// Blanks are trimmed and a decimal comma turned into a point before reading, so " 1,5 " is read as
// "1.5".
double quantityOf(const QString& text) {
    return NumberText::read(NumberText::commaToPoint(text.trimmed()));
}

// Keeps a multi-line text on one file line: CRs go and each LF becomes kLineBreakMark, which
// details turns back into LF.
QString storedText(QString text) {
    text.remove(QLatin1Char('\r'));
    return text.replace(QLatin1Char('\n'), kLineBreakMark);
}

// The fields of a time-and-material entry between its tags: the fields
// before the text, the text (which may hold ";"), the fields after it.
QStringList regieFields(const QString& inner, int before, int after) {
    QStringList parts = inner.split(QLatin1Char(';'));
    // The entry's closing ";" leaves one empty last part, dropped here so it is not taken as a
    // field.
    if (!parts.isEmpty() && parts.last().isEmpty()) {
        parts.removeLast();
    }
    // Short entries are padded with empty strings, so the result always has before + 1 + after
    // fields and the callers' at() calls stay in range.
    while (parts.size() < before + 1 + after) {
        parts.append(QString());
    }
    // With before 3 and after 1, "N;2;Stk;a;b;3,50;" leaves six parts once the empty one is
    // dropped and gives N, 2, Stk, "a;b" and 3,50.
    QStringList fields = parts.mid(0, before);
    fields.append(parts.mid(before, parts.size() - before - after).join(QLatin1Char(';')));
    fields.append(parts.mid(parts.size() - after));
    return fields;
}

// The text of a file that is written anew, CR LF after every line.
QString writeLines(const QString& path, const QByteArray& bytes) {
    // The parent folder is created first, so writing into a folder not made yet can succeed; the
    // result of TextFile::writeAtomically is passed back.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return TextFile::writeAtomically(path, bytes);
}

}  // namespace

// Only Position and Text rows are written; the leading empty string becomes the blank line before
// <Kombination>.
QStringList blockLines(const QString& name, const QList<Row>& rows) {
    QStringList lines = {QString(), kStart, kTitle + name + kTitleEnd};
    for (const Row& row : rows) {
        const bool position = row.is(RowType::Position);
        if (!position && !row.is(RowType::Text)) {
            continue;
        }
        const QString number = row.cell(Col::Pos);
        const QString quantity = row.cell(Col::Anzahl);
        // A Pos beginning with "99" is left out, whether the row is a position or a text.
        if (number.startsWith(QLatin1String("99"))) {
            continue;
        }
        // Rows whose Pos does not begin with "70": a position becomes "number;quantity;", a text
        // row a <Text> line with its own closing tag.
        if (!number.startsWith(QLatin1String("70"))) {
            lines.append(position ? number + QLatin1Char(';') + quantity + QLatin1Char(';')
                                  : kText + storedText(row.cell(Col::Text)) + kTextEnd);
            continue;
        }
        // A text row whose Pos begins with "70" is dropped; positions numbered so become Regie
        // entries.
        if (!position) {
            continue;
        }
        const QString text = storedText(row.cell(Col::Text));
        // Only "70.01020" is written as material with unit and Sonstiges price, e.g. quantity 2
        // and price 3,50 give <RegieMaterial>70.01020;2;Stk;text;3,50;</RegieMaterial>.
        if (number == QLatin1String("70.01020")) {
            lines.append(kMaterial +
                         QStringList{number, quantity, row.cell(Col::Einheit), text,
                                     row.cell(Col::Sonstiges)}
                             .join(QLatin1Char(';')) +
                         QLatin1Char(';') + kMaterialEnd);
        } else {
            // Every other Regie number is written as labour with number, quantity and text but no
            // price; details takes that price from the catalog.
            lines.append(kLabour + QStringList{number, quantity, text}.join(QLatin1Char(';')) +
                         QLatin1Char(';') + kLabourEnd);
        }
    }
    lines.append(kEnd);
    return lines;
}

// Appends the lines after the file's current bytes, read unchanged, and rewrites the whole file; a
// missing file starts empty, while one that exists but cannot be opened returns a German error and
// is not written.
QString append(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            return QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                .arg(QDir::toNativeSeparators(path), TextFile::errorText(existing));
        }
        bytes = existing.readAll();
    }
    return writeLines(path, bytes + TextFile::joinLines(lines));
}

PriceLookup priceList(CatalogLookup& catalog) {
    // The cache sits in a shared_ptr so every copy of the returned function shares it; misses are
    // stored too, so an unknown number reaches the catalog once. catalog is captured by reference
    // and must outlive the lookup.
    auto known = std::make_shared<QHash<QString, std::optional<PriceEntry>>>();
    return [&catalog, known](const QString& number) {
        const auto found = known->constFind(number);
        if (found != known->constEnd()) {
            return *found;
        }
        const std::optional<PriceEntry> entry = catalog.price(number);
        known->insert(number, entry);
        return entry;
    };
}

// A missing file and an unreadable one give different errors and no blocks; otherwise each block
// gets its body and a price summed line by line.
Listing read(const QString& path, const PriceLookup& price) {
    Listing listing;
    if (!QFileInfo::exists(path)) {
        listing.error = QStringLiteral("Datei %1 konnte nicht gefunden werden!")
                            .arg(QDir::toNativeSeparators(path));
        return listing;
    }
    const std::optional<QStringList> lines = TextFile::readLines(path);
    if (!lines) {
        listing.error = QStringLiteral("Datei %1 konnte nicht gelesen werden!")
                            .arg(QDir::toNativeSeparators(path));
        return listing;
    }
    bool open = false;
    Block block;
    for (const QString& line : *lines) {
        if (isComment(line)) {
            continue;
        }
        if (line.contains(kStart)) {
            open = true;
        }
        // A title line is taken even before <Kombination> and never becomes part of the body.
        if (line.contains(kTitle)) {
            block.name = titleOf(line);
            continue;
        }
        if (line.contains(kEnd)) {
            if (open) {
                // The <Kombination> line fell through into the body as well, so its tag is
                // stripped here.
                block.body.remove(kStart);
                // Prepending lists the blocks last-in-file first; a block never closed is not
                // listed.
                listing.blocks.prepend(block);
                block = Block();
                open = false;
            }
            continue;
        }
        // Lines between blocks, such as the blank line before each, are ignored.
        if (!open) {
            continue;
        }
        if (line.contains(kText)) {
            // Text entries carry no price; details skips the ";" added after them.
            block.body += line + QLatin1Char(';');
            continue;
        }
        block.body += line;
        // The line priced: blanks do not count.
        QString compact = line;
        // Blanks go only from the copy used for pricing; body keeps the line as written.
        compact.remove(QLatin1Char(' '));
        if (compact.startsWith(kMaterial)) {
            // With before 2 the unit and text merge into field 2, so f holds number, quantity,
            // "unit;text" and the Sonstiges price; 70.01020;2;Stk;text;3,50; adds 3.5 × 2 = 7.
            const QStringList f =
                regieFields(compact.mid(kMaterial.size()).remove(kMaterialEnd), 2, 1);
            block.price +=
                NumberText::read(NumberText::commaToPoint(f.at(3))) * quantityOf(f.at(1));
            continue;
        }
        // Labour and plain entries share this path: field 0 is the number and field 1 the
        // quantity, priced by the catalog's EH_Preis only when the quantity is positive; a number
        // the lookup does not know adds nothing.
        compact.remove(kLabour);
        const QStringList fields = compact.split(QLatin1Char(';'));
        const double quantity = quantityOf(fields.value(1));
        if (quantity > 0.0) {
            if (const std::optional<PriceEntry> entry = price(fields.value(0))) {
                block.price += entry->ehPreis * quantity;
            }
        }
    }
    return listing;
}

// Message for Details::tooMany, which details sets both past 100 rows and on an entry it cannot
// cut.
QString tooManyMessage() {
    return QStringLiteral("Mehr als 100 Elemente oder Fehler in Kombinationendatei");
}

// Walks body from the front, one entry at a time by its leading tag, and builds rows of nine
// columns: empty, number, quantity, unit, text, Lohn, Sonstiges, unit price and total.
Details details(const QString& body, const PriceLookup& price) {
    Details result;
    QStringView rest(body);
    // Cuts the entry up to and including the closing text, "" when missing.
    const auto entryUpTo = [&rest](QLatin1String closing) -> std::optional<QString> {
        const qsizetype end = rest.indexOf(closing);
        if (end < 0) {
            return std::nullopt;
        }
        QString entry = rest.left(end).toString();
        rest = rest.mid(end + closing.size());
        return entry;
    };
    while (!rest.isEmpty()) {
        // Checked before each entry, so up to 101 rows are built; tooMany is set only when body
        // still has more.
        if (result.rows.size() > 100) {
            result.tooMany = true;
            break;
        }
        // Material rows show Lohn 0.00 and the stored price as both Sonstiges and unit price;
        // quantity 2 at 3,50 gives a total of 2 × 3.5 = 7.
        if (rest.startsWith(kMaterial)) {
            const std::optional<QString> entry = entryUpTo(kMaterialEnd);
            // A missing closing tag ends the walk and is reported through tooMany.
            if (!entry) {
                result.tooMany = true;
                break;
            }
            const QStringList f = regieFields(entry->mid(kMaterial.size()), 3, 1);
            const QString quantity = NumberText::commaToPoint(f.at(1));
            const QString unitPrice = NumberText::commaToPoint(f.at(4).trimmed());
            result.rows.append({QString(), f.at(0), quantity, f.at(2),
                                QString(f.at(3)).replace(kLineBreakMark, QLatin1Char('\n')),
                                QStringLiteral("0.00"), unitPrice, unitPrice,
                                format(quantityOf(quantity) * NumberText::read(unitPrice), 2)});
            continue;
        }
        // Labour rows take unit and Lohn from the catalog, with Sonstiges 0.00 and Lohn as unit
        // price; an unknown number leaves unit and Lohn empty and costs 0.
        if (rest.startsWith(kLabour)) {
            const std::optional<QString> entry = entryUpTo(kLabourEnd);
            if (!entry) {
                result.tooMany = true;
                break;
            }
            const QStringList f = regieFields(entry->mid(kLabour.size()), 2, 0);
            const QString text = QString(f.at(2)).replace(kLineBreakMark, QLatin1Char('\n'));
            const std::optional<PriceEntry> entryPrice = price(f.at(0).trimmed());
            const double labour = entryPrice ? entryPrice->lohn : 0.0;
            result.rows.append({QString(), f.at(0), f.at(1),
                                entryPrice ? entryPrice->einheit : QString(), text,
                                entryPrice ? format(labour, 2) : QString(), QStringLiteral("0.00"),
                                format(labour, 2), format(quantityOf(f.at(1)) * labour, 2)});
            continue;
        }
        if (rest.startsWith(kText)) {
            // The text ends with its closing tag; a ";" inside it stays.
            const std::optional<QString> entry = entryUpTo(kTextEnd);
            if (!entry) {
                result.tooMany = true;
                break;
            }
            // Skips the ";" that read appends after every text line.
            if (rest.startsWith(QLatin1Char(';'))) {
                rest = rest.mid(1);
            }
            // Text rows show kDash in every value column.
            const QString dash = kDash;
            result.rows.append({QString(), QString(), dash, dash,
                                entry->mid(kText.size()).replace(kLineBreakMark, QLatin1Char('\n')),
                                dash, dash, dash, dash});
            continue;
        }
        // A plain entry needs two ";": the number before the first, the quantity before the
        // second; without them the walk stops.
        const qsizetype numberEnd = rest.indexOf(QLatin1Char(';'));
        const qsizetype quantityEnd =
            numberEnd < 0 ? -1 : rest.indexOf(QLatin1Char(';'), numberEnd + 1);
        if (quantityEnd < 0) {
            result.tooMany = true;
            break;
        }
        const QString number = rest.left(numberEnd).toString().trimmed();
        const double quantity =
            quantityOf(rest.mid(numberEnd + 1, quantityEnd - numberEnd - 1).toString());
        rest = rest.mid(quantityEnd + 1);
        // Only numbers the catalog knows become rows, with the quantity shown to three decimals;
        // unknown ones are dropped without a mark.
        if (const std::optional<PriceEntry> entry = price(number)) {
            result.rows.append({QString(), number, format(quantity, 3), entry->einheit,
                                entry->kurztext, format(entry->lohn, 2),
                                format(entry->sonstiges, 2), format(entry->ehPreis, 2),
                                format(quantity * entry->ehPreis, 2)});
        }
    }
    return result;
}

// Maps detail columns 1, 2, 3, 5, 6, 4 and 7 into a transfer row in that order, dropping the empty
// first column and the total; value() gives an empty string for a short row.
QList<CombinationTransfer::Row> transferRows(const QList<QStringList>& detailRows) {
    QList<CombinationTransfer::Row> rows;
    for (const QStringList& r : detailRows) {
        rows.append(
            {r.value(1), r.value(2), r.value(3), r.value(5), r.value(6), r.value(4), r.value(7)});
    }
    return rows;
}

// Removes every block whose title equals name and rewrites the file even when no block matched.
QString remove(const QString& path, const QString& name) {
    const std::optional<QStringList> read = TextFile::readLines(path);
    if (!read) {
        return QStringLiteral("Datei %1 konnte nicht gelesen werden!")
            .arg(QDir::toNativeSeparators(path));
    }
    // Of two equal empty lines in a row one goes: blocks removed before
    // leave their empty line behind.
    QStringList lines;
    for (qsizetype i = 0; i < read->size(); ++i) {
        if (i > 0 && read->at(i).isEmpty() && read->at(i - 1).isEmpty()) {
            continue;
        }
        lines.append(read->at(i));
    }
    QList<bool> removed(lines.size(), false);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (isComment(line) || !line.contains(kTitle) || titleOf(line) != name) {
            continue;
        }
        qsizetype last = i;
        // A block without a closing line is removed to the end of the file.
        while (last < lines.size() && !lines.at(last).startsWith(kEnd)) {
            ++last;
        }
        // Starts one line above the title, at the <Kombination> line blockLines writes, but leaves
        // the blank line before it for the next call's collapsing; "", <Kombination>,
        // <Titel>A</Titel>, "1;2;", </Kombination> keeps only "".
        for (qsizetype k = std::max<qsizetype>(0, i - 1); k <= last && k < lines.size(); ++k) {
            removed[k] = true;
        }
        // The search goes on after the removed block, so a later block of the same name is removed
        // as well.
        i = last;
    }
    QStringList kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!removed.at(i)) {
            kept.append(lines.at(i));
        }
    }
    return writeLines(path, TextFile::joinLines(kept));
}

}  // namespace CombinationFile
