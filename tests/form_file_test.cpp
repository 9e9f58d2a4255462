/*
 * Checks how form files are read: FormFile::parse turns lines of "Key=value;" into numbers, texts
 * and fonts, and FormFileReader chooses a file by the header's flags through ConfigStore, decodes
 * it and reports failures through ScriptedPrompts. The number rules run as one parameterised
 * suite, where each case gives lines, a key, the stored value and whether has() must see the key.
 * The text and font tests call parse directly. The reader tests write real files into a
 * TempWorkspace and follow the reader's state over several read() calls: one message per failure
 * streak, ok() after a success, and nothing carried from one file into the next read.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QFontInfo>

#include "common/TextFile.h"
#include "document/CQuabexDoc.h"
#include "output/FormFile.h"
#include "support/QtPrinters.h"
#include "support/ScriptedPrompts.h"
#include "support/TempWorkspace.h"

namespace {

using Key = FormFile::Key;
using Font = FormFile::Font;

// --- numeric lines ---

struct NumberCase {
    // Shown in place of the case's bytes by PrintTo, and used only there.
    const char* name;
    QStringList lines;
    Key key;
    // -1 marks an absent key, so it is compared together with present; "Faltmarken=0;" gives 0
    // with present true.
    int expected;  // the value as stored
    bool present;
};

// Lets gtest print the case's name in failure output instead of a byte dump of the struct.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class FormFileNumbers : public ::testing::TestWithParam<NumberCase> {};

// value() and has() are both checked, because a stored 0 (missing semicolon, text that is no
// number) must still count as present, while an absent key gives -1.
TEST_P(FormFileNumbers, ValueAsRead) {
    const NumberCase& c = GetParam();
    const FormFile form = FormFile::parse(c.lines);
    EXPECT_EQ(form.value(c.key), c.expected);
    EXPECT_EQ(form.has(c.key), c.present);
}

// Keys match only as the exact, case-sensitive name followed directly by "=": "Kopf.x =150;" and
// "Kopf.xx=7;" leave Kopf.x absent. y values and distances are stored as their absolute value, so
// "Kopf.y=-300;" gives 300.
INSTANTIATE_TEST_SUITE_P(
    Rules, FormFileNumbers,
    ::testing::Values(
        NumberCase{"missing semicolon gives 0", {"Zeilenhoehe=45"}, Key::Zeilenhoehe, 0, true},
        NumberCase{
            "comment after the semicolon", {"Kopf.x=150; Briefkopf links"}, Key::KopfX, 150, true},
        NumberCase{"absent key is -1", {"Kopf.x=150;"}, Key::DatumX, -1, false},
        NumberCase{"y is stored downwards", {"Kopf.y=-300;"}, Key::KopfY, 300, true},
        NumberCase{"distances count absolute",
                   {"VorschubErsteSeite=-1170;"},
                   Key::VorschubErsteSeite,
                   1170,
                   true},
        NumberCase{"later line wins", {"Datum.x=100;", "Datum.x=200;"}, Key::DatumX, 200, true},
        NumberCase{"keys are case-sensitive", {"kopf.x=150;"}, Key::KopfX, -1, false},
        NumberCase{
            "key must be followed by =", {"Kopf.x =150;", "Kopf.xx=7;"}, Key::KopfX, -1, false},
        NumberCase{"leading blanks before the number", {"Titel.x= 250;"}, Key::TitelX, 250, true},
        NumberCase{"text that is no number reads 0", {"Titel.x=links;"}, Key::TitelX, 0, true},
        NumberCase{"Faltmarken with 0 is present", {"Faltmarken=0;"}, Key::Faltmarken, 0, true},
        NumberCase{"Faltmarken absent", {"Rasterzeichnen=1;"}, Key::Faltmarken, -1, false},
        NumberCase{"a longer key does not take a shorter one's line",
                   {"RechterRandPositionstext=1600;"},
                   Key::RechterRand,
                   -1,
                   false},
        // Extreme numbers are held within 100 m before they are turned round.
        NumberCase{"largest int", {"Titel.x=2147483648;"}, Key::TitelX, 1000000, true},
        NumberCase{"smallest int as y", {"Titel.y=-2147483648;"}, Key::TitelY, 1000000, true},
        NumberCase{"smallest int as distance",
                   {"SeiteHoehe=-2147483648;"},
                   Key::SeiteHoehe,
                   1000000,
                   true},
        NumberCase{
            "beyond long long reads 0", {"Titel.x=-99999999999999999999;"}, Key::TitelX, 0, true}),
    [](const ::testing::TestParamInfo<NumberCase>& info) {
        // gtest accepts only letters, digits and underscores in parameter names, and the
        // descriptive names hold blanks, so each case is named by its index.
        return "case" + std::to_string(info.index);
    });

// --- text lines ---

TEST(FormFileTexts, TextLinesAccumulateIntoFreeTexts) {
    // The Kopf.x line between the two Text lines is not part of text(), which joins only the Text
    // values, each with its ";". Each free text is split at its first two commas only, so "second,
    // with comma" stays whole and -300 is stored as 300.
    const FormFile form = FormFile::parse(
        {"Text=100,-300,first text;", "Kopf.x=5;", "Text=100,-340,second, with comma;"});
    EXPECT_EQ(form.text(), "100,-300,first text;100,-340,second, with comma;");
    const QList<FormFile::FreeText> expected = {{100, 300, "first text"},
                                                {100, 340, "second, with comma"}};
    // The y values are 300 and 340, and the difference of 40 tenths of a millimetre is the 4 mm of
    // the comment.
    EXPECT_EQ(form.freeTexts(), expected);
    // Two entries 4 mm apart on the page.
    EXPECT_EQ(form.freeTexts().at(1).y - form.freeTexts().at(0).y, 40);
}

// Places beyond any paper are held at 100 m, as every number of the file.
TEST(FormFileTexts, FreeTextsOfPlacesBeyondThePaperAreHeld) {
    // 2147483648 does not fit an int and is held at 1000000, which is 100 m in tenths of a
    // millimetre; -2147483648 as y is held at -1000000 and then turned round to 1000000.
    const FormFile form = FormFile::parse({"Text=2147483648,-2147483648,weit;"});
    const QList<FormFile::FreeText> expected = {{1000000, 1000000, "weit"}};
    EXPECT_EQ(form.freeTexts(), expected);
}

TEST(FormFileTexts, FreeTextsStopAtAnIncompleteEntry) {
    // After the first semicolon, " Kommentar" lacks the two commas of an entry, so reading stops
    // there and only the entry "ok" is kept.
    const FormFile form = FormFile::parse({"Text=100,-300,ok; Kommentar"});
    ASSERT_EQ(form.freeTexts().size(), 1);
    EXPECT_EQ(form.freeTexts().at(0).text, "ok");
}

TEST(FormFileTexts, TextValuesEndAtTheFirstSemicolon) {
    // Endtext keeps the two characters backslash and n, and endtextLines() turns them into a line
    // break. A Fusszeile without a semicolon reads as empty, unlike a number without one, which
    // reads 0. The backslashes of a Windows path are kept as they are.
    const FormFile form = FormFile::parse(
        {"Endtext=Zahlbar sofort.\\nDanke!; Kommentar", "Fusszeile=ohne Strichpunkt",
         "Formulardatei=C:\\Formulare\\Briefpapier.bmp;", "Bitmap=logo.bmp;"});
    EXPECT_EQ(form.endtext(), "Zahlbar sofort.\\nDanke!");
    EXPECT_EQ(form.endtextLines(), "Zahlbar sofort.\nDanke!");
    EXPECT_EQ(form.fusszeile(), QString());
    EXPECT_EQ(form.formulardatei(), "C:\\Formulare\\Briefpapier.bmp");
    EXPECT_EQ(form.bitmap(), "logo.bmp");
}

// --- fonts ---

TEST(FormFileFonts, FontLineGivesAnArialInTenthsOfAMillimetre) {
    // The fields are height, three further numbers, weight, then the italic, underline and
    // strike-out flags and the face. The height of 35 tenths of a millimetre becomes a pixel size
    // of 35, and weight 400 maps to QFont::Normal.
    const FormFile form = FormFile::parse({"SchriftartPosition=35,0,0,0,400,0,0,0,Arial;"});
    ASSERT_TRUE(form.hasFont(Font::Position));
    const FormFont& described = form.font(Font::Position);
    EXPECT_EQ(described.height, 35);
    EXPECT_EQ(described.weight, 400);
    EXPECT_EQ(described.face, "Arial");
    const QFont font = described.toFont();
    EXPECT_EQ(font.pixelSize(), 35);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());
    // Arial is not installed; fontconfig gives its metric twin.
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
}

TEST(FormFileFonts, StyleFlagsAndOtherFaces) {
    // The height -40 counts as 40, weight 700 as Bold, and flags 1,1,0 give italic and underline.
    // The trailing " fett" after the semicolon is ignored. Weight 0 maps to Normal, and the last
    // flag gives strike-out.
    const FormFile form =
        FormFile::parse({"SchriftartEndsumme=-40,0,0,0,700,1,1,0,Times New Roman; fett",
                         "SchriftartUebertrag=30,0,0,0,0,0,0,1,Courier New;"});
    const QFont sum = form.font(Font::Endsumme).toFont();
    EXPECT_EQ(sum.pixelSize(), 40);
    EXPECT_EQ(sum.weight(), QFont::Bold);
    EXPECT_TRUE(sum.italic());
    EXPECT_TRUE(sum.underline());
    EXPECT_EQ(QFontInfo(sum).family(), "Liberation Serif");
    const QFont carry = form.font(Font::Uebertrag).toFont();
    EXPECT_EQ(carry.weight(), QFont::Normal);
    EXPECT_TRUE(carry.strikeOut());
    EXPECT_EQ(QFontInfo(carry).family(), "Liberation Mono");
}

TEST(FormFileFonts, ExtremeSizesStayWithinAPage) {
    // Any height, even INT_MIN, is held at 2970, the 297 mm of an A4 page in tenths of a
    // millimetre. With the second number as large as the height, the stretch still stays within
    // the 1 to 4000 that QFont accepts.
    const FormFile form = FormFile::parse(
        {"SchriftartPosition=2000000000,2000000000,0,0,400,0,0,0,Arial;",
         "SchriftartEndsumme=-2147483648,-2147483648,0,0,-2147483648,0,0,0,Arial;"});
    const QFont large = form.font(Font::Position).toFont();
    EXPECT_EQ(large.pixelSize(), 2970);
    EXPECT_GE(large.stretch(), 1);
    EXPECT_LE(large.stretch(), 4000);
    EXPECT_EQ(form.font(Font::Endsumme).toFont().pixelSize(), 2970);
}

TEST(FormFileFonts, AbsentFontIsTheFallbackAndKeysAreExact) {
    // The key in the line is "SchriftartZusatzinfos", so Zusatzinfo is not found under a shorter
    // or longer key and falls back to FormFont::fallback().
    const FormFile form = FormFile::parse({"SchriftartZusatzinfos=20,0,0,0,400,0,0,0,Arial;"});
    EXPECT_TRUE(form.hasFont(Font::Zusatzinfos));
    EXPECT_FALSE(form.hasFont(Font::Zusatzinfo));
    EXPECT_EQ(form.font(Font::Zusatzinfo), FormFont::fallback());
}

// --- the reader ---

class FormFileReading : public ::testing::Test {
  protected:
    // Splits the text at "\n" and joins it with TextFile::joinLines, so the written files get that
    // function's line ends, not the raw newlines.
    void write(const QString& relative, const QString& text) {
        ws.writeFile(relative, TextFile::joinLines(text.split(u'\n')));
    }
    TempWorkspace ws;
    ConfigStore config = ws.config();
    ScriptedPrompts prompts;
};

TEST_F(FormFileReading, FileByDocumentTypeAndClientFlag) {
    // The four combinations of anbot and ww each select their own FormKey, and each file writes a
    // distinct Kopf.x, so the value read proves which file was taken. Names are stored with a
    // backslash but written under a slash path, and the reads must still find them.
    struct Case {
        bool anbot;
        bool ww;
        FormKey key;
        int kopfX;
    };
    const Case cases[] = {{false, false, FormKey::RechnungNormal, 1},
                          {false, true, FormKey::RechnungAlternativ, 2},
                          {true, false, FormKey::AnbotNormal, 3},
                          {true, true, FormKey::AnbotAlternativ, 4}};
    for (const Case& c : cases) {
        const QString name = QStringLiteral("Formulare\\Form%1.txt").arg(c.kopfX);
        config.setFormular(c.key, name);
        write(QStringLiteral("Formulare/Form%1.txt").arg(c.kopfX),
              QStringLiteral("Kopf.x=%1;").arg(c.kopfX));
    }
    FormFileReader reader(config, prompts);
    for (const Case& c : cases) {
        DocumentHeader header;
        // rechnung is set as the opposite of anbot, so exactly one document type is flagged in
        // each case.
        header.rechnung = !c.anbot;
        header.anbot = c.anbot;
        header.ww = c.ww;
        ASSERT_TRUE(reader.read(header));
        EXPECT_EQ(reader.form().value(Key::KopfX), c.kopfX);
    }
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(FormFileReading, Windows1252Text) {
    config.setFormular(FormKey::RechnungAlternativ, QStringLiteral("Rechnung.txt"));
    // The file holds a single non-UTF-8 byte and a CRLF line end. The expected "Für" shows it is
    // decoded as Windows-1252, and that the "\r" does not reach the value.
    ws.writeFile(QStringLiteral("Rechnung.txt"), "Endtext=F\xfcr Ihren Auftrag danken wir.;\r\n");
    FormFileReader reader(config, prompts);
    // Only RechnungAlternativ is configured, so the default header must select that key for the
    // read to succeed.
    ASSERT_TRUE(reader.read(DocumentHeader()));
    EXPECT_EQ(reader.form().endtext(), "Für Ihren Auftrag danken wir.");
}

// Two failed reads in a row give one message. After a read succeeds, the next failure reports
// again and leaves a form without Kopf.x (-1), not the one read before.
TEST_F(FormFileReading, MissingFileIsReportedOnceUntilAReadSucceeds) {
    config.setFormular(FormKey::RechnungAlternativ, QStringLiteral("Rechnung.txt"));
    const QString message = QStringLiteral("Formatierungsdatei %1 konnte nicht gefunden werden!")
                                .arg(ws.path(QStringLiteral("Rechnung.txt")));
    FormFileReader reader(config, prompts);
    const DocumentHeader header;

    EXPECT_FALSE(reader.read(header));
    EXPECT_FALSE(reader.read(header));
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(prompts.messages(), QStringList{message});

    write(QStringLiteral("Rechnung.txt"), QStringLiteral("Kopf.x=150;"));
    EXPECT_TRUE(reader.read(header));
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(prompts.messages().size(), 1);

    QFile::remove(ws.path(QStringLiteral("Rechnung.txt")));
    EXPECT_FALSE(reader.read(header));
    EXPECT_EQ(reader.form().value(Key::KopfX), -1);
    EXPECT_EQ(prompts.messages(), (QStringList{message, message}));
}

TEST_F(FormFileReading, AFileThatIsNoTextIsNoFormFile) {
    config.setFormular(FormKey::RechnungAlternativ, QStringLiteral("logo.png"));
    // The length 16 is given because the bytes contain NULs, at which the string literal would
    // otherwise be cut.
    ws.writeFile(QStringLiteral("logo.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    FormFileReader reader(config, prompts);
    EXPECT_FALSE(reader.read(DocumentHeader()));
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("Die Datei %1 ist keine Formatierungsdatei (sie enthält "
                                         "keinen Text).")
                              .arg(ws.path(QStringLiteral("logo.png")))});
}

// No file name is configured, so the message holds an empty name and shows two blanks between its
// words.
TEST_F(FormFileReading, UnnamedFileIsMissing) {
    FormFileReader reader(config, prompts);
    EXPECT_FALSE(reader.read(DocumentHeader()));
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("Formatierungsdatei  konnte nicht gefunden werden!")});
}

// Nothing of one form file may survive into the read of another: a quote
// must not print the footer or fonts of the invoice form read before it.
TEST_F(FormFileReading, EveryReadStartsAfresh) {
    // The first read uses the invoice file with a footer, form file, free text and font. The
    // second, quote file sets only Kopf.x, so all four must return to empty or to the fallback
    // font.
    config.setFormular(FormKey::RechnungAlternativ, QStringLiteral("Rechnung.txt"));
    config.setFormular(FormKey::AnbotAlternativ, QStringLiteral("Anbot.txt"));
    write(QStringLiteral("Rechnung.txt"),
          QStringLiteral("Fusszeile=Bankverbindung;\nFormulardatei=papier.bmp;\n"
                         "Text=100,-300,frei;\nSchriftartPosition=50,0,0,0,700,0,0,0,Arial;"));
    write(QStringLiteral("Anbot.txt"), QStringLiteral("Kopf.x=150;"));
    FormFileReader reader(config, prompts);
    DocumentHeader header;
    ASSERT_TRUE(reader.read(header));
    EXPECT_EQ(reader.form().fusszeile(), "Bankverbindung");

    header.rechnung = false;
    header.anbot = true;
    ASSERT_TRUE(reader.read(header));
    EXPECT_EQ(reader.form().fusszeile(), QString());
    EXPECT_EQ(reader.form().formulardatei(), QString());
    EXPECT_TRUE(reader.form().freeTexts().isEmpty());
    EXPECT_EQ(reader.form().font(Font::Position), FormFont::fallback());
}

}  // namespace
