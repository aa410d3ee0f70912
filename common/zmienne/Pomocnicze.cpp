/*
 * Holds small functions without lasting state that filter and lay out text, turn dates into text
 * and back, and translate short codes into descriptions. The character filters share one template
 * and differ in the predicate they pass. A few functions build on others here: the month parser
 * uses the digit and capital filters and the month length, and the number padding uses the sign of
 * its argument. Two functions also change the text passed to them, so the caller's variable is
 * part of their result.
 */
#include "Pomocnicze.h"

#include "Listy.h"
#include "Pliki.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString kPolskieLitery = QStringLiteral("ĄĆĘŁŃÓŚŹŻąćęłńóśźż");
const QString kPolskieWielkie = QStringLiteral("ĄĆĘŁŃÓŚŹŻ");

bool cyfra(QChar z) { return z >= u'0' && z <= u'9'; }
bool literaAscii(QChar z) { return (z >= u'A' && z <= u'Z') || (z >= u'a' && z <= u'z'); }

// Keeps the characters the predicate accepts, in their order; an empty text or one with no match
// gives an empty text.
template <typename Warunek>
QString tylko(const QString& tekst, Warunek warunek)
{
    QString wynik;
    wynik.reserve(tekst.size());
    for (QChar z : tekst)
        if (warunek(z)) wynik += z;
    return wynik;
}

const char* const kMiesiace[12] = {
    "styczeń", "luty", "marzec", "kwiecień", "maj", "czerwiec",
    "lipiec", "sierpień", "wrzesień", "październik", "listopad", "grudzień"};

QString dwieCyfry(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Line of at most 40 characters cut at the last blank; `reszta` gets what follows.
QString linia(const QString& tekst, QString& reszta)
{
    // A trimmed copy is taken before `reszta` is written, so the caller may pass the same string
    // as both arguments, as PodzielNaTrzyLinie does.
    const QString t = tekst.trimmed();
    if (t.size() <= 40) {
        reszta.clear();
        return t;
    }
    // The text is trimmed, so a blank found here is at index 1 or later and the line cannot come
    // out empty.
    const qsizetype blank = t.left(40).lastIndexOf(u' ');
    // One word longer than the line has no blank to cut at and is split hard after 40 characters.
    if (blank < 0) {
        reszta = t.mid(40);
        return t.left(40);
    }
    // The blank at the cut belongs to neither part.
    reszta = t.mid(blank + 1);
    return t.left(blank);
}

}  // namespace

QString Spacje(int n) { return QString(std::max(n, 0), u' '); }

QString PowtorzZnak(QChar znak, int n) { return QString(std::max(n, 0), znak); }

qint64 NieUjemna(qint64 wartosc) { return wartosc < 0 ? 0 : wartosc; }

QString UzupelnijZerami(qint64 liczba, int szerokosc)
{
    QString s = QString::number(liczba);
    if (s.size() >= szerokosc) return s;
    // Zeros go after the sign: "-05", not "0-5".
    const qsizetype zer = szerokosc - s.size();
    // For -5 and width 3 the text "-5" lacks one character, so one zero goes in at index 1.
    s.insert(liczba < 0 ? 1 : 0, QString(zer, u'0'));
    return s;
}

QString DopasujDoSzerokosci(const QString& tekst, const QString& tryb, int szerokosc)
{
    // A negative width counts as 0, which gives an empty text in both modes.
    szerokosc = std::max(szerokosc, 0);
    if (tryb == u"L") return tekst.leftJustified(szerokosc, u' ', true);
    // With width 5, "12" becomes "   12" and "12345678" becomes "45678": the blanks put in front
    // are cut off again as far as the text fills the width.
    if (tryb == u"R") return (Spacje(szerokosc) + tekst).right(szerokosc);
    // Any other mode leaves the text unpadded and uncut.
    return tekst;
}

QString WytnijElement(QString& tekst, QChar separator)
{
    qsizetype start = 0;
    while (start < tekst.size() && tekst.at(start) == u' ') ++start;
    // Blanks are dropped at the start of every call, so with a blank as separator a run of blanks
    // acts as one: "a  b" gives "a", then "b".
    tekst.remove(0, start);
    const qsizetype poz = tekst.indexOf(separator);
    if (poz < 0) {
        QString element = tekst;
        tekst.clear();
        return element;
    }
    // "a;b;c" with ';' returns "a" and leaves "b;c" for the next call. The element is copied
    // before the text is shortened.
    QString element = tekst.left(poz);
    tekst.remove(0, poz + 1);
    return element;
}

