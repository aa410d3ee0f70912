// Issuing the document in progress: "&Drukuj" and "E-mail" of the main window,
// the payment QR, the reprint mode and the correction panel.
#include "MainFrm.h"
#include "MainFrmWewn.h"
#include "Konwersje.h"
#include "PanelNaglowka.h"
#include "PanelPozycji.h"
#include "PanelSum.h"

#include "Dane.h"
#include "Drukuj.h"
#include "DrukujFakt.h"
#include "KodQR.h"
#include "Naglowek.h"
#include "OknaDodatkowe.h"
#include "PowtNum.h"
#include "PozycjeDokumentu.h"
#include "Rejestr.h"
#include "Sollix.h"
#include "WidokDokumentu.h"
#include "Wydanie.h"

#include "Globalne.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Log.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Pomocnicze.h"
#include "PomocniczeUstawien.h"
#include "Powloka.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>

using namespace tessavo;
namespace wd = tessavo::wydruk;

namespace {

// The register years of one posting, locked in ascending order so that two
// workstations never wait on each other: the year posted to and the year
// whose numbers were checked.
struct BlokadyRejestru {
    std::optional<BlokadaRejestru> rejestru, numeru;
    BlokadyRejestru(int rokRejestru, int rokNumeru)
    {
        if (rokNumeru < rokRejestru) numeru.emplace(UstawieniaRejestruProgramu(), rokNumeru);
        rejestru.emplace(UstawieniaRejestruProgramu(), rokRejestru);
        if (rokNumeru > rokRejestru) numeru.emplace(UstawieniaRejestruProgramu(), rokNumeru);
    }
};

// The ordinary print of one copy: the kept printer, or a PDF file.
void DrukujKopieNaDrukarce(const wd::WidokDokumentu& dok, const QString& wzor, const QString& plikPDF)
{
    QPrinter drukarka(QPrinter::HighResolution);
    if (!plikPDF.isEmpty()) DrukDoPDF = true;
    UstawDrukarkeWydruku(drukarka, plikPDF);
    wd::KolejkaCups cups;
    wd::OtoczenieDruku o;
    o.drukarka = &drukarka;
    o.spooler = &cups;
    o.kolejkaTekstowa = NazwaDrukarki;
    wd::DrukujFakt(dok, wzor, o);
}

// What stops the ordinary print before it starts: a PDF file that cannot be
// written, or no printer to open (Qt then falls back to PDF output, which
// without a file name cannot begin).
QString BladDrukarkiSystemu(const QString& plikPDF)
{
    if (!plikPDF.isEmpty()) {
        const QFileInfo plik(plikPDF);
        const QFileInfo folder(plik.absolutePath());
        if (!folder.isDir() || !folder.isWritable() || (plik.exists() && (!plik.isFile() || !plik.isWritable())))
            return QStringLiteral("Nie można zapisać pliku PDF ") + QDir::toNativeSeparators(plikPDF) + u'.';
        return {};
    }
    QPrinter drukarka;
    drukarka.setOutputFormat(QPrinter::NativeFormat);
    if (QPrinterInfo::availablePrinterNames().contains(NazwaDrukarki)) drukarka.setPrinterName(NazwaDrukarki);
    if (drukarka.outputFormat() != QPrinter::NativeFormat || drukarka.printerName().isEmpty())
        return QStringLiteral("Nie można otworzyć drukarki: w systemie nie ma zainstalowanej drukarki.");
    return {};
}

// Stock after the document is in the register: a failure is told, not undone.
void AktualizujStanyPoWydaniu(const std::vector<PozycjaDokumentu>& pozycje, bool formularzZakupu)
{
    try {
        AktualizujStany(UstawieniaRejestruProgramu(), pozycje, formularzZakupu);
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się zaktualizować stanów magazynowych:\r\n") + Q(e.what()));
    }
}

QString WybierzPlikPDFOknem(const QString& proponowany)
{
    QFileDialog okno(nullptr, QStringLiteral("Zapisz dokument do pliku PDF"));
    okno.setObjectName(QStringLiteral("dlgPlikPDF"));
    okno.setOption(QFileDialog::DontUseNativeDialog);
    okno.setAcceptMode(QFileDialog::AcceptSave);
    okno.setNameFilter(QStringLiteral("Dokument PDF (*.pdf)"));
    okno.setDefaultSuffix(QStringLiteral("pdf"));
    okno.setDirectory(QFileInfo(proponowany).absolutePath());
    okno.selectFile(QFileInfo(proponowany).fileName());
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return {};
    return okno.selectedFiles().value(0);
}

}  // namespace

// ---- The document as posted and as printed ---------------------------------------

