/*
 * Draws document pages into bitmaps of the working folder, then either moves them to "Wydruki" or
 * turns them into GIF attachments for an e-mail. WydrukGraficzny runs the template on
 * WyjscieObrazowStron, which keeps one open page and its painter and writes the page out as a BMP
 * at each page break and at the end. The output also records the paths and numbers of the saved
 * pages, and the delivery step works from those lists, so it touches only pages of the current
 * run.
 */
#include "ObrazyStron.h"

#include "DrukujFakt.h"
#include "Email.h"
#include "Gif.h"
#include "InterpreterFaktur.h"
#include "Komunikaty.h"
#include "Konwersje.h"
#include "Liczniki.h"
#include "Pliki.h"
#include "Szablon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
using konwersje::P;
using konwersje::Q;

namespace tessavo::wydruk {

namespace {

// 100 dots per inch
constexpr int KropkiNaMetr = 3937;

// A file of the working folder under its existing spelling, else as given.
QString PlikWKatalogu(const QString& katalog, const QString& nazwa)
{
    return Q(pliki::rozwiaz(P(katalog) / P(nazwa)));
}

QString Natywnie(const QString& sciezka) { return QDir::toNativeSeparators(sciezka); }

// Graphic print mode: this run's pages into "Wydruki", each deleted once
// copied. Nothing else of the working folder moves: "KodQR.bmp" stays for
// the next copy.
bool PrzeniesDoWydrukow(const QString& katalog, const QStringList& strony)
{
    const fs::path wydruki = pliki::rozwiaz(P(katalog) / "Wydruki");
    std::error_code ec;
    fs::create_directories(wydruki, ec);
    // The folder itself is tested, not the result of create_directories, which also returns false
    // when the folder already exists.
    if (!fs::is_directory(wydruki, ec)) {
        PokazBlad(QStringLiteral("Nie można utworzyć folderu ") + Natywnie(Q(wydruki)));
        return false;
    }
    // Each page is deleted only after its own copy succeeded. A failure on the third page
    // therefore leaves two pages moved and the rest still in the working folder.
    for (const QString& strona : strony) {
        const QString nazwa = QFileInfo(strona).fileName();
        const QString cel = Q(pliki::rozwiaz(wydruki / P(nazwa)));
        if (!KopiujPlik(strona, cel)) {
            PokazBlad(QStringLiteral("Nie można skopiować pliku ") + Natywnie(strona) + QStringLiteral(" do folderu ")
                      + Natywnie(Q(wydruki)));
            return false;
        }
        QFile::remove(strona);
    }
    return true;
}

// E-mail: the pages as GIF files, the question, then the mail program.
bool WyslijStrony(const WidokDokumentu& dok, const QString& adres, const QList<int>& numery, const QStringList& strony)
{
    const QString katalog = dok.KatalogRoboczy;
    QStringList gify;
    try {
        // The inner scope ends before any message or question is shown, also when GifyStron
        // throws.
        KursorOczekiwania kursor;
        gify = GifyStron(katalog, strony, numery);
    } catch (const BladWydruku& e) {
        PokazBlad(e.tekst());
        return false;
    }
    // The attachment slots never take more than 20 files, and a document
    // without its last pages is no document: nothing is sent.
    if (gify.size() > MiejscaNaZalaczniki) {
        PokazInformacje(QStringLiteral("Liczba stron dokumentu: %1. E-mailem można wysłać najwyżej %2 stron; "
                                       "dokument nie został wysłany.\r\n"
                                       "Obrazy stron (strona1.gif - strona%1.gif) są w folderze %3")
                            .arg(gify.size())
                            .arg(MiejscaNaZalaczniki)
                            .arg(Natywnie(katalog)));
        return false;
    }
    if (Zapytaj(QStringLiteral("Czy na pewno wysłać dokument przez e-mail ?")) != WynikTak) return false;
    // Only EmailPrzekazany counts as success; any other result is reported to the caller as false.
    return WyslijEmail(QStringList{adres}, {}, {}, gify, TrescEmailaDokumentu(int(gify.size()), dok.Ustawienia.Sprzedawca),
                       QStringLiteral("Dokument"))
           == EmailPrzekazany;
}

}  // namespace

// The two lists run in parallel, so `numery` needs at least as many entries as `strony`: pages
// numbered 1 and 2 become strona1.gif and strona2.gif. A bitmap is removed only once its GIF is
// written; if a later page throws, the GIFs already made stay in the folder.
QStringList GifyStron(const QString& katalog, const QStringList& strony, const QList<int>& numery)
{
    QStringList gify;
    for (qsizetype i = 0; i < strony.size(); ++i) {
        const QImage obraz(strony[i]);
        if (obraz.isNull()) throw BladWydruku(QStringLiteral("Nie można wczytać pliku ") + Natywnie(strony[i]));
        const QString gif = PlikWKatalogu(katalog, QStringLiteral("strona%1.gif").arg(numery[i]));
        ZapiszGif(obraz, gif);
        gify << gif;
        QFile::remove(strony[i]);
    }
    return gify;
}

// Landscape swaps the two sides. The resolution is set before any painting because fonts sized in
// points are scaled by it, and the fill is needed because a new QImage holds uninitialised pixels.
QImage NowyObrazStrony(bool pionowo)
{
    QImage obraz = pionowo ? QImage(SzerokoscObrazuStrony, WysokoscObrazuStrony, QImage::Format_RGB32)
                           : QImage(WysokoscObrazuStrony, SzerokoscObrazuStrony, QImage::Format_RGB32);
    obraz.setDotsPerMeterX(KropkiNaMetr);
    obraz.setDotsPerMeterY(KropkiNaMetr);
    obraz.fill(Qt::white);
    return obraz;
}

QString NazwaObrazuStrony(int numer) { return QStringLiteral("plik%1.bmp").arg(numer); }

WyjscieObrazowStron::WyjscieObrazowStron(const QString& katalog, int& NumerStronyObrazu, bool jednobitowe)
    : katalog_(katalog), NumerStronyObrazu_(NumerStronyObrazu), jednobitowe_(jednobitowe), cechy_(CechyObrazowStron())
{
}

WyjscieObrazowStron::~WyjscieObrazowStron()
{
    // A painter has to be ended before the image it draws on goes away, and a run left halfway may
    // still have it active.
    if (malarz_.isActive()) malarz_.end();
}

// Needs pionowo_ to be set and the painter to be inactive, since strona_ is replaced while it is
// the painter's device. zapiszStrone ends the painter before nowaStrona gets here.
void WyjscieObrazowStron::zacznijStrone()
{
    strona_ = NowyObrazStrony(pionowo_);
    malarz_.begin(&strona_);
    PrzygotujMalarza(malarz_);
    // no grey edges: a one-bit page keeps whole glyphs and lines
    if (jednobitowe_) malarz_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, false);
}

