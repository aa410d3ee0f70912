#include "UslugiProgramu.h"

#include "DanePlatnika.h"
#include "DrukarkaTekstowa.h"
#include "Drukuj.h"
#include "DrukujFakt.h"
#include "EditWltExt.h"
#include "GUS.h"
#include "Globalne.h"
#include "JpkFaDane.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Kontrahe.h"
#include "MainFrm.h"
#include "Naglowek.h"
#include "NotaKorygujaca.h"
#include "ObrazyStron.h"
#include "OknaKomunikatow.h"
#include "OknoPlikuPDF.h"
#include "OknaTowarow.h"
#include "Rejestr.h"
#include "Szukaj.h"
#include "Ustaw.h"
#include "Ustawienia.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

EdycjaKursuWaluty EdycjaKursuWalutyProgramu()
{
    return [](const QString& waluta, KursWaluty& kurs) {
        return EdytujKursWaluty(UstawieniaRejestruProgramu(), OpcjeKursuWalutyProgramu(), waluta, kurs.Data, kurs.Kurs,
                                kurs.Jednostka, kurs.Tabela);
    };
}

// The ordinary print of one copy: the kept printer, or a PDF file.
QString DrukujKopieNaDrukarce(const tessavo::wydruk::WidokDokumentu& dok, const QString& wzor, const QString& plikPDF)
{
    QPrinter drukarka(QPrinter::HighResolution);
    UstawDrukarkeWydruku(drukarka, plikPDF);
    tessavo::wydruk::KolejkaCups cups;
    tessavo::wydruk::OtoczenieDruku o;
    o.drukarka = &drukarka;
    o.spooler = &cups;
    o.kolejkaTekstowa = NazwaDrukarki;
    o.UstawWydrukTekstowy = UstawWydrukTekstowyZadania;
    tessavo::wydruk::DrukujFakt(dok, wzor, o);
    // the print engine tells its own failure; a file that did not come is this copy's
    if (!plikPDF.isEmpty() && QFileInfo(plikPDF).size() <= 0)
        return QStringLiteral("Nie powstał plik PDF ") + QDir::toNativeSeparators(plikPDF) + u'.';
    return {};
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

QString WybierzPlikPDFOknem(const QString& proponowany)
{
    QFileDialog okno(WlascicielOkna(), QStringLiteral("Zapisz dokument do pliku PDF"));
    UstawOknoPlikuPDF(okno, QFileInfo(proponowany).absolutePath(), QFileInfo(proponowany).fileName());
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return {};
    return okno.selectedFiles().value(0);
}

UslugiProgramu::UslugiProgramu() = default;

void UslugiProgramu::Podlacz()
{
    gus_ = std::make_unique<TGUSController>(Ustawienia.Wspolne.AdresUslugiGUS);
    TGUSController* gus = gus_.get();
    uslugi_.PobierzDaneGUS = [gus](const QString& nip) {
        const TGUSData d = gus->DanePodmiotu(nip);
        DanePodmiotuGUS wynik;
        wynik.Error = d.Error;
        wynik.ErrorInfo = d.ErrorInfo;
        wynik.Nazwa = d.Nazwa;
        wynik.Adres = d.Adres;
        wynik.KodPocztowy = d.KodPocztowy;
        wynik.MiejscowoscPoczty = d.MiejscowoscPoczty;
        return wynik;
    };
    // the settings dialog's seller pick; the list itself opens with this context
    uslugi_.OtworzKontrahentow = [this](QChar rodzaj, bool wybor) {
        return ::OtworzKontrahentow(rodzaj, wybor, WlascicielOkna(), uslugi_);
    };
    // the goods file and its price choice; the other side windows as they are
    uslugi_.Okna = std::make_shared<OknaTowarow>(uslugi_);
    // the payer kept with the document's values in the settings
    uslugi_.EdytujPlatnika = [this] {
        return EdytujDanePlatnika(Ustawienia.Platnik, Ustawienia.Nabywca.Odbiorca, uslugi_);
    };
    uslugi_.SzukajKontrahenta = [](tessavo::xbase::Tabela& t) { return SzukajWSlowniku(t); };
    uslugi_.NotaKorygujaca = [](const QString& wystawca, const QString& odbiorca) {
        EdytujNoteKorygujaca(wystawca, odbiorca);
    };
    uslugi_.EdytujKursWaluty = EdycjaKursuWalutyProgramu();
    // the document's GTU and JPK_FA data and their defaults, kept in the
    // settings; the internal-document flag and the advance invoice numbers
    // come from the main window's document
    uslugi_.EdytujKodyGTU = [](bool& wewnetrzny) { return EdytujKodyGTUDokumentu(wewnetrzny); };
    uslugi_.EdytujDaneJpkFA1 = [](QString& numery) { return EdytujJpkFaCzesc1Dokumentu(numery); };
    uslugi_.EdytujDaneJpkFA2 = [] { return EdytujJpkFaCzesc2Dokumentu(); };
    uslugi_.EdytujDomyslneJpkFa = [](int czesc) { return EdytujDomyslneJpkFa(czesc); };
    // page images: the graphic print mode and e-mail
    uslugi_.Wydanie.WydrukGraficzny = tessavo::wydruk::WydrukGraficzny;
    uslugi_.Wydanie.CzyscWydruki = [] { tessavo::wydruk::CzyscWydruki(KatalogRoboczy); };
    uslugi_.Wydanie.PrzeliczKorekte = PrzeliczKorekteOknaGlownego;
    // a quick reprint reopens the register for the next document
    uslugi_.Wydanie.OtworzRejestr = OtworzRejestrOknaGlownego;
    // the kept printer or a PDF file, the PDF file dialog and the printer list
    uslugi_.Wydanie.DrukujKopie = DrukujKopieNaDrukarce;
    uslugi_.Wydanie.SprawdzDrukarke = BladDrukarkiSystemu;
    uslugi_.Wydanie.WybierzPlikPDF = WybierzPlikPDFOknem;
    uslugi_.Drukarki = [] { return QPrinterInfo::availablePrinterNames(); };
}

UslugiProgramu::~UslugiProgramu() = default;
