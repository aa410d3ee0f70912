/*
 * Turns the payment data of a document into a line of text and then into a QR bitmap, both in the
 * working folder. UtworzKodQR runs the whole path: compose the text, remove the old pair, write
 * the text file, render it. The renderer takes its input from the file, not from memory, so the
 * text must be on disk first. Failures come back as false or nullopt.
 */
#include "KodQR.h"

#include "Katalogi.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Pomocnicze.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QSaveFile>

#include <qrencode.h>

#include <exception>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

const QString NazwaTekstuQR = QStringLiteral("KodQR.txt");
const QString NazwaBitmapyQR = QStringLiteral("KodQR.bmp");
constexpr int PikseliNaModul = 10;
constexpr int StrefaCiszy = 4;

fs::path NaSciezke(const QString& s) { return fs::path(s.toStdString()); }

// A "|" or a line break inside a field would shift the fields a bank app reads.
QString PoleQR(const QString& tekst)
{
    QString wynik = tekst;
    for (QChar& z : wynik)
        if (z == u'|' || z.category() == QChar::Other_Control) z = u' ';
    // Trimming comes after the replacement, so separators at the ends vanish too: "|Abc|" gives
    // "Abc".
    return wynik.trimmed();
}

}  // namespace

std::optional<QString> TekstKodQR(const QString& nip, const QString& nazwa, const QString& konto,
                                  const QString& waluta, tessavo::Money kwota, const QString& numerDokumentu)
{
    // Rounding to two places first makes the division exact, giving whole grosze. An amount of
    // 0.004 rounds to 0 and yields no text.
    const qint64 grosze = kwota.zaokraglij(2).surowa() / (tessavo::Money::Skala / 100);
    if (grosze <= 0) return std::nullopt;
    QString kodWaluty = PoleQR(waluta);
    if (kodWaluty.isEmpty()) kodWaluty = QStringLiteral("PLN");
    // An amount of 12.34 is 1234 grosze, padded to nine digits as 000001234. The triple bar leaves
    // two empty fields before the currency.
    return TylkoLiteryICyfry(nip) + QStringLiteral("|PL|") + TylkoLiteryICyfry(konto) + u'|' + UzupelnijZerami(grosze, 9) + u'|' +
           PoleQR(nazwa) + u'|' + PoleQR(numerDokumentu) + QStringLiteral("|||") + kodWaluty;
}

bool UtworzKodQR(const QString& nip, const QString& nazwa, const QString& konto, const QString& waluta,
                 tessavo::Money kwota, const QString& numerDokumentu)
{
    const std::optional<QString> tekst = TekstKodQR(nip, nazwa, konto, waluta, kwota, numerDokumentu);
    // Removed before any early return, so a document without a code, or a failed write, never
    // leaves the previous document's code to be printed.
    UsunPlikiQR();
    if (!tekst || !ZapiszTekstQR(*tekst)) return false;
    // This base plus ".txt" and ".bmp" must match the two file names above, or the cleanup would
    // miss the files.
    return UtworzBitmapeQR(KatalogRoboczy + QStringLiteral("/KodQR"));
}

bool ZapiszTekstQR(const QString& tekst)
{
    try {
        ZapiszLinie(QString::fromStdString(
                        tessavo::pliki::rozwiaz(NaSciezke(KatalogRoboczy + u'/' + NazwaTekstuQR)).string()),
                    {tekst});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void UsunPlikiQR()
{
    const fs::path folder = NaSciezke(KatalogRoboczy);
    for (const QString& nazwa : {NazwaTekstuQR, NazwaBitmapyQR}) {
        // A case-sensitive disk can hold several spellings, so each match is removed. The error
        // code overload keeps one failed removal from stopping the rest.
        for (const fs::path& p : tessavo::pliki::znajdzPliki(folder, nazwa.toStdString())) {
            std::error_code ec;
            fs::remove(p, ec);
        }
    }
}

std::optional<QByteArray> CzytajPlikBajtowo(const QString& sciezka)
{
    QFile plik(QString::fromStdString(tessavo::pliki::rozwiaz(NaSciezke(sciezka)).string()));
    if (!plik.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bajty = plik.readAll();
    // readAll returns what it got even when reading breaks off, so only the error state tells a
    // partial file.
    if (plik.error() != QFileDevice::NoError) return std::nullopt;
    return bajty;
}

bool UtworzBitmapeQR(const QString& bazaSciezki)
{
    const QString sciezkaTekstu = bazaSciezki + QStringLiteral(".txt");
    if (!tessavo::pliki::istnieje(NaSciezke(sciezkaTekstu))) return false;
    const std::optional<QByteArray> bajty = CzytajPlikBajtowo(sciezkaTekstu);
    if (!bajty || bajty->isEmpty()) return false;

    // The file is code page 1250; banking apps read the symbol's bytes as UTF-8.
    const QByteArray dane = ZCp1250(*bajty).toUtf8();
    // Hint QR_MODE_8 lets the encoder pick numeric, alphanumeric or byte
    // segments by itself; level L is the usual encoder default.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> kod(
        QRcode_encodeString(dane.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    // Null when the text cannot be encoded, for example when it is too long for the largest
    // symbol.
    if (!kod) return false;

    // The quiet zone lies on both sides: a symbol 21 modules wide gives 21 + 8 = 29 modules, or
    // 290 pixels.
    const int moduly = kod->width + 2 * StrefaCiszy;
    QImage obraz(moduly * PikseliNaModul, moduly * PikseliNaModul, QImage::Format_Mono);
    obraz.setColorCount(2);
    obraz.setColor(0, QColor(Qt::white).rgb());
    obraz.setColor(1, QColor(Qt::black).rgb());
    // A new QImage holds undefined pixels; filling with index 0 makes all of it white, so the
    // loops draw only dark modules.
    obraz.fill(0);
    for (int y = 0; y < kod->width; ++y) {
        for (int x = 0; x < kod->width; ++x) {
            // Modules are stored row by row; the lowest bit means dark, the others describe the
            // module's role.
            if (!(kod->data[y * kod->width + x] & 1)) continue;
            const int px = (x + StrefaCiszy) * PikseliNaModul;
            const int py = (y + StrefaCiszy) * PikseliNaModul;
            for (int dy = 0; dy < PikseliNaModul; ++dy)
                for (int dx = 0; dx < PikseliNaModul; ++dx) obraz.setPixel(px + dx, py + dy, 1);
        }
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves no half-written bitmap.
    QSaveFile plik(
        QString::fromStdString(tessavo::pliki::rozwiaz(NaSciezke(bazaSciezki + QStringLiteral(".bmp"))).string()));
    if (!plik.open(QIODevice::WriteOnly)) return false;
    if (!obraz.save(&plik, "BMP")) {
        plik.cancelWriting();
        return false;
    }
    return plik.commit();
}