bool TMainFrm::JestKorekta() const { return !Ustawienia.Nabywca.OpisDokumentuKorygowanego.trimmed().isEmpty(); }

QString TMainFrm::NazwaNabywcy() const
{
    return naglowek_->NazwaNabywcy();
}

bool TMainFrm::BrakNabywcy() const { return NazwaNabywcy().isEmpty(); }

// ---- Payment QR --------------------------------------------------------------------

void TMainFrm::PrzygotujKodQR()
{
    const auto& ws = Ustawienia.Wspolne;
    if (!ws.DrukowacQRCode) return;
    const QString numer = ws.CzyNumerReczny && !::NumerReczny.trimmed().isEmpty()
                              ? ::NumerReczny
                              : NumerWgUstawien(::NumerDokumentu, JestKorekta(), DatadoNumer);
    const QString waluta = naglowek_->WalutaWidoczna() && !naglowek_->Waluta().trimmed().isEmpty()
                               ? naglowek_->Waluta().trimmed()
                               : QStringLiteral("PLN");
    const auto& s = Ustawienia.Sprzedawca;
    const QString nazwa = s.NazwaSprzedawcy1 + u' ' + s.NazwaSprzedawcy2 + u' ' + s.NazwaSprzedawcy3;
    UtworzKodQR(s.NIPSprzedawcy, nazwa, s.Konto, waluta, sumy_->Sumy.SumaBrutto, numer);
}

// ---- Reprint mode and the correction panel -----------------------------------------

void TMainFrm::PokazTrybPonownegoWydruku()
{
    lblPonownyWydruk->hide();
    sbNumerRidozizPonownie->hide();
    const auto& ws = Ustawienia.Wspolne;
    if (ws.NumerRidozizPonownie != 0) {
        lblPonownyWydruk->setText(QStringLiteral("Ponowny wydruk/e-mail RIDOZIZ numer ")
                                  + QString::number(ws.NumerRidozizPonownie));
        lblPonownyWydruk->show();
        sbNumerRidozizPonownie->show();
    }
    if (ws.NumerParagonuPonownie != 0) {
        lblPonownyWydruk->setText(QStringLiteral("Ponowny wydruk/e-mail PARAGONU numer ")
                                  + QString::number(ws.NumerParagonuPonownie));
        lblPonownyWydruk->show();
        sbNumerRidozizPonownie->show();
    }
}

void TMainFrm::WylaczTrybPonownegoWydruku()
{
    lblPonownyWydruk->hide();
    sbNumerRidozizPonownie->hide();
    WyjdzZTrybuPonownegoWydruku();
}

void TMainFrm::sbNumerRidozizPonownieClick()
{
    if (Zapytaj(QStringLiteral("Czy wyłączyć tryb \"") + lblPonownyWydruk->text().toLower() + QStringLiteral("\" ?"))
        != WynikTak)
        return;
    SzybkiWydruk = false;
    WylaczTrybPonownegoWydruku();
}

void TMainFrm::PokazPanelKorekty()
{
    const QString opis = Ustawienia.Nabywca.OpisDokumentuKorygowanego;
    const bool jest = !opis.trimmed().isEmpty();
    const qsizetype koniec = opis.indexOf(QStringLiteral(" - data"));
    pnlKorekta->setText(QStringLiteral(" Korekta dok. nr ") + (koniec >= 0 ? opis.left(koniec) : QString()));
    pnlKorekta->setVisible(jest);
    naglowek_->PokazKorekte(jest);
}

void TMainFrm::KasujKorekte()
{
    auto& n = Ustawienia.Nabywca;
    n.OpisDokumentuKorygowanego.clear();
    n.NettoDokumentuKorygowanego = Money();
    n.VATDokumentuKorygowanego = Money();
    n.KluczDokumentuKorygowanego = 0;
    n.RokDokumentuKorygowanego = 0;
    for (const char* nazwa : {"korekta.dbf", "pokorekcie.dbf"})
        if (const auto p = pliki::znajdzWKatalogu(konwersje::P(KatalogRoboczy), nazwa)) {
            std::error_code ec;
            std::filesystem::remove(*p, ec);
        }
    PokazPanelKorekty();
    pozycje_->UstawPrzyciskiPozycji();
}

// ---- Issuing -------------------------------------------------------------------------

