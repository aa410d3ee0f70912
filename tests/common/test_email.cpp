// Handing messages to the mail program: xdg-email's argument list, and the
// runner against a fake xdg-email first on PATH.
#include "Email.h"

#include "FalszywyXdgEmail.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "NagrywanaPowloka.h"
#include "TymczasowyKatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The text a caller passes, with CR LF breaks and Polish letters. The expected argument lists use
// TrescArgumentu, where each break is a single LF.
const QString Tresc =
    QStringLiteral("Treść dokumentu zawarta jest w plikach: strona1, strona2\r\n\r\nŻółta Łódź sp. z o.o.");
// The body as xdg-email gets it: it turns each line break into CR LF itself.
const QString TrescArgumentu =
    QStringLiteral("Treść dokumentu zawarta jest w plikach: strona1, strona2\n\nŻółta Łódź sp. z o.o.");

// The fields follow the parameters of ArgumentyXdgEmail. The body comes before the subject there,
// and both are strings, so a swap would compile.
struct PrzypadekListy {
    const char* nazwa;
    QStringList doKogo, dw, udw, zalaczniki;
    QString tresc, temat;
    QStringList oczekiwane;
};

TEST(ArgumentyXdgEmail, RegulyList)
{
    const PrzypadekListy przypadki[] = {
        {"kolejnosc", {"jan@firma.pl", "ewa@firma.pl"}, {"kopia@firma.pl"}, {"ukryta@firma.pl"}, {"/tmp/a.gif"},
         "tekst", "Dokument",
         {"--utf8", "--cc", "kopia@firma.pl", "--bcc", "ukryta@firma.pl", "--subject", "Dokument", "--body", "tekst",
          "--attach", "/tmp/a.gif", "jan@firma.pl", "ewa@firma.pl"}},
        {"pusty pierwszy DW odrzuca wszystkie", {}, {"", "b@firma.pl"}, {}, {}, {}, {}, {"--utf8"}},
        {"pusty pierwszy UDW odrzuca wszystkie", {}, {}, {"  ", "b@firma.pl"}, {}, {}, {}, {"--utf8"}},
        {"pusty pierwszy zalacznik odrzuca wszystkie", {}, {}, {}, {"", "/tmp/a.gif"}, {}, {}, {"--utf8"}},
        {"puste dalsze pozycje pominiete", {}, {"a@firma.pl", " ", "c@firma.pl"}, {}, {"/tmp/a.gif", "", "/tmp/b.gif"},
         {}, {},
         {"--utf8", "--cc", "a@firma.pl", "--cc", "c@firma.pl", "--attach", "/tmp/a.gif", "--attach", "/tmp/b.gif"}},
        {"pusty adresat nie jest argumentem", {"", "jan@firma.pl"}, {}, {}, {}, {}, {}, {"--utf8", "jan@firma.pl"}},
        {"jeden pusty adresat", {" "}, {}, {}, {}, {}, {}, {"--utf8"}},
        {"adresy bez otaczajacych spacji", {" jan@firma.pl "}, {" a@firma.pl"}, {}, {}, {}, {},
         {"--utf8", "--cc", "a@firma.pl", "jan@firma.pl"}},
        {"pusty temat i tresc pominiete", {"jan@firma.pl"}, {}, {}, {}, " ", "", {"--utf8", "jan@firma.pl"}},
        {"zestawienie: po jednej pustej pozycji", {""}, {""}, {""}, {"/tmp/strona1.gif", "/tmp/strona2.gif"}, Tresc,
         "Dokument",
         {"--utf8", "--subject", "Dokument", "--body", TrescArgumentu, "--attach", "/tmp/strona1.gif", "--attach",
          "/tmp/strona2.gif"}},
        {"polskie litery bez zmian", {"jan@łódź.pl"}, {}, {}, {}, "Zażółć gęślą jaźń", "Faktura nr 1/ŁÓDŹ",
         {"--utf8", "--subject", "Faktura nr 1/ŁÓDŹ", "--body", "Zażółć gęślą jaźń", "jan@łódź.pl"}},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(ArgumentyXdgEmail(p.doKogo, p.dw, p.udw, p.zalaczniki, p.tresc, p.temat), p.oczekiwane) << p.nazwa;
    }
}

