/*
 * Turns a month or quarter of register entries into the converter's input: a table of invoices, a
 * table of their lines, and a text header with the seller, the period, the counts and the totals.
 * UtworzWejscieJPKFA walks the register once, writing an entry's invoice row and then its lines,
 * while gaps in the data are collected as messages and do not stop the run. The new tables are
 * filled and closed before they and the header replace the earlier set, so a failure during the
 * walk comes before that replacement. The error report is removed at the start and written last,
 * when there are messages.
 */
#include "JpkFaWejscie.h"

#include "Cp1250.h"
#include "JpkFa.h"
#include "JpkVatWejscie.h"
#include "JpkWspolne.h"
#include "Komunikaty.h"
#include "Kwoty.h"
#include "KursyWalut.h"
#include "Numeracja.h"
#include "PolaRejestru.h"
#include "Pliki.h"
#include "Pomocnicze.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;
using namespace tessavo::jpk;

namespace {

const QString RN = QStringLiteral("\r\n");

fs::path P(const QString& s) { return fs::path(s.toStdString()); }
QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

// The shared writing helper is given this module's own exception, so a value that does not fit
// reaches the caller as BladWejsciaJPKFA like the other failures.
const ZapisJPK Zapis(QStringLiteral("JPK FA"), [](const std::string& t) { throw BladWejsciaJPKFA(t); });

// Value with its VAT: × (100 + stawka) / 100.
Money ZPodatkiem(Money netto, int stawka) { return Przelicz(netto, 100 + stawka, 100); }

// The supplementary data of every key (the key's last row), read once when
// the first entry needs it; a missing table reads as none, as in CzytajJpkFa.
class DaneUzupelniajace {
public:
    // Keeps a reference to the settings, not a copy, so they must outlive this object.
    DaneUzupelniajace(const UstawieniaRejestru& u, int rok) : u_(u), rok_(rok) {}
    DaneJpkFa Dane(int64_t klucz)
    {
        if (!wczytane_) Wczytaj();
        const auto it = dane_.find(klucz);
        return it == dane_.end() ? DaneJpkFa{} : it->second;
    }

private:
    void Wczytaj()
    {
        // Set before the file is looked for: with a missing table the early return leaves the flag
        // on, and the message is not shown again for the next entry.
        wczytane_ = true;
        const QString plik = PlikJpkFa(u_, rok_);
        // told once; the entries then have no data, which the report names
        if (!tessavo::pliki::istnieje(P(plik))) {
            PokazInformacje(QStringLiteral("Brak pliku ") + QDir::toNativeSeparators(plik));
            return;
        }
        // Opened without a tag, since the whole table is read and no key is searched. The map then
        // answers for an entry without going back to the file.
        xb::Tabela t = xb::Tabela::otworzPlik(P(plik), xb::Tryb::Wspolny);
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            const xb::Rekord& r = t.rekord();
            dane_[r.calkowita("DO_KLUCZ")] = DaneJpkFaWiersza(r);  // the last row wins
        }
    }
    const UstawieniaRejestru& u_;
    int rok_;
    bool wczytane_ = false;
    std::map<int64_t, DaneJpkFa> dane_;
};

// Every amount of a new row written as 0: no reader has to take a blank for it.
void DopiszZZerami(xb::Tabela& t, const ZeraTabeliJPK& zera)
{
    t.dopisz();
    zera.UstawWszystkie(t);
}

// An invalid QDate becomes an empty table date.
xb::Data DataXb(const QDate& d) { return d.isValid() ? xb::Data(d.year(), d.month(), d.day()) : xb::Data(); }

// Day numbers from 30 December 1899; after day 25000 (11 June 1968) a date is set.
bool DataUstawionaJPK(const xb::Data& d)
{
    // Empty and impossible dates are turned away first, so the day count below is made from a real
    // date. The limit itself does not pass: 11 June 1968 gives false, 12 June 1968 gives true.
    if (d.pusta() || !d.poprawna()) return false;
    return QDate(1899, 12, 30).daysTo(QDate(d.rok, d.miesiac, d.dzien)) > 25000;
}

