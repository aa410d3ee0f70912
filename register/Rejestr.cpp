/*
 * Posts a document to the register of its year and answers questions about the numbers already
 * used there. DoRejestru flattens a document into the form DodajDoRejestru takes. That picks the
 * year from the register date, works under that year's lock, finds a free key, journals the stock
 * moves and note file, and has ZapiszDokument write items, JPK data and rate before the header.
 * One key ties the rows of the four yearly tables together. Stock moves only once the header is
 * in, and a failure before that takes the rows back out. The number lookups read the same table
 * without taking the lock themselves.
 */
#include "Rejestr.h"
#include "Przerwane.h"
#include "KursyWalut.h"
#include "PolaRejestru.h"
#include "RekordPozycji.h"
#include "Konwersje.h"
#include "WpisDokumentu.h"

#include "Komunikaty.h"
#include "Log.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Pomocnicze.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "Xbase.h"

#include <QDir>

#include <filesystem>
#include <stdexcept>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;

namespace {

using konwersje::P;
using konwersje::S;
using konwersje::Q;

// An empty table date becomes a null QDate, so callers can test isValid() instead of getting a
// date built from zeros.
QDate ZDaty(const xb::Data& d)
{
    if (d.pusta()) return {};
    return QDate(d.rok, d.miesiac, d.dzien);
}

// Readers treat day 25000 (counted from 30.12.1899) or less as unset.
bool DataP22AUstawiona(const QDate& d)
{
    // Day 25000 is 11 June 1968, so the first date that counts as set is 12 June 1968. The
    // isValid() test comes first because daysTo says nothing useful for an invalid date.
    return d.isValid() && QDate(1899, 12, 30).daysTo(d) > 25000;
}

bool Puste(const QString& s) { return s.trimmed().isEmpty(); }

// A yearly table from its template in the program folder.
void PrzygotujTabele(const UstawieniaRejestru& u, const fs::path& plik, const QString& szablon,
                     const QString& tekstLogu, const xb::ZestawTagow& tagi,
                     void (*indeksuj)(const QString&, xb::Tabela*))
{
    ::PrzygotujTabele(plik, tessavo::pliki::rozwiaz(P(u.KatalogProgramu) / S(szablon)), tekstLogu, tagi, indeksuj);
}

bool JestKorektaRodzaj(const xb::Rekord& r) { return xb::RownyXbase(r.tekst("RODZAJFAKT"), "KOREKTA"); }

// The four tables of one register year: headers, items, JPK data and currency rates. A header's
// KLUCZ is repeated as DO_KLUCZ in the other three.
struct Pliki {
    fs::path rejestr, pozycje, jpk, wlt;
};

// Builds the paths only: no table is opened or created, so a caller must expect that some do not
// exist yet. For 2024 the header table is N_reje24.dbf.
Pliki PlikiRoku(const UstawieniaRejestru& u, int rok)
{
    const QString yy = RokTabeli(rok);
    return {PlikDanych(u, QStringLiteral("N_reje") + yy + QStringLiteral(".dbf")),
            PlikDanych(u, QStringLiteral("P_reje") + yy + QStringLiteral(".dbf")),
            PlikDanych(u, QStringLiteral("JpkFA") + yy + QStringLiteral(".dbf")),
            PlikDanych(u, QStringLiteral("WltExt") + yy + QStringLiteral(".dbf"))};
}

// The removal of a finished journal failing leaves it for the next holder of
// the lock, who finds the operation done.
void ZakonczDziennik(std::optional<Dziennik>& d) noexcept
{
    // No journal was needed when the document had neither stock moves nor a note file.
    if (!d) return;
    try {
        d->Zakoncz();
    } catch (const std::exception& e) {
        // Logged and not thrown on: the function is noexcept and also runs inside a catch block,
        // where the error being handled has to reach the caller.
        ZapiszLog(QStringLiteral("Nie usunięto dziennika operacji"), QString::fromUtf8(e.what()), QString());
    }
}

// A key is taken when any of the four tables holds it, not just the headers. Rows left without a
// header would otherwise be joined to the new document. A missing table holds no keys, so it
// counts as free.
bool KluczZajety(const Pliki& p, int64_t klucz)
{
    const auto ma = [klucz](const fs::path& plik, const xb::ZestawTagow& tagi, const char* tag) {
        if (!tessavo::pliki::istnieje(plik)) return false;
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &tagi, tag);
        return t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)));
    };
    return ma(p.rejestr, xb::tagiRejestru(), "KLUCZ") || ma(p.pozycje, xb::tagiPozycjiRejestru(), "DO_KLUCZ")
           || ma(p.jpk, xb::tagiJpkFA(), "DO_KLUCZ") || ma(p.wlt, xb::tagiWltExt(), "DO_KLUCZ");
}

// Fills the current record with one item. The link to the document is not set here: ZapiszDokument
// writes DO_KLUCZ after this returns.
void PiszPozycje(xb::Tabela& t, const PozycjaDokumentu& p)
{
    ZapiszPozycje(t, p);
    // the register's items always carry the JPK code
    t.ustawTekst("KODJPK", S(p.KODJPK));
}

// Decides whether the document gets a row in the JpkFA table at all. A plain invoice with none of
// these flags, no vehicle usage and a kind other than KOREKTA or ZAL gets none, so readers must
// cope with a header that has no such row.
bool JestDaneJpk(const DokumentDoRejestru& d)
{
    return d.P_19 || d.P_20 || d.P_21 || d.P_106E_3 || !Puste(d.P_22B) || !Puste(d.P_22C)
           || d.RodzajRidoziz == QLatin1String("KOREKTA") || d.RodzajRidoziz == QLatin1String("ZAL");
}