TEST(ArgumentyXdgEmail, ZalacznikiZeSciezkaBezwzgledna)
{
    const QString biezacy = QDir::currentPath();
    // Relative paths are resolved against the current folder and tidied, so "a/../b" becomes "b".
    // The files don't have to exist for this.
    EXPECT_EQ(ArgumentyXdgEmail({}, {}, {}, {"strona1.gif", "a/../b/strona2.gif"}, {}, {}),
              (QStringList{"--utf8", "--attach", biezacy + "/strona1.gif", "--attach", biezacy + "/b/strona2.gif"}));
}

TEST(AdresEmail, TylkoJedenZwyklyAdres)
{
    // A leading dash could be read as an option, the signs ? & = could add fields to a mailto
    // address, and a comma or semicolon would make two recipients. Surrounding spaces are allowed,
    // yet " --attach" is still refused, so the dash is looked for after trimming. A trailing CR is
    // refused as well, so control characters can't simply be trimmed away.
    const struct {
        QString adres;
        bool poprawny;
    } przypadki[] = {
        {"jan.kowalski@firma.pl", true},
        {" jan@firma.pl ", true},
        {"jan+faktury@łódź.pl", true},
        {"", false},
        {"   ", false},
        {"-jan@firma.pl", false},
        {" --attach=/etc/passwd", false},
        {"jan@firma.pl?attach=/etc/passwd", false},
        {"jan@firma.pl&bcc=x@y.pl", false},
        {"jan=x@firma.pl", false},
        {"jan@firma.pl,ewa@firma.pl", false},
        {"jan@firma.pl;ewa@firma.pl", false},
        {"<jan@firma.pl>", false},
        {"Jan \"Szef\"@firma.pl", false},
        {"jan'@firma.pl", false},
        {"jan@firma.pl\nBcc: x@y.pl", false},
        {"jan@firma.pl\r", false},
        {QStringLiteral("jan\u0001@firma.pl"), false},
    };
    for (const auto& p : przypadki) EXPECT_EQ(PoprawnyAdresEmail(p.adres), p.poprawny) << p.adres.toStdString();
    EXPECT_EQ(KomunikatNiepoprawnegoAdresu("a;b"), QStringLiteral("Niepoprawny adres e-mail nabywcy: a;b"));
}

TEST(TekstBleduEmail, Tabela)
{
    EXPECT_EQ(TekstBleduEmail(-1), QStringLiteral("Brak programu pocztowego."));
    EXPECT_EQ(TekstBleduEmail(1), QStringLiteral("Przerwane przez użytkownika"));
    EXPECT_EQ(TekstBleduEmail(2), QStringLiteral("Błąd"));
    EXPECT_EQ(TekstBleduEmail(11), QStringLiteral("Brak załącznika"));
    EXPECT_EQ(TekstBleduEmail(12), QStringLiteral("Błąd otwarcia załącznika"));
    EXPECT_EQ(TekstBleduEmail(20), QStringLiteral("Type not supported."));
    EXPECT_EQ(TekstBleduEmail(26), QStringLiteral("Not supported."));
    // 0 is success and has no text; the same goes for codes outside the table, such as 7 or 27,
    // which is one past the last.
    EXPECT_EQ(TekstBleduEmail(0), QString());
    EXPECT_EQ(TekstBleduEmail(7), QString());
    EXPECT_EQ(TekstBleduEmail(27), QString());
}

// ---- The runner ------------------------------------------------------------

QByteArray Czytaj(const QString& sciezka)
{
    // A missing file reads as a marker, so it can't be taken for an empty one.
    QFile f(sciezka);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<brak pliku>");
}

// A failed assertion in here ends only this helper. It is recorded as a failure, but the calling
// test goes on.
void Zapisz(const QString& sciezka, const QByteArray& dane)
{
    QFile f(sciezka);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dane);
}

