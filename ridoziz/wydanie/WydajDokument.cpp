/*
 * Carries one document from its first checks to a numbered, posted and printed result, or to an
 * e-mail made of page images that leaves the register alone. A run works on its own copy of the
 * document together with a state record, and hands both back to the caller at the end, also when
 * it stopped early. The order matters: the parties, exchange rate, last numbers, form and output
 * are settled first, because posting to the register is not undone afterwards. Questions and
 * messages go through a replaceable set of callbacks, while printing, file choice and mailing are
 * optional services of the context. Printing comes last and uses the numbers that posting really
 * gave.
 */
#include "WydajDokument.h"

#include "Dane.h"
#include "KodQR.h"
#include "KontraheDane.h"
#include "KursyWalut.h"
#include "Sollix.h"
#include "Wydanie.h"

#include "Komunikaty.h"
#include "Log.h"
#include "Pomocnicze.h"
#include "PomocniczeUstawien.h"
#include "Powloka.h"
#include "Ustawienia.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <optional>

using namespace tessavo;
namespace wd = tessavo::wydruk;

// ---- The questions' defaults ---------------------------------------------------------

void PytaniaWydania::Blad(const QString& tekst) { PokazBlad(tekst); }
void PytaniaWydania::Informacja(const QString& tekst) { PokazInformacje(tekst); }
void PytaniaWydania::Ostrzezenie(const QString& tekst) { PokazOstrzezenie(tekst); }
bool PytaniaWydania::Tak(const QString& pytanie, const QString& tytul) { return Zapytaj(pytanie, tytul) == WynikTak; }
bool PytaniaWydania::TakDomyslnieNie(const QString& pytanie) { return ZapytajDomyslnieNie(pytanie) == WynikTak; }
// The null character matches neither reply that WydajNumer looks for, so by default a taken number
// is neither posted again nor released for printing.
QChar PytaniaWydania::PowtorzonyNumer(const QString&) { return {}; }
// False means that no rate was entered; a document that needs conversion may then be stopped by
// PrzygotujWaluteIZnaczniki.
bool PytaniaWydania::KursWaluty(const QString&, ::KursWaluty&) { return false; }
// False leaves the split payment mark of the document as it was, since the flags are read back
// only after an accepted dialog.
bool PytaniaWydania::KodyGTU(Dokument&) { return false; }
bool PytaniaWydania::DaneJpkFA1(Dokument&) { return false; }
bool PytaniaWydania::DaneJpkFA2(Dokument&) { return false; }
void PytaniaWydania::Dopisek(Dokument&) {}
void PytaniaWydania::PrzeliczKorekte(Dokument&) {}
bool PytaniaWydania::WybierzFormularz(WyborFormularza&, const ZadanieWyboru&,
                                      const std::function<wd::WidokDokumentu(const WyborFormularza&)>&)
{
    // A refusal here ends both issuing and sending before anything is posted, so a caller that
    // wants a result must override this method.
    return false;
}

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

// The register years of one posting, locked in ascending order so that two
// workstations never wait on each other: the year posted to and the year
// whose numbers were checked.
struct BlokadyRejestru {
    // The second lock stays empty when both years are equal, so one year is not locked twice by
    // the same run.
    std::optional<BlokadaRejestru> rejestru, numeru;
    BlokadyRejestru(const UstawieniaRejestru& u, int rokRejestru, int rokNumeru)
    {
        // Posting to 2025 with a number from 2024 locks 2024 here and 2025 on the next line; with
        // the years swapped, the last line of the constructor takes the later one.
        if (rokNumeru < rokRejestru) numeru.emplace(u, rokNumeru);
        rejestru.emplace(u, rokRejestru);
        if (rokNumeru > rokRejestru) numeru.emplace(u, rokNumeru);
    }
};

// Zaksiegowano: the record was written. Pominieto: the number passed, but the caller asked for no
// record. Zajety: the number is taken and no replacement was allowed. Blad: an exception stopped
// the posting and the user has already been told.
enum class Ksiegowanie { Zaksiegowano, Pominieto, Zajety, Blad };

// One run: the document as the steps change it, and the run's state.
class Wydanie {
public:
    // The document is copied, so the caller's one stays unchanged. The context and the questions
    // are kept by reference and must outlive the run. Attachment numbers and the buyer's printout
    // start from the context and may be replaced later.
    Wydanie(const Dokument& d, KontekstWydania& k, PytaniaWydania& p) : d_(d), k_(k), p_(p)
    {
        s_.NumerDoZalacznika = k.NumerDoZalacznika;
        s_.NumerRecznyDoZalacznika = k.NumerRecznyDoZalacznika;
        s_.WydrukKontrahenta = k.WydrukKontrahenta;
    }

    bool Wydaj();
    bool Wyslij();
    // Moves the document and the state out, so it must be the last call on the object.
    WynikWydania Wynik(bool wydano) { return {wydano, std::move(d_), std::move(s_)}; }

private:
    // Gives the caller's live settings, not a copy; that is why Wydaj has to put the counters back
    // when the output is refused.
    TUstawienia& u() { return k_.Ustawienia; }
    bool SprawdzStrony();
    bool PrzygotujWaluteIZnaczniki(bool wydruk);
    bool PrzygotujLinieWaluty(bool wydruk);
    void UzupelnijDaneJpkFA();
    void ZaliczkaIKorekta();
    bool UstalOstatnieNumery();
    bool WybierzFormularz(const QString& rodzaj);
    void PrzygotujKodQR();
    bool DrukGraficzny() const;
    QString NumerWydania() const;
    QString ProponowanyPlikPDF() const;
    QString BladWyjscia(const QString& plikPDF) const;
    bool PrzygotujWyjscie();
    DokumentDoRejestru DaneDoRejestru() const;
    Ksiegowanie Zaksieguj(bool paragon, int64_t& numer, bool sprawdz, bool dodac, bool wolnyNumer, bool stany,
                          DokumentDoRejestru& dr);
    void AktualizujStanyPoWydaniu(const DokumentDoRejestru& dr);
    void PoZaksiegowaniu(const DokumentDoRejestru& dr, qint64 numer);
    bool WydajNumer(bool paragon, int64_t& numer, bool stany, bool sprawdz);
    QString SzablonDokumentu() const;
    void DrukujKopie();