bool TMainFrm::PrzygotujWaluteIZnaczniki(bool wydruk)
{
    const auto& ws = Ustawienia.Wspolne;
    naglowek_->DataKursu = naglowek_->DataWystawienia();
    naglowek_->NettoPLN = naglowek_->VATPLN = Money();
    try {
        naglowek_->UtworzPlikWltExt(naglowek_->DataWystawienia().year());
    } catch (const std::exception& e) {
        // the rate table is only the first thing a read-only data folder refuses
        const QString folder = BladZapisuKataloguDanych();
        PokazBlad(!folder.isEmpty() ? folder + QStringLiteral("\r\nDokument nie został wystawiony.")
                                    : QStringLiteral("Nie można utworzyć tabeli kursów walut:\r\n") + Q(e.what()));
        return false;
    }
    // A document that must be converted goes no further without its rate:
    // posted without one it would carry no PLN values.
    if (!PrzygotujLinieWaluty(wydruk) && DokumentDoPrzeliczenia(ws.RidozizWalutowe, ws.PrzeliczajNaPLN, naglowek_->Waluta())) {
        PokazBlad(QStringLiteral("Dokument w walucie ") + naglowek_->Waluta().trimmed()
                  + QStringLiteral(" wymaga kursu waluty do przeliczenia na PLN, a kurs nie został podany.\r\n")
                  + (wydruk ? QStringLiteral("Dokument nie został wystawiony.") : QStringLiteral("Dokument nie został wysłany.")));
        return false;
    }
    if (Ustawienia.JPK.PokazujJPKGTU && EdytujKodyGTU(uslugi_)) naglowek_->UstawZnacznikiDokumentu();
    return true;
}

bool TMainFrm::UstalOstatnieNumery(bool korekta, QDate& dataOstatniego)
{
    DatadoNumer = Ustawienia.Wspolne.NumerWgDatyWystaw ? naglowek_->DataWystawienia() : naglowek_->DataSprzedazy();
    try {
        dataOstatniego = DatadoNumer;
        ::NumerDokumentu = OstatniNumerRidoziz(UstawieniaRejestruProgramu(), DatadoNumer, korekta, dataOstatniego);
        ::NumerParagonu = 0;
        if (Ustawienia.Wspolne.OddzielnaNumeracjaParagonow) {
            DataParagonu = DatadoNumer;
            ::NumerParagonu = OstatniNumerParagonu(UstawieniaRejestruProgramu(), DatadoNumer, DataParagonu);
        }
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie można odczytać numerów z rejestru:\r\n") + Q(e.what()));
        return false;
    }
    return true;
}

QString TMainFrm::SzablonDokumentu(bool korekta) const
{
    const auto& l = Ustawienia.Lokalne;
    if (Ustawienia.Sprzedawca.ZwolnionyzVAT) return korekta ? l.FormularzRachunkuKoryg : l.FormularzRachunku;
    return korekta ? l.FormularzRidozizKoryg : l.FormularzRidoziz;
}

TMainFrm::Ksiegowanie TMainFrm::Zaksieguj(bool paragon, qint64& numer, bool korekta, bool sprawdz, bool dodac,
                                         bool wolnyNumer, DokumentDoRejestru& d)
{
    d = DaneDoRejestru();
    if (paragon) d.NumerParagonu = numer;
    QStringList ostrzezenia;
    // no box while other workstations wait on the lock
    const auto pokaz = qScopeGuard([&] {
        for (const QString& o : ostrzezenia) PokazBlad(o);
    });
    try {
        // Held from the check to the last record: no other workstation posts
        // this number in between.
        const int rok = DataRejestru(UstawieniaRejestruProgramu(), d).year();
        BlokadyRejestru blokady(rok, DatadoNumer.year());
        const auto zajety = [&](qint64 n) {
            QDate dataNumeru = DatadoNumer;
            return paragon ? JestNumerParagonu(UstawieniaRejestruProgramu(), n, DatadoNumer, dataNumeru) : JestNumerRidoziz(UstawieniaRejestruProgramu(), n, DatadoNumer, korekta, dataNumeru);
        };
        if (sprawdz && zajety(numer)) {
            if (!wolnyNumer) return Ksiegowanie::Zajety;
            // The program's own proposal, posted meanwhile by another
            // workstation: the next free number, found under the same lock.
            QDate dataNumeru = DatadoNumer;
            qint64 n = std::max<qint64>(numer, paragon ? OstatniNumerParagonu(UstawieniaRejestruProgramu(), DatadoNumer, dataNumeru)
                                                       : OstatniNumerRidoziz(UstawieniaRejestruProgramu(), DatadoNumer, korekta, dataNumeru))
                       + 1;
            while (zajety(n)) ++n;
            numer = n;
            if (paragon) d.NumerParagonu = n;
        }
        if (!dodac) return Ksiegowanie::Pominieto;
        ostrzezenia = DodajDoRejestru(UstawieniaRejestruProgramu(), d, paragon ? 0 : numer, &*blokady.rejestru, QDateTime::currentDateTime()).Ostrzezenia;
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się dodać dokumentu do rejestru. Dokument nie został wydrukowany.\r\n")
                  + Q(e.what()));
        return Ksiegowanie::Blad;
    }
    return Ksiegowanie::Zaksiegowano;
}