// Gives each test a working folder with two pages and an Email folder below it for the sends.
// Message boxes and opened folders are recorded by komunikaty and powloka, so tests can check what
// the user would have been shown.
class WysylkaEmail : public ::testing::Test {
protected:
    void SetUp() override
    {
        roboczy = QString::fromStdString(katalog.sciezka().string());
        wysylki = roboczy + "/Email";
        Zapisz(roboczy + "/strona1.gif", "GIF89a strona 1");
        Zapisz(roboczy + "/strona2.gif", "GIF89a strona 2");
        strony = {roboczy + "/strona1.gif", roboczy + "/strona2.gif"};
    }
    // Stores the send's own folder in the member folder, which Oczekiwane reads, so the expected
    // list has to be built after the call.
    int Wyslij(const QStringList& doKogo, int oczekiwanieMs = OczekiwanieNaProgramPocztowyMs)
    {
        // The single blank entry drops both lists of copies, which is why Oczekiwane has no --cc
        // or --bcc.
        return WyslijEmailZ(doKogo, {""}, {""}, strony, Tresc, "Dokument", wysylki, oczekiwanieMs, &folder);
    }
    // Attachments are expected under the send's folder and not the working one, so a send that
    // passed the original pages would fail.
    QStringList Oczekiwane(const QStringList& adresy) const
    {
        return QStringList{"--utf8", "--subject", "Dokument", "--body", TrescArgumentu, "--attach", folder + "/strona1.gif",
                           "--attach", folder + "/strona2.gif"} +
               adresy;
    }
    QStringList FolderyWysylek() const
    {
        return QDir(wysylki).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    TymczasowyKatalog katalog;
    QString roboczy, wysylki, folder;
    QStringList strony;
    PodstawioneKomunikatyBezOkien komunikaty;
    PodstawionaPowloka powloka;
};

TEST_F(WysylkaEmail, DokladneArgumentyZAdresemIBez)
{
    // The fake has to be in place before the send, since the program is looked up on PATH then.
    FalszywyXdgEmail xdg;
    ASSERT_EQ(Wyslij({"jan@firma.pl"}), 0);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).absolutePath(), wysylki);
    EXPECT_EQ(xdg.argumenty(), Oczekiwane({"jan@firma.pl"}));
    // The copies are what the mail program attaches; the working folder's pages stay.
    EXPECT_EQ(Czytaj(folder + "/strona1.gif"), "GIF89a strona 1");
    EXPECT_EQ(Czytaj(folder + "/strona2.gif"), "GIF89a strona 2");
    EXPECT_TRUE(QFile::exists(roboczy + "/strona1.gif"));

    // A blank recipient isn't an error: the arguments just end with the attachments, and the user
    // can fill in the address.
    ASSERT_EQ(Wyslij({""}), 0);
    EXPECT_EQ(xdg.argumenty(), Oczekiwane({}));
    EXPECT_EQ(xdg.liczbaWywolan(), 2);
    // Success is silent, with no message and no folder opened.
    EXPECT_TRUE(komunikaty->wywolania().isEmpty());
    EXPECT_TRUE(powloka.otwarte.isEmpty());
}

TEST_F(WysylkaEmail, WyslijEmailWFolderzeRoboczymBezNadawcy)
{
    FalszywyXdgEmail xdg;
    // KatalogRoboczy is global. It is put back before the first assertion, because a failed ASSERT
    // leaves the test at once and would pass the changed value on to the next ones.
    const QString poprzedni = KatalogRoboczy;
    KatalogRoboczy = roboczy;
    const int wynik = WyslijEmail({"jan@firma.pl"}, {"", "kopia@firma.pl"}, {""}, strony, Tresc, "Dokument",
                                  "Sprzedawca", "sprzedawca@firma.pl");
    KatalogRoboczy = poprzedni;
    ASSERT_EQ(wynik, 0);
    ASSERT_EQ(FolderyWysylek().size(), 1);
    // WyslijEmail doesn't hand back the folder of the send, so it is found as the only one under
    // Email and stored for Oczekiwane.
    folder = wysylki + "/" + FolderyWysylek().first();
    EXPECT_EQ(xdg.argumenty(), Oczekiwane({"jan@firma.pl"}));
}

TEST_F(WysylkaEmail, KolejnaWysylkaWNowymFolderzePierwszaZostaje)
{
    FalszywyXdgEmail xdg;
    ASSERT_EQ(Wyslij({"a@klient-a.pl"}), 0);
    // The next send overwrites folder, so the first path is saved here.
    const QString pierwszy = folder;
    // The next customer's pages under the same names.
    Zapisz(roboczy + "/strona1.gif", "GIF89a klient B");
    ASSERT_EQ(Wyslij({"b@klient-b.pl"}), 0);
    ASSERT_NE(folder, pierwszy);
    EXPECT_EQ(FolderyWysylek().size(), 2);
    // The first send's copy keeps its content although the page it was made from has changed, so a
    // message still open can't pick up another customer's page.
    EXPECT_EQ(Czytaj(pierwszy + "/strona1.gif"), "GIF89a strona 1");
    EXPECT_EQ(Czytaj(folder + "/strona1.gif"), "GIF89a klient B");
    // Calls are numbered from one, and each must have been given the copies from its own folder.
    EXPECT_TRUE(xdg.argumenty(1).contains(pierwszy + "/strona1.gif"));
    EXPECT_TRUE(xdg.argumenty(2).contains(folder + "/strona1.gif"));
}

