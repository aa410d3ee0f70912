/*
 * Turns one month of the register into the input of a JPK VAT converter: a sales table, a purchase
 * table when there are purchases, and a text header. UtworzWejscieJPKVAT drives the work: it
 * gathers a register entry into a Wiersz, adds its items up by their K code, and Zapisz appends
 * the row to one of two new tables. The header needs the final row counts and VAT sums, so it is
 * built last, and the set then replaces the earlier one. Wrong codes and missing GTU codes go to
 * two text reports; table and file errors become BladWejsciaJPK.
 */
#include "JpkVatWejscie.h"

#include "JpkWspolne.h"
#include "Katalogi.h"
#include "KursyWalut.h"
#include "Kwoty.h"
#include "PolaRejestru.h"
#include "Pliki.h"
#include "Tabela.h"
#include "TagiTabel.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;
using namespace tessavo::jpk;

namespace {

const QString RN = QStringLiteral("\r\n");

fs::path P(const QString& s) { return fs::path(s.toStdString()); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

// The callback turns failures told through Zapis into BladWejsciaJPK, so the helpers below need no
// error handling of their own.
const ZapisJPK Zapis(QStringLiteral("JPK VAT"), [](const std::string& t) { throw BladWejsciaJPK(t); });

// Sums are indexed by field number minus PierwszeK: K_10 is at 0, K_19 at 9 and K_50 at 40, 41
// values in all.
constexpr int PierwszeK = 10;
constexpr int OstatnieK = 50;
using SumyK = std::array<Money, OstatnieK - PierwszeK + 1>;

// The 28 flag fields in the order of their positions in KODYGTU.
constexpr std::array<const char*, 28> PolaFlag = {
    "GTU_01", "GTU_02", "GTU_03", "GTU_04", "GTU_05", "GTU_06", "GTU_07", "GTU_08", "GTU_09", "GTU_10",
    "GTU_11", "GTU_12", "GTU_13", "SW",     "EE",     "TP",     "TT_WNT", "TT_D",   "MR_T",   "MR_UZ",
    "I_42",   "I_63",   "B_SPV",  "B_SPV_DOST", "B_MPV_PROW", "MPP", "WSTO_EE", "IED"};

// Which K fields the chosen form has on each side, and beside which net field
// it keeps a tax field.
struct Formularz {
    // The defaults are the ranges of the older form; FormularzProgramu replaces them for V7.
    bool v7 = false;
    int sprzedazOd = 10, sprzedazDo = 39;
    int zakupOd = 43, zakupDo = 50;
    // Net field numbers whose tax goes to the next number: 19 means net in K_19 and tax in K_20.
    std::vector<int> zPodatkiem;
};

// A name that is not a V7 program gets the older form, so the caller must have checked the name
// first. Numbers in zPodatkiem must stay below OstatnieK, because the tax is stored at n + 1.
Formularz FormularzProgramu(const QString& program)
{
    Formularz f;
    if (JestProgramemJPKV7(program)) {
        f.v7 = true;
        f.sprzedazOd = 10;
        f.sprzedazDo = 36;
        f.zakupOd = 40;
        f.zakupDo = 47;
        f.zPodatkiem = {15, 17, 19, 23, 25, 27, 29, 31, 42};
    } else {
        f.zPodatkiem = {15, 17, 19, 23, 25, 27, 29, 32, 34, 43, 45};
    }
    return f;
}

// Value of a foreign-currency entry in PLN: × rate / unit, four decimals.
Money WPLN(Money wartosc, const std::optional<Kurs>& k)
{
    // No rate means the amount is already in PLN.
    if (!k) return wartosc;
    // The raw rate carries the factor Money::Skala, so the divisor carries it too. With a rate of
    // 25.50 for 100 units, 200.00 becomes 200 × 25.50 / 100 = 51.00. The unit is widened to 64
    // bits before the multiplication.
    return Przelicz(wartosc, k->kurs.surowa(), int64_t(k->jednostka) * Money::Skala);
}

// One row of either table, as it is written.
struct Wiersz {
    // An empty date here is left out of the row by Zapisz.
    xb::Data datasprz, datawyst;
    QString nrdokum, nazwanab, adresnab, nrnab, kodkrajuna;
    // Starts at zero, since the items are added with +=.
    SumyK k{};
    std::array<QString, 28> flagi;
    QString typdokumen, dokumentza;
    Money sprzvatMa;
};

const std::array<std::string, OstatnieK - PierwszeK + 1>& NazwyK()
{
    // Built on the first call and kept for the whole run, so the c_str() pointers taken from it
    // stay valid. The order matches SumyK.
    static const std::array<std::string, OstatnieK - PierwszeK + 1> nazwy = [] {
        std::array<std::string, OstatnieK - PierwszeK + 1> n;
        for (int i = PierwszeK; i <= OstatnieK; ++i) n[size_t(i - PierwszeK)] = "K_" + std::to_string(i);
        return n;
    }();
    return nazwy;
}

// What every row of the input tables repeats, found once per run: the K
// fields' bytes of 0 and the widths of the flag fields (both tables are
// copies of one template).
struct UkladTabeliJPK {
    explicit UkladTabeliJPK(const xb::Tabela& t, bool v7)
        : zeraK(t, std::vector<std::string>(NazwyK().begin(), NazwyK().end()))
    {
        // The older form writes no flags and needs no widths. A flag field that is missing or not
        // of type C keeps width 0, which sends Zapisz to the checked UstawTekst path.
        if (v7)
            for (size_t i = 0; i < PolaFlag.size(); ++i)
                for (const xb::OpisPola& o : t.pola())
                    if (o.nazwa == PolaFlag[i] && o.typ == 'C') szerokoscFlagi[i] = o.szerokosc;  // else told at the row
    }
    ZeraTabeliJPK zeraK;
    std::array<int, PolaFlag.size()> szerokoscFlagi{};
};

// Appends one row and commits it. Texts and amounts go through Zapis together with the document
// number, so an error can name the document.
void Zapisz(xb::Tabela& t, const UkladTabeliJPK& uklad, const Wiersz& w, bool v7)
{
    const ZeraTabeliJPK& zeraK = uklad.zeraK;
    t.dopisz();
    // An empty date is skipped and the field stays as the new row has it.
    if (!w.datasprz.pusta()) t.ustawDate("DATASPRZ", w.datasprz);
    if (!w.datawyst.pusta()) t.ustawDate("DATAWYST", w.datawyst);
    Zapis.UstawTekst(t, "NRDOKUM", w.nrdokum, w.nrdokum);
    Zapis.UstawTekst(t, "NAZWANAB", w.nazwanab, w.nrdokum);
    Zapis.UstawTekst(t, "ADRESNAB", w.adresnab, w.nrdokum);
    Zapis.UstawTekst(t, "NRNAB", w.nrnab, w.nrdokum);
    for (size_t i = 0; i < w.k.size(); ++i) {
        // Zero sums use bytes prepared once instead of being formatted again for this row. Index i
        // means the same field in zeraK, NazwyK and w.k, so their order must stay the same.
        if (w.k[i].zero())
            zeraK.Ustaw(t, i);
        else
            Zapis.UstawKwote(t, NazwyK()[i].c_str(), w.k[i], w.nrdokum);
    }
    // These columns are filled for the V7 programs alone.
    if (v7) {
        Zapis.UstawTekst(t, "KODKRAJUNA", w.kodkrajuna, w.nrdokum);
        for (size_t i = 0; i < PolaFlag.size(); ++i) {
            // a flag is one character, nearly always a digit: written as is
            const QString& f = w.flagi[i];
            const int szer = uklad.szerokoscFlagi[i];
            if (f.size() == 1 && f[0].unicode() >= 0x20 && f[0].unicode() < 0x80 && szer >= 1) {
                // The raw write has to cover the full field width, so the character is padded with
                // blanks: flag 1 in a field of width 3 is written as "1" and two blanks. An empty
                // or non-ASCII flag takes the other branch.
                std::string b(static_cast<size_t>(szer), ' ');
                b[0] = static_cast<char>(f[0].unicode());
                t.ustawSurowe(PolaFlag[i], b);
            } else {
                Zapis.UstawTekst(t, PolaFlag[i], f, w.nrdokum);
            }
        }
        Zapis.UstawTekst(t, "TYPDOKUMEN", w.typdokumen, w.nrdokum);
        Zapis.UstawTekst(t, "DOKUMENTZA", w.dokumentza, w.nrdokum);
        Zapis.UstawKwote(t, "SPRZVAT_MA", w.sprzvatMa, w.nrdokum);
    }
    t.zatwierdz();
}

// The contractors' addresses by exact NAZWA1, read once per run: the name is
// a value compared, never part of a query.
class Kontrahenci {
public:
    // Nothing is read until the first Adres call, so a month without a self-billed purchase does
    // not open the contractors' file.
    explicit Kontrahenci(QString katalog) : katalog_(std::move(katalog)) {}
    std::optional<QString> Adres(const QString& nazwa)
    {
        if (!wczytane_) Wczytaj();
        const auto it = adresy_.find(nazwa.trimmed());
        // No value means an unknown contractor, which the caller reports; a known contractor
        // without an address gives an empty text instead.
        if (it == adresy_.end()) return std::nullopt;
        return it->second;
    }

private:
    void Wczytaj()
    {
        // Set before the file is looked for, so a missing file is not searched for again at the
        // next name.
        wczytane_ = true;
        const fs::path plik = tessavo::pliki::rozwiaz(P(katalog_) / "kontrah.dbf");
        if (!tessavo::pliki::istnieje(plik)) return;  // no contractors: every lookup fails and is told
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny);
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            const xb::Rekord& r = t.rekord();
            // emplace leaves an existing key alone, so among contractors with the same name the
            // address read first is kept.
            adresy_.emplace(Przytnij(r.tekst("NAZWA1")), Przytnij(r.tekst("ADRES")));  // the first wins
        }
    }
    QString katalog_;
    bool wczytane_ = false;
    std::map<QString, QString> adresy_;
};

