// The waiting-room file without windows: its bytes, reading it back, the
// files it refuses, names, rooms, and the lock between workstations.
// (Lower-case suite names: the waiting room's tests are found by "poczekalnia".)
#include "DokumentyPoczekalni.h"
#include "Poczekalnia.h"

#include "CzytajDbf.h"
#include "Cp1250.h"
#include "Pliki.h"
#include "TymczasowyKatalog.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QProcess>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace tessavo;

namespace {

std::string Czytaj(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void Zapisz(const fs::path& p, std::string_view bajty)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bajty.data(), static_cast<std::streamsize>(bajty.size()));
}

// The table image's date of last update (bytes 1-3 of a DBF header) is the
// day it was written; the golden file keeps its own.
std::string BezDatyObrazu(std::string bajty, const std::string& wzor)
{
    if (bajty.size() > 9 && wzor.size() > 9) bajty.replace(7, 3, wzor.substr(7, 3));
    return bajty;
}

// The text part of a file content, as lines (decoded from code page 1250).
QStringList LinieTekstu(const std::string& bajty)
{
    const size_t n = std::stoul(bajty.substr(0, 6));
    const QString t = QString::fromStdString(kodowanie::cp1250NaUtf8(bajty.substr(6 + n)));
    QStringList l = t.split(QStringLiteral("\r\n"));
    EXPECT_EQ(l.last(), QString()) << "the last line ends in CR LF";
    l.removeLast();
    return l;
}

std::string ZLiniami(const std::string& obraz, const QStringList& linie)
{
    char n[8];
    std::snprintf(n, sizeof n, "%06zu", obraz.size());
    QString t;
    for (const QString& l : linie) t += l + QStringLiteral("\r\n");
    return std::string(n, 6) + obraz + kodowanie::utf8NaCp1250(t.toStdString());
}

std::string Obraz(const std::string& bajty) { return bajty.substr(6, std::stoul(bajty.substr(0, 6))); }

// What the taking window holds beforehand: values the file does not carry.
Dokument DokumentOkna()
{
    Dokument d = DokumentWersji(2);
    d.DataWystawienia = QDate(2026, 12, 17);
    d.DataSprzedazy = QDate(2026, 12, 16);
    d.Komentarz = QStringLiteral("komentarz okna");
    d.Zaplacono = Money::zSurowej(55500);
    d.Nabywca.Nazwa4 = QStringLiteral("czwarty wiersz okna");
    d.Platnik.Nazwa4 = QStringLiteral("płatnik 4 okna");
    d.Odbiorca = true;
    d.SplitPayment = true;
    d.DTUPTK = true;
    d.jpk_GTU = QStringLiteral("1000000000000000000000000001");
    d.Kurs.Kurs = Money::zSurowej(43000);
    d.P_19A = QStringLiteral("okno P_19A");
    d.P_22A = QDate(2025, 1, 2);
    d.RodzajRidoziz = QStringLiteral("POZ");
    d.OpisDokumentuKorygowanego = QStringLiteral("korekta w toku");
    d.KluczDokumentuKorygowanego = 77;
    return d;
}

class poczekalnia : public ::testing::Test {
protected:
    TymczasowyKatalog kat;
    fs::path roboczy = kat / "roboczy";
    fs::path dane = kat / "dane";
    fs::path plik;
    void SetUp() override
    {
        fs::create_directories(roboczy);
        fs::create_directories(dane / "poczekalnia3");
        plik = dane / "poczekalnia3" / "Faktura dla Hurtowni";
    }
};

}  // namespace