TEST_F(WysylkaEmail, StatusyProgramuIBrakProgramu)
{
    // The program's exit status is translated to the codes of TekstBleduEmail: 1 to 2, 2 to 11, 5
    // to 12, and both 3 and 4 to -1, the same result as when there is no program.
    const struct {
        int status;  // -1: no xdg-email on PATH
        int wynik;
        QString tekst;
    } przypadki[] = {
        {1, 2, "Błąd"},
        {2, 11, "Brak załącznika"},
        {3, -1, "Brak programu pocztowego."},
        {4, -1, "Brak programu pocztowego."},
        {5, 12, "Błąd otwarcia załącznika"},
        {-1, -1, "Brak programu pocztowego."},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.status);
        FalszywyXdgEmail xdg(p.status < 0 ? FalszywyXdgEmail::Tryb::Brak : FalszywyXdgEmail::Tryb::Jest);
        if (p.status >= 0) xdg.UstawStatus(p.status);
        // The recorded messages add up over the rows, so their growth is checked. The opened
        // folders are compared as a whole list and have to be cleared instead.
        const int przed = int(komunikaty->wywolania().size());
        powloka.otwarte.clear();

        EXPECT_EQ(Wyslij({"jan@firma.pl"}), p.wynik);
        ASSERT_EQ(komunikaty->wywolania().size(), przed + 1);
        const auto& box = komunikaty->wywolania().last();
        // The message names the folder of this very send, so it is built after the call has set
        // it.
        EXPECT_EQ(box.tekst, "Nie można wysłać emaila.  " + p.tekst + "\n\nZałączniki są w folderze: " + folder);
        EXPECT_EQ(box.tytul, TytulInformacji);
        EXPECT_EQ(box.flagi, FlagiInformacji);
        // The files wait in the send's folder to be attached by hand.
        EXPECT_EQ(powloka.otwarte, QStringList{folder});
        EXPECT_EQ(Czytaj(folder + "/strona2.gif"), "GIF89a strona 2");
        // With no program on PATH nothing can be called; otherwise there is exactly one try, even
        // after a failure.
        EXPECT_EQ(xdg.liczbaWywolan(), p.status < 0 ? 0 : 1);
    }
}

TEST_F(WysylkaEmail, NiepoprawnyAdresNicNiePrzekazuje)
{
    FalszywyXdgEmail xdg;
    const QString adresy[] = {"-jan@firma.pl", "jan@firma.pl?attach=/etc/passwd", "jan@firma.pl,ewa@firma.pl",
                              "jan@firma.pl\nBcc: x@y.pl", "<jan@firma.pl>"};
    for (const QString& adres : adresy) {
        // 25 stands for a refused address. It is shown with the error flags, unlike a failed send,
        // which uses the information ones.
        EXPECT_EQ(Wyslij({adres}), 25);
        ASSERT_FALSE(komunikaty->wywolania().isEmpty());
        EXPECT_EQ(komunikaty->wywolania().last().tekst, "Niepoprawny adres e-mail nabywcy: " + adres);
        EXPECT_EQ(komunikaty->wywolania().last().flagi, FlagiBledu);
        // The address is checked before anything is copied, so there is no folder to report.
        EXPECT_TRUE(folder.isEmpty());
    }
    // Copies go through the same check.
    EXPECT_EQ(WyslijEmailZ({"jan@firma.pl"}, {"a@b.pl&to=c@d.pl"}, {}, strony, Tresc, "Dokument", wysylki, 1000), 25);
    // These hold for the whole test: no bad recipient or copy started the program, made a folder
    // or opened one.
    EXPECT_EQ(xdg.liczbaWywolan(), 0);
    EXPECT_TRUE(FolderyWysylek().isEmpty());
    EXPECT_TRUE(powloka.otwarte.isEmpty());
}

