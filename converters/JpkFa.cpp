/*
 * Turns a 25-line text header and two tables, invoices and invoice lines, into one JPK_FA XML
 * file. UtworzPlikJPK drives the run: it finds the inputs, lets the three Czytaj methods turn them
 * into plain structs, compares counts and sums, then calls the Dodaj methods in the order the
 * elements stand in the file. Two lists pass through the run: bledy, whose entries stop it before
 * output starts, and uwagi, notes on left-out elements that let it go on. What differs between the
 * two form versions comes from formularz() and fa_.
 */
#include "JpkFa.h"

#include "Bledy.h"
#include "Pliki.h"
#include "Rekord.h"
#include "Tabela.h"
#include "WejscieJpk.h"
#include "XmlJpk.h"
#include "Zmienne.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo::konwertery {

namespace {

// ---- Code lists of the two schemas ------------------------------------------------------

// TKodyKrajowUE (JPK_FA (4)) and MSCountryCode_Type (JPK_FA (3)).
constexpr std::string_view KrajeFa4[] = {
    "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "EL", "ES", "FI", "FR", "GB", "HR", "HU",
    "IE", "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "XI"};
// Has three codes more than KrajeFa4: IC, MC and XJ.
constexpr std::string_view KrajeFa3[] = {
    "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "EL", "ES", "FI", "FR", "GB", "HR", "HU", "IC",
    "IE", "IT", "LT", "LU", "LV", "MC", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK", "XI", "XJ"};

// TKodWaluty (JPK_FA (4)), sorted.
constexpr std::string_view WalutyFa4[] = {
    "AED", "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT", "BGN", "BHD",
    "BIF", "BMD", "BND", "BOB", "BOV", "BRL", "BSD", "BTN", "BWP", "BYN", "BYR", "BZD", "CAD", "CDF", "CHE",
    "CHF", "CHW", "CLF", "CLP", "CNY", "COP", "COU", "CRC", "CUC", "CUP", "CVE", "CZK", "DJF", "DKK", "DOP",
    "DZD", "EEK", "EGP", "ERN", "ETB", "EUR", "FJD", "FKP", "GBP", "GEL", "GGP", "GHS", "GIP", "GMD", "GNF",
    "GTQ", "GWP", "GYD", "HKD", "HNL", "HRK", "HTG", "HUF", "IDR", "ILS", "IMP", "INR", "IQD", "IRR", "ISK",
    "JEP", "JMD", "JOD", "JPY", "KES", "KGS", "KHR", "KMF", "KPW", "KRW", "KWD", "KYD", "KZT", "LAK", "LBP",
    "LKR", "LRD", "LSL", "LTL", "LVL", "LYD", "MAD", "MDL", "MGA", "MKD", "MMK", "MNT", "MOP", "MRO", "MRU",
    "MTL", "MUR", "MVR", "MWK", "MXN", "MXV", "MYR", "MZN", "NAD", "NGN", "NIO", "NOK", "NPR", "NZD", "OMR",
    "PAB", "PEN", "PGK", "PHP", "PKR", "PLN", "PYG", "QAR", "RON", "RSD", "RUB", "RWF", "SAR", "SBD", "SCR",
    "SDG", "SEK", "SGD", "SHP", "SLL", "SOS", "SRD", "SSP", "STD", "STN", "SVC", "SYP", "SZL", "THB", "TJS",
    "TMT", "TND", "TOP", "TRY", "TTD", "TWD", "TZS", "UAH", "UGX", "USD", "USN", "USS", "UYI", "UYU", "UYW",
    "UZS", "VEF", "VES", "VND", "VUV", "WST", "XAF", "XAG", "XAU", "XBA", "XBB", "XBC", "XBD", "XCD", "XDR",
    "XFU", "XOF", "XPD", "XPF", "XPT", "XSU", "XUA", "XXX", "YER", "ZAR", "ZMW", "ZWL"};
// currCode_Type (JPK_FA (3)), sorted.
constexpr std::string_view WalutyFa3[] = {
    "AED", "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT", "BGN", "BHD",
    "BIF", "BMD", "BND", "BOB", "BOV", "BRL", "BSD", "BTN", "BWP", "BYR", "BZD", "CAD", "CDF", "CHF", "CLF",
    "CLP", "CNY", "COP", "COU", "CRC", "CUC", "CUP", "CVE", "CZK", "DJF", "DKK", "DOP", "DZD", "EEK", "EGP",
    "ERN", "ETB", "EUR", "FJD", "FKP", "GBP", "GEL", "GHS", "GIP", "GMD", "GNF", "GTQ", "GWP", "GYD", "HKD",
    "HNL", "HRK", "HTG", "HUF", "IDR", "ILS", "INR", "IQD", "IRR", "ISK", "JMD", "JOD", "JPY", "KES", "KGS",
    "KHR", "KMF", "KPW", "KRW", "KWD", "KYD", "KZT", "LAK", "LBP", "LKR", "LRD", "LSL", "LTL", "LVL", "LYD",
    "MAD", "MDL", "MGA", "MKD", "MMK", "MNT", "MOP", "MRO", "MUR", "MVR", "MWK", "MXN", "MXV", "MYR", "MZN",
    "NAD", "NGN", "NIO", "NOK", "NPR", "NZD", "OMR", "PAB", "PEN", "PGK", "PHP", "PKR", "PLN", "PYG", "QAR",
    "RON", "RSD", "RUB", "RWF", "SAR", "SBD", "SCR", "SDG", "SEK", "SGD", "SHP", "SLL", "SOS", "SRD", "STD",
    "SVC", "SYP", "SZL", "THB", "TJS", "TMT", "TND", "TOP", "TRY", "TTD", "TVD", "TWD", "TZS", "UAH", "UGX",
    "USD", "UYU", "UZS", "VEF", "VND", "VUV", "WST", "XAF", "XCD", "XOF", "XPD", "XPF", "YER", "ZAR", "ZMK",
    "ZWL"};

// Not in sorted order, so CzytajWiersze searches it with std::find; naLiscie would miss entries.
// The match is exact, "ZW" is not "zw".
constexpr std::string_view StawkiP12[] = {"23", "22", "8", "7", "5", "4", "3", "0", "zw", "oo", "np"};

// The lists are sorted, so a code is found by halving.
template <size_t N>
constexpr bool naLiscie(const std::string_view (&lista)[N], std::string_view kod)
{
    return std::binary_search(std::begin(lista), std::end(lista), kod);
}
// A code inserted out of order stops the build here; at run time it would only make the search
// miss codes that are in the list.
static_assert(std::is_sorted(std::begin(KrajeFa4), std::end(KrajeFa4)));
static_assert(std::is_sorted(std::begin(KrajeFa3), std::end(KrajeFa3)));
static_assert(std::is_sorted(std::begin(WalutyFa4), std::end(WalutyFa4)));
static_assert(std::is_sorted(std::begin(WalutyFa3), std::end(WalutyFa3)));

// Dates the forms take, YYYYMMDD inclusive: the period (TData), the invoice
// dates (TDataT) and the definitions' date (P_22A).
constexpr int OkresOd = 20160701;
// The last day of the period is held against this date, so December 2029 (20291231) is the last
// month that passes; January 2030 ends on 20300131 and is refused.
constexpr int OkresDo = 20300101;
// These bounds serve two fields with different outcomes: a P_1 outside them refuses the file, a
// P_6 outside them is only left out.
constexpr int DataFakturyOd = 20060101;
constexpr int DataFakturyDo = 20300101;
constexpr int DataDefinicjiOd = 19000101;
constexpr int DataDefinicjiDo = 20301231;
// The input's "date not set": day 25000 (11 June 1968) or earlier.
constexpr int OstatniDzienBezDaty = 19680611;

// Compared with the count from ZnakiUtf8 and not with size(), since a Polish letter takes more
// than one byte in UTF-8.
constexpr size_t MaksTekstu = 256;  // TZnakowyJPK

// ---- Text helpers -----------------------------------------------------------------------

std::optional<int64_t> liczba(std::string_view t)
{
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    // An empty text has no number. A minus passes, as from_chars reads it, so callers test the
    // range themselves.
    if (t.empty() || t.front() == '+') return std::nullopt;
    int64_t w = 0;
    const auto [koniec, blad] = std::from_chars(t.data(), t.data() + t.size(), w);
    // The whole text must be used up: "12a" stops at the letter and is refused, as is a number too
    // large for 64 bits.
    if (blad != std::errc{} || koniec != t.data() + t.size()) return std::nullopt;
    return w;
}

// ---- The input --------------------------------------------------------------------------

struct NaglowekFa {
    // Kept so that UtworzPlikJPK can still name the header file when a count in it does not match
    // a table.
    fs::path plik;
    std::vector<std::string> linie;  // 25 lines, UTF-8
    // Counts from 1, as the messages do. There is no range check: CzytajNaglowek first makes sure
    // that there are 25 lines.
    const std::string& linia(int n) const { return linie[static_cast<size_t>(n - 1)]; }

    fs::path sciezkaXml;
    std::string nip, pelnaNazwa, kodUrzedu, cel;
    // Lines 5-13 in the order of AdresPodmiotu.
    std::vector<std::pair<std::string_view, std::string>> adres;
    // Both stay empty when the period or the year cannot be read.
    std::string dataOd, dataDo;
    // -1 means that the line held no usable count; UtworzPlikJPK then skips the comparison, as the
    // line has already been reported.
    int64_t liczbaFaktur = -1;
    int64_t liczbaWierszy = -1;
};

// One invoice as the form writes it (texts already tokens; empty = not written).
struct Faktura {
    uint32_t rekord = 0;
    std::string kodWaluty, p1, p2a, p3a, p3b, p3c, p3d, p4a, p4b, p5a, p5b, p6;
    // Element 0 is unused in these three arrays, so that an index equals the number in the field
    // name.
    std::array<Money, 6> netto{};  // P_13_1..P_13_5 (index 1..5)
    std::array<Money, 6> podatek{};
    std::array<Money, 5> podatekPln{};  // P_14_1W..P_14_4W
    Money p13_6, p13_7, p15;
    bool p16 = false, p17 = false, p18 = false, p18a = false, p19 = false, p20 = false, p21 = false,
         p22 = false, p23 = false, p106e2 = false, p106e3 = false;
    std::string p19a, p19b, p19c;
    // These say whether a group is written. The texts alone do not tell: a group filled only in
    // part keeps its texts here but has its flag false.
    bool grupa20 = false, grupa21 = false, grupa22 = false, grupaKorekty = false;
    std::string p20a, p20b, p21a, p21b, p21c, p22a, p22b, p22c, p106e3a;
    std::string rodzaj, przyczyna, nrKorygowanej, okresKorygowanej, nrZaliczkowej;
};

// Same convention as Faktura: an empty text or a zero amount is left out by the writer, except for
// p2b and p8b, which are written for any line.
struct WierszFaktury {
    std::string p2b, p7, p8a, p8b, p12;
    Money p9a, p9b, p10, p11, p11a;
};

// The schema's length and blank rules for one text; `bledy` gets a refusal
// for a required one, `uwagi` a note when an optional one is left out.
struct Kontekst {
    // Borrows what it points to: numer and plik are views, the lists belong to UtworzPlikJPK. It
    // is made anew for each record and must not outlive the reading of it.
    const char* kogo;         // "Dokument", "Wiersz dokumentu"
    std::string_view numer;   // the document's number, empty when none
    std::string_view plik;
    uint32_t rekord;
    std::vector<std::string>* bledy;
    std::vector<std::string>* uwagi;
    // made only for a message: most records need none
    std::string kto() const
    {
        std::string t = kogo;
        t += numer.empty() ? std::string(" bez numeru") : " \"" + std::string(numer) + "\"";
        return t + " (" + std::string(plik) + ", rekord " + std::to_string(rekord) + ")";
    }
    // Only adds to the list and returns, so one run can report the faults of many records.
    // UtworzPlikJPK throws later if the list is not empty.
    void blad(std::string_view pole, const std::string& opis) const
    {
        bledy->push_back(kto() + ", pole " + std::string(pole) + ": " + opis);
    }
    // A note does not stop the file from being written.
    void pominiety(std::string_view element, const std::string& opis) const
    {
        uwagi->push_back(kto() + ": pominięto element " + std::string(element) + " – " + opis);
    }
};

// The values of one record as the form takes them; `pole` follows the field
// being read, for the message of a value that cannot be read at all.
struct PolaRekordu {
    // pole refers to the variable in czytajRekordy. Each reader here sets it before touching the
    // record, so that an exception from the read is reported with the right field.
    const xbase::Rekord& r;
    std::string_view& pole;
    const Kontekst& k;
    int cyfryKwoty;
    ZeraTabeli& zera;

    std::string tekst(std::string_view p) const
    {
        pole = p;
        return Token(r.tekst(p));
    }
    // Rounded to the grosz; refused (and 0) when the form cannot hold it.
    Money kwota(std::string_view p) const
    {
        pole = p;
        // A field that zera reports as zero is not parsed.
        if (zera.zero(r, p)) return Money{};
        const Money m = r.pieniadze(p);
        // The range is tested on the value as read, before rounding. Returning zero lets the rest
        // of the record be checked; the entry in bledy already keeps the file from being written.
        if (!MiesciSieKwota(m, cyfryKwoty)) {
            k.blad(p, "kwota " + to_string(m) + " przekracza zakres formularza.");
            return Money{};
        }
        return m.zaokraglij(2);
    }
    bool flaga(std::string_view p) const
    {
        pole = p;
        return r.logiczna(p);
    }
    // An optional text: empty when blank; left out (and said for `element`,
    // the field itself when not given) when too long.
    std::string opcjonalny(std::string_view p, std::string_view element = {}) const
    {
        std::string w = tekst(p);
        // The text is dropped whole and never cut: 256 characters pass, 257 give an empty text,
        // which the writer then skips.
        if (ZnakiUtf8(w) > MaksTekstu) {
            k.pominiety(element.empty() ? p : element, "tekst dłuższy niż " + std::to_string(MaksTekstu) + " znaków.");
            return std::string{};
        }
        return w;
    }
};

// One conversion run. The readers and writers are const and hand their results on as values and
// lists; the class itself holds nothing but the reference to the form's variant.
class ZadanieJpkFa final : public Zadanie {
public:
    ZadanieJpkFa(const OpisFormularza& f, const OpisJpkFa& fa) : Zadanie(f), fa_(fa) {}

    const char* liniaSukcesu() const override { return LiniaSukcesuFa; }
    const char* liniaNiepowodzenia() const override { return LiniaNiepowodzeniaFa; }
    std::string plikRaportuBledow() const override { return {}; }
    int wysokoscOkna() const override { return 138; }

protected:
    void UtworzPlikJPK(const fs::path& katalogDanych, WynikZadania& wynik) override;

private:
    // The three readers put faults in the data into bledy and go on; they throw only where reading
    // cannot continue, such as a wrong number of lines or a missing table field.
    NaglowekFa CzytajNaglowek(const fs::path& plik, std::vector<std::string>& bledy) const;
    std::vector<Faktura> CzytajFaktury(const fs::path& plik, std::vector<std::string>& bledy,
                                       std::vector<std::string>& uwagi) const;
    std::vector<WierszFaktury> CzytajWiersze(const fs::path& plik, std::vector<std::string>& bledy,
                                             std::vector<std::string>& uwagi) const;

    void DodajNaglowek(ZapisXml& x, const NaglowekFa& n) const;
    void DodajPodmiot(ZapisXml& x, const NaglowekFa& n) const;
    void DodajFakture(ZapisXml& x, const Faktura& f) const;
    void DodajFakturaWiersz(ZapisXml& x, const WierszFaktury& w) const;

    // The one test behind the choice of code lists; a form that is not JPK_FA (3) gets the lists
    // of JPK_FA (4).
    bool fa3() const { return formularz().rodzaj == RodzajFormularza::JpkFa3; }
    bool znanyKraj(std::string_view kod) const { return fa3() ? naLiscie(KrajeFa3, kod) : naLiscie(KrajeFa4, kod); }
    bool znanaWaluta(std::string_view kod) const
    {
        return fa3() ? naLiscie(WalutyFa3, kod) : naLiscie(WalutyFa4, kod);
    }

    // A reference, so the object must outlive the task; FormaJpkFa returns statics, which do.
    const OpisJpkFa& fa_;
};

// For header faults that end the reading at once. Other header faults go through the local blad,
// which gathers them.
[[noreturn]] void bladPliku(const fs::path& plik, const std::string& opis)
{
    throw BladKonwersji("Błąd w pliku " + plik.string() + ": " + opis);
}

NaglowekFa ZadanieJpkFa::CzytajNaglowek(const fs::path& plik, std::vector<std::string>& bledy) const
{
    NaglowekFa n;
    n.plik = plik;
    n.linie = CzytajLinieTekstu(plik);
    // Must come before the first linia(n), which indexes the vector unchecked.
    if (n.linie.size() != 25)
        bladPliku(plik, std::to_string(n.linie.size()) + " wierszy, oczekiwano 25.");

    const std::string kod(formularz().kodSystemowy);
    auto blad = [&](int linia, const std::string& opis) {
        bledy.push_back(OpisBleduLinii(plik, linia, opis));
    };

    n.sciezkaXml = fs::path(Token(n.linia(1)));
    // Thrown and not gathered: without a path there is no file to write.
    if (n.sciezkaXml.empty()) bladPliku(plik, "wiersz 1: brak ścieżki pliku XML.");

    // Only the shape is tested: 1203456789 passes, 0123456789 fails for its first digit and
    // 1003456789 for the zeros on places 2 and 3.
    n.nip = Token(n.linia(2));
    // TNrNIP: ten digits, no zero in front, not two zeros on places 2-3
    if (n.nip.size() != 10 || !Cyfry(n.nip) || n.nip[0] == '0' || (n.nip[1] == '0' && n.nip[2] == '0'))
        blad(2, n.nip.empty() ? "brak NIP podatnika." : "NIP \"" + n.nip + "\" nie jest numerem, który przyjmuje formularz.");
    n.pelnaNazwa = Token(n.linia(4));
    if (n.pelnaNazwa.empty()) blad(4, "brak pełnej nazwy podatnika.");
    else if (ZnakiUtf8(n.pelnaNazwa) > 240)
        blad(4, "pełna nazwa podatnika ma " + std::to_string(ZnakiUtf8(n.pelnaNazwa))
                    + " znaków, formularz przyjmuje najwyżej 240.");

    // AdresPodmiotu: a Polish address; lengths of the definitions' types.
    struct CzescAdresu {
        std::string_view element;
        int linia;
        size_t maks;
        bool wymagana;
    };
    // The order here is the order of the elements in AdresPodmiotu. It is static and made of
    // literals, because n.adres keeps views of the element names after this method returns.
    static constexpr CzescAdresu czesci[] = {
        {"KodKraju", 5, 2, true},    {"Wojewodztwo", 6, 36, true}, {"Powiat", 7, 36, true},
        {"Gmina", 8, 36, true},      {"Ulica", 9, 65, false},      {"NrDomu", 10, 9, true},
        {"NrLokalu", 11, 10, false}, {"Miejscowosc", 12, 56, true}, {"KodPocztowy", 13, 8, true}};
    for (const auto& c : czesci) {
        std::string t = Token(n.linia(c.linia));
        if (c.element == "KodKraju") t = Wielkie(t);
        // Ulica and NrLokalu can be blank and then get no element; any other blank part is an
        // error.
        if (t.empty()) {
            if (c.wymagana) blad(c.linia, "brak " + std::string(c.element) + " w adresie podatnika.");
            continue;
        }
        if (c.element == "KodKraju" && t != "PL") {
            blad(c.linia, "kod kraju \"" + t + "\": formularz przyjmuje tylko adres w Polsce (PL).");
            continue;
        }
        if (ZnakiUtf8(t) > c.maks) {
            blad(c.linia, std::string(c.element) + " \"" + t + "\" jest dłuższe niż " + std::to_string(c.maks)
                              + " znaków.");
            continue;
        }
        // Reached only by parts that passed the tests above, so the list can be shorter than nine.
        n.adres.emplace_back(c.element, t);
    }

    n.cel = Token(n.linia(15));
    if (n.cel != "1")
        blad(15, "cel złożenia \"" + n.cel + "\": formularz " + kod + " przyjmuje tylko 1 (złożenie po raz pierwszy).");

    // Period: a month 1..12 or a quarter K1..K4 of the year of line 17.
    const std::string okres = Wielkie(Token(n.linia(16)));
    const auto rok = liczba(n.linia(17));
    int mOd = 0, mDo = 0;
    // K3 gives mOd = 2 * 3 + 1 = 7 and mDo = 9, July to September.
    if (okres.size() == 2 && okres[0] == 'K' && okres[1] >= '1' && okres[1] <= '4') {
        mOd = (okres[1] - '1') * 3 + 1;
        mDo = mOd + 2;
    } else if (const auto m = liczba(okres); m && *m >= 1 && *m <= 12) {
        // "3" and "03" both give March, since liczba accepts a leading zero; first and last month
        // are then the same.
        mOd = mDo = static_cast<int>(*m);
    } else {
        blad(16, "okres \"" + okres + "\" nie jest miesiącem (1-12) ani kwartałem (K1-K4).");
    }
    if (!rok || *rok < 1000 || *rok > 9999) {
        blad(17, "\"" + n.linia(17) + "\" nie jest rokiem.");
    } else if (mOd > 0) {
        const int r = static_cast<int>(*rok);
        const DzienKalendarza ostatni = OstatniDzienMiesiaca({r, mDo, 1});
        // K1 of 2024 gives od = 20240101 and doD = 20240331; both ends have to lie within the
        // form's dates.
        const int od = r * 10000 + mOd * 100 + 1;
        const int doD = ostatni.rok * 10000 + ostatni.miesiac * 100 + ostatni.dzien;
        if (od < OkresOd || doD > OkresDo)
            blad(17, "okres " + okres + " roku " + std::to_string(r) + " wykracza poza daty formularza " + kod + " ("
                         + TekstRrrrMmDd(OkresOd) + " – " + TekstRrrrMmDd(OkresDo) + ").");
        n.dataOd = TekstDaty({r, mOd, 1});
        n.dataDo = TekstDaty(ostatni);
    }

    n.kodUrzedu = Token(n.linia(19));
    if (n.kodUrzedu.empty()) blad(19, "brak kodu urzędu skarbowego.");
    else if (!ZnanyKodUrzedu(formularz(), n.kodUrzedu))
        blad(19, "kod urzędu skarbowego \"" + n.kodUrzedu + "\" nie jest znany formularzowi " + kod + ".");

    for (const int l : {20, 23}) {
        const auto w = liczba(n.linia(l));
        if (!w || *w < 0) blad(l, "\"" + n.linia(l) + "\" nie jest liczbą wierszy.");
        else (l == 20 ? n.liczbaFaktur : n.liczbaWierszy) = *w;
    }
    return n;
}

// Checks the field names before the first record is read, so a table of the wrong layout stops the
// run with one message and not one for each record. The list must name the fields the reader will
// ask for.
xbase::Tabela otworzTabele(const fs::path& plik, const std::vector<std::string_view>& pola)
{
    xbase::Tabela t;
    try {
        t = xbase::Tabela::otworzPlik(plik, xbase::Tryb::Wspolny);
    } catch (const std::exception& e) {
        throw BladKonwersji("Nie można otworzyć tabeli " + plik.string() + ": " + e.what());
    }
    for (auto p : pola)
        if (!t.maPole(p)) throw BladKonwersji("Tabela " + plik.string() + " nie ma pola " + std::string(p) + ".");
    return t;
}

// A table read row by row; an unreadable value names file, record and field.
template <typename F>
void czytajRekordy(xbase::Tabela& t, const fs::path& plik, std::string_view poleNumeru, F&& wiersz)
{
    // Declared outside the try block, because the handlers below need to know how far the reading
    // had come.
    uint32_t numer = 0;
    std::string dokument;
    std::string_view pole;
    try {
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            const xbase::Rekord& r = t.rekord();
            numer = r.numer();
            // Set before the number is read, so that a failure in this very read also names its
            // field.
            pole = poleNumeru;
            dokument = Token(r.tekst(poleNumeru));
            wiersz(r, dokument, pole);
            // Cleared so that a failure while moving to the next record is not blamed on the last
            // field read.
            pole = {};
        }
    } catch (const BladKonwersji&) {
        // This handler must stand first: BladKonwersji also derives from std::exception, and the
        // one below would wrap its finished message a second time.
        throw;
    } catch (const std::exception& e) {
        std::string gdzie = "Tabela " + plik.string() + ", rekord " + std::to_string(numer);
        if (!dokument.empty()) gdzie += " (dokument " + dokument + ")";
        if (!pole.empty()) gdzie += ", pole " + std::string(pole);
        throw BladKonwersji(gdzie + ": " + e.what());
    }
}

// Gives one Faktura for each record, including those with errors, so that the count and the sum
// can still be compared with the rest. The result may be written only if bledy stayed empty.
std::vector<Faktura> ZadanieJpkFa::CzytajFaktury(const fs::path& plik, std::vector<std::string>& bledy,
                                                 std::vector<std::string>& uwagi) const
{
    static const std::vector<std::string_view> pola = {
        "KODWALUTY", "P_1",     "P_2A",    "P_3A",     "P_3B",       "P_3C",       "P_3D",       "P_4A",
        "P_4B",      "P_5A",    "P_5B",    "P_6",      "P_13_1",     "P_14_1",     "P_13_2",     "P_14_2",
        "P_13_3",    "P_14_3",  "P_13_4",  "P_14_4",   "P_13_5",     "P_14_5",     "P_13_6",     "P_13_7",
        "P_14_1W",   "P_14_2W", "P_14_3W", "P_14_4W",  "P_15",       "P_16",       "P_17",       "P_18",
        "P_18A",     "P_19",    "P_20",    "P_21",     "P_22",       "P_23",       "P_106E_2",   "P_106E_3",
        "P_22A",     "P_19A",   "P_19B",   "P_19C",    "P_20A",      "P_20B",      "P_21A",      "P_21B",
        "P_21C",     "P_22B",   "P_22C",   "P_106E_3A", "PRZYCZYNAK", "NRFAKORYGO", "OKRESFAKOR", "RODZAJFAKT",
        "NRFAZALICZ"};
    xbase::Tabela t = otworzTabele(plik, pola);
    // Made once per table and shared by its records, unlike Kontekst and PolaRekordu, which are
    // made for each one.
    ZeraTabeli zera(t);
    const std::string kod(formularz().kodSystemowy);
    const std::string nazwaPliku = plik.filename().string();
    std::vector<Faktura> faktury;

    czytajRekordy(t, plik, "P_2A", [&](const xbase::Rekord& r, const std::string& numer, std::string_view& pole) {
        Faktura f;
        f.rekord = r.numer();
        const Kontekst k{"Dokument", numer, nazwaPliku, f.rekord, &bledy, &uwagi};
        const PolaRekordu rek{r, pole, k, formularz().cyfryKwoty, zera};
        // A required text: refused when blank or too long.
        auto wymagany = [&](std::string_view p, std::string_view opis) {
            // The text is returned even when refused, so the caller can store it without a test;
            // the error already blocks the output.
            std::string w = rek.tekst(p);
            if (w.empty()) k.blad(p, "brak " + std::string(opis) + ".");
            else if (ZnakiUtf8(w) > MaksTekstu)
                k.blad(p, std::string(opis) + " dłuższe niż " + std::to_string(MaksTekstu) + " znaków.");
            return w;
        };

        // Raised to upper case because the lists hold upper case and the search is exact: "pln" is
        // accepted and written as "PLN".
        f.kodWaluty = Wielkie(rek.tekst("KODWALUTY"));
        if (f.kodWaluty.empty()) k.blad("KODWALUTY", "brak kodu waluty.");
        else if (!znanaWaluta(f.kodWaluty))
            k.blad("KODWALUTY", "kod waluty \"" + f.kodWaluty + "\" nie jest znany formularzowi " + kod + ".");

        // Set by hand, as the date is read straight from the record and not through rek; the same
        // holds for P_6, P_22A and P_8B.
        pole = "P_1";
        const xbase::Data p1 = r.data("P_1");
        if (p1.pusta()) k.blad("P_1", "brak daty wystawienia.");
        else if (LiczbaDaty(p1) < DataFakturyOd || LiczbaDaty(p1) > DataFakturyDo)
            k.blad("P_1", "data wystawienia " + TekstDatyTabeli(p1) + " poza zakresem formularza ("
                              + TekstRrrrMmDd(DataFakturyOd) + " – " + TekstRrrrMmDd(DataFakturyDo) + ").");
        else f.p1 = TekstDatyTabeli(p1);

        f.p2a = wymagany("P_2A", "numeru dokumentu");
        f.p3a = rek.opcjonalny("P_3A", "P_3A");
        f.p3b = rek.opcjonalny("P_3B", "P_3B");
        f.p3c = wymagany("P_3C", "nazwy sprzedawcy");
        f.p3d = wymagany("P_3D", "adresu sprzedawcy");

        auto kraj = [&](std::string_view p) {
            std::string w = Wielkie(rek.tekst(p));
            if (!w.empty() && !znanyKraj(w)) {
                // Only the country prefix is dropped; the tax number beside it, P_4B or P_5B, is
                // still read and written.
                k.pominiety(p, "kod kraju \"" + w + "\" nie jest znany formularzowi " + kod + ".");
                return std::string{};
            }
            return w;
        };
        f.p4a = kraj("P_4A");
        f.p4b = rek.opcjonalny("P_4B", "P_4B");
        f.p5a = kraj("P_5A");
        f.p5b = rek.opcjonalny("P_5B", "P_5B");
        // TNrIdentyfikacjiPodatkowej is at most 50 characters
        for (const auto& [nr, el] : {std::pair<std::string*, std::string_view>{&f.p4b, "P_4B"},
                                     std::pair<std::string*, std::string_view>{&f.p5b, "P_5B"}})
            if (ZnakiUtf8(*nr) > 50) {
                // A tighter limit on top of the one in opcjonalny: a number of 60 characters
                // passes there and is dropped here.
                k.pominiety(el, "numer \"" + *nr + "\" dłuższy niż 50 znaków.");
                nr->clear();
            }

        pole = "P_6";
        const xbase::Data p6 = r.data("P_6");
        // P_6 is optional, so a blank date passes silently and one out of range costs a note, not
        // the file.
        if (!p6.pusta()) {
            if (LiczbaDaty(p6) < DataFakturyOd || LiczbaDaty(p6) > DataFakturyDo)
                k.pominiety("P_6", "data " + TekstDatyTabeli(p6) + " poza zakresem formularza.");
            else f.p6 = TekstDatyTabeli(p6);
        }

        // The blank first entry shifts the names so that netto[1] is "P_13_1"; the loop below uses
        // one index for names and values.
        static constexpr std::string_view netto[] = {"", "P_13_1", "P_13_2", "P_13_3", "P_13_4", "P_13_5"};
        static constexpr std::string_view podatek[] = {"", "P_14_1", "P_14_2", "P_14_3", "P_14_4", "P_14_5"};
        static constexpr std::string_view podatekPln[] = {"", "P_14_1W", "P_14_2W", "P_14_3W", "P_14_4W"};
        for (size_t g = 1; g <= 5; ++g) {
            f.netto[g] = rek.kwota(netto[g]);
            f.podatek[g] = rek.kwota(podatek[g]);
            // There are four złoty tax fields against five groups; podatekPln has no element 5, so
            // the test also guards the array.
            if (g <= 4) f.podatekPln[g] = rek.kwota(podatekPln[g]);
        }
        f.p13_6 = rek.kwota("P_13_6");
        f.p13_7 = rek.kwota("P_13_7");
        f.p15 = rek.kwota("P_15");

        f.p16 = rek.flaga("P_16");
        f.p17 = rek.flaga("P_17");
        f.p18 = rek.flaga("P_18");
        f.p18a = rek.flaga("P_18A");
        f.p19 = rek.flaga("P_19");
        f.p20 = rek.flaga("P_20");
        f.p21 = rek.flaga("P_21");
        f.p22 = rek.flaga("P_22");
        f.p23 = rek.flaga("P_23");
        f.p106e2 = rek.flaga("P_106E_2");
        f.p106e3 = rek.flaga("P_106E_3");

        // The three texts are read only under a set flag, so without it even an overlong one
        // causes no note.
        if (f.p19) {
            f.p19a = rek.opcjonalny("P_19A", "P_19A");
            f.p19b = rek.opcjonalny("P_19B", "P_19B");
            f.p19c = rek.opcjonalny("P_19C", "P_19C");
        }
        // A group the schema takes only whole: all its parts, or none.
        auto grupa = [&](std::initializer_list<std::pair<std::string_view, std::string*>> czesci,
                         std::string_view nazwa) {
            // Counts the parts that are filled and short enough. P_20A filled with P_20B blank
            // gives 1 of 2: a note and false. With the parts all blank the answer is false without
            // a note.
            size_t pelne = 0;
            for (const auto& [p, cel] : czesci) {
                *cel = rek.tekst(p);
                if (!cel->empty() && ZnakiUtf8(*cel) <= MaksTekstu) ++pelne;
            }
            if (pelne == czesci.size()) return true;
            // The second test catches a group whose filled parts are all too long: pelne is 0, yet
            // something was entered and its loss has to be told.
            if (pelne > 0 || std::any_of(czesci.begin(), czesci.end(), [](const auto& c) { return !c.second->empty(); }))
                k.pominiety(nazwa, "grupa wypełniona tylko częściowo.");
            return false;
        };
        // The flag P_20 itself is written as it stands, even when its group is left out; the same
        // goes for P_21.
        if (f.p20) f.grupa20 = grupa({{"P_20A", &f.p20a}, {"P_20B", &f.p20b}}, "P_20A/P_20B");
        if (f.p21) f.grupa21 = grupa({{"P_21A", &f.p21a}, {"P_21B", &f.p21b}, {"P_21C", &f.p21c}}, "P_21A-P_21C");

        // P_22A and its texts only with a set date: a day after 11 June 1968.
        pole = "P_22A";
        const xbase::Data p22a = r.data("P_22A");
        // 11 June 1968 itself still counts as not set, 12 June is the first day taken. Such a date
        // brings no note, since nothing was entered.
        if (!p22a.pusta() && LiczbaDaty(p22a) > OstatniDzienBezDaty) {
            if (LiczbaDaty(p22a) < DataDefinicjiOd || LiczbaDaty(p22a) > DataDefinicjiDo) {
                k.pominiety("P_22A", "data " + TekstDatyTabeli(p22a) + " poza zakresem formularza.");
            } else {
                f.grupa22 = true;
                f.p22a = TekstDatyTabeli(p22a);
                f.p22b = rek.opcjonalny("P_22B", "P_22B");
                f.p22c = rek.opcjonalny("P_22C", "P_22C");
            }
        }
        if (f.p106e3) f.p106e3a = rek.opcjonalny("P_106E_3A", "P_106E_3A");

        f.rodzaj = Wielkie(rek.tekst("RODZAJFAKT"));
        // A blank kind is refused as well, since it matches none of the three.
        if (f.rodzaj != "VAT" && f.rodzaj != "KOREKTA" && f.rodzaj != "ZAL")
            k.blad("RODZAJFAKT", "rodzaj faktury \"" + f.rodzaj + "\" nie jest VAT, KOREKTA ani ZAL.");
        // The number of the corrected invoice decides. Without it, or without a reason where the
        // form requires one, the whole group is left out with a note, but the invoice is still
        // written with the kind KOREKTA.
        if (f.rodzaj == "KOREKTA") {
            f.przyczyna = rek.opcjonalny("PRZYCZYNAK", "PrzyczynaKorekty");
            f.nrKorygowanej = rek.opcjonalny("NRFAKORYGO", "NrFaKorygowanej");
            f.okresKorygowanej = rek.opcjonalny("OKRESFAKOR", "OkresFaKorygowanej");
            if (f.nrKorygowanej.empty())
                k.pominiety("PrzyczynaKorekty/NrFaKorygowanej/OkresFaKorygowanej",
                            "brak numeru faktury korygowanej (NrFaKorygowanej).");
            else if (fa_.przyczynaWymagana && f.przyczyna.empty())
                k.pominiety("PrzyczynaKorekty/NrFaKorygowanej/OkresFaKorygowanej",
                            "brak przyczyny korekty (PrzyczynaKorekty), której wymaga formularz " + kod + ".");
            else f.grupaKorekty = true;
        } else if (f.rodzaj == "ZAL") {
            f.nrZaliczkowej = rek.opcjonalny("NRFAZALICZ", "NrFaZaliczkowej");
        }
        // f is moved out, so nothing may use it after this point.
        faktury.push_back(std::move(f));
    });
    return faktury;
}

// Reads the lines in table order without matching them to invoices; p2b carries the invoice number
// into the file.
std::vector<WierszFaktury> ZadanieJpkFa::CzytajWiersze(const fs::path& plik, std::vector<std::string>& bledy,
                                                       std::vector<std::string>& uwagi) const
{
    static const std::vector<std::string_view> pola = {"P_2B", "P_7",  "P_8A", "P_8B",  "P_9A",
                                                       "P_9B", "P_10", "P_11", "P_11A", "P_12"};
    xbase::Tabela t = otworzTabele(plik, pola);
    ZeraTabeli zera(t);
    const std::string nazwaPliku = plik.filename().string();
    std::vector<WierszFaktury> wiersze;
    czytajRekordy(t, plik, "P_2B", [&](const xbase::Rekord& r, const std::string& numer, std::string_view& pole) {
        WierszFaktury w;
        const Kontekst k{"Wiersz dokumentu", numer, nazwaPliku, r.numer(), &bledy, &uwagi};
        const PolaRekordu rek{r, pole, k, formularz().cyfryKwoty, zera};
        // czytajRekordy has already read and tidied this field, so it is not read again.
        w.p2b = numer;
        if (w.p2b.empty()) k.blad("P_2B", "brak numeru dokumentu.");
        else if (ZnakiUtf8(w.p2b) > MaksTekstu) k.blad("P_2B", "numer dokumentu dłuższy niż 256 znaków.");
        w.p7 = rek.opcjonalny("P_7");
        w.p8a = rek.opcjonalny("P_8A");
        pole = "P_8B";
        // Taken from the raw text, because kwota rounds to two places and a quantity may have six.
        // An unreadable one ends the run here and is not gathered.
        const auto ilosc = IloscXml(r.surowe("P_8B"));
        if (!ilosc) throw BladKonwersji("\"" + std::string(r.surowe("P_8B")) + "\" nie jest liczbą.");
        // The limit is on the finished text, so a minus sign and the decimal point count among the
        // 24 characters.
        if (ilosc->size() > 24) k.blad("P_8B", "ilość " + *ilosc + " przekracza zakres formularza.");
        w.p8b = *ilosc;
        w.p9a = rek.kwota("P_9A");
        w.p9b = rek.kwota("P_9B");
        w.p10 = rek.kwota("P_10");
        w.p11 = rek.kwota("P_11");
        w.p11a = rek.kwota("P_11A");
        const std::string p12 = rek.tekst("P_12");
        // An unknown or blank rate leaves P_12 out with a note; the line itself is kept.
        if (std::find(std::begin(StawkiP12), std::end(StawkiP12), p12) != std::end(StawkiP12)) w.p12 = p12;
        else k.pominiety("P_12", "stawka \"" + p12 + "\" nie jest znana formularzowi.");
        wiersze.push_back(std::move(w));
    });
    return wiersze;
}

// ---- The writers --------------------------------------------------------------------------

void ZadanieJpkFa::DodajNaglowek(ZapisXml& x, const NaglowekFa& n) const
{
    const OpisFormularza& f = formularz();
    x.otworz("Naglowek");
    // The version attributes come from the form's description, so both forms share this code.
    x.tekst("KodFormularza", "JPK_FA", {{"kodSystemowy", f.kodSystemowy}, {"wersjaSchemy", f.wersjaSchemy}});
    x.tekst("WariantFormularza", f.wariant);
    x.tekst("CelZlozenia", n.cel);
    x.tekst("DataWytworzeniaJPK", stempelCzasu());
    x.tekst("DataOd", n.dataOd);
    x.tekst("DataDo", n.dataDo);
    x.tekst("KodUrzedu", n.kodUrzedu);
    x.zamknij();
}

void ZadanieJpkFa::DodajPodmiot(ZapisXml& x, const NaglowekFa& n) const
{
    x.otworz("Podmiot1");
    x.otworz("IdentyfikatorPodmiotu");
    // The forms differ in the namespace of these two elements only; the address below takes the
    // definitions' prefix in both.
    if (fa_.identyfikatorEtd) {
        x.tekstEtd("NIP", n.nip);
        x.tekstEtd("PelnaNazwa", n.pelnaNazwa);
    } else {
        x.tekst("NIP", n.nip);
        x.tekst("PelnaNazwa", n.pelnaNazwa);
    }
    // zamknij names no element, so the calls must pair with otworz: this one closes
    // IdentyfikatorPodmiotu, the next AdresPodmiotu, the last Podmiot1.
    x.zamknij();
    x.otworz("AdresPodmiotu");
    for (const auto& [element, wartosc] : n.adres) x.tekstEtd(element, wartosc);
    x.zamknij();
    x.zamknij();
}

// The calls stand in the order the elements must have in the file, so a new field belongs at its
// place in the schema and not at the end. Nothing is checked here; the data must have passed
// CzytajFaktury without errors.
void ZadanieJpkFa::DodajFakture(ZapisXml& x, const Faktura& f) const
{
    x.otworz("Faktura");
    // tekst writes its element even for an empty text and is meant for required fields;
    // gdyNiepusty is for those that may be absent.
    auto tekst = [&](std::string_view nazwa, const std::string& t) { x.tekst(nazwa, t); };
    auto gdyNiepusty = [&](std::string_view nazwa, const std::string& t) {
        if (!t.empty()) x.tekst(nazwa, t);
    };
    auto kwota = [&](std::string_view nazwa, Money m) { x.tekst(nazwa, KwotaXml(m)); };
    auto flaga = [&](std::string_view nazwa, bool b) { x.tekst(nazwa, b ? "true" : "false"); };

    tekst("KodWaluty", f.kodWaluty);
    tekst("P_1", f.p1);
    tekst("P_2A", f.p2a);
    gdyNiepusty("P_3A", f.p3a);
    gdyNiepusty("P_3B", f.p3b);
    tekst("P_3C", f.p3c);
    tekst("P_3D", f.p3d);
    gdyNiepusty("P_4A", f.p4a);
    gdyNiepusty("P_4B", f.p4b);
    gdyNiepusty("P_5A", f.p5a);
    gdyNiepusty("P_5B", f.p5b);
    gdyNiepusty("P_6", f.p6);
    // A group with its net or its tax: a VAT-only correction keeps its tax.
    for (size_t g = 1; g <= 5; ++g) {
        const std::string n = std::to_string(g);
        // A net of 0 with a tax of -23 is written as both P_13_1 and P_14_1. With both at zero the
        // group is skipped, its złoty tax included.
        if (f.netto[g].zero() && f.podatek[g].zero()) continue;
        kwota("P_13_" + n, f.netto[g]);
        if (g <= 4) {
            kwota("P_14_" + n, f.podatek[g]);
            // Two rules for the złoty tax: either groups 1 to 4 write it when it is not zero, or
            // only group 1 writes it, and then even at zero.
            if (fa_.podatekWWszystkich) {
                if (!f.podatekPln[g].zero()) kwota("P_14_" + n + "W", f.podatekPln[g]);
            } else if (g == 1) {
                kwota("P_14_1W", f.podatekPln[1]);
            }
        } else if (fa_.podatekGrupy5 && !f.podatek[g].zero()) {
            // Group 5 stands apart: its tax is written only by a form that has the field, and only
            // when not zero, while groups 1 to 4 write theirs at zero too.
            kwota("P_14_5", f.podatek[g]);
        }
    }
    if (!f.p13_6.zero()) kwota("P_13_6", f.p13_6);
    if (!f.p13_7.zero()) kwota("P_13_7", f.p13_7);
    // Written at zero as well; the sum WartoscFaktur is made of these values.
    kwota("P_15", f.p15);
    flaga("P_16", f.p16);
    flaga("P_17", f.p17);
    flaga("P_18", f.p18);
    flaga("P_18A", f.p18a);
    flaga("P_19", f.p19);
    if (f.p19) {
        gdyNiepusty("P_19A", f.p19a);
        gdyNiepusty("P_19B", f.p19b);
        gdyNiepusty("P_19C", f.p19c);
    }
    flaga("P_20", f.p20);
    // Goes by the group's flag, since p20a or p20b may hold text of an incomplete group.
    if (f.grupa20) {
        tekst("P_20A", f.p20a);
        tekst("P_20B", f.p20b);
    }
    flaga("P_21", f.p21);
    if (f.grupa21) {
        tekst("P_21A", f.p21a);
        tekst("P_21B", f.p21b);
        tekst("P_21C", f.p21c);
    }
    // The schema's order: P_22, then its date and texts.
    flaga("P_22", f.p22);
    // P_22 can be true without this group: the date then was blank, not set or out of range.
    if (f.grupa22) {
        tekst("P_22A", f.p22a);
        gdyNiepusty("P_22B", f.p22b);
        gdyNiepusty("P_22C", f.p22c);
    }
    flaga("P_23", f.p23);
    flaga("P_106E_2", f.p106e2);
    flaga("P_106E_3", f.p106e3);
    if (f.p106e3) gdyNiepusty("P_106E_3A", f.p106e3a);
    tekst("RodzajFaktury", f.rodzaj);
    if (f.grupaKorekty) {
        // Can be blank only for a form that does not require the reason; in the other case
        // CzytajFaktury has already cancelled the group.
        gdyNiepusty("PrzyczynaKorekty", f.przyczyna);
        tekst("NrFaKorygowanej", f.nrKorygowanej);
        gdyNiepusty("OkresFaKorygowanej", f.okresKorygowanej);
    }
    if (f.rodzaj == "ZAL") gdyNiepusty("NrFaZaliczkowej", f.nrZaliczkowej);
    x.zamknij();
}

// Here a zero amount is left out, unlike P_15 of an invoice. P_2B and P_8B are written for any
// line, a quantity of zero as "0".
void ZadanieJpkFa::DodajFakturaWiersz(ZapisXml& x, const WierszFaktury& w) const
{
    x.otworz("FakturaWiersz");
    auto kwota = [&](std::string_view nazwa, Money m) {
        if (!m.zero()) x.tekst(nazwa, KwotaXml(m));
    };
    x.tekst("P_2B", w.p2b);
    if (!w.p7.empty()) x.tekst("P_7", w.p7);
    if (!w.p8a.empty()) x.tekst("P_8A", w.p8a);
    x.tekst("P_8B", w.p8b);
    kwota("P_9A", w.p9a);
    kwota("P_9B", w.p9b);
    kwota("P_10", w.p10);
    kwota("P_11", w.p11);
    kwota("P_11A", w.p11a);
    if (!w.p12.empty()) x.tekst("P_12", w.p12);
    x.zamknij();
}

// Runs in three stages: find and read the inputs, compare them with each other, write. The output
// is opened only after the last check, so faulty data never starts a file.
void ZadanieJpkFa::UtworzPlikJPK(const fs::path& katalogDanych, WynikZadania& wynik)
{
    const OpisFormularza& f = formularz();
    std::vector<fs::path> plikiWejscia;
    std::vector<std::string> brakujace;
    // Looks for all three files before giving up, so that one run names every missing one.
    for (const char* nazwa : {PlikNaglowkaJpkFa, PlikFakturJpkFa, PlikWierszyJpkFa}) {
        const auto p = pliki::znajdzWKatalogu(katalogDanych, nazwa);
        if (!p) brakujace.push_back("Brak pliku " + (katalogDanych / nazwa).string() + ".");
        // An empty path holds the place of a missing file, so that index 0 stays the header, 1 the
        // invoices and 2 the lines.
        plikiWejscia.push_back(p.value_or(fs::path{}));
    }
    if (!brakujace.empty()) {
        // The messages before the last go into the result and the last one travels in the
        // exception, so none is told twice.
        for (size_t i = 0; i + 1 < brakujace.size(); ++i) wynik.powody.push_back(brakujace[i]);
        throw BladKonwersji(brakujace.back());
    }

    std::vector<std::string> bledy;
    std::vector<std::string> uwagi;
    const NaglowekFa n = CzytajNaglowek(plikiWejscia[0], bledy);
    // Set before the tables are read, so that the result names the target even if one of them
    // fails.
    wynik.plikXml = n.sciezkaXml;
    const std::vector<Faktura> faktury = CzytajFaktury(plikiWejscia[1], bledy, uwagi);
    const std::vector<WierszFaktury> wiersze = CzytajWiersze(plikiWejscia[2], bledy, uwagi);

    auto bladLinii = [&](int linia, const std::string& opis) {
        bledy.push_back(OpisBleduLinii(n.plik, linia, opis));
    };
    // The test for a negative count comes first: cast to size_t, -1 would become a huge number and
    // give a false mismatch.
    if (n.liczbaFaktur >= 0 && static_cast<size_t>(n.liczbaFaktur) != faktury.size())
        bladLinii(20, "liczba faktur " + std::to_string(n.liczbaFaktur) + " nie zgadza się z tabelą "
                          + plikiWejscia[1].filename().string() + " (" + std::to_string(faktury.size()) + ").");
    if (n.liczbaWierszy >= 0 && static_cast<size_t>(n.liczbaWierszy) != wiersze.size())
        bladLinii(23, "liczba wierszy faktur " + std::to_string(n.liczbaWierszy) + " nie zgadza się z tabelą "
                          + plikiWejscia[2].filename().string() + " (" + std::to_string(wiersze.size()) + ").");
    // The form needs at least one invoice and one line.
    if (faktury.empty())
        bledy.push_back("Tabela " + plikiWejscia[1].string() + " nie ma faktur: formularz " + std::string(f.kodSystemowy)
                        + " wymaga co najmniej jednej faktury w okresie.");
    if (wiersze.empty())
        bledy.push_back("Tabela " + plikiWejscia[2].string() + " nie ma wierszy faktur: formularz "
                        + std::string(f.kodSystemowy) + " wymaga co najmniej jednego wiersza.");

    // Control sums of what is written.
    Money wartoscFaktur, wartoscWierszy;
    try {
        // The amounts were rounded on reading, so the sums agree with what the file shows. An
        // addition that overflows throws and becomes one more message.
        for (const auto& fa : faktury) wartoscFaktur += fa.p15;
        for (const auto& w : wiersze) wartoscWierszy += w.p11;
    } catch (const std::exception&) {
        bledy.push_back("Suma kontrolna faktur przekracza zakres formularza.");
    }
    // Amounts that fit one by one can still add up to more digits than the form takes.
    if (!MiesciSieKwota(wartoscFaktur, f.cyfryKwoty))
        bledy.push_back("Suma WartoscFaktur przekracza zakres formularza.");
    if (!MiesciSieKwota(wartoscWierszy, f.cyfryKwoty))
        bledy.push_back("Suma WartoscWierszyFaktur przekracza zakres formularza.");

    if (!bledy.empty()) {
        // Adding 1 on the left avoids size() - 1, which would wrap round for an empty list. The
        // last entry is not moved, as it is needed for the exception.
        for (size_t i = 0; i + 1 < bledy.size(); ++i) wynik.powody.push_back(std::move(bledy[i]));
        throw BladKonwersji(bledy.back());
    }

    PlikWToku plik(n.sciezkaXml);
    ZapisXml x(f, &plik);
    // xsi:schemaLocation: the form's namespace and the schema's address.
    const std::string polozenie = std::string(f.przestrzenFormularza) + " " + std::string(f.polozenieSchematu);
    x.korzen({{"xsi:schemaLocation", polozenie}});
    DodajNaglowek(x, n);
    DodajPodmiot(x, n);
    // Invoices come first with their control element, then the lines with theirs; lines are not
    // nested in their invoices.
    for (const auto& fa : faktury) DodajFakture(x, fa);
    x.kontrola("FakturaCtrl", "LiczbaFaktur", faktury.size(), "WartoscFaktur", wartoscFaktur);
    for (const auto& w : wiersze) DodajFakturaWiersz(x, w);
    x.kontrola("FakturaWierszCtrl", "LiczbaWierszyFaktur", wiersze.size(), "WartoscWierszyFaktur", wartoscWierszy);
    x.zakoncz();
    // Comes after zakoncz, when the document is complete.
    UmiescRazem({&plik});
    // The notes are handed over only once the file is in place; a run that threw earlier reports
    // its errors without them.
    for (auto& u : uwagi) wynik.powody.push_back(std::move(u));
}

}  // namespace

// Any kind other than JPK_FA (3) gets the JPK_FA (4) variant. The objects are static, so the
// reference kept by ZadanieJpkFa stays valid.
const OpisJpkFa& FormaJpkFa(RodzajFormularza rodzaj)
{
    static const OpisJpkFa fa4{false, true, true, false};
    static const OpisJpkFa fa3{true, false, false, true};
    return rodzaj == RodzajFormularza::JpkFa3 ? fa3 : fa4;
}

std::string LogicznyNaTekst(bool wartosc)
{
    return wartosc ? "true" : "false";
}

// Writes a quantity with at most six decimals, no trailing zeros and a point only if decimals
// remain: 2.500000 gives "2.5" and 3.000000 gives "3". A text that is no number gives nullopt.
std::optional<std::string> IloscXml(std::string_view liczba)
{
    auto d = xbase::rozbierzLiczbe(liczba);
    if (!d) return std::nullopt;
    *d = xbase::zaokraglij(*d, 6);
    std::string u = d->ulamek;
    while (!u.empty() && u.back() == '0') u.pop_back();
    // Without whole digits a zero is put in front, so a negative fraction of 50 gives "-0.5".
    std::string c = d->calosci.empty() ? "0" : d->calosci;
    // Tested after rounding, so that -0.0000001 becomes "0" and not "-0".
    const bool zero = c == "0" && u.empty();
    std::string w = (d->ujemna && !zero) ? "-" : "";
    w += c;
    if (!u.empty()) w += "." + u;
    return w;
}

// Takes both descriptions by the same rodzaj, so form and variant cannot disagree; the task keeps
// references to them, the caller owns the task.
std::unique_ptr<Zadanie> UtworzZadanieJpkFa(RodzajFormularza rodzaj)
{
    return std::make_unique<ZadanieJpkFa>(Formularz(rodzaj), FormaJpkFa(rodzaj));
}

}  // namespace tessavo::konwertery