    Dokument d_;
    KontekstWydania& k_;
    PytaniaWydania& p_;
    StanWydania s_;
};

// Stops at the first problem, tells the user and returns false. Nothing has been changed by then,
// so the caller can simply leave.
bool Wydanie::SprawdzStrony()
{
    // a document always names its seller, whatever the settings allow for the buyer
    const auto& sp = d_.Sprzedawca;
    // The three name lines are joined before trimming, so one filled line is enough and spaces
    // alone count as empty.
    if ((sp.Nazwa1 + sp.Nazwa2 + sp.Nazwa3).trimmed().isEmpty()) {
        p_.Blad(QStringLiteral("Brak nazwy sprzedawcy. Proszę ją uzupełnić w oknie \"Dane sprzedawcy i inne "
                               "ustawienia\".\r\nDokument nie został wystawiony."));
        return false;
    }
    const QString nabywca = (d_.Nabywca.Nazwa1 + d_.Nabywca.Nazwa2 + d_.Nabywca.Nazwa3).trimmed();
    if (!u().Nabywca.DopuszczajBrakNabywcy && nabywca.isEmpty()) {
        p_.Blad(QStringLiteral("Brak danych nabywcy !"));
        return false;
    }
    // A returned text is the reason for refusal; an empty optional means that the rates of the
    // items were accepted.
    if (const auto blad = BladStawkiPozycji(d_.Pozycje)) {
        p_.Blad(*blad);
        return false;
    }
    return true;
}

bool Wydanie::PrzygotujLinieWaluty(bool wydruk)
{
    // The leading colons are needed: the member of the same name hides the free function, and
    // without them the call would look for a matching member. The two lambdas turn the question
    // object into the plain callbacks it takes.
    return ::PrzygotujLinieWaluty(
        d_, u(), k_.Rejestr.KatalogDanych, wydruk,
        [this](const QString& waluta, ::KursWaluty& kurs) { return p_.KursWaluty(waluta, kurs); },
        [this](const QString& tekst) { p_.Blad(tekst); });
}

// Shared by issuing and sending; the flag selects the wording and is passed on to the currency
// lines. False means that the user was told why and the run must end.
bool Wydanie::PrzygotujWaluteIZnaczniki(bool wydruk)
{
    const auto& ws = u().Wspolne;
    d_.Kurs.DataKursu = d_.DataWystawienia;
    d_.Kurs.NettoPLN = d_.Kurs.VATPLN = Money();
    try {
        // The wait cursor object lives only inside the try block, so it is destroyed before the
        // handler opens a message box.
        KursorOczekiwania kursor;
        UtworzPlikWltExt(k_.Rejestr.KatalogDanych, k_.KatalogProgramu, d_.DataWystawienia.year());
    } catch (const std::exception& e) {
        // the rate table is only the first thing a read-only data folder refuses
        const QString folder = BladZapisuKataloguDanych(k_.Rejestr.KatalogDanych);
        p_.Blad(!folder.isEmpty() ? folder + QStringLiteral("\r\nDokument nie został wystawiony.")
                                  : QStringLiteral("Nie można utworzyć tabeli kursów walut:\r\n") + Q(e.what()));
        return false;
    }
    // A document that must be converted goes no further without its rate:
    // posted without one it would carry no PLN values.
    if (!PrzygotujLinieWaluty(wydruk) && DokumentDoPrzeliczenia(ws.RidozizWalutowe, ws.PrzeliczajNaPLN, d_.Waluta)) {
        p_.Blad(QStringLiteral("Dokument w walucie ") + d_.Waluta.trimmed()
                + QStringLiteral(" wymaga kursu waluty do przeliczenia na PLN, a kurs nie został podany.\r\n")
                + (wydruk ? QStringLiteral("Dokument nie został wystawiony.") : QStringLiteral("Dokument nie został wysłany.")));
        return false;
    }
    // The dialog edits the flags in the document, and the separate split payment mark is then read
    // back from them so that the two agree.
    if (u().JPK.PokazujJPKGTU && p_.KodyGTU(d_)) d_.SplitPayment = SplitPaymentWFlagach(d_.jpk_GTU);
    return true;
}

// Asks for details that a ticked field requires but that are still blank. Each check reads the
// document after the previous dialog, so details entered there spare the user a later question.
// Nothing is checked again: fields left blank do not stop the issue.
void Wydanie::UzupelnijDaneJpkFA()
{
    const auto uzupelnij = [this](const QString& tekst) {
        p_.Informacja(tekst);
        p_.DaneJpkFA2(d_);
    };
    if (d_.P_106E_3 && d_.P_106E_3A.trimmed().isEmpty())
        uzupelnij(QStringLiteral("Proszę uzupełnić informacje o rodzaju procedury marży."));
    if (d_.P_19 && (d_.P_19A + d_.P_19B + d_.P_19C).trimmed().isEmpty())
        uzupelnij(QStringLiteral("Proszę uzupełnić informacje o zwolnieniach."));
    if (d_.P_20 && (d_.P_20A + d_.P_20B).trimmed().isEmpty())
        uzupelnij(QStringLiteral("Proszę uzupełnić informacje o organie egzekucyjnym lub komorniku"));
    if (d_.P_21 && (d_.P_21A + d_.P_21B + d_.P_21C).trimmed().isEmpty())
        uzupelnij(QStringLiteral("Proszę uzupełnić informacje o przedstawicielu podatkowym."));
}