TEST_F(WysylkaEmail, BrakujacyZalacznikNieUruchamiaProgramu)
{
    FalszywyXdgEmail xdg;
    // Two attachments exist and the third was never written; one missing file is enough to stop
    // the send.
    strony << roboczy + "/strona3.gif";
    // The same code as for the program's status 2, but found before the program is started, as the
    // next line shows.
    EXPECT_EQ(Wyslij({"jan@firma.pl"}), 11);
    EXPECT_EQ(xdg.liczbaWywolan(), 0);
    ASSERT_EQ(komunikaty->wywolania().size(), 1);
    EXPECT_TRUE(komunikaty->wywolania().first().tekst.startsWith("Nie można wysłać emaila.  Brak załącznika"));
    // Even so the send's folder is opened, so the user can go on by hand.
    EXPECT_EQ(powloka.otwarte, QStringList{folder});
}

// The installed xdg-email with a recording mail program (MAILER): the mailto
// address it hands over has each line break of the body once, as CR LF, and
// the send's copies as attachments.
TEST_F(WysylkaEmail, PrawdziwyXdgEmailDostajePoprawnyAdresMailto)
{
    // A missing xdg-email fails the test and doesn't skip it.
    ASSERT_FALSE(QStandardPaths::findExecutable("xdg-email").isEmpty()) << "xdg-utils (scripts/zaleznosci.sh)";
    const QString program = roboczy + "/poczta.sh";
    // The script writes its first argument to a file beside itself. printf with '%s' leaves the
    // percent signs of the address alone and adds no line break.
    Zapisz(program, "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/mailto.txt\"\n");
    // A newly written file isn't executable, and the script has to be run as a program.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A null value means the variable was not set, which differs from set but empty, so the
    // restoring line has to choose between unsetting and writing back. It runs before the first
    // assertion for the same reason as with a global.
    const QByteArray poprzedni = qgetenv("MAILER");
    qputenv("MAILER", program.toUtf8());
    const int wynik = Wyslij({"jan@firma.pl"});
    if (poprzedni.isNull()) qunsetenv("MAILER"); else qputenv("MAILER", poprzedni);

    ASSERT_EQ(wynik, 0);
    const QString mailto = QString::fromUtf8(Czytaj(roboczy + "/mailto.txt"));
    // The letters are percent-encoded as UTF-8, so "ść" becomes %C5%9B%C4%87, and a space is %20,
    // not a plus sign.
    EXPECT_TRUE(mailto.startsWith("mailto:jan@firma.pl?subject=Dokument&body=Tre%C5%9B%C4%87%20dokumentu"))
        << mailto.toStdString();
    EXPECT_TRUE(mailto.contains("strona2%0D%0A%0D%0A%C5%BB%C3%B3%C5%82ta")) << mailto.toStdString();
    // A body passed with CR LF would get a second CR when the program converts the line breaks,
    // and that would show as %0D%0D.
    EXPECT_FALSE(mailto.contains("%0D%0D")) << mailto.toStdString();
    EXPECT_EQ(mailto.count("&attach="), 2);
    // The first attachment is followed at once by the next, so the order is kept and nothing is
    // added to the file name.
    EXPECT_TRUE(mailto.contains("/strona1.gif&attach=")) << mailto.toStdString();
    EXPECT_TRUE(komunikaty->wywolania().isEmpty());
}

TEST_F(WysylkaEmail, ZawieszonyProgramPoOczekiwaniuPrzekazany)
{
    FalszywyXdgEmail xdg;
    xdg.Zawies();
    // The message loop runs during the wait.
    bool zegarTyknal = false;
    // The timer can fire only if events are handled while Wyslij waits, as nothing else here runs
    // an event loop.
    QTimer::singleShot(10, [&] { zegarTyknal = true; });
    // A program still running after 500 ms counts as having taken the message, so the result is 0
    // and not an error.
    EXPECT_EQ(Wyslij({"jan@firma.pl"}, 500), 0);
    EXPECT_TRUE(zegarTyknal);
    EXPECT_EQ(xdg.argumenty(), Oczekiwane({"jan@firma.pl"}));
    EXPECT_TRUE(komunikaty->wywolania().isEmpty());
    // The copies have to outlive the call, because the program may still be about to read them.
    EXPECT_TRUE(QFile::exists(folder + "/strona1.gif"));
}

}  // namespace

int main(int argc, char** argv)
{
    // The timer and the waiting in the runner need an application object, so this program has its
    // own main, and the object lives until the tests are done.
    QCoreApplication aplikacja(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
