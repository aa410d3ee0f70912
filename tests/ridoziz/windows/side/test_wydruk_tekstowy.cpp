// A text-printer job through the settings dialog: the coding chosen in the
// dialog reaches the job's bytes and the workstation's settings.
#include "PomocWydruku.h"

#include "DrukarkaTekstowa.h"
#include "DrukujFakt.h"
#include "Kontrolki.h"
#include "NagrywaneKomunikaty.h"
#include "Katalogi.h"
#include "Ustaw.h"
#include "Ustawienia.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Records the raw jobs instead of sending them.
class KolejkaNagrywajaca : public KolejkaSurowa {
public:
    std::vector<std::string> zadania;
    bool Wyslij(const QString&, const QString&, const QString& plik) override
    {
        zadania.push_back(Bajty(plik.toStdString()));
        return true;
    }
};

std::string Wzorzec(const char* nazwa) { return Bajty(fs::path(TESSAVO_WZORCE) / nazwa); }

class WydrukTekstowy : public Srodowisko {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char nazwa[] = "test_wydruk_tekstowy";
        static char* argv[] = {nazwa, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
    }
    void SetUp() override
    {
        Ustawienia = TUstawienia{};
        // a confirmed choice is written to the workstation's CONFIG.INI at once
        KatalogRoboczy = Q(kat.sciezka());
    }
    void TearDown() override
    {
        Ustawienia = TUstawienia{};
        KatalogRoboczy.clear();
    }
    TUstawienia Zapisane()
    {
        TUstawienia u;
        CzytajUstawieniaLokalne(u, Q(kat / "CONFIG.INI"));
        return u;
    }

    // One copy as the program prints it: the job's settings are the
    // workstation's at that moment.
    void Drukuj(const QString& wzor)
    {
        dok.Ustawienia = Ustawienia;
        OtoczenieDruku o;
        o.spooler = &kolejka;
        o.UstawWydrukTekstowy = UstawWydrukTekstowyZadania;
        DrukujFakt(dok, wzor, o);
    }

    KolejkaNagrywajaca kolejka;
};

TEST_F(WydrukTekstowy, KodowanieZOknaTrafiaDoZadaniaIStanowiska)
{
    UstawPozycje({Pozycja("Łopata żółta", 2, "10.00"), Pozycja("Źdźbło", 1, "1.00")});
    dok.edtNazwa1 = "Świętokrzyska Spółdzielnia";
    const QString wzor = Szablon({"Nabywca: <DN1,00>", "<lpo;02> <TW1,14> <ILO;03>", "koniec"}, "Faktura igłowa.fkt");
    Ustawienia.Lokalne.Drukarka = "E";
    Ustawienia.Lokalne.PolskieZnaki = "M";

    struct Krok {
        const char* znaki;
        const char* przycisk;
        const char* wzorzec;
    };
    const Krok kroki[] = {{"L", "rbLatin2", "zadanie_L.txt"}, {"M", "rbMazowia", "zadanie_M.txt"}};
    QString poprzednie = "M";
    for (const Krok& k : kroki) {
        SCOPED_TRACE(k.znaki);
        PodstawioneKomunikaty komunikaty;
        QString zaznaczone;
        komunikaty->ObsluzOkno([&](QDialog& d) {
            // the dialog opens on what the workstation keeps
            for (const char* n : {"rbLatin2", "rbMazowia", "rbGenerowane"})
                if (Kontrolka<QRadioButton>(d, n)->isChecked()) zaznaczone = n;
            Kontrolka<QRadioButton>(d, k.przycisk)->click();
            Kontrolka<QPushButton>(d, "bbtnOK")->click();
        });
        const size_t przed = kolejka.zadania.size();
        Drukuj(wzor);
        EXPECT_EQ(komunikaty->okna(), QStringList{"FrmUstaw"});
        EXPECT_EQ(zaznaczone, poprzednie == "L" ? "rbLatin2" : "rbMazowia");
        ASSERT_EQ(kolejka.zadania.size(), przed + 1);
        const std::string& bajty = kolejka.zadania.back();
        // TESSAVO_NOWE_WZORCE=1 rewrites the golden files after a reviewed change
        if (getenv("TESSAVO_NOWE_WZORCE")) std::ofstream(fs::path(TESSAVO_WZORCE) / k.wzorzec, std::ios::binary) << bajty;
        EXPECT_EQ(bajty, Wzorzec(k.wzorzec));
        EXPECT_EQ(Ustawienia.Lokalne.PolskieZnaki, k.znaki);
        EXPECT_EQ(Ustawienia.Lokalne.Drukarka, "E");
        EXPECT_FALSE(Ustawienia.Lokalne.NiePokazuj);
        const TUstawienia zapisane = Zapisane();
        EXPECT_EQ(zapisane.Lokalne.PolskieZnaki, k.znaki);
        EXPECT_EQ(zapisane.Lokalne.Drukarka, "E");
        poprzednie = k.znaki;
    }
    // the two codings differ where the Polish letters stand, and only there
    const std::string l = Wzorzec("zadanie_L.txt"), m = Wzorzec("zadanie_M.txt");
    ASSERT_EQ(l.size(), m.size());
    EXPECT_NE(l, m);
    EXPECT_NE(l.find("\x9D"), std::string::npos);  // Ł in code page 852
    EXPECT_NE(m.find("\x9C"), std::string::npos);  // Ł in Mazovia
}

TEST_F(WydrukTekstowy, AnulowanieNicNieDrukujeAWylaczoneOknoNiePyta)
{
    UstawPozycje({Pozycja("Towar", 1, "1.00")});
    const QString wzor = Szablon({"<lpo;02> <TW1,05>"}, "Faktura igłowa.fkt");
    Ustawienia.Lokalne.PolskieZnaki = "L";
    {
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& d) {
            Kontrolka<QRadioButton>(d, "rbMazowia")->click();
            Kontrolka<QPushButton>(d, "bbtnAnuluj")->click();
        });
        Drukuj(wzor);
        EXPECT_TRUE(kolejka.zadania.empty());
        EXPECT_FALSE(fs::exists(kat / "Wydruk.txt"));
        EXPECT_EQ(Ustawienia.Lokalne.PolskieZnaki, "L");
        EXPECT_FALSE(fs::exists(kat / "CONFIG.INI"));
    }
    {
        // "do not show" ticked and confirmed: kept, and the next job asks nothing
        PodstawioneKomunikaty k;
        k->Odpowiedz(WynikTak);
        k->ObsluzOkno([](QDialog& d) {
            Kontrolka<QCheckBox>(d, "cbNiePokazuj")->click();
            Kontrolka<QPushButton>(d, "bbtnOK")->click();
        });
        Drukuj(wzor);
        EXPECT_TRUE(Ustawienia.Lokalne.NiePokazuj);
        EXPECT_TRUE(Zapisane().Lokalne.NiePokazuj);
        EXPECT_EQ(kolejka.zadania.size(), 1u);
        Drukuj(wzor);
        EXPECT_EQ(k->okna().size(), 1);
        EXPECT_EQ(kolejka.zadania.size(), 2u);
        EXPECT_EQ(kolejka.zadania[0], kolejka.zadania[1]);
    }
}

}  // namespace