void Wydanie::ZaliczkaIKorekta()
{
    QString kod = d_.RodzajRidoziz;
    if (OpisRodzajuRidoziz(kod).contains(u"ZAL")) {
        if (p_.Tak(QStringLiteral("Czy to faktura ZALICZKOWA czy KOŃCOWA (do wcześniejszej zaliczki) ?\r\n\r\n"
                                  "ZALICZKOWA - wciśnij TAK\r\nKOŃCOWA - wciśnij NIE"))) {
            // Only a warning: an advance invoice with nothing paid still goes on.
            if (d_.Zaplacono == Money()) p_.Ostrzezenie(QStringLiteral("Wykryta możliwa nieprawidłowość: ZAPŁACONO = 0.00"));
            d_.FakturaZaliczkowa = true;
            p_.Informacja(QStringLiteral("Faktura zaliczkowa wymaga podania danych dotyczących\r\n"
                                         "zamówienia lub umowy, której jest efektem:\r\n"
                                         "- nazwę (rodzaj) towaru lub usługi\r\n"
                                         "- cenę jednostkową netto\r\n"
                                         "- ilość zamówionych towarów\r\n"
                                         "- wartość zamówionych towarów lub usług netto\r\n"
                                         "- stawkę i kwotę podatku\r\n"
                                         "- wartość brutto zamówienia lub umowy\r\n\r\n"
                                         "Należy to zrobić w następnym polu: DOPISZ POD FAKTURĄ"));
            p_.Dopisek(d_);
        } else {
            d_.FakturaZaliczkowa = false;
        }
        // With no advance invoice numbers given, the gross and VAT totals are put in before the
        // dialog opens, so it starts from filled amounts. This applies to both the advance and the
        // final answer.
        if (d_.NumeryFakturZaliczkowych.trimmed().isEmpty()) {
            d_.ZALZaplata = d_.Sumy.SumaBrutto;
            d_.ZALPodatek = d_.Sumy.SumaVAT;
            p_.DaneJpkFA1(d_);
        }
    }
    // The recalculation comes first, as it may change the document that the next test reads. The
    // form then opens if the reason, number or period of the corrected document is blank; its
    // answer is not tested.
    if (d_.Korekta()) {
        p_.PrzeliczKorekte(d_);
        if (d_.PrzyczynaKorekty.trimmed().isEmpty() || d_.NrFaKorygowanej.trimmed().isEmpty()
            || d_.OkresFaKorygowanej.trimmed().isEmpty())
            p_.DaneJpkFA1(d_);
    }
}

// Needs s_.Korekta to be set already, because the last number is looked up with it. Reading takes
// no number and no lock, so another workstation may still use the proposed one before posting.
bool Wydanie::UstalOstatnieNumery()
{
    const auto& ws = u().Wspolne;
    // This date decides the numbering period. For a sale on 31 January issued on 2 February, the
    // setting chooses between a February number and a January one.
    d_.DataNumeru = ws.NumerWgDatyWystaw ? d_.DataWystawienia : d_.DataSprzedazy;
    try {
        s_.DataOstatniego = d_.DataNumeru;
        s_.Wybor.NumerDokumentu = OstatniNumerRidoziz(k_.Rejestr, d_.DataNumeru, s_.Korekta, s_.DataOstatniego);
        // Zero stands for no receipt number, and Wydaj skips the receipt's posting while it stays
        // zero.
        s_.Wybor.NumerParagonu = 0;
        if (ws.OddzielnaNumeracjaParagonow) {
            s_.DataParagonu = d_.DataNumeru;
            s_.Wybor.NumerParagonu = OstatniNumerParagonu(k_.Rejestr, d_.DataNumeru, s_.DataParagonu);
        }
    } catch (const std::exception& e) {
        p_.Blad(QStringLiteral("Nie można odczytać numerów z rejestru:\r\n") + Q(e.what()));
        return false;
    }
    return true;
}

// Lets the user settle the form and the numbers. The chooser edits a local copy, so a cancelled
// choice leaves the document's numbers and s_.Wybor as they were.
bool Wydanie::WybierzFormularz(const QString& rodzaj)
{
    s_.Rodzaj = rodzaj;
    // The forms folder is chosen for the date of issue combined with the present time of day, not
    // for today's date.
    s_.KatalogFormularzy = UstalKatalogFormularzy(QDateTime(d_.DataWystawienia, k_.Teraz().time()), k_.KatalogProgramu);
    ZadanieWyboru z;
    z.Rodzaj = rodzaj;
    z.DataOstatniego = s_.DataOstatniego;
    z.DataDokumentu = d_.DataNumeru;
    z.DataParagonu = s_.DataParagonu;
    z.WydrukKontrahenta = s_.WydrukKontrahenta;
    z.P_106E_2 = d_.P_106E_2;
    z.P_106E_3 = d_.P_106E_3;
    z.P_17 = d_.P_17;
    z.FakturaVATRR = d_.FakturaVATRR;
    z.KatalogFormularzy = s_.KatalogFormularzy;
    WyborFormularza wybor = s_.Wybor;
    // the preview shows the document with the numbers the chooser shows
    const auto widok = [this](const WyborFormularza& stan) {
        StanWydania s = s_;
        s.Wybor = stan;
        Dokument d = d_;
        d.NumerDokumentu = stan.NumerDokumentu;
        d.NumerReczny = stan.NumerReczny;
        d.NumerParagonu = stan.NumerParagonu;
        return WidokWydania(d, s, k_);
    };
    if (!p_.WybierzFormularz(wybor, z, widok)) return false;
    s_.Wybor = wybor;
    // From here the document holds the confirmed numbers; posting, the QR code and the file name
    // all read them from it.
    d_.NumerDokumentu = wybor.NumerDokumentu;
    d_.NumerReczny = wybor.NumerReczny;
    d_.NumerParagonu = wybor.NumerParagonu;
    return true;
}

// Builds the code from the present number, so Wydaj must call it again when posting changes that
// number.
void Wydanie::PrzygotujKodQR()
{
    const auto& ws = u().Wspolne;
    if (!ws.DrukowacQRCode) return;
    // A manual number wins only if the setting allows it and the text is more than spaces;
    // otherwise the number is formatted by the settings.
    const QString numer = ws.CzyNumerReczny && !d_.NumerReczny.trimmed().isEmpty()
                              ? d_.NumerReczny
                              : NumerWgUstawien(d_.NumerDokumentu, s_.Korekta, d_.DataNumeru);
    // PLN stands in when the currency is hidden or blank.
    const QString waluta =
        k_.WalutaWidoczna && !d_.Waluta.trimmed().isEmpty() ? d_.Waluta.trimmed() : QStringLiteral("PLN");
    const auto& s = d_.Sprzedawca;
    UtworzKodQR(s.NIP, s.Nazwa1 + u' ' + s.Nazwa2 + u' ' + s.Nazwa3, s.Konto, waluta, d_.Sumy.SumaBrutto, numer);
}

