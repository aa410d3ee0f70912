/*
 * Brings a document back from the register so that it can serve as the start of a new or a
 * correcting one. CzytajDokumentZRejestru fills the structure from the entry and its JPK data, and
 * OgraniczDoRodzaju, which needs that result, then shapes it by the kind of document.
 * KopiujPozycje and ZapiszDopiszZRejestru put the items and the added text into files of their
 * own, while ZnajdzSprzedawce looks a seller up by name among the contractors. Copies are made
 * under a ".nowy" name and renamed when complete, so a failed copy leaves the earlier target as it
 * was.
 */
#include "PowrotDokumentu.h"

#include "Formaty.h"
#include "Konwersje.h"
#include "Kwoty.h"
#include "PlikiTekstowe.h"
#include "Pliki.h"
#include "PolaRejestru.h"
#include "PozycjeRejestru.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <initializer_list>
#include <system_error>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using konwersje::P;
using konwersje::Q;
using konwersje::S;
using tessavo::Money;

namespace {

QString T(const xb::Tabela& t, const char* pole) { return QString::fromStdString(t.tekst(pole)); }

QString BladPliku(const fs::path& plik, const std::exception& e)
{
    return QStringLiteral("Nie można odczytać pliku ") + Q(plik) + QStringLiteral(":\r\n") + QString::fromUtf8(e.what());
}

// A table missing a field we read is someone else's file.
void SprawdzPola(const xb::Tabela& t, const fs::path& plik, std::initializer_list<const char*> pola)
{
    // Stops at the first missing field and names it. Called right after opening, so that a wrong
    // table is reported as such and not as a read error halfway through.
    for (const char* p : pola)
        if (!t.maPole(p))
            throw BladPowrotu(S(QStringLiteral("Plik ") + Q(plik) + QStringLiteral(" nie ma pola ") + QLatin1String(p)
                                + QStringLiteral(": to nie jest tabela tego programu.")));
}

// Delphi's day number of a date: days since 30.12.1899.
int64_t NumerDnia(const QDate& d) { return QDate(1899, 12, 30).daysTo(d); }

QDate DoQDate(const xb::Data& d)
{
    // Empty and impossible dates both give a null QDate.
    if (d.pusta() || !d.poprawna()) return {};
    return QDate(d.rok, d.miesiac, d.dzien);
}

}  // namespace

