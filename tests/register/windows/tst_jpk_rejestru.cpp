// The JPK command end to end with scripted answers: the dialog, the month's
// converter input, the report questions and the converter (a script standing
// in for it) started with the data folder; the data-folder lock held until
// the converter ends, also against a second process; and the converter
// update from a local server, kept only with a valid signature.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "../../ridoziz/core/gus/SerwerHttp.h"
#include "OknaJpk.h"

#include "Cp1250.h"
#include "JpkRejestru.h"
#include "JpkVatWejscie.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "Powloka.h"
#include "SzablonyProgramu.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"
#include "UslugiRejestru.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <sodium.h>

#include <fstream>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

// Stands in for a converter: records its arguments, waits while the data
// folder holds "czekaj" (at most 30 s), then writes line 21 (the month) of
// JPKVAT.txt to the XML path of line 1 and leaves "koniec".
const char* SkryptKonwertera = R"(#!/bin/sh
d="$1"
printf '%s\n' "$@" > "$d/argumenty"
n=0
while [ -e "$d/czekaj" ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done
plik=$(sed -n '1p' "$d/JPKVAT.txt" | tr -d '\r')
m=$(sed -n '21p' "$d/JPKVAT.txt" | tr -d '\r')
printf '<m>%s</m>' "$m" > "$plik.tmp" && mv "$plik.tmp" "$plik"
touch "$d/koniec"
)";

// The program folder with the templates and the stand-in converter, data and
// working folders, a 2022 register; the folder globals point at them.
struct Instalacja {
    Instalacja()
    {
        program = tmp / "program";
        dane = tmp / "dane";
        roboczy = tmp / "rob";
        jpk = tmp / "jpk";
        UtworzSzablony(program);
        for (const fs::path& p : {dane, roboczy, jpk}) fs::create_directories(p);
        Zapisz(program / "telmarim2", SkryptKonwertera);
        fs::permissions(program / "telmarim2", fs::perms::owner_all, fs::perm_options::add);
        Ustaw();
        xb::Tabela::utworz(dane / "N_reje22.dbf", xb::ukladRejestru());
        xb::Tabela::utworz(dane / "P_reje22.dbf", xb::ukladPozycji());
    }
    ~Instalacja() { WyczyscKatalogi(); }
    void Ustaw() const
    {
        UstawKatalogi(program, dane, roboczy, jpk);
        TUstawieniaJPK& p = Ustawienia.JPK;
        p.NIP = QStringLiteral("5260250274");
        p.PelnaNazwa = QStringLiteral("Usługi Żółw Sp. z o.o.");
        p.OsobaNiefizyczna = true;
        p.KodKraju = QStringLiteral("PL");
        p.KodUrzedu = QStringLiteral("1008");
        p.Email = QStringLiteral("biuro@zolw.pl");
    }
    // One sales entry of the month with an item coded K_19; `gtu` empty gives the warning report.
    void Wpis(int64_t klucz, int miesiac, const char* numer, const char* gtu = "0000000000000") const
    {
        {
            auto t = xb::Tabela::otworz(dane, "N_reje22.dbf", xb::Tryb::Wspolny, &xb::tagiRejestru());
            t.dopisz();
            t.ustawCalkowita("KLUCZ", klucz);
            t.ustawCalkowita("NUMER", klucz % 1000);
            t.ustawTekst("NUMERFAKT", numer);
            t.ustawCalkowita("MIESIAC", miesiac);
            t.ustawCalkowita("DZIEN", 2);
            t.ustawDate("DATASPRZ", xb::Data(2022, miesiac, 2));
            t.ustawTekst("NAZWA1", "Piekarnia Żak");
            t.ustawTekst("ADRES", "Łódź");
            t.ustawTekst("NIP", "7773322110");
            t.ustawTekst("KODYGTU", gtu);
            t.zatwierdz();
        }
        auto p = xb::Tabela::otworz(dane, "P_reje22.dbf", xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru());
        p.dopisz();
        p.ustawCalkowita("DO_KLUCZ", klucz);
        p.ustawTekst("KODJPK", "K_19");
        p.ustawPieniadze("WNETTO", *Money::parse("100"));
        p.ustawTekst("VAT", "23");
        p.ustawTekst("TOWAR1", "Chleb");
        p.ustawLiczbe("ILOSC", 1);
        p.zatwierdz();
    }
    QStringList Naglowek() const { return Linie(dane / "JPKVAT.txt"); }