// Needs both the setting and the service, so code behind a true result may call the service
// without testing it again.
bool Wydanie::DrukGraficzny() const
{
    return k_.Ustawienia.Lokalne.DrukujPrzezPlikiGraficzne && k_.Uslugi.WydrukGraficzny;
}

// Picks the number that people know the document by: the manual one if allowed and filled, then
// the receipt's if there is no document number, then the document's own. With document number 0
// and receipt number 15, the text is made from 15.
QString Wydanie::NumerWydania() const
{
    if (k_.Ustawienia.Wspolne.CzyNumerReczny && !d_.NumerReczny.trimmed().isEmpty()) return d_.NumerReczny;
    // receipts are never numbered as corrections
    if (d_.NumerDokumentu == 0) return NumerWgUstawien(d_.NumerParagonu, false, d_.DataNumeru);
    return NumerWgUstawien(d_.NumerDokumentu, s_.Korekta, d_.DataNumeru);
}

// The name follows the present number, so calls before and after a renumbering give different
// paths; Wydaj relies on this.
QString Wydanie::ProponowanyPlikPDF() const
{
    // Documents even when it does not exist yet: the file dialog makes it, so
    // the first invoices land where every later one will
    QString folder = KatalogSpecjalny(FolderSpecjalny::Dokumenty);
    if (folder.isEmpty()) folder = KatalogSpecjalny(FolderSpecjalny::Domowy);
    return QDir(folder).filePath(NazwaPlikuPDF(NumerWydania()));
}

// Returns an empty text when the output can be used, otherwise the reason. It is asked before
// posting and again before each printed copy, as a printer can fail in between. With no checking
// service, having a printing service is enough.
QString Wydanie::BladWyjscia(const QString& plikPDF) const
{
    const UslugiWydania& u = k_.Uslugi;
    if (u.SprawdzDrukarke) return u.SprawdzDrukarke(plikPDF);
    if (u.DrukujKopie) return {};
    return QStringLiteral("Nie można otworzyć drukarki: w systemie nie ma zainstalowanej drukarki.");
}

// False means that the user cancelled the file choice or that the output cannot be used. It must
// run before posting, while leaving still costs no number.
bool Wydanie::PrzygotujWyjscie()
{
    s_.PlikPDF.clear();
    // page images are drawn whatever the PDF button said, and need no printer
    if (s_.Wybor.NieDrukuj || DrukGraficzny()) return true;
    if (s_.Wybor.DrukDoPDF) {
        const QString proponowany = ProponowanyPlikPDF();
        const auto& wybierz = k_.Uslugi.WybierzPlikPDF;
        // A missing file service gives an empty path, which is treated like a cancelled dialog.
        s_.PlikPDF = wybierz ? wybierz(proponowany) : QString();
        // cancelled: the document stays as it was, unnumbered
        if (s_.PlikPDF.isEmpty()) return false;
    }
    const QString blad = BladWyjscia(s_.PlikPDF);
    if (blad.isEmpty()) return true;
    p_.Blad(blad + QStringLiteral("\r\nDokument nie został dodany do rejestru ani wydrukowany."));
    return false;
}

DokumentDoRejestru Wydanie::DaneDoRejestru() const
{
    const auto& ws = k_.Ustawienia.Wspolne;
    OkolicznosciRejestru o;
    o.CzyNumerReczny = ws.CzyNumerReczny;
    // Both the RR form and the self-billing form count as purchase forms; the mark travels with
    // the record to the stock update.
    o.FormularzZakupu = s_.Wybor.FormularzRR || s_.Wybor.FormularzSamofakturowanie;
    o.PrzeliczonyNaPLN = DokumentDoPrzeliczenia(ws.RidozizWalutowe, ws.PrzeliczajNaPLN, d_.Waluta);
    DokumentDoRejestru dr = DoRejestru(d_, o);
    // the self-billing form is self-billing for JPK_FA too, ticked or not
    if (s_.Wybor.FormularzSamofakturowanie) dr.P_17 = true;
    return dr;
}

// Checks and posts one number under one lock. The number is both input and output: it may be
// replaced by the next free one. With sprawdz off, a taken number is accepted as it is; with dodac
// off, the check runs but nothing is written. The record is filled in for the caller even when the
// number turns out to be taken.
Ksiegowanie Wydanie::Zaksieguj(bool paragon, int64_t& numer, bool sprawdz, bool dodac, bool wolnyNumer, bool stany,
                               DokumentDoRejestru& dr)
{
    const bool korekta = s_.Korekta && !paragon;
    dr = DaneDoRejestru();
    if (paragon) dr.NumerParagonu = numer;
    // the stock moves with the posting, under its lock, exactly once
    dr.StanyMagazynowe = stany;
    QStringList ostrzezenia;
    // no box while other workstations wait on the lock
    const auto pokaz = qScopeGuard([&] {
        for (const QString& o : ostrzezenia) p_.Blad(o);
    });
    const UstawieniaRejestru& r = k_.Rejestr;
    const QDate data = d_.DataNumeru;
    try {
        // Held from the check to the last record: no other workstation posts
        // this number in between.
        BlokadyRejestru blokady(r, DataRejestru(r, dr).year(), data.year());
        const auto zajety = [&](qint64 n) {
            // The lookup gets its own copy of the date as its last argument, so the numbering date
            // used by the rest of the method cannot change.
            QDate dataNumeru = data;
            return paragon ? JestNumerParagonu(r, n, data, dataNumeru) : JestNumerRidoziz(r, n, data, korekta, dataNumeru);
        };
        if (sprawdz && zajety(numer)) {
            if (!wolnyNumer) return Ksiegowanie::Zajety;
            // The program's own proposal, posted meanwhile by another
            // workstation: the next free number, found under the same lock.
            QDate dataNumeru = data;
            // Starts above both the wanted number and the last one. With 12 wanted and 14 last,
            // the search starts at 15, and if 15 is taken too, the loop goes on to 16.
            int64_t n = std::max<int64_t>(numer, paragon ? OstatniNumerParagonu(r, data, dataNumeru)
                                                       : OstatniNumerRidoziz(r, data, korekta, dataNumeru))
                       + 1;
            while (zajety(n)) ++n;
            // Writes through the reference into the document itself, so the printout carries the
            // new number. A receipt's number also sits in the record built earlier and must be
            // changed there as well.
            numer = n;
            if (paragon) dr.NumerParagonu = n;
        }
        // A duplicate stops here: its number has been checked, but neither a record nor stock is
        // written.
        if (!dodac) return Ksiegowanie::Pominieto;
        // A receipt is posted with document number 0, since its own number is in the record. The
        // lock already held for the register year is passed along.
        ostrzezenia = DodajDoRejestru(r, dr, paragon ? 0 : numer, &*blokady.rejestru, k_.Teraz()).Ostrzezenia;
    } catch (const std::exception& e) {
        p_.Blad(QStringLiteral("Nie udało się dodać dokumentu do rejestru. Dokument nie został wydrukowany.\r\n")
                + Q(e.what()));
        return Ksiegowanie::Blad;
    }
    return Ksiegowanie::Zaksiegowano;
}