int OstatniaPozycja(const QString& znak, const QString& tekst)
{
    if (tekst.isEmpty()) return 0;
    // Just the first character of `znak` is searched for; an empty `znak` counts as absent.
    // "a.b.c" with "." is found at index 3 and gives 4.
    const qsizetype poz = znak.isEmpty() ? -1 : tekst.lastIndexOf(znak.at(0));
    return poz < 0 ? int(tekst.size()) + 1 : int(poz) + 1;
}

TrzyLinie PodzielNaTrzyLinie(const QString& tekst)
{
    TrzyLinie w;
    QString reszta;
    w.linia1 = linia(tekst, reszta);
    // The rest of the first cut is both input and output here.
    w.linia2 = linia(reszta, reszta);
    w.linia3 = reszta.trimmed();
    return w;
}

QString UsunTwardeSpacje(const QString& tekst)
{
    return tylko(tekst, [](QChar z) { return z != QChar(0x00A0); });
}

QString TylkoCyfry(const QString& tekst) { return tylko(tekst, cyfra); }

QString TylkoLiteryICyfry(const QString& tekst)
{
    return tylko(tekst, [](QChar z) { return cyfra(z) || literaAscii(z); });
}

QString TylkoLitery(const QString& tekst) { return tylko(tekst, literaAscii); }

QString TylkoWielkieLitery(const QString& tekst)
{
    // Polish capitals lie outside A-Z and have to be looked up separately, or "PAŹDZIERNIK" would
    // lose a letter.
    return tylko(tekst, [](QChar z) { return (z >= u'A' && z <= u'Z') || kPolskieWielkie.contains(z); });
}

bool PoprawnyZnak(QChar znak)
{
    return znak == u' ' || cyfra(znak) || literaAscii(znak) || kPolskieLitery.contains(znak);
}

bool PoprawnaNazwa(const QString& tekst)
{
    if (tekst.trimmed().isEmpty()) return false;
    return std::all_of(tekst.begin(), tekst.end(), PoprawnyZnak);
}

QString BezMyslnikowISpacji(const QString& tekst)
{
    return tylko(tekst, [](QChar z) { return z != u'-' && z != u' '; });
}

int DzienDaty(const QDate& data) { return data.day(); }
int MiesiacDaty(const QDate& data) { return data.month(); }
int RokDaty(const QDate& data) { return data.year(); }

