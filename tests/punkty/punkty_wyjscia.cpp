// The outputs at every write point: the JPK input files of the JPK_V7 and the
// JPK_FA preparation, a converter's XML with its carry-over, the DBF and the
// spreadsheet export of a small view, and the settings saved on confirm. Each
// output is whole, as before or as after; what a stopped run left beside it is
// gone once the program has run again (its next write of that output removes
// leftovers no live process holds, after a minute); the data it was made from
// is unchanged.
#include "Punkty.h"

#include "PunktyZapisu.h"
#include "TymczasowyKatalog.h"

#include "../register/jpk/RokWzorcowyJpk.h"
#include "../register/jpkfa/RokJpkFa24.h"

// the converter's JpkFa.h, not the register's of the same name
#include "../../converters/JpkFa.h"

#include "EksportRejestru.h"
#include "Formularze.h"
#include "JpkFaWejscie.h"
#include "JpkVatWejscie.h"
#include "Katalogi.h"
#include "Pliki.h"
#include "RokRejestru.h"
#include "Ustawienia.h"
#include "Zadanie.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;
namespace kw = tessavo::konwertery;

namespace punkty {
namespace {

// ---- what the outputs share -------------------------------------------------------------------

// A restart comes later: leftovers of the stopped run are a few minutes old.
void Postarz(const fs::path& folder)
{
    if (!fs::exists(folder)) return;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".tmp") != std::string::npos)
            fs::last_write_time(e.path(), fs::last_write_time(e.path()) - std::chrono::minutes(3));
}

// No file a run keeps beside an output while it writes (a temporary file, an
// earlier file kept aside) is left.
void BezPozostawionych(std::initializer_list<fs::path> foldery)
{
    for (const fs::path& f : foldery) {
        if (!fs::exists(f)) continue;
        for (const auto& e : fs::directory_iterator(f)) {
            const std::string n = e.path().filename().string();
            for (const char* slad : {".tmp", ".old", ".~"})
                EXPECT_EQ(n.find(slad), std::string::npos) << "pozostawiony " << e.path();
        }
    }
}

// A DBF file's bytes without its date of last change (a run past midnight).
std::string Dbf(const fs::path& p)
{
    std::string b = Tresc(p);
    if (b.size() > 4) b.replace(1, 3, 3, '\0');
    return b;
}

void Dodaj(Obraz& o, const std::string& nazwa, const fs::path& p, bool dbf = false)
{
    if (fs::exists(p)) o[nazwa] = dbf ? Dbf(p) : Tresc(p);
}

// Runs `f` in `folder` (line 1 of the JPK input names the XML relative to it,
// so that every copy of the data writes its own).
template <class F>
auto WKatalogu(const fs::path& folder, F&& f)
{
    struct Powrot {
        fs::path stary = fs::current_path();
        ~Powrot() { fs::current_path(stary); }
    } powrot;
    fs::current_path(folder);
    return f();
}

const char* const XmlV7 = "wyjscie/JPK.xml";
const char* const XmlFa = "wyjscie/JPKFA.xml";

// The JPK input set as a converter reads it: the header and every table, or
// nothing without the header (the converters refuse to run then).
void ZestawWejscia(Obraz& o, const Instalacja& i, const QString& naglowek, std::initializer_list<QString> tabele)
{
    const fs::path h = i.dane / naglowek.toStdString();
    if (!fs::exists(h)) return;
    std::string z = Tresc(h);
    for (const QString& t : tabele) {
        const fs::path p = i.dane / t.toStdString();
        z += "\n" + t.toStdString() + ": " + (fs::exists(p) ? Dbf(p) : std::string("<brak>"));
    }
    o["wejście " + naglowek.toStdString()] = z;
}

// What the next run of a JPK preparation does first, and the user's next run
// when the set has no header: the converter refuses it, the month is prepared again.
void WznowWejscie(Instalacja& i, const QString& naglowek, std::initializer_list<QString> tabele,
                  kw::RodzajFormularza konwerter, const std::function<void(Instalacja&)>& przygotujZnow)
{
    i.Ustaw();
    Postarz(i.dane);
    tessavo::pliki::usunPozostawione(i.dane / naglowek.toStdString());
    for (const QString& n : tabele) tessavo::pliki::usunPozostawione(i.dane / n.toStdString());
    if (fs::exists(i.dane / naglowek.toStdString())) return;
    const std::unique_ptr<kw::Zadanie> z = konwerter == kw::RodzajFormularza::JpkFa4 ? kw::UtworzZadanieJpkFa(konwerter)
                                                                                   : kw::UtworzZadanieJpkV7(konwerter);
    const kw::WynikZadania w = WKatalogu(i.korzen, [&] { return z->Wykonaj(i.dane); });
    EXPECT_FALSE(w.zapisany) << "konwerter przyjął zestaw bez nagłówka";
    przygotujZnow(i);
}