// The reports are opened in the user's editor only, so they are UTF-8 as
// every such file on Linux; code page 1250 would show garbled Polish letters.
QByteArray Raport(const QStringList& linie)
{
    QByteArray b;
    for (const QString& l : linie) {
        b += l.toUtf8();
        b += "\r\n";
    }
    return b;
}

// Copied into the error list by the first wrong item. Until then the list is empty, which is how
// the end of the run knows there is no report to write.
const QStringList NaglowekBledow = {
    QStringLiteral("Zestawienie pozycji, dla których nie został przypisany właściwy kod JPK VAT. "),
    QString(),
    QStringLiteral("Sposób korekty:"),
    QStringLiteral("a) podwójnie kliknąć na danej fakturze,"),
    QStringLiteral("b) wybrać prawym przyciskiem myszy daną pozycję towarową,"),
    QStringLiteral("c) z menu wybrać: KOREKTA KODU JPK VAT"),
    QString(),
    QStringLiteral("--------------------------- Lista błędów ---------------------------"),
    QString(),
};

const QStringList NaglowekOstrzezen = {
    QStringLiteral("Zestawienie dokumentów, dla których mogły nie zostać przypisane kody GTU i inne"),
    QStringLiteral("niezbędne dla wygenerowania pliku JPK VAT z deklaracją - JPK V7M lub JPK V7K"),
    QString(),
    QStringLiteral("Sposób korekty:"),
    QStringLiteral("a) kliknąć prawym przyciskiem myszy na danej fakturze,"),
    QStringLiteral("b) z menu wybrać: EDYCJA KODÓW GTU I INNYCH DO JPK VAT"),
    QStringLiteral("c) zatwierdzić okno przyciskiem OK, nawet jeżeli nie został zaznaczony żaden kod"),
    QString(),
    QStringLiteral("--------------------------- Lista OSTRZEŻEŃ ---------------------------"),
    QString(),
};

}  // namespace