DokumentZRejestru CzytajDokumentZRejestru(const UstawieniaRejestru& u, int rok, int64_t klucz)
{
    const fs::path plik = PlikDanych(u, QStringLiteral("N_reje") + RokTabeli(rok) + QStringLiteral(".dbf"));
    DokumentZRejestru d;
    try {
        if (!tessavo::pliki::istnieje(plik))
            throw BladPowrotu(S(QStringLiteral("Brak pliku rejestru ") + Q(plik) + u'.'));
        // The KLUCZ order is what szukaj below searches in.
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
        SprawdzPola(t, plik, {"KLUCZ", "NAZWA1", "NAZWA2", "NAZWA3", "NIP", "ADRES", "PLATNOSC", "TERMIN", "ZAPLACONO",
                              "OSOBA", "ZNACZNIK", "WALUTA", "KOMENTARZ", "PLATNAZWA1", "PLATNAZWA2", "PLATNAZWA3",
                              "PLATADRES", "PLATNIP", "ODBIORCA", "MIESIAC", "DZIEN", "DATASPRZ", "NUMER", "NUMERPAR",
                              "P_16", "P_17", "P_18", "P_18A", "DTUPTK", "P_19", "P_20", "P_21", "P_22A", "P_23",
                              "P_106E_2", "P_106E_3", "RODZAJFAKT", "KODYGTU", "TYPDOKUMEN", "DOKUMENTZA",
                              "SPRZNAZWA1", "DOPIS1", "DOPIS2", "UWAGI"});
        // A hit leaves the table on the entry, and every read below, by T or through t.rekord(),
        // takes that current row.
        if (!t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz))))
            throw BladPowrotu(S(QStringLiteral("Tego dokumentu nie ma już w rejestrze ") + Q(plik) + u'.'));
        const WpisRejestru w = CzytajWpisRejestru(t.rekord());
        UstawieniaRejestru liczone = u;
        // Switched on in a copy of the settings: with it off the number would come back empty and
        // the net and VAT zero, which a correction needs.
        liczone.LiczPolaRejestru = true;
        const PolaRejestru pola = PoliczPolaRejestru(liczone, w, rok);

        d.KLUCZ = klucz;
        d.NrFakt = pola.NrFakt;
        d.JestKorekta = JestKorekta(w);
        d.Nazwa1 = T(t, "NAZWA1");
        d.Nazwa2 = T(t, "NAZWA2");
        d.Nazwa3 = T(t, "NAZWA3");
        d.NIP = T(t, "NIP");
        d.Adres = T(t, "ADRES");
        d.Platnosc = T(t, "PLATNOSC");
        d.Termin = int(t.calkowita("TERMIN"));
        d.Zaplacono = t.pieniadze("ZAPLACONO");
        d.Osoba = T(t, "OSOBA");
        d.Znacznik = T(t, "ZNACZNIK");
        d.Waluta = T(t, "WALUTA");
        d.Komentarz = T(t, "KOMENTARZ");
        d.PlatNazwa1 = T(t, "PLATNAZWA1");
        d.PlatNazwa2 = T(t, "PLATNAZWA2");
        d.PlatNazwa3 = T(t, "PLATNAZWA3");
        d.PlatAdres = T(t, "PLATADRES");
        d.PlatNIP = T(t, "PLATNIP");
        d.Odbiorca = t.logiczna("ODBIORCA");
        d.DataWystawienia = QDate(rok, w.MIESIAC, w.DZIEN);  // invalid stays invalid
        if (!d.DataWystawienia.isValid()) d.DataWystawienia = QDate();
        d.DataSprzedazy = w.DATASPRZ;
        d.Numer = w.NUMER;
        d.NumerPar = w.NUMERPAR;
        d.P_16 = t.logiczna("P_16");
        d.P_17 = t.logiczna("P_17");
        d.P_18 = t.logiczna("P_18");
        d.P_18A = t.logiczna("P_18A");
        d.DTUPTK = t.logiczna("DTUPTK");
        d.P_19 = t.logiczna("P_19");
        d.P_20 = t.logiczna("P_20");
        d.P_21 = t.logiczna("P_21");
        d.P_23 = t.logiczna("P_23");
        d.P_106E_2 = t.logiczna("P_106E_2");
        d.P_106E_3 = t.logiczna("P_106E_3");
        const QDate p22a = DoQDate(t.data("P_22A"));
        // Day 25000 is 11.06.1968; that date and anything before it is treated as no date, and
        // P_22A keeps its default.
        if (p22a.isValid() && NumerDnia(p22a) > 25000) d.P_22A = p22a;
        d.RodzajFakt = T(t, "RODZAJFAKT").trimmed();
        d.KodyGTU = T(t, "KODYGTU");
        d.FakturaDoParagonu = T(t, "TYPDOKUMEN").trimmed() == QStringLiteral("FP");
        d.DokumentWewnetrzny = T(t, "TYPDOKUMEN").trimmed() == QStringLiteral("WEW");
        d.FakturaVATRR = T(t, "DOKUMENTZA").trimmed() == QStringLiteral("VAT_RR");
        d.SprzNazwa1 = T(t, "SPRZNAZWA1");
        d.Dopis1 = T(t, "DOPIS1");
        d.Dopis2 = T(t, "DOPIS2");
        // Filled for every document here; OgraniczDoRodzaju clears both again when the new
        // document is no correction.
        d.NettoKorygowanego = pola.Netto;
        d.VATKorygowanego = pola.VAT;
    } catch (const BladPowrotu&) {
        // This handler has to stand before the general one, which would otherwise wrap a finished
        // message into a second one about an unreadable file.
        throw;
    } catch (const std::exception& e) {
        throw BladPowrotu(S(BladPliku(plik, e)));
    }
    try {
        // Outside the first try, so that an error from the JPK data keeps its own text and is not
        // reported as a fault of the register table.
        d.Jpk = CzytajJpkFa(u, rok, klucz);
    } catch (const std::exception& e) {
        throw BladPowrotu(e.what());
    }
    return d;
}