int DniWMiesiacu(int miesiac, int rok)
{
    static const int dni[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (miesiac < 1 || miesiac > 12) return 0;
    // 2024 and 2000 are leap years, 1900 is not: a century counts just when it divides by 400.
    const bool przestepny = (rok % 4 == 0 && rok % 100 != 0) || rok % 400 == 0;
    return miesiac == 2 && przestepny ? 29 : dni[miesiac - 1];
}

QString DataRRRRMMDD(const QDate& data)
{
    if (!data.isValid()) return {};
    return QStringLiteral("%1%2%3")
        .arg(data.year(), 4, 10, QLatin1Char('0'))
        .arg(dwieCyfry(data.month()), dwieCyfry(data.day()));
}

QString MiesiacSlownie(const QDate& data)
{
    // An invalid date has month 0, which would index the table at -1.
    if (!data.isValid()) return {};
    return QString::fromUtf8(kMiesiace[data.month() - 1]) + u' ' + QString::number(data.year());
}

QDate DataZMiesiacaSlownie(const QString& tekst)
{
    // All digits of the text are joined into the year, so "12 marzec 2024" yields 122024 and is
    // rejected by the range check below.
    const QString cyfry = TylkoCyfry(tekst);
    if (cyfry.isEmpty())
        throw BladKonwersjiDaty(QStringLiteral("Brak roku w tekście \"%1\"").arg(tekst).toStdString());
    bool ok = false;
    const int rok = cyfry.toInt(&ok);
    if (!ok || rok < 1 || rok > 9999)
        throw BladKonwersjiDaty(QStringLiteral("Nieprawidłowy rok w tekście \"%1\"").arg(tekst).toStdString());
    // Upper case first, because the filter drops small letters. What is left must equal a month
    // name exactly: "marzec 2023" gives "MARZEC" and so 31.03.2023, while an additional word in
    // the text prevents a match.
    const QString litery = TylkoWielkieLitery(tekst.toUpper());
    for (int m = 1; m <= 12; ++m)
        if (litery == QString::fromUtf8(kMiesiace[m - 1]).toUpper())
            return QDate(rok, m, DniWMiesiacu(m, rok));
    throw BladKonwersjiDaty(QStringLiteral("Brak nazwy miesiąca w tekście \"%1\"").arg(tekst).toStdString());
}

QString MiesiacRzymski(int miesiac)
{
    static const char* const rzymskie[12] = {"I", "II", "III", "IV", "V", "VI",
                                             "VII", "VIII", "IX", "X", "XI", "XII"};
    if (miesiac < 1 || miesiac > 12) return {};
    return QString::fromLatin1(rzymskie[miesiac - 1]);
}

QString UstalKatalogFormularzy(const QDateTime& chwila, const QString& katalogProgramu)
{
    // Compared as a wall-clock date and time: a time of day on 01.01 already counts as after.
    const auto poPoczatku = [&](int rok) {
        const QDate d = chwila.date();
        const QDate granica(rok, 1, 1);
        return d > granica || (d == granica && chwila.time() > QTime(0, 0));
    };
    // The later year is tested first, since a moment after 01.01.2013 also passes the test for
    // 2011.
    QString podkatalog;
    if (poPoczatku(2013))
        podkatalog = QStringLiteral("form2013");
    else if (poPoczatku(2011))
        podkatalog = QStringLiteral("form2011");
    else
        return katalogProgramu;
    // The folder may have been unpacked under another letter case.
    if (const auto znaleziony = tessavo::pliki::znajdzWKatalogu(katalogProgramu.toStdString(),
                                                                 podkatalog.toStdString()))
        podkatalog = QString::fromStdString(znaleziony->filename().string());
    // When no such folder is found, the path is still returned with the spelling given above.
    return katalogProgramu + podkatalog + u'/';
}

qint64 ZnacznikCzasu(const QDateTime& chwila)
{
    const QDate d = chwila.date();
    const QTime t = chwila.time();
    // 5 March 14:07:09 gives 305140709. The year is not part of it, so values start again from the
    // bottom each January.
    return qint64(d.month()) * 100000000 + qint64(d.day()) * 1000000 + t.hour() * 10000
           + t.minute() * 100 + t.second();
}

qint64 ZnacznikCzasu() { return ZnacznikCzasu(QDateTime::currentDateTime()); }

QString WalutaLubPLN(const QString& kod)
{
    const QString k = kod.trimmed();
    // The trimmed copy serves the test alone; a real code is returned with its blanks.
    return k.isEmpty() || k == u"***" ? QStringLiteral("PLN") : kod;
}

QString OpisWaluty(const QString& kod)
{
    const QString k = kod.trimmed();
    if (k.isEmpty()) return QStringLiteral("PLN");
    if (k == u"***") return QStringLiteral("**PLN**");
    return kod;
}

QString OpisRodzajuRidoziz(QString& kod)
{
    if (kod == u"KOREKTA") return QStringLiteral("KOREKTA: korygująca");
    if (kod == u"ZAL") return QStringLiteral("ZAL: otrzymanie zaliczki oraz faktura końcowa");
    if (kod == u"POZ") return QStringLiteral("POZ: pozostałe");
    // The caller's variable is corrected along with the text, so code and description agree
    // afterwards; an empty code ends here too.
    kod = QStringLiteral("VAT");
    return QStringLiteral("VAT: podstawowa");
}

QString ListaKodowGTU(const QString& flagi)
{
    // The order is the format: entry i belongs to character i of the flag text, so moving an entry
    // changes the meaning of stored flags.
    static const char* const kody[28] = {
        "GTU_01", "GTU_02", "GTU_03", "GTU_04", "GTU_05", "GTU_06", "GTU_07",
        "GTU_08", "GTU_09", "GTU_10", "GTU_11", "GTU_12", "GTU_13", "SW",
        "EE", "TP", "TT_WNT", "TT_D", "MR_T", "MR_UZ", "I_42",
        "I_63", "B_SPV", "B_SPV_DOSTAWA", "B_MPV_PROWIZJA", "MPP", "WSTO_EE", "IED"};
    QString wynik;
    // A shorter flag text leaves the remaining codes unset, and characters past the table are
    // ignored. "101" gives "GTU_01; GTU_03; " with the closing separator kept.
    const qsizetype n = std::min<qsizetype>(flagi.size(), 28);
    for (qsizetype i = 0; i < n; ++i)
        if (flagi.at(i) == u'1') wynik += QString::fromLatin1(kody[i]) + QStringLiteral("; ");
    return wynik;
}

QString TakLubMyslnik(const QString& tekst)
{
    return tekst == u"1" ? QStringLiteral("TAK") : QStringLiteral("-");
}

bool JestKrajemUE(const QString& kod)
{
    const QString k = kod.trimmed().toUpper();
    if (k.isEmpty()) return false;
    const QStringList& kraje = ListaKrajow();
    // Compared with the first two characters of each entry, so "PLN" matches none. The blanks of
    // the last entry cannot match either, as k is trimmed and not empty.
    return std::any_of(kraje.begin(), kraje.end(), [&](const QString& kraj) { return kraj.left(2) == k; });
}
