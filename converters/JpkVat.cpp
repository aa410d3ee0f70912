/*
 * Converts a month's header text and its sales and purchase tables into a JPK_VAT file, for two
 * variants of the form. The header is checked and tidied first, and a fault there ends the job at
 * once. Rows are then turned into ready records held in memory, while their faults gather in one
 * list, joined by mismatched counts and control sums out of range. Output starts only if that list
 * is empty, so the writing methods can take their input as already checked.
 */
#include "JpkVat.h"

#include "Bledy.h"
#include "JpkVatWaluty.h"
#include "KodyKrajow.h"
#include "Pliki.h"
#include "WejscieJpk.h"
#include "XmlJpk.h"
#include "Zmienne.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavo::konwertery {

namespace {

// What the JPK_VAT schemas take beyond the forms table: the period
// (DataOd/DataDo), the dates of a row and the purpose, as YYYYMMDD / numbers.
struct GraniceVat {
    int okresOd;      // first day of the first month the form takes
    int okresDo;      // last date DataDo may hold
    int dataOd;       // row dates
    int dataDo;
    int celOd;        // CelZlozenia
    int celDo;
};

// A kind other than JpkVat3 gets the second set, so a new variant needs its own branch here.
GraniceVat granice(RodzajFormularza rodzaj)
{
    // JPK_VAT (3): its own TData / TDataT; JPK_VAT (2): the definitions' TData.
    if (rodzaj == RodzajFormularza::JpkVat3) return {20160701, 20300101, 20060101, 20300101, 0, 999};
    return {19000101, 20301231, 19000101, 20301231, 1, 2};
}

// Country codes the 2016 definitions set lacks of the list of the later sets.
constexpr std::string_view NieznaneKraje2016[] = {"BQ", "CW", "SS", "SX", "XI"};

// The exclusions are tested first because the common list may hold those codes. binary_search
// needs KodyKrajow sorted, and the comparison is exact, so the caller upper-cases the code
// beforehand.
bool znanyKraj2016(std::string_view kod)
{
    for (auto k : NieznaneKraje2016)
        if (k == kod) return false;
    return std::binary_search(KodyKrajow.begin(), KodyKrajow.end(), kod);
}

// Plain ASCII ranges, independent of the locale: a byte of a multi-byte Polish letter is never
// taken for a letter, so upper-casing cannot break UTF-8 text.
bool litera(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char wielka(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The NIP pattern of the definitions: ten digits, no zero in front, not
// two zeros on places 2-3.
bool nipFormularza(std::string_view nip)
{
    // The length test stands first, so the index reads that follow are within the text.
    if (nip.size() != 10 || !Cyfry(nip) || nip[0] == '0') return false;
    return !(nip[1] == '0' && nip[2] == '0');
}

// A line that must hold text of the form's token type.
std::string liniaTekstu(const NaglowekJpk& n, int linia, size_t maks, bool wymagana)
{
    // Length and emptiness are judged after Token, on the text that will be written. The limit
    // counts characters, not bytes. An empty optional line comes back as an empty string, which
    // the writing side leaves out.
    std::string t = Token(n.linia(linia));
    if (t.empty() && wymagana) BladLinii(n.plik, linia, "brak wartości, której wymaga formularz.");
    if (ZnakiUtf8(t) > maks)
        BladLinii(n.plik, linia,
                  "\"" + t + "\" jest dłuższe niż " + std::to_string(maks) + " znaków, na ile pozwala formularz.");
    return t;
}

// One record as the form writes it.
struct WierszFormy {
    std::string dokument;   // for messages of the rows left out
    std::string nr, nazwa, adres, dowod, dataWystawienia, dataSprzedazy;
    std::vector<std::pair<int, Money>> k;  // K elements in order, rounded to grosze
};

enum class Strona { Sprzedaz, Zakupy };

// Holds no state but the limits of its form. Everything gathered during a run travels through
// arguments and return values, which is why the helpers are const.
class ZadanieJpkVat final : public Zadanie {
public:
    explicit ZadanieJpkVat(const OpisFormularza& f) : Zadanie(f), g_(granice(f.rodzaj)) {}

protected:
    void UtworzPlikJPK(const fs::path& katalogDanych, WynikZadania& wynik) override;

private:
    // Takes the header by reference to non-const, since it also replaces several fields with their
    // tidied form.
    void SprawdzNaglowek(NaglowekJpk& n) const;
    // Reads one table into records of the form; a document the form cannot
    // carry adds its reasons to `bledy` and is not written.
    std::vector<WierszFormy> CzytajStrone(const fs::path& plik, Strona strona, size_t& rekordy,
                                          std::vector<std::string>& bledy) const;
    std::optional<WierszFormy> WierszZeStrony(const WierszJpk& w, const fs::path& plik, Strona strona,
                                              std::vector<std::string>& bledy) const;
    Money Kontrola(const std::vector<WierszFormy>& wiersze, const WzorKontrolny& wzor, std::string_view pole,
                   std::vector<std::string>& bledy) const;

    void DodajNaglowek(ZapisXml& x, const NaglowekJpk& n) const;
    void DodajPodmiot(ZapisXml& x, const NaglowekJpk& n) const;
    void DodajSprzedazWiersz(ZapisXml& x, const WierszFormy& w, size_t lp) const;
    void DodajZakupWiersz(ZapisXml& x, const WierszFormy& w, size_t lp) const;

    // Tells the two variants apart wherever their elements differ; whatever is not JPK_VAT (2) is
    // written as JPK_VAT (3).
    bool vat2() const { return formularz().rodzaj == RodzajFormularza::JpkVat2; }

    GraniceVat g_;
};

// Ends the job at the first fault, unlike the row checks. DodajNaglowek and DodajPodmiot write the
// fields it leaves behind, so it must run before them.
void ZadanieJpkVat::SprawdzNaglowek(NaglowekJpk& n) const
{
    const OpisFormularza& f = formularz();
    const std::string kod(f.kodSystemowy);

    if (n.nip.size() != 10 || !Cyfry(n.nip)) BladLinii(n.plik, 2, "NIP \"" + n.nip + "\" nie składa się z dziesięciu cyfr.");
    if (!nipFormularza(n.nip)) BladLinii(n.plik, 2, "NIP \"" + n.nip + "\" nie jest numerem, który przyjmuje formularz.");
    if (n.rodzajPodatnika != "0" && n.rodzajPodatnika != "1")
        BladLinii(n.plik, 4, "rodzaj podatnika \"" + n.rodzajPodatnika + "\" nie jest \"0\" ani \"1\".");
    n.pelnaNazwa = liniaTekstu(n, 8, 240, true);

    // the reader checked it is an integer; a long one is out of any form's range
    const int cel = n.celZlozenia.size() > 4 ? -1 : std::stoi(n.celZlozenia);
    // The -1 given to an overlong text lies below both lower limits, 0 and 1, so it always fails
    // here, and std::stoi never meets a number too big for int.
    if (cel < g_.celOd || cel > g_.celDo)
        BladLinii(n.plik, 20, "cel złożenia \"" + n.celZlozenia + "\" nie jest znany formularzowi " + kod + ".");
    // Written back from the number, which drops leading zeros: "0001" becomes "1".
    n.celZlozenia = std::to_string(cel);

    const int od = LiczbaDaty(n.rok, n.miesiac, 1);
    const DzienKalendarza ostatni = OstatniDzienMiesiaca({n.rok, n.miesiac, 1});
    // The whole month must fit. For JPK_VAT (3), December 2029 ends on 20291231 and passes, while
    // January 2030 ends on 20300131, past the limit of 20300101, and is refused.
    if (od < g_.okresOd || LiczbaDaty(ostatni.rok, ostatni.miesiac, ostatni.dzien) > g_.okresDo) {
        // the last month whose last day the form still takes
        const DzienKalendarza pierwszy{g_.okresOd / 10000, g_.okresOd / 100 % 100, 1};
        // A limit that is not 31 December means its year is not complete: 20300101 gives 2029,
        // whereas 20301231 gives 2030.
        const int rokDo = g_.okresDo / 10000 - (g_.okresDo % 10000 == 1231 ? 0 : 1);
        const bool rok = n.rok < pierwszy.rok || n.rok > rokDo;
        BladLinii(n.plik, rok ? 22 : 21,
                  "okres " + UzupelnijZerami(n.miesiac, 2) + "." + std::to_string(n.rok)
                      + " nie mieści się w okresach formularza " + kod + " (od "
                      + UzupelnijZerami(pierwszy.miesiac, 2) + "." + std::to_string(pierwszy.rok) + " do 12."
                      + std::to_string(rokDo) + ").");
    }

    // Address, currency, tax office and REGON are written only for JPK_VAT (2), so JPK_VAT (3)
    // does not refuse a header because of them.
    if (!vat2()) return;

    // May be left empty, in which case DodajPodmiot omits the element.
    if (!n.regon.empty() && !((n.regon.size() == 9 || n.regon.size() == 14) && Cyfry(n.regon)))
        BladLinii(n.plik, 3, "REGON \"" + n.regon + "\" nie składa się z 9 ani 14 cyfr.");
    std::string kraj = Token(n.kodKraju);
    for (char& c : kraj) c = wielka(c);
    if (kraj.empty()) BladLinii(n.plik, 9, "brak kodu kraju, którego wymaga formularz.");
    if (!znanyKraj2016(kraj)) BladLinii(n.plik, 9, "kod kraju \"" + kraj + "\" nie jest znany formularzowi " + kod + ".");
    // Keeps the upper-cased code, so that the file holds the very text that was checked.
    n.kodKraju = kraj;
    n.wojewodztwo = liniaTekstu(n, 10, 36, false);
    n.powiat = liniaTekstu(n, 11, 36, false);
    n.gmina = liniaTekstu(n, 12, 36, false);
    n.ulica = liniaTekstu(n, 13, 65, false);
    n.nrDomu = liniaTekstu(n, 14, 9, false);
    n.nrLokalu = liniaTekstu(n, 15, 10, false);
    // Besides the country, the one part of the address that must not be empty.
    n.miejscowosc = liniaTekstu(n, 16, 56, true);
    n.kodPocztowy = liniaTekstu(n, 17, 8, false);
    n.poczta = liniaTekstu(n, 18, 56, false);
    // Needs the currency list sorted. The code is compared as it was read, with no change of case.
    if (!std::binary_search(KodyWalutJpkVat2.begin(), KodyWalutJpkVat2.end(), std::string_view(n.waluta)))
        BladLinii(n.plik, 23, "kod waluty \"" + n.waluta + "\" nie jest znany formularzowi " + kod + ".");
    if (!ZnanyKodUrzedu(f, n.kodUrzedu))
        BladLinii(n.plik, 24, "kod urzędu skarbowego \"" + n.kodUrzedu + "\" nie jest znany formularzowi " + kod + ".");
}

// Checks every field even after a fault, so that one run tells the user all that is wrong with the
// document. The result is empty if anything was added to bledy.
std::optional<WierszFormy> ZadanieJpkVat::WierszZeStrony(const WierszJpk& w, const fs::path& plik, Strona strona,
                                                         std::vector<std::string>& bledy) const
{
    const OpisFormularza& f = formularz();
    const std::string numer = Token(w.nrDokumentu);
    // Common start of each message. It carries the file and record number, so that rows without a
    // document number, or with a repeated one, can still be found.
    const std::string kto = (numer.empty() ? std::string("Dokument bez numeru") : "Dokument \"" + numer + "\"") + " ("
                            + plik.filename().string() + ", rekord " + std::to_string(w.rekord) + ")";
    // The list is shared by all rows and both tables, so a row's own faults show only as growth
    // from this size.
    const size_t przed = bledy.size();
    auto blad = [&](std::string_view pole, const std::string& opis) {
        bledy.push_back(kto + ", pole " + std::string(pole) + ": " + opis);
    };

    WierszFormy wf;
    wf.dokument = numer.empty() ? kto : numer;

    // Counterpart: an empty number, name or address is written as "BRAK";
    // a country prefix in front of the number is upper-cased.
    std::string nr = Token(w.nr);
    if (nr.empty()) nr = "BRAK";
    // Just the first two characters change, and only if both are letters: "pl123" becomes "PL123",
    // "abc1" becomes "ABc1" and "a123" stays. No country list is consulted, and the prefix is not
    // split from the number.
    if (nr.size() >= 2 && litera(nr[0]) && litera(nr[1])) {
        nr[0] = wielka(nr[0]);
        nr[1] = wielka(nr[1]);
    }
    if (ZnakiUtf8(nr) > 30) blad("NRNAB", "numer kontrahenta dłuższy niż 30 znaków.");
    wf.nr = nr;
    wf.nazwa = Token(w.nazwa);
    if (wf.nazwa.empty()) wf.nazwa = "BRAK";
    if (ZnakiUtf8(wf.nazwa) > 256) blad("NAZWANAB", "nazwa kontrahenta dłuższa niż 256 znaków.");
    wf.adres = Token(w.adres);
    if (wf.adres.empty()) wf.adres = "BRAK";
    if (ZnakiUtf8(wf.adres) > 256) blad("ADRESNAB", "adres kontrahenta dłuższy niż 256 znaków.");
    wf.dowod = numer;
    if (numer.empty()) blad("NRDOKUM", "brak numeru dokumentu.");
    else if (ZnakiUtf8(numer) > 256) blad("NRDOKUM", "numer dokumentu dłuższy niż 256 znaków.");

    // Returns the text to write, or an empty string when there is none. After a fault the empty
    // string never reaches the file, because the message already rules the row out.
    auto data = [&](const xbase::Data& d, std::string_view pole, bool wymagana) -> std::string {
        if (d.pusta()) {
            if (wymagana) blad(pole, "brak daty wystawienia.");
            return {};
        }
        // A date as one number, such as 20170315, lets the limits be compared with plain < and >.
        const int v = LiczbaDaty(d.rok, d.miesiac, d.dzien);
        if (v < g_.dataOd || v > g_.dataDo) {
            blad(pole, "data " + TekstDatyTabeli(d) + " poza zakresem formularza " + std::string(f.kodSystemowy) + " ("
                           + TekstRrrrMmDd(g_.dataOd) + " – " + TekstRrrrMmDd(g_.dataDo) + ").");
            return {};
        }
        return TekstDatyTabeli(d);
    };
    // The issue date is the record's required date on both sides.
    wf.dataWystawienia = data(w.dataWystawienia, "DATAWYST", true);
    // Optional: left empty, its element is skipped when the record is written.
    wf.dataSprzedazy = data(w.dataSprzedazy, "DATASPRZ", false);

    // K values: the side's part of K_10..K_50; a value the form lacks fails
    // the document; a net or tax field brings the other of its pair.
    const ZakresK zakres = strona == Strona::Sprzedaz ? f.sprzedaz : f.zakupy;
    // Wider than the range of the form on purpose: the loop must also visit fields the form lacks,
    // to find amounts that would otherwise vanish without a word.
    const int od = strona == Strona::Sprzedaz ? 10 : 40;
    const int doK = strona == Strona::Sprzedaz ? 39 : 50;
    for (int n = od; n <= doK; ++n) {
        // A zero in such a field is passed over silently, so tables with more columns than the
        // form knows are accepted.
        if (!zakres.zawiera(n)) {
            if (!w.K(n).zero())
                blad("K_" + std::to_string(n), "formularz " + std::string(f.kodSystemowy) + " nie ma pola K_"
                                                   + std::to_string(n) + " w ewidencji "
                                                   + (strona == Strona::Sprzedaz ? "sprzedaży." : "zakupów."));
            continue;
        }
        int para = 0;
        // para is set by whichever call returns true and is read only then. A net of 0 with a tax
        // of 23.00 is therefore kept as K net 0.00 and K tax 23.00.
        const bool wPara = f.parujeNetto(n, para) || f.parujePodatek(n, para);
        if (w.K(n).zero() && !(wPara && !w.K(para).zero())) continue;
        if (!MiesciSieKwota(w.K(n), f.cyfryKwoty)) {
            blad("K_" + std::to_string(n), "kwota " + to_string(w.K(n)) + " przekracza zakres formularza.");
            // Moves on to the next field instead of leaving, so that further faults of the same
            // row are reported too.
            continue;
        }
        // Appended in rising field order, which the writing loops and the form's sequence depend
        // on.
        wf.k.emplace_back(n, ZaokraglijDoMiejsc(w.K(n), 2));
    }

    if (bledy.size() != przed) return std::nullopt;
    return wf;
}

// Keeps the rows that passed, in table order, and returns through rekordy how many were read in
// all.
std::vector<WierszFormy> ZadanieJpkVat::CzytajStrone(const fs::path& plik, Strona strona, size_t& rekordy,
                                                     std::vector<std::string>& bledy) const
{
    std::vector<WierszFormy> wiersze;
    rekordy = 0;
    CzytajWierszeJpk(plik, false, [&](const WierszJpk& w) {
        // Counted before the row is judged. A refused row is still a row of the table, so it does
        // not also raise a false message about the counts.
        ++rekordy;
        if (auto wf = WierszZeStrony(w, plik, strona, bledy)) wiersze.push_back(std::move(*wf));
    });
    return wiersze;
}

// A control sum by the schema's formula over the values written.
Money ZadanieJpkVat::Kontrola(const std::vector<WierszFormy>& wiersze, const WzorKontrolny& wzor,
                              std::string_view pole, std::vector<std::string>& bledy) const
{
    // Works on the rounded values kept in the records, not on the table, so the total agrees with
    // the rows as a reader of the file would add them up.
    Money suma;
    try {
        for (const auto& w : wiersze)
            for (const auto& [n, v] : w.k) {
                // Fields outside both lists, such as net amounts, add nothing. With a plus list of
                // 16 and 18 and a minus list of 35, amounts of 10, 5 and 2 give 13.
                if (std::find(wzor.plus.begin(), wzor.plus.end(), n) != wzor.plus.end()) suma += v;
                if (std::find(wzor.minus.begin(), wzor.minus.end(), n) != wzor.minus.end()) suma -= v;
            }
    } catch (const std::exception&) {
        bledy.push_back("Suma " + std::string(pole) + " przekracza zakres formularza.");
        // The zero is never written, because the message just added stops the job. Leaving here
        // also keeps the same message from being added twice.
        return {};
    }
    if (!MiesciSieKwota(suma, formularz().cyfryKwoty))
        bledy.push_back("Suma " + std::string(pole) + " przekracza zakres formularza.");
    return suma;
}

// Differs from the JPK_V7 header in giving the period as a first and last day instead of a year
// and a month.
void ZadanieJpkVat::DodajNaglowek(ZapisXml& x, const NaglowekJpk& n) const
{
    const OpisFormularza& f = formularz();
    x.otworz("Naglowek");
    x.tekst("KodFormularza", "JPK_VAT", {{"kodSystemowy", f.kodSystemowy}, {"wersjaSchemy", f.wersjaSchemy}});
    x.tekst("WariantFormularza", f.wariant);
    x.tekst("CelZlozenia", n.celZlozenia);
    x.tekst("DataWytworzeniaJPK", stempelCzasu());
    x.tekst("DataOd", TekstDaty({n.rok, n.miesiac, 1}));
    // The last day comes from the calendar, so February 2024 ends on the 29th and February 2023 on
    // the 28th.
    x.tekst("DataDo", TekstDaty(OstatniDzienMiesiaca({n.rok, n.miesiac, 1})));
    if (vat2()) {
        x.tekst("DomyslnyKodWaluty", n.waluta);
        x.tekst("KodUrzedu", n.kodUrzedu);
    } else {
        x.tekst("NazwaSystemu", "Tessavo Velmora");
    }
    x.zamknij();
}

void ZadanieJpkVat::DodajPodmiot(ZapisXml& x, const NaglowekJpk& n) const
{
    x.otworz("Podmiot1");
    // JPK_VAT (3) has a flat section of two elements, closed at once; what follows is the nested
    // layout of JPK_VAT (2).
    if (!vat2()) {
        x.tekst("NIP", n.nip);
        x.tekst("PelnaNazwa", n.pelnaNazwa);
        x.zamknij();
        return;
    }
    x.otworz("IdentyfikatorPodmiotu");
    x.tekstEtd("NIP", n.nip);
    x.tekstEtd("PelnaNazwa", n.pelnaNazwa);
    if (!n.regon.empty()) x.tekstEtd("REGON", n.regon);
    x.zamknij();
    // The address parts are the form's own elements, not the definitions'.
    x.otworz("AdresPodmiotu");
    // Listed in the order the form expects. The entries point to the header's strings, so they
    // hold only while n lives.
    const std::pair<const char*, const std::string*> czesci[] = {
        {"KodKraju", &n.kodKraju}, {"Wojewodztwo", &n.wojewodztwo}, {"Powiat", &n.powiat},
        {"Gmina", &n.gmina},       {"Ulica", &n.ulica},             {"NrDomu", &n.nrDomu},
        {"NrLokalu", &n.nrLokalu}, {"Miejscowosc", &n.miejscowosc}, {"KodPocztowy", &n.kodPocztowy},
        {"Poczta", &n.poczta}};
    for (const auto& [nazwa, wartosc] : czesci)
        if (!wartosc->empty()) x.tekst(nazwa, *wartosc);
    x.zamknij();
    x.zamknij();
}

// Expects a record that passed WierszZeStrony, so nothing is checked again here. Number, name and
// address hold at least "BRAK".
void ZadanieJpkVat::DodajSprzedazWiersz(ZapisXml& x, const WierszFormy& w, size_t lp) const
{
    if (vat2()) x.otworz("SprzedazWiersz", {{"typ", "G"}});
    else x.otworz("SprzedazWiersz");
    x.tekst("LpSprzedazy", std::to_string(lp));
    x.tekst("NrKontrahenta", w.nr);
    x.tekst("NazwaKontrahenta", w.nazwa);
    x.tekst("AdresKontrahenta", w.adres);
    x.tekst("DowodSprzedazy", w.dowod);
    x.tekst("DataWystawienia", w.dataWystawienia);
    if (!w.dataSprzedazy.empty()) x.tekst("DataSprzedazy", w.dataSprzedazy);
    for (const auto& [n, v] : w.k) x.tekst("K_" + std::to_string(n), KwotaXml(v));
    x.zamknij();
}

void ZadanieJpkVat::DodajZakupWiersz(ZapisXml& x, const WierszFormy& w, size_t lp) const
{
    // As the form's older converter did: the issue date is DataZakupu, the
    // sale date DataWplywu.
    x.otworz("ZakupWiersz");
    x.tekst("LpZakupu", std::to_string(lp));
    x.tekst("NrDostawcy", w.nr);
    x.tekst("NazwaDostawcy", w.nazwa);
    x.tekst("AdresDostawcy", w.adres);
    x.tekst("DowodZakupu", w.dowod);
    // The opposite of the JPK_V7 job, which takes DataZakupu from the sale date. Code shared
    // between the two jobs must not mix them up.
    x.tekst("DataZakupu", w.dataWystawienia);
    if (!w.dataSprzedazy.empty()) x.tekst("DataWplywu", w.dataSprzedazy);
    for (const auto& [n, v] : w.k) x.tekst("K_" + std::to_string(n), KwotaXml(v));
    x.zamknij();
}

// The order is header, rows, counts, control sums, and only then output. Each step up to the
// control sums may add to bledy, which is looked at once, after the last of them.
void ZadanieJpkVat::UtworzPlikJPK(const fs::path& katalogDanych, WynikZadania& wynik)
{
    const OpisFormularza& f = formularz();
    const auto plikNaglowka = pliki::znajdzWKatalogu(katalogDanych, PlikNaglowkaJpk);
    if (!plikNaglowka) throw BladKonwersji("Brak pliku " + (katalogDanych / PlikNaglowkaJpk).string() + ".");
    const auto plikSprzedazy = pliki::znajdzWKatalogu(katalogDanych, PlikSprzedazyJpk);
    if (!plikSprzedazy) throw BladKonwersji("Brak pliku " + (katalogDanych / PlikSprzedazyJpk).string() + ".");
    // The purchase table may be missing; whether that is a fault depends on the count in the
    // header, compared below.
    const auto plikZakupow = pliki::znajdzWKatalogu(katalogDanych, PlikZakupowJpk);
    // A form without purchase records is described by an empty range, with the first field above
    // the last.
    const bool zakupyFormularza = f.zakupy.od <= f.zakupy.doK;

    NaglowekJpk n = CzytajNaglowekJpk(*plikNaglowka, zakupyFormularza);
    wynik.plikXml = n.sciezkaXml;
    SprawdzNaglowek(n);

    std::vector<std::string> bledy;
    size_t wszystkieSprzedazy = 0;
    size_t wszystkieZakupow = 0;
    const std::vector<WierszFormy> sprzedaz = CzytajStrone(*plikSprzedazy, Strona::Sprzedaz, wszystkieSprzedazy, bledy);
    std::vector<WierszFormy> zakupy;
    // Three cases: the form has purchases and the table exists, so it is read; the form has none,
    // so its documents are only named; no table, so there is nothing to read and the count stays
    // 0.
    if (plikZakupow && zakupyFormularza) {
        zakupy = CzytajStrone(*plikZakupow, Strona::Zakupy, wszystkieZakupow, bledy);
    } else if (plikZakupow) {
        // The form has no purchase records: say which documents stay out, in
        // one reason so that a long month does not stretch the window.
        std::string pominiete;
        size_t ile = 0;
        try {
            CzytajWierszeJpk(*plikZakupow, false, [&](const WierszJpk& w) {
                const std::string numer = Token(w.nrDokumentu);
                // The separator depends on the count before the increment, so the first entry gets
                // none: "A1", "A2", rekord 3. A document without a number is named by its record.
                pominiete += (ile++ ? ", " : "")
                             + (numer.empty() ? "rekord " + std::to_string(w.rekord) : "\"" + numer + "\"");
            });
            if (ile > 0)
                wynik.powody.push_back("Formularz " + std::string(f.kodSystemowy) + " nie obejmuje zakupów; pominięte "
                                       + "dokumenty zakupu (" + plikZakupow->filename().string() + "): " + pominiete
                                       + ".");
        } catch (const std::exception& e) {
            // These rows would not be in the file anyway, so a table that cannot be read gives a
            // reason and does not end the job.
            wynik.powody.push_back(std::string("Pominięto zakupy: ") + e.what());
        }
    }

    // The counts of the text must agree with the tables.
    auto bladLiczby = [&](int linia, const std::string& opis) {
        bledy.push_back(OpisBleduLinii(n.plik, linia, opis));
    };
    // The count is cast to the signed type of the header's number; comparing the other way would
    // turn a negative number into a huge one.
    if (static_cast<int64_t>(wszystkieSprzedazy) != n.liczbaSprzedazy)
        bladLiczby(25, "liczba wierszy sprzedaży " + std::to_string(n.liczbaSprzedazy) + " nie zgadza się z tabelą "
                           + plikSprzedazy->filename().string() + " (" + std::to_string(wszystkieSprzedazy) + ").");
    // Covers a missing table as well: a header that says 3 meets a count of 0 and the job fails,
    // so lost purchases are not passed over.
    if (zakupyFormularza && n.zakupy && static_cast<int64_t>(wszystkieZakupow) != n.liczbaZakupow)
        bladLiczby(28, "liczba wierszy zakupów " + std::to_string(n.liczbaZakupow) + " nie zgadza się z tabelą "
                           + std::string(PlikZakupowJpk) + " (" + std::to_string(wszystkieZakupow) + ").");
    // Kept apart from the check above, as here the header has no number to quote.
    if (zakupyFormularza && !n.zakupy && wszystkieZakupow > 0)
        bladLiczby(28, "brak liczby wierszy zakupów, a tabela " + std::string(PlikZakupowJpk) + " ma ich "
                           + std::to_string(wszystkieZakupow) + ".");

    // Called even when rows have failed, so the sums then cover just the good ones; they serve to
    // report a range fault and are not written.
    const Money nalezny = Kontrola(sprzedaz, f.podatekNalezny, "PodatekNalezny", bledy);
    const Money naliczony = Kontrola(zakupy, f.podatekNaliczony, "PodatekNaliczony", bledy);
    if (!bledy.empty()) {
        // Every reason is told; the last one ends the job, nothing is written.
        for (size_t i = 0; i + 1 < bledy.size(); ++i) wynik.powody.push_back(std::move(bledy[i]));
        // With three messages the first two go to wynik.powody and the third travels in the
        // exception, so none is told twice.
        throw BladKonwersji(bledy.back());
    }

    // Created after all checks have passed, so that a refused month does not even begin an output
    // file.
    PlikWToku plik(n.sciezkaXml);
    ZapisXml x(f, &plik);
    x.korzen();
    DodajNaglowek(x, n);
    DodajPodmiot(x, n);
    // No section without records: the counts of the form start at 1.
    if (!sprzedaz.empty()) {
        for (size_t i = 0; i < sprzedaz.size(); ++i) DodajSprzedazWiersz(x, sprzedaz[i], i + 1);
        // The count comes from the records being written, which at this point equals the number
        // read, since a refused row would have ended the job.
        x.kontrola("SprzedazCtrl", "LiczbaWierszySprzedazy", sprzedaz.size(), "PodatekNalezny", nalezny);
    }
    if (!zakupy.empty()) {
        for (size_t i = 0; i < zakupy.size(); ++i) DodajZakupWiersz(x, zakupy[i], i + 1);
        x.kontrola("ZakupCtrl", "LiczbaWierszyZakupow", zakupy.size(), "PodatekNaliczony", naliczony);
    }
    x.zakoncz();
    // Must come after zakoncz, when the document is complete; until then nothing stands under the
    // target name.
    UmiescRazem({&plik});
}

}  // namespace

// Does not test the kind: the caller must pass one of the JPK_VAT forms, as the constructor would
// give any other the limits of JPK_VAT (2).
std::unique_ptr<Zadanie> UtworzZadanieJpkVat(RodzajFormularza rodzaj)
{
    return std::make_unique<ZadanieJpkVat>(Formularz(rodzaj));
}

}  // namespace tessavo::konwertery