// Stock after the document is in the register: a failure is told, not undone.
void Wydanie::AktualizujStanyPoWydaniu(const DokumentDoRejestru& dr)
{
    try {
        AktualizujStany(k_.Rejestr, dr.Pozycje, dr.FormularzZakupu);
    } catch (const std::exception& e) {
        p_.Blad(QStringLiteral("Nie udało się zaktualizować stanów magazynowych:\r\n") + Q(e.what()));
    }
}

void Wydanie::PoZaksiegowaniu(const DokumentDoRejestru& dr, qint64 numer)
{
    // the document is in the register (its stock moved with it): these failures are told, not undone
    try {
        // The user is asked only if the transfer is possible. The register locks are already
        // released here, so an open question does not hold up other workstations.
        if (MoznaDodacDoSollix(k_.Rejestr, dr) && p_.Tak(PytanieSollix, TytulPytaniaSollix))
            DodajDoSollix(k_.Rejestr, dr, numer);
    } catch (const std::exception& e) {
        p_.Blad(QStringLiteral("Nie udało się przekazać dokumentu do programu Sollix:\r\n") + Q(e.what()));
    }
}

// The receipt or the document's own number: a free number is printed and
// posted; a taken one asks whether to print and post it again, except the
// program's own proposal, which another workstation took after the chooser
// showed it: that one moves on to the next free number.
bool Wydanie::WydajNumer(bool paragon, int64_t& numer, bool stany, bool sprawdz)
{
    const bool korektaNumeru = s_.Korekta && !paragon;
    // The text is made before posting, because the call may change the number. Comparing it with
    // the text made afterwards shows whether the document was renumbered.
    const QString nr = NumerWgUstawien(numer, korektaNumeru, d_.DataNumeru);
    const QString wymuszono = paragon ? QStringLiteral("Wymuszono wydruk powtórzenego paragonu")
                                      : QStringLiteral("Wymuszono wydruk powtórzenego numeru");
    const WyborFormularza& w = s_.Wybor;
    // Moving to the next free number is allowed only for the program's proposal. A number typed by
    // the user, a duplicate and a quick printout must keep theirs.
    const bool wolnyNumer = w.NumerZaproponowany && !w.WydrukDuplikatu && !k_.SzybkiWydruk;
    const QString nabywca = d_.Nabywca.Nazwa1;
    DokumentDoRejestru dr;
    const Ksiegowanie k = Zaksieguj(paragon, numer, sprawdz, !w.WydrukDuplikatu, wolnyNumer, stany, dr);
    // The only failure reported to the caller is a posting that broke down; a user who declines a
    // repeated number still gets true.
    if (k == Ksiegowanie::Blad) return false;
    if (k != Ksiegowanie::Zajety) {
        s_.Drukuj = true;
        if (NumerWgUstawien(numer, korektaNumeru, d_.DataNumeru) != nr) {
            s_.Przenumerowany = true;
            p_.Informacja(QStringLiteral("Numer ") + nr + QStringLiteral(" został w międzyczasie nadany na innym stanowisku.\r\n")
                          + (paragon ? QStringLiteral("Paragon") : QStringLiteral("Dokument"))
                          + QStringLiteral(" otrzymał następny wolny numer: ")
                          + NumerWgUstawien(numer, korektaNumeru, d_.DataNumeru) + u'.');
        }
        if (k == Ksiegowanie::Zaksiegowano) {
            s_.Zaksiegowany = true;
            PoZaksiegowaniu(dr, numer);
        }
        return true;
    }
    // A quick printout does not ask: the taken number is printed again and logged, with no second
    // record.
    if (k_.SzybkiWydruk) {
        s_.Drukuj = true;
        ZapiszLog(wymuszono, nr + QStringLiteral(" dla"), nabywca);
        return true;
    }
    const QChar odp = p_.PowtorzonyNumer((paragon ? QStringLiteral("Paragon nr ") : QStringLiteral("Dokument nr ")) + nr
                                         + QStringLiteral(" był już wystawiony"));
    // D prints and posts the number again, P only prints it, and any other reply leaves the print
    // mark as it was.
    if (odp == u'D') {
        s_.Drukuj = true;
        if (!w.WydrukDuplikatu) {
            // The check is off because the number is known to be taken and the user has accepted
            // that; with it on, the call would come back as taken again.
            if (Zaksieguj(paragon, numer, false, true, false, stany, dr) == Ksiegowanie::Blad) return false;
            s_.Zaksiegowany = true;
            PoZaksiegowaniu(dr, numer);
        }
        ZapiszLog(paragon ? QStringLiteral("Wymuszono wydruk powtórzonego numeru paragonu") : wymuszono,
                  nr + QStringLiteral(" dla"), nabywca);
        ZapiszLog(QStringLiteral("Powtórzono w rejestrze"), QStringLiteral("numer ") + nr + QStringLiteral(" dla"), nabywca);
    } else if (odp == u'P') {
        s_.Drukuj = true;
        ZapiszLog(wymuszono, nr + QStringLiteral(" dla"), nabywca);
    }
    return true;
}