void TMainFrm::PoZaksiegowaniu(const DokumentDoRejestru& d, qint64 numer, bool stany)
{
    // the document is in the register: these failures are told, not undone
    if (stany) AktualizujStanyPoWydaniu(d.Pozycje, d.FormularzZakupu);
    try {
        if (MoznaDodacDoSollix(UstawieniaRejestruProgramu(), d) && Zapytaj(PytanieSollix, TytulPytaniaSollix) == WynikTak) DodajDoSollix(UstawieniaRejestruProgramu(), d, numer);
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się przekazać dokumentu do programu Sollix:\r\n") + Q(e.what()));
    }
}

bool TMainFrm::WybierzFormularzDokumentu(const QString& rodzaj, const QDate& dataOstatniego)
{
    WyborFormularza wybor = BiezacyWyborFormularza();
    // The preview renders from the globals, so it is shown with the chooser's
    // numbers handed over, as the print would be.
    const bool wybrano = WybierzFormularz(wybor, rodzaj, dataOstatniego, DatadoNumer,
                                          [this](const QString& w, const WyborFormularza& stan) {
                                              UstawWyborFormularza(stan);
                                              PodgladWzoru(w);
                                          });
    if (wybrano) UstawWyborFormularza(wybor);
    return wybrano;
}

void TMainFrm::bbtnDrukujClick()
{
    // A quick reprint hands the register's next document back to be issued at once.
    for (;;) {
        WydajDokument();
        if (!SzybkiWydruk) return;
        const auto& otworz = uslugi_.Wydanie.OtworzRejestr;
        if (!otworz || !otworz()) return;
    }
}