// Fills the header record that the caller has appended and will commit. Problems the user can
// correct later are added to `ostrzezenia` and do not stop the posting.
void PiszNaglowek(xb::Tabela& t, const DokumentDoRejestru& d, int64_t numer, int64_t klucz, const QDate& dataRej,
                  const QStringList& dopisek, QStringList& ostrzezenia)
{
    const SumyDokumentu& s = d.Sumy;
    t.ustawCalkowita("KLUCZ", klucz);
    // A record carries either a receipt number or a document number, and the other field is 0. The
    // lookups depend on this: each searches its own field, so receipt 15 is stored as NUMER 0,
    // NUMERPAR 15 and does not occupy document number 15.
    if (d.NumerParagonu != 0) {
        t.ustawCalkowita("NUMER", 0);
        t.ustawCalkowita("NUMERPAR", d.NumerParagonu);
    } else {
        t.ustawCalkowita("NUMER", numer);
        t.ustawCalkowita("NUMERPAR", 0);
    }
    // A manual number is stored beside NUMER or NUMERPAR and does not replace them. NumerBezRoku
    // uses a non-blank NUMERFAKT to recognise such records.
    if (d.CzyNumerReczny) t.ustawTekst("NUMERFAKT", S(d.NumerReczny));
    // The record holds only the month and day of the register date. The year is that of the table,
    // which is why DataZapisu has to be given it.
    t.ustawCalkowita("MIESIAC", dataRej.month());
    t.ustawCalkowita("DZIEN", dataRej.day());
    t.ustawDate("DATASPRZ", DoDaty(d.DataSprzedazy));
    t.ustawTekst("SPRZNAZWA1", S(d.NazwaSprzedawcy1));
    t.ustawTekst("SPRZNIP", S(d.NIPSprzedawcy));
    t.ustawTekst("NAZWA1", S(d.Nazwa1));
    t.ustawTekst("NAZWA2", S(d.Nazwa2));
    t.ustawTekst("NAZWA3", S(d.Nazwa3));
    t.ustawTekst("ADRES", S(d.Adres));
    t.ustawTekst("NIP", S(d.NIP));
    t.ustawTekst("PLATNAZWA1", S(d.NazwaPlatnika1));
    t.ustawTekst("PLATNAZWA2", S(d.NazwaPlatnika2));
    t.ustawTekst("PLATNAZWA3", S(d.NazwaPlatnika3));
    t.ustawTekst("PLATADRES", S(d.AdresPlatnika));
    t.ustawTekst("PLATNIP", S(d.NIPPlatnika));
    t.ustawLogiczna("ODBIORCA", d.Odbiorca);
    UstawNettoStawek(t, s, true);
    t.ustawPieniadze("KOREKTA_3", s.SumaKorektaBrutto_3);
    t.ustawPieniadze("KOREKTA_5", s.SumaKorektaBrutto_5);
    t.ustawPieniadze("KOREKTA_6", s.SumaKorektaBrutto_6);
    t.ustawPieniadze("KOREKTA_7", s.SumaKorektaBrutto_7);
    t.ustawPieniadze("KOREKTA_8", s.SumaKorektaBrutto_8);
    t.ustawPieniadze("KOREKTA_12", s.SumaKorektaBrutto_12);
    t.ustawPieniadze("KOREKTA_22", s.SumaKorektaBrutto_22);
    t.ustawPieniadze("KOREKTA_23", s.SumaKorektaBrutto_23);
    t.ustawPieniadze("D_BRUTTO", s.SumaBrutto);
    t.ustawPieniadze("D_VAT_3", s.SumaVAT_3);
    t.ustawPieniadze("D_VAT_5", s.SumaVAT_5);
    t.ustawPieniadze("D_VAT_6", s.SumaVAT_6);
    t.ustawPieniadze("D_VAT_7", s.SumaVAT_7);
    t.ustawPieniadze("D_VAT_8", s.SumaVAT_8);
    t.ustawPieniadze("D_VAT_12", s.SumaVAT_12);
    t.ustawPieniadze("D_VAT_22", s.SumaVAT_22);
    t.ustawPieniadze("D_VAT_23", s.SumaVAT_23);
    t.ustawPieniadze("TLUSZCZ", s.SrednioTluszczu);
    t.ustawPieniadze("ILOSC", s.IloscRazem);
    t.ustawTekst("PLATNOSC", S(d.Platnosc));
    t.ustawPieniadze("ZAPLACONO", d.Zaplacono);
    t.ustawPieniadze("OSTATWPLAT", d.Zaplacono);
    UstawTermin(t, d.Dni);
    t.ustawTekst("OSOBA", S(d.Osoba));
    // The header has room for the first two lines of the note. From three lines on, the whole
    // note, these two included, is also in the note file that DodajDoRejestru writes.
    if (!dopisek.isEmpty()) t.ustawTekst("DOPIS1", S(dopisek[0]));
    if (dopisek.size() > 1) t.ustawTekst("DOPIS2", S(dopisek[1]));
    t.ustawTekst("ZNACZNIK", S(d.Znacznik));
    // Purchase forms and documents with P_17 get the marker *** in place of the currency, whatever
    // d.Waluta holds.
    t.ustawTekst("WALUTA", (d.FormularzZakupu || d.P_17) ? std::string("***") : S(d.Waluta));
    t.ustawTekst("KOMENTARZ", S(d.Komentarz));
    if (!Puste(d.OpisDokumentuKorygowanego)) t.ustawTekst("UWAGI", "KOR");
    t.ustawLogiczna("P_16", d.P_16);
    t.ustawLogiczna("P_17", d.P_17);
    t.ustawLogiczna("P_18", d.P_18);
    t.ustawLogiczna("P_18A", d.P_18A);
    t.ustawLogiczna("DTUPTK", d.DTUPTK);
    t.ustawLogiczna("P_19", d.P_19);
    t.ustawLogiczna("P_20", d.P_20);
    t.ustawLogiczna("P_21", d.P_21);
    // The date is stored only together with a mileage or working hours. With the date alone the
    // field stays unset and the user is told to complete it, while the document is still posted.
    if (DataP22AUstawiona(d.P_22A)) {
        if (!Puste(d.P_22B) || !Puste(d.P_22C))
            t.ustawDate("P_22A", DoDaty(d.P_22A));
        else
            ostrzezenia << QStringLiteral("Brak przebiegu pojazdu (kilometów lub godzin) dla\r\n"
                                          "tego dokumentu. Proszę to poprawić w rejestrze\r\n"
                                          "faktur (prawy przycisk myszy - Edycja ... JPK FA).");
    }
    t.ustawLogiczna("P_23", d.P_23);
    t.ustawLogiczna("P_106E_2", d.P_106E_2);
    t.ustawLogiczna("P_106E_3", d.P_106E_3);
    t.ustawTekst("RODZAJFAKT", S(d.RodzajRidoziz));
    t.ustawTekst("KODYGTU", S(d.jpk_GTU));
    if (d.FakturaDoParagonu) t.ustawTekst("TYPDOKUMEN", "FP");
    // Comes after the FP line on purpose of order: when both flags are set, WEW overwrites FP.
    if (d.DokumentWewnetrzny) t.ustawTekst("TYPDOKUMEN", "WEW");
    if (d.FakturaVATRR) t.ustawTekst("DOKUMENTZA", "VAT_RR");
}