void OgraniczDoRodzaju(DokumentZRejestru& d, int rok, QChar rodzaj)
{
    // Z and K both make a correction and differ only in the mark at the end of the description;
    // any other letter gives an ordinary document.
    d.Korekta = rodzaj == u'Z' || rodzaj == u'K';
    if (d.Korekta) {
        d.RodzajFakt = QStringLiteral("KOREKTA");
        d.Daty = false;
        d.Sprzedawca.reset();
        // The document just read becomes the one being corrected, so its own number goes here, and
        // the period and reason left from its own JPK data are cleared.
        d.Jpk.NRFAKORYGO = d.NrFakt;
        d.Jpk.OKRESFAKOR.clear();
        d.Jpk.PRZYCZYNAK.clear();
        d.OpisKorygowanego = OpisDokumentuKorygowanego(d.NrFakt, d.DataWystawienia, d.DataSprzedazy, rodzaj == u'K');
        d.KluczKorygowanego = d.KLUCZ;
        d.RokKorygowanego = rok;
    } else {
        // Undoes what the read filled in for a correction, so an ordinary document carries no
        // trace of the one it was taken from.
        d.OpisKorygowanego.clear();
        d.NettoKorygowanego = Money();
        d.VATKorygowanego = Money();
        d.KluczKorygowanego = 0;
        d.RokKorygowanego = 0;
    }
}

QString OpisDokumentuKorygowanego(const QString& nrFakt, const QDate& wystawiona, const QDate& sprzedana, bool cenowa)
{
    // Without an issue date there is no description at all, not even the number.
    if (!wystawiona.isValid()) return {};
    QString opis = nrFakt + QStringLiteral(" z dnia ") + FormatujDate(wystawiona) + QStringLiteral(" - data sprzedaży: ")
                   + FormatujDate(sprzedana);
    // The trailing underscore is the only thing that tells the K kind from the Z kind in this
    // text.
    if (cenowa) opis += u'_';
    return opis;
}

namespace {

// Trimmed, A-Z lowered; every other letter as it is.
QString NazwaDoPorownania(const QString& s)
{
    QString w = s.trimmed();
    // The distance from A to a is 32. "ABC Żuk" becomes "abc Żuk", so names that differ in the
    // case of a Polish letter do not match.
    for (QChar& c : w)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return w;
}

}  // namespace

std::optional<SprzedawcaZRejestru> ZnajdzSprzedawce(const fs::path& kontrah, const QString& nazwa)
{
    const QString szukana = NazwaDoPorownania(nazwa);
    try {
        xb::Tabela t = xb::Tabela::otworzPlik(kontrah, xb::Tryb::Wspolny, &xb::tagiKontrahentow(), "NAZWA1");
        SprawdzPola(t, kontrah, {"NAZWA1", "NAZWA2", "NAZWA3", "NIP", "NIPCD", "ADRES", "BANK1", "KONTO1", "TELEFONY",
                                 "MIEJWYSTAW", "OSOBA"});
        // Walks the rows instead of seeking, because the comparison folds case and trims. Of
        // several equal names the first in NAZWA1 order wins.
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            if (NazwaDoPorownania(T(t, "NAZWA1")) != szukana) continue;
            SprzedawcaZRejestru s;
            s.Nazwa1 = T(t, "NAZWA1");
            s.Nazwa2 = T(t, "NAZWA2");
            s.Nazwa3 = T(t, "NAZWA3");
            // a long NIP continues in NIPCD
            s.NIP = (T(t, "NIP") + T(t, "NIPCD")).trimmed();
            s.Adres = T(t, "ADRES");
            s.Bank = T(t, "BANK1");
            s.Konto = T(t, "KONTO1");
            s.Telefony = T(t, "TELEFONY");
            s.MiejsceWystawienia = T(t, "MIEJWYSTAW");
            s.Osoba = T(t, "OSOBA");
            return s;
        }
        // No match is an ordinary result; a table that cannot be read throws instead.
        return std::nullopt;
    } catch (const BladPowrotu&) {
        throw;
    } catch (const std::exception& e) {
        throw BladPowrotu(S(BladPliku(kontrah, e)));
    }
}