bool TMainFrm::WydajDokument()
{
    // a PDF chosen for a document that is not printed never reaches the next print
    const auto bezPDF = qScopeGuard([] { DrukDoPDF = false; });
    // totals and the paid amount as the printout will show them
    sumy_->PrzeliczSumy();
    // a document always names its seller, whatever the settings allow for the buyer
    const auto& sp = Ustawienia.Sprzedawca;
    if ((sp.NazwaSprzedawcy1 + sp.NazwaSprzedawcy2 + sp.NazwaSprzedawcy3).trimmed().isEmpty()) {
        PokazBlad(QStringLiteral("Brak nazwy sprzedawcy. Proszę ją uzupełnić w oknie \"Dane sprzedawcy i inne "
                                 "ustawienia\".\r\nDokument nie został wystawiony."));
        return false;
    }
    if (!Ustawienia.Nabywca.DopuszczajBrakNabywcy && BrakNabywcy()) {
        PokazBlad(QStringLiteral("Brak danych nabywcy !"));
        return false;
    }
    try {
        std::vector<PozycjaDokumentu> linie;
        if (apPozycje.otwarta())
            for (::WierszPozycji& w : CzytajWszystkiePozycje(apPozycje)) linie.push_back(std::move(w.pozycja));
        if (const auto blad = BladStawkiPozycji(linie)) {
            PokazBlad(*blad);
            return false;
        }
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie można odczytać pozycji dokumentu:\r\n") + Q(e.what()));
        return false;
    }
    if (!PrzygotujWaluteIZnaczniki(true)) return false;

    // split payment
    if (PytacOPodzielonaPlatnosc(naglowek_->Waluta(), naglowek_->NettoPLN, naglowek_->VATPLN, sumy_->Sumy.SumaVAT, sumy_->Sumy.SumaBrutto,
                                 naglowek_->SplitPayment())
        && Zapytaj(QStringLiteral("Wartość tej ridoziz wskazuje, że MOŻE ona\r\n"
                                  "podlegać mechanizmowi podzielonej płatności\r\n\r\n"
                                  "Czy ustawić opcję wydruku dopisku\r\n"
                                  "o podzielonej płatności (split payment) ?"))
               == WynikTak) {
        naglowek_->ZaznaczSplitPayment();
    }
    if (naglowek_->WydrukKontrahenta.trimmed().isEmpty()) naglowek_->WydrukKontrahentaWgNazwy(naglowek_->Nazwa1());

    // JPK_FA data the flags promise
    auto& j = Ustawienia.JPKFA;
    const auto uzupelnij = [this](const QString& tekst) {
        PokazInformacje(tekst);
        EdytujDaneJpkFA2(uslugi_);
    };
    if (j.P_106E_3 && j.P_106E_3A.trimmed().isEmpty())
        uzupelnij(QStringLiteral("Proszę uzupełnić informacje o rodzaju procedury marży."));
    if (j.P_19 && (j.P_19A + j.P_19B + j.P_19C).trimmed().isEmpty())
        uzupelnij(QStringLiteral("Proszę uzupełnić informacje o zwolnieniach."));
    if (j.P_20 && (j.P_20A + j.P_20B).trimmed().isEmpty())
        uzupelnij(QStringLiteral("Proszę uzupełnić informacje o organie egzekucyjnym lub komorniku"));
    if (j.P_21 && (j.P_21A + j.P_21B + j.P_21C).trimmed().isEmpty())
        uzupelnij(QStringLiteral("Proszę uzupełnić informacje o przedstawicielu podatkowym."));

    // advance or final invoice
    if (naglowek_->OpisRodzaju().contains(u"ZAL")) {
        if (Zapytaj(QStringLiteral("Czy to faktura ZALICZKOWA czy KOŃCOWA (do wcześniejszej zaliczki) ?\r\n\r\n"
                                   "ZALICZKOWA - wciśnij TAK\r\nKOŃCOWA - wciśnij NIE"))
            == WynikTak) {
            if (naglowek_->Zaplacono() == Money()) PokazOstrzezenie(QStringLiteral("Wykryta możliwa nieprawidłowość: ZAPŁACONO = 0.00"));
            FakturaZaliczkowa = true;
            PokazInformacje(QStringLiteral("Faktura zaliczkowa wymaga podania danych dotyczących\r\n"
                                           "zamówienia lub umowy, której jest efektem:\r\n"
                                           "- nazwę (rodzaj) towaru lub usługi\r\n"
                                           "- cenę jednostkową netto\r\n"
                                           "- ilość zamówionych towarów\r\n"
                                           "- wartość zamówionych towarów lub usług netto\r\n"
                                           "- stawkę i kwotę podatku\r\n"
                                           "- wartość brutto zamówienia lub umowy\r\n\r\n"
                                           "Należy to zrobić w następnym polu: DOPISZ POD FAKTURĄ"));
            OknaDodatkoweProgramu(uslugi_).EdytujDopisek();
        } else {
            FakturaZaliczkowa = false;
        }
        if (NumeryFakturZaliczkowych.trimmed().isEmpty()) {
            j.ZALZaplata = sumy_->Sumy.SumaBrutto;
            j.ZALPodatek = sumy_->Sumy.SumaVAT;
            if (EdytujDaneJpkFA1(uslugi_)) naglowek_->PoEdycjiJpkFA1();
        }
    }

    const bool korekta = JestKorekta();
    if (korekta) {
        if (const auto& przelicz = uslugi_.Wydanie.PrzeliczKorekte) przelicz();
        if (j.PrzyczynaKorekty.trimmed().isEmpty() || j.NrFaKorygowanej.trimmed().isEmpty()
            || j.OkresFaKorygowanej.trimmed().isEmpty())
            if (EdytujDaneJpkFA1(uslugi_)) naglowek_->PoEdycjiJpkFA1();
    }

    ZaplaconoGotowka = naglowek_->Zaplacono() == sumy_->Sumy.SumaBrutto && naglowek_->Platnosc() == u"gotówką";

    QDate dataOstatniego;
    if (!UstalOstatnieNumery(korekta, dataOstatniego)) return false;
    const QString rodzaj = RodzajDokumentu(Ustawienia.Sprzedawca.ZwolnionyzVAT, korekta);
    KatalogFormularzy = UstalKatalogFormularzy(QDateTime(naglowek_->DataWystawienia(), QTime::currentTime()), KatalogProgramu);

    ::WydrukKontrahenta = naglowek_->WydrukKontrahenta;
    ::P_106E_2 = j.P_106E_2;
    ::P_106E_3 = j.P_106E_3;
    // counters the chooser confirms, given back when the issue ends before posting
    auto& ws = Ustawienia.Wspolne;
    const QString liczniki[] = {ws.NumerProFormy, ws.NumerDowoduWew, ws.NumerWZki};
    if (!WybierzFormularzDokumentu(rodzaj, dataOstatniego)) return false;
    // Whatever can stop the first copy is settled before anything is posted.
    QString plikPDF;
    if (!PrzygotujWyjscie(korekta, plikPDF)) {
        ws.NumerProFormy = liczniki[0];
        ws.NumerDowoduWew = liczniki[1];
        ws.NumerWZki = liczniki[2];
        return false;
    }
    const QString proponowanyPDF = plikPDF.isEmpty() ? QString() : ProponowanyPlikPDF(korekta);

    if (::NumerDokumentu != 0) NumerDoZalacznika = ::NumerDokumentu;
    if (!::NumerReczny.isEmpty()) NumerRecznyDoZalacznika = ::NumerReczny;
    PrzygotujKodQR();
    sumy_->Sumy.IloscRazem = Money();
    sumy_->Sumy.SrednioTluszczu = sumy_->SredniTluszcz(sumy_->Sumy.IloscRazem);
    bool drukuj = false, zaksiegowany = false, przenumerowany = false;
    const QString nabywca = naglowek_->Nazwa1();

    // Receipt, then the document's own number: a free number is printed and
    // posted; a taken one asks whether to print and post it again, except the
    // program's own proposal, which another workstation took after the
    // chooser showed it: that one moves on to the next free number.
    const auto wydajNumer = [&](bool paragon, qint64& numer, bool korektaWydania, bool stany, bool sprawdz) {
        const bool korektaNumeru = korektaWydania && !paragon;
        const QString nr = NumerWgUstawien(numer, korektaNumeru, DatadoNumer);
        const QString wymuszono = paragon ? QStringLiteral("Wymuszono wydruk powtórzenego paragonu")
                                          : QStringLiteral("Wymuszono wydruk powtórzenego numeru");
        const bool wolnyNumer = NumerZaproponowany && !WydrukDuplikatu && !SzybkiWydruk;
        DokumentDoRejestru d;
        const Ksiegowanie k = Zaksieguj(paragon, numer, korektaWydania, sprawdz, !WydrukDuplikatu, wolnyNumer, d);
        if (k == Ksiegowanie::Blad) return false;
        if (k != Ksiegowanie::Zajety) {
            drukuj = true;
            if (NumerWgUstawien(numer, korektaNumeru, DatadoNumer) != nr) {
                przenumerowany = true;
                PokazInformacje(QStringLiteral("Numer ") + nr
                                + QStringLiteral(" został w międzyczasie nadany na innym stanowisku.\r\n")
                                + (paragon ? QStringLiteral("Paragon") : QStringLiteral("Dokument"))
                                + QStringLiteral(" otrzymał następny wolny numer: ")
                                + NumerWgUstawien(numer, korektaNumeru, DatadoNumer) + u'.');
            }
            if (k == Ksiegowanie::Zaksiegowano) {
                zaksiegowany = true;
                PoZaksiegowaniu(d, numer, stany);
            }
            return true;
        }
        if (SzybkiWydruk) {
            drukuj = true;
            ZapiszLog(wymuszono, nr + QStringLiteral(" dla"), nabywca);
            return true;
        }
        const QChar odp = PowtorzonyNumer((paragon ? QStringLiteral("Paragon nr ") : QStringLiteral("Dokument nr ")) + nr
                                          + QStringLiteral(" był już wystawiony"));
        if (odp == u'D') {
            drukuj = true;
            if (!WydrukDuplikatu) {
                const Ksiegowanie k2 = Zaksieguj(paragon, numer, korektaWydania, false, true, false, d);
                if (k2 == Ksiegowanie::Blad) return false;
                zaksiegowany = true;
                PoZaksiegowaniu(d, numer, stany);
            }
            ZapiszLog(paragon ? QStringLiteral("Wymuszono wydruk powtórzonego numeru paragonu") : wymuszono,
                      nr + QStringLiteral(" dla"), nabywca);
            ZapiszLog(QStringLiteral("Powtórzono w rejestrze"), QStringLiteral("numer ") + nr + QStringLiteral(" dla"),
                      nabywca);
        } else if (odp == u'P') {
            drukuj = true;
            ZapiszLog(wymuszono, nr + QStringLiteral(" dla"), nabywca);
        }
        return true;
    };
    if (::NumerParagonu != 0 && !wydajNumer(true, ::NumerParagonu, false, true, true)) return false;
    // a price correction changes no quantity
    const bool stany = !(korekta && Ustawienia.Nabywca.OpisDokumentuKorygowanego.contains(u'_'));
    if (::NumerDokumentu != 0
        && !wydajNumer(false, ::NumerDokumentu, korekta, stany, !Ustawienia.Wspolne.NumeracjaDzienna))
        return false;
    if (::NumerParagonu == 0 && ::NumerDokumentu == 0) {
        drukuj = true;
        if (Ustawienia.Lokalne.FormularzRidoziz.contains(u"WZ (nn).fkt")
            && ZapytajDomyslnieNie(QStringLiteral("Czy zdjąć towar ze stanu magazynowego ?")) == WynikTak)
            AktualizujStanyPoWydaniu(DaneDoRejestru().Pozycje, FormularzRR || FormularzSamofakturowanie);
    }
    if (przenumerowany) {
        // what is printed carries the number the document got
        if (::NumerDokumentu != 0) NumerDoZalacznika = ::NumerDokumentu;
        PrzygotujKodQR();
        // the proposed file name follows the number, unless that file is there already
        if (!plikPDF.isEmpty() && plikPDF == proponowanyPDF) {
            const QString nowy = ProponowanyPlikPDF(korekta);
            if (!QFileInfo::exists(nowy)) plikPDF = nowy;
        }
    }
    if (drukuj) DrukujKopie(korekta, plikPDF, zaksiegowany);
    return drukuj;
}