// Fills the appended JPK row. Each group of texts is written only under its own flag, so a text
// left over in the document from a flag since switched off does not reach the table.
void PiszJpk(xb::Tabela& t, const DokumentDoRejestru& d)
{
    if (d.P_19) {
        t.ustawTekst("P_19A", S(d.P_19A));
        t.ustawTekst("P_19B", S(d.P_19B));
        t.ustawTekst("P_19C", S(d.P_19C));
    }
    if (d.P_20) {
        t.ustawTekst("P_20A", S(d.P_20A));
        t.ustawTekst("P_20B", S(d.P_20B));
    }
    if (d.P_21) {
        t.ustawTekst("P_21A", S(d.P_21A));
        t.ustawTekst("P_21B", S(d.P_21B));
        t.ustawTekst("P_21C", S(d.P_21C));
    }
    // The same condition as for P_22A in the header, so the date there and the usage here are
    // either both stored or both left out.
    if (DataP22AUstawiona(d.P_22A) && (!Puste(d.P_22B) || !Puste(d.P_22C))) {
        t.ustawTekst("P_22B", S(d.P_22B));
        t.ustawTekst("P_22C", S(d.P_22C));
    }
    if (d.P_106E_3) t.ustawTekst("P_106E_3A", S(d.P_106E_3A));
    if (d.RodzajRidoziz == QLatin1String("KOREKTA")) {
        t.ustawTekst("PRZYCZYNAK", S(d.PrzyczynaKorekty));
        t.ustawTekst("NRFAKORYGO", S(d.NrFaKorygowanej));
        t.ustawTekst("OKRESFAKOR", S(d.OkresFaKorygowanej));
    }
    if (d.RodzajRidoziz == QLatin1String("ZAL")) {
        t.ustawPieniadze("ZALZAPLATA", d.ZALZaplata);
        t.ustawPieniadze("ZALPODATEK", d.ZALPodatek);
    }
}

// The rate row goes to the table of the rate date's year. Returns the record
// number appended, so that a failure removes exactly that row.
uint32_t PiszKurs(const UstawieniaRejestru& u, const fs::path& plik, const KursDokumentu& k, int64_t klucz)
{
    // The table is the one named by the caller in `plik`. It is created from its template at the
    // first rate row, unlike the other three, which are prepared before each posting. A missing
    // template ends the posting with an exception, which undoes the document.
    if (!tessavo::pliki::istnieje(plik)) {
        KursorOczekiwania kursor;
        ZapiszLog(QStringLiteral("Tworzenie pliku "), Q(plik), QString());
        const fs::path wzor = tessavo::pliki::rozwiaz(P(u.KatalogProgramu) / "wltext");
        if (!KopiujJesliBrak(wzor, plik))
            throw std::runtime_error("Nie można utworzyć pliku " + plik.string() + " z wzorca " + wzor.string());
    }
    IndeksujGdyBrak(plik, xb::tagiWltExt(), IndeksujWltExt);
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &xb::tagiWltExt(), "DO_KLUCZ");
    t.dopisz();
    t.ustawCalkowita("DO_KLUCZ", klucz);
    t.ustawTekst("WALUTA", S(k.Waluta));
    t.ustawPieniadze("KURS", k.Kurs);
    t.ustawCalkowita("JEDNOSTKA", k.Jednostka);
    t.ustawTekst("TABELA", S(k.Tabela));
    t.ustawPieniadze("NETTO", k.NettoPLN);
    t.ustawPieniadze("VAT", k.VATPLN);
    t.ustawDate("DATA", DoDaty(k.DataKursu));
    // Committed before the record number is returned, so the number the caller keeps for undoing
    // belongs to a row that is really in the table.
    t.zatwierdz();
    return t.numerRekordu();
}