// ---- JPK_V7 input -----------------------------------------------------------------------------

const int RokV7 = 2022;

DaneWejsciaJPK DaneV7(const Instalacja& i)
{
    DaneWejsciaJPK d;
    d.Podatnik = wzorzecjpk::Podatnik();
    d.Podatnik.KodUrzedu = QStringLiteral("1471");
    d.KatalogKontrahentow = i.u.KatalogDanych;
    return d;
}

std::string PrzygotujV7(Instalacja& i, int miesiac)
{
    const WynikWejsciaJPK w = UtworzWejscieJPKVAT(i.u, RokV7, miesiac, QStringLiteral("telmarim2"),
                                                  QString::fromLatin1(XmlV7), DaneV7(i));
    std::string uwagi;
    for (const KomunikatJPK& k : w.Komunikaty) uwagi += k.Tekst.toStdString() + "\n";
    return uwagi;
}

wzorzecjpk::Wpis Sprzedaz(int64_t klucz, const char* netto)
{
    return {.klucz = klucz, .miesiac = int(klucz / 100000000), .dzien = int(klucz / 1000000 % 100),
            .numerfakt = "FV", .gtu = "0", .pozycje = {{.netto = netto}}};
}

wzorzecjpk::Wpis Zakup(int64_t klucz, const char* netto)
{
    wzorzecjpk::Wpis w = Sprzedaz(klucz, netto);
    w.numerfakt = "Z";
    w.waluta = "***";
    w.pozycje = {{.kod = "K_42", .netto = netto}};
    return w;
}

// February with a sale and a purchase, March with two sales.
void RejestrV7(Instalacja& i)
{
    fs::create_directories(i.korzen / "wyjscie");
    wzorzecjpk::UtworzRejestr(i.dane);
    for (const wzorzecjpk::Wpis& w : {Sprzedaz(201090001, "100"), Zakup(202090002, "1000"), Sprzedaz(301090003, "200"),
                                      Sprzedaz(302090004, "50")})
        wzorzecjpk::Dodaj(i.dane, w);
}

Obraz ObrazV7(Instalacja& i, bool sprawdz)
{
    Obraz o = ObrazRejestru(i, RokV7, sprawdz);
    ZestawWejscia(o, i, PlikNaglowkaJPKVAT, {TabelaSprzedazyJPKVAT, TabelaZakupowJPKVAT});
    for (const QString& r : {RaportBledowJPKVAT, RaportOstrzezenJPKVAT})
        Dodaj(o, "raport " + r.toStdString(), i.roboczy / r.toStdString());
    return o;
}

// The earlier set is February's, with a purchase table that March has not.
Operacja WejscieJpkV7()
{
    Operacja o;
    o.nazwa = "WejscieJpkV7";
    o.przygotuj = [](Instalacja& i) {
        RejestrV7(i);
        PrzygotujV7(i, 2);
    };
    o.wykonaj = [](Instalacja& i) { return PrzygotujV7(i, 3); };
    o.wznow = [](Instalacja& i) {
        WznowWejscie(i, PlikNaglowkaJPKVAT, {TabelaSprzedazyJPKVAT, TabelaZakupowJPKVAT}, kw::RodzajFormularza::JpkV7M2,
                     [](Instalacja& j) { PrzygotujV7(j, 3); });
    };
    o.obraz = ObrazV7;
    o.sprawdz = [](Instalacja& i) { BezPozostawionych({i.dane, i.roboczy}); };
    return o;
}

// ---- JPK_FA input -----------------------------------------------------------------------------

std::string PrzygotujFa(Instalacja& i, int miesiac)
{
    ParametryJPKFA p;
    p.Rok = 2024;
    p.Miesiac = miesiac;
    p.PlikJPKFA = QString::fromLatin1(XmlFa);
    p.Podatnik = jpkfa24::Podatnik();
    const WynikJPKFA w = UtworzWejscieJPKFA(i.u, p, [](const QString& pytanie) -> QString {
        ADD_FAILURE() << "pytanie o kraj: " << pytanie.toStdString();
        return {};
    });
    return w.Bledy.join(u'\n').toStdString();
}

