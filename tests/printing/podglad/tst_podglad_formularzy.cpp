// The shipped invoice form and correction note in the real preview engine of
// every forms folder: the pages as the user sees them (saved for a person to
// look at) and where the item number and the box titles land.
#include "Zrzuty.h"
#include "DokumentPodgladu.h"
#include "NotaPrzykladowa.h"
#include "NotaWydruk.h"
#include "PierwszaStrona.h"
#include "PodgladFakt.h"
#include "Podglad.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

const QStringList Foldery = {QString(), QStringLiteral("form2011"), QStringLiteral("form2013")};

QString Plik(const QString& folder, const QString& nazwa)
{
    const QDir d(QStringLiteral(TESSAVO_FORMULARZE));
    return folder.isEmpty() ? d.filePath(nazwa) : d.filePath(folder + '/' + nazwa);
}

QString Nazwa(const QString& folder, const QString& co)
{
    return (folder.isEmpty() ? QStringLiteral("program") : folder) + '-' + co + QStringLiteral(".png");
}

// The x of the first TEXT command with exactly this text, in millimetres.
double X(const QStringList& polecenia, const QString& tekst)
{
    const QRegularExpression r(QStringLiteral("^TEXT ([\\d.]+),[\\d.]+ \"") + QRegularExpression::escape(tekst) + '"');
    for (const QString& p : polecenia)
        if (const auto m = r.match(p); m.hasMatch()) return m.captured(1).toDouble();
    return -1;
}

// The y of the first TEXT command with exactly this text, in millimetres.
double Y(const QStringList& polecenia, const QString& tekst)
{
    const QRegularExpression r(QStringLiteral("^TEXT [\\d.]+,([\\d.]+) \"") + QRegularExpression::escape(tekst) + '"');
    for (const QString& p : polecenia)
        if (const auto m = r.match(p); m.hasMatch()) return m.captured(1).toDouble();
    return -1;
}

// The y of the first level LINE below `od` and above `przed`, in millimetres;
// -1 when there is none.
double Kreska(const QStringList& polecenia, double od, double przed = std::numeric_limits<double>::infinity())
{
    double kreska = -1;
    const QRegularExpression linia(QStringLiteral("^LINE [\\d.]+,([\\d.]+)-[\\d.]+,([\\d.]+) "));
    for (const QString& pol : polecenia)
        if (const auto m = linia.match(pol); m.hasMatch() && m.captured(1) == m.captured(2)) {
            const double y = m.captured(1).toDouble();
            if (y > od && y < przed && (kreska < 0 || y < kreska)) kreska = y;
        }
    return kreska;
}

}  // namespace

class TestPodgladFormularzy : public QObject {
    Q_OBJECT

private slots:
    // The item number starts at the Lp column's left edge, the whole column
    // away from the name.
    void fakturaNumerPozycjiZDalaOdNazwy()
    {
        for (const QString& folder : Foldery) {
            PodstawioneKomunikaty k;
            Dokument d;
            TUstawienia& u = d.dok.Ustawienia;
            u.Sprzedawca.NazwaSprzedawcy1 = "Velmora Handel Sp. z o.o.";
            u.Sprzedawca.NIPSprzedawcy = "5260001246";
            d.dok.edtNazwa1 = "Przedsiębiorstwo Handlowe";
            d.dok.DatadoNumer = QDate(2026, 3, 5);
            d.dok.NumerDokumentu = 7;
            d.Pozycje({Towar("Papier ksero A4", 10, "14.50"), Towar("Długopis niebieski", 25, "1.20", "8")});
            auto p = UtworzPodgladGlowny();
            const auto [polecenia, strona] =
                PokazPierwszaStrone(k, *p, [&] { PodgladFakt(*p, d.dok, Plik(folder, "Faktura.fkt")); });
            QVERIFY(!strona.isNull());
            QVERIFY(strona.save(SciezkaZrzutu(Nazwa(folder, "faktura"))));
            const double jeden = X(polecenia, "1"), nazwa = X(polecenia, "Papier ksero A4");
            QVERIFY2(jeden >= 0 && nazwa >= 0, qPrintable(polecenia.join('\n')));
            // the Lp column is 200 units: 8 mm
            QCOMPARE(nazwa - jeden, 8.0);
            QCOMPARE(X(polecenia, "2"), jeden);
        }
    }