bool TMainFrm::DrukGraficzny() const
{
    return Ustawienia.Lokalne.DrukujPrzezPlikiGraficzne && uslugi_.Wydanie.WydrukGraficzny;
}

QString TMainFrm::NumerWydania(bool korekta) const
{
    if (Ustawienia.Wspolne.CzyNumerReczny && !::NumerReczny.trimmed().isEmpty()) return ::NumerReczny;
    // receipts are never numbered as corrections
    if (::NumerDokumentu == 0) return NumerWgUstawien(::NumerParagonu, false, DatadoNumer);
    return NumerWgUstawien(::NumerDokumentu, korekta, DatadoNumer);
}

QString TMainFrm::ProponowanyPlikPDF(bool korekta) const
{
    QString folder = KatalogSpecjalny(FolderSpecjalny::Dokumenty);
    if (!QFileInfo(folder).isDir()) folder = KatalogSpecjalny(FolderSpecjalny::Domowy);
    return QDir(folder).filePath(NazwaPlikuPDF(NumerWydania(korekta)));
}

QString TMainFrm::BladWyjscia(const QString& plikPDF) const
{
    const UslugiWydania& u = uslugi_.Wydanie;
    if (u.SprawdzDrukarke) return u.SprawdzDrukarke(plikPDF);
    // a copy the service prints needs no printer of ours
    if (u.DrukujKopie) return {};
    return BladDrukarkiSystemu(plikPDF);
}

