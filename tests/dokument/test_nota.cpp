/*
 * Checks the writer and the reader of the .nota file against a golden file and a note built in
 * code that holds the same data. Writing is compared byte for byte and reading field by field, so
 * a mistake made in both directions cannot cancel out. One test cuts the golden bytes short and
 * still reads them; others damage them or make a write fail, and expect BladNoty. Files are
 * written only into a temporary directory made by the test, so the golden file stays as it is.
 */
#include "Nota.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tessavo::BladNoty;
using tessavo::CzytajNote;
using tessavo::Nota;
using tessavo::ZapiszNote;

namespace {

const QString Wzorzec = QStringLiteral(TESSAVO_NOTA_WZORZEC);

// ASSERT_ macros cannot be used in a function that returns a value, so a file that does not open
// is recorded as a failure and the result is empty.
QByteArray Bajty(const QString& sciezka)
{
    QFile f(sciezka);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// ASSERT_TRUE needs a void function, and a failed open ends only this helper, not the calling
// test. The file is closed when f goes out of scope, before the caller reads it.
void Zapisz(const QString& sciezka, const QByteArray& b)
{
    QFile f(sciezka);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

Nota NotaWzorcowa()
{
    Nota n;
    n.NumerNoty = QStringLiteral("NK/1/2026");
    n.Miejscowosc = QStringLiteral("Kraków");
    n.DataWystawienia = QDate(2026, 12, 15);
    n.Wystawca = {QStringLiteral("Firma Alfa Sp. z o.o."), QStringLiteral("ul. Długa 5, 30-001 Kraków"),
                  QStringLiteral("NIP 123-456-78-90")};
    n.Odbiorca = {QStringLiteral("Beta S.A."), QStringLiteral("ul. Żółta 2"), QStringLiteral("00-950 Warszawa"),
                  QStringLiteral("NIP 5260001246")};
    n.NumerFaktury = QStringLiteral("FV 12/2026");
    n.DataFaktury = QDate(2026, 12, 1);
    n.Sprzedawca = n.Wystawca;
    n.Nabywca = n.Odbiorca;
    n.Korygowana = {QStringLiteral("Nabywca: Beta SA")};
    n.Prawidlowa = {QStringLiteral("Nabywca: Beta S.A."), QStringLiteral("ul. Żółta 2")};
    return n;
}

// Pads a memo to the five lines the reader returns; a longer list passes unchanged.
QStringList Piec(QStringList l)
{
    while (l.size() < 5) l << QString();
    return l;
}

}  // namespace

// The golden file: 35 lines, CP1250, CR LF; memo lines it lacks are empty.
TEST(PlikNoty, ZapisTakiJakWzorzec)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("a.nota"));
    ZapiszNote(p, NotaWzorcowa());
    EXPECT_EQ(Bajty(p), Bajty(Wzorzec));
    EXPECT_EQ(Bajty(p).count("\r\n"), 35);
}

// Reading gives every memo five lines (a three-line issuer comes back with two
// empty ones) and the place from the second line.
TEST(PlikNoty, OdczytWzorca)
{
    const Nota n = CzytajNote(Wzorzec);
    Nota w = NotaWzorcowa();
    for (QStringList* m : {&w.Wystawca, &w.Odbiorca, &w.Sprzedawca, &w.Nabywca, &w.Korygowana, &w.Prawidlowa})
        *m = Piec(*m);
    EXPECT_EQ(n, w);
    EXPECT_EQ(n.Miejscowosc, QStringLiteral("Kraków"));
    EXPECT_EQ(n.Wystawca.size(), 5);
    EXPECT_TRUE(n.Wystawca[3].isEmpty() && n.Wystawca[4].isEmpty());
}

// Lines missing at the end are empty.
TEST(PlikNoty, BrakujaceKoncoweWierszePuste)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("k.nota"));
    QByteArray b = Bajty(Wzorzec);
    const QList<QByteArray> l = b.split('\n');
    QByteArray krotki;
    for (int i = 0; i < 16; ++i) krotki += l[i] + '\n';
    Zapisz(p, krotki);
    const Nota n = CzytajNote(p);
    EXPECT_EQ(n.DataFaktury, QDate(2026, 12, 1));
    EXPECT_EQ(n.Sprzedawca, Piec({QStringLiteral("Firma Alfa Sp. z o.o.")}));
    EXPECT_EQ(n.Prawidlowa, Piec({}));
}

// A damaged or foreign file: an error naming the file (and line), nothing read.
TEST(PlikNoty, UszkodzonyPlikOdrzucony)
{
    const QByteArray dobry = Bajty(Wzorzec);
    QByteArray zlaData = dobry;
    zlaData.replace("01.12.2026", "31.02.2026");
    QByteArray zaDlugi = dobry + "nadmiar\r\n";
    QByteArray binarny = dobry;
    binarny[2] = '\0';
    QByteArray obcyBajt = dobry;
    obcyBajt[1] = char(0x98);  // no character in code page 1250
    const struct {
        const char* nazwa;
        QByteArray tresc;
        const char* wiersz;
    } przypadki[] = {
        {"pusty", QByteArray(), "wiersz 3"},
        {"zla_data", zlaData, "wiersz 15"},
        {"za_dlugi", zaDlugi, "35"},
        {"binarny", binarny, "wiersz 1"},
        {"obcy_bajt", obcyBajt, "wiersz 1"},
        {"do_15", dobry.left(dobry.indexOf("FV 12")), "wiersz 15"},
    };
    QTemporaryDir dir;
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        const QString p = dir.filePath(QString::fromLatin1(c.nazwa) + QStringLiteral(".nota"));
        Zapisz(p, c.tresc);
        try {
            CzytajNote(p);
            ADD_FAILURE() << "read";
        } catch (const BladNoty& e) {
            EXPECT_TRUE(e.tekst().contains(QString::fromLatin1(c.nazwa))) << e.tekst().toStdString();
            EXPECT_TRUE(e.tekst().contains(QString::fromLatin1(c.wiersz))) << e.tekst().toStdString();
        }
    }
}

// A text code page 1250 cannot hold is refused before the file is touched.
TEST(PlikNoty, ZnakSpozaStronyKodowejNieZapisany)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("s.nota"));
    ZapiszNote(p, NotaWzorcowa());
    const QByteArray przed = Bajty(p);
    Nota n = NotaWzorcowa();
    // Code page 1250 has the euro sign but not the arrow, so the second line alone causes the
    // refusal.
    n.Korygowana = {QStringLiteral("cena 10 €"), QStringLiteral("→ 12")};
    EXPECT_THROW(ZapiszNote(p, n), BladNoty);
    EXPECT_EQ(Bajty(p), przed);
}

// A write that cannot be made is reported, never taken for saved.
TEST(PlikNoty, NieudanyZapisZgloszony)
{
    QTemporaryDir dir;
    // The directory "brak" is never created, so the file cannot be opened.
    EXPECT_THROW(ZapiszNote(dir.filePath(QStringLiteral("brak/x.nota")), NotaWzorcowa()), BladNoty);
}