// Only a foreign-currency document converted to PLN has a rate row.
bool ZapisacKurs(const UstawieniaRejestru& u, const DokumentDoRejestru& d)
{
    // Both conditions are needed: DoRejestru leaves Kurs empty without a usable rate, and the
    // settings decide whether this currency is converted at all.
    return d.Kurs && PrzeliczanyNaPLN(u, d.Waluta);
}

}  // namespace

// The year of this date chooses the tables and the lock, its month and day go into the header and
// the key. By default it is the issue date; with WgDatyDostawy it is the sale date, read from its
// wording when DataSprzedazySlownie is set. Wording that gives no date yields an invalid result,
// which DodajDoRejestru rejects before touching anything.
QDate DataRejestru(const UstawieniaRejestru& u, const DokumentDoRejestru& d)
{
    if (!u.WgDatyDostawy) return d.DataWystawienia;
    if (u.DataSprzedazySlownie) return DataZMiesiacaSlownie(d.DataSprzedazySlownie);
    return d.DataSprzedazy;
}

// Packs the moment into one number as month, day, hour, minute and second, two digits each. 7
// March 14:05:09 gives 307140509. The year is absent, so a key is unique only within one year's
// tables.
int64_t KLUCZ(const QDate& data, const QTime& czas)
{
    return int64_t(data.month()) * 100000000 + int64_t(data.day()) * 1000000 + czas.hour() * 10000
           + czas.minute() * 100 + czas.second();
}

// The last two digits, zero-padded: 2024 gives "24" and 2005 gives "05".
QString RokTabeli(int rok) { return QStringLiteral("%1").arg(rok % 100, 2, 10, QLatin1Char('0')); }

fs::path PlikDanych(const UstawieniaRejestru& u, const QString& nazwa)
{
    return tessavo::pliki::rozwiaz(P(u.KatalogDanych) / S(nazwa));
}

BlokadaRejestru::BlokadaRejestru(const UstawieniaRejestru& u, int rok) : rok_(rok)
{
    // The folder has to exist first, or the lock file could not be created in a new data folder.
    QDir().mkpath(u.KatalogDanych);
    const fs::path plik = P(u.KatalogDanych) / S(QStringLiteral("N_reje") + RokTabeli(rok) + QStringLiteral(".lck"));
    b_ = std::make_unique<tessavo::pliki::BlokadaPliku>(plik, tessavo::pliki::BlokadaPliku::Rodzaj::Wylaczna);
    // Failing to get the lock is an exception, so a constructed object always means the year is
    // held.
    if (!b_->zablokowana()) throw std::runtime_error("Nie można zablokować rejestru " + plik.string());
    // Runs only once the lock is held, because it changes the year's tables. By the time the
    // constructor returns, whatever a stopped write left has been dealt with as far as it could
    // be, and no caller starts on top of it.
    dokonczone_ = DokonczPrzerwane(u, rok);
}

BlokadaRejestru::~BlokadaRejestru() = default;