bool KopiujPozycje(const UstawieniaRejestru& u, int rok, int64_t klucz, const fs::path& plik, double& upust)
{
    // Set before the first return, so upust is 0 when there is no items table or no item.
    upust = 0;
    const fs::path zrodlo = PlikPozycjiRejestru(u, rok);
    if (!tessavo::pliki::istnieje(zrodlo)) return false;
    // Kept next to the target so that the rename stays within one directory.
    const fs::path nowy = fs::path(plik).concat(".nowy");
    std::error_code ec;
    try {
        {
            xb::Tabela t = xb::Tabela::otworzPlik(zrodlo, xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(), "DO_KLUCZ");
            SprawdzPola(t, zrodlo, {"DO_KLUCZ", "ILOSC", "C_JEDN_NET", "UPUST", "WNETTO"});
            // Only the rows whose DO_KLUCZ is this document's key go into the copy.
            t.kopiujDo(nowy, [klucz](const xb::Rekord& r) { return r.calkowita("DO_KLUCZ") == klucz; });
        }
        {
            // the register keeps its items as they are; the copy carries the line values
            xb::Tabela c = xb::Tabela::otworzPlik(nowy, xb::Tryb::Wylaczny);
            for (c.pierwszy(); !c.eof(); c.nastepny()) {
                // Taken before the skip below, so rows with a stored net count too. After the loop
                // it holds the discount of the last item in the copy.
                upust = c.liczba("UPUST");
                if (!c.pieniadze("WNETTO").zero()) continue;
                // Only rows with a zero WNETTO get one: price 10.00, quantity 3 and discount 10
                // give 10 x 3 x 0.9 = 27.00, rounded to CenaIloscMiejsc decimals.
                const Money wnetto = ZaokraglijDoMiejsc(
                    u.CenaIloscMiejsc, c.pieniadze("C_JEDN_NET").toDouble() * c.liczba("ILOSC") * (1 - c.liczba("UPUST") / 100));
                c.edytuj();
                c.ustawPieniadze("WNETTO", wnetto);
                c.zatwierdz();
            }
        }
        // Both tables have gone out of scope by now, so neither is still open on the file being
        // renamed. An existing target is replaced.
        fs::rename(nowy, plik);
    } catch (const std::exception& e) {
        // The form with an error code does not throw, so a failed clean-up cannot hide the error
        // being reported.
        fs::remove(nowy, ec);
        throw BladPowrotu(S(BladPliku(zrodlo, e)));
    }
    return true;
}

void ZapiszDopiszZRejestru(const UstawieniaRejestru& u, const fs::path& dopisz, int rok, int64_t klucz,
                           const QString& dopis1, const QString& dopis2)
{
    QStringList linie;
    // A blank first line is still written when the second has text, so that dopis2 stays on the
    // second line.
    if (!dopis1.trimmed().isEmpty() || !dopis2.trimmed().isEmpty()) linie << dopis1;
    if (!dopis2.trimmed().isEmpty()) linie << dopis2;
    const fs::path archiwum = PlikDopisku(u, rok, klucz);
    // An archived text goes before the two fields, which are then not used at all.
    if (tessavo::pliki::istnieje(archiwum)) {
        const fs::path nowy = fs::path(dopisz).concat(".nowy");
        std::error_code ec;
        // An error here or in the rename reaches the caller as a filesystem error, not as
        // BladPowrotu.
        fs::copy_file(archiwum, nowy, fs::copy_options::overwrite_existing);
        fs::rename(nowy, dopisz);
        return;
    }
    // With both fields blank the list is empty, but the write still takes place, so text of an
    // earlier document does not stay behind.
    ZapiszLinie(Q(dopisz), linie);
}