// The choice depends on two things: whether the seller is exempt from VAT and whether the document
// is a correction. The callers join the result to the forms folder without adding a separator.
QString Wydanie::SzablonDokumentu() const
{
    const auto& l = k_.Ustawienia.Lokalne;
    if (k_.Ustawienia.Sprzedawca.ZwolnionyzVAT) return s_.Korekta ? l.FormularzRachunkuKoryg : l.FormularzRachunku;
    return s_.Korekta ? l.FormularzRidozizKoryg : l.FormularzRidoziz;
}

// Prints the original and its copies. Failures are told to the user here and not returned, because
// the document may already be in the register.
void Wydanie::DrukujKopie()
{
    const auto& wl = k_.Ustawienia.Lokalne;
    const UslugiWydania& uslugi = k_.Uslugi;
    const bool pdf = s_.Wybor.DrukDoPDF;
    // a PDF file holds one copy
    const int iloscKopii = pdf ? 0 : wl.IloscKopii;
    const QString wzor = SzablonDokumentu();
    const TekstyKopii teksty = TekstyKopiiWydruku(d_.DataWystawienia, iloscKopii);
    s_.Oryginal_Kopia = teksty.Pierwsza;
    s_.Oryginal_Kopia_Ang = teksty.PierwszaAng;
    ZapiszLog(QStringLiteral("Drukowanie dokumentu numer"), QString::number(d_.NumerDokumentu) + QStringLiteral(" dla"),
              d_.Nabywca.Nazwa1);
    // The log entry and the label of the first copy are made even when the user chose not to
    // print.
    if (s_.Wybor.NieDrukuj) return;

    const bool graficzny = DrukGraficzny();
    // the file was asked before posting; without one there is nothing to print into
    if (pdf && !graficzny && s_.PlikPDF.isEmpty()) return;
    if (graficzny) {
        s_.NumerStronyObrazu = 1;
        if (uslugi.CzyscWydruki) uslugi.CzyscWydruki();
    }
    // Told once: the copy that failed, and that the document stays in the
    // register; the copies after it are not attempted.
    const auto nieWydrukowano = [&](int kopia, const QString& przyczyna) {
        QString t = QStringLiteral("Nie wydrukowano egzemplarza nr %1 (%2):\r\n").arg(kopia + 1).arg(s_.Oryginal_Kopia)
                    + przyczyna;
        if (s_.Zaksiegowany)
            t += QStringLiteral("\r\nDokument nr ") + NumerWydania()
                 + QStringLiteral(" został dodany do rejestru; można go wydrukować ponownie.");
        if (kopia < iloscKopii) t += QStringLiteral("\r\nPozostałe egzemplarze nie zostały wydrukowane.");
        p_.Blad(t);
    };
    bool obrazyGotowe = false;
    for (int kopia = 0; kopia <= iloscKopii; ++kopia) {
        // Answering no skips this one copy; the loop goes on and asks about the next.
        const bool drukowac = !wl.PokazKomunikatyPrzedWydrukiem
                              || p_.Tak(QStringLiteral("Czy drukować ") + s_.Oryginal_Kopia + QStringLiteral(" ?"),
                                        QStringLiteral("Drukowanie"));
        if (drukowac) {
            // Built again for each copy, because the original or copy label in the state changes
            // between passes.
            wd::WidokDokumentu dok = WidokWydania(d_, s_, k_);
            dok.Ustawienia.Lokalne.IloscKopii = quint8(iloscKopii);
            const QString sciezka = s_.KatalogFormularzy + wzor;
            if (graficzny) {
                // it told the user why; the next copies would only repeat it
                if (!uslugi.WydrukGraficzny(dok, sciezka, QString(), s_.NumerStronyObrazu)) break;
                obrazyGotowe = true;
                ++s_.NumerStronyObrazu;
            } else {
                // Asked again for each copy: the check made before posting says nothing about the
                // printer now.
                QString blad = BladWyjscia(s_.PlikPDF);
                if (blad.isEmpty()) blad = uslugi.DrukujKopie(dok, sciezka, s_.PlikPDF);
                if (!blad.isEmpty()) {
                    nieWydrukowano(kopia, blad);
                    break;
                }
            }
        }
        // The label moves on even when the copy was declined, so after a declined original the
        // next one is still marked as a further copy.
        s_.Oryginal_Kopia = teksty.Kolejna;
        s_.Oryginal_Kopia_Ang = teksty.KolejnaAng;
    }
    // nothing to show when no copy made its pages
    if (graficzny && obrazyGotowe) {
        SerwisPowloki().Otworz(k_.KatalogRoboczy + QStringLiteral("/Wydruki"));
        SerwisPowloki().Otworz(k_.KatalogRoboczy + QStringLiteral("/Wydruki/plik1.bmp"));
    }
}