bool TMainFrm::PrzygotujWyjscie(bool korekta, QString& plikPDF)
{
    plikPDF.clear();
    // page images are drawn whatever the PDF button said, and need no printer
    if (NieDrukuj || DrukGraficzny()) return true;
    if (DrukDoPDF) {
        const QString proponowany = ProponowanyPlikPDF(korekta);
        const auto& wybierz = uslugi_.Wydanie.WybierzPlikPDF;
        plikPDF = wybierz ? wybierz(proponowany) : WybierzPlikPDFOknem(proponowany);
        // cancelled: the document stays as it was, unnumbered
        if (plikPDF.isEmpty()) return false;
    }
    const QString blad = BladWyjscia(plikPDF);
    if (blad.isEmpty()) return true;
    PokazBlad(blad + QStringLiteral("\r\nDokument nie został dodany do rejestru ani wydrukowany."));
    return false;
}

void TMainFrm::DrukujKopie(bool korekta, const QString& plikPDF, bool zaksiegowany)
{
    auto& wl = Ustawienia.Lokalne;
    const UslugiWydania& uslugi = uslugi_.Wydanie;
    const bool pdf = DrukDoPDF;
    const quint8 kopie = wl.IloscKopii;
    // restored however printing ends, so a failed print never leaves 0 copies behind
    const auto przywroc = qScopeGuard([&] {
        if (!pdf) return;
        wl.IloscKopii = kopie;
        DrukDoPDF = false;
    });
    if (pdf) wl.IloscKopii = 0;
    const QString wzor = SzablonDokumentu(korekta);
    const QDate dataWyst = naglowek_->DataWystawienia();
    const TekstyKopii teksty = TekstyKopiiWydruku(dataWyst, wl.IloscKopii);
    Oryginal_Kopia = teksty.Pierwsza;
    Oryginal_Kopia_Ang = teksty.PierwszaAng;
    ZapiszLog(QStringLiteral("Drukowanie dokumentu numer"), QString::number(::NumerDokumentu) + QStringLiteral(" dla"),
              naglowek_->Nazwa1());
    if (NieDrukuj) return;

    const bool graficzny = DrukGraficzny();
    // the file was asked before posting; without one there is nothing to print into
    if (pdf && !graficzny && plikPDF.isEmpty()) return;
    if (graficzny) {
        NumerStronyObrazu = 1;
        if (uslugi.CzyscWydruki) uslugi.CzyscWydruki();
    }
    // Told once: the copy that failed, and that the document stays in the
    // register; the copies after it are not attempted.
    const auto nieWydrukowano = [&](int kopia, const QString& przyczyna) {
        QString t = QStringLiteral("Nie wydrukowano egzemplarza nr %1 (%2):\r\n").arg(kopia + 1).arg(Oryginal_Kopia)
                    + przyczyna;
        if (zaksiegowany)
            t += QStringLiteral("\r\nDokument nr ") + NumerWydania(korekta)
                 + QStringLiteral(" został dodany do rejestru; można go wydrukować ponownie.");
        if (kopia < wl.IloscKopii) t += QStringLiteral("\r\nPozostałe egzemplarze nie zostały wydrukowane.");
        PokazBlad(t);
    };
    for (int kopia = 0; kopia <= wl.IloscKopii; ++kopia) {
        const bool drukowac = !wl.PokazKomunikatyPrzedWydrukiem
                              || Zapytaj(QStringLiteral("Czy drukować ") + Oryginal_Kopia + QStringLiteral(" ?"),
                                         QStringLiteral("Drukowanie"))
                                     == WynikTak;
        if (drukowac) {
            const wd::WidokDokumentu dok = WidokDoWydruku();
            const QString sciezka = KatalogFormularzy + wzor;
            if (graficzny) {
                uslugi.WydrukGraficzny(dok, sciezka, QString());
                ++NumerStronyObrazu;
            } else {
                const QString blad = BladWyjscia(plikPDF);
                if (!blad.isEmpty()) {
                    nieWydrukowano(kopia, blad);
                    break;
                }
                if (uslugi.DrukujKopie) {
                    uslugi.DrukujKopie(dok, sciezka, plikPDF);
                } else {
                    DrukujKopieNaDrukarce(dok, sciezka, plikPDF);
                    // the print engine tells its own failure; a file that did not come is this copy's
                    if (!plikPDF.isEmpty() && QFileInfo(plikPDF).size() <= 0) {
                        nieWydrukowano(kopia, QStringLiteral("Nie powstał plik PDF ") + QDir::toNativeSeparators(plikPDF)
                                                  + u'.');
                        break;
                    }
                }
            }
        }
        Oryginal_Kopia = teksty.Kolejna;
        Oryginal_Kopia_Ang = teksty.KolejnaAng;
    }
    if (graficzny) {
        SerwisPowloki().Otworz(KatalogRoboczy + QStringLiteral("/Wydruki"));
        SerwisPowloki().Otworz(KatalogRoboczy + QStringLiteral("/Wydruki/plik1.bmp"));
    }
}