    TymczasowyKatalog tmp;
    fs::path program, dane, roboczy, jpk;
};

UslugiJPK UslugiTestu()
{
    UslugiJPK u;
    u.Dzis = [] { return QDate(2022, 4, 20); };
    return u;
}

// The dialog of the next JPK command: `przycisk` clicked after `akcja`.
void Dialog(NagrywaneKomunikaty& k, const char* przycisk, std::function<void(QDialog&)> akcja = {})
{
    k.ObsluzOkno([przycisk, akcja](QDialog& d) {
        if (akcja) akcja(d);
        d.findChild<QPushButton*>(QString::fromLatin1(przycisk))->click();
    });
}

// The taxpayer's address that JPK_FA requires, typed into the dialog.
void AdresJpkFa(QDialog& d)
{
    d.findChild<QComboBox*>(QStringLiteral("cbWojewodztwo"))->setEditText(QStringLiteral("łódzkie"));
    for (const auto& [pole, tekst] : {std::pair{"edtPowiat", "Łódź"}, {"edtGmina", "Łódź"}, {"edtNrDomu", "10"},
                                      {"edtMiejscowosc", "Łódź"}, {"edtKodPocztowy", "90-001"}})
        d.findChild<QLineEdit*>(QString::fromLatin1(pole))->setText(QString::fromUtf8(tekst));
}

QStringList Teksty(const NagrywaneKomunikaty& k)
{
    QStringList t;
    for (const auto& w : k.wywolania()) t << w.tekst;
    return t;
}

// ---- update ----

struct Klucze {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    explicit Klucze(unsigned char ziarno)
    {
        unsigned char seed[crypto_sign_SEEDBYTES];
        std::fill(std::begin(seed), std::end(seed), ziarno);
        crypto_sign_seed_keypair(pk, sk, seed);
    }
    QString Publiczny() const
    {
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toHex());
    }
    std::string Podpis(const std::string& dane) const
    {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(dane.data()), dane.size(), sk);
        return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
    }
};

std::string Program(size_t rozmiar, char znak)
{
    std::string s = "#!/bin/sh\n";
    s.resize(rozmiar, znak);
    return s;
}

const std::string StaryKonwerter = "#!/bin/sh\necho stary\n";

}  // namespace