const QStringList NaglowekRaportu = {
    QStringLiteral("Zestawienie braku niektórych informacji związanych z JPK FA."),
    QString(),
    QStringLiteral("Sposób korekty:"),
    QStringLiteral("a) kliknąć w rejestrze prawym przyciskiem myszy na fakturze,"),
    QStringLiteral("b) wybrać EDYCJA DANYCH UZUPEŁNIAJACYH DO JPK FA,"),
    QStringLiteral("c) wybrać odpowiednie DANE UZUPEŁNIAJĄCE (1 lub 2 lub Korekta kursu waluty),"),
    QString(),
    QStringLiteral("--------------------------- Lista błędów ---------------------------"),
};

QString WalutaJPK(const QString& waluta)
{
    // A blank currency and the self-billing mark "***" both count as PLN, so such entries skip the
    // conversion of VAT and need no exchange rate.
    const QString w = waluta.trimmed();
    return w.isEmpty() || w == u"***" ? QStringLiteral("PLN") : w;
}

}  // namespace

QString PytanieOtwarciaBledowJPKFA()
{
    return QStringLiteral("Tworzenie pliku JPK FA zakończyło się. Pojawiły się jednak błędy.") + RN + RN
           + QStringLiteral("Czy wyświelić listę tych błędów teraz ?");
}

QString PytanieMimoBledowJPKFA() { return QStringLiteral("Czy mimo błędów utworzyć niepoprawny plik JPK FA ?"); }

QString WalutaWpisuJPKFA(const UstawieniaRejestru& u, int rok, int64_t klucz)
{
    const fs::path plik = PlikDanych(u, QStringLiteral("N_reje") + RokTabeli(rok) + QStringLiteral(".dbf"));
    // Key 0 and a missing table give an empty answer before anything is opened, so only a table
    // that exists but cannot be read throws.
    if (klucz == 0 || !tessavo::pliki::istnieje(plik)) return {};
    try {
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
        if (!t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)))) return {};
        return Przytnij(t.tekst("WALUTA"));
    } catch (const xb::BladXbase& e) {
        throw BladWejsciaJPKFA(e.what());
    }
}

KrajNabywcyJPKFA KrajNabywcy(const QString& nip)
{
    KrajNabywcyJPKFA k;
    const QString t = nip.trimmed();
    // Three views of the same text: letters for the country prefix, letters and digits for the
    // number, digits alone for the NIP check. Spaces and dashes drop out of all of them.
    QString litery, znaki, cyfry;
    for (const QChar c : t) {
        if (LiteraAscii(c)) litery += c;
        if (CyfraAscii(c)) cyfry += c;
        if (LiteraAscii(c) || CyfraAscii(c)) znaki += c;
    }
    // The prefix is the first two letters wherever they stand. "DE 123-456" gives country DE and
    // number 123456, while "123 DE" gives DE too but keeps 123DE, because the number does not
    // begin with the prefix.
    const QString prefiks = litery.left(2).toUpper();
    if (prefiks.size() == 2 && JestKrajemUE(prefiks)) {
        k.P_5A = prefiks;
        // the prefix leaves the number only when the number begins with it
        k.P_5B = znaki.left(2).toUpper() == prefiks ? znaki.mid(2) : znaki;
        return k;
    }
    k.P_5B = znaki;
    // The check sees the digits alone, so "123-456-32-18" is tested as 1234563218. P_5A stays
    // empty here, and the caller fills it from the user's answer when Zapytaj is set.
    k.Zapytaj = !PoprawnyNIP(cyfry);
    return k;
}