// Case and surrounding blanks do not matter. These four names and the two in JestProgramemJPKVAT
// do not overlap.
bool JestProgramemJPKV7(const QString& program)
{
    const QString p = program.trimmed().toLower();
    return p == u"telmarim1" || p == u"telmarik1" || p == u"telmarim2" || p == u"telmarik2";
}

bool JestProgramemJPKVAT(const QString& program)
{
    const QString p = program.trimmed().toLower();
    return p == u"telmari2" || p == u"telmari3";
}

// Compares the chosen form with the period and returns advice, without stopping anything. A
// program name fits at most one of the three tests, so there is at most one warning.
QStringList OstrzezeniaWersjiJPK(const QString& program, int rok, int miesiac)
{
    const QString p = program.trimmed().toLower();
    QStringList w;
    // For telmari2, 2020/9 passes and 2020/10 warns; for telmarim1 below it is the other way
    // round.
    if ((p == u"telmari2" || p == u"telmari3") && (rok > 2020 || (rok == 2020 && miesiac > 9)))
        w << QStringLiteral("Dla tego miesiąca powinien być użyty nowszy format pliku JPK VAT - JPK V7M lub JPK V7K.");
    if ((p == u"telmarim1" || p == u"telmarik1") && (rok < 2020 || (rok == 2020 && miesiac < 10)))
        w << QStringLiteral("Dla tego miesiąca powinien być użyty starszy format pliku JPK VAT - JPK VAT(3).");
    if ((p == u"telmarim2" || p == u"telmarik2") && rok < 2022)
        w << QStringLiteral("Dla tego roku/miesiąca powinien być użyty starszy format pliku JPK V7M(1) lub JPK V7K(1).");
    return w;
}

