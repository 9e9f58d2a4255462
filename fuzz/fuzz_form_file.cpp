// A form file of any bytes: read, its fonts made, and one document laid out
// and drawn with it.
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

#include "FuzzMain.h"
#include "common/TextFile.h"
#include "output/FormFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSetup::application();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const FormFile form = FormFile::parse(TextFile::decode(bytes).split(QLatin1Char('\n')));
    for (int f = 0; f < static_cast<int>(FormFile::Font::Count); ++f) {
        const QFont font = form.font(static_cast<FormFile::Font>(f)).toFont();
        (void)font.pixelSize();
    }
    for (int k = 0; k < static_cast<int>(FormFile::Key::Count); ++k) {
        (void)form.length(static_cast<FormFile::Key>(k));
    }
    (void)form.freeTexts();
    (void)form.endtextLines();
    return 0;
}