// Three lines, a payer, the JPK_FA data and a two-line note, byte for byte;
// the image is a table python3-dbfread reads with the same lines.
TEST_F(poczekalnia, ZlotyPlik)
{
    const fs::path wzorPlik = fs::path(TESSAVO_KATALOG_TESTU) / "dokument232.poczekalnia";
    const std::string bajty = ZawartoscPoczekalni(DokumentTestowy(), roboczy);
    if (qEnvironmentVariableIsSet("TESSAVO_ZAPISZ_WZORZEC")) Zapisz(wzorPlik, bajty);
    const std::string wzor = Czytaj(wzorPlik);
    ASSERT_FALSE(wzor.empty()) << wzorPlik;
    EXPECT_EQ(BezDatyObrazu(bajty, wzor), wzor);
    EXPECT_FALSE(fs::exists(roboczy / "pozycje.bfr")) << "the working image is removed after writing";

    const QStringList l = LinieTekstu(bajty);
    ASSERT_EQ(l.size(), 46);
    EXPECT_EQ(l.mid(0, 4), (QStringList{"232", "", "", "Hurtownia Świętokrzyska"}));
    EXPECT_EQ(l[12], "5260250995");
    EXPECT_EQ(l[16], "14");
    EXPECT_EQ(l.mid(18, 4), (QStringList{"1", "0", "1", "1"}));
    EXPECT_EQ(l[32], "46096");  // 15.03.2026 as days since 30.12.1899
    EXPECT_EQ(l[39], "KOREKTA");
    EXPECT_EQ(l.mid(43), (QStringList{"2", "Dziękujemy za zakupy.", "Termin dostawy: 3 dni"}));

    const fs::path obraz = kat / "obraz.dbf";
    Zapisz(obraz, Obraz(bajty));
    const QJsonArray r = CzytajPrzezDbfread(obraz);
    ASSERT_EQ(r.size(), 3);
    const QJsonObject p2 = r[1].toObject();
    EXPECT_EQ(p2["TOWAR1"].toString(), "Żółta łódź nr 2");
    EXPECT_EQ(p2["TOWAR3"].toString(), "ąęśćńó ĄĘŚĆŃÓ");
    EXPECT_EQ(p2["ILOSC"].toString(), "3.0000");
    EXPECT_EQ(p2["C_JEDN_NET"].toString(), "24.6912");
    EXPECT_EQ(p2["EWIDENCJA"].toString(), "T");
    EXPECT_EQ(p2["KODTOWARU"].toString(), "102");
    EXPECT_EQ(r[0].toObject()["UPUST"].toString(), "2.5000");
    EXPECT_EQ(r[2].toObject()["VAT"].toString(), "zw");
    EXPECT_EQ(r[2].toObject()["KODJPK"].toString(), "K_10");
}

// Parked and taken back: what the file carries replaces, the rest stays.
TEST_F(poczekalnia, ZapisIOdczytPrzenosiNiesioneWartosci)
{
    const Dokument zrodlo = DokumentTestowy();
    ZapiszDoPoczekalni(zrodlo, plik, roboczy);
    TrzymanieDokumentu t;
    const DokumentZPoczekalni z = PobierzZPoczekalni(plik, roboczy, t);
    EXPECT_EQ(z.Format, 232);
    EXPECT_TRUE(t.Trzyma());
    EXPECT_TRUE(fs::exists(plik)) << "the file stays in its room";

    const Dokument okno = DokumentOkna();
    Dokument d = okno;
    PrzeniesZPoczekalni(z, d);
    EXPECT_EQ(d.Pozycje, zrodlo.Pozycje);
    EXPECT_EQ(d.Dopisek, zrodlo.Dopisek);
    Dokument oczekiwany = okno;
    oczekiwany.Pozycje = zrodlo.Pozycje;
    oczekiwany.Dopisek = zrodlo.Dopisek;
    for (auto [c, z2] : {std::pair{&oczekiwany.Nabywca, &zrodlo.Nabywca}, std::pair{&oczekiwany.Platnik, &zrodlo.Platnik}}) {
        c->Nazwa1 = z2->Nazwa1;
        c->Nazwa2 = z2->Nazwa2;
        c->Nazwa3 = z2->Nazwa3;
        c->Adres = z2->Adres;
        c->NIP = z2->NIP;
    }
    for (auto p : {&Dokument::Znacznik, &Dokument::Waluta, &Dokument::Platnosc, &Dokument::OsobaUpowazniona,
                   &Dokument::P_19A, &Dokument::P_19B, &Dokument::P_19C, &Dokument::P_20A, &Dokument::P_20B,
                   &Dokument::P_21A, &Dokument::P_21B, &Dokument::P_21C, &Dokument::P_22B, &Dokument::P_22C,
                   &Dokument::P_106E_3A, &Dokument::RodzajRidoziz, &Dokument::PrzyczynaKorekty,
                   &Dokument::NrFaKorygowanej, &Dokument::OkresFaKorygowanej})
        oczekiwany.*p = zrodlo.*p;
    for (auto p : {&Dokument::P_16, &Dokument::P_17, &Dokument::P_18, &Dokument::P_19, &Dokument::P_20,
                   &Dokument::P_21, &Dokument::P_23, &Dokument::P_106E_2, &Dokument::P_106E_3})
        oczekiwany.*p = zrodlo.*p;
    oczekiwany.Dni = zrodlo.Dni;
    oczekiwany.P_22A = zrodlo.P_22A;
    oczekiwany.Zaplacono = Money();
    oczekiwany.OpisDokumentuKorygowanego.clear();
    oczekiwany.KluczDokumentuKorygowanego = 0;
    EXPECT_TRUE(d == oczekiwany);
    EXPECT_EQ(d.DataWystawienia, okno.DataWystawienia);
    EXPECT_EQ(d.Komentarz, okno.Komentarz);
    EXPECT_EQ(d.Nabywca.Nazwa4, okno.Nabywca.Nazwa4);
    EXPECT_EQ(d.Zaplacono, Money());
    EXPECT_TRUE(d.OpisDokumentuKorygowanego.isEmpty());
}