// Adds the document and moves its stock. Pass `blokada` when the caller already holds the year,
// for instance to keep choosing a number and posting it in one piece; with null the function takes
// the lock itself. An exception means the document was not posted. Failed stock moves are only a
// warning in the result, as the document is in by then.
WynikDodania DodajDoRejestru(const UstawieniaRejestru& u, const DokumentDoRejestru& d, int64_t numer,
                             const BlokadaRejestru* blokada, const QDateTime& chwila)
{
    WynikDodania wynik;
    // With the register switched off there is no key, lock or journal, and wynik.Klucz keeps its
    // initial value. The issued document stands even when its stock cannot be moved, so that
    // failure becomes a warning.
    if (!u.DodawajDoRejestru) {
        // nothing posted: the stock still follows the issued document
        if (d.StanyMagazynowe) {
            try {
                AktualizujStany(u, d.Pozycje, d.FormularzZakupu);
            } catch (const std::exception& e) {
                wynik.Ostrzezenia << TekstBleduStanow + QString::fromUtf8(e.what());
            }
        }
        return wynik;
    }
    const QDate dataRej = DataRejestru(u, d);
    if (!dataRej.isValid()) throw std::invalid_argument("Niepoprawna data rejestru");
    // A lock of another year would leave this year's tables open to other workstations while they
    // are written.
    if (blokada && blokada->rok() != dataRej.year())
        throw std::logic_error("Blokada rejestru innego roku niż data rejestru");
    // Declared at function level so that the lock lasts until the return, past the stock moves and
    // the removal of the journal.
    std::optional<BlokadaRejestru> wlasna;
    if (!blokada) wlasna.emplace(u, dataRej.year());

    const Pliki p = PlikiRoku(u, dataRej.year());
    // Done under the lock and before the key search and the writes, since ZapiszDokument opens
    // these tables without creating them.
    PrzygotujTabele(u, p.rejestr, QStringLiteral("Rejestr"), QStringLiteral("Tworzenie pliku rejestru"), xb::tagiRejestru(),
                    IndeksujRejestr);
    PrzygotujTabele(u, p.pozycje, QStringLiteral("Pozycje"), QStringLiteral("Tworzenie pliku pozycji rejestru"),
                    xb::tagiPozycjiRejestru(),
                    IndeksujPozycjeRejestru);
    PrzygotujTabele(u, p.jpk, QStringLiteral("JpkFA"), QStringLiteral("Tworzenie pliku JpkFA"), xb::tagiJpkFA(),
                    IndeksujJpkFA);

    // The date-and-time key may be taken (same register date, same second on
    // another day or workstation): the next free value keeps the link unique.
    const int64_t klucz = WolnyKlucz(u, dataRej.year(), KLUCZ(dataRej, chwila.time()));

    const QStringList& dopisek = d.Dopisek;
    const BlokadaRejestru& trzymana = blokada ? *blokada : *wlasna;
    // What lives outside the register tables (the goods' stock, the note
    // file) goes in a journal first, so that a stop anywhere leaves the
    // document wholly in, with its stock moved once, or wholly out.
    // a goods file that cannot be read stops the posting: the stock would not follow it
    const std::vector<ZmianaStanu> stany = d.StanyMagazynowe ? PlanStanow(u, RuchyTowarow(d.Pozycje, d.FormularzZakupu))
                                                             : std::vector<ZmianaStanu>{};
    // Named after the key, so it can be built only now. An empty path means that the note fits in
    // the header.
    const fs::path plikDopisku = dopisek.size() >= 3 ? PlikDopisku(u, dataRej.year(), klucz) : fs::path();
    std::optional<Dziennik> dziennik;
    // Written before the first change and outside the try: if the journal itself fails, there is
    // nothing to undo. A document with no stock moves and no note file changes only the register
    // tables and needs none.
    if (!stany.empty() || !plikDopisku.empty())
        dziennik.emplace(u, trzymana,
                         DziennikDokumentu::Dokumentu(DziennikDokumentu::Operacja::Dodanie, klucz, plikDopisku, stany));
    fs::path archiwum, plikKursu;
    uint32_t rekordKursu = 0;
    try {
        // a note of three or more lines is kept whole, as the note file held it
        if (!plikDopisku.empty()) {
            const fs::path folder = plikDopisku.parent_path();
            if (!fs::exists(folder)) {
                ZapiszLog(QStringLiteral("Tworzenie katalogu DOPISZ"), Q(folder), QString());
                fs::create_directories(folder);
            }
            ZapiszLinie(Q(plikDopisku), dopisek);
            archiwum = plikDopisku;
            wynik.ZapisanoDopisek = true;
        }

        // The rows are handed over as functions that fill an already appended record.
        // ZapiszDokument keeps control of the order, the key and the commits.
        ZapisDokumentu z;
        for (const PozycjaDokumentu& poz : d.Pozycje)
            z.Pozycje.push_back([&poz](xb::Tabela& t) { PiszPozycje(t, poz); });
        if (JestDaneJpk(d)) z.Jpk.push_back([&d](xb::Tabela& t) { PiszJpk(t, d); });
        if (ZapisacKurs(u, d)) {
            // the register year's table, where every reader looks for the key; a
            // rate from the last days of December belongs to January's document
            z.PrzedNaglowkiem = [&] {
                plikKursu = p.wlt;
                // The record number is kept outside the try block because the handler below needs
                // it to remove this row; ZapiszDokument does not know about it.
                rekordKursu = PiszKurs(u, plikKursu, *d.Kurs, klucz);
            };
        }
        z.Naglowek = [&](xb::Tabela& t) { PiszNaglowek(t, d, numer, klucz, dataRej, dopisek, wynik.Ostrzezenia); };
        ZapiszDokument(u, trzymana, klucz, z);
        // logged once the whole document is in
        const QString nr = NumerWgUstawien(u, d.NumerParagonu != 0 ? d.NumerParagonu : numer, d.Korekta, DataNumeru(d));
        ZapiszLogDodania(QStringLiteral("Dodano do rejestru dokument "), nr, d);
    } catch (...) {
        // No half document: what this posting wrote goes; the key was free before.
        UsunWpisane(p.pozycje, xb::tagiPozycjiRejestru(), "DO_KLUCZ", klucz);
        if (rekordKursu != 0) {
            try {
                xb::Tabela t = xb::Tabela::otworzPlik(plikKursu, xb::Tryb::Wspolny, &xb::tagiWltExt());
                // The key is compared before deleting, so a record number that no longer points to
                // this document's row does no harm to another one.
                if (t.idzDo(rekordKursu) && t.calkowita("DO_KLUCZ") == klucz) t.usun();
            } catch (...) {
                // the original failure is what the caller must see
            }
        }
        UsunWpisane(p.jpk, xb::tagiJpkFA(), "DO_KLUCZ", klucz);
        UsunWpisane(p.rejestr, xb::tagiRejestru(), "KLUCZ", klucz);
        if (!archiwum.empty()) {
            std::error_code ec;
            fs::remove(archiwum, ec);
        }
        // The journal goes last, after everything it describes has been undone. Stock needs no
        // reversal here, as it is moved only after this block.
        ZakonczDziennik(dziennik);
        throw;
    }
    wynik.Klucz = klucz;
    // the document is in: its goods move with it
    try {
        // Must follow the header: after a stop, the header's presence decides whether the journal
        // is finished or undone. An empty `stany` means there is nothing to move.
        ZastosujStany(u, stany);
    } catch (const std::exception& e) {
        // the journal stays: the next holder of the year's lock moves them
        wynik.Ostrzezenia << TekstBleduStanow + QString::fromUtf8(e.what())
                                 + QStringLiteral("\r\nStany zostaną zaktualizowane przy następnym zapisie do rejestru "
                                                  "tego roku.");
        // Returns with the key set, since the posting succeeded. The journal is deliberately not
        // closed on this path.
        return wynik;
    }
    ZakonczDziennik(dziennik);
    return wynik;
}

// The name is the two-digit year and the key padded to ten digits: key 307140509 in 2024 gives
// 240307140509.txt in the "dopisz" folder. The year is needed because the folder is shared by all
// years and keys repeat between them.
fs::path PlikDopisku(const UstawieniaRejestru& u, int rok, int64_t klucz)
{
    return tessavo::pliki::rozwiaz(PlikDanych(u, QStringLiteral("dopisz"))
                                   / S(RokTabeli(rok) + QStringLiteral("%1.txt").arg(klucz, 10, 10, QLatin1Char('0'))));
}