    // The filler row's "=" line ends inside the name column, as on paper,
    // instead of running on into "Ilość".
    void fakturaWypelnienieWKolumnieNazwy()
    {
        for (const QString& folder : Foldery) {
            PodstawioneKomunikaty k;
            Dokument d;
            d.dok.Ustawienia.Lokalne.MinLiczbaPozycji = 5;
            d.dok.DatadoNumer = QDate(2026, 3, 5);
            d.Pozycje({Towar("Papier ksero A4", 1, "14.50")});
            auto p = UtworzPodgladGlowny();
            const auto [polecenia, strona] =
                PokazPierwszaStrone(k, *p, [&] { PodgladFakt(*p, d.dok, Plik(folder, "Faktura.fkt")); });
            const QRegularExpression tekst(QStringLiteral("^TEXT ([\\d.]+),([\\d.]+) \"(=+)\""));
            const QRegularExpression czcionka(QStringLiteral("^FONT (.+)/(\\d+)/(\\d+)$"));
            const QRegularExpression pion(QStringLiteral("^LINE ([\\d.]+),([\\d.]+)-([\\d.]+),([\\d.]+) "));
            QRegularExpressionMatch kroj, rowna;
            for (const QString& pol : polecenia) {
                if (const auto m = czcionka.match(pol); m.hasMatch()) kroj = m;
                if (const auto m = tekst.match(pol); m.hasMatch()) {
                    rowna = m;
                    break;
                }
            }
            QVERIFY2(rowna.hasMatch() && kroj.hasMatch(), qPrintable(polecenia.join('\n')));
            const double x = rowna.captured(1).toDouble(), y = rowna.captured(2).toDouble();
            // the name column's right edge: the first upright line right of the text across its row
            double prawa = std::numeric_limits<double>::infinity();
            for (const QString& pol : polecenia)
                if (const auto m = pion.match(pol); m.hasMatch() && m.captured(1) == m.captured(3)) {
                    const double lx = m.captured(1).toDouble();
                    const double g = std::min(m.captured(2).toDouble(), m.captured(4).toDouble());
                    const double dl = std::max(m.captured(2).toDouble(), m.captured(4).toDouble());
                    if (lx > x && g <= y + 1 && dl >= y + 1) prawa = std::min(prawa, lx);
                }
            QVERIFY(std::isfinite(prawa));
            p->SetFontName(kroj.captured(1));
            p->SetFontSize(kroj.captured(2).toInt());
            p->SetFontStyle(kroj.captured(3).toInt());
            const double koniec = x + double(p->GetTextWidthMM(rowna.captured(3)));
            QVERIFY2(koniec <= prawa + 0.01, qPrintable(QStringLiteral("%1: %2 > %3").arg(folder).arg(koniec).arg(prawa)));
            QVERIFY(rowna.captured(3).size() >= 20);
        }
    }

    // Each box title of the note stands at least its own 8 or 9 point line
    // above the rule under it.
    void notaTytulyNadKreska()
    {
        const tessavo::Nota n = PrzykladowaNota();
        for (const QString& folder : Foldery) {
            PodstawioneKomunikaty k;
            TUstawienia u;
            auto p = UtworzPodgladNoty();
            const auto [polecenia, strona] =
                PokazPierwszaStrone(k, *p, [&] { PodgladNoty(*p, u, n, Plik(folder, "Notakor.not")); });
            QVERIFY(!strona.isNull());
            QVERIFY(strona.save(SciezkaZrzutu(Nazwa(folder, "nota"))));
            // title, the rule under it (its left end), the box's first line
            const struct {
                const char* tytul;
                const char* pierwszy;
            } ramki[] = {{"WYSTAWCA NOTY", "Alfa Handel"},    {"ODBIORCA NOTY", "Beta Serwis"},
                         {"SPRZEDAWCA", "Gamma Sprzedaż"},    {"NABYWCA", "Delta Zakupy"},
                         {"Treść korygowana", "Nabywca: Delta SA"}, {"Treść prawidłowa", "Nabywca: Delta Zakupy"}};
            for (const auto& r : ramki) {
                const double t = Y(polecenia, QString::fromUtf8(r.tytul)), w = Y(polecenia, QString::fromUtf8(r.pierwszy));
                QVERIFY2(t >= 0 && w > t, r.tytul);
                // the rule: a level line between the title and the first line
                const double kreska = Kreska(polecenia, t, w);
                QVERIFY2(kreska > 0, r.tytul);
                // 8 points with the line gap are 3.2 mm, 9 points 3.6 mm
                QVERIFY2(kreska - t >= 4.0, qPrintable(QStringLiteral("%1: %2 / %3").arg(r.tytul).arg(t).arg(kreska)));
            }
        }
    }

    // A one-item correction of every correction form: the three tables one
    // under another, each title above its table's top rule.
    void korektaJednejPozycji()
    {
        const QStringList formularze = {"Faktura korygująca.fkk", "form2011/Faktura korygująca.fkk",
                                        "form2013/Faktura korygująca.fkk", "Rachunek korygujący.rck",
                                        "form2011/Rachunek korygujący.rck", "form2013/Rachunek korygujący.rck"};
        for (const QString& formularz : formularze) {
            PodstawioneKomunikaty k;
            Dokument d;
            d.dok.Ustawienia.Lokalne.MinLiczbaPozycji = 5;
            d.dok.pnlKorektaWidoczny = true;
            d.dok.memKorekta = "Ilość 10 szt.";
            d.dok.memPoKorekcie = "Ilość 8 szt.";
            d.dok.edtNazwa1 = "Przedsiębiorstwo Handlowe";
            d.Pozycje({Towar("Papier ksero A4", -2, "14.50")});
            auto p = UtworzPodgladGlowny();
            const auto [polecenia, strona] = PokazPierwszaStrone(k, *p, [&] { PodgladFakt(*p, d.dok, Plik({}, formularz)); });
            QVERIFY(!strona.isNull());
            QString plik = formularz;
            plik.replace('/', '-').replace(' ', '_');
            QVERIFY(strona.save(SciezkaZrzutu(QStringLiteral("korekta-") + plik + QStringLiteral(".png"))));
            double poprzedni = 0;
            for (const char* tytul : {"Przed korektą", "Po korekcie", "Korekta (różnica)"}) {
                const double y = Y(polecenia, QString::fromUtf8(tytul));
                QVERIFY2(y > poprzedni, tytul);
                // the table's top rule: the first level line below the title
                const double kreska = Kreska(polecenia, y);
                // 9 points with the line gap are 3.6 mm
                QVERIFY2(kreska - y >= 3.6, qPrintable(QStringLiteral("%1: %2 / %3").arg(tytul).arg(y).arg(kreska)));
                poprzedni = kreska;
            }
        }
    }
};

QTEST_MAIN(TestPodgladFormularzy)
#include "tst_podglad_formularzy.moc"
