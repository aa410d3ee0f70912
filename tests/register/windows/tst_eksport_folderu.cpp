// Where "Eksport" puts its table and what it leaves: a missing Documents
// folder is made, one that cannot be made gives way to the home folder, and
// the user is told where the file went; hidden tables of killed exports are
// removed once nobody has them open; an entry whose date of issue is
// impossible is exported with its bare number in both exports.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "CzytajDbf.h"
#include "CzytajXls.h"
#include "EksportOkna.h"
#include "EksportRejestru.h"
#include "KatalogiRejestru2024.h"
#include "Komunikaty.h"
#include "NagrywanaPowloka.h"
#include "NagrywaneKomunikaty.h"
#include "RejestrFaktur.h"
#include "Tabela.h"
#include "UslugiRejestru.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include <chrono>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

namespace {

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

struct Instalacja : KatalogiRejestru2024 {
    Instalacja()
    {
        fs::create_directories(tmp / "xdg");
        fs::create_directories(tmp / "dom");
        dom = qgetenv("HOME");
        qputenv("HOME", Q(tmp / "dom").toUtf8());
    }
    ~Instalacja()
    {
        qputenv("HOME", dom);
        qunsetenv("XDG_DOCUMENTS_DIR");
        qunsetenv("XDG_CONFIG_HOME");
    }
    void UstawDokumenty(const fs::path& d) const
    {
        qputenv("XDG_DOCUMENTS_DIR", Q(d).toUtf8());
        qputenv("XDG_CONFIG_HOME", Q(tmp / "xdg").toUtf8());
        std::ofstream(tmp / "xdg" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << d.string() << "\"\n";
    }
    // October 2024: entry 12 as usual, entry 13 numbered from an impossible
    // date of issue (31 February... here DZIEN 32), with no number stored.
    void Zasiej() const
    {
        struct W {
            int64_t klucz;
            int numer, dzien;
            const char* nazwa;
        };
        const W wpisy[] = {{2024100112, 12, 1, "Zwykły"}, {2024103213, 13, 32, "Zła Data"}};
        Dopisz(wpisy, [](xb::Tabela& t, const W& w) {
            t.ustawCalkowita("KLUCZ", w.klucz);
            t.ustawCalkowita("NUMER", w.numer);
            t.ustawCalkowita("MIESIAC", 10);
            t.ustawCalkowita("DZIEN", w.dzien);
            t.ustawTekst("NAZWA1", w.nazwa);
            t.ustawPieniadze("NETTO_23", *tessavo::Money::parse("10.00"));
        });
    }
    std::unique_ptr<TfrmRejestrFaktur> Okno() const
    {
        UslugiRejestru uslugi;
        UstawEksporty(uslugi);
        auto o = std::make_unique<TfrmRejestrFaktur>(uslugi);
        o->BiezacyRok = 2024;
        if (!o->OtworzRok(2024)) return nullptr;
        o->cbMiesiac->setCurrentIndex(9);
        o->FiltrujMiesiac(10);
        return o;
    }
    QByteArray dom;
};

const char* Nazwa = "Rejestr_październik_2024.dbf";

void WybierzExcel(NagrywaneKomunikaty& k)
{
    k.ObsluzOkno([](QDialog& d) {
        d.findChild<QRadioButton*>(QStringLiteral("rbExcel"))->click();
        auto* cb = d.findChild<QCheckBox*>(QStringLiteral("cbBezPolskichZnakow"));
        if (!cb->isChecked()) cb->click();
        d.findChild<QPushButton*>(QStringLiteral("bbtnOK"))->click();
    });
}

// The texts of the boxes shown, without the impossible date's own message.
QStringList Teksty(const NagrywaneKomunikaty& k)
{
    QStringList t;
    for (const auto& w : k.wywolania())
        if (w.tekst != TekstBlednejDatyEksportu) t << w.tekst;
    return t;
}

void Postarz(const fs::path& p)
{
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(5));
}

}  // namespace