// Counts up from `od` until no table of the year has the value. After 307140559 comes 307140560,
// which is no longer a time of day, so a key is an identifier and must not be read back as a
// moment. The result stays free only while the caller holds the year's lock.
int64_t WolnyKlucz(const UstawieniaRejestru& u, int rok, int64_t od)
{
    const Pliki p = PlikiRoku(u, rok);
    while (KluczZajety(p, od)) ++od;
    return od;
}

// Writes all rows of one document under `klucz`, which must be free, into the tables of the lock's
// year, which must exist. On failure it deletes by that key and throws on. What PrzedNaglowkiem
// wrote is not removed here: the caller who supplied it has to undo it.
void ZapiszDokument(const UstawieniaRejestru& u, const BlokadaRejestru& blokada, int64_t klucz, const ZapisDokumentu& z)
{
    const Pliki p = PlikiRoku(u, blokada.rok());
    try {
        if (!z.Pozycje.empty()) {
            xb::Tabela t = xb::Tabela::otworzPlik(p.pozycje, xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(), "DO_KLUCZ");
            for (const auto& wypelnij : z.Pozycje) {
                t.dopisz();
                wypelnij(t);
                // Set after the filling function, so nothing that function writes can break the
                // link to the document.
                t.ustawCalkowita("DO_KLUCZ", klucz);
                t.zatwierdz();
            }
        }
        if (!z.Jpk.empty()) {
            xb::Tabela t = xb::Tabela::otworzPlik(p.jpk, xb::Tryb::Wspolny, &xb::tagiJpkFA(), "DO_KLUCZ");
            for (const auto& wypelnij : z.Jpk) {
                t.dopisz();
                wypelnij(t);
                t.ustawCalkowita("DO_KLUCZ", klucz);
                t.zatwierdz();
            }
        }
        // Runs after items and JPK rows but before the header, so a failure in it still leaves no
        // visible document.
        if (z.PrzedNaglowkiem) z.PrzedNaglowkiem();
        // The header last: it makes the document visible, so a process killed
        // before it leaves no header without its items.
        xb::Tabela t = xb::Tabela::otworzPlik(p.rejestr, xb::Tryb::Wspolny, &xb::tagiRejestru(), "NUMER");
        t.dopisz();
        z.Naglowek(t);
        // Set again by this function for the same reason as DO_KLUCZ above: the header is bound to
        // the rows just written whatever the filling function did.
        t.ustawCalkowita("KLUCZ", klucz);
        t.zatwierdz();
    } catch (...) {
        // No half document: what was written under the key goes; it was free before.
        UsunWpisane(p.pozycje, xb::tagiPozycjiRejestru(), "DO_KLUCZ", klucz);
        UsunWpisane(p.jpk, xb::tagiJpkFA(), "DO_KLUCZ", klucz);
        UsunWpisane(p.rejestr, xb::tagiRejestru(), "KLUCZ", klucz);
        throw;
    }
}

// Gives one move per line and does not merge lines of the same good. Selling 3 pieces gives -3,
// the same line on a purchase form +3. Lines without a goods code or not kept in stock are
// skipped.
std::vector<RuchTowaru> RuchyTowarow(const std::vector<PozycjaDokumentu>& pozycje, bool formularzZakupu)
{
    std::vector<RuchTowaru> r;
    for (const PozycjaDokumentu& p : pozycje) {
        if (!p.EWIDENCJA || p.KODTOWARU == 0) continue;
        const tessavo::Money ilosc = tessavo::Money::zDouble(p.ILOSC);
        r.push_back({p.KODTOWARU, formularzZakupu ? ilosc : -ilosc});
    }
    return r;
}

// Plans and applies the moves in one step without a journal. A stop in the middle is not completed
// later, so a posting to the register does not use it.
void AktualizujStany(const UstawieniaRejestru& u, const std::vector<PozycjaDokumentu>& pozycje, bool formularzZakupu)
{
    ZastosujStany(u, PlanStanow(u, RuchyTowarow(pozycje, formularzZakupu)));
}

// ---- Number lookups ------------------------------------------------------------------

namespace {

// The year's register opened on `tag`; nullopt when the table is missing.
std::optional<xb::Tabela> OtworzRejestr(const UstawieniaRejestru& u, int rok, const char* tag)
{
    // A lookup never creates the register: a missing table simply means that no number has been
    // used in that year. A missing index is built, because the search and the order of numbers
    // rest on it.
    const fs::path plik = PlikiRoku(u, rok).rejestr;
    if (!tessavo::pliki::istnieje(plik)) return std::nullopt;
    IndeksujGdyBrak(plik, xb::tagiRejestru(), IndeksujRejestr);
    return xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &xb::tagiRejestru(), tag);
}

// With separate numbering, corrections are compared only with corrections and other documents with
// each other. Without it the filter is empty, which Oba and the callers take as no condition.
xb::Filtr FiltrKorekt(const UstawieniaRejestru& u, bool korekta)
{
    if (!u.OddzielnaNumeracjaKorekt) return {};
    return [korekta](const xb::Rekord& r) { return JestKorektaRodzaj(r) == korekta; };
}

// The DATAWYST key begins with the month of the register date.
xb::Filtr FiltrMiesiaca(int miesiac)
{
    return [miesiac](const xb::Rekord& r) { return r.calkowita("MIESIAC") == miesiac; };
}