Operacja WejscieJpkFa()
{
    Operacja o;
    o.nazwa = "WejscieJpkFa";
    o.przygotuj = [](Instalacja& i) {
        jpkfa24::UtworzTabele(i.dane);
        jpkfa24::Dodaj(i.dane, {.klucz = 228100000, .miesiac = 2, .dzien = 28, .numerfakt = "FV 1/02/2024", .pola = {}, .pozycje = {{}}});
        jpkfa24::Dodaj(i.dane, {.klucz = 301100000, .dzien = 1, .numerfakt = "FV 1/03/2024",
                                .pola = jpkfa24::Netto("NETTO_23", "300"), .pozycje = {{}, {.towar = "Drugi", .netto = "200"}}});
        jpkfa24::Dodaj(i.dane, {.klucz = 302100000, .dzien = 2, .numerfakt = "FV 2/03/2024", .pola = {}, .pozycje = {{.vat = "8"}}});
        PrzygotujFa(i, 2);
    };
    o.wykonaj = [](Instalacja& i) { return PrzygotujFa(i, 3); };
    o.wznow = [](Instalacja& i) {
        WznowWejscie(i, PlikNaglowkaJPKFA, {TabelaFakturJPKFA, TabelaWierszyJPKFA}, kw::RodzajFormularza::JpkFa4,
                     [](Instalacja& j) { PrzygotujFa(j, 3); });
    };
    o.obraz = [](Instalacja& i, bool sprawdz) {
        Obraz w = ObrazRejestru(i, 2024, sprawdz);
        ZestawWejscia(w, i, PlikNaglowkaJPKFA, {TabelaFakturJPKFA, TabelaWierszyJPKFA});
        Dodaj(w, "raport", i.roboczy / RaportBledowJPKFA.toStdString());
        return w;
    };
    o.sprawdz = [](Instalacja& i) { BezPozostawionych({i.dane, i.roboczy}); };
    return o;
}

// ---- a converter's XML and carry-over -----------------------------------------------------------

std::string Konwertuj(Instalacja& i)
{
    const std::unique_ptr<kw::Zadanie> z = kw::UtworzZadanieJpkV7(kw::RodzajFormularza::JpkV7M2);
    z->ustawZegar([] { return std::chrono::system_clock::time_point(std::chrono::seconds(1650000000)); });
    const kw::WynikZadania w = WKatalogu(i.korzen, [&] { return z->Wykonaj(i.dane); });
    std::string powody;
    for (const std::string& p : w.powody) powody += p + "\n";
    if (!w.zapisany) throw std::runtime_error(powody);
    return powody;
}

// The file xmllint accepts against the form's schema; each content once.
void SprawdzSchemat(const fs::path& xml)
{
    static std::set<std::string> sprawdzone;
    const std::string tresc = Tresc(xml);
    if (!sprawdzone.insert(tresc).second) return;
    const char* xsd = std::getenv("TESSAVO_XSD_DIR");
    ASSERT_NE(xsd, nullptr) << "TESSAVO_XSD_DIR";
    const kw::OpisFormularza& f = kw::Formularz(kw::RodzajFormularza::JpkV7M2);
    QProcess x;
    x.start(QStringLiteral("xmllint"),
            {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
             QString::fromStdString((fs::path(xsd) / std::string(f.katalogXsd) / std::string(f.plikXsd)).string()),
             QString::fromStdString(xml.string())});
    ASSERT_TRUE(x.waitForFinished(60000));
    EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().toStdString();
}