// Collects the program's global settings in one struct, so UtworzWejscieJPKVAT takes the taxpayer
// and contractor data from its argument.
DaneWejsciaJPK DaneWejsciaJPKProgramu()
{
    DaneWejsciaJPK d;
    d.Podatnik = Ustawienia.JPK;
    d.OdwroconeSamofakt = Ustawienia.Wspolne.OdwroconeSamofakt;
    d.KatalogKontrahentow = KatalogKontrahentow;
    return d;
}

QString TekstPominietychWalut()
{
    return QStringLiteral("UWAGA: W rejestrze znajdują się ridoziz") + RN
           + QStringLiteral("walutowe które nie zostały włączone do JPK VAT.") + RN
           + QStringLiteral("Możliwy powód -> brak kursu waluty.");
}

QString PytanieOtwarciaBledowJPK()
{
    return QStringLiteral("Tworzenie pliku JPK VAT zakończyło się. Pojawiły się jednak") + RN
           + QStringLiteral("błędy/braki przypisania poszczególnych pozycji towarowych.") + RN + RN
           + QStringLiteral("Czy wyświelić listę tych błędów teraz ?");
}

QString PytanieMimoBledowJPK()
{
    return QStringLiteral("Czy mimo błędów utworzyć niepoprawny plik JPK VAT - Rejestr sprzedaży ?");
}

QString PytanieOtwarciaOstrzezenJPK()
{
    return QStringLiteral("Tworzenie pliku JPK VAT zakończyło się. Pojawiły się jednak") + RN
           + QStringLiteral("ostrzeżenia o możliwym braku kodów GTU - do JPK V7K lub V7M.") + RN + RN
           + QStringLiteral("Czy wyświelić listę tych ostrzeżeń teraz ?");
}

QString PytanieMimoOstrzezenJPK()
{
    return QStringLiteral("Czy mimo ostrzeżeń utworzyć plik JPK VAT - Rejestr sprzedaży ?");
}

// Splits an amount into whole units and a two-digit fraction for the header. The sign goes with
// the whole part: -12.30 gives "-12" and "30".
PodzialKwotyJPK PodzielKwoteJPK(Money kwota)
{
    const Money t = kwota.zaokraglij(2);
    PodzialKwotyJPK p;
    const int64_t calosci = t.calosci();
    // The sign is taken from the amount and not from its whole part, which is 0 for -0.50; that
    // amount gives "-0" and "50".
    p.Calosci = (t.znak() < 0 ? QStringLiteral("-") : QString()) + QString::number(calosci < 0 ? -calosci : calosci);
    const int64_t ulamek = t.ulamek() < 0 ? -t.ulamek() : t.ulamek();
    // The fraction is counted in ten-thousandths: 0.05 is 500, divided by 100 is 5, padded to
    // "05".
    p.Setne = QStringLiteral("%1").arg(ulamek / 100, 2, 10, QLatin1Char('0'));
    return p;
}