void WyjscieObrazowStron::zapiszStrone()
{
    if (malarz_.isActive()) malarz_.end();
    const QString plik = PlikWKatalogu(katalog_, NazwaObrazuStrony(NumerStronyObrazu_));
    // Thresholding turns each pixel plainly black or white, so grey areas do not become a dot
    // pattern.
    if (jednobitowe_)
        strona_ = strona_.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither | Qt::AvoidDither);
    // The page is encoded in memory first, so a failed encoding never reaches the file on disk.
    QByteArray dane;
    QBuffer bufor(&dane);
    bufor.open(QIODevice::WriteOnly);
    if (!strona_.save(&bufor, "BMP")) throw BladWydruku(QStringLiteral("Nie można zapisać pliku ") + Natywnie(plik));
    try {
        pliki::zapiszAtomowo(P(plik), std::string_view(dane.constData(), size_t(dane.size())));
    } catch (const std::exception& e) {
        throw BladWydruku(QStringLiteral("Nie można zapisać pliku ") + Natywnie(plik) + QStringLiteral(": ")
                          + QString::fromUtf8(e.what()));
    }
    // Recorded only after a successful write, and both lists grow together, because GifyStron
    // pairs them by index.
    zapisane_ << plik;
    numery_ << NumerStronyObrazu_;
}

void WyjscieObrazowStron::rozpocznij(bool pionowo)
{
    pionowo_ = pionowo;
    zacznijStrone();
}

QSize WyjscieObrazowStron::rozmiarStrony() const
{
    return pionowo_ ? QSize(SzerokoscObrazuStrony, WysokoscObrazuStrony)
                    : QSize(WysokoscObrazuStrony, SzerokoscObrazuStrony);
}

// Follows the orientation through rozmiarStrony, so a landscape page ends higher up than a
// portrait one.
std::optional<int64_t> WyjscieObrazowStron::dolnaGranica() const
{
    return int64_t(rozmiarStrony().height()) - MarginesDolnyObrazuStrony;
}

// The page is saved before the counter moves: at 4 the finished page goes to plik4.bmp and the new
// one will become plik5.bmp.
void WyjscieObrazowStron::nowaStrona()
{
    zapiszStrone();
    ++NumerStronyObrazu_;
    zacznijStrone();
}

double WyjscieObrazowStron::szerokoscTekstu(const QString& tekst, const Czcionka& c)
{
    // measured at the page's 100 dots per inch
    if (miara_.isNull()) {
        miara_ = QImage(1, 1, QImage::Format_RGB32);
        miara_.setDotsPerMeterX(KropkiNaMetr);
        miara_.setDotsPerMeterY(KropkiNaMetr);
    }
    return QFontMetricsF(CzcionkaQt(c), &miara_).horizontalAdvance(tekst);
}

