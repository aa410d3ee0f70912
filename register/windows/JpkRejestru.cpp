/*
 * Produces JPK_VAT and JPK_FA files by preparing input and starting an external converter, fetches
 * signed updates of those converters, and edits the JPK data of a single register entry. UtworzJPK
 * leads the main path: it fills the shared StanJPK, runs the dialog on a copy, stores the accepted
 * data, takes the lock, then has UtworzJPKVAT or UtworzJPKFA build the input and call
 * UruchomKonwerter. The lock must be taken before the input is made, and it is passed down so that
 * the converter can go on holding it. The entry commands read the entry, let a dialog change it
 * and write it back only when the dialog is accepted.
 */
#include "JpkRejestru.h"

#include "AdresJPK.h"
#include "EditWltExt.h"
#include "Ify.h"
#include "JpkFaWejscie.h"
#include "KursyWalut.h"
#include "UtrzymanieRejestru.h"
#include "JpkVatWejscie.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Pliki.h"
#include "Pobieranie.h"
#include "PodpisAktualizacji.h"
#include "PomocniczeUstawien.h"
#include "Powloka.h"
#include "RejestrFaktur.h"
#include "UslugiRejestru.h"

#include <QComboBox>
#include <QTableView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

#include <cstdio>

namespace {

const QString TekstNiepowodzenia = QStringLiteral("Pobieranie pliku zakończone niepowodzeniem.");

// Pads with a leading zero: 3 gives "03", 12 stays "12".
QString DwieCyfry(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// std::rename replaces an existing target in one step, whereas QFile::rename refuses when the
// target exists. Both names lie in the program folder, so the move does not cross file systems.
bool Podmien(const QString& pobrany, const QString& konwerter)
{
    return std::rename(QFile::encodeName(pobrany).constData(), QFile::encodeName(konwerter).constData()) == 0;
}

void UtworzJPKVAT(DaneJPK& s, const BlokadaJPK& blokada)
{
    WynikWejsciaJPK w;
    try {
        w = UtworzWejscieJPKVAT(UstawieniaRejestruProgramu(), s.RokJPK, s.MiesiacJPK, s.ProgramJPKVAT,
                                s.PlikJPKVAT, DaneWejsciaJPKProgramu());
    } catch (const std::exception& e) {
        PokazBlad(QString::fromUtf8(e.what()));
        return;
    }
    // An empty folder in the result leaves the remembered one alone; UtworzJPK proposes the
    // remembered folder for the next file.
    if (!w.KatalogJPK.isEmpty()) KatalogJPK = w.KatalogJPK;
    // These messages are only shown; even one of the error kind does not end the run here.
    for (const KomunikatJPK& k : w.Komunikaty) {
        if (k.Typ == KomunikatJPK::Rodzaj::Blad)
            PokazBlad(k.Tekst);
        else
            PokazOstrzezenie(k.Tekst);
    }
    if (w.PominietoWaluty) PokazInformacje(TekstPominietychWalut());

    bool utworz = true;
    if (!w.RaportBledow.isEmpty()) {
        if (Zapytaj(PytanieOtwarciaBledowJPK()) == WynikTak) SerwisPowloki().Otworz(w.RaportBledow);
        utworz = ZapytajDomyslnieNie(PytanieMimoBledowJPK()) == WynikTak;
    }
    if (!w.RaportOstrzezen.isEmpty()) {
        if (Zapytaj(PytanieOtwarciaOstrzezenJPK()) == WynikTak) SerwisPowloki().Otworz(w.RaportOstrzezen);
        utworz = ZapytajDomyslnieNie(PytanieMimoOstrzezenJPK()) == WynikTak;
    }
    if (!utworz) {
        PokazInformacje(TekstNieutworzonegoJPK);
        return;
    }
    UruchomKonwerter(s.ProgramJPKVAT, KatalogDanych, blokada);
}

// The register window shows the quarter while its JPK_FA input is made and
// its month again on every way out.
class WidokKwartalu {
public:
    // For a monthly run, or when the parent is not the register window, the pointer is null and
    // both the constructor and the destructor leave the view alone.
    WidokKwartalu(TfrmRejestrFaktur* okno, const DaneJPK& s)
        : okno_(s.JPKFAKwartalny ? okno : nullptr), miesiac_(s.MiesiacJPK)
    {
        if (okno_) okno_->FiltrujKwartal(s.KwartalJPK);
    }
    ~WidokKwartalu()
    {
        if (!okno_) return;
        // An exception leaving a destructor would end the program, so a failed return to the month
        // is shown here instead.
        try {
            okno_->FiltrujMiesiac(miesiac_);
            if (okno_->isVisible()) okno_->dbgRejestr->setFocus();
        } catch (const std::exception& e) {
            PokazBlad(QString::fromUtf8(e.what()));
        }
    }
    // A copy would put the month back a second time, and possibly too early.
    WidokKwartalu(const WidokKwartalu&) = delete;
    WidokKwartalu& operator=(const WidokKwartalu&) = delete;

private:
    TfrmRejestrFaktur* okno_;
    int miesiac_;
};

void UtworzJPKFA(DaneJPK& s, const BlokadaJPK& blokada, QWidget* rodzic)
{
    auto* rejestr = dynamic_cast<TfrmRejestrFaktur*>(rodzic);
    // Must stand before the current key is read and the input is made, so that both see the
    // quarter. It lives to the end of the function, so the month returns after the early exits as
    // well as after the converter's start.
    const WidokKwartalu widok(rejestr, s);
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    ParametryJPKFA p;
    p.Rok = s.RokJPK;
    // A quarter is given by its first month: quarter 1 gives 1, quarter 2 gives 4, quarter 4 gives
    // 10.
    p.Miesiac = s.JPKFAKwartalny ? s.KwartalJPK * 3 - 2 : s.MiesiacJPK;
    p.Kwartalny = s.JPKFAKwartalny;
    p.CelZlozeniaFa = s.CelZlozeniaFa;
    p.PlikJPKFA = s.PlikJPKFA;
    p.Podatnik = s.Podatnik;
    WynikJPKFA w;
    try {
        // The view's currency comes from the entry under the cursor; without a register window
        // there is no such entry and the field keeps its default.
        if (rejestr) p.WalutaWidoku = WalutaWpisuJPKFA(u, s.RokJPK, rejestr->BiezacyKlucz());
        w = UtworzWejscieJPKFA(u, p, [rodzic](const QString& opis) { return WybierzKraj(opis, rodzic); });
    } catch (const std::exception& e) {
        PokazBlad(QString::fromUtf8(e.what()));
        return;
    }
    if (!w.KatalogJPK.isEmpty()) KatalogJPK = w.KatalogJPK;
    for (const QString& b : w.BledneDaty) PokazBlad(b);

    bool utworz = true;
    if (!w.RaportBledow.isEmpty()) {
        if (Zapytaj(PytanieOtwarciaBledowJPKFA()) == WynikTak) SerwisPowloki().Otworz(w.RaportBledow);
        utworz = ZapytajDomyslnieNie(PytanieMimoBledowJPKFA()) == WynikTak;
    }
    if (!utworz) {
        PokazInformacje(TekstNieutworzonegoJPKFA);
        return;
    }
    // An empty name falls back to the fixed JPK_FA converter, so UruchomKonwerter is not called
    // with an empty program.
    UruchomKonwerter(s.ProgramJPKFA.isEmpty() ? KonwerterJPKFA : s.ProgramJPKFA, KatalogDanych, blokada);
}

}  // namespace

DaneJPK& StanJPK()
{
    // One object for the whole run of the program, returned by reference: changes made by one JPK
    // run are what the next one starts from.
    static DaneJPK stan;
    return stan;
}

// ---- Update --------------------------------------------------------------------------

ZrodloKonwerterow ZrodloKonwerterowProgramu()
{
    // Podmien is not set here, so PobierzKonwerter uses the plain rename above; a caller may
    // supply its own replacement step.
    ZrodloKonwerterow z;
    z.Adres = Ustawienia.Wspolne.AdresAktualizacjiJPK;
    z.KluczPodpisu = Ustawienia.Wspolne.KluczPodpisuJPK;
    z.KatalogProgramu = KatalogProgramu;
    z.Proxy = ProxyPobierania(Ustawienia.Lokalne.MetodaPobierania, Ustawienia.Lokalne.ProxyServer);
    return z;
}

bool PobierzKonwerter(const ZrodloKonwerterow& z, const QString& program)
{
    // The name is joined both to the download address and to a path in the program folder, so one
    // with a slash or a dot is refused.
    static const QRegularExpression nazwa(QStringLiteral("^[A-Za-z0-9_]+$"));
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    QString adres = z.Adres.trimmed();
    if (adres.isEmpty()) {
        PokazBlad(QStringLiteral("Nie ustawiono adresu aktualizacji plików konwersji JPK."));
        return false;
    }
    // an unsigned converter would run with the user's rights: no key, no update
    if (!hex.match(z.KluczPodpisu.trimmed()).hasMatch()) {
        PokazBlad(QStringLiteral("Nie ustawiono klucza podpisu plików konwersji JPK - pobranie nowej wersji nie jest możliwe."));
        return false;
    }
    if (!nazwa.match(program).hasMatch()) {
        PokazBlad(TekstNiepowodzenia);
        return false;
    }
    if (!adres.endsWith(QLatin1Char('/'))) adres += QLatin1Char('/');

    const QString katalog = z.KatalogProgramu.endsWith(QLatin1Char('/')) ? z.KatalogProgramu
                                                                          : z.KatalogProgramu + QLatin1Char('/');
    const QString konwerter = katalog + program;
    // The download lands beside the converter under another name, so the working converter stays
    // untouched until the new one has passed the signature check.
    const QString pobrany = konwerter + QStringLiteral(".pobrany");
    const QString podpis = konwerter + QStringLiteral(".sig.pobrany");
    // Run after success and failure alike. After a successful rename the downloaded file no longer
    // exists under this name, and its removal simply does nothing.
    auto sprzataj = [&] {
        QFile::remove(pobrany);
        QFile::remove(podpis);
    };

    bool ok = false;
    {
        // The inner block ends the wait cursor before any message box is shown.
        KursorOczekiwania kursor;
        TOpcjePobierania plik;
        plik.Polaczenie.Proxy = z.Proxy;
        // 300000 ms gives the converter five minutes in all, and the size limit below is 256 MiB;
        // the signature file may have no more than 4096 bytes.
        plik.Polaczenie.CzasCalkowityMs = 300000;
        plik.MaksRozmiar = 256LL * 1024 * 1024;
        TOpcjePobierania sig;
        sig.Polaczenie.Proxy = z.Proxy;
        sig.MaksRozmiar = 4096;
        // The order matters: each step runs only if the one before succeeded, so the signature is
        // checked over two complete downloads.
        ok = PobierzPlik(adres + program, pobrany, plik) && PobierzPlik(adres + program + QStringLiteral(".sig"), podpis, sig)
             && PodpisPlikuPoprawny(pobrany, podpis, z.KluczPodpisu.trimmed());
    }
    if (ok) {
        // Set before the rename, so the converter is already executable when it appears under its
        // final name; UruchomKonwerter refuses a file that is not.
        QFile::setPermissions(pobrany, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        ok = z.Podmien ? z.Podmien(pobrany, konwerter) : Podmien(pobrany, konwerter);
    }
    sprzataj();
    if (!ok) {
        PokazBlad(TekstNiepowodzenia);
        return false;
    }
    PokazInformacje(QStringLiteral("Pobieranie pliku zakończone sukcesem."));
    return true;
}

// ---- Lock and start ------------------------------------------------------------------

BlokadaJPK::BlokadaJPK(const QString& katalogDanych)
    : b_(std::make_unique<tessavo::pliki::BlokadaPliku>(
          std::filesystem::path(QFile::encodeName(QDir(katalogDanych).filePath(PlikBlokadyJPK)).toStdString()),
          tessavo::pliki::BlokadaPliku::Rodzaj::Wylaczna, false)),
      plik_(QDir(katalogDanych).filePath(PlikBlokadyJPK))
{
}

// Meaningful only when zablokowana() is false. It tells a lock held by someone else from a lock
// file that could not be locked for another reason.
QString BlokadaJPK::powod() const
{
    if (b_->zajeta()) return TekstZajetegoJPK;
    return QStringLiteral("Nie można zablokować pliku ") + QDir::toNativeSeparators(plik_)
           + QStringLiteral(".\r\nPlik JPK nie zostanie utworzony.");
}

BlokadaJPK::~BlokadaJPK() = default;
bool BlokadaJPK::zablokowana() const { return b_->zablokowana(); }
int BlokadaJPK::deskryptor() const { return b_->deskryptor(); }

bool UruchomKonwerter(const QString& program, const QString& katalogDanych, const BlokadaJPK& blokada)
{
    const QString sciezka = KatalogProgramu + program;
    const QFileInfo plik(sciezka);
    // Checked before the start so that a missing converter gets its own message, distinct from a
    // failed launch.
    if (program.isEmpty() || !plik.isFile() || !plik.isExecutable()) {
        PokazBlad(QStringLiteral("Brak programu konwersji ") + QDir::toNativeSeparators(sciezka)
                  + QStringLiteral(".\r\nPlik JPK nie zostanie utworzony."));
        return false;
    }
    // A copy of the lock's descriptor open across exec: the lock lives on in
    // the converter until it ends, after this program lets go of its own.
    const int kopia = blokada.zablokowana() ? ::dup(blokada.deskryptor()) : -1;
    const bool ok = SerwisPowloki().Uruchom(plik.absoluteFilePath(), {katalogDanych, KatalogRoboczy});
    // Closes only this program's copy, once the start has been tried; leaving it open would keep
    // the lock held here after BlokadaJPK is gone.
    if (kopia >= 0) ::close(kopia);
    if (!ok)
        PokazBlad(QStringLiteral("Nie można uruchomić programu ") + QDir::toNativeSeparators(sciezka)
                  + QStringLiteral("."));
    return ok;
}

// ---- The command ---------------------------------------------------------------------

QString BrakiAdresuJPKFA(const TUstawieniaJPK& p)
{
    // Street and post office are not in the list, so an address without them still counts as
    // complete.
    const std::pair<const QString*, const char*> wymagane[] = {
        {&p.KodKraju, "kod kraju"}, {&p.Wojewodztwo, "województwo"}, {&p.Powiat, "powiat"},
        {&p.Gmina, "gmina"},        {&p.NrDomu, "nr domu"},           {&p.Miejscowosc, "miejscowość"},
        {&p.KodPocztowy, "kod pocztowy"}};
    QStringList braki;
    // A field of blanks counts as missing. With district and house number empty, the message ends
    // in "powiat, nr domu."; with nothing missing the result is empty, which UtworzJPK takes as
    // leave to go on.
    for (const auto& [pole, nazwa] : wymagane)
        if (pole->trimmed().isEmpty()) braki << QString::fromUtf8(nazwa);
    if (braki.isEmpty()) return {};
    return QStringLiteral("Plik JPK FA wymaga pełnego adresu podatnika. Proszę uzupełnić: ") + braki.join(QStringLiteral(", "))
           + u'.';
}

void UtworzJPK(int rok, int miesiac, const UslugiJPK& uslugi, QWidget* rodzic)
{
    DaneJPK& s = StanJPK();
    s.RokJPK = rok;
    s.MiesiacJPK = miesiac;
    // Integer division puts months 1 to 3 in quarter 1, month 4 in quarter 2 and month 12 in
    // quarter 4.
    s.KwartalJPK = (miesiac - 1) / 3 + 1;
    // the first JPK takes the street and town from the seller's address as it
    // takes the postal code
    const bool zDanychSprzedawcy = Ustawienia.JPK.PelnaNazwa.trimmed().isEmpty();
    // The test for an empty name stands before this call, so that it reflects the settings as they
    // were before the seller's data are worked out.
    UstalDaneSprzedawcyJPK();
    if (zDanychSprzedawcy) UzupelnijAdresJPK(Ustawienia.JPK, Ustawienia.Sprzedawca.AdresSprzedawcy);
    s.Podatnik = Ustawienia.JPK;
    const QString katalog = KatalogJPK.isEmpty() ? KatalogSpecjalny(FolderSpecjalny::Dokumenty) : KatalogJPK;
    // A fresh account may have no Documents folder yet: the converter would
    // fail to write the proposed file there.
    QDir().mkpath(katalog);
    // Month 3 of 2024 gives "032024.xml", hence JPKVAT032024.xml and JPKFA032024.xml.
    const QString okres = DwieCyfry(miesiac) + QString::number(rok) + QStringLiteral(".xml");
    s.PlikJPKVAT = QDir(katalog).filePath(QStringLiteral("JPKVAT") + okres);
    s.PlikJPKFA = QDir(katalog).filePath(QStringLiteral("JPKFA") + okres);

    // The dialog works on this copy, so cancelling leaves the shared state with just the period,
    // taxpayer and paths set above. The copy is made outside the loop, so a refused address comes
    // back with everything already typed.
    DaneJPK d = s;
    int wybor = 0;
    // JPK_FA without the whole address would only be refused by its converter:
    // the dialog comes back with what was typed until the address is complete
    while (true) {
        wybor = EdytujDaneJPK(d, uslugi, rodzic);
        if (wybor == 0) return;
        if (wybor != 2) break;
        const QString braki = BrakiAdresuJPKFA(d.Podatnik);
        if (braki.isEmpty()) break;
        PokazBlad(braki);
    }
    // Stored before the lock is tried: if another JPK run holds it, the typed data are still there
    // next time.
    s = d;
    Ustawienia.JPK = d.Podatnik;
    if (wybor == 2) {
        // Taken after the dialog, so the lock is not held while the user types, and kept until the
        // converter has been started.
        BlokadaJPK blokada(KatalogDanych);
        if (!blokada.zablokowana()) {
            PokazBlad(blokada.powod());
            return;
        }
        UtworzJPKFA(s, blokada, rodzic);
        return;
    }

    // Warnings about the chosen version and period are only shown; the run continues.
    for (const QString& o : OstrzezeniaWersjiJPK(s.ProgramJPKVAT, s.RokJPK, s.MiesiacJPK)) PokazOstrzezenie(o);
    BlokadaJPK blokada(KatalogDanych);
    if (!blokada.zablokowana()) {
        PokazBlad(blokada.powod());
        return;
    }
    UtworzJPKVAT(s, blokada);
}

void bbtnJPKClick(QWidget* okno, int rok, const UslugiJPK& uslugi)
{
    auto* rejestr = dynamic_cast<TfrmRejestrFaktur*>(okno);
    // The combo counts from 0, so index 4 is month 5. Without a register window or its combo the
    // month is 1.
    const int miesiac = rejestr && rejestr->cbMiesiac ? rejestr->cbMiesiac->currentIndex() + 1 : 1;
    UtworzJPK(rok, miesiac, uslugi, okno);
}

// ---- The JPK data of one entry -------------------------------------------------------

namespace {

// A failed read or write of the entry is told; the action ends.
template <class F>
void Wykonaj(F&& f)
{
    try {
        f();
    } catch (const BladUtrzymania& e) {
        PokazBlad(e.tekst(), e.tytul());
    } catch (const std::exception& e) {
        PokazBlad(QString::fromUtf8(e.what()));
    }
}

}  // namespace

QString OstrzezenieKorektyKursu()
{
    return QStringLiteral("Korekta kursu zalecana jest tylko wówczas, kiedy dla tej ridoziz NIE BYŁ wcześniej "
                          "wprowadzony kurs waluty, a jest on teraz niezbędny do wygenerowania pliku JPK FA.\r\n"
                          "W przeciwnym razie zmiana kursu jest NIEZALECANA, ponieważ została już wystawiona "
                          "faktura - przeliczona wg. podanego wcześniej kursu.");
}

void KorektaKursuJpkFa(QWidget* okno, int rok, int64_t klucz, const DialogiJpkWpisu& d)
{
    Wykonaj([&] {
        const UstawieniaRejestru u = UstawieniaRejestruProgramu();
        const JpkWpisu w = CzytajJpkWpisu(u, rok, WpisPolecenia(okno, klucz));
        // An empty currency and "***" both count as PLN, and an entry in PLN has no rate to
        // correct.
        const QString waluta = w.WALUTA.isEmpty() || w.WALUTA == u"***" ? QStringLiteral("PLN") : w.WALUTA;
        if (waluta == u"PLN") {
            PokazInformacje(TekstNieWalutowej);
            return;
        }
        QString walutaKursu, tabela;
        tessavo::Money kurs;
        int jednostka = 1;
        // The dialog starts from the entry's issue date; the date of a rate already stored is read
        // below but does not replace it.
        QDate data = w.DataWystawienia;
        // a year without the table has no rate yet
        if (tessavo::pliki::istnieje(tessavo::pliki::rozwiaz(std::filesystem::path(u.KatalogDanych.toStdString())
                                                             / NazwaPlikuWltExt(rok).toStdString()))) {
            // A rate found here fills the starting values and brings up the warning, since the
            // invoice may have been counted with it. When none is found, the dialog opens without
            // the warning.
            QDate dataKursu;
            if (GetKursWltExt(u.KatalogDanych, rok, int(klucz), walutaKursu, kurs, jednostka, tabela, dataKursu))
                PokazOstrzezenie(OstrzezenieKorektyKursu());
        }
        // A stored unit of zero or less is replaced by 1 before the dialog; the same check after
        // the dialog drops the change instead of saving such a unit.
        if (jednostka <= 0) jednostka = 1;
        const bool ok = d.Kurs ? d.Kurs(waluta, data, kurs, jednostka, tabela, okno)
                               : EdytujKursWaluty(u, OpcjeKursuWalutyProgramu(), waluta, data, kurs, jednostka, tabela, okno);
        if (!ok || jednostka <= 0) return;
        // forced: the entry's rate, whatever the settings of the document in progress;
        // into the entry's year, where the JPK run looks
        ZapisKursWaluty(u, waluta, rok, int(klucz), data, waluta, kurs, jednostka, tabela, {}, {}, true);
    });
}

void miKorektaJPKFAClick(QWidget* okno, int rok, int64_t klucz, const DialogiJpkWpisu& d)
{
    if (klucz == 0) return;
    // The choices are parted by "#" and answered by position, from 1. An answer other than 1, 2 or
    // 3 ends the command below.
    const int wybor = WybierzOdpowiedz(
        QStringLiteral("Szczegółowe dane dotyczące zwolnień, przyczyn korekt, procedur marża, przedstawiciela ..."),
        TytulDanychJpkFa,
        QStringLiteral("Dane uzupełniające (część 1)#Dane uzupełniające (część 2)#Korekta kursu waluty"));
    if (wybor == 3) {
        KorektaKursuJpkFa(okno, rok, klucz, d);
        return;
    }
    if (wybor != 1 && wybor != 2) return;
    const auto& dialog = wybor == 1 ? d.Czesc1 : d.Czesc2;
    if (!dialog) {
        PokazInformacje(TekstNiedostepne);
        return;
    }
    Wykonaj([&] {
        const UstawieniaRejestru u = UstawieniaRejestruProgramu();
        // the header the user selected, not the first with its key
        const WybranyWpis wpis = WpisPolecenia(okno, klucz);
        const JpkWpisu przed = CzytajJpkWpisu(u, rok, wpis);
        DaneJpkFa dane = CzytajJpkFa(u, rok, klucz);
        // The dialog edits this second copy, so the entry as read stays available; saving part 1
        // needs both versions, part 2 only the new one.
        JpkWpisu po = przed;
        // Leaving here on cancel means that neither the entry nor its JPK_FA data are written.
        if (!dialog(po, dane, okno)) return;
        if (wybor == 1)
            ZapiszCzesc1JpkWpisu(u, rok, wpis, przed, po);
        else
            ZapiszCzesc2JpkWpisu(u, rok, wpis, po);
        // Comes after the entry's own write: if that one throws, Wykonaj shows the error and these
        // data stay unsaved.
        ZapiszJpkFa(u, rok, klucz, dane);
    });
}

void miKorektaJPKVATClick(QWidget* okno, int rok, int64_t klucz, const DialogiJpkWpisu& d)
{
    if (klucz == 0) return;
    if (!d.KodyGTU) {
        PokazInformacje(TekstNiedostepne);
        return;
    }
    Wykonaj([&] {
        const UstawieniaRejestru u = UstawieniaRejestruProgramu();
        const WybranyWpis wpis = WpisPolecenia(okno, klucz);
        const JpkWpisu w = CzytajJpkWpisu(u, rok, wpis);
        QString kody = w.KODYGTU;
        // The flags start from the entry's document fields and are then the dialog's to change. A
        // TYPDOKUMEN of "FP" starts with fp set and wew clear, and any other text than these two
        // leaves both clear.
        bool vatRR = w.DOKUMENTZA == u"VAT_RR", fp = w.TYPDOKUMEN == u"FP", wew = w.TYPDOKUMEN == u"WEW";
        if (!d.KodyGTU(kody, vatRR, fp, wew, okno)) return;
        ZapiszKodyJpkWpisu(u, rok, wpis, kody, vatRR, fp, wew);
    });
}
