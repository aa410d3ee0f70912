// The JPK_V7M / JPK_V7K converter job: sales and purchase records, their
// controls and, for JPK_V7M, the VAT-7 declaration with the carry-over file.
#include "Bledy.h"
#include "Formularze.h"
#include "PlikWToku.h"
#include "Pliki.h"
#include "WejscieJpk.h"
#include "XmlJpk.h"
#include "Zadanie.h"
#include "Zmienne.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

namespace tessavo::konwertery {

namespace {

using Sumy = std::array<Money, OstatnieK - PierwszeK + 1>;

// Indexed by the position of a flag in w.gtu, so the order here is also the order in which the
// elements come out. The row's array must not be longer than this one, because the loop in
// DodajSprzedazWiersz takes its bound from the row.
constexpr std::array<const char*, 13> NazwyGtu = {"GTU_01", "GTU_02", "GTU_03", "GTU_04", "GTU_05",
                                                  "GTU_06", "GTU_07", "GTU_08", "GTU_09", "GTU_10",
                                                  "GTU_11", "GTU_12", "GTU_13"};

// Rows go first into a side writer, while their sums, tax totals and counts gather in members.
// After that the output file is opened and the parts are joined in the order header, taxpayer,
// declaration, records. A faulty row throws, so the first one ends the job.
class ZadanieJpkV7 : public Zadanie {
public:
    using Zadanie::Zadanie;

protected:
    void UtworzPlikJPK(const fs::path& katalogDanych, WynikZadania& wynik) override;

private:
    struct Strona {
        bool sprzedaz;
        const char* tabela;
    };

    // Marked noreturn because callers go on to use the checked value right after the call, with no
    // else or return.
    [[noreturn]] void bladWiersza(const Strona& s, const WierszJpk& w, std::string_view pole, const std::string& opis) const;
    void sprawdzNaglowek(const NaglowekJpk& n) const;

    void DodajNaglowek(ZapisXml& x, const NaglowekJpk& n);
    void DodajPodmiot(ZapisXml& x, const NaglowekJpk& n);
    void DodajSprzedazWiersz(const WierszJpk& w, int64_t lp);
    void DodajZakupWiersz(const WierszJpk& w, int64_t lp);
    // Needs SumyK complete, so it must run after both tables are read. It leaves the amount for
    // the carry-over file in p62_.
    void DodajDeklaracje(ZapisXml& x, int64_t p39);
    // K elements of one side: a value and its pair partner written together.
    void dodajK(const WierszJpk& w, const Strona& s, const ZakresK& zakres);
    void dodajKontrahenta(const WierszJpk& w, const Strona& s, const char* elNr, const char* elNazwa);
    int64_t przeniesienie(const fs::path& katalogDanych, const NaglowekJpk& n, WynikZadania& wynik) const;