// The earlier form lacks lines 19-43: the line after 18 is the note count and
// the JPK_FA data of the window stay.
TEST_F(poczekalnia, Format231)
{
    const std::string nowy = ZawartoscPoczekalni(DokumentTestowy(), roboczy);
    QStringList l = LinieTekstu(nowy);
    l[0] = QStringLiteral("231");
    l.erase(l.begin() + 18, l.begin() + 43);
    ASSERT_EQ(l[18], "2");
    Zapisz(plik, ZLiniami(Obraz(nowy), l));

    TrzymanieDokumentu t;
    const DokumentZPoczekalni z = PobierzZPoczekalni(plik, roboczy, t);
    EXPECT_EQ(z.Format, 231);
    Dokument d = DokumentOkna();
    PrzeniesZPoczekalni(z, d);
    EXPECT_EQ(d.Pozycje, DokumentTestowy().Pozycje);
    EXPECT_EQ(d.Nabywca.Nazwa1, "Hurtownia Świętokrzyska");
    EXPECT_EQ(d.OsobaUpowazniona, "Józef Kęsik");
    EXPECT_EQ(d.Dopisek, DokumentTestowy().Dopisek);
    EXPECT_EQ(d.P_19A, "okno P_19A");
    EXPECT_EQ(d.P_22A, QDate(2025, 1, 2));
    EXPECT_EQ(d.RodzajRidoziz, "POZ");
    EXPECT_FALSE(d.P_16);
}

// No note: "0" on line 44 and nothing after; read back as an empty note.
TEST_F(poczekalnia, BezDopisku)
{
    Dokument zrodlo = DokumentTestowy();
    zrodlo.Dopisek.clear();
    const std::string b = ZawartoscPoczekalni(zrodlo, roboczy);
    const QStringList l = LinieTekstu(b);
    ASSERT_EQ(l.size(), 44);
    EXPECT_EQ(l[43], "0");
    Zapisz(plik, b);
    TrzymanieDokumentu t;
    Dokument d = DokumentOkna();
    PrzeniesZPoczekalni(PobierzZPoczekalni(plik, roboczy, t), d);
    EXPECT_TRUE(d.Dopisek.isEmpty());
}

TEST(poczekalnia_nazwy, PokojeINazwy)
{
    TymczasowyKatalog kat;
    fs::create_directories(kat / "poczekalnia");
    EXPECT_EQ(TekstPoczekalni(1), "");
    EXPECT_EQ(TekstPoczekalni(3), "3");
    // the folder start-up made, whatever its letter case
    EXPECT_EQ(KatalogPoczekalni(kat.sciezka(), 1), kat / "poczekalnia");
    EXPECT_EQ(KatalogPoczekalni(kat.sciezka(), 7), kat / "Poczekalnia7");

    struct Przypadek {
        QString nazwa, wynik;
    };
    const QString a247(247, u'a'), a248(248, u'a'), z124(124, u'ż');
    const Przypadek przypadki[] = {
        {"Faktura dla Kowalski", "Faktura dla Kowalski"},
        {"  Zażółć gęślą JAŹŃ 12  ", "Zażółć gęślą JAŹŃ 12"},
        {"a/b", ""},
        {"..", ""},
        {"a.b", ""},
        {"", ""},
        {"   ", ""},
        {"tab\tx", ""},
        {a247, a247},
        {a248, ""},
        {z124, ""},  // 248 bytes
        {QString(123, u'ż'), QString(123, u'ż')},
    };
    for (const Przypadek& p : przypadki)
        EXPECT_EQ(NazwaWPoczekalniPoprawiona(p.nazwa), p.wynik) << p.nazwa.left(20).toStdString();

    // the longest name is a file the room takes, with its hidden temporary file
    TymczasowyKatalog rob;
    ZapiszDoPoczekalni(DokumentWersji(1), kat / "poczekalnia" / a247.toStdString(), rob.sciezka());
    EXPECT_TRUE(fs::exists(kat / "poczekalnia" / a247.toStdString()));
}

