/*
 * An output that draws nothing and records each call as an entry in wpisy_, in call order, so a
 * run can be read back as text lines or searched by kind. rozpocznij has to come first, because
 * the page size, the lower limit and the page numbers of later entries depend on the orientation
 * and counter it sets. Entries are not cleared here, so a second run on the same object is
 * appended to the first.
 */
#include "WyjscieRejestrujace.h"

namespace tessavo::wydruk {

namespace {

// Twelve significant digits hide floating-point noise: 0.1 + 0.2 is written as 0.3, and 100.0 as
// 100.
QString liczba(double x) { return QString::number(x, 'g', 12); }

QString punkt(QPointF p) { return liczba(p.x()) + u',' + liczba(p.y()); }

QString naroza(const QRectF& r) { return punkt(r.topLeft()) + u'-' + punkt(r.bottomRight()); }

// The tables are indexed by the enum values, so their order must follow KrojCzcionki and
// StylCzcionki; a new enumerator needs an entry here too.
QString opisCzcionki(const Czcionka& c)
{
    static const char* const kroje[] = {"ARI", "TIM", "COU"};
    static const char* const style[] = {"NOR", "BOL", "ITA"};
    return QStringLiteral("%1/%2/%3")
        .arg(QLatin1String(kroje[int(c.kroj)]), QLatin1String(style[int(c.styl)]))
        .arg(c.rozmiar);
}

// Same dependence on enum order, here on StylPiora. A solid black pen 8 wide reads "SOL/8
// #000000".
QString opisPiora(const Pioro& p)
{
    static const char* const style[] = {"SOL", "DAS", "DOT", "DDO", "DDD"};
    return QStringLiteral("%1/%2 %3").arg(QLatin1String(style[int(p.styl)])).arg(p.szerokosc).arg(p.kolor.name());
}

}  // namespace

QString WyjscieRejestrujace::Wpis::opis() const
{
    switch (rodzaj) {
    case Rodzaj::Start:
        return pionowo ? QStringLiteral("START pionowo") : QStringLiteral("START poziomo");
    case Rodzaj::Strona:
        return QStringLiteral("STRONA %1").arg(strona);
    case Rodzaj::Tekst:
        // The five strings go into one arg call, which replaces all the markers in a single pass.
        // With chained calls, a printed text containing "%1" could be altered by a later
        // replacement.
        return QStringLiteral("TEKST %1 %2 %3 %4 \"%5\"")
            .arg(punkt(pozycja), obciecie ? u'[' + naroza(*obciecie) + u']' : QStringLiteral("[-]"),
                 opisCzcionki(czcionka), kolor.name(), tekst);
    case Rodzaj::Linia:
        return QStringLiteral("LINIA %1-%2 %3").arg(punkt(odcinek.p1()), punkt(odcinek.p2()), opisPiora(pioro));
    case Rodzaj::Prostokat:
        return QStringLiteral("PROSTOKAT %1 %2").arg(naroza(ramka), opisPiora(pioro));
    case Rodzaj::Obraz:
        return QStringLiteral("OBRAZ %1 %2x%3").arg(naroza(ramka)).arg(rozmiarObrazu.width()).arg(rozmiarObrazu.height());
    case Rodzaj::Koniec:
        return QStringLiteral("KONIEC");
    case Rodzaj::Przerwanie:
        return QStringLiteral("PRZERWANIE");
    }
    return {};
}

WyjscieRejestrujace::WyjscieRejestrujace(CechyWyjscia cechy, QSize stronaPionowa, std::optional<int64_t> marginesDolny,
                                         Miara miara)
    : cechy_(cechy), stronaPionowa_(stronaPionowa), marginesDolny_(marginesDolny), miara_(std::move(miara))
{
    // Without a measure given, a text is 10 units wide per UTF-16 unit whatever the font, so "abc"
    // gives 30 on any machine, regardless of installed fonts.
    if (!miara_) miara_ = [](const QString& t, const Czcionka&) { return 10.0 * t.size(); };
}

QStringList WyjscieRejestrujace::dziennik() const
{
    QStringList w;
    for (const Wpis& p : wpisy_) w << p.opis();
    return w;
}

// Returns copies, which stay valid when more calls are recorded.
QList<WyjscieRejestrujace::Wpis> WyjscieRejestrujace::wpisy(Rodzaj rodzaj) const
{
    QList<Wpis> w;
    for (const Wpis& p : wpisy_)
        if (p.rodzaj == rodzaj) w << p;
    return w;
}

QStringList WyjscieRejestrujace::teksty() const
{
    QStringList w;
    for (const Wpis& p : wpisy_)
        if (p.rodzaj == Rodzaj::Tekst) w << p.tekst;
    return w;
}

// Finds the first entry whose text matches exactly, case included, or gives nullptr. The pointer
// leads into wpisy_, so do not keep it past the next recorded call, which may move the entries.
const WyjscieRejestrujace::Wpis* WyjscieRejestrujace::znajdzTekst(const QString& tekst) const
{
    for (const Wpis& p : wpisy_)
        if (p.rodzaj == Rodzaj::Tekst && p.tekst == tekst) return &p;
    return nullptr;
}

// Page 1 gets no STRONA entry; the first nowaStrona writes "STRONA 2".
void WyjscieRejestrujace::rozpocznij(bool pionowo)
{
    pionowo_ = pionowo;
    strona_ = 1;
    Wpis w;
    w.rodzaj = Rodzaj::Start;
    w.pionowo = pionowo;
    wpisy_ << w;
}

QSize WyjscieRejestrujace::rozmiarStrony() const
{
    return pionowo_ ? stronaPionowa_ : stronaPionowa_.transposed();
}

// Follows the orientation: with an upright page of 800x1100 and a margin of 50, the limit is 1050
// upright and 750 in landscape.
std::optional<int64_t> WyjscieRejestrujace::dolnaGranica() const
{
    if (!marginesDolny_) return std::nullopt;
    return rozmiarStrony().height() - *marginesDolny_;
}

void WyjscieRejestrujace::nowaStrona()
{
    ++strona_;
    Wpis w;
    w.rodzaj = Rodzaj::Strona;
    w.strona = strona_;
    wpisy_ << w;
}

double WyjscieRejestrujace::szerokoscTekstu(const QString& tekst, const Czcionka& czcionka)
{
    return miara_(tekst, czcionka);
}

// The text is stored whole beside its clip box, even where the box would hide part of it.
void WyjscieRejestrujace::tekst(QPointF pozycja, const std::optional<QRectF>& obciecie, const QString& tekst,
                                const Czcionka& czcionka, const QColor& kolor)
{
    Wpis w;
    w.rodzaj = Rodzaj::Tekst;
    w.strona = strona_;
    w.pozycja = pozycja;
    w.obciecie = obciecie;
    w.tekst = tekst;
    w.czcionka = czcionka;
    w.kolor = kolor;
    wpisy_ << w;
}

void WyjscieRejestrujace::linia(const QLineF& odcinek, const Pioro& pioro)
{
    Wpis w;
    w.rodzaj = Rodzaj::Linia;
    w.strona = strona_;
    w.odcinek = odcinek;
    w.pioro = pioro;
    wpisy_ << w;
}

void WyjscieRejestrujace::prostokat(const QRectF& ramka, const Pioro& pioro)
{
    Wpis w;
    w.rodzaj = Rodzaj::Prostokat;
    w.strona = strona_;
    w.ramka = ramka;
    w.pioro = pioro;
    wpisy_ << w;
}

// Keeps the picture's pixel size but not its content, so two different pictures of equal size
// record alike.
void WyjscieRejestrujace::obraz(const QRectF& ramka, const QImage& obraz)
{
    Wpis w;
    w.rodzaj = Rodzaj::Obraz;
    w.strona = strona_;
    w.ramka = ramka;
    w.rozmiarObrazu = obraz.size();
    wpisy_ << w;
}

// The closing entry shows how the run ended: KONIEC here, PRZERWANIE from przerwij.
void WyjscieRejestrujace::zakoncz()
{
    Wpis w;
    w.rodzaj = Rodzaj::Koniec;
    w.strona = strona_;
    wpisy_ << w;
}

void WyjscieRejestrujace::przerwij()
{
    Wpis w;
    w.rodzaj = Rodzaj::Przerwanie;
    w.strona = strona_;
    wpisy_ << w;
}

}  // namespace tessavo::wydruk
