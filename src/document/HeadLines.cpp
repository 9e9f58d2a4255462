/*
 * Converts between the stored Kopf string and its five lines. split stops at the first missing ";"
 * and leaves the remaining lines empty, so "a;b" gives "a" and four empty lines, which join turns
 * into "a;;;;;".
 */
#include "document/HeadLines.h"

namespace HeadLines {

Lines split(const QString& kopf) {
    Lines lines;
    qsizetype start = 0;
    for (QString& line : lines) {
        const qsizetype end = kopf.indexOf(QLatin1Char(';'), start);
        if (end < 0) {
            break;
        }
        line = kopf.mid(start, end - start);
        start = end + 1;
    }
    return lines;
}

QString join(const Lines& lines) {
    QString kopf;
    for (const QString& line : lines) {
        kopf += line + QLatin1Char(';');
    }
    return kopf;
}

}  // namespace HeadLines