// Parking over a document replaces it whole and leaves nothing else in the room.
TEST_F(poczekalnia, Nadpisanie)
{
    ZapiszDoPoczekalni(DokumentWersji(3), plik, roboczy);
    ZapiszDoPoczekalni(DokumentWersji(5), plik, roboczy);
    int pliki = 0;
    for (const auto& w : fs::directory_iterator(plik.parent_path())) {
        ++pliki;
        EXPECT_EQ(w.path().filename(), plik.filename());
    }
    EXPECT_EQ(pliki, 1);
    TrzymanieDokumentu t;
    const DokumentZPoczekalni z = PobierzZPoczekalni(plik, roboczy, t);
    EXPECT_EQ(z.Dane.Pozycje.size(), 5u);
    EXPECT_EQ(z.Dane.Nabywca.Nazwa1, "Wersja 5");
}

// A file that reads wrong anywhere is refused whole before anything is used:
// the message names the file and the fault, the lock held stays where it was.
TEST_F(poczekalnia, UszkodzonePlikiNicNieZmieniaja)
{
    const std::string dobry = ZawartoscPoczekalni(DokumentTestowy(), roboczy);
    const std::string obraz = Obraz(dobry);
    const QStringList linie = LinieTekstu(dobry);
    const auto zmien = [&](int nr, const QString& w) {
        QStringList l = linie;
        l[nr - 1] = w;
        return ZLiniami(obraz, l);
    };
    std::string zlaIlosc = obraz;
    const size_t ilosc = zlaIlosc.find("1.5000");  // ILOSC of the first line
    zlaIlosc.replace(ilosc, 6, "1,5abc");
    std::string bezKonca = obraz;
    bezKonca[608] = 'x';  // the byte that ends the field list
    std::string obcy = obraz;
    obcy.replace(obcy.find("TOWAR1"), 6, "NAZWA1");
    struct Przypadek {
        const char* opis;
        std::string bajty;
        QString blad;
    };
    const Przypadek przypadki[] = {
        {"empty", "", "za krótki"},
        {"five bytes", "00012", "za krótki"},
        {"length not digits", "00a123" + dobry.substr(6), "sześciu cyfr"},
        {"length with a blank", " 01234" + dobry.substr(6), "sześciu cyfr"},
        {"length past the end", "999999" + dobry.substr(6), "wykracza poza plik"},
        {"image not a table", ZLiniami(std::string(obraz.size(), 'x'), linie), "pozycje są niepełne"},
        {"image with no field list end", ZLiniami(bezKonca, linie), "pozycji nie można odczytać"},
        {"image cut short", ZLiniami(obraz.substr(0, obraz.size() - 400), linie), "pozycje są niepełne"},
        {"image of a header only", ZLiniami(obraz.substr(0, 20), linie), "pozycje są niepełne"},
        {"image of another layout", ZLiniami(obcy, linie), "nie są tabelą pozycji"},
        {"a quantity not a number", ZLiniami(zlaIlosc, linie), "pozycji nie można odczytać"},
        {"no text part", obraz.empty() ? "" : ZLiniami(obraz, {}), "brak części tekstowej"},
        {"232 with 43 lines", ZLiniami(obraz, linie.mid(0, 43)), "wymaga co najmniej 44"},
        {"231 with 18 lines", ZLiniami(obraz, QStringList{"231"} + linie.mid(1, 17)), "wymaga co najmniej 19"},
        {"format not a number", zmien(1, "23x"), "wiersz 1 nie jest liczbą"},
        {"term not a number", zmien(17, "14 dni"), "wiersz 17 nie jest liczbą"},
        {"P_22A not a number", zmien(33, "15.03.2026"), "wiersz 33 nie jest liczbą"},
        {"note count not a number", zmien(44, ""), "wiersz 44 nie jest liczbą"},
    };
    // this workstation holds another document; a refused take keeps that
    const fs::path inny = plik.parent_path() / "inny";
    ZapiszDoPoczekalni(DokumentWersji(1), inny, roboczy);
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.opis);
        Zapisz(plik, p.bajty);
        TrzymanieDokumentu t;
        (void)PobierzZPoczekalni(inny, roboczy, t);
        try {
            (void)PobierzZPoczekalni(plik, roboczy, t);
            ADD_FAILURE() << "taken";
        } catch (const DokumentZajety& e) {
            ADD_FAILURE() << e.what();
        } catch (const BladPoczekalni& e) {
            const QString w = QString::fromUtf8(e.what());
            EXPECT_TRUE(w.contains(QString::fromStdString(plik.string()))) << e.what();
            EXPECT_TRUE(w.contains(p.blad)) << e.what();
        }
        EXPECT_EQ(t.Plik(), inny);
        // the bad file is not held: another take sees the same fault, not a lock
        TrzymanieDokumentu t2;
        EXPECT_THROW(
            try { (void)PobierzZPoczekalni(plik, roboczy, t2); } catch (const DokumentZajety&) { throw 1; },
            BladPoczekalni);
    }
}

