/*
 * Encodes a QImage as a GIF in memory with giflib, then optionally saves the bytes. KodujGif first
 * tries to number the picture's own colours and falls back to giflib's quantizer on the 257th;
 * both ways fill the same index buffer and palette, which are then written row by row through the
 * Dopisz callback. ZapiszGif encodes completely before it touches the disk.
 */
#include "Gif.h"

#include "Pliki.h"
#include "Szablon.h"

#include <QHash>

#include <gif_lib.h>

#include <memory>
#include <string_view>
#include <vector>

namespace tessavo::wydruk {

namespace {

// giflib takes a return value other than the requested length as a write error; UserData is the
// QByteArray passed to EGifOpen.
int Dopisz(GifFileType* gif, const GifByteType* dane, int ile)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(dane), ile);
    return ile;
}

[[noreturn]] void Blad(int kod)
{
    // giflib returns null for a code it does not know, and then the number itself is shown.
    const char* opis = GifErrorString(kod);
    throw BladWydruku(QStringLiteral("Nie można utworzyć obrazu GIF: %1.")
                          .arg(opis ? QString::fromUtf8(opis) : QString::number(kod)));
}

// Closes the encoder when an exception leaves KodujGif. The close code is dropped because another
// error is already on its way.
struct ZamknijGif {
    void operator()(GifFileType* gif) const
    {
        int kod = 0;
        EGifCloseFile(gif, &kod);
    }
};

struct ZwolnijMape {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};

}  // namespace

QByteArray KodujGif(const QImage& obraz)
{
    // GIF stores width and height in 16 bits, so 65535 is the largest side accepted.
    if (obraz.isNull() || obraz.width() > 0xFFFF || obraz.height() > 0xFFFF)
        throw BladWydruku(QStringLiteral("Nie można utworzyć obrazu GIF: obraz jest pusty lub zbyt duży."));
    const QImage rgb = obraz.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();
    const size_t n = size_t(w) * size_t(h);

    // The picture's own colours when there are few enough of them.
    std::vector<GifByteType> indeksy(n);
    std::vector<GifColorType> kolory;
    QHash<QRgb, int> numery;
    bool dokladnie = true;
    QRgb ostatni = 0;
    // The -1 marks that no colour is remembered yet; without it a first black pixel would match
    // the initial ostatni of 0 and get no palette entry.
    int ostatniNumer = -1;
    for (int y = 0; y < h && dokladnie; ++y) {
        const QRgb* linia = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // The top byte is cleared so that it cannot make two entries of one colour.
            const QRgb c = linia[x] & 0xFFFFFFu;
            // Runs of one colour reuse the last number and skip the hash lookup.
            if (ostatniNumer < 0 || c != ostatni) {
                auto it = numery.constFind(c);
                if (it == numery.constEnd()) {
                    if (kolory.size() == 256) {
                        dokladnie = false;
                        break;
                    }
                    it = numery.insert(c, int(kolory.size()));
                    kolory.push_back(GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
                }
                ostatni = c;
                ostatniNumer = it.value();
            }
            indeksy[size_t(y) * size_t(w) + size_t(x)] = GifByteType(ostatniNumer);
        }
    }
    if (!dokladnie) {
        // The quantizer wants separate red, green and blue planes; it overwrites all the indices
        // left by the unfinished exact pass.
        std::vector<GifByteType> r(n), g(n), b(n);
        for (int y = 0; y < h; ++y) {
            const QRgb* linia = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                r[i] = GifByteType(qRed(linia[x]));
                g[i] = GifByteType(qGreen(linia[x]));
                b[i] = GifByteType(qBlue(linia[x]));
            }
        }
        int rozmiar = 256;
        kolory.assign(256, GifColorType{0, 0, 0});
        if (GifQuantizeBuffer(unsigned(w), unsigned(h), &rozmiar, r.data(), g.data(), b.data(), indeksy.data(),
                              kolory.data())
            != GIF_OK)
            Blad(E_GIF_ERR_NOT_ENOUGH_MEM);
        // The quantizer puts the number of colours it made into rozmiar, and the palette is cut to
        // that.
        kolory.resize(size_t(std::max(rozmiar, 1)));
    }
    // a colour map holds a power of two entries, at least two
    int bity = 1;
    while ((size_t(1) << bity) < kolory.size()) ++bity;
    // Five colours give bity 3 and eight entries, one colour gives two entries. No pixel refers to
    // the black padding.
    kolory.resize(size_t(1) << bity, GifColorType{0, 0, 0});
    const std::unique_ptr<ColorMapObject, ZwolnijMape> mapa(GifMakeMapObject(int(kolory.size()), kolory.data()));
    if (!mapa) Blad(E_GIF_ERR_NOT_ENOUGH_MEM);

    // Declared before the encoder so that it outlives it: closing the encoder still writes into
    // this buffer.
    QByteArray plik;
    int kod = 0;
    std::unique_ptr<GifFileType, ZamknijGif> gif(EGifOpen(&plik, Dopisz, &kod));
    if (!gif) Blad(kod);
    if (EGifPutScreenDesc(gif.get(), w, h, bity, 0, mapa.get()) != GIF_OK) Blad(gif->Error);
    // Without a colour map of its own the image uses the global one from the screen descriptor.
    if (EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) != GIF_OK) Blad(gif->Error);
    for (int y = 0; y < h; ++y)
        if (EGifPutLine(gif.get(), indeksy.data() + size_t(y) * size_t(w), w) != GIF_OK) Blad(gif->Error);
    // Closing frees the encoder, so ownership is given up first to prevent a second close, and the
    // error is read from kod instead of the freed struct.
    GifFileType* koniec = gif.release();
    if (EGifCloseFile(koniec, &kod) != GIF_OK) Blad(kod);
    return plik;
}

void ZapiszGif(const QImage& obraz, const QString& plik)
{
    // Outside the try block, so an encoding error keeps its own message and leaves an existing
    // file as it was.
    const QByteArray dane = KodujGif(obraz);
    try {
        pliki::zapiszAtomowo(pliki::rozwiaz(plik.toStdString()), std::string_view(dane.constData(), size_t(dane.size())));
    } catch (const std::exception& e) {
        throw BladWydruku(QStringLiteral("Nie można zapisać pliku %1: %2").arg(plik, QString::fromUtf8(e.what())));
    }
}

}  // namespace tessavo::wydruk