class TestEksportFolderu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(false); }

    // No Documents folder yet: it is made and the table goes there; one that
    // cannot be made gives way to the home folder. The user is told which.
    void folderEksportu_data()
    {
        QTest::addColumn<bool>("mozliwy");
        QTest::newRow("brak folderu Dokumenty") << true;
        QTest::newRow("folderu nie można utworzyć") << false;
    }
    void folderEksportu()
    {
        QFETCH(bool, mozliwy);
        Instalacja inst;
        inst.Zasiej();
        std::ofstream(inst.tmp / "plik") << "nie folder";
        const fs::path dokumenty = (mozliwy ? inst.tmp / "nowe konto" : inst.tmp / "plik") / "Dokumenty";
        inst.UstawDokumenty(dokumenty);
        auto okno = inst.Okno();
        QVERIFY(okno);
        PodstawioneKomunikaty k;
        PodstawionaPowloka powloka;
        WybierzExcel(*k);
        okno->bbtnEksportDoExcela->click();
        const fs::path cel = (mozliwy ? dokumenty : inst.tmp / "dom") / Nazwa;
        QVERIFY(fs::exists(cel));
        const QString uwaga =
            mozliwy ? QStringLiteral("Folder Dokumenty (%1) nie istniał: został utworzony.").arg(Q(dokumenty))
                    : QStringLiteral("Nie można utworzyć folderu Dokumenty (%1): część ścieżki nie jest folderem (%2).\n"
                                     "Plik zapisano w folderze domowym.")
                          .arg(Q(dokumenty), QString::fromLocal8Bit(std::strerror(ENOTDIR)));
        QCOMPARE(Teksty(*k), QStringList{uwaga + QStringLiteral("\nPlik eksportu: ") + Q(cel)});
        QCOMPARE(powloka.otwarte, QStringList{Q(cel)});
    }

    // Hidden tables of killed exports go once they are a minute old and
    // nobody has them open; other hidden files stay.
    void pozostalosciZabitychEksportow()
    {
        Instalacja inst;
        inst.Zasiej();
        const fs::path d = inst.tmp / "Dokumenty";
        fs::create_directories(d);
        inst.UstawDokumenty(d);
        const fs::path stary = d / ".Rejestr_wrzesień_2024.dbf.tmp";
        const fs::path swiezy = d / ".Rejestr_sierpień_2024.dbf.tmp";
        const fs::path otwarty = d / ".Rejestr_lipiec_2023.dbf.tmp";
        const fs::path obcy = d / ".Rejestr.dbf.tmp";
        for (const fs::path& p : {stary, swiezy, otwarty}) xb::Tabela::utworz(p, {{"A", 'C', 5, 0}});
        std::ofstream(obcy) << "cudzy";
        for (const fs::path& p : {stary, otwarty, obcy}) Postarz(p);
        {
            // an export of another program still writing it
            xb::Tabela w = xb::Tabela::otworzPlik(otwarty, xb::Tryb::Wylaczny);
            auto okno = inst.Okno();
            QVERIFY(okno);
            PodstawioneKomunikaty k;
            PodstawionaPowloka powloka;
            WybierzExcel(*k);
            okno->bbtnEksportDoExcela->click();
            QVERIFY(fs::exists(d / Nazwa));
            QCOMPARE(Teksty(*k), QStringList());
        }
        QVERIFY(!fs::exists(stary));
        for (const fs::path& p : {swiezy, otwarty, obcy}) QVERIFY2(fs::exists(p), p.c_str());
    }

    // The impossible date gives no year: number 13 alone in the table and the
    // sheet, never "13/1899"; the entry of a real date keeps its pattern.
    void niemozliwaDataBezRoku()
    {
        Instalacja inst;
        inst.Zasiej();
        const fs::path d = inst.tmp / "Dokumenty";
        fs::create_directories(d);
        inst.UstawDokumenty(d);
        auto okno = inst.Okno();
        QVERIFY(okno);
        PodstawioneKomunikaty k;
        PodstawionaPowloka powloka;
        WybierzExcel(*k);
        okno->bbtnEksportDoExcela->click();
        const QJsonArray r = CzytajPrzezDbfread(d / Nazwa);
        QCOMPARE(r.size(), 2);
        const QString zwykly = r[0].toObject()["NUMER"].toString();
        QVERIFY2(zwykly.startsWith(QStringLiteral("12")) && zwykly.contains(QStringLiteral("2024")), qPrintable(zwykly));
        QCOMPARE(r[1].toObject()["NUMER"].toString(), QStringLiteral("13"));

        k->Odpowiedz(WynikTak);
        okno->bbtnDoArkusza->click();
        const QJsonObject a = CzytajXls(inst.roboczy / "eksport.xls")["arkusze"].toArray()[0].toObject();
        QCOMPARE(KomorkaXls(a, 2, 1)["wartosc"].toString(), zwykly);
        QCOMPARE(KomorkaXls(a, 3, 1)["wartosc"].toString(), QStringLiteral("13"));
    }
};

QTEST_MAIN(TestEksportFolderu)
#include "tst_eksport_folderu.moc"