// A document whose lines table image would not fit the six digits is refused
// before anything is written; one just under the limit parks and reads back.
TEST_F(poczekalnia, ZaDuzyObraz)
{
    ZapiszDoPoczekalni(DokumentWersji(2), plik, roboczy);
    const std::string przed = Czytaj(plik);
    // 609 bytes of header, 309 a record, the end byte
    Dokument d;
    d.Pozycje.assign(3234, PozycjaTestowa(1));
    ZapiszDoPoczekalni(d, plik, roboczy);
    EXPECT_EQ(std::stoul(Czytaj(plik).substr(0, 6)), 999916u);
    TrzymanieDokumentu t;
    EXPECT_EQ(PobierzZPoczekalni(plik, roboczy, t).Dane.Pozycje.size(), 3234u);
    t.Zwolnij();

    ZapiszDoPoczekalni(DokumentWersji(2), plik, roboczy);
    d.Pozycje.push_back(PozycjaTestowa(2));
    try {
        ZapiszDoPoczekalni(d, plik, roboczy);
        ADD_FAILURE() << "parked";
    } catch (const BladPoczekalni& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("1000225 bajtów"))) << e.what();
    }
    EXPECT_EQ(Czytaj(plik), przed);
    int pliki = 0;
    for ([[maybe_unused]] const auto& w : fs::directory_iterator(plik.parent_path())) ++pliki;
    EXPECT_EQ(pliki, 1) << "no temporary file left";
}

// One holder at a time; the lock is on the open file, so two holders in one
// process stand for two workstations.
TEST_F(poczekalnia, TrzymanyDokumentNieJestWydawanyDrugiemu)
{
    const fs::path drugi = plik.parent_path() / "drugi";
    ZapiszDoPoczekalni(DokumentWersji(3), plik, roboczy);
    ZapiszDoPoczekalni(DokumentWersji(5), drugi, roboczy);
    TrzymanieDokumentu a, b;
    (void)PobierzZPoczekalni(plik, roboczy, a);
    (void)PobierzZPoczekalni(plik, roboczy, a);  // its own again: still held, no conflict with itself
    EXPECT_EQ(a.Plik(), plik);
    (void)PobierzZPoczekalni(drugi, roboczy, b);
    try {
        (void)PobierzZPoczekalni(plik, roboczy, b);
        ADD_FAILURE() << "taken twice";
    } catch (const DokumentZajety& e) {
        EXPECT_STREQ(e.what(), "Dokument o nazwie: Faktura dla Hurtowni jest w tej chwili otwarty na innym stanowisku.");
    }
    EXPECT_EQ(b.Plik(), drugi);
    // a takes the other document: the first is free for b
    EXPECT_THROW((void)PobierzZPoczekalni(drugi, roboczy, a), DokumentZajety);
    b.Zwolnij();
    (void)PobierzZPoczekalni(drugi, roboczy, a);
    EXPECT_EQ(a.Plik(), drugi);
    EXPECT_EQ(PobierzZPoczekalni(plik, roboczy, b).Dane.Pozycje.size(), 3u);
}