// Wrong item codes and missing GTU codes do not stop the run: the files are still made and the
// result names the reports, so the caller can ask the user what to do. A bad program name, period
// or NIP is refused before files are touched.
WynikWejsciaJPK UtworzWejscieJPKVAT(const UstawieniaRejestru& ustawienia, int rok, int miesiac, const QString& program,
                                    const QString& plikXML, const DaneWejsciaJPK& dane)
{
    if (!JestProgramemJPKV7(program) && !JestProgramemJPKVAT(program))
        throw BladWejsciaJPK(("Nieznany program konwersji JPK VAT: " + program).toStdString());
    if (miesiac < 1 || miesiac > 12 || rok < 1 || rok > 9999)
        throw BladWejsciaJPK(QStringLiteral("Nieprawidłowy okres JPK VAT: %1/%2.").arg(miesiac).arg(rok).toStdString());
    const TUstawieniaJPK& pod = dane.Podatnik;
    // the converter keeps only the digits: letters would silently change the number
    for (const QChar c : pod.NIP)
        if (c.isLetter()) throw BladWejsciaJPK("Nieprawidłowy numer NIP.");

    const Formularz form = FormularzProgramu(program);
    // A copy, so that forcing LiczPolaRejestru does not change the caller's settings.
    UstawieniaRejestru u = ustawienia;
    u.LiczPolaRejestru = true;  // NrFakt is needed whatever the window shows

    WynikWejsciaJPK wynik;
    wynik.KatalogJPK = QFileInfo(plikXML).path();

    const fs::path danych = P(u.KatalogDanych);
    const fs::path roboczy = P(u.KatalogRoboczy);
    const fs::path raportBledow = tessavo::pliki::rozwiaz(roboczy / RaportBledowJPKVAT.toStdString());
    const fs::path raportOstrzezen = tessavo::pliki::rozwiaz(roboczy / RaportOstrzezenJPKVAT.toStdString());
    // Reports of an earlier run go first; otherwise a run without errors, or one that fails later,
    // would leave an old report looking current.
    Zapis.UsunJesliJest(raportBledow);
    Zapis.UsunJesliJest(raportOstrzezen);

    const fs::path szablon = tessavo::pliki::rozwiaz(P(u.KatalogProgramu) / SzablonJPKVAT.toStdString());
    if (!tessavo::pliki::istnieje(szablon) || !fs::is_regular_file(szablon))
        throw BladWejsciaJPK("Brak pliku wzorcowego " + szablon.string() + ".");

    // The order given here fixes the numbers used later: table 0 is sales and 1 is purchases,
    // while in the list from Zastap the header comes first and the tables follow.
    ZestawJPK zestaw(danych, PlikNaglowkaJPKVAT, {TabelaSprzedazyJPKVAT, TabelaZakupowJPKVAT});

    QStringList bledy, ostrzezenia;
    Money vatSprzedazy, vatZakupow;
    {
        // The block ends the life of the tables and of the register before the finished files are
        // put in place.
        xb::Tabela sprzedaz, zakupy;
        RejestrRoku rejestrRoku;
        auto& [rejestr, pozycje, kursy] = rejestrRoku;
        try {
            sprzedaz = zestaw.NowaTabela(0, szablon, Zapis);
            zakupy = zestaw.NowaTabela(1, szablon, Zapis);
            // new files of ours alone, only appended to: written in batches
            sprzedaz.zacznijPartie();
            zakupy.zacznijPartie();
            rejestrRoku.Otworz(danych, rok);
        } catch (const xb::BladXbase& e) {
            throw BladWejsciaJPK(e.what());
        }
        // Read from the sales table but used for both, so it has to wait until that table exists.
        const UkladTabeliJPK uklad(sprzedaz, form.v7);
        Kontrahenci kontrahenci(dane.KatalogKontrahentow);
        PozycjeWpisow pozycjeWpisow(pozycje);

        QString biezacy;  // the document an overflow is told for
        try {
            rejestrRoku.OdMiesiaca(miesiac);
            for (; !rejestr.eof(); rejestr.nastepny()) {
                const xb::Rekord& r = rejestr.rekord();
                const WpisRejestru wpis = CzytajWpisRejestru(r);
                // Reading starts at the wanted month and stops at the first entry of another one,
                // which relies on the register being ordered by month.
                if (wpis.MIESIAC != miesiac) break;
                // Entries marked FP are left out without a message, before their number or rate is
                // looked at.
                if (wpis.TYPDOKUMEN.trimmed() == u"FP") continue;
                const PolaRejestru pola = PoliczPolaRejestru(u, wpis, rok);
                const QString& nr = pola.NrFakt;
                // Set before the sums are touched, so that an overflow further down is told for
                // this document.
                biezacy = nr;
                const QString waluta = wpis.WALUTA.trimmed();

                std::optional<Kurs> kurs;
                // Empty, "PLN" and "***" all mean amounts in PLN; another value, such as EUR,
                // needs a rate. Rates are found by the entry's key, not by the currency name.
                if (!waluta.isEmpty() && waluta != u"PLN" && waluta != u"***") {
                    const auto it = kursy.find(wpis.KLUCZ);
                    // a unit of 0 could not convert: such a rate is no rate
                    if (it == kursy.end() || it->second.kurs.znak() <= 0 || it->second.jednostka <= 0) {
                        // Without a rate the foreign amounts would be added as if they were PLN,
                        // so the entry is left out and noted in the flag, the list of documents
                        // and the messages.
                        wynik.PominietoWaluty = true;
                        wynik.PominieteDokumenty << nr;
                        wynik.Komunikaty.push_back({KomunikatJPK::Rodzaj::Ostrzezenie,
                                                    QStringLiteral("Faktura walutowa nr ") + nr
                                                        + QStringLiteral(" nie ma zdefiniowanego kursu waluty i nie zostanie dodana do JPK VAT.")});
                        continue;
                    }
                    kurs = it->second;
                }
                // Decides the table, the permitted K range, the VAT total and which fields name
                // the other party.
                const bool zakup = waluta == u"***";

                Wiersz w;
                // a stored date that is no day stays empty, as the register shows it
                if (wpis.DATASPRZ.isValid())
                    w.datasprz = xb::Data(wpis.DATASPRZ.year(), wpis.DATASPRZ.month(), wpis.DATASPRZ.day());
                // A day such as 31 April leaves DATAWYST empty and adds an error message, but the
                // document is still written.
                if (QDate(rok, wpis.MIESIAC, wpis.DZIEN).isValid())
                    w.datawyst = xb::Data(rok, wpis.MIESIAC, wpis.DZIEN);
                else
                    wynik.Komunikaty.push_back({KomunikatJPK::Rodzaj::Blad, TekstBlednejDatyJPK});
                w.nrdokum = nr;

                QString zrodloNIP;
                // For a self-billed purchase with this setting on, the other party is the seller.
                // The name and tax number are in the entry; the address is looked up by that name.
                if (zakup && dane.OdwroconeSamofakt) {
                    const QString nazwa = Przytnij(r.tekst("SPRZNAZWA1"));
                    w.nazwanab = nazwa;
                    const std::optional<QString> adres = kontrahenci.Adres(nazwa);
                    if (!adres)
                        wynik.Komunikaty.push_back(
                            {KomunikatJPK::Rodzaj::Blad,
                             QStringLiteral("W bazie danych kontrahentów brakuje: ") + nazwa + RN
                                 + QStringLiteral("Proszę wprowadzić ww. do bazy kontrahentów i ponownie uruchomić JPK VAT.")});
                    else
                        w.adresnab = *adres;
                    zrodloNIP = Q(r.tekst("SPRZNIP"));
                } else {
                    w.nazwanab = TrzyPola(r, "NAZWA");
                    w.adresnab = Przytnij(r.tekst("ADRES"));
                    zrodloNIP = Q(r.tekst("NIP"));
                }
                // the form requires both: "BRAK" like a missing tax number
                if (w.nazwanab.trimmed().isEmpty()) w.nazwanab = QStringLiteral("BRAK");
                // This also covers a contractor not found above: the message is given and the row
                // still gets a filled address.
                if (w.adresnab.trimmed().isEmpty()) w.adresnab = QStringLiteral("BRAK");
                // Separators are dropped and ASCII letters and digits kept: "123-456-78-90"
                // becomes "1234567890".
                for (const QChar c : zrodloNIP)
                    if (LiteraAscii(c) || CyfraAscii(c)) w.nrnab += c;
                if (w.nrnab.isEmpty()) w.nrnab = QStringLiteral("BRAK");

                // K values of the entry's items
                const Formularz& f = form;
                {
                    for (const xb::Rekord& p : pozycjeWpisow.Pozycje(wpis.KLUCZ)) {
                        const QString kod = Przytnij(p.tekst("KODJPK"));
                        int n = 0;
                        bool blad = true;
                        // The field number is in the third and fourth characters: "K_19" gives 1 ×
                        // 10 + 9 = 19. Numbers outside 10 to 50 leave `blad` set, which also keeps
                        // the index into w.k in range.
                        if (kod.size() == 4 && CyfraAscii(kod[2]) && CyfraAscii(kod[3])) {
                            n = (kod[2].unicode() - u'0') * 10 + (kod[3].unicode() - u'0');
                            if (n >= PierwszeK && n <= OstatnieK) blad = false;
                        }
                        if (!blad) {
                            // a wrongly placed code is added and reported; a code the
                            // form lacks on its own side adds nothing
                            bool dodaj = true;
                            // A purchase item with code 19 is summed in K_19 and reported. With a
                            // V7 form, code 48 on a purchase or 38 on a sale is reported and not
                            // summed.
                            if (zakup) {
                                if (n < 40) blad = true;
                                else if (n < f.zakupOd || n > f.zakupDo) blad = true, dodaj = false;
                            } else {
                                if (n > 40) blad = true;
                                else if (n < f.sprzedazOd || n > f.sprzedazDo) blad = true, dodaj = false;
                            }
                            if (dodaj) {
                                // Items with the same code add up in one field, in PLN.
                                w.k[size_t(n - PierwszeK)] += WPLN(p.pieniadze("WNETTO"), kurs);
                                if (std::find(f.zPodatkiem.begin(), f.zPodatkiem.end(), n) != f.zPodatkiem.end()) {
                                    const int stawka = WartoscStawkiVAT(Q(p.tekst("VAT")), u.ZwolnionyzVAT);
                                    // The tax is net × rate / 100 plus KOREKBRUT, converted as one
                                    // amount. Net 200.00 at 23 with a KOREKBRUT of 0.01 gives
                                    // 46.00 + 0.01 = 46.01.
                                    const Money podatek =
                                        WPLN(Przelicz(p.pieniadze("WNETTO"), stawka, 100) + p.pieniadze("KOREKBRUT"), kurs);
                                    // The tax goes into the field after the net one, for example
                                    // K_20 beside K_19, and into the sales or purchase total
                                    // written to the header.
                                    w.k[size_t(n + 1 - PierwszeK)] += podatek;
                                    (zakup ? vatZakupow : vatSprzedazy) += podatek;
                                }
                            }
                        }
                        if (blad) {
                            // The first wrong item brings the heading; after that a wrong item
                            // adds three lines, the last a separator.
                            if (bledy.isEmpty()) bledy = NaglowekBledow;
                            bledy << QStringLiteral("Błąd/brak kodu JPK VAT w dokumencie: ") + nr
                                  << QStringLiteral("Pozycja towarowa: ") + Q(p.tekst("TOWAR1")) << QString(51, u'=');
                        }
                    }
                }

                if (form.v7) {
                    const QString gtu = Przytnij(r.tekst("KODYGTU"));
                    if (!gtu.isEmpty()) {
                        // The character at position i belongs to PolaFlag[i], so the 14th one is
                        // SW. Characters past the 28th are ignored, and flags beyond a shorter
                        // text stay empty.
                        for (qsizetype i = 0; i < gtu.size() && i < qsizetype(PolaFlag.size()); ++i)
                            w.flagi[size_t(i)] = gtu.mid(i, 1);
                    } else {
                        // The warning is for an empty field. A text of zeros counts as filled in,
                        // which is why the report tells the user to confirm the window even with
                        // no code ticked.
                        if (ostrzezenia.isEmpty()) ostrzezenia = NaglowekOstrzezen;
                        ostrzezenia << QStringLiteral("Możliwy brak kodów GTU i innych w dokumencie: ") + nr
                                    << QString(59, u'=');
                    }
                    if (zakup)
                        w.dokumentza = Przytnij(r.tekst("DOKUMENTZA"));
                    else
                        w.typdokumen = wpis.TYPDOKUMEN.trimmed();
                    // Two leading letters are split off as the country: "PL1234567890" gives "PL"
                    // and "1234567890". "BRAK" is excluded because its first letters would
                    // otherwise pass for a country code.
                    if (w.nrnab != u"BRAK" && w.nrnab.size() >= 2 && LiteraAscii(w.nrnab[0]) && LiteraAscii(w.nrnab[1])) {
                        w.kodkrajuna = w.nrnab.left(2).toUpper();
                        w.nrnab = w.nrnab.mid(2);
                        // A number made of the two letters alone leaves nothing, so the
                        // placeholder is put back.
                        if (w.nrnab.isEmpty()) w.nrnab = QStringLiteral("BRAK");
                    }
                    if (r.logiczna("P_106E_2") || r.logiczna("P_106E_3")) w.sprzvatMa = wpis.D_BRUTTO;
                }

                // The row is written even if none of its items could be summed, and the counter
                // moves with it, so the counts in the header match the tables.
                Zapisz(zakup ? zakupy : sprzedaz, uklad, w, form.v7);
                ++(zakup ? wynik.WierszeZakupow : wynik.WierszeSprzedazy);
            }
            // The appended rows are still in open batches; both are committed before the tables
            // are closed.
            sprzedaz.zatwierdzPartie();
            zakupy.zatwierdzPartie();
        } catch (const xb::BladXbase& e) {
            throw BladWejsciaJPK(e.what());
        } catch (const std::overflow_error&) {
            // The amounts of the current document, or the running totals, went out of range.
            // PozaZakresem gets the document number so the message can name it.
            Zapis.PozaZakresem(biezacy);
        }
        // Closed explicitly before Zastap works on the files.
        sprzedaz.zamknij();
        zakupy.zamknij();
    }

    // Rounded once, after the whole month is summed, so the rounding of single items does not
    // build up.
    wynik.VATSprzedazy = vatSprzedazy.zaokraglij(2);
    wynik.VATZakupow = vatZakupow.zaokraglij(2);

    // JPKVAT.txt
    QStringList linie;
    // The birth date is written as a count of days from 30 December 1899: 1 January 1900 is 2. No
    // date gives 0.
    const QDate urodzenie = pod.DataUrodzenia;
    // The values carry no labels, so their order is what tells them apart; a line added or moved
    // here shifts the meaning of those after it.
    linie << plikXML << CyfryNIP(pod.NIP) << pod.Regon << (pod.OsobaNiefizyczna ? QStringLiteral("1") : QStringLiteral("0"))
          << QString::number(urodzenie.isValid() ? QDate(1899, 12, 30).daysTo(urodzenie) : 0) << pod.Imie
          << pod.Nazwisko << pod.PelnaNazwa << pod.KodKraju << pod.Wojewodztwo << pod.Powiat << pod.Gmina << pod.Ulica
          << pod.NrDomu << pod.NrLokalu << pod.Miejscowosc << pod.KodPocztowy << pod.Poczta << pod.Email
          << QString::number(pod.CelZlozenia) << QString::number(miesiac)
          << QStringLiteral("%1").arg(rok, 4, 10, QLatin1Char('0')) << QStringLiteral("PLN") << pod.KodUrzedu;
    const PodzialKwotyJPK s = PodzielKwoteJPK(wynik.VATSprzedazy);
    linie << QString::number(wynik.WierszeSprzedazy) << s.Calosci << s.Setne;
    // Without purchases these three lines are left out, under the same condition by which the
    // purchase table is dropped below.
    if (wynik.WierszeZakupow > 0) {
        const PodzialKwotyJPK z = PodzielKwoteJPK(wynik.VATZakupow);
        linie << QString::number(wynik.WierszeZakupow) << z.Calosci << z.Setne;
    }
    const std::string tresc = Zapis.Naglowek(linie, PlikNaglowkaJPKVAT);

    // the three files replace the earlier set together; with no purchase row
    // the earlier purchase table goes
    std::vector<fs::path> cele;
    try {
        // The flags follow the table order: sales are kept even with no rows, purchases just when
        // there is a row.
        cele = zestaw.Zastap(tresc, Zapis, {true, wynik.WierszeZakupow > 0});
    } catch (const fs::filesystem_error& e) {
        throw BladWejsciaJPK("Nie można zapisać plików JPK VAT w " + danych.string() + ": "
                            + tessavo::pliki::opisBledu(e.code()) + ".");
    } catch (const std::runtime_error& e) {
        throw BladWejsciaJPK(e.what());
    }
    wynik.PlikNaglowka = Q(cele[0]);
    wynik.PlikSprzedazy = Q(cele[1]);
    // The purchase path is read and set just when that table was kept; otherwise PlikZakupow stays
    // empty.
    if (wynik.WierszeZakupow > 0) wynik.PlikZakupow = Q(cele[2]);

    // The reports are written after the new set is in place, so an error here comes when the
    // tables and header have already been replaced.
    try {
        if (!bledy.isEmpty()) {
            tessavo::pliki::zapiszAtomowo(raportBledow, Raport(bledy).toStdString());
            wynik.RaportBledow = Q(raportBledow);
        }
        if (!ostrzezenia.isEmpty()) {
            tessavo::pliki::zapiszAtomowo(raportOstrzezen, Raport(ostrzezenia).toStdString());
            wynik.RaportOstrzezen = Q(raportOstrzezen);
        }
    } catch (const std::runtime_error& e) {
        throw BladWejsciaJPK(e.what());
    }
    return wynik;
}