    // The records, written apart: the declaration, which comes before them
    // in the file, needs their sums.
    std::unique_ptr<ZapisXml> ewidencja_;
    // Slot n - PierwszeK holds K_n. dodajK adds to it as it writes, and DodajSprzedazWiersz puts
    // an earlier copy back for FP rows.
    Sumy SumyK{};  // two-decimal sums of what the rows carry
    int64_t liczbaSprzedazy_ = 0;
    int64_t liczbaZakupow_ = 0;
    // Totals for SprzedazCtrl and ZakupCtrl. They follow the plus and minus lists of the form and
    // are summed apart from SumyK, in grosze, not in whole złoty.
    Money podatekNalezny_;
    Money podatekNaliczony_;
    // Set by DodajDeklaracje and written to the .zwr file by UtworzPlikJPK; stays 0 for a form
    // without a declaration.
    int64_t p62_ = 0;
};

// Builds a message such as "Tabela T, rekord 12, dokument A/3, pole K_20: ...". The document part
// is dropped when the row has no number, and the record number then still leads to the row.
void ZadanieJpkV7::bladWiersza(const Strona& s, const WierszJpk& w, std::string_view pole, const std::string& opis) const
{
    std::string t = std::string("Tabela ") + s.tabela + ", rekord " + std::to_string(w.rekord);
    if (!w.nrDokumentu.empty()) t += ", dokument " + w.nrDokumentu;
    t += ", pole " + std::string(pole) + ": " + opis;
    throw BladKonwersji(t);
}

// The number passed to blad is the line of the header text that holds the value, so it must change
// together with the layout of that text.
void ZadanieJpkV7::sprawdzNaglowek(const NaglowekJpk& n) const
{
    const auto blad = [&](int linia, const std::string& opis) {
        BladLinii(n.plik, linia, opis);
    };
    // The form's NIP type: ten digits, no leading zero, not two zeros at 2-3.
    if (n.nip.size() != 10 || !Cyfry(n.nip)) blad(2, "NIP \"" + n.nip + "\" nie składa się z dziesięciu cyfr.");
    // Indexing places 0 to 2 relies on the length check above having ended the job for a shorter
    // number. For example, 100... is refused and 101... goes on.
    if (n.nip[0] == '0' || (n.nip[1] == '0' && n.nip[2] == '0'))
        blad(2, "NIP \"" + n.nip + "\" nie jest prawidłowym numerem NIP.");
    if (n.rodzajPodatnika != "0" && n.rodzajPodatnika != "1")
        blad(4, "rodzaj podatnika \"" + n.rodzajPodatnika + "\" (dozwolone \"0\" albo \"1\").");
    if (n.rodzajPodatnika == "0") {
        // DataZNumeru gives year-first text with fixed widths, so comparing strings compares
        // dates. An empty result stands for a value that is no date, and the upper bound is the
        // last day of the last year the form takes.
        const std::string data = DataZNumeru(n.dataUrodzenia);
        if (data.empty() || data < "1900-01-01" || data > std::to_string(formularz().rokDo) + "-12-31")
            blad(5, "\"" + n.dataUrodzenia + "\" nie jest datą urodzenia.");
        const std::string imie = Token(n.imie);
        // The length is counted in characters after Token has tidied the text, so Polish letters
        // of two bytes count once. DodajPodmiot applies Token again, so what is measured here is
        // what gets written.
        if (imie.empty() || ZnakiUtf8(imie) > 30) blad(6, "imię puste albo dłuższe niż 30 znaków.");
        const std::string nazwisko = Token(n.nazwisko);
        if (nazwisko.empty() || ZnakiUtf8(nazwisko) > 81) blad(7, "nazwisko puste albo dłuższe niż 81 znaków.");
    } else {
        const std::string nazwa = Token(n.pelnaNazwa);
        if (nazwa.empty() || ZnakiUtf8(nazwa) > 240) blad(8, "pełna nazwa pusta albo dłuższa niż 240 znaków.");
    }
    const auto malpa = n.email.find('@');
    // Text is needed on both sides of the "@": for "a@" malpa is 1 and 1 + 1 >= 2, so it is
    // refused. The limit of 255 is counted in bytes here.
    if (malpa == std::string::npos || malpa == 0 || malpa + 1 >= n.email.size() || n.email.size() > 255)
        blad(19, "adres e-mail \"" + n.email + "\" nie zawiera znaku \"@\".");
    if (n.celZlozenia != "1" && n.celZlozenia != "2")
        blad(20, "cel złożenia \"" + n.celZlozenia + "\" (dozwolone 1 albo 2).");
    const auto& f = formularz();
    // The year alone decides whether the form fits the period; the month is not compared here.
    if (n.rok < f.rokOd || n.rok > f.rokDo)
        blad(22, "okres " + std::to_string(n.miesiac) + "/" + std::to_string(n.rok) + " nie jest znany formularzowi "
                     + std::string(f.kodSystemowy) + ": jego schemat przyjmuje lata " + std::to_string(f.rokOd)
                     + "-" + std::to_string(f.rokDo) + ".");
    if (!ZnanyKodUrzedu(f, n.kodUrzedu))
        blad(24, "kod urzędu skarbowego \"" + n.kodUrzedu + "\" nie jest znany formularzowi.");
}

void ZadanieJpkV7::DodajNaglowek(ZapisXml& x, const NaglowekJpk& n)
{
    const auto& f = formularz();
    x.otworz("Naglowek");
    x.tekst("KodFormularza", "JPK_VAT", {{"kodSystemowy", f.kodSystemowy}, {"wersjaSchemy", f.wersjaSchemy}});
    x.tekst("WariantFormularza", f.wariant);
    x.tekst("DataWytworzeniaJPK", stempelCzasu());
    x.tekst("NazwaSystemu", "Tessavo Velmora");
    x.tekst("CelZlozenia", n.celZlozenia, {{"poz", "P_7"}});
    x.tekst("KodUrzedu", n.kodUrzedu);
    x.tekst("Rok", std::to_string(n.rok));
    x.tekst("Miesiac", std::to_string(n.miesiac));
    x.zamknij();
}

void ZadanieJpkV7::DodajPodmiot(ZapisXml& x, const NaglowekJpk& n)
{
    x.otworz("Podmiot1", {{"rola", "Podatnik"}});
    // A natural person's fields go through tekstEtd, those of other taxpayers through tekst. The
    // two branches must keep that difference, as the elements belong to different namespaces of
    // the form.
    if (n.rodzajPodatnika == "0") {
        x.otworz("OsobaFizyczna");
        x.tekstEtd("NIP", n.nip);
        x.tekstEtd("ImiePierwsze", Token(n.imie));
        x.tekstEtd("Nazwisko", Token(n.nazwisko));
        x.tekstEtd("DataUrodzenia", DataZNumeru(n.dataUrodzenia));
    } else {
        x.otworz("OsobaNiefizyczna");
        x.tekst("NIP", n.nip);
        x.tekst("PelnaNazwa", Token(n.pelnaNazwa));
    }
    // Still inside the person element, which the first zamknij closes; the second closes Podmiot1.
    x.tekst("Email", n.email);
    x.zamknij();
    x.zamknij();
}

// Writes the optional country code, then the number, then the name, under element names given by
// the caller, so that sales and purchases share the same rules. It must be called with the row
// element already open.
void ZadanieJpkV7::dodajKontrahenta(const WierszJpk& w, const Strona& s, const char* elNr, const char* elNazwa)
{
    std::string kraj = Wielkie(std::string(Przytnij(w.kodKraju)));
    std::string nr(Przytnij(w.nr));
    // a prefix the form's list lacks stays in the number
    if (!kraj.empty() && !ZnanyKodKraju(formularz(), kraj)) {
        // For a prefix "QQ" that the list lacks and the number "123", the number becomes "QQ123"
        // and no country element is written. A known prefix is kept apart and its element is
        // written even when the number ends up as "BRAK".
        nr = kraj + nr;
        kraj.clear();
    }
    nr = std::string(Przytnij(nr));
    // Comes after the prefix has been joined, so a row with just an unknown prefix keeps that
    // prefix as its number and does not get "BRAK".
    if (nr.empty()) nr = "BRAK";
    if (ZnakiUtf8(nr) > 50) bladWiersza(s, w, "NRNAB", "numer kontrahenta dłuższy niż 50 znaków.");
    std::string nazwa = Token(w.nazwa);
    if (nazwa.empty()) nazwa = "BRAK";
    if (ZnakiUtf8(nazwa) > 256) bladWiersza(s, w, "NAZWANAB", "nazwa dłuższa niż 256 znaków.");
    if (!kraj.empty()) ewidencja_->tekst("KodKrajuNadaniaTIN", kraj);
    ewidencja_->tekst(elNr, nr);
    ewidencja_->tekst(elNazwa, nazwa);
}

// Goes through the fields in rising order, writes those that carry an amount and adds the same
// rounded amount to SumyK. The declaration is thus built from exactly what the records show.
void ZadanieJpkV7::dodajK(const WierszJpk& w, const Strona& s, const ZakresK& zakres)
{
    const auto& f = formularz();
    // Built once, on the first call, because the names are needed for every row.
    static const std::array<std::string, OstatnieK - PierwszeK + 1> nazwy = [] {
        std::array<std::string, OstatnieK - PierwszeK + 1> a;
        for (int n = PierwszeK; n <= OstatnieK; ++n) a[static_cast<size_t>(n - PierwszeK)] = "K_" + std::to_string(n);
        return a;
    }();
    // 0 rounds to 0: most fields need no rounding
    const auto grosze = [](Money m) { return m.zero() ? m : ZaokraglijDoMiejsc(m, 2); };
    for (int n = zakres.od; n <= zakres.doK; ++n) {
        // Rounding comes before the zero test: 0.004 becomes 0.00 and counts as no amount, both
        // for the field itself and for its partner below.
        const Money v = grosze(w.K(n));
        int para = 0;
        bool pisz = !v.zero();
        // The pairing calls fill para with the partner's number, which is read only when one of
        // them returned true. With a net of 0.00 and a tax of 23.00 both fields are written, the
        // net as zero.
        if (!pisz && (f.parujeNetto(n, para) || f.parujePodatek(n, para)))
            pisz = !grosze(w.K(para)).zero();
        if (!pisz) continue;
        const std::string& nazwa = nazwy[static_cast<size_t>(n - PierwszeK)];
        if (!MiesciSieKwota(v, f.cyfryKwoty)) bladWiersza(s, w, nazwa, "kwota poza zakresem formularza.");
        ewidencja_->tekst(nazwa, KwotaXml(v));
        // The try holds just the addition, so that an overflow is reported with the row and column
        // where the sum left the range.
        try {
            SumyK[static_cast<size_t>(n - PierwszeK)] += v;
        } catch (const std::exception&) {
            bladWiersza(s, w, nazwa, "suma kolumny przekracza zakres kwot.");
        }
    }
}

// All checks that need no writer come first, then the elements in the form's order. dodajK and
// dodajKontrahenta can still throw with the row half written, which does no harm because the side
// writer is never placed on disk by itself.
void ZadanieJpkV7::DodajSprzedazWiersz(const WierszJpk& w, int64_t lp)
{
    const auto& f = formularz();
    const Strona s{true, PlikSprzedazyJpk};
    // a code the form lacks on this side fails; codes of the other side are not read here
    for (int n = PierwszeK; n <= 39; ++n)
        if (!f.sprzedaz.zawiera(n) && !w.K(n).zero())
            bladWiersza(s, w, "K_" + std::to_string(n), "formularz " + std::string(f.kodSystemowy)
                                                            + " nie ma tego pola w ewidencji sprzedaży.");
    const std::string nrDok = Token(w.nrDokumentu);
    if (nrDok.empty()) bladWiersza(s, w, "NRDOKUM", "brak numeru dokumentu.");
    if (ZnakiUtf8(nrDok) > 256) bladWiersza(s, w, "NRDOKUM", "numer dłuższy niż 256 znaków.");
    if (w.dataWystawienia.pusta()) bladWiersza(s, w, "DATAWYST", "brak daty wystawienia.");
    // Comparing the pointer with the address of the issue date tells which of the two columns to
    // name in the message. An empty sale date passes, while an empty issue date was refused above.
    for (const auto* d : {&w.dataWystawienia, &w.dataSprzedazy})
        if (!d->pusta() && (LiczbaDaty(*d) < f.dataWierszaOd || LiczbaDaty(*d) > f.dataWierszaDo))
            bladWiersza(s, w, d == &w.dataWystawienia ? "DATAWYST" : "DATASPRZ",
                        "data " + TekstDatyTabeli(*d) + " poza zakresem formularza.");
    // Compared exactly after trimming, so lower case is refused. The value "FP" matters again
    // below, where the row is kept out of the totals.
    const std::string typ(Przytnij(w.typDokumentu));
    if (!typ.empty() && typ != "RO" && typ != "WEW" && typ != "FP")
        bladWiersza(s, w, "TYPDOKUMEN", "typ dokumentu \"" + typ + "\" nieznany formularzowi.");

    ZapisXml& x = *ewidencja_;
    x.otworz("SprzedazWiersz");
    x.tekst("LpSprzedazy", std::to_string(lp));
    dodajKontrahenta(w, s, "NrKontrahenta", "NazwaKontrahenta");
    x.tekst("DowodSprzedazy", nrDok);
    x.tekst("DataWystawienia", TekstDatyTabeli(w.dataWystawienia));
    if (!w.dataSprzedazy.pusta()) x.tekst("DataSprzedazy", TekstDatyTabeli(w.dataSprzedazy));
    if (!typ.empty()) x.tekst("TypDokumentu", typ);
    for (size_t i = 0; i < w.gtu.size(); ++i)
        if (w.gtu[i]) x.tekst(NazwyGtu[i], "1");
    for (const auto& fl : f.flagiSprzedazy)
        if (w.flaga(fl.pole)) x.tekst(fl.element, "1");

    // invoices to receipts (FP) are left out of the tax due, as the schema's formula says
    const Sumy przed = SumyK;
    // dodajK both writes and sums. For an FP row the elements must stay while the sums must not,
    // hence the copy taken before and put back after. The row still counts in
    // LiczbaWierszySprzedazy.
    dodajK(w, s, f.sprzedaz);
    if (typ == "FP") SumyK = przed;
    if (w.sprzedazVatMarza > Money{}) {
        if (!MiesciSieKwota(w.sprzedazVatMarza, f.cyfryKwoty))
            bladWiersza(s, w, "SPRZVAT_MA", "kwota poza zakresem formularza.");
        x.tekst("SprzedazVAT_Marza", KwotaXml(w.sprzedazVatMarza));
    }
    x.zamknij();
    if (typ != "FP") {
        try {
            Money zWiersza;
            // Each value is rounded before it is added, as the records show it: 0.014 and 0.014
            // give 0.01 + 0.01 = 0.02, whereas rounding their sum of 0.028 would give 0.03 and
            // disagree with the rows.
            for (int n : f.podatekNalezny.plus) zWiersza += ZaokraglijDoMiejsc(w.K(n), 2);
            for (int n : f.podatekNalezny.minus) zWiersza -= ZaokraglijDoMiejsc(w.K(n), 2);
            podatekNalezny_ += zWiersza;
        } catch (const std::exception&) {
            // front() needs a form whose plus list is not empty; the first field of the formula
            // stands for the whole sum in the message.
            bladWiersza(s, w, "K_" + std::to_string(f.podatekNalezny.plus.front()), "podatek należny przekracza zakres kwot.");
        }
    }
}

// Mirrors the sales side for K_40 and up, but with the dates the other way round: here
// dataSprzedazy is the required date and becomes DataZakupu.
void ZadanieJpkV7::DodajZakupWiersz(const WierszJpk& w, int64_t lp)
{
    const auto& f = formularz();
    const Strona s{false, PlikZakupowJpk};
    for (int n = 40; n <= OstatnieK; ++n)
        if (!f.zakupy.zawiera(n) && !w.K(n).zero())
            bladWiersza(s, w, "K_" + std::to_string(n), "formularz " + std::string(f.kodSystemowy)
                                                            + " nie ma tego pola w ewidencji zakupów.");
    const std::string nrDok = Token(w.nrDokumentu);
    if (nrDok.empty()) bladWiersza(s, w, "NRDOKUM", "brak numeru dokumentu.");
    if (ZnakiUtf8(nrDok) > 256) bladWiersza(s, w, "NRDOKUM", "numer dłuższy niż 256 znaków.");
    if (w.dataSprzedazy.pusta()) bladWiersza(s, w, "DATASPRZ", "brak daty zakupu.");
    for (const auto* d : {&w.dataWystawienia, &w.dataSprzedazy})
        if (!d->pusta() && (LiczbaDaty(*d) < f.dataWierszaOd || LiczbaDaty(*d) > f.dataWierszaDo))
            bladWiersza(s, w, d == &w.dataWystawienia ? "DATAWYST" : "DATASPRZ",
                        "data " + TekstDatyTabeli(*d) + " poza zakresem formularza.");
    const std::string dok(Przytnij(w.dokumentZakupu));
    if (!dok.empty() && dok != "MK" && dok != "VAT_RR" && dok != "WEW")
        bladWiersza(s, w, "DOKUMENTZA", "rodzaj dokumentu \"" + dok + "\" nieznany formularzowi.");

    ZapisXml& x = *ewidencja_;
    x.otworz("ZakupWiersz");
    x.tekst("LpZakupu", std::to_string(lp));
    dodajKontrahenta(w, s, "NrDostawcy", "NazwaDostawcy");
    x.tekst("DowodZakupu", nrDok);
    x.tekst("DataZakupu", TekstDatyTabeli(w.dataSprzedazy));
    // The issue date is written as DataWplywu only when it says something new. If both dates are
    // the same day, DataZakupu alone is enough.
    if (!w.dataWystawienia.pusta() && w.dataWystawienia != w.dataSprzedazy)
        x.tekst("DataWplywu", TekstDatyTabeli(w.dataWystawienia));
    if (!dok.empty()) x.tekst("DokumentZakupu", dok);
    // The form must know the element as well; a flag set in the table is left out for a form
    // without mppZakupu.
    if (f.mppZakupu && w.flaga("MPP")) x.tekst("MPP", "1");
    dodajK(w, s, f.zakupy);
    x.zamknij();
    try {
        for (int n : f.podatekNaliczony.plus) podatekNaliczony_ += ZaokraglijDoMiejsc(w.K(n), 2);
        for (int n : f.podatekNaliczony.minus) podatekNaliczony_ -= ZaokraglijDoMiejsc(w.K(n), 2);
    } catch (const std::exception&) {
        bladWiersza(s, w, "K_" + std::to_string(f.podatekNaliczony.plus.front()), "podatek naliczony przekracza zakres kwot.");
    }
}

// Gives the amount carried over from the month before. A missing file simply means 0; an
// unreadable or malformed one also gives 0 but adds a reason, so the job goes on and the user is
// told.
int64_t ZadanieJpkV7::przeniesienie(const fs::path& katalogDanych, const NaglowekJpk& n, WynikZadania& wynik) const
{
    // The last argument is true here and false where the file is written. Both names have to meet:
    // what one month writes must be what the next one looks for.
    const std::string okres = OkresRokMiesiac(std::to_string(n.rok), std::to_string(n.miesiac), true);
    const fs::path plik = pliki::rozwiaz(katalogDanych / (okres + ".zwr"));
    if (!pliki::istnieje(plik)) return 0;
    const auto tresc = pliki::czytajCalosc(plik);
    int64_t w = -1;
    if (tresc) {
        std::string_view t = *tresc;
        // Just the first line counts. "1250\r\n" is cut at the line feed, then at the carriage
        // return, then trimmed, leaving "1250". Without either character the whole text is taken.
        t = t.substr(0, t.find('\n'));
        const std::string l(Przytnij(t.substr(0, t.find('\r'))));
        const auto [koniec, blad] = std::from_chars(l.data(), l.data() + l.size(), w);
        // from_chars stops at the first foreign character and reports no error, so "12a" would
        // pass as 12 without the check of the end pointer. An overflow leaves w at -1 but is
        // caught by the error code too.
        if (l.empty() || blad != std::errc{} || koniec != l.data() + l.size()) w = -1;
    }
    if (w < 0 || !MiesciSieCalkowita(w, formularz().cyfryDeklaracji)) {
        wynik.powody.push_back("Błąd w pliku przeniesienia wartości podatku VAT z poprzedniego miesiąca !! ("
                               + plik.string() + ")");
        return 0;
    }
    return w;
}

// Fills P with whole-złoty fields, derives the totals from them, decides which to write and then
// writes them. The order of the assignments matters, since each derived field reads ones set above
// it.
void ZadanieJpkV7::DodajDeklaracje(ZapisXml& x, int64_t p39)
{
    const auto& f = formularz();

    // whole złoty of the rows' two-decimal sums; the derived fields from these
    std::map<int, int64_t> P;
    for (int n = f.sprzedaz.od; n <= f.sprzedaz.doK; ++n)
        P[n] = ZaokraglijDoCalosci(SumyK[static_cast<size_t>(n - PierwszeK)]);
    for (int n = f.zakupy.od; n <= f.zakupy.doK; ++n)
        P[n] = ZaokraglijDoCalosci(SumyK[static_cast<size_t>(n - PierwszeK)]);
    const auto suma = [&](std::initializer_list<int> plus, std::initializer_list<int> minus) {
        // The sum is kept in 128 bits so that a dozen or so 64-bit fields cannot overflow; sprawdz
        // checks the range before narrowing. Reading P[n] adds a zero entry for a field the form
        // lacks, which later counts as not to be written.
        __int128 s = 0;
        for (int n : plus) s += P[n];
        for (int n : minus) s -= P[n];
        return s;
    };
    const auto sprawdz = [&](int n, __int128 v) {
        const bool nieujemne = std::find(f.nieujemneDeklaracji.begin(), f.nieujemneDeklaracji.end(), n)
                               != f.nieujemneDeklaracji.end();
        const int64_t graniczna = 99999999999999;  // 14 digits
        if (v > graniczna || v < -graniczna)
            throw BladKonwersji("Deklaracja, pole P_" + std::to_string(n) + ": kwota poza zakresem formularza.");
        if (nieujemne && v < 0)
            throw BladKonwersji("Deklaracja, pole P_" + std::to_string(n) + ": kwota " + std::to_string(static_cast<int64_t>(v))
                                + " ujemna, formularz przyjmuje tylko kwoty nieujemne.");
        const bool niedodatnie = std::find(f.niedodatnieDeklaracji.begin(), f.niedodatnieDeklaracji.end(), n)
                                 != f.niedodatnieDeklaracji.end();
        if (niedodatnie && v > 0)
            throw BladKonwersji("Deklaracja, pole P_" + std::to_string(n) + ": kwota " + std::to_string(static_cast<int64_t>(v))
                                + " dodatnia, formularz przyjmuje tylko kwoty niedodatnie.");
        return static_cast<int64_t>(v);
    };
    // the fields taken from the rows first, so that a failure names the one at fault
    for (const auto& [n, v] : P) sprawdz(n, v);
    P[37] = sprawdz(37, suma({10, 11, 13, 15, 17, 19, 21, 22, 23, 25, 27, 29, 31}, {}));
    P[38] = sprawdz(38, suma({16, 18, 20, 24, 26, 28, 30, 32, 33, 34}, {35, 36}));
    P[39] = p39;
    P[48] = sprawdz(48, suma({39, 41, 43, 44, 45, 46, 47}, {}));
    // At most one of P_51 and P_53 is above zero. With P_38 = 500 and P_48 = 300, P_51 is 200 and
    // P_53 is 0; with the two swapped, P_51 is 0 and P_53 is 200. Equal amounts make both 0.
    P[51] = P[48] < P[38] ? sprawdz(51, static_cast<__int128>(P[38]) - P[48]) : 0;
    P[53] = (P[51] <= 0 && P[38] < P[48]) ? sprawdz(53, static_cast<__int128>(P[48]) - P[38]) : 0;
    // The whole surplus goes to the next month; no part of it is split off for a refund.
    P[62] = P[53];
    p62_ = P[62];

    std::map<int, bool> pisz;
    for (const auto& [n, v] : P) pisz[n] = v != 0;
    // A pair is written whole or not at all, so a tax of 5 with a net of 0 brings the zero net
    // along.
    for (const auto& para : f.paryDeklaracji)
        if (pisz[para.netto] || pisz[para.podatek]) pisz[para.netto] = pisz[para.podatek] = true;
    // Written even when zero, unlike the fields below them, which need an amount above zero.
    pisz[38] = true;
    pisz[51] = true;
    pisz[39] = P[39] > 0;
    pisz[53] = P[53] > 0;
    pisz[62] = P[62] > 0;

    // P_39 and P_62 were assigned without a check, so this pass is the first to test them under
    // their own numbers.
    for (const auto& [n, v] : P)
        if (pisz[n]) sprawdz(n, v);

    x.otworz("Deklaracja");
    x.otworz("Naglowek");
    x.tekst("KodFormularzaDekl", "VAT-7",
            {{"kodSystemowy", f.kodDeklaracji}, {"kodPodatku", "VAT"}, {"rodzajZobowiazania", "Z"},
             {"wersjaSchemy", f.wersjaDeklaracji}});
    x.tekst("WariantFormularzaDekl", f.wariantDeklaracji);
    x.zamknij();
    x.otworz("PozycjeSzczegolowe");
    // std::map is ordered by key, which gives the fields in rising order, whatever the order in
    // which they were set above.
    for (const auto& [n, v] : P)
        if (pisz[n]) x.tekst("P_" + std::to_string(n), CalkowiteXml(v));
    x.zamknij();
    x.tekst("Pouczenia", "1");
    x.zamknij();
}

// Reads and checks everything into memory, then writes the output under a temporary state and puts
// it in place at the very end, so a failure on the way leaves no finished XML.
void ZadanieJpkV7::UtworzPlikJPK(const fs::path& katalogDanych, WynikZadania& wynik)
{
    const auto& f = formularz();
    const fs::path plikTxt = pliki::rozwiaz(katalogDanych / PlikNaglowkaJpk);
    const fs::path plikSprzedazy = pliki::rozwiaz(katalogDanych / PlikSprzedazyJpk);
    const fs::path plikZakupow = pliki::rozwiaz(katalogDanych / PlikZakupowJpk);
    if (!pliki::istnieje(plikTxt)) throw BladKonwersji("Brak pliku " + plikTxt.string() + ".");
    if (!pliki::istnieje(plikSprzedazy)) throw BladKonwersji("Brak pliku " + plikSprzedazy.string() + ".");
    const bool zakupy = pliki::istnieje(plikZakupow);

    // lines 28-30 are read whether the table is there or not: a lost table must
    // not pass for a month without purchases
    const NaglowekJpk n = CzytajNaglowekJpk(plikTxt, true);
    // Set before the header checks, so the result names the target even if one of them throws.
    wynik.plikXml = n.sciezkaXml;
    sprawdzNaglowek(n);
    if (!zakupy && n.zakupy && n.liczbaZakupow != 0)
        throw BladKonwersji("Błąd w pliku " + plikTxt.string() + ", wiersz 28: liczba wierszy zakupów "
                            + std::to_string(n.liczbaZakupow) + ", a brak tabeli " + plikZakupow.string() + ".");

    // Members may hold values of an earlier run of the same object, and the sums below only ever
    // add.
    SumyK = {};
    liczbaSprzedazy_ = liczbaZakupow_ = p62_ = 0;
    podatekNalezny_ = podatekNaliczony_ = Money{};

    // With no output file the text stays in the writer, to be inserted after the declaration.
    ewidencja_ = std::make_unique<ZapisXml>(f, nullptr, 1);
    ewidencja_->otworz("Ewidencja");
    // Incremented before the call, so the first row gets number 1 and the counter ends as the
    // number of rows.
    CzytajWierszeJpk(plikSprzedazy, true, [&](const WierszJpk& w) { DodajSprzedazWiersz(w, ++liczbaSprzedazy_); });
    if (liczbaSprzedazy_ != n.liczbaSprzedazy)
        throw BladKonwersji("Błąd w pliku " + plikTxt.string() + ", wiersz 25: liczba wierszy sprzedaży "
                            + std::to_string(n.liczbaSprzedazy) + " nie zgadza się z tabelą "
                            + plikSprzedazy.string() + " (" + std::to_string(liczbaSprzedazy_) + ").");
    if (!MiesciSieKwota(podatekNalezny_, f.cyfryKwoty))
        throw BladKonwersji("Podatek należny (SprzedazCtrl) poza zakresem formularza.");
    ewidencja_->kontrola("SprzedazCtrl", "LiczbaWierszySprzedazy", liczbaSprzedazy_, "PodatekNalezny", podatekNalezny_);
    if (zakupy)
        CzytajWierszeJpk(plikZakupow, true, [&](const WierszJpk& w) { DodajZakupWiersz(w, ++liczbaZakupow_); });
    // A header without a purchase count is taken as 0, so rows in the table then fail the job.
    if (liczbaZakupow_ != (n.zakupy ? n.liczbaZakupow : 0))
        throw BladKonwersji("Błąd w pliku " + plikTxt.string() + ", wiersz 28: liczba wierszy zakupów "
                            + std::to_string(n.zakupy ? n.liczbaZakupow : 0) + " nie zgadza się z tabelą "
                            + plikZakupow.string() + " (" + std::to_string(liczbaZakupow_) + ").");
    if (!MiesciSieKwota(podatekNaliczony_, f.cyfryKwoty))
        throw BladKonwersji("Podatek naliczony (ZakupCtrl) poza zakresem formularza.");
    ewidencja_->kontrola("ZakupCtrl", "LiczbaWierszyZakupow", liczbaZakupow_, "PodatekNaliczony", podatekNaliczony_);
    ewidencja_->zakoncz();

    std::vector<std::string> ostrzezenia;
    int64_t p39 = 0;
    if (f.deklaracja) {
        WynikZadania w;
        // Warnings wait in a local result and reach the caller at the end, after the files are in
        // place.
        p39 = przeniesienie(katalogDanych, n, w);
        ostrzezenia = w.powody;
    }

    PlikWToku plikXml(n.sciezkaXml);
    ZapisXml x(f, &plikXml);
    x.korzen();
    DodajNaglowek(x, n);
    DodajPodmiot(x, n);
    if (f.deklaracja) DodajDeklaracje(x, p39);
    x.wstaw(ewidencja_->tekst());
    ewidencja_.reset();
    x.zakoncz();

    if (f.deklaracja) {
        // next month's P_39 comes from the carry-over: the XML and it are
        // put in place together, or neither is; the XML last, so that an XML
        // in place always has its carry-over
        const std::string okres = OkresRokMiesiac(std::to_string(n.rok), std::to_string(n.miesiac), false);
        PlikWToku zwr(katalogDanych / (okres + ".zwr"));
        // Needs DodajDeklaracje to have run. A month without a surplus writes "0", which
        // przeniesienie reads as a valid amount.
        zwr.pisz(std::to_string(p62_) + "\r\n");
        UmiescRazem({&zwr, &plikXml});
    } else {
        UmiescRazem({&plikXml});
    }
    wynik.powody.insert(wynik.powody.end(), ostrzezenia.begin(), ostrzezenia.end());
}

}  // namespace

// The flag of the forms table guards against a kind whose description lacks what this job relies
// on.
std::unique_ptr<Zadanie> UtworzZadanieJpkV7(RodzajFormularza rodzaj)
{
    const auto& f = Formularz(rodzaj);
    if (!f.jpkV7) throw BladKonwersji("Formularz " + std::string(f.kodSystemowy) + " nie jest formularzem JPK_V7.");
    return std::make_unique<ZadanieJpkV7>(f);
}

}  // namespace tessavo::konwertery