class TestJpkRejestru : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    void aktualizacja_data()
    {
        QTest::addColumn<int>("przypadek");
        QTest::addColumn<bool>("sukces");
        QTest::newRow("podpisany") << 0 << true;
        QTest::newRow("bez podpisu") << 1 << false;
        QTest::newRow("obcy klucz") << 2 << false;
        QTest::newRow("podpis innego pliku") << 3 << false;
        QTest::newRow("mały, podpisany") << 4 << true;
        QTest::newRow("nieudana podmiana") << 5 << false;
        QTest::newRow("przerwany") << 6 << false;
        QTest::newRow("błąd serwera") << 7 << false;
    }
    // Only a whole signed file replaces the converter, a small one too;
    // otherwise the old one stays byte for byte and no temporary file is left.
    void aktualizacja()
    {
        QFETCH(int, przypadek);
        QFETCH(bool, sukces);
        Instalacja inst;
        const Klucze nasz(7), obcy(9);
        const std::string nowy = Program(800000, 'x');
        std::string oczekiwany = nowy;
        Zapisz(inst.program / "telmarim2", StaryKonwerter);
        std::vector<SerwerHttp::Odpowiedz> odp;
        switch (przypadek) {
        case 0:
        case 5:
            odp = {Odp(nowy), Odp(nasz.Podpis(nowy))};
            break;
        case 1:
            odp = {Odp(nowy), Odp("", 404)};
            break;
        case 2:
            odp = {Odp(nowy), Odp(obcy.Podpis(nowy))};
            break;
        case 3:
            odp = {Odp(nowy), Odp(nasz.Podpis(Program(800000, 'y')))};
            break;
        case 4: {
            oczekiwany = Program(1000, 'x');
            odp = {Odp(oczekiwany), Odp(nasz.Podpis(oczekiwany))};
            break;
        }
        case 6:
            odp = {Odp(nowy.substr(0, 400000), 200, 800000), Odp(nasz.Podpis(nowy))};
            break;
        case 7:
            odp = {Odp(nowy, 500), Odp(nasz.Podpis(nowy))};
            break;
        }
        SerwerHttp serwer(odp);
        ZrodloKonwerterow z;
        z.Adres = QStringLiteral("http://127.0.0.1:%1/konwertery").arg(serwer.Port());
        z.KluczPodpisu = nasz.Publiczny();
        z.KatalogProgramu = KatalogProgramu;
        if (przypadek == 5) z.Podmien = [](const QString&, const QString&) { return false; };
        PodstawioneKomunikaty k;
        QCOMPARE(PobierzKonwerter(z, QStringLiteral("telmarim2")), sukces);

        const fs::path konwerter = inst.program / "telmarim2";
        if (sukces) {
            QVERIFY(Bajty(konwerter) == oczekiwany);
            QVERIFY((fs::status(konwerter).permissions() & fs::perms::owner_exec) != fs::perms::none);
            QCOMPARE(Teksty(*k), QStringList{QStringLiteral("Pobieranie pliku zakończone sukcesem.")});
            QCOMPARE(k->wywolania().first().tytul, TytulInformacji);
            const auto zadania = serwer.Zadania();
            QCOMPARE(zadania.size(), size_t(2));
            QCOMPARE(zadania[0].Linia, std::string("GET /konwertery/telmarim2 HTTP/1.1"));
            QCOMPARE(zadania[1].Linia, std::string("GET /konwertery/telmarim2.sig HTTP/1.1"));
        } else {
            QVERIFY(Bajty(konwerter) == StaryKonwerter);
            QCOMPARE(Teksty(*k), QStringList{QStringLiteral("Pobieranie pliku zakończone niepowodzeniem.")});
            QCOMPARE(k->wywolania().first().tytul, TytulBledu);
        }
        QStringList pliki;
        for (const auto& e : fs::directory_iterator(inst.program))
            if (e.path().filename().string().find("telmarim2") != std::string::npos)
                pliki << Q(e.path().filename());
        QCOMPARE(pliki, QStringList{QStringLiteral("telmarim2")});
    }

    // No address or no signer key: refused before anything is fetched.
    void aktualizacjaOdmowiona()
    {
        Instalacja inst;
        Zapisz(inst.program / "telmarim2", StaryKonwerter);
        SerwerHttp serwer({Odp(Program(800000, 'x'))});
        for (int i = 0; i < 3; ++i) {
            ZrodloKonwerterow z;
            z.KatalogProgramu = KatalogProgramu;
            z.Adres = i == 0 ? QString() : QStringLiteral("http://127.0.0.1:%1/").arg(serwer.Port());
            z.KluczPodpisu = i == 1 ? QString() : i == 2 ? QStringLiteral("abcd") : Klucze(7).Publiczny();
            PodstawioneKomunikaty k;
            QVERIFY(!PobierzKonwerter(z, QStringLiteral("telmarim2")));
            QCOMPARE(k->wywolania().size(), 1);
            QVERIFY(k->wywolania().first().tekst.startsWith(u"Nie ustawiono"));
        }
        QVERIFY(serwer.Zadania().empty());
        QVERIFY(Bajty(inst.program / "telmarim2") == StaryKonwerter);
        // the settings' defaults: nothing set, nothing fetched
        QVERIFY(TUstawienia{}.Wspolne.AdresAktualizacjiJPK.isEmpty());
        QVERIFY(TUstawienia{}.Wspolne.KluczPodpisuJPK.isEmpty());
    }

    // The converter keeps the data folder held after the program let go, until it ends.
    void blokadaDoKoncaKonwertera()
    {
        Instalacja inst;
        Zapisz(inst.dane / "JPKVAT.txt", "/dev/null\r\n");
        Zapisz(inst.dane / "czekaj", "");
        {
            BlokadaJPK b(KatalogDanych);
            QVERIFY(b.zablokowana());
            QVERIFY(!BlokadaJPK(KatalogDanych).zablokowana());
            PodstawioneKomunikaty k;
            QVERIFY(UruchomKonwerter(QStringLiteral("telmarim2"), KatalogDanych, b));
            QVERIFY(k->wywolania().isEmpty());
        }
        QVERIFY(Czekaj(inst.dane / "argumenty"));
        QVERIFY(!BlokadaJPK(KatalogDanych).zablokowana());
        fs::remove(inst.dane / "czekaj");
        QVERIFY(Czekaj(inst.dane / "koniec"));
        QTRY_VERIFY_WITH_TIMEOUT(BlokadaJPK(KatalogDanych).zablokowana(), 10000);
        QCOMPARE(QString::fromStdString(Bajty(inst.dane / "argumenty")),
                 KatalogDanych + u'\n' + KatalogRoboczy + u'\n');
    }

    // A converter missing from the program folder is told, naming it.
    void brakKonwertera()
    {
        Instalacja inst;
        BlokadaJPK b(KatalogDanych);
        PodstawioneKomunikaty k;
        QVERIFY(!UruchomKonwerter(QStringLiteral("telmarik2"), KatalogDanych, b));
        QCOMPARE(Teksty(*k), QStringList{QStringLiteral("Brak programu konwersji ") + KatalogProgramu
                                         + QStringLiteral("telmarik2.\r\nPlik JPK nie zostanie utworzony.")});
    }

    // "Utwórz JPK VAT": the dialog's data kept, the input of March written, the
    // converter started with the data folder, the XML folder remembered.
    void polecenieTworzyWejscieIUruchamiaKonwerter()
    {
        Instalacja inst;
        inst.Wpis(2022030001, 3, "FV 1/03/2022");
        inst.Wpis(2022040001, 4, "FV 1/04/2022");
        PodstawioneKomunikaty k;
        auto powloka = std::make_unique<PowlokaTestu>();
        auto poprzednia = UstawSerwisPowloki(std::move(powloka));
        const fs::path xml = inst.tmp / "inny" / "JPKV7M032022.xml";
        fs::create_directories(xml.parent_path());
        Dialog(*k, "bbtnOK", [&](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("edtEmail"))->setText(QStringLiteral("jpk@zolw.pl"));
            QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("fneJPKVAT"))->text(), Q(inst.jpk / "JPKV7M032022.xml"));
            QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("fneJPKFA"))->text(), Q(inst.jpk / "JPKFA032022.xml"));
            d.findChild<QLineEdit*>(QStringLiteral("fneJPKVAT"))->setText(Q(xml));
        });
        UtworzJPK(2022, 3, UslugiTestu());
        UstawSerwisPowloki(std::move(poprzednia));

        QCOMPARE(Teksty(*k), QStringList());
        QCOMPARE(Ustawienia.JPK.Email, QStringLiteral("jpk@zolw.pl"));
        QCOMPARE(StanJPK().ProgramJPKVAT, QStringLiteral("telmarim2"));
        QCOMPARE(KatalogJPK, Q(xml.parent_path()));
        const QStringList n = inst.Naglowek();
        QCOMPARE(n[0], Q(xml));
        QCOMPARE(n[18], QStringLiteral("jpk@zolw.pl"));
        QCOMPARE(n[20], QStringLiteral("3"));
        QCOMPARE(n[21], QStringLiteral("2022"));
        QCOMPARE(n[24], QStringLiteral("1"));
        QVERIFY(Czekaj(inst.dane / "koniec"));
        QCOMPARE(QString::fromStdString(Bajty(inst.dane / "argumenty")),
                 KatalogDanych + u'\n' + KatalogRoboczy + u'\n');
        QCOMPARE(Bajty(xml), std::string("<m>3</m>"));
    }

    // A document without GTU codes: the warning report offered and opened; "No"
    // to creating it anyway leaves the converter unstarted.
    void pytaniaRaportuDecydujaOUtworzeniu()
    {
        for (const bool utworz : {false, true}) {
            Instalacja inst;
            inst.Wpis(2022030001, 3, "FV 1/03/2022", "");
            PodstawioneKomunikaty k;
            auto powloka = std::make_unique<PowlokaTestu>();
            PowlokaTestu* p = powloka.get();
            auto poprzednia = UstawSerwisPowloki(std::move(powloka));
            Dialog(*k, "bbtnOK");
            k->Odpowiedz(WynikTak);
            k->Odpowiedz(utworz ? WynikTak : WynikNie);
            UtworzJPK(2022, 3, UslugiTestu());
            const QStringList otwarte = p->otwarte;
            UstawSerwisPowloki(std::move(poprzednia));

            QStringList oczekiwane = {PytanieOtwarciaOstrzezenJPK(), PytanieMimoOstrzezenJPK()};
            if (!utworz) oczekiwane << QStringLiteral("Plik JPK NIE został utworzony");
            QCOMPARE(Teksty(*k), oczekiwane);
            QCOMPARE(k->wywolania()[1].flagi, FlagiPytaniaDomyslnieNie);
            QCOMPARE(otwarte, QStringList{Q(inst.roboczy / "Raport_błędów_JPK_VAT z deklaracją.txt")});
            QVERIFY(fs::exists(inst.dane / "JPKVAT.txt"));
            if (utworz) {
                QVERIFY(Czekaj(inst.dane / "koniec"));
            } else {
                QTest::qWait(300);
                QVERIFY(!fs::exists(inst.dane / "argumenty"));
            }
        }
    }

    // The version warnings come first; an old form for 2022 still runs.
    void ostrzezeniaWersji()
    {
        Instalacja inst;
        inst.Wpis(2022030001, 3, "FV 1/03/2022");
        PodstawioneKomunikaty k;
        Dialog(*k, "bbtnOK", [](QDialog& d) { static_cast<TfrmEdytujJPKVAT&>(d).cbWersjaJPK->setCurrentIndex(1); });
        UtworzJPK(2022, 3, UslugiTestu());
        QCOMPARE(k->wywolania().size(), 2);
        QCOMPARE(k->wywolania()[0].tekst,
                 QStringLiteral("Dla tego miesiąca powinien być użyty nowszy format pliku JPK VAT - JPK V7M lub JPK V7K."));
        QCOMPARE(k->wywolania()[0].tytul, TytulOstrzezenia);
        // telmari3 is not in the program folder
        QVERIFY(k->wywolania()[1].tekst.startsWith(QStringLiteral("Brak programu konwersji ")));
        QVERIFY(fs::exists(inst.dane / "JPKVAT.txt"));
        QVERIFY(BlokadaJPK(KatalogDanych).zablokowana());
    }

    // Cancel changes nothing; "Utwórz JPK FA" writes only the JPK_FA input.
    void anulujIJpkFa()
    {
        Instalacja inst;
        inst.Wpis(2022030001, 3, "FV 1/03/2022");
        {
            PodstawioneKomunikaty k;
            const TUstawieniaJPK przed = Ustawienia.JPK;
            Dialog(*k, "bbtnAnuluj", [](QDialog& d) {
                d.findChild<QLineEdit*>(QStringLiteral("edtEmail"))->setText(QStringLiteral("x@y"));
            });
            UtworzJPK(2022, 3, UslugiTestu());
            QVERIFY(Ustawienia.JPK == przed);
            QVERIFY(k->wywolania().isEmpty());
        }
        {
            PodstawioneKomunikaty k;
            Dialog(*k, "BitBtn1", AdresJpkFa);
            UtworzJPK(2022, 3, UslugiTestu());
            // qorvex4 is not in the program folder
            QCOMPARE(k->wywolania().size(), 1);
            QVERIFY(k->wywolania()[0].tekst.startsWith(QStringLiteral("Brak programu konwersji ")));
            QVERIFY(fs::exists(inst.dane / "JPKFA.txt"));
        }
        QVERIFY(!fs::exists(inst.dane / "JPKVAT.txt"));
    }

    // JPK_FA without the whole address: the dialog names what is missing and
    // comes back with what was typed; nothing is prepared until it is complete.
    void jpkFaBezPelnegoAdresu()
    {
        Instalacja inst;
        inst.Wpis(2022030001, 3, "FV 1/03/2022");
        PodstawioneKomunikaty k;
        Dialog(*k, "BitBtn1", [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("edtNrDomu"))->setText(QStringLiteral("7"));
        });
        QString nrDomu;
        Dialog(*k, "BitBtn1", [&](QDialog& d) {
            nrDomu = d.findChild<QLineEdit*>(QStringLiteral("edtNrDomu"))->text();
            d.findChild<QLineEdit*>(QStringLiteral("edtMiejscowosc"))->setText(QStringLiteral("Łódź"));
            d.findChild<QLineEdit*>(QStringLiteral("edtKodPocztowy"))->setText(QStringLiteral("90-001"));
        });
        Dialog(*k, "bbtnAnuluj");
        UtworzJPK(2022, 3, UslugiTestu());
        QCOMPARE(k->okna(), QStringList(3, QStringLiteral("frmEdytujJPKVAT")));
        QCOMPARE(Teksty(*k), (QStringList{QStringLiteral("Plik JPK FA wymaga pełnego adresu podatnika. Proszę "
                                                         "uzupełnić: województwo, powiat, gmina, miejscowość, kod "
                                                         "pocztowy."),
                                          QStringLiteral("Plik JPK FA wymaga pełnego adresu podatnika. Proszę "
                                                         "uzupełnić: województwo, powiat, gmina.")}));
        QCOMPARE(k->wywolania()[0].tytul, TytulBledu);
        QCOMPARE(nrDomu, QStringLiteral("7"));
        QVERIFY(!fs::exists(inst.dane / "JPKFA.txt"));
        QCOMPARE(Ustawienia.JPK.NrDomu, QString());
    }

    // The real JPK_V7M(2) converter of the build, started as the program starts
    // it, writes a file the schema accepts.
    void prawdziwyKonwerterPiszePoprawnyPlik()
    {
        const QString konwerter = QStringLiteral(TESSAVO_KATALOG_BIN "/telmarim2");
        if (!QFileInfo(konwerter).isExecutable()) QSKIP("telmarim2 not built");
        Instalacja inst;
        inst.Wpis(2022030001, 3, "FV 1/03/2022");
        inst.Wpis(2022030002, 3, "FV 2/03/2022");
        // closes by itself when done; its exit status is kept
        Zapisz(inst.program / "telmarim2", "#!/bin/sh\n\"" + konwerter.toStdString()
                                               + "\" \"$1\" --zakoncz 2> \"$1/konwerter.err\"\necho $? > \"$1/koniec\"\n");
        PodstawioneKomunikaty k;
        Dialog(*k, "bbtnOK");
        UtworzJPK(2022, 3, UslugiTestu());
        QCOMPARE(Teksty(*k), QStringList());
        QVERIFY(Czekaj(inst.dane / "koniec"));
        QVERIFY2(Bajty(inst.dane / "koniec") == "0\n", Bajty(inst.dane / "konwerter.err").c_str());
        const fs::path xml = inst.jpk / "JPKV7M032022.xml";
        QVERIFY(fs::exists(xml));
        QProcess xmllint;
        xmllint.setWorkingDirectory(qEnvironmentVariable("TESSAVO_XSD_DIR") + QStringLiteral("/JPK_V7M_2"));
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--noout"),
                                                  QStringLiteral("--schema"), QStringLiteral("Schemat_JPK_V7M(2)_v1-0E.xsd"),
                                                  Q(xml)});
        QVERIFY(xmllint.waitForFinished(30000));
        QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());
        const QString tresc = QString::fromUtf8(QByteArray::fromStdString(Bajty(xml)));
        QVERIFY(tresc.contains(QStringLiteral("<tns:K_19>200.00</tns:K_19>")) || tresc.contains(QStringLiteral("K_19>100.00<")));
        QTRY_VERIFY_WITH_TIMEOUT(BlokadaJPK(KatalogDanych).zablokowana(), 10000);
    }

    // A failure of the input (here no template) is told; the converter does not start, the folder is free.
    void bladWejsciaKonczyPrzebieg()
    {
        Instalacja inst;
        inst.Wpis(2022030001, 3, "FV 1/03/2022");
        fs::remove(inst.program / "JPKVATSprzed");
        PodstawioneKomunikaty k;
        Dialog(*k, "bbtnOK");
        UtworzJPK(2022, 3, UslugiTestu());
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tytul, TytulBledu);
        QVERIFY(k->wywolania()[0].tekst.contains(u"JPKVATSprzed"));
        QTest::qWait(300);
        QVERIFY(!fs::exists(inst.dane / "argumenty"));
        QVERIFY(BlokadaJPK(KatalogDanych).zablokowana());
    }

    // A lock file that cannot be opened is not "another workstation": the
    // message names the file, and nothing is written or started.
    void plikBlokadyNieDoOtwarcia()
    {
        Instalacja inst;
        inst.Wpis(2022030001, 3, "FV 1/03/2022");
        fs::create_directory(inst.dane / PlikBlokadyJPK.toStdString());
        PodstawioneKomunikaty k;
        Dialog(*k, "bbtnOK");
        UtworzJPK(2022, 3, UslugiTestu());
        QCOMPARE(k->wywolania().size(), 1);
        QVERIFY(k->wywolania()[0].tekst != TekstZajetegoJPK);
        QVERIFY(k->wywolania()[0].tekst.startsWith(QStringLiteral("Nie można zablokować pliku ")));
        QVERIFY(k->wywolania()[0].tekst.contains(PlikBlokadyJPK));
        QTest::qWait(300);
        QVERIFY(!fs::exists(inst.dane / "argumenty"));
        QVERIFY(!fs::exists(inst.dane / "JPKVAT.txt"));
    }

    // Two processes, March here and April in another process, one data folder:
    // while March's converter runs the other is told and writes nothing; then
    // each XML holds its own month.
    void dwaProcesyJedenFolderDanych()
    {
        Instalacja inst;
        inst.Wpis(2022030001, 3, "FV 1/03/2022");
        inst.Wpis(2022040001, 4, "FV 1/04/2022");
        Zapisz(inst.dane / "czekaj", "");
        {
            PodstawioneKomunikaty k;
            Dialog(*k, "bbtnOK");
            UtworzJPK(2022, 3, UslugiTestu());
            QCOMPARE(Teksty(*k), QStringList());
        }
        QVERIFY(Czekaj(inst.dane / "argumenty"));
        const std::string marzec = Bajty(inst.dane / "JPKVAT.txt");

        auto drugi = [&] {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TESSAVO_JPK_DRUGI"), Q(inst.tmp.sciezka()));
            p.setProcessEnvironment(env);
            p.start(QCoreApplication::applicationFilePath(), {});
            p.waitForFinished(60000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        QCOMPARE(drugi().trimmed(), TekstZajetegoJPK);
        QVERIFY(Bajty(inst.dane / "JPKVAT.txt") == marzec);

        fs::remove(inst.dane / "czekaj");
        QVERIFY(Czekaj(inst.dane / "koniec"));
        QCOMPARE(Bajty(inst.jpk / "JPKV7M032022.xml"), std::string("<m>3</m>"));
        fs::remove(inst.dane / "koniec");
        QTRY_VERIFY_WITH_TIMEOUT(BlokadaJPK(KatalogDanych).zablokowana(), 10000);

        QCOMPARE(drugi().trimmed(), QString());
        QVERIFY(Czekaj(inst.dane / "koniec"));
        QCOMPARE(Bajty(inst.jpk / "JPKV7M042022.xml"), std::string("<m>4</m>"));
        QCOMPARE(Bajty(inst.jpk / "JPKV7M032022.xml"), std::string("<m>3</m>"));
    }

    // The first JPK, its data made from the seller's: the street with the
    // house and flat numbers, and the town, come from the seller's address
    // as the postal code does, in either order of the address; a value
    // already stored stays, and without a postal code nothing is guessed.
    // Once the JPK data hold a name they are the user's: nothing is filled.
    void pierwszyJpkAdresSprzedawcy_data()
    {
        QTest::addColumn<QString>("adres");
        QTest::addColumn<bool>("pierwszy");
        QTest::addColumn<QString>("zapisanaMiejscowosc");
        QTest::addColumn<QStringList>("pola");  // street, house, flat, town, postal code
        QTest::newRow("ulica, kod miasto") << QStringLiteral("ul. Długa 5/2, 80-001 Gdańsk") << true << QString()
                                           << QStringList{"Długa", "5", "2", "Gdańsk", "80-001"};
        QTest::newRow("kod miasto, ulica") << QStringLiteral("80-001 Gdańsk, ul. 3 Maja 12A m. 4") << true << QString()
                                           << QStringList{"3 Maja", "12A", "4", "Gdańsk", "80-001"};
        QTest::newRow("bez przecinka") << QStringLiteral("Aleja Róż 7 05-500 Piaseczno") << true << QString()
                                       << QStringList{"Aleja Róż", "7", "", "Piaseczno", "05-500"};
        QTest::newRow("samo miasto") << QStringLiteral("90-001 Łódź") << true << QString()
                                     << QStringList{"", "", "", "Łódź", "90-001"};
        QTest::newRow("bez kodu") << QStringLiteral("Łódź, Piotrkowska 1") << true << QString()
                                  << QStringList{"", "", "", "", ""};
        QTest::newRow("zapisana miejscowość") << QStringLiteral("ul. Długa 5, 80-001 Gdańsk") << true
                                              << QStringLiteral("Sopot")
                                              << QStringList{"Długa", "5", "", "Sopot", "80-001"};
        QTest::newRow("dane już podane") << QStringLiteral("ul. Długa 5, 80-001 Gdańsk") << false << QString()
                                         << QStringList{"", "", "", "", ""};
    }
    void pierwszyJpkAdresSprzedawcy()
    {
        QFETCH(QString, adres);
        QFETCH(bool, pierwszy);
        QFETCH(QString, zapisanaMiejscowosc);
        QFETCH(QStringList, pola);
        Instalacja inst;
        // the settings of the later tests are not this one's
        struct Przywroc {
            TUstawienia u = Ustawienia;
            ~Przywroc() { Ustawienia = u; }
        } przywroc;
        Ustawienia.JPK = TUstawieniaJPK{};
        if (!pierwszy) Ustawienia.JPK.PelnaNazwa = QStringLiteral("Usługi Żółw Sp. z o.o.");
        Ustawienia.JPK.Miejscowosc = zapisanaMiejscowosc;
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Usługi Żółw");
        Ustawienia.Sprzedawca.NIPSprzedawcy = QStringLiteral("5260250274");
        Ustawienia.Sprzedawca.AdresSprzedawcy = adres;
        PodstawioneKomunikaty k;
        QStringList widoczne;
        Dialog(*k, "bbtnAnuluj", [&](QDialog& d) {
            for (const char* p : {"edtUlica", "edtNrDomu", "edtnrLokalu", "edtMiejscowosc", "edtKodPocztowy"})
                widoczne << d.findChild<QLineEdit*>(QString::fromLatin1(p))->text();
        });
        UtworzJPK(2022, 3, UslugiTestu());
        QCOMPARE(widoczne, pola);
    }
};

// The second process of dwaProcesyJedenFolderDanych: April's JPK in the
// folders under `katalog`, "Utwórz JPK VAT" clicked; prints every box.
static int DrugiProces(const QString& katalog)
{
    const fs::path k = katalog.toStdString();
    KatalogProgramu = Q(k / "program") + u'/';
    KatalogDanych = Q(k / "dane");
    KatalogRoboczy = Q(k / "rob");
    KatalogKontrahentow = KatalogDanych;
    KatalogJPK = Q(k / "jpk");
    Ustawienia.JPK.NIP = QStringLiteral("5260250274");
    Ustawienia.JPK.PelnaNazwa = QStringLiteral("Usługi Żółw Sp. z o.o.");
    Ustawienia.JPK.OsobaNiefizyczna = true;
    Ustawienia.JPK.Email = QStringLiteral("biuro@zolw.pl");
    PodstawioneKomunikaty kom;
    Dialog(*kom, "bbtnOK");
    UtworzJPK(2022, 4, UslugiTestu());
    for (const QString& t : Teksty(*kom)) std::printf("%s\n", t.toUtf8().constData());
    return 0;
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString drugi = qEnvironmentVariable("TESSAVO_JPK_DRUGI");
    if (!drugi.isEmpty()) return DrugiProces(drugi);
    TestJpkRejestru t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_jpk_rejestru.moc"