WynikJPKFA UtworzWejscieJPKFA(const UstawieniaRejestru& ustawienia, const ParametryJPKFA& par,
                              const WyborKrajuJPKFA& wybierzKraj)
{
    if (par.Miesiac < 1 || par.Miesiac > 12 || par.Rok < 1 || par.Rok > 9999)
        throw BladWejsciaJPKFA(
            QStringLiteral("Nieprawidłowy okres JPK FA: %1/%2.").arg(par.Miesiac).arg(par.Rok).toStdString());
    const TUstawieniaJPK& pod = par.Podatnik;
    const int rok = par.Rok;
    // Integer division finds the quarter: month 8 gives (8 - 1) / 3 + 1 = 3, which runs from month
    // 3 * 3 - 2 = 7 to month 9. For a monthly run both bounds are the month itself.
    const int kwartal = (par.Miesiac - 1) / 3 + 1;
    const int odMiesiaca = par.Kwartalny ? kwartal * 3 - 2 : par.Miesiac;
    const int doMiesiaca = par.Kwartalny ? kwartal * 3 : par.Miesiac;

    // Worked on as a copy, so forcing LiczPolaRejestru on does not change the caller's settings.
    UstawieniaRejestru u = ustawienia;
    u.LiczPolaRejestru = true;  // NrFakt, VAT and gross are needed whatever the window shows

    WynikJPKFA wynik;
    wynik.KatalogJPK = QFileInfo(par.PlikJPKFA).path();

    const fs::path danych = P(u.KatalogDanych);
    const fs::path raport = tessavo::pliki::rozwiaz(P(u.KatalogRoboczy) / RaportBledowJPKFA.toStdString());
    // Removed before any work, so a run that fails or finds nothing missing does not leave the
    // report of an earlier run behind.
    Zapis.UsunJesliJest(raport);

    const fs::path szablonFa = tessavo::pliki::rozwiaz(P(u.KatalogProgramu) / SzablonFakturJPKFA.toStdString());
    const fs::path szablonWi = tessavo::pliki::rozwiaz(P(u.KatalogProgramu) / SzablonWierszyJPKFA.toStdString());
    for (const fs::path& s : {szablonFa, szablonWi})
        if (!tessavo::pliki::istnieje(s) || !fs::is_regular_file(s))
            throw BladWejsciaJPKFA("Brak pliku wzorcowego " + s.string() + ".");

    // The order of the names matters: the invoice table is 0 and the line table 1 in NowaTabela
    // below, and the paths that Zastap returns are read in the same order after the header.
    ZestawJPK zestaw(danych, PlikNaglowkaJPKFA, {TabelaFakturJPKFA, TabelaWierszyJPKFA});

    // the seller, the same on every row
    const QString nipPodatnika = CyfryNIP(pod.NIP);
    // Without a street the town takes its place before the house number, as in "Town 5/2 postcode
    // post office". The flat number and its slash appear only when one is given.
    QString adresSprzedawcy = pod.Ulica.trimmed().isEmpty() ? pod.Miejscowosc : pod.Ulica;
    adresSprzedawcy += u' ' + pod.NrDomu;
    if (!pod.NrLokalu.trimmed().isEmpty()) adresSprzedawcy += u'/' + pod.NrLokalu;
    adresSprzedawcy += u' ' + pod.KodPocztowy + u' ' + pod.Poczta;

    Money brutto, netto;
    QStringList& bledy = wynik.Bledy;
    {
        // These tables live in an inner block so that they are closed by the time the new files
        // are moved into place.
        xb::Tabela fa, wi;
        RejestrRoku rejestrRoku;
        // Names bound by reference to the members of rejestrRoku, so they can be taken before
        // Otworz and show the opened tables afterwards.
        auto& [rejestr, pozycje, kursy] = rejestrRoku;
        try {
            fa = zestaw.NowaTabela(0, szablonFa, Zapis);
            wi = zestaw.NowaTabela(1, szablonWi, Zapis);
            // new files of ours alone, only appended to: written in batches
            fa.zacznijPartie();
            wi.zacznijPartie();
            rejestrRoku.Otworz(danych, rok);
        } catch (const xb::BladXbase& e) {
            throw BladWejsciaJPKFA(e.what());
        }
        // Built from the opened tables before the first append, so each new row can start with its
        // amounts at 0. Amounts that the branches below leave out then stay 0, not blank.
        const ZeraTabeliJPK zeraFa(fa), zeraWi(wi);
        DaneUzupelniajace uzupelniajace(u, rok);
        PozycjeWpisow pozycjeWpisow(pozycje);

        QString biezacy;  // the document an overflow is told for
        try {
            rejestrRoku.OdMiesiaca(odMiesiaca);
            for (; !rejestr.eof(); rejestr.nastepny()) {
                const xb::Rekord& r = rejestr.rekord();
                const WpisRejestru wpis = CzytajWpisRejestru(r);
                // Rows of earlier months are passed over, but the first later month ends the walk,
                // which relies on the register being read in month order.
                if (wpis.MIESIAC < odMiesiaca) continue;
                if (wpis.MIESIAC > doMiesiaca) break;
                if (pod.NieDodawajSamofaktDoJPKFA && wpis.WALUTA.trimmed() == u"***") continue;
                const PolaRejestru pola = PoliczPolaRejestru(u, wpis, rok);
                const QString& nr = pola.NrFakt;
                // Remembered outside the loop because nr is out of scope in the overflow handler,
                // which must still name the document.
                biezacy = nr;
                const QString waluta = WalutaJPK(wpis.WALUTA);

                DopiszZZerami(fa, zeraFa);
                Zapis.UstawTekst(fa, "KODWALUTY", waluta, nr);
                // The register keeps month and day, and the year comes from the parameters. An
                // impossible date such as 30 February leaves P_1 unset and adds a message for the
                // window, but the invoice is still written.
                const QDate wystawienie(rok, wpis.MIESIAC, wpis.DZIEN);
                if (wystawienie.isValid())
                    fa.ustawDate("P_1", DataXb(wystawienie));
                else
                    wynik.BledneDaty << TekstBlednejDatyJPK;
                Zapis.UstawTekst(fa, "P_2A", nr, nr);
                Zapis.UstawTekst(fa, "P_3A", TrzyPola(r, "NAZWA"), nr);
                Zapis.UstawTekst(fa, "P_3B", Przytnij(r.tekst("ADRES")), nr);
                Zapis.UstawTekst(fa, "P_3C", pod.PelnaNazwa, nr);
                Zapis.UstawTekst(fa, "P_3D", adresSprzedawcy, nr);
                Zapis.UstawTekst(fa, "P_4A", pod.KodKraju, nr);
                Zapis.UstawTekst(fa, "P_4B", nipPodatnika, nr);

                KrajNabywcyJPKFA kraj = KrajNabywcy(wpis.NIP);
                if (kraj.Zapytaj) {
                    const QString opis = QStringLiteral("Dla tego dokumentu (nr ") + nr + QStringLiteral(" dla ")
                                         + wpis.NAZWA1.trimmed()
                                         + QStringLiteral(") nie został wprowadzony poprawny kod kraju. Proszę wybrać właściwy kraj.");
                    // With no question function, or with a cancelled question, the country stays
                    // empty and the run goes on.
                    kraj.P_5A = wybierzKraj ? wybierzKraj(opis) : QString();
                }
                Zapis.UstawTekst(fa, "P_5A", kraj.P_5A, nr);
                Zapis.UstawTekst(fa, "P_5B", kraj.P_5B, nr);
                if (wpis.DATASPRZ.isValid()) fa.ustawDate("P_6", DataXb(wpis.DATASPRZ));

                // invoice kind
                const QString zapisanyRodzaj = Przytnij(r.tekst("RODZAJFAKT"));
                // A stored kind is taken as it is. A blank one is worked out from the entry, and
                // the stored value is kept apart so that the checks further down can tell a
                // guessed correction from a recorded one.
                QString rodzaj = zapisanyRodzaj;
                if (rodzaj.isEmpty()) {
                    if (JestKorekta(wpis)) {
                        rodzaj = QStringLiteral("KOREKTA");
                        bledy << QStringLiteral("Brak informacji o przyczynie korekty oraz numerze ridoziz korygowanej dla: ") + nr;
                    } else {
                        rodzaj = QStringLiteral("VAT");
                    }
                }
                Zapis.UstawTekst(fa, "RODZAJFAKT", rodzaj, nr);
                Zapis.UstawTekst(fa, "NRFAZALICZ", Przytnij(r.tekst("NRFAZALICZ")), nr);

                // amounts; the indexes follow StawkiRejestru {3, 5, 6, 7, 8, 12, 22, 23}
                const bool p18 = r.logiczna("P_18");
                // For these entries the whole net goes to P_13_5. The rate groups, their VAT and
                // the currency fields keep the zeros of the new row.
                if (r.logiczna("DTUPTK")) {
                    Zapis.UstawKwote(fa, "P_13_5", pola.Netto, nr);
                } else {
                    // Rates are joined in pairs by index: 6 and 7 are 22% and 23%, 3 and 4 are 7%
                    // and 8%, and 1 alone is 5%. A change in the order of StawkiRejestru would
                    // move amounts to the wrong group.
                    const Money p14_1 = pola.VAT_r[6] + pola.VAT_r[7];
                    const Money p14_2 = pola.VAT_r[3] + pola.VAT_r[4];
                    const Money p14_3 = pola.VAT_r[1];
                    Zapis.UstawKwote(fa, "P_13_1", wpis.NETTO[6] + wpis.NETTO[7], nr);
                    Zapis.UstawKwote(fa, "P_14_1", p14_1, nr);
                    Zapis.UstawKwote(fa, "P_13_2", wpis.NETTO[3] + wpis.NETTO[4], nr);
                    Zapis.UstawKwote(fa, "P_14_2", p14_2, nr);
                    Zapis.UstawKwote(fa, "P_13_3", wpis.NETTO[1], nr);
                    Zapis.UstawKwote(fa, "P_14_3", p14_3, nr);
                    // Indexes 0, 2 and 5 are the rates 3%, 6% and 12%, which have no field here.
                    // The row is still written and its gross still counts in P_15, so the message
                    // is what tells the user of the difference.
                    if (!wpis.NETTO[0].zero() || !wpis.NETTO[2].zero() || !wpis.NETTO[5].zero())
                        bledy << QStringLiteral("Kwoty w stawce VAT 3%, 6% lub 12% nie należą do żadnej grupy pliku JPK FA dla dokumentu: ") + nr;
                    if (waluta != u"PLN") {
                        const auto it = kursy.find(wpis.KLUCZ);
                        // a rate of another currency or of unit 0 cannot convert: no rate
                        const bool jest = it != kursy.end() && it->second.waluta == waluta && it->second.jednostka != 0;
                        if (jest) {
                            // The raw rate carries the factor Skala, which is divided out together
                            // with the number of units the rate is quoted for. VAT of 200.00 at
                            // 1.25 per 100 units becomes 200.00 × 1.25 / 100 = 2.50. The cast
                            // keeps the product in 64 bits.
                            const int64_t mianownik = int64_t(it->second.jednostka) * Money::Skala;
                            Zapis.UstawKwote(fa, "P_14_1W", Przelicz(p14_1, it->second.kurs.surowa(), mianownik), nr);
                            Zapis.UstawKwote(fa, "P_14_2W", Przelicz(p14_2, it->second.kurs.surowa(), mianownik), nr);
                            Zapis.UstawKwote(fa, "P_14_3W", Przelicz(p14_3, it->second.kurs.surowa(), mianownik), nr);
                        } else {
                            // A missing rate is reported only when there is VAT to convert. The
                            // sum takes in all rates, including those outside the three groups.
                            Money podatki;
                            for (const Money& v : pola.VAT_r) podatki += v;
                            if (!podatki.zero())
                                bledy << QStringLiteral("Brak kursu waluty ") + wpis.WALUTA.trimmed()
                                             + QStringLiteral(" dla dokumentu: ") + nr;
                        }
                    }
                    Zapis.UstawKwote(fa, "P_13_6", wpis.NETTO_0, nr);
                    // The exempt and the untaxed net are added together, and the P_18 flag decides
                    // which of two fields takes the sum. The other one stays 0.
                    if (p18)
                        Zapis.UstawKwote(fa, "P_13_4", wpis.NETTO_ZW + wpis.NETTO_NIEP, nr);
                    else
                        Zapis.UstawKwote(fa, "P_13_7", wpis.NETTO_ZW + wpis.NETTO_NIEP, nr);
                }
                Zapis.UstawKwote(fa, "P_15", pola.Brutto, nr);
                // Adds up the same value that was written to P_15, so the header's total answers
                // to the invoice rows, just as netto does to P_11 of the lines.
                brutto += pola.Brutto;

                // flags
                for (const char* f : {"P_16", "P_17", "P_18", "P_18A", "P_19", "P_20", "P_21", "P_23", "P_106E_2", "P_106E_3"})
                    fa.ustawLogiczna(f, r.logiczna(f));
                // P_22 is not copied like the flags above but derived from the date: a date too
                // early to count leaves the flag false, yet is still copied to P_22A.
                const xb::Data p22a = r.data("P_22A");
                const bool p22 = DataUstawionaJPK(p22a);
                fa.ustawLogiczna("P_22", p22);
                if (!p22a.pusta()) fa.ustawDate("P_22A", p22a);

                // supplementary data, only for entries that need them
                const bool p19 = r.logiczna("P_19"), p20 = r.logiczna("P_20"), p21 = r.logiczna("P_21");
                // The first entry to pass this test makes uzupelniajace read its table, so a
                // period without such entries never shows the missing file message.
                if (p19 || p20 || p21 || r.logiczna("P_106E_3") || p22 || rodzaj == u"KOREKTA" || rodzaj == u"ZAL") {
                    const DaneJpkFa d = uzupelniajace.Dane(wpis.KLUCZ);
                    Zapis.UstawTekst(fa, "P_19A", d.P_19A, nr);
                    Zapis.UstawTekst(fa, "P_19B", d.P_19B, nr);
                    Zapis.UstawTekst(fa, "P_19C", d.P_19C, nr);
                    Zapis.UstawTekst(fa, "P_20A", d.P_20A, nr);
                    Zapis.UstawTekst(fa, "P_20B", d.P_20B, nr);
                    Zapis.UstawTekst(fa, "P_21A", d.P_21A, nr);
                    Zapis.UstawTekst(fa, "P_21B", d.P_21B, nr);
                    Zapis.UstawTekst(fa, "P_21C", d.P_21C, nr);
                    Zapis.UstawTekst(fa, "P_22B", d.P_22B, nr);
                    Zapis.UstawTekst(fa, "P_22C", d.P_22C, nr);
                    Zapis.UstawTekst(fa, "P_106E_3A", d.P_106E_3A, nr);
                    Zapis.UstawTekst(fa, "PRZYCZYNAK", d.PRZYCZYNAK, nr);
                    Zapis.UstawTekst(fa, "NRFAKORYGO", d.NRFAKORYGO, nr);
                    Zapis.UstawTekst(fa, "OKRESFAKOR", d.OKRESFAKOR, nr);
                    Zapis.UstawKwote(fa, "ZALZAPLATA", d.ZALZAPLATA, nr);
                    Zapis.UstawKwote(fa, "ZALPODATEK", d.ZALPODATEK, nr);
                    // One filled text of the group is enough. The message comes when the flag is
                    // set and all its texts are empty, which is also how an entry without a
                    // supplementary row shows up.
                    if (p19 && d.P_19A.isEmpty() && d.P_19B.isEmpty() && d.P_19C.isEmpty())
                        bledy << QStringLiteral("Brak opisu zwolnienia dla dokumentu: ") + nr;
                    if (p20 && d.P_20A.isEmpty() && d.P_20B.isEmpty())
                        bledy << QStringLiteral("Brak informacji dot. organu egzekucyjnego lub komornika dla dokumentu: ") + nr;
                    if (p21 && d.P_21A.isEmpty() && d.P_21B.isEmpty() && d.P_21C.isEmpty())
                        bledy << QStringLiteral("Brak informacji o przedstawicielu podatkowycm dla dokumentu: ") + nr;
                    if (p22 && d.P_22B.isEmpty() && d.P_22C.isEmpty())
                        bledy << QStringLiteral("Brak informacji o przebiegu lub liczbie godzin pojazdu dla dokumentu: ") + nr;
                    // a kind that was blank is already told as a whole
                    if (rodzaj == u"KOREKTA" && !zapisanyRodzaj.isEmpty()) {
                        if (d.PRZYCZYNAK.isEmpty()) bledy << QStringLiteral("Brak informacji przyczynie korekty: ") + nr;
                        if (d.NRFAKORYGO.isEmpty())
                            bledy << QStringLiteral("Brak informacji o numerze ridoziz, której dotyczy korekta: ") + nr;
                    }
                }
                fa.zatwierdz();
                ++wynik.Faktury;

                // lines
                {
                    for (const xb::Rekord& p : pozycjeWpisow.Pozycje(wpis.KLUCZ)) {
                        const PozycjaRejestru poz = CzytajPozycjeRejestru(p);
                        // Lines of zero quantity get no row and enter neither the line count nor
                        // the net total.
                        if (poz.ILOSC == 0) continue;
                        const int stawka = WartoscStawkiVAT(poz.VAT, u.ZwolnionyzVAT);
                        // an item stored without its net value: the register's line net
                        const Money p11 = !poz.WNETTO.zero() ? poz.WNETTO : LiczPozycjeRejestru(u, poz).Netto;
                        const Money p9b = ZPodatkiem(poz.C_JEDN_NET, stawka);
                        // KOREKBRUT is added after the tax, as a correction of the gross: a net of
                        // 100.00 at 23% with a correction of -0.01 gives 122.99.
                        const Money p11a = ZPodatkiem(p11, stawka) + poz.KOREKBRUT;
                        DopiszZZerami(wi, zeraWi);
                        Zapis.UstawTekst(wi, "P_2B", nr, nr);
                        Zapis.UstawTekst(wi, "P_7", TrzyPola(p, "TOWAR"), nr);
                        Zapis.UstawTekst(wi, "P_8A", Przytnij(p.tekst("JM")), nr);
                        wi.ustawLiczbe("P_8B", poz.ILOSC);
                        Zapis.UstawKwote(wi, "P_9A", poz.C_JEDN_NET, nr);
                        Zapis.UstawKwote(wi, "P_9B", p9b, nr);
                        // The discount is the gross at full price less the gross of the line. Ten
                        // pieces at 10.00 net and 23% make 12.30 × 10 = 123.00; with a line net of
                        // 90.00 the gross is 110.70, so P_10 is 12.30.
                        if (poz.UPUST != 0) Zapis.UstawKwote(wi, "P_10", p9b.razy(poz.ILOSC) - p11a, nr);
                        Zapis.UstawKwote(wi, "P_11", p11, nr);
                        Zapis.UstawKwote(wi, "P_11A", p11a, nr);
                        Zapis.UstawTekst(wi, "P_12", TekstStawkiVAT(poz.VAT, u.ZwolnionyzVAT), nr);
                        wi.zatwierdz();
                        ++wynik.Wiersze;
                        netto += p11;
                        // Compares the exempt rate on the line with the P_19 flag of its invoice.
                        // It runs for each line, so an invoice with three such lines is reported
                        // three times.
                        if (poz.VAT.trimmed().compare(u"zw", Qt::CaseInsensitive) == 0 && !p19)
                            bledy << QStringLiteral("W dokumencie numer ") + nr
                                         + QStringLiteral(" wprowadzono stawkę VAT zw - zwolniona,") + RN
                                         + QStringLiteral("jedak nie zaznaczono tego zwolenienia w DANYCH UZUPEŁNIAJĄCYCH dla JPK FA.");
                    }
                }
            }
            // Ends the batches begun after the tables were created, and has to come before they
            // are closed and moved.
            fa.zatwierdzPartie();
            wi.zatwierdzPartie();
        } catch (const xb::BladXbase& e) {
            throw BladWejsciaJPKFA(e.what());
        } catch (const std::overflow_error&) {
            Zapis.PozaZakresem(biezacy);
        }
        fa.zamknij();
        wi.zamknij();
    }
    // Rounded once, on the finished sum, so the roundings of single rows do not add up.
    wynik.Brutto = brutto.zaokraglij(2);
    wynik.Netto = netto.zaokraglij(2);

    // JPKFA.txt
    QStringList linie;
    linie << par.PlikJPKFA << nipPodatnika << pod.Regon << pod.PelnaNazwa << pod.KodKraju << pod.Wojewodztwo
          << pod.Powiat << pod.Gmina << pod.Ulica << pod.NrDomu << pod.NrLokalu << pod.Miejscowosc << pod.KodPocztowy
          << pod.Poczta << QString::number(par.CelZlozeniaFa)
          << (par.Kwartalny ? QStringLiteral("K") + QString::number(kwartal) : QString::number(par.Miesiac))
          << QStringLiteral("%1").arg(rok, 4, 10, QLatin1Char('0')) << WalutaJPK(par.WalutaWidoku) << pod.KodUrzedu;
    const PodzialKwotyJPK b = PodzielKwoteJPK(wynik.Brutto);
    const PodzialKwotyJPK n = PodzielKwoteJPK(wynik.Netto);
    linie << QString::number(wynik.Faktury) << b.Calosci << b.Setne << QString::number(wynik.Wiersze) << n.Calosci
          << n.Setne;
    const std::string tresc = Zapis.Naglowek(linie, PlikNaglowkaJPKFA);

    // the three files replace the earlier set together
    std::vector<fs::path> cele;
    try {
        cele = zestaw.Zastap(tresc, Zapis);
    } catch (const fs::filesystem_error& e) {
        // This handler must stand before the one for std::runtime_error, from which
        // filesystem_error derives; otherwise the folder and the system's reason would not be put
        // in the message.
        throw BladWejsciaJPKFA("Nie można zapisać plików JPK FA w " + danych.string() + ": "
                              + tessavo::pliki::opisBledu(e.code()) + ".");
    } catch (const std::runtime_error& e) {
        throw BladWejsciaJPKFA(e.what());
    }
    // The header comes first, then the tables in the order given to zestaw.
    wynik.PlikNaglowka = Q(cele[0]);
    wynik.PlikFaktur = Q(cele[1]);
    wynik.PlikWierszy = Q(cele[2]);

    // Impossible issue dates are kept in BledneDaty and do not enter this report, so a run with
    // only those leaves RaportBledow empty.
    if (!bledy.isEmpty()) {
        QString r;
        for (const QString& l : NaglowekRaportu) r += l + RN;
        for (const QString& blad : bledy) r += RN + blad + RN;
        r += QString(71, u'=') + RN;
        try {
            tessavo::pliki::zapiszAtomowo(raport, r.toStdString());
        } catch (const std::runtime_error& e) {
            throw BladWejsciaJPKFA(e.what());
        }
        wynik.RaportBledow = Q(raport);
    }
    return wynik;
}