// March of the earlier run has one purchase, the new input two: another
// carry-over. The XML and the carry-over are one set; the input stays.
Operacja KonwerterJpkV7M()
{
    Operacja o;
    o.nazwa = "KonwerterJpkV7M";
    o.przygotuj = [](Instalacja& i) {
        fs::create_directories(i.korzen / "wyjscie");
        wzorzecjpk::UtworzRejestr(i.dane);
        for (const wzorzecjpk::Wpis& w : {Sprzedaz(301090001, "100"), Zakup(302090002, "1000")}) wzorzecjpk::Dodaj(i.dane, w);
        PrzygotujV7(i, 3);
        Konwertuj(i);
        wzorzecjpk::Dodaj(i.dane, Zakup(303090003, "500"));
        PrzygotujV7(i, 3);
    };
    o.wykonaj = Konwertuj;
    o.wznow = [](Instalacja& i) {
        i.Ustaw();
        const fs::path xml = i.korzen / XmlV7;
        Postarz(xml.parent_path());
        Postarz(i.dane);
        // what the next run does before it writes each
        tessavo::pliki::usunPozostawione(xml);
        tessavo::pliki::usunPozostawione(i.dane / "202203.zwr");
        // no XML: the user, told of no file, runs it again
        if (!fs::exists(xml)) Konwertuj(i);
    };
    o.obraz = [](Instalacja& i, bool) {
        Obraz w;
        Dodaj(w, "XML", i.korzen / XmlV7);
        Dodaj(w, "przeniesienie", i.dane / "202203.zwr");
        Dodaj(w, "wejście nagłówek", i.dane / PlikNaglowkaJPKVAT.toStdString());
        Dodaj(w, "wejście sprzedaż", i.dane / TabelaSprzedazyJPKVAT.toStdString(), true);
        Dodaj(w, "wejście zakupy", i.dane / TabelaZakupowJPKVAT.toStdString(), true);
        return w;
    };
    o.grupa = [](const std::string& n) { return n == "XML" || n == "przeniesienie" ? std::string("wynik") : std::string(); };
    o.sprawdz = [](Instalacja& i) {
        BezPozostawionych({i.korzen / "wyjscie", i.dane});
        if (fs::exists(i.korzen / XmlV7)) SprawdzSchemat(i.korzen / XmlV7);
    };
    return o;
}

// ---- the register's exports of a view -------------------------------------------------------------

fs::path CelDbf(const Instalacja& i) { return i.korzen / "Dokumenty" / NazwaEksportuDbf(QStringLiteral("marzec"), RokV7).toStdString(); }
fs::path CelXls(const Instalacja& i) { return i.roboczy / NazwaEksportuXls.toStdString(); }

// The view of March as the register window shows it.
template <class F>
void ZWidoku(Instalacja& i, F&& f)
{
    RokRejestru r(i.u, RokV7);
    r.OtworzRok(RokV7);
    WidokRejestru w(r);
    w.FiltrujMiesiac(3, false);
    f(ZrodloZWidoku(i.u, w, RokV7));
}

void EksportDbf(Instalacja& i)
{
    ZWidoku(i, [&](const ZrodloEksportu& z) {
        ZapiszEksportDbf(i.u, z, CelDbf(i), true, [](const QString& s) { return s; });
    });
}

void EksportXls(Instalacja& i)
{
    ZWidoku(i, [&](const ZrodloEksportu& z) { ZapiszEksportXls(i.u, z, CelXls(i)); });
}

// Both earlier exports of one document; the view now has two.
void RejestrEksportu(Instalacja& i)
{
    fs::create_directories(i.korzen / "Dokumenty");
    wzorzecjpk::UtworzRejestr(i.dane);
    wzorzecjpk::Dodaj(i.dane, Sprzedaz(301090001, "100"));
    EksportDbf(i);
    EksportXls(i);
    wzorzecjpk::Dodaj(i.dane, Sprzedaz(302090002, "50"));
}

Operacja Eksport(std::string nazwa, void (*eksport)(Instalacja&), fs::path (*cel)(const Instalacja&),
                 void (*usunPozostawione)(const fs::path& cel))
{
    Operacja o;
    o.nazwa = std::move(nazwa);
    o.przygotuj = RejestrEksportu;
    o.wykonaj = [eksport](Instalacja& i) {
        eksport(i);
        return std::string();
    };
    o.wznow = [cel, usunPozostawione](Instalacja& i) {
        i.Ustaw();
        Postarz(cel(i).parent_path());
        usunPozostawione(cel(i));
    };
    o.obraz = [cel](Instalacja& i, bool sprawdz) {
        Obraz w = ObrazRejestru(i, RokV7, sprawdz);
        Dodaj(w, "eksport", cel(i), cel(i).extension() == ".dbf");
        return w;
    };
    o.sprawdz = [cel](Instalacja& i) { BezPozostawionych({cel(i).parent_path()}); };
    return o;
}

// ---- settings saved on confirm -------------------------------------------------------------------

