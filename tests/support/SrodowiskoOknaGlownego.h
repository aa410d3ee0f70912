// What a main-window test holds: a fresh installation, scripted message boxes
// and other windows, and the main window the test opens on them.
#pragma once

#include "Drukuj.h"
#include "Kontrolki.h"
#include "MainFrm.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "Pliki.h"
#include "SrodowiskoPozycji.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>

class SrodowiskoOknaGlownego {
protected:
    // The folders with default settings, and the fakes; the program is not started yet.
    void Przygotuj()
    {
        katalog_ = std::make_unique<TymczasowyKatalog>();
        Ustawienia = TUstawienia{};
        PrzygotujKatalogi(*katalog_);
        k_ = std::make_unique<PodstawioneKomunikaty>();
        okna_ = std::make_unique<PodstawioneOkna>();
        poczatek_ = 0;
    }
    // Every file the program ships (forms, pictures, lists) in the program
    // folder too; what is already there is kept.
    void KopiujDaneProgramu()
    {
        const fs::path program = *katalog_ / "program";
        for (const auto& e : fs::recursive_directory_iterator(TESSAVO_DANE_PROGRAMU)) {
            const fs::path cel = program / fs::relative(e.path(), TESSAVO_DANE_PROGRAMU);
            if (e.is_directory()) fs::create_directories(cel);
            else if (!fs::exists(cel)) fs::copy_file(e.path(), cel);
        }
    }
    // The program started as for a user and its main window created, not yet
    // shown; false, the failure recorded, when either fails.
    [[nodiscard]] bool UtworzOkno()
    {
        if (!QTest::qCompare(StartujProgram(*katalog_), WynikStartu::Dalej, "StartujProgram(*katalog_)",
                             "WynikStartu::Dalej", __FILE__, __LINE__))
            return false;
        okno_ = std::make_unique<TMainFrm>(okna_->uslugi);
        return QTest::qVerify(okno_->FormCreate(), "okno_->FormCreate()", "", __FILE__, __LINE__);
    }
    // The same, and the window shown.
    [[nodiscard]] bool UruchomOkno()
    {
        return UtworzOkno() && QTest::qVerify(okno_->FormShow(), "okno_->FormShow()", "", __FILE__, __LINE__);
    }
    // The same, made as the seller whose name is given (a second name line and
    // an account only where given), with the tax number and address every
    // main-window test issues under, and the window shown.
    [[nodiscard]] bool UruchomOknoSprzedawcy(const QString& nazwa1, const QString& nazwa2 = {},
                                             const QString& konto = {})
    {
        if (!UtworzOkno()) return false;
        auto& s = Ustawienia.Sprzedawca;
        s.NazwaSprzedawcy1 = nazwa1;
        if (!nazwa2.isEmpty()) s.NazwaSprzedawcy2 = nazwa2;
        s.NIPSprzedawcy = QStringLiteral("123-456-32-18");
        s.AdresSprzedawcy = QStringLiteral("ul. Żurawia 3, 90-001 Łódź");
        if (!konto.isEmpty()) s.Konto = konto;
        return QTest::qVerify(okno_->FormShow(), "okno_->FormShow()", "", __FILE__, __LINE__);
    }
    // The document the correction and hand-back tests start from: no copies
    // printed, dated 05.03.2026, for "Zakład Łąkowy" with its tax number.
    void DokumentZakladuLakowego()
    {
        Ustawienia.Lokalne.IloscKopii = 0;
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(QDate(2026, 3, 5));
        Kontrolka<QLineEdit>(o(), "edtNazwa1")->setText(QStringLiteral("Zakład Łąkowy"));
        Kontrolka<QLineEdit>(o(), "edtNIP")->setText(QStringLiteral("526-000-12-46"));
    }
    // A line appended to the window's items, the buttons and totals brought up to date.
    void DopiszLinie(const char* nazwa, double ilosc, const char* cena, const char* vat = "23",
                     const char* jm = "szt")
    {
        tessavo::xbase::Tabela& t = o().apPozycje;
        t.dopisz();
        t.ustawTekst("TOWAR1", nazwa);
        t.ustawLiczbe("ILOSC", ilosc);
        t.ustawTekst("JM", jm);
        t.ustawPieniadze("C_JEDN_NET", M(cena));
        t.ustawTekst("VAT", vat);
        t.zatwierdz();
        o().panelPozycji().UstawPrzyciskiPozycji();
        o().panelSum().PrzeliczSumy();
    }
    // The window first, the folders last.
    void Zamknij()
    {
        okno_.reset();
        okna_.reset();
        k_.reset();
        katalog_.reset();
    }

    NagrywaneKomunikaty& k() { return **k_; }
    TMainFrm& o() { return *okno_; }

    // The message boxes shown so far are not the test's: it checks those after.
    void OdTeraz() { poczatek_ = k().wywolania().size(); }
    QList<NagrywaneKomunikaty::Wywolanie> Wywolania() { return k().wywolania().mid(poczatek_); }
    QStringList TekstyOkien()
    {
        QStringList t;
        for (const auto& w : Wywolania()) t << w.tekst;
        return t;
    }
    // The next form chooser: `plik` selected, `ustaw` plays the user, then `przycisk`.
    void WybierzFormularz(const QString& plik, std::function<void(TfrmDrukuj&)> ustaw = {},
                          const char* przycisk = "bbtnOK")
    {
        k().ObsluzOkno([=](QDialog& d) {
            auto* f = qobject_cast<TfrmDrukuj*>(&d);
            QVERIFY2(f, qPrintable(d.objectName()));
            const auto e = f->FileListBox1->findItems(plik, Qt::MatchFixedString | Qt::MatchCaseSensitive);
            QVERIFY2(!e.isEmpty(), qPrintable(plik));
            f->FileListBox1->setCurrentItem(e.first());
            f->FileListBox1Change();
            if (ustaw) ustaw(*f);
            f->findChild<QPushButton*>(przycisk)->click();
        });
    }
    // The data folder's file whatever its letter case.
    fs::path Dane(const std::string& nazwa) const
    {
        const fs::path folder(KatalogDanych.toStdString());
        if (const auto p = tessavo::pliki::znajdzWKatalogu(folder, nazwa)) return *p;
        return folder / nazwa;
    }

    std::unique_ptr<TymczasowyKatalog> katalog_;
    std::unique_ptr<PodstawioneKomunikaty> k_;
    std::unique_ptr<PodstawioneOkna> okna_;
    std::unique_ptr<TMainFrm> okno_;
    qsizetype poczatek_ = 0;
};