namespace {

// A helper workstation process driven line by line.
class Stanowisko {
public:
    Stanowisko(const fs::path& plik, const fs::path& roboczy, const QStringList& reszta = {})
    {
        fs::create_directories(roboczy);
        p_.setProgram(QStringLiteral(TESSAVO_POMOCNIK_POCZEKALNI));
        p_.setArguments(QStringList{QString::fromStdString(plik.string()), QString::fromStdString(roboczy.string())}
                        + reszta);
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start();
        EXPECT_TRUE(p_.waitForStarted(10000));
    }
    ~Stanowisko()
    {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(10000);
        }
    }
    void Wyslij(const char* polecenie)
    {
        p_.write(polecenie);
        p_.write("\n");
        p_.waitForBytesWritten(10000);
    }
    QString Odpowiedz(int ms = 60000)
    {
        while (!p_.canReadLine())
            if (!p_.waitForReadyRead(ms)) return QStringLiteral("(brak odpowiedzi)");
        return QString::fromUtf8(p_.readLine()).trimmed();
    }
    QString Polecenie(const char* polecenie)
    {
        Wyslij(polecenie);
        return Odpowiedz();
    }
    QProcess& proces() { return p_; }

private:
    QProcess p_;
};

}  // namespace

// Two workstations take one document at once: one gets it, the other is told
// and gets it once the first lets it go.
TEST_F(poczekalnia, DwaStanowiskaNaRaz)
{
    ZapiszDoPoczekalni(DokumentWersji(3), plik, roboczy);
    for (int runda = 0; runda < 5; ++runda) {
        SCOPED_TRACE(runda);
        Stanowisko a(plik, kat / "a"), b(plik, kat / "b");
        a.Wyslij("bierz");
        b.Wyslij("bierz");
        const QString oa = a.Odpowiedz(), ob = b.Odpowiedz();
        const QStringList odp{oa, ob};
        ASSERT_EQ(odp.count(QStringLiteral("WZIETY 3 Wersja 3")), 1) << oa.toStdString() << " / " << ob.toStdString();
        ASSERT_EQ(odp.count(QStringLiteral("ZAJETY")), 1);
        Stanowisko& trzyma = oa == QStringLiteral("ZAJETY") ? b : a;
        Stanowisko& czeka = oa == QStringLiteral("ZAJETY") ? a : b;
        EXPECT_EQ(czeka.Polecenie("bierz"), "ZAJETY");
        EXPECT_EQ(trzyma.Polecenie("zwolnij"), "ZWOLNIONY");
        EXPECT_EQ(czeka.Polecenie("bierz"), "WZIETY 3 Wersja 3");
        EXPECT_EQ(trzyma.Polecenie("bierz"), "ZAJETY");
    }
}

// A holder that dies lets the document go with it.
TEST_F(poczekalnia, ZabityTrzymajacyZwalnia)
{
    ZapiszDoPoczekalni(DokumentWersji(3), plik, roboczy);
    Stanowisko a(plik, kat / "a");
    ASSERT_EQ(a.Polecenie("bierz"), "WZIETY 3 Wersja 3");
    TrzymanieDokumentu t;
    EXPECT_THROW((void)PobierzZPoczekalni(plik, roboczy, t), DokumentZajety);
    a.proces().kill();
    ASSERT_TRUE(a.proces().waitForFinished(10000));
    EXPECT_EQ(PobierzZPoczekalni(plik, roboczy, t).Dane.Pozycje.size(), 3u);
}

// A workstation parks the document again and again while another takes it:
// every take gets one whole version, never a mix or half a file.
TEST_F(poczekalnia, PonowneParkowaniaPodczasPobieran)
{
    ZapiszDoPoczekalni(DokumentWersji(3), plik, roboczy);
    Stanowisko parkuje(plik, kat / "p", {QStringLiteral("parkuj"), QStringLiteral("100")});
    ASSERT_EQ(parkuje.Odpowiedz(), "START");
    std::map<size_t, int> wersje;
    TrzymanieDokumentu t;
    for (int i = 0; i < 100; ++i) {
        const DokumentZPoczekalni z = PobierzZPoczekalni(plik, roboczy, t);
        const size_t n = z.Dane.Pozycje.size();
        ASSERT_TRUE(n == 3 || n == 5) << n;
        const Dokument w = DokumentWersji(static_cast<int>(n));
        ASSERT_EQ(z.Dane.Pozycje, w.Pozycje);
        ASSERT_EQ(z.Dane.Dopisek, w.Dopisek);
        ASSERT_EQ(z.Dane.Nabywca.Nazwa1, w.Nabywca.Nazwa1);
        ++wersje[n];
    }
    EXPECT_EQ(parkuje.Odpowiedz(), "KONIEC");
    ASSERT_TRUE(parkuje.proces().waitForFinished(60000));
    EXPECT_EQ(parkuje.proces().exitCode(), 0);
    std::cout << "takes: " << wersje[3] << " of 3 lines, " << wersje[5] << " of 5 lines" << std::endl;
}