// Everything up to the form and output choice can end the run with nothing posted. After that the
// receipt is posted first, then the document, and only then are copies made. True means that
// printing was allowed, not that each copy came out.
bool Wydanie::Wydaj()
{
    if (!SprawdzStrony()) return false;
    if (!PrzygotujWaluteIZnaczniki(true)) return false;

    const KursDokumentu& kurs = d_.Kurs;
    // Must follow the currency step, which fills in the PLN amounts tested here.
    if (PytacOPodzielonaPlatnosc(d_.Waluta, kurs.NettoPLN, kurs.VATPLN, d_.Sumy.SumaVAT, d_.Sumy.SumaBrutto,
                                 d_.SplitPayment)
        && p_.Tak(QStringLiteral("Wartość tej ridoziz wskazuje, że MOŻE ona\r\n"
                                 "podlegać mechanizmowi podzielonej płatności\r\n\r\n"
                                 "Czy ustawić opcję wydruku dopisku\r\n"
                                 "o podzielonej płatności (split payment) ?"))) {
        d_.SplitPayment = true;
        // The flags and the separate mark hold the same fact and are changed together.
        d_.jpk_GTU = UstawSplitPaymentWFlagach(d_.jpk_GTU, true);
    }
    // The lookup by the buyer's name runs only when the context gave no printout. If it fails, the
    // user is told and the issue goes on without one.
    if (s_.WydrukKontrahenta.trimmed().isEmpty()) {
        try {
            s_.WydrukKontrahenta = WydrukKontrahentaWgNazwy(k_.KatalogKontrahentow, d_.Nabywca.Nazwa1);
        } catch (const std::exception& e) {
            s_.WydrukKontrahenta.clear();
            p_.Blad(Q(e.what()));
        }
    }
    UzupelnijDaneJpkFA();
    // Fixed before the numbers are read, since the numbering, the form and the template all depend
    // on it.
    s_.Korekta = d_.Korekta();
    ZaliczkaIKorekta();
    // Both conditions must hold exactly: 100.00 paid in cash on a total of 100.00 counts, 99.99
    // does not.
    d_.ZaplaconoGotowka = d_.Zaplacono == d_.Sumy.SumaBrutto && d_.Platnosc == u"gotówką";

    if (!UstalOstatnieNumery()) return false;
    // counters the chooser confirms, given back when the issue ends before posting
    auto& ws = u().Wspolne;
    // Copies, not references: the settings behind them are live and may have changed by the time
    // they are put back.
    const QString liczniki[] = {ws.NumerProFormy, ws.NumerDowoduWew, ws.NumerWZki};
    if (!WybierzFormularz(RodzajDokumentu(u().Sprzedawca.ZwolnionyzVAT, s_.Korekta))) return false;
    // Whatever can stop the first copy is settled before anything is posted.
    if (!PrzygotujWyjscie()) {
        ws.NumerProFormy = liczniki[0];
        ws.NumerDowoduWew = liczniki[1];
        ws.NumerWZki = liczniki[2];
        return false;
    }
    // Taken before posting, while the number is still the proposed one, to tell later whether the
    // user kept the suggested file.
    const QString proponowanyPDF = s_.PlikPDF.isEmpty() ? QString() : ProponowanyPlikPDF();

    // Without a document number, the attachment keeps the number that came from the context.
    if (d_.NumerDokumentu != 0) s_.NumerDoZalacznika = d_.NumerDokumentu;
    if (!d_.NumerReczny.isEmpty()) s_.NumerRecznyDoZalacznika = d_.NumerReczny;
    PrzygotujKodQR();
    // The total is cleared before SredniTluszcz receives it, so an earlier value cannot carry
    // over.
    d_.Sumy.IloscRazem = Money();
    d_.Sumy.SrednioTluszczu = SredniTluszcz(d_.Pozycje, d_.Sumy.IloscRazem);

    // The receipt is checked in each case, also under daily numbering. If its posting fails, the
    // document's own number is not attempted.
    if (d_.NumerParagonu != 0 && !WydajNumer(true, d_.NumerParagonu, true, true)) return false;
    // a price correction changes no quantity
    const bool stany = !(s_.Korekta && d_.OpisDokumentuKorygowanego.contains(u'_'));
    // a number taken back from the register is in it already: checked under
    // daily numbering too, so a reprint is never posted a second time
    const bool ponowny = ws.NumerRidozizPonownie != 0 || k_.SzybkiWydruk;
    // The check is left out only under daily numbering, and only when the number was not taken
    // back from the register and this is not a quick printout.
    if (d_.NumerDokumentu != 0 && !WydajNumer(false, d_.NumerDokumentu, stany, !ws.NumeracjaDzienna || ponowny))
        return false;
    // With neither number there is nothing to post, so the document is released for printing at
    // once. Stock moves only for the form named here and only after the user agrees.
    if (d_.NumerParagonu == 0 && d_.NumerDokumentu == 0) {
        s_.Drukuj = true;
        if (u().Lokalne.FormularzRidoziz.contains(u"WZ (nn).fkt")
            && p_.TakDomyslnieNie(QStringLiteral("Czy zdjąć towar ze stanu magazynowego ?")))
            AktualizujStanyPoWydaniu(DaneDoRejestru());
    }
    if (s_.Przenumerowany) {
        // what is printed carries the number the document got
        if (d_.NumerDokumentu != 0) s_.NumerDoZalacznika = d_.NumerDokumentu;
        PrzygotujKodQR();
        // the proposed file name follows the number, unless that file is there already
        if (!s_.PlikPDF.isEmpty() && s_.PlikPDF == proponowanyPDF) {
            const QString nowy = ProponowanyPlikPDF();
            if (!QFileInfo::exists(nowy)) s_.PlikPDF = nowy;
        }
    }
    if (s_.Drukuj) DrukujKopie();
    return s_.Drukuj;
}

// Sends without posting: the last numbers are only read for the chooser, and neither the register
// nor the stock is written. Of the checks made when issuing, only the buyer's name is repeated,
// and here it is required whatever the settings say.
bool Wydanie::Wyslij()
{
    const auto& wyslij = k_.Uslugi.WydrukGraficzny;
    if (!wyslij) {
        // said before the user fills in anything
        p_.Informacja(QStringLiteral("Wysyłanie dokumentów pocztą elektroniczną jest niedostępne."));
        return false;
    }
    if ((d_.Nabywca.Nazwa1 + d_.Nabywca.Nazwa2 + d_.Nabywca.Nazwa3).trimmed().isEmpty()) {
        p_.Blad(QStringLiteral("Brak danych nabywcy !"));
        return false;
    }
    if (!PrzygotujWaluteIZnaczniki(false)) return false;
    d_.ZaplaconoGotowka = d_.Zaplacono == d_.Sumy.SumaBrutto && d_.Platnosc == u"gotówką";
    s_.Korekta = d_.Korekta();
    if (!UstalOstatnieNumery()) return false;
    // The leading @ is added only when sending, so the chooser can tell this request from a
    // printout.
    if (!WybierzFormularz(u'@' + RodzajDokumentu(u().Sprzedawca.ZwolnionyzVAT, s_.Korekta))) return false;
    // an e-mail is page images: never a PDF file
    s_.Wybor.DrukDoPDF = false;

    PrzygotujKodQR();
    d_.Sumy.IloscRazem = Money();
    d_.Sumy.SrednioTluszczu = SredniTluszcz(d_.Pozycje, d_.Sumy.IloscRazem);
    const TekstyKopii teksty = TekstyKopiiEmail(d_.DataWystawienia);
    s_.Oryginal_Kopia = teksty.Pierwsza;
    s_.Oryginal_Kopia_Ang = teksty.PierwszaAng;
    ZapiszLog(QStringLiteral("E-mail dokumentu numer"), QString::number(d_.NumerDokumentu) + QStringLiteral(" dla"),
              d_.Nabywca.Nazwa1);
    s_.NumerStronyObrazu = 1;
    QString adres = u().Nabywca.Email;
    // The address argument is thus not empty when sending, whereas DrukujKopie passes an empty one
    // to the same service.
    if (adres.isEmpty()) adres = QStringLiteral(" ");
    return wyslij(WidokWydania(d_, s_, k_), s_.KatalogFormularzy + SzablonDokumentu(), adres, s_.NumerStronyObrazu);
}

}  // namespace