void WyjscieObrazowStron::tekst(QPointF pozycja, const std::optional<QRectF>& obciecie, const QString& tekst,
                                const Czcionka& c, const QColor& kolor)
{
    // Drawing calls outside an open page are ignored here and in the methods below.
    if (tekst.isEmpty() || !malarz_.isActive()) return;
    RysujTekst(malarz_, &strona_, pozycja, obciecie, tekst, c, kolor);
}

void WyjscieObrazowStron::linia(const QLineF& odcinek, const Pioro& pioro)
{
    if (!malarz_.isActive()) return;
    malarz_.setPen(PioroQt(pioro));
    malarz_.drawLine(odcinek);
}

void WyjscieObrazowStron::prostokat(const QRectF& ramka, const Pioro& pioro)
{
    if (!malarz_.isActive()) return;
    malarz_.setPen(PioroQt(pioro));
    // Without this, a brush left on the painter would fill the frame and cover what was drawn
    // before.
    malarz_.setBrush(Qt::NoBrush);
    // A frame given with its corners reversed, say x = 10 and width = -4, becomes x = 6 and width
    // = 4.
    malarz_.drawRect(ramka.normalized());
}

void WyjscieObrazowStron::obraz(const QRectF& ramka, const QImage& obraz)
{
    if (!malarz_.isActive()) return;
    // The picture is scaled to fill the frame, so its proportions follow `ramka`.
    malarz_.drawImage(ramka, obraz);
}

void WyjscieObrazowStron::zakoncz()
{
    // A null page means nothing is open, so a call after przerwij or a second call writes no file.
    // The counter is not advanced here and keeps the number of the last page saved.
    if (!strona_.isNull()) zapiszStrone();
    strona_ = QImage();
}

void WyjscieObrazowStron::przerwij()
{
    // the pages saved so far stay; the one being drawn is dropped
    if (malarz_.isActive()) malarz_.end();
    strona_ = QImage();
}

bool WydrukGraficzny(const WidokDokumentu& dokument, const QString& Wzor, const QString& adres, int& NumerStronyObrazu)
{
    if (SzablonDrukarkiIglowej(Wzor)) {
        PokazInformacje(QStringLiteral("Nie można wysłać tego formularza przez e-mail"));
        return false;
    }
    // An empty address selects the move to "Wydruki"; one made of blanks still means e-mail, but
    // skips the address check below.
    const bool email = !adres.isEmpty();
    // told before anything is drawn; a blank leaves the recipient to the mail program
    if (email && !adres.trimmed().isEmpty() && !PoprawnyAdresEmail(adres)) {
        PokazBlad(KomunikatNiepoprawnegoAdresu(adres));
        return false;
    }
    WyjscieObrazowStron wyjscie(dokument.KatalogRoboczy, NumerStronyObrazu);
    // When the template fails nothing is delivered, and pages already saved stay in the working
    // folder.
    if (!WykonajWzor(dokument, wyjscie, Wzor)) return false;
    if (!email) return PrzeniesDoWydrukow(dokument.KatalogRoboczy, wyjscie.zapisane());
    return WyslijStrony(dokument, adres, wyjscie.numery(), wyjscie.zapisane());
}

// Creates the folder when missing, so true means that it exists and that each regular match was
// deleted. The first file that cannot be deleted ends the work, and those removed before it stay
// removed.
bool CzyscWydruki(const QString& KatalogRoboczy)
{
    const fs::path wydruki = pliki::rozwiaz(P(KatalogRoboczy) / "Wydruki");
    std::error_code ec;
    fs::create_directories(wydruki, ec);
    if (!fs::is_directory(wydruki, ec)) {
        PokazBlad(QStringLiteral("Nie można utworzyć folderu ") + Natywnie(Q(wydruki)));
        return false;
    }
    for (const fs::path& p : pliki::znajdzPliki(wydruki, "*.bmp")) {
        // a folder so named is not a printout
        const fs::file_status s = fs::symlink_status(p, ec);
        // The status is that of the entry itself, not of a link's target. An entry whose status
        // cannot be read is skipped instead of stopping the cleanup.
        if (ec || fs::is_directory(s)) continue;
        if (!fs::remove(p, ec) || ec) {
            PokazBlad(QStringLiteral("Nie można usunąć pliku ") + Natywnie(Q(p)));
            return false;
        }
    }
    return true;
}

QString TrescEmailaDokumentu(int strony, const TUstawieniaSprzedawca& sprzedawca)
{
    // The first name is written without a comma, so the loop starts at 2: three pages give
    // "strona1, strona2, strona3".
    QString lista = QStringLiteral("strona1");
    for (int n = 2; n <= strony; ++n) lista += QStringLiteral(", strona") + QString::number(n);
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Treść dokumentu zawarta jest w plikach: ") + lista + crlf + crlf
           + sprzedawca.NazwaSprzedawcy1 + crlf + sprzedawca.NazwaSprzedawcy2 + crlf + sprzedawca.NazwaSprzedawcy3;
}

}  // namespace tessavo::wydruk
