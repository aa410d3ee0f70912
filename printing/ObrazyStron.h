// Page images of the invoice-family templates: every page a white bitmap of
// 8.4 x 11.88 inches at 100 dots per inch, saved in the working folder as
// "plik<n>.bmp". The graphic print mode moves them into "Wydruki"; e-mail
// turns them into "strona<n>.gif" and hands those to the mail program.
#pragma once

#include "WidokDokumentu.h"
#include "Wyjscie.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

namespace tessavo::wydruk {

// The page size in pixels, portrait (landscape swaps the sides).
inline constexpr int SzerokoscObrazuStrony = 840;
inline constexpr int WysokoscObrazuStrony = 1188;
// The page's lower limit lies this many pixels above its bottom edge,
// whatever pktMarginesDolny holds.
inline constexpr int MarginesDolnyObrazuStrony = 80;
// E-mail takes at most this many page images.
inline constexpr int MiejscaNaZalaczniki = 20;

// A fresh page: white, 100 dots per inch.
QImage NowyObrazStrony(bool pionowo);

// "plik" + n + ".bmp"
QString NazwaObrazuStrony(int numer);
// The page bitmaps `strony` (their page numbers in `numery`) as
// "strona<n>.gif" in `katalog`, each bitmap deleted once its GIF is written.
// A page that cannot be read is thrown (BladWydruku).
QStringList GifyStron(const QString& katalog, const QStringList& strony, const QList<int>& numery);

class WyjscieObrazowStron : public WyjscieWydruku {
public:
    // Pages are saved in `katalog`; `NumerStronyObrazu` is the number of the
    // page being drawn and grows by 1 at every page break. Both must outlive
    // the output. `jednobitowe`: every page is saved one bit per pixel,
    // black on white, as a statement's pages are.
    WyjscieObrazowStron(const QString& katalog, int& NumerStronyObrazu, bool jednobitowe = false);
    ~WyjscieObrazowStron() override;

    const CechyWyjscia& cechy() const override { return cechy_; }
    void rozpocznij(bool pionowo) override;
    QSize rozmiarStrony() const override;
    std::optional<int64_t> dolnaGranica() const override;
    void nowaStrona() override;
    double szerokoscTekstu(const QString& tekst, const Czcionka& czcionka) override;
    void tekst(QPointF pozycja, const std::optional<QRectF>& obciecie, const QString& tekst, const Czcionka& czcionka,
               const QColor& kolor) override;
    void linia(const QLineF& odcinek, const Pioro& pioro) override;
    void prostokat(const QRectF& ramka, const Pioro& pioro) override;
    void obraz(const QRectF& ramka, const QImage& obraz) override;
    void zakoncz() override;
    void przerwij() override;

    // The files this output saved, in page order (full paths).
    const QStringList& zapisane() const { return zapisane_; }
    // Their page numbers.
    const QList<int>& numery() const { return numery_; }

private:
    void zacznijStrone();
    void zapiszStrone();

    QString katalog_;
    int& NumerStronyObrazu_;
    bool jednobitowe_;
    CechyWyjscia cechy_;
    bool pionowo_ = true;
    QImage strona_;
    QPainter malarz_;
    QImage miara_;  // measures texts before the first page
    QStringList zapisane_;
    QList<int> numery_;
};

// Draws the document with the template `Wzor` as page images numbered from
// `NumerStronyObrazu` on, which is left at the number of the last page.
// An empty `adres` is the graphic print mode: the pages go into the working
// folder's "Wydruki". Otherwise e-mail to `adres` (a blank: the user gives
// the recipient in the mail program): the pages become "strona<n>.gif",
// the user is asked, and the message is handed to the mail program.
// Refusals and errors are told in message boxes; true when the pages reached
// "Wydruki" or the mail program.
bool WydrukGraficzny(const WidokDokumentu& dokument, const QString& Wzor, const QString& adres,
                     int& NumerStronyObrazu);

// Makes the working folder's "Wydruki" when missing and deletes every
// ".bmp" file in it. False (told in the error box) when it could not.
bool CzyscWydruki(const QString& KatalogRoboczy);

// The message body of an e-mail of `strony` pages: the page list and the seller's name lines.
QString TrescEmailaDokumentu(int strony, const TUstawieniaSprzedawca& sprzedawca);

}  // namespace tessavo::wydruk