// What the settings dialog's confirm writes: the workstation's file, then the shared one.
std::string ZapiszPotwierdzone(const TUstawienia& u)
{
    std::string bledy;
    try {
        ZapiszUstawieniaLokalne(u, PlikUstawienLokalnych());
    } catch (const std::exception& e) {
        bledy += e.what();
    }
    try {
        TUstawienia w = u;
        ZapiszUstawienia(w, PlikUstawien());
    } catch (const std::exception& e) {
        bledy += e.what();
    }
    return bledy;
}

// Each file whole, as before or as after; the two are no set (each is
// written on its own, the shared one key by key).
Operacja ZapisUstawien()
{
    Operacja o;
    o.nazwa = "ZapisUstawien";
    o.przygotuj = [](Instalacja&) { ZapiszPotwierdzone(TUstawienia{}); };
    o.wykonaj = [](Instalacja&) {
        TUstawienia u;
        CzytajUstawienia(u, PlikUstawien());
        CzytajUstawieniaLokalne(u, PlikUstawienLokalnych());
        u.Wspolne.NazwaRidoziz = QStringLiteral("Rachunek");
        u.Lokalne.IloscKopii = 3;
        return ZapiszPotwierdzone(u);
    };
    o.wznow = [](Instalacja& i) {
        i.Ustaw();
        Postarz(i.program);
        Postarz(i.roboczy);
        // the next save of each, at the latest the program's close, does it first
        tessavo::pliki::usunPozostawione(PlikUstawien().toStdString());
        tessavo::pliki::usunPozostawione(PlikUstawienLokalnych().toStdString());
    };
    o.obraz = [](Instalacja& i, bool) {
        Obraz w;
        Dodaj(w, "CONFIG.INI wspólny", i.program / "CONFIG.INI");
        Dodaj(w, "CONFIG.INI stanowiska", i.roboczy / "CONFIG.INI");
        return w;
    };
    o.sprawdz = [](Instalacja& i) { BezPozostawionych({i.program, i.roboczy}); };
    return o;
}

std::vector<Operacja> Operacje()
{
    return {WejscieJpkV7(),
            WejscieJpkFa(),
            KonwerterJpkV7M(),
            Eksport("EksportDbf", EksportDbf, CelDbf,
                    [](const fs::path& cel) { UsunPozostawioneEksporty(cel.parent_path()); }),
            Eksport("EksportXls", EksportXls, CelXls, [](const fs::path& cel) { tessavo::pliki::usunPozostawione(cel); }),
            ZapisUstawien()};
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Wyjscia, PunktyZapisu, ::testing::ValuesIn(Operacje()), NazwaOperacji);

// Write, sync, then rename: no file is written since its last sync when a
// rename puts a file in place (the rename could reach the disk before the
// bytes, and a crash then leaves an empty or cut file under the output's name).
class UtrwaloneZanimNaMiejscu : public ::testing::TestWithParam<Operacja> {};

TEST_P(UtrwaloneZanimNaMiejscu, KazdyZapisanyPlikUtrwalonyPrzedZmianaNazwy)
{
    const Operacja& op = GetParam();
    TymczasowyKatalog tmp;
    Instalacja i(tmp / "i");
    i.Ustaw();
    op.przygotuj(i);
    std::vector<std::string> opisy;
    ASSERT_GT(PoliczWDziecku([&] { op.wykonaj(i); }, &opisy), 0);
    std::set<std::string> nieutrwalone;
    std::map<std::string, std::string> bledy;  // file -> the rename it came before
    for (const std::string& o : opisy) {
        const size_t spacja = o.find(' ');
        const std::string co = o.substr(0, spacja), plik = o.substr(spacja + 1);
        if (co == "write" || co == "pwrite" || co == "writev" || co == "ftruncate" || co == "copy_file_range"
            || co == "sendfile") {
            nieutrwalone.insert(plik);
        } else if (co == "fsync" || co == "fdatasync") {
            nieutrwalone.erase(plik);
        } else if (co == "rename") {
            for (const std::string& n : nieutrwalone) bledy.emplace(n, plik);
        } else if (co == "unlink" || co == "remove") {
            // a temporary file thrown away never takes an output's place
            nieutrwalone.erase(plik);
            bledy.erase(plik);
        }
    }
    for (const auto& [n, cel] : bledy) ADD_FAILURE() << "zmiana nazwy na " << cel << " przed utrwaleniem " << n;
}

INSTANTIATE_TEST_SUITE_P(Wyjscia, UtrwaloneZanimNaMiejscu, ::testing::ValuesIn(Operacje()), NazwaOperacji);

}  // namespace punkty