// Accepts sale dates from the first of the month up to, but not including, the first of the next.
// The 28th plus five days falls in the next month whatever the month's length: 28 February 2024
// gives 4 March, 28 December gives 2 January, and so the year turns correctly too.
xb::Filtr FiltrMiesiacaSprzedazy(const QDate& data)
{
    const QDate od(data.year(), data.month(), 1);
    const QDate nast = QDate(data.year(), data.month(), 28).addDays(5);
    const QDate doDaty(nast.year(), nast.month(), 1);
    const xb::Data a = DoDaty(od), b = DoDaty(doDaty);
    return [a, b](const xb::Rekord& r) {
        const xb::Data d = r.data("DATASPRZ");
        return d < b && d >= a;
    };
}

// An empty filter is the neutral element: the other is returned as it is. Calling an empty
// std::function would throw, so the joined one is built only from two real filters.
xb::Filtr Oba(xb::Filtr a, xb::Filtr b)
{
    if (!a) return b;
    if (!b) return a;
    return [a, b](const xb::Rekord& r) { return a(r) && b(r); };
}

QDate DataZapisu(const xb::Tabela& t, int rok)
{
    return QDate(rok, int(t.calkowita("MIESIAC")), int(t.calkowita("DZIEN")));
}

// Picks the month by the same date the numbering follows: the register date's month, or the month
// of the sale date.
xb::Filtr FiltrMiesiacaOstatniego(const UstawieniaRejestru& u, const QDate& data)
{
    return u.NumerWgDatyWystaw ? FiltrMiesiaca(data.month()) : FiltrMiesiacaSprzedazy(data);
}

// `t` must be open on the index of `pole`, with its filter already set; then the last record holds
// the highest number. `data` changes only when that number is above 0, so the callers put their
// default in it first.
int64_t Ostatni(const UstawieniaRejestru& u, xb::Tabela& t, const char* pole, int rok, QDate& data)
{
    t.ostatni();
    if (t.eof()) return 0;
    const int64_t n = t.calkowita(pole);
    if (n > 0) data = u.NumerWgDatyWystaw ? DataZapisu(t, rok) : ZDaty(t.data("DATASPRZ"));
    return n;
}

}  // namespace

// Tells whether the number is used in its numbering period. If it is, `data` becomes the register
// date of the record found, otherwise it stays `dataNumeru`.
bool JestNumerRidoziz(const UstawieniaRejestru& u, int64_t numer, const QDate& dataNumeru, bool korekta, QDate& data)
{
    data = dataNumeru;
    auto t = OtworzRejestr(u, dataNumeru.year(), "NUMER");
    if (!t) return false;
    xb::Filtr f = FiltrKorekt(u, korekta);
    // With monthly numbering only the same register month counts, so number 12 in March does not
    // make 12 taken in April.
    if (!u.NumeracjaRoczna) f = Oba(FiltrMiesiaca(dataNumeru.month()), f);
    if (f) t->ustawFiltr(f);
    if (!t->szukaj(xb::WartoscKlucza(static_cast<long long>(numer)))) return false;
    data = DataZapisu(*t, dataNumeru.year());
    return true;
}

// Works like JestNumerRidoziz on the receipt numbers, but without telling corrections apart.
bool JestNumerParagonu(const UstawieniaRejestru& u, int64_t numer, const QDate& dataNumeru, QDate& data)
{
    data = dataNumeru;
    auto t = OtworzRejestr(u, dataNumeru.year(), "NUMERPAR");
    if (!t) return false;
    if (!u.NumeracjaRoczna) t->ustawFiltr(FiltrMiesiaca(dataNumeru.month()));
    if (!t->szukaj(xb::WartoscKlucza(static_cast<long long>(numer)))) return false;
    data = DataZapisu(*t, dataNumeru.year());
    return true;
}

// Returns 0 when the year has no table or no record passes the filter, so the caller can treat it
// as the start of numbering.
int64_t OstatniNumerRidoziz(const UstawieniaRejestru& u, const QDate& dataNumeru, bool korekta, QDate& data)
{
    data = dataNumeru;
    auto t = OtworzRejestr(u, dataNumeru.year(), "NUMER");
    if (!t) return 0;
    xb::Filtr f = FiltrKorekt(u, korekta);
    if (!u.NumeracjaRoczna) f = Oba(f, FiltrMiesiacaOstatniego(u, dataNumeru));
    // With daily numbering the last number is looked for among records whose sale date is exactly
    // `dataNumeru`.
    if (u.NumeracjaDzienna) {
        const xb::Data dzien = DoDaty(dataNumeru);
        f = [dzien](const xb::Rekord& r) { return r.data("DATASPRZ") == dzien; };
    }
    if (f) t->ustawFiltr(f);
    return Ostatni(u, *t, "NUMER", dataNumeru.year(), data);
}

int64_t OstatniNumerParagonu(const UstawieniaRejestru& u, const QDate& dataNumeru, QDate& data)
{
    data = dataNumeru;
    auto t = OtworzRejestr(u, dataNumeru.year(), "NUMERPAR");
    if (!t) return 0;
    if (!u.NumeracjaRoczna) t->ustawFiltr(FiltrMiesiacaOstatniego(u, dataNumeru));
    return Ostatni(u, *t, "NUMERPAR", dataNumeru.year(), data);
}