// ---- E-mail ----------------------------------------------------------------------------

void TMainFrm::bbtnEmailClick()
{
    const auto& wyslij = uslugi_.Wydanie.WydrukGraficzny;
    if (!wyslij) {
        // said before the user fills in anything
        PokazInformacje(QStringLiteral("Wysyłanie dokumentów pocztą elektroniczną nie jest jeszcze dostępne."));
        return;
    }
    const auto bezPDF = qScopeGuard([] { DrukDoPDF = false; });
    sumy_->PrzeliczSumy();
    if (BrakNabywcy()) {
        PokazBlad(QStringLiteral("Brak danych nabywcy !"));
        return;
    }
    if (!PrzygotujWaluteIZnaczniki(false)) return;
    ZaplaconoGotowka = naglowek_->Zaplacono() == sumy_->Sumy.SumaBrutto && naglowek_->Platnosc() == u"gotówką";
    const bool korekta = JestKorekta();
    QDate dataOstatniego;
    if (!UstalOstatnieNumery(korekta, dataOstatniego)) return;
    const QString rodzaj = u'@' + RodzajDokumentu(Ustawienia.Sprzedawca.ZwolnionyzVAT, korekta);
    KatalogFormularzy = UstalKatalogFormularzy(QDateTime(naglowek_->DataWystawienia(), QTime::currentTime()), KatalogProgramu);
    ::WydrukKontrahenta = naglowek_->WydrukKontrahenta;
    ::P_106E_2 = Ustawienia.JPKFA.P_106E_2;
    ::P_106E_3 = Ustawienia.JPKFA.P_106E_3;
    if (!WybierzFormularzDokumentu(rodzaj, dataOstatniego)) return;

    PrzygotujKodQR();
    sumy_->Sumy.IloscRazem = Money();
    sumy_->Sumy.SrednioTluszczu = sumy_->SredniTluszcz(sumy_->Sumy.IloscRazem);
    const QString wzor = SzablonDokumentu(korekta);
    const TekstyKopii teksty = TekstyKopiiEmail(naglowek_->DataWystawienia());
    Oryginal_Kopia = teksty.Pierwsza;
    Oryginal_Kopia_Ang = teksty.PierwszaAng;
    ZapiszLog(QStringLiteral("E-mail dokumentu numer"), QString::number(::NumerDokumentu) + QStringLiteral(" dla"),
              naglowek_->Nazwa1());
    NumerStronyObrazu = 1;
    QString adres = Ustawienia.Nabywca.Email;
    if (adres.isEmpty()) adres = QStringLiteral(" ");
    wyslij(WidokDoWydruku(), KatalogFormularzy + wzor, adres);
}
