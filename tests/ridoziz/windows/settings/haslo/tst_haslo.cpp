// Entry password: the stored form, the login, the password dialog, moving a
// legacy value to the hash at the next write, and the daily service code.
#include "Globalne.h"
#include "Haslo.h"
#include "Ini.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "TymczasowyKatalog.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <sodium.h>

namespace {

// Turns a path into the QString form in which the settings module keeps its folders and file
// names.
QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Typed key by key, as a user would, so that the edit's own upper-casing runs.
void Pisz(QWidget* w, const QString& tekst)
{
    // The character goes in as the text of the event with an unknown key code, so letters such as
    // ź need no key of their own. The event is sent straight to the widget, which does not have to
    // have the focus.
    for (QChar c : tekst) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The login dialog is answered with `tekst` and OK (or Anuluj).
void OdpowiedzLogowania(PodstawioneKomunikaty& k, const QString& tekst, bool ok = true)
{
    // The text and the choice of button are copied because the handler runs later, when the dialog
    // opens. Several calls queue several answers, used in order, one for each login.
    k->ObsluzOkno([tekst, ok](QDialog& o) {
        auto* e = o.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        // Inside a handler a failed check marks the test as failed but returns from the handler
        // alone.
        QVERIFY(e);
        Pisz(e, tekst);
        // The text is typed before "Anuluj" as well, so a test can show that cancelling refuses
        // even the right password.
        o.findChild<QPushButton*>(ok ? QStringLiteral("bbtnOK") : QStringLiteral("bbtnAnuluj"))->click();
    });
}

// A file that cannot be opened gives the same empty result as an empty file, so tests that depend
// on a file being absent ask QFile::exists() instead.
QByteArray Zawartosc(const QString& plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes exactly as given, without text mode, so the tests decide the line ends. A
// failure to open marks the test as failed but returns from this helper alone.
void Zapisz(const QString& plik, const QByteArray& tresc)
{
    QFile f(plik);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(tresc);
}

// Reads the value from the file and not from the settings in memory. The default "<brak>" keeps a
// missing key apart from a key with an empty value.
QString Drwsp(const QString& plik)
{
    return PlikIni::Wczytaj(SciezkaPliku(plik)).CzytajTekst(QStringLiteral("Ustawienia"), QStringLiteral("Drwsp"),
                                                             QStringLiteral("<brak>"));
}

}  // namespace

// Lets a function be a column of test data, as login_data() needs. It must stand outside the
// namespace and before the first addColumn or QFETCH of this type.
Q_DECLARE_METATYPE(std::function<QString()>)

class TestHaslo : public QObject {
    Q_OBJECT

    std::unique_ptr<TymczasowyKatalog> katalog_;

    // The file in the folder that init() gives to KatalogProgramu. The tests write it themselves;
    // init() makes the folder without it.
    QString PlikWspolny() const { return Q(katalog_->sciezka() / "program" / "CONFIG.INI"); }

private slots:
    void initTestCase()
    {
        // quick hashes; one test below checks the program's own limits
        UstawLimityHasla({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
    }

    // Gives each test, and each row of test data, new folders and default settings, because the
    // settings and both folder names are globals that an earlier test has changed.
    void init()
    {
        katalog_ = std::make_unique<TymczasowyKatalog>();
        std::filesystem::create_directories(katalog_->sciezka() / "program");
        std::filesystem::create_directories(katalog_->sciezka() / "roboczy");
        // The program folder ends with a slash and the working folder below does not; the two
        // globals are kept in these different forms.
        KatalogProgramu = Q(katalog_->sciezka() / "program") + QLatin1Char('/');
        KatalogRoboczy = Q(katalog_->sciezka() / "roboczy");
        Ustawienia = TUstawienia{};
    }

    void cleanup()
    {
        // Also runs after a failed test. The globals are reset before the temporary folder goes,
        // so they do not point into a folder that no longer exists.
        Ustawienia = TUstawienia{};
        KatalogProgramu.clear();
        KatalogRoboczy.clear();
        katalog_.reset();
    }

    // ---- Stored form ----------------------------------------------------------

    void hashIsSaltedArgon2idNeverThePassword()
    {
        // The two passwords differ in case alone. The loop below shows that both hashes accept
        // either spelling, so case does not count, although the stored texts differ.
        const QString a = SkrotHasla(QStringLiteral("Tajne1"));
        const QString b = SkrotHasla(QStringLiteral("TAJNE1"));
        QVERIFY2(a.startsWith(QStringLiteral("$argon2id$")), qPrintable(a));
        QVERIFY(JestSkrotemHasla(a));
        // Searched without regard to case, because the password is typed in mixed case here and
        // might be stored in another.
        QVERIFY(!a.contains(QStringLiteral("TAJNE1"), Qt::CaseInsensitive));
        // The older form is just as readable as the password, so it must not appear within the
        // hash either.
        QVERIFY(!a.contains(ZakodujStareHaslo(QStringLiteral("TAJNE1"))));
        QVERIFY2(a != b, "each hash has its own salt");
        for (const QString& h : {a, b}) {
            QVERIFY(HasloPasuje(h, QStringLiteral("tajne1")));
            QVERIFY(HasloPasuje(h, QStringLiteral("TAJNE1")));
            QVERIFY(!HasloPasuje(h, QStringLiteral("TAJNE2")));
            QVERIFY(!HasloPasuje(h, QString()));
        }
        // No password is stored as an empty text, not as the hash of an empty one, so the two
        // cases stay easy to tell apart.
        QCOMPARE(SkrotHasla(QString()), QString());
    }

    void programHashesWithInteractiveLimits()
    {
        const LimityHasla testowe{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
        // The program's own limits are in force for the one hash made below and taken back at
        // once, before the first check, so a failed check cannot leave the slower limits to the
        // other tests.
        UstawLimityHasla(DomyslneLimityHasla());
        const QString h = SkrotHasla(QStringLiteral("X"));
        UstawLimityHasla(testowe);
        QCOMPARE(DomyslneLimityHasla().operacje, (unsigned long long)crypto_pwhash_OPSLIMIT_INTERACTIVE);
        QCOMPARE(DomyslneLimityHasla().pamiec, size_t(crypto_pwhash_MEMLIMIT_INTERACTIVE));
        // The text states memory in KiB: 64 MiB is m=65536, with two passes and one lane.
        QVERIFY2(h.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(h));
        // The quick limits are back by now and the check still succeeds, since a hash carries its
        // own limits.
        QVERIFY(HasloPasuje(h, QStringLiteral("x")));
    }

    void legacyForm_data()
    {
        QTest::addColumn<QString>("zapisane");
        QTest::addColumn<QString>("haslo");
        // The older form turns the password round and adds 1 to each character code: ABC becomes
        // CBA and then DCB.
        QTest::newRow("reversed, each code +1") << "DCB" << "ABC";
        // 193 turned round is 391, and adding 1 gives 4:2; the character after 9 is the colon, so
        // digits do not stay digits.
        QTest::newRow("digits") << "4:2" << "193";
        // The 1 is added to the Unicode value, not to a byte of a code page: U+017B becomes
        // U+017C, and Ó, U+00D3, becomes U+00D4.
        QTest::newRow("polish letters") << QString::fromUtf16(u"Xń\u00D4\u017C") << QString::fromUtf16(u"\u017BÓŃW");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank means no password") << "   " << "";
    }
    void legacyForm()
    {
        QFETCH(QString, zapisane);
        QFETCH(QString, haslo);
        QCOMPARE(OdkodujStareHaslo(zapisane), haslo);
        // Telling a hash from the older form is what decides how a stored value is compared, so
        // none of these values may be taken for a hash.
        QVERIFY(!JestSkrotemHasla(zapisane));
        // Encoding back is left out for empty passwords, because three blanks also decode to an
        // empty password and cannot be rebuilt from it.
        if (!haslo.isEmpty()) QCOMPARE(ZakodujStareHaslo(haslo), zapisane);
    }

    void matches_data()
    {
        QTest::addColumn<QString>("zapisane");
        QTest::addColumn<QString>("wpisane");
        QTest::addColumn<bool>("pasuje");
        // Made once for the rows below. initTestCase() has already set the quick limits when this
        // function runs.
        const QString hash = SkrotHasla(QStringLiteral("ABC"));
        const QString polskie = SkrotHasla(QString::fromUtf16(u"ŻÓŁW"));
        QTest::newRow("hash, lower case typed") << hash << "abc" << true;
        QTest::newRow("hash, wrong") << hash << "abd" << false;
        QTest::newRow("hash, longer") << hash << "abcd" << false;
        QTest::newRow("hash, empty typed") << hash << "" << false;
        QTest::newRow("hash, polish lower case") << polskie << QString::fromUtf16(u"żółw") << true;
        QTest::newRow("legacy, lower case typed") << "DCB" << "abc" << true;
        QTest::newRow("legacy, wrong") << "DCB" << "abd" << false;
        // "ab" encodes to CB, which is the end of the stored DCB; a comparison of the shared part
        // alone would wrongly accept it.
        QTest::newRow("legacy, prefix only") << "DCB" << "ab" << false;
        // ABC encodes to DCB, so a value stored as dcb matches because case is ignored in the
        // stored form as well.
        QTest::newRow("legacy stored in lower case") << "dcb" << "ABC" << true;
        QTest::newRow("empty accepts empty") << "" << "" << true;
        // An empty stored password is not an open door for whatever is typed: the entry has to be
        // empty too.
        QTest::newRow("empty refuses text") << "" << "A" << false;
        QTest::newRow("blank accepts empty") << "  " << "" << true;
    }
    void matches()
    {
        QFETCH(QString, zapisane);
        QFETCH(QString, wpisane);
        QFETCH(bool, pasuje);
        QCOMPARE(HasloPasuje(zapisane, wpisane), pasuje);
    }

    // ---- Login --------------------------------------------------------------------

    void loginDialog()
    {
        TfrmPass okno;
        // The object name matters beyond the looks: the recorded list of dialogs opened is
        // compared with it in login().
        QCOMPARE(okno.objectName(), QStringLiteral("frmPass"));
        QCOMPARE(okno.windowTitle(), QStringLiteral("Wejście"));
        QCOMPARE(okno.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->title(), QStringLiteral("Hasło"));
        QCOMPARE(okno.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("wprowadź hasło"));
        QCOMPARE(okno.bbtnOK->text(), QStringLiteral("OK"));
        QCOMPARE(okno.bbtnAnuluj->text(), QStringLiteral("Anuluj"));
        QCOMPARE(okno.Edit1->echoMode(), QLineEdit::Password);
        okno.show();
        // The edit must have the focus as soon as the dialog shows, so that the user can type
        // without clicking.
        QCOMPARE(okno.focusWidget(), okno.Edit1);
        Pisz(okno.Edit1, QString::fromUtf16(u"ab źć"));
        QCOMPARE(okno.Edit1->text(), QString::fromUtf16(u"AB ŹĆ"));
        // Five characters typed, the blank among them, so five asterisks.
        QCOMPARE(okno.Edit1->displayText(), QStringLiteral("*****"));
        // The picture is saved when this variable names a folder. The folder must exist already,
        // because saving does not create it.
        const QString folder = qEnvironmentVariable("TESSAVO_ZRZUTY");
        if (!folder.isEmpty()) QVERIFY(okno.grab().save(folder + QStringLiteral("/haslo-wejscie.png")));
    }

    void login_data()
    {
        QTest::addColumn<std::function<QString()>>("zapisane");
        QTest::addColumn<QString>("wpisane");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("wynik");
        // The stored value is given as a function, which login() calls after init() has reset the
        // settings, so each row makes its own value.
        const std::function<QString()> hash = [] { return SkrotHasla(QStringLiteral("KOT")); };
        const std::function<QString()> legacy = [] { return ZakodujStareHaslo(QStringLiteral("KOT")); };
        const std::function<QString()> puste = [] { return QString(); };
        QTest::newRow("hash, lower case") << hash << "kot" << true << true;
        QTest::newRow("hash, wrong password refused") << hash << "pies" << true << false;
        // The same password as in the first row, but refused, because "Anuluj" counts for more
        // than what was typed.
        QTest::newRow("hash, right password but cancelled") << hash << "kot" << false << false;
        QTest::newRow("legacy, accepted") << legacy << "Kot" << true << true;
        QTest::newRow("legacy, wrong") << legacy << "kott" << true << false;
        QTest::newRow("no password, empty entry") << puste << "" << true << true;
        QTest::newRow("no password, text refused") << puste << "x" << true << false;
    }
    void login()
    {
        QFETCH(std::function<QString()>, zapisane);
        QFETCH(QString, wpisane);
        QFETCH(bool, ok);
        QFETCH(bool, wynik);
        // With Uhl on the login asks for the password and not for the service code;
        // expectedPassword() covers the choice between the two.
        Ustawienia.Lokalne.Uhl = true;
        Ustawienia.Lokalne.Drwsp = zapisane();
        PodstawioneKomunikaty k;
        OdpowiedzLogowania(k, wpisane, ok);
        QCOMPARE(SprawdzHaslo(), wynik);
        // one try, and the caller tells the user
        QCOMPARE(k->okna(), QStringList{QStringLiteral("frmPass")});
        // SprawdzHaslo() shows no message of its own after a wrong password; its result is how the
        // caller learns of it.
        QCOMPARE(k->wywolania().size(), 0);
        // The queued answer has been used up, so the dialog really was opened.
        QCOMPARE(k->pozostaleOdpowiedzi(), 0);
    }

    // ---- Password dialog ------------------------------------------------------------

    void passwordDialogStartsEmpty()
    {
        // Run with the protection off and on, because the tick box has to show the setting in
        // force both times.
        for (bool uhl : {false, true}) {
            Ustawienia.Lokalne.Uhl = uhl;
            // A password is set, so the empty edits checked below show that nothing of it is
            // brought into the dialog.
            Ustawienia.Lokalne.Drwsp = SkrotHasla(QStringLiteral("STARE"));
            const TUstawienia przed = Ustawienia;
            PodstawioneKomunikaty k;
            k->ObsluzOkno([uhl](QDialog& o) {
                QCOMPARE(o.objectName(), QStringLiteral("frmUstawHaslo"));
                QCOMPARE(o.windowTitle(), QStringLiteral("Ustawienia programu"));
                auto* cb = o.findChild<QCheckBox*>(QStringLiteral("cbUstawHaslo"));
                QCOMPARE(cb->text(), QStringLiteral("wejście do programu chronione hasłem"));
                QCOMPARE(cb->isChecked(), uhl);
                for (const char* n : {"Edit1", "Edit2"}) {
                    auto* e = o.findChild<QLineEdit*>(QLatin1String(n));
                    QVERIFY(e->text().isEmpty());
                    QCOMPARE(e->echoMode(), QLineEdit::Password);
                    // Text is typed before the dialog is cancelled, so the comparison at the end
                    // also shows that typed text is dropped.
                    Pisz(e, QStringLiteral("ab"));
                    QCOMPARE(e->text(), QStringLiteral("AB"));
                }
                QCOMPARE(o.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("wprowadź hasło"));
                QCOMPARE(o.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("powtórz hasło"));
                const QString folder = qEnvironmentVariable("TESSAVO_ZRZUTY");
                if (!folder.isEmpty()) QVERIFY(o.grab().save(folder + QStringLiteral("/haslo-ustawienia.png")));
                o.findChild<QPushButton*>(QStringLiteral("bbtnAnuluj"))->click();
            });
            UstawHaslo();
            // The whole settings are compared with the copy, not just the password and its switch.
            QVERIFY2(Ustawienia == przed, "cancel changes nothing");
        }
    }

    void setPassword_data()
    {
        QTest::addColumn<bool>("uhlPrzed");
        QTest::addColumn<bool>("jestHaslo");
        QTest::addColumn<bool>("zaznacz");
        QTest::addColumn<QString>("haslo1");
        QTest::addColumn<QString>("haslo2");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("uhlPo");
        // "stare", "nowe", "puste" or "bez zmian": what Drwsp holds afterwards
        QTest::addColumn<QString>("drwspPo");
        QTest::addColumn<bool>("blad");
        QTest::newRow("new password") << false << false << true << "nowe" << "NOWE" << true << true << "nowe" << false;
        QTest::newRow("replaces the old one") << true << true << true << "nowe" << "nowe" << true << true << "nowe" << false;
        QTest::newRow("both empty keep the old one") << false << true << true << "" << "" << true << true << "stare" << false;
        // With nothing stored, two empty edits switch the protection on with an empty password;
        // the row before it shows that the same entry keeps a password already set.
        QTest::newRow("both empty, none set: empty password") << false << false << true << "" << "" << true << true << "puste" << false;
        // A mismatch switches the protection off even if it was on, keeps the old password in the
        // settings and shows one message.
        QTest::newRow("mismatch switches it off") << true << true << true << "nowe" << "nowa" << true << false << "stare" << true;
        QTest::newRow("one empty is a mismatch") << true << true << true << "nowe" << "" << true << false << "stare" << true;
        // The passwords typed agree, but with the box unticked they are not taken over: the switch
        // goes off and the old hash stays for later.
        QTest::newRow("unticked keeps the password") << true << true << false << "nowe" << "nowe" << true << false << "stare" << false;
        QTest::newRow("cancel") << true << true << false << "nowe" << "nowe" << false << true << "stare" << false;
    }
    void setPassword()
    {
        QFETCH(bool, uhlPrzed);
        QFETCH(bool, jestHaslo);
        QFETCH(bool, zaznacz);
        QFETCH(QString, haslo1);
        QFETCH(QString, haslo2);
        QFETCH(bool, ok);
        QFETCH(bool, uhlPo);
        QFETCH(QString, drwspPo);
        QFETCH(bool, blad);
        Ustawienia.Lokalne.Uhl = uhlPrzed;
        Ustawienia.Lokalne.Drwsp = jestHaslo ? SkrotHasla(QStringLiteral("STARE")) : QString();
        // Salt makes each hash different, so finding this same text afterwards means that the
        // value was left alone, not hashed again from the same password.
        const QString przed = Ustawienia.Lokalne.Drwsp;

        PodstawioneKomunikaty k;
        k->ObsluzOkno([=](QDialog& o) {
            // The box is set before the typing, and the edits are filled even when it is off, so
            // the rows can show what OK does with text it has to ignore.
            o.findChild<QCheckBox*>(QStringLiteral("cbUstawHaslo"))->setChecked(zaznacz);
            Pisz(o.findChild<QLineEdit*>(QStringLiteral("Edit1")), haslo1);
            Pisz(o.findChild<QLineEdit*>(QStringLiteral("Edit2")), haslo2);
            o.findChild<QPushButton*>(ok ? QStringLiteral("bbtnOK") : QStringLiteral("bbtnAnuluj"))->click();
        });
        UstawHaslo();

        QCOMPARE(Ustawienia.Lokalne.Uhl, uhlPo);
        const QString& d = Ustawienia.Lokalne.Drwsp;
        // The words in the column stand for conditions, because a new hash cannot be known
        // beforehand and written into the table.
        if (drwspPo == u"stare") QCOMPARE(d, przed);
        if (drwspPo == u"puste") QCOMPARE(d, QString());
        if (drwspPo == u"nowe") {
            QVERIFY2(d.startsWith(QStringLiteral("$argon2id$")), qPrintable(d));
            // The new hash is tested by its use: it has to accept the password typed, whichever
            // case a row used.
            QVERIFY(HasloPasuje(d, QStringLiteral("nowe")));
            QVERIFY(!d.contains(QStringLiteral("NOWE")));
        }
        // A message appears for a mismatch alone; the other rows, cancelling included, must stay
        // silent.
        QCOMPARE(k->wywolania().size(), blad ? 1 : 0);
        if (blad) {
            QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Błędnie powtórzone hasło."));
            QCOMPARE(k->wywolania()[0].tytul, QStringLiteral(" BŁĄD !"));
            QCOMPARE(k->wywolania()[0].flagi, 16);
        }
    }

    // ---- Legacy value moved to the hash --------------------------------------------

    void legacyValueReplacedAtNextWrite()
    {
        const QString plik = PlikUstawienLokalnych();
        const QString kopia = KopiaPlikuUstawienLokalnych();
        // SEZAM9 turned round is 9MAZES, and each code plus 1 gives :NB[FT. The value holds a
        // bracket, so the line Drwsp=:NB[FT must not be read as the start of a section.
        const QString legacy = ZakodujStareHaslo(QStringLiteral("SEZAM9"));
        Zapisz(plik, "[Ustawienia]\r\nUhl=1\r\nDrwsp=" + legacy.toLatin1() + "\r\nPDFDriver=PDF\r\n"
                     "[Sprzedawca]\r\nNazwaSprzedawcy1=Piekarnia\r\n");
        // The same order as at the next start further down: shared settings, local settings, then
        // the backup, which is made while the file still has the older value.
        CzytajUstawienia();
        CzytajUstawieniaLokalne();
        KopiaUstawienLokalnych();
        QCOMPARE(Drwsp(kopia), legacy);
        // Reading does not convert the value; that waits for the next write.
        QCOMPARE(Ustawienia.Lokalne.Drwsp, legacy);

        // read correctly: the login accepts it
        {
            PodstawioneKomunikaty k;
            OdpowiedzLogowania(k, QStringLiteral("sezam9"));
            QVERIFY(SprawdzHaslo());
        }

        // This write does the conversion, in the settings file and in the backup made earlier. The
        // backup needs its own treatment, since the older form can be turned back into the
        // password.
        ZapiszUstawieniaLokalneZHaslem();
        for (const QString& p : {plik, kopia}) {
            const QString d = Drwsp(p);
            QVERIFY2(d.startsWith(QStringLiteral("$argon2id$")), qPrintable(p + ": " + d));
            QVERIFY(HasloPasuje(d, QStringLiteral("SEZAM9")));
        }
        // no copy keeps the legacy form, and the password is nowhere in the working folder
        QDirIterator it(KatalogRoboczy, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // Hidden files and subfolders are included, so a working copy left behind by the writing
        // would be found as well.
        while (it.hasNext()) {
            const QString p = it.next();
            const QByteArray b = Zawartosc(p);
            QVERIFY2(!b.contains(legacy.toLatin1()), qPrintable(p));
            // Raised to capitals before the search, so the password is found in whatever case it
            // might have been written.
            QVERIFY2(!b.toUpper().contains("SEZAM9"), qPrintable(p));
        }
        // the rest of the backup is as it was
        QCOMPARE(PlikIni::Wczytaj(SciezkaPliku(kopia)).CzytajTekst("Sprzedawca", "NazwaSprzedawcy1", QString()),
                 QStringLiteral("Piekarnia"));

        // the next start reads the hash and the same password still opens
        Ustawienia = TUstawienia{};
        // The settings were cleared just above, so from here on the values come from the files
        // alone.
        CzytajUstawienia();
        CzytajUstawieniaLokalne();
        KopiaUstawienLokalnych();
        QVERIFY(Ustawienia.Lokalne.Uhl);
        PodstawioneKomunikaty k;
        // The two answers are used in this order: the first login gets the right password, the
        // second a wrong one.
        OdpowiedzLogowania(k, QStringLiteral("SEZAM9"));
        OdpowiedzLogowania(k, QStringLiteral("SEZAM8"));
        QVERIFY(SprawdzHaslo());
        QVERIFY(!SprawdzHaslo());
    }

    void backupWithoutLegacyValueUntouched()
    {
        const QString kopia = KopiaPlikuUstawienLokalnych();
        const QString hash = SkrotHasla(QStringLiteral("A"));
        // An empty value, no such key and a value already hashed: none of the three needs
        // converting. The contents end their lines with a bare line feed, so a rewriting that
        // changed the line ends would also show in the comparison.
        for (const QByteArray& tresc : {QByteArray("[Ustawienia]\nDrwsp=\n"), QByteArray("[Ustawienia]\nUhl=0\n"),
                                        "[Ustawienia]\nDrwsp=" + hash.toLatin1() + "\n"}) {
            Zapisz(kopia, tresc);
            ZabezpieczKopieHasla(kopia);
            QCOMPARE(Zawartosc(kopia), tresc);
        }
        // The file of the last round is removed first, so that the call really meets a missing
        // backup.
        QFile::remove(kopia);
        ZabezpieczKopieHasla(kopia);
        QVERIFY2(!QFile::exists(kopia), "a missing backup is not made");
    }

    void blankLegacyValueWrittenEmpty()
    {
        Ustawienia.Lokalne.Drwsp = QStringLiteral("   ");
        // Success is reported here too, although there is nothing to hash: blanks mean no password
        // and are stored as an empty value.
        QVERIFY(UtrwalHaslo(Ustawienia));
        QCOMPARE(Ustawienia.Lokalne.Drwsp, QString());
        const QString hash = SkrotHasla(QStringLiteral("B"));
        Ustawienia.Lokalne.Drwsp = hash;
        // A second call leaves a hash alone. Hashing it again would make the hash text the
        // password, and the real one would no longer open.
        QVERIFY(UtrwalHaslo(Ustawienia));
        QCOMPARE(Ustawienia.Lokalne.Drwsp, hash);
    }

    // ---- Service code ------------------------------------------------------------------

    void serviceCodeIsKeyedHmacOfTheDay()
    {
        // A fixed key of the bytes 0 to 31 and fixed dates, so the expected codes can be worked
        // out independently and do not depend on the day of the test.
        QByteArray sekret(32, '\0');
        for (int i = 0; i < 32; ++i) sekret[i] = char(i);
        // HMAC-SHA256(secret, "yyyyMMdd"), HOTP truncation, 8 digits (computed with Python's hmac)
        QCOMPARE(KodSerwisowy(sekret, QDate(2024, 3, 15)), QStringLiteral("80893255"));
        // The same key one day later gives a quite different code, not the next number.
        QCOMPARE(KodSerwisowy(sekret, QDate(2024, 3, 16)), QStringLiteral("60024497"));
        QCOMPARE(KodSerwisowy(QByteArray(32, '\0'), QDate(2024, 3, 15)), QStringLiteral("77439096"));
    }

    void serviceCodeSharedByWorkstationsOfOneInstallation()
    {
        Zapisz(PlikWspolny(), "[Ustawienia]\r\nUHA=1\r\nSytemNumeracji=NN/RRRR\r\n");
        const QDate dzis(2025, 6, 2);
        // Two settings objects read from the same shared file stand for two workstations of one
        // installation.
        TUstawienia stanowisko1, stanowisko2;
        CzytajUstawienia(stanowisko1, PlikWspolny());
        CzytajUstawienia(stanowisko2, PlikWspolny());
        // The condition for the service code to be asked for: UHA on in the shared settings and no
        // local password switched on.
        QVERIFY(stanowisko1.Wspolne.UHA && !stanowisko1.Lokalne.Uhl);

        // The file has no KluczUHA yet, so this first call makes the secret and stores it. The
        // second call below must read the same one back instead of making another.
        const QByteArray sekret = SekretKoduSerwisowego(PlikWspolny());
        QCOMPARE(sekret.size(), 32);
        const QString zapisany = PlikIni::Wczytaj(SciezkaPliku(PlikWspolny())).CzytajTekst("Ustawienia", "KluczUHA", QString());
        // The secret is stored in hexadecimal, so its 32 bytes take 64 characters in the file.
        QCOMPARE(zapisany, QString::fromLatin1(sekret.toHex()));
        QCOMPARE(SekretKoduSerwisowego(PlikWspolny()), sekret);
        // other keys of the shared file stay
        QCOMPARE(PlikIni::Wczytaj(SciezkaPliku(PlikWspolny())).CzytajTekst("Ustawienia", "SytemNumeracji", QString()),
                 QStringLiteral("NN/RRRR"));

        const QString kod = KodSerwisowy(sekret, dzis);
        QCOMPARE(kod.size(), 8);
        PodstawioneKomunikaty k;
        // Four answers for the four logins below, in the same order: today's code at both
        // workstations, then tomorrow's and yesterday's.
        OdpowiedzLogowania(k, kod);
        OdpowiedzLogowania(k, kod);
        OdpowiedzLogowania(k, KodSerwisowy(sekret, dzis.addDays(1)));
        OdpowiedzLogowania(k, KodSerwisowy(sekret, dzis.addDays(-1)));
        // The day is passed in, so the result does not depend on the clock or on midnight passing
        // during the test.
        QVERIFY(SprawdzHaslo(stanowisko1, PlikWspolny(), dzis));
        QVERIFY(SprawdzHaslo(stanowisko2, PlikWspolny(), dzis));
        QVERIFY2(!SprawdzHaslo(stanowisko1, PlikWspolny(), dzis), "tomorrow's code is not today's");
        QVERIFY2(!SprawdzHaslo(stanowisko2, PlikWspolny(), dzis), "yesterday's code is not today's");
        QVERIFY(KodSerwisowy(sekret, dzis) != KodSerwisowy(sekret, dzis.addDays(1)));
        // The logins read the secret without replacing it; a new one would make the codes given
        // out that day useless.
        QCOMPARE(PlikIni::Wczytaj(SciezkaPliku(PlikWspolny())).CzytajTekst("Ustawienia", "KluczUHA", QString()), zapisany);
    }

    void serviceCodeNeedsTheSecret()
    {
        // another installation, same day: its own secret, another code
        const QString inny = Q(katalog_->sciezka() / "inna" / "CONFIG.INI");
        // The folder has to exist before Zapisz() writes into it, because opening a file does not
        // create folders.
        std::filesystem::create_directories(katalog_->sciezka() / "inna");
        Zapisz(PlikWspolny(), "[Ustawienia]\r\nUHA=1\r\n");
        Zapisz(inny, "[Ustawienia]\r\nUHA=1\r\n");
        const QByteArray s1 = SekretKoduSerwisowego(PlikWspolny());
        const QByteArray s2 = SekretKoduSerwisowego(inny);
        QVERIFY(s1 != s2);
        int rozne = 0;
        // Ten days are compared under both secrets, and each day with different codes adds 1.
        for (int d = 0; d < 10; ++d) rozne += KodSerwisowy(s1, QDate(2025, 1, 1).addDays(d)) != KodSerwisowy(s2, QDate(2025, 1, 1).addDays(d));
        // Nine of ten is enough because codes of eight digits from different secrets can agree by
        // chance on some day.
        QVERIFY2(rozne >= 9, "codes follow the secret, not only the date");
        // nor is the code the date itself or a key made from it alone
        QVERIFY(KodSerwisowy(s1, QDate(2025, 1, 1)) != QStringLiteral("20250101"));
        QVERIFY(KodSerwisowy(s1, QDate(2025, 1, 1)) != KodSerwisowy(QByteArray(), QDate(2025, 1, 1)));
    }

    // What the --kod-serwisowy switch prints is what the login takes that day,
    // and only that day; it is never written anywhere but the secret's file.
    void serviceCodeOfTheSwitchIsAcceptedThatDay()
    {
        Zapisz(PlikWspolny(), "[Ustawienia]\r\nUHA=1\r\nSytemNumeracji=NN/RRRR\r\n");
        const QDate dzien(2025, 11, 28);
        // Makes the secret on this first call, as the file has none. The repeated call must give
        // the same code, so the secret has to have been stored.
        const QString kod = KodSerwisowyInstalacji(PlikWspolny(), dzien);
        QCOMPARE(kod.size(), 8);
        QCOMPARE(KodSerwisowyInstalacji(PlikWspolny(), dzien), kod);
        TUstawienia u;
        // Read after the code was made, as a workstation would read the shared file at its own
        // start.
        CzytajUstawienia(u, PlikWspolny());
        PodstawioneKomunikaty k;
        OdpowiedzLogowania(k, kod);
        OdpowiedzLogowania(k, kod);
        QVERIFY(SprawdzHaslo(u, PlikWspolny(), dzien));
        // The same text is typed both times and just the day differs, so the refusal comes from
        // the date.
        QVERIFY2(!SprawdzHaslo(u, PlikWspolny(), dzien.addDays(1)), "a code is good for its own day only");
        QVERIFY(KodSerwisowyInstalacji(PlikWspolny(), dzien.addDays(1)) != kod);
        // Goes through the whole temporary folder, the working folder included, and not just the
        // folder of the shared file.
        QDirIterator pliki(Q(katalog_->sciezka()), QDir::Files, QDirIterator::Subdirectories);
        while (pliki.hasNext()) QVERIFY2(!Zawartosc(pliki.next()).contains(kod.toLatin1()), qPrintable(pliki.filePath()));
    }

    // No installation, or a damaged shared file: an error naming the file, and
    // no file made or changed.
    void serviceCodeOfTheSwitchNeedsASoundSharedFile()
    {
        // Without a shared file the call throws and makes none; a new file with a new secret would
        // give a code that no workstation accepts.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, KodSerwisowyInstalacji(PlikWspolny(), QDate(2025, 1, 1)));
        QVERIFY(!QFile::exists(PlikWspolny()));
        // Text without a section, with one byte outside ASCII, so it cannot pass for a settings
        // file.
        const QByteArray smieci("Lista zakup\xF3w\r\n");
        Zapisz(PlikWspolny(), smieci);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, KodSerwisowyInstalacji(PlikWspolny(), QDate(2025, 1, 1)));
        // Compared byte by byte: the file may be somebody's data, so the failed call must not add
        // a key to it.
        QCOMPARE(Zawartosc(PlikWspolny()), smieci);
    }

    // The program itself, run from a program folder of its own.
    void serviceCodeSwitchOfTheProgram()
    {
        // The program takes its shared file from the folder it runs from, so the executable is
        // placed in the temporary program folder and the installation in use is not touched.
        const auto program = katalog_->sciezka() / "program";
        const auto exe = program / "ridoziz";
        std::error_code ec;
        std::filesystem::create_hard_link(TESSAVO_PROGRAM, exe, ec);
        // A hard link cannot reach across file systems; when the temporary folder lies on another
        // one, the program is copied instead.
        if (ec) std::filesystem::copy_file(TESSAVO_PROGRAM, exe);
        const auto uruchom = [&](QByteArray& wyjscie, QByteArray& bledy) {
            QProcess p;
            p.start(Q(exe), {QStringLiteral("--kod-serwisowy")});
            // A time-out and a crash both give -1, which cannot be mistaken for the exit codes 0
            // and 1 that the test expects.
            if (!p.waitForFinished(60000)) return -1;
            wyjscie = p.readAllStandardOutput();
            bledy = p.readAllStandardError();
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QByteArray wyjscie, bledy;
        // There is no CONFIG.INI yet, so the program must end with 1, print nothing that a script
        // could take for a code, and name the file in its error output.
        QCOMPARE(uruchom(wyjscie, bledy), 1);
        QVERIFY(wyjscie.isEmpty());
        QVERIFY2(bledy.contains("CONFIG.INI"), bledy.constData());

        Zapisz(PlikWspolny(), "[Ustawienia]\r\nUHA=1\r\n");
        // The date is read before and after the run, and a code for either is accepted, so the
        // test does not fail when midnight passes in between.
        const QDate przed = QDate::currentDate();
        QCOMPARE(uruchom(wyjscie, bledy), 0);
        const QDate po = QDate::currentDate();
        // The output is the code and a line feed with nothing else, so it can be used as it is by
        // whatever reads it.
        QVERIFY2(wyjscie == KodSerwisowyInstalacji(PlikWspolny(), przed).toLatin1() + '\n'
                     || wyjscie == KodSerwisowyInstalacji(PlikWspolny(), po).toLatin1() + '\n',
                 wyjscie.constData());
        // nothing beside the shared file and its lock
        QDirIterator pliki(Q(program), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        QStringList nazwy;
        while (pliki.hasNext()) nazwy << QFileInfo(pliki.next()).fileName();
        // Sorted because the order in which the folder is read is not fixed.
        nazwy.sort();
        QCOMPARE(nazwy, (QStringList{"CONFIG.INI", "CONFIG.INI.lck", "ridoziz"}));
    }

    void malformedSecretReplaced()
    {
        // 1234 is two bytes in hexadecimal instead of 32, so it cannot serve as the secret.
        Zapisz(PlikWspolny(), "[Ustawienia]\r\nUHA=1\r\nKluczUHA=1234\r\n");
        const QByteArray s = SekretKoduSerwisowego(PlikWspolny());
        QCOMPARE(s.size(), 32);
        // The new secret has to replace the value in the file; if it were just returned, the next
        // call would make a different one.
        QCOMPARE(PlikIni::Wczytaj(SciezkaPliku(PlikWspolny())).CzytajTekst("Ustawienia", "KluczUHA", QString()),
                 QString::fromLatin1(s.toHex()));
    }

    void expectedPassword_data()
    {
        QTest::addColumn<bool>("uha");
        QTest::addColumn<bool>("uhl");
        QTest::addColumn<bool>("kodPrzyjety");
        QTest::addColumn<bool>("hasloPrzyjete");
        QTest::addColumn<bool>("sekretUtworzony");
        // The first two rows differ in Uhl alone: a local password takes precedence over the
        // service code. The last column says whether the login stores a secret, which happens when
        // the service code is what it expects.
        QTest::newRow("UHA on, Uhl off: service code") << true << false << true << false << true;
        QTest::newRow("UHA and Uhl on: the password") << true << true << false << true << false;
        QTest::newRow("Uhl only: the password") << false << true << false << true << false;
    }
    void expectedPassword()
    {
        QFETCH(bool, uha);
        QFETCH(bool, uhl);
        QFETCH(bool, kodPrzyjety);
        QFETCH(bool, hasloPrzyjete);
        QFETCH(bool, sekretUtworzony);
        const QByteArray tresc = "[Ustawienia]\r\nUHA=" + QByteArray(uha ? "1" : "0") + "\r\n";
        Zapisz(PlikWspolny(), tresc);
        // The settings are set directly instead of being read, while the file written above is
        // there for the secret to go into.
        Ustawienia.Wspolne.UHA = uha;
        Ustawienia.Lokalne.Uhl = uhl;
        // A password is stored in each row, so in the first one the right password is refused
        // because the service code is expected, not because there is none.
        Ustawienia.Lokalne.Drwsp = SkrotHasla(QStringLiteral("HASLO"));
        const QDate dzis = QDate::currentDate();

        PodstawioneKomunikaty k;
        OdpowiedzLogowania(k, QStringLiteral("haslo"));
        QCOMPARE(SprawdzHaslo(), hasloPrzyjete);
        // A change in the file's bytes is the sign that a secret was stored; a login by password
        // must leave the shared file as it was.
        QCOMPARE(Zawartosc(PlikWspolny()) != tresc, sekretUtworzony);
        if (sekretUtworzony) {
            // The login above has already made the secret, so this call reads it, and the code
            // made from it for the current day fits the login, which is given no day here.
            OdpowiedzLogowania(k, KodSerwisowy(SekretKoduSerwisowego(PlikWspolny()), dzis));
            QCOMPARE(SprawdzHaslo(), kodPrzyjety);
        }
    }
};

// Provides main() with a QApplication for the dialogs. The moc file is included after it because
// the class is defined in this source file.
QTEST_MAIN(TestHaslo)
#include "tst_haslo.moc"