// Gives a bare number for a record whose date, the one numbering follows, is missing or
// impossible, and an empty string for every other record. A correction with NUMER 0 and NUMERPAR
// 15 gives "PAR KOR 15", one with NUMER 15 gives "KOR 15".
QString NumerBezRoku(const UstawieniaRejestru& u, const WpisRejestru& w, int rok)
{
    if (!w.NUMERFAKT.trimmed().isEmpty() || (w.NUMER == 0 && w.NUMERPAR == 0)) return {};
    // The product is at least 1 only if neither the month nor the day is 0; the QDate check then
    // rejects days such as 29 February in a common year.
    const bool jestData = u.NumerWgDatyWystaw ? w.MIESIAC * w.DZIEN >= 1 && QDate(rok, w.MIESIAC, w.DZIEN).isValid()
                                              : w.DATASPRZ.isValid();
    if (jestData) return {};
    const QString k = JestKorekta(w) ? QStringLiteral("KOR ") : QString();
    return w.NUMER == 0 ? QStringLiteral("PAR ") + k + QString::number(w.NUMERPAR) : k + QString::number(w.NUMER);
}

// Copies the document into the flat form used for posting without touching any table. What the
// document does not know about itself comes from `o`: whether the number is manual, whether the
// form is a purchase one, and whether amounts were converted to PLN.
DokumentDoRejestru DoRejestru(const tessavo::Dokument& d, const OkolicznosciRejestru& o)
{
    DokumentDoRejestru r;
    r.NumerParagonu = d.NumerParagonu;
    r.CzyNumerReczny = o.CzyNumerReczny;
    r.NumerReczny = d.NumerReczny;
    r.Korekta = d.Korekta();
    r.DatadoNumer = d.DataNumeru;
    r.DataWystawienia = d.DataWystawienia;
    r.DataSprzedazy = d.DataSprzedazy;
    r.DataSprzedazySlownie = d.DataSprzedazySlownie;

    r.NazwaSprzedawcy1 = d.Sprzedawca.Nazwa1;
    r.NazwaSprzedawcy2 = d.Sprzedawca.Nazwa2;
    r.NazwaSprzedawcy3 = d.Sprzedawca.Nazwa3;
    r.AdresSprzedawcy = d.Sprzedawca.Adres;
    r.NIPSprzedawcy = d.Sprzedawca.NIP;
    r.BankSprzedawcy = d.Sprzedawca.Bank;
    r.KontoSprzedawcy = d.Sprzedawca.Konto;
    r.Nazwa1 = d.Nabywca.Nazwa1;
    r.Nazwa2 = d.Nabywca.Nazwa2;
    r.Nazwa3 = d.Nabywca.Nazwa3;
    r.Adres = d.Nabywca.Adres;
    r.NIP = d.Nabywca.NIP;
    r.NazwaPlatnika1 = d.Platnik.Nazwa1;
    r.NazwaPlatnika2 = d.Platnik.Nazwa2;
    r.NazwaPlatnika3 = d.Platnik.Nazwa3;
    r.AdresPlatnika = d.Platnik.Adres;
    r.NIPPlatnika = d.Platnik.NIP;
    r.Odbiorca = d.Odbiorca;

    r.Sumy = d.Sumy;
    r.Platnosc = d.Platnosc;
    r.Zaplacono = d.Zaplacono;
    r.Dni = d.Dni;
    r.Osoba = d.OsobaUpowazniona;
    r.Znacznik = d.Znacznik;
    r.Waluta = d.Waluta;
    r.FormularzZakupu = o.FormularzZakupu;
    r.Komentarz = d.Komentarz;
    r.OpisDokumentuKorygowanego = d.OpisDokumentuKorygowanego;
    r.Dopisek = d.Dopisek;

    r.P_16 = d.P_16;
    r.P_17 = d.P_17;
    r.P_18 = d.P_18;
    r.DTUPTK = d.DTUPTK;
    // The one flag here that changes its name on the way: SplitPayment is stored in the register
    // as P_18A.
    r.P_18A = d.SplitPayment;
    r.P_19 = d.P_19;
    r.P_19A = d.P_19A;
    r.P_19B = d.P_19B;
    r.P_19C = d.P_19C;
    r.P_20 = d.P_20;
    r.P_20A = d.P_20A;
    r.P_20B = d.P_20B;
    r.P_21 = d.P_21;
    r.P_21A = d.P_21A;
    r.P_21B = d.P_21B;
    r.P_21C = d.P_21C;
    r.P_22A = d.P_22A;
    r.P_22B = d.P_22B;
    r.P_22C = d.P_22C;
    r.P_23 = d.P_23;
    r.P_106E_2 = d.P_106E_2;
    r.P_106E_3 = d.P_106E_3;
    r.P_106E_3A = d.P_106E_3A;
    r.RodzajRidoziz = d.RodzajRidoziz;
    r.PrzyczynaKorekty = d.PrzyczynaKorekty;
    r.NrFaKorygowanej = d.NrFaKorygowanej;
    r.OkresFaKorygowanej = d.OkresFaKorygowanej;
    r.ZALZaplata = d.ZALZaplata;
    r.ZALPodatek = d.ZALPodatek;
    r.jpk_GTU = d.jpk_GTU;
    r.FakturaDoParagonu = d.FakturaDoParagonu;
    r.DokumentWewnetrzny = d.DokumentWewnetrzny;
    r.FakturaVATRR = d.FakturaVATRR;

    r.Pozycje = d.Pozycje;
    // A rate or unit of zero or less leaves r.Kurs empty, and then no rate row is written. The
    // currency code is taken from the document, trimmed, and replaces the one in the rate.
    if (o.PrzeliczonyNaPLN && d.Kurs.Kurs > tessavo::Money() && d.Kurs.Jednostka > 0) {
        r.Kurs = d.Kurs;
        r.Kurs->Waluta = d.Waluta.trimmed();
    }
    return r;
}
