#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <optional>

#include "app/ConfigStore.h"

class QPaintDevice;
class UserPrompts;
struct DocumentHeader;

// A font as a form file describes it: eight integers (height, width,
// escapement, orientation, weight, italic, underline, strikeout) and the face.
struct FormFont {
    int height = 0;  // character height in tenths of a millimetre
    int width = 0;   // average character width, 0 = natural
    int escapement = 0;
    int orientation = 0;
    int weight = 0;  // 100 ... 900, 0 = normal
    int italic = 0;
    int underline = 0;
    int strikeout = 0;
    QString face;
    // The description in one canonical text; equal keys are equal fonts.
    QString key;

    // From the text of a font line before its ";". Missing numbers are 0.
    static FormFont parse(const QString& description);
    // What is used where a form file names no font: 3.5 mm Arial.
    static const FormFont& fallback();

    // The font with its pixel size in tenths of a millimetre: it is meant for
    // a painter that works in tenths of a millimetre (see PageRenderer).
    QFont toFont() const;

    bool operator==(const FormFont& other) const { return key == other.key; }
};

// The values of one form file. Positions are paper coordinates in tenths of
// a millimetre with y growing downwards: the file's negative y values are
// negated while reading, distances and gaps are made absolute.
class FormFile {
  public:
    // The numeric keys, in the order in which the reader tries them.
    enum class Key {
        EinzugPositionsbezeichnung,
        EinzugPositionstext,
        RechterRandPositionstext,
        RechterRandSummenspalte,
        Zeilenhoehe,
        EinzugEinheitspreis,
        EinzugAnzahl,
        RechterRand,
        RechterRandZwischensumme,
        EinzugZwischentext,
        RechterRandZwischentext,
        OberkanteUebertragUnten,
        OberkanteUebertragOben,
        VorschubErsteSeite,
        VorschubErsteZeile,
        AbstandTextPreis,
        AbstandBeschriftungPreis,
        KopfX,
        KopfY,
        DatumX,
        DatumY,
        AnschriftX,
        AnschriftY,
        TitelX,
        TitelY,
        BetreffX,
        BetreffY,
        AusfuehrungX,
        AusfuehrungY,
        ZusatzinfoX,
        ZusatzinfoY,
        Formulardrucken,
        Rasterzeichnen,
        UntererRand,
        AbstandZwischenPositionen,
        RechterRandUebertrag,
        DokumentennummerX,
        DokumentennummerY,
        SeitenzahlX,
        SeitenzahlY,
        FusszeileX,
        FusszeileY,
        Faltmarken,
        Spezialinfo1X,
        Spezialinfo1Y,
        Spezialinfo2X,
        Spezialinfo2Y,
        Spezialinfo3X,
        Spezialinfo3Y,
        Spezialinfo4X,
        Spezialinfo4Y,
        Spezialinfo5X,
        Spezialinfo5Y,
        EinzugEndtext,
        RechterRandEndtext,
        EinzugAbschlag,
        AbstandRabattgruppenelemente,
        EinzugLohn,
        EinzugSonstiges,
        SeiteHoehe,
        SeiteBreite,
        DarstellungLohnSonstiges,
        SpezialinfoBeschriften,
        KontonummerX,
        KontonummerY,
        BLZX,
        BLZY,
        InstitutX,
        InstitutY,
        FirmenbuchX,
        FirmenbuchY,
        UIDX,
        UIDY,
        BitmapX,
        BitmapY,
        // The payment code of an invoice, beside its final sum (see
        // RowPainter::placePaymentCode): x on the paper; y from the top of the
        // final sum's block, negative downwards like every y; the side of the
        // square, quiet zone included. No code while x is -1.
        QRCodeX,
        QRCodeY,
        QRCodeBreite,
        Count
    };

    // The font keys, in the order in which the reader tries them.
    enum class Font {
        Position,
        Endsumme,
        Zwischentext,
        Adresse,
        Zusatzinfos,
        Ueberschrift,
        Zwischensumme,
        Uebertrag,
        Datum,
        Anschrift,
        Betrifft,
        Ausfuehrungszeit,
        Zusatzinfo,
        Seitenzahl,
        Fusszeile,
        Dokumentennummer,
        Abschlag,
        AbschlagUeberschrift,
        Count
    };

    // A free text of the first page.
    struct FreeText {
        int x = 0;
        int y = 0;  // downwards
        QString text;
        bool operator==(const FreeText& other) const = default;
    };

    static QString keyName(Key key);
    static QString fontKeyName(Font font);

    // The values of the lines of a form file.
    static FormFile parse(const QStringList& lines);

    // The value as stored (see the class comment); -1 when the key is absent.
    int value(Key key) const { return values_[static_cast<size_t>(key)]; }
    // A gap or distance: absent counts as 0.
    int length(Key key) const { return std::max(0, value(key)); }
    // Whether the file has the key at all, whatever its value.
    bool has(Key key) const { return present_[static_cast<size_t>(key)]; }

    // The font of a key; the fallback where the file names none.
    const FormFont& font(Font font) const;
    bool hasFont(Font font) const { return fonts_[static_cast<size_t>(font)].has_value(); }

    // The joined values of all Text lines, as written.
    const QString& text() const { return text_; }
    QList<FreeText> freeTexts() const;
    const QString& endtext() const { return endtext_; }
    // The end text with its two-character "\n" turned into line breaks.
    QString endtextLines() const;
    const QString& formulardatei() const { return formulardatei_; }
    const QString& fusszeile() const { return fusszeile_; }
    const QString& bitmap() const { return bitmap_; }

  private:
    std::array<int, static_cast<size_t>(Key::Count)> values_ = initialValues();
    std::bitset<static_cast<size_t>(Key::Count)> present_;
    std::array<std::optional<FormFont>, static_cast<size_t>(Font::Count)> fonts_;
    QString text_;
    QString endtext_;
    QString formulardatei_;
    QString fusszeile_;
    QString bitmap_;

    static std::array<int, static_cast<size_t>(Key::Count)> initialValues();
    bool takeNumeric(const QString& line);
    bool takeText(const QString& line);
    void takeFont(const QString& line);
};

// The printer's unprintable margin in tenths of a millimetre: where its
// printable area begins on the paper. Form-file positions are paper
// positions, so this is taken off every x and every y before drawing.
struct PrinterOffset {
    int x = 0;
    int y = 0;
    bool operator==(const PrinterOffset& other) const = default;
};
PrinterOffset printerOffset(const QPaintDevice& device);

// Reads the form file of a document: the file by type and client flag, read
// afresh each time so edits show at the next layout or print. A missing file
// is reported once, and again only after a read has succeeded in between.
class FormFileReader {
  public:
    FormFileReader(const ConfigStore& config, UserPrompts& prompts);

    static FormKey formKey(const DocumentHeader& header);
    // The file for the document, resolved against the workspace.
    QString path(const DocumentHeader& header) const;

    // False (the values back at their defaults) when the file is missing.
    bool read(const DocumentHeader& header);
    bool ok() const { return ok_; }
    const FormFile& form() const { return form_; }

  private:
    const ConfigStore& config_;
    UserPrompts& prompts_;
    FormFile form_;
    bool ok_ = false;
    bool missingReported_ = false;
};