// The result holds the changed document and the state also when the issue was refused. The run is
// a separate step because taking the result empties the object.
WynikWydania WydajDokument(const Dokument& d, KontekstWydania& k, PytaniaWydania& p)
{
    Wydanie w(d, k, p);
    const bool wydano = w.Wydaj();
    return w.Wynik(wydano);
}

WynikWydania WyslijDokument(const Dokument& d, KontekstWydania& k, PytaniaWydania& p)
{
    Wydanie w(d, k, p);
    const bool wyslano = w.Wyslij();
    return w.Wynik(wyslano);
}

// Returns true only when the amounts were converted. On false both currency lines are empty, which
// can mean either that no conversion applies or that no rate was obtained.
bool PrzygotujLinieWaluty(Dokument& d, const TUstawienia& u, const QString& katalogDanych, bool wydruk,
                          const EdycjaKursuWaluty& edycja, const std::function<void(const QString&)>& blad)
{
    d.LiniaWartosciWaluty.clear();
    d.LiniaTabeliWaluty.clear();
    const auto& w = u.Wspolne;
    if (!DokumentDoPrzeliczenia(w.RidozizWalutowe, w.PrzeliczajNaPLN, d.Waluta)) return false;
    KursDokumentu& kurs = d.Kurs;
    // Values from an earlier preparation are cleared first, so a conversion that fails cannot
    // leave an old rate or old PLN amounts in the document.
    kurs.DataKursu = d.DataWystawienia;
    kurs.Kurs = Money();
    kurs.Jednostka = 1;
    kurs.Tabela.clear();
    kurs.NettoPLN = kurs.VATPLN = Money();
    // Stays empty for an ordinary document; for a correction it carries the corrected document's
    // amounts into the conversion.
    std::optional<DokumentKorygowany> kor;
    if (d.Korekta()) {
        DokumentKorygowany dk;
        dk.Netto = d.NettoDokumentuKorygowanego;
        dk.VAT = d.VATDokumentuKorygowanego;
        QString waluta, tabela;
        Money kursKorygowanej;
        int jednostka = 0;
        QDate data;
        try {
            // The old rate is used only if it is found. Otherwise, or after a reported read error,
            // the correction goes on with the corrected document's amounts but without its
            // currency and rate.
            if (GetKursWltExt(katalogDanych, d.RokDokumentuKorygowanego, d.KluczDokumentuKorygowanego, waluta,
                              kursKorygowanej, jednostka, tabela, data)) {
                dk.Waluta = waluta;
                dk.Kurs = kursKorygowanej;
            }
        } catch (const std::exception& e) {
            blad(Q(e.what()));
        }
        kor = dk;
    }
    const PrzeliczenieNaPLN p = ::PrzeliczNaPLN(w.RidozizWalutowe, w.PrzeliczajNaPLN, d.Waluta, kurs.DataKursu,
                                                d.Sumy.SumaNetto, d.Sumy.SumaVAT, kor, edycja);
    if (!p.Przeliczono) return false;
    kurs.DataKursu = p.Kurs.Data;
    kurs.Kurs = p.Kurs.Kurs;
    kurs.Jednostka = p.Kurs.Jednostka;
    kurs.Tabela = p.Kurs.Tabela;
    kurs.NettoPLN = p.NettoPLN;
    kurs.VATPLN = p.VATPLN;
    // An error text can come with a finished conversion; it is reported and the lines are still
    // made.
    if (!p.Blad.isEmpty()) blad(p.Blad);
    d.LiniaWartosciWaluty = LiniaWartosciWaluty(kurs.NettoPLN, kurs.VATPLN, w.NaPLNPrzeliczajTylkoVAT);
    d.LiniaTabeliWaluty =
        LiniaTabeliWaluty({kurs.DataKursu, kurs.Kurs, kurs.Jednostka, kurs.Tabela}, d.Waluta, p.Informacja, wydruk);
    return true;
}

// Gathers what a printout needs from the document, the state and the context. The preview, the
// copies and the e-mail all go through here, so a field added for printing has to be filled in at
// this one place.
wd::WidokDokumentu WidokWydania(const Dokument& d, const StanWydania& s, const KontekstWydania& k)
{
    wd::PrzebiegWydruku p;
    p.Ustawienia = k.Ustawienia;
    p.Oryginal_Kopia = s.Oryginal_Kopia;
    p.Oryginal_Kopia_Ang = s.Oryginal_Kopia_Ang;
    p.WalutaWidoczna = k.WalutaWidoczna;
    p.SzerokoscLiniiNazwy = k.SzerokoscLiniiNazwy;
    p.NumerDoZalacznika = s.NumerDoZalacznika;
    p.BiezacyNumerProFormy = s.Wybor.BiezacyNumerProFormy;
    p.BiezacyNumerWZki = s.Wybor.BiezacyNumerWZki;
    p.BiezacyNumerDowoduWew = s.Wybor.BiezacyNumerDowoduWew;
    p.NumerRecznyDoZalacznika = s.NumerRecznyDoZalacznika;
    p.AdnotacjaMarza = s.Wybor.AdnotacjaMarza;
    p.DataSystemowa = k.DataSystemowa;
    p.KatalogRoboczy = k.KatalogRoboczy;
    return wd::WidokZDokumentu(d, p);
}
