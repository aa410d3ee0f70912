// The waiting rooms from the main window, offscreen: a document parked with
// "Dodaj do poczekalni", the window cleared, the document taken back through
// "Poczekalnia"; the chooser and the name dialog; bad files and documents held
// by another workstation change nothing.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "DokumentyPoczekalni.h"
#include "Dokument.h"
#include "Cp1250.h"
#include "Dopisz.h"
#include "Globalne.h"
#include "Ini.h"
#include "Kontrolki.h"
#include "MainFrm.h"
#include "NazwaRidoziz.h"
#include "PanelSum.h"
#include "Poczekalnia.h"
#include "PomocniczeUstawien.h"
#include "NagrywanaPowloka.h"
#include "SrodowiskoOknaGlownego.h"
#include "SrodowiskoPozycji.h"
#include "Start.h"
#include "WyborPoczekalni.h"
#include "Zrzuty.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>

using tessavo::Dokument;

namespace {

// The name dialog answered: name, room, OK.
std::function<void(QDialog&)> Nazwij(const QString& nazwa, int numer)
{
    // The handler runs later, when the dialog opens, so it copies the name and the number;
    // references to this function's parameters would be gone by then.
    return [=](QDialog& d) {
        // The cast to a reference throws std::bad_cast when some other dialog has opened, so a
        // wrong dialog is not filled in by mistake.
        auto& o = dynamic_cast<TfrmNazwaRidoziz&>(d);
        o.edtNazwa->setText(nazwa);
        o.rxseNumer->setValue(numer);
        o.bbtnOK->click();
    };
}

// The chooser answered: room, the document of that name, "Wybierz".
std::function<void(QDialog&)> Wybierz(int numer, const QString& nazwa)
{
    // Captured by value for the same reason as in Nazwij: the click that opens the chooser comes
    // after this function has returned.
    return [=](QDialog& d) {
        auto& o = dynamic_cast<TfrmPoczekalnia&>(d);
        // Rooms are numbered from 1 and the buttons from 0, so room 3 is P[2]. The click comes
        // before the search because it is what puts that room's documents in the list.
        o.P[numer - 1]->click();
        const auto e = o.FileListBox1->findItems(nazwa, Qt::MatchExactly);
        // A name that is not in the list leaves the selection as the dialog had it, and "Wybierz"
        // is clicked all the same. The test then fails on what the window holds, not here.
        if (!e.isEmpty()) o.FileListBox1->setCurrentItem(e.first());
        o.bbtnWybierz->click();
    };
}

// A second workstation: the core tests' helper, driven line by line.
class Stanowisko {
public:
    // Starts the helper with the path of the document and a working folder of its own, made
    // beforehand. Its error output goes straight to the test's, so the standard output that
    // Polecenie() reads carries replies alone.
    Stanowisko(const fs::path& plik, const fs::path& roboczy)
    {
        fs::create_directories(roboczy);
        p_.setProgram(QStringLiteral(TESSAVO_POMOCNIK_POCZEKALNI));
        p_.setArguments({Q(plik), Q(roboczy)});
        p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p_.start();
        p_.waitForStarted(10000);
    }
    // Ends the process by killing it, with no command to let the document go first;
    // zabityTrzymajacyZwalnia() depends on that. The wait makes sure the process is gone before
    // the next step of the test runs.
    ~Stanowisko()
    {
        p_.kill();
        p_.waitForFinished(10000);
    }
    // One line out, one line back. The 60 seconds count for each wait for data, not for the whole
    // command; when they run out, the text returned cannot match an expected reply, so the
    // comparison in the test fails and shows it.
    QString Polecenie(const char* polecenie)
    {
        p_.write(polecenie);
        p_.write("\n");
        p_.waitForBytesWritten(10000);
        // The buffer is looked at before waiting, because the reply may have come in already, and
        // waiting goes on until the line is complete, because a reply can arrive in pieces.
        while (!p_.canReadLine())
            if (!p_.waitForReadyRead(60000)) return QStringLiteral("(brak odpowiedzi)");
        return QString::fromUtf8(p_.readLine()).trimmed();
    }

private:
    // Lives as long as the object, so the block that holds a Stanowisko also sets how long the
    // other workstation exists.
    QProcess p_;
};

}  // namespace

// Each test gets a freshly started program and main window from init(). The tests work through the
// window's own actions and buttons, with dialog handlers and message answers queued in k()
// beforehand, and then compare the window's document and the files on disk. QObject has to stay
// the first base class, as moc requires.
class TestPoczekalniaOkno : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    fs::path Dane() const { return SciezkaPliku(KatalogDanych); }
    // Like Dane(), built from the global at the moment of the call, so it follows the folder in
    // force for the running test.
    fs::path Roboczy() const { return SciezkaPliku(KatalogRoboczy); }
    // The check for an empty list comes first because last() must not be called on one; with no
    // message yet the result is an empty string.
    QString OstatniKomunikat() { return k().wywolania().isEmpty() ? QString() : k().wywolania().last().tekst; }

    // The document of the tests as the window shows it: dates and the rest
    // of the header are the window's own.
    Dokument PokazTestowy()
    {
        // Starts from what the window holds and lays the sample values over it. The document
        // returned is read back from the window after showing, not the one put in, so later
        // comparisons set one window state against another.
        Dokument d = o().DokumentWToku();
        const Dokument t = DokumentTestowy();
        d.Pozycje = t.Pozycje;
        d.Nabywca = t.Nabywca;
        d.Platnik = t.Platnik;
        // A braced list of member pointers must have a single type, hence one loop for the texts
        // and another for the flags. The same two lists stand in parkujWyczyscWezZPowrotem(); a
        // field added here has to be added there to be checked.
        for (auto p : {&Dokument::Znacznik, &Dokument::Waluta, &Dokument::Platnosc, &Dokument::OsobaUpowazniona,
                       &Dokument::P_19A, &Dokument::P_19B, &Dokument::P_19C, &Dokument::P_20A, &Dokument::P_20B,
                       &Dokument::P_21A, &Dokument::P_21B, &Dokument::P_21C, &Dokument::P_22B, &Dokument::P_22C,
                       &Dokument::P_106E_3A, &Dokument::RodzajRidoziz, &Dokument::PrzyczynaKorekty,
                       &Dokument::NrFaKorygowanej, &Dokument::OkresFaKorygowanej})
            d.*p = t.*p;
        for (auto p : {&Dokument::P_16, &Dokument::P_17, &Dokument::P_18, &Dokument::P_19, &Dokument::P_20,
                       &Dokument::P_21, &Dokument::P_23, &Dokument::P_106E_2, &Dokument::P_106E_3})
            d.*p = t.*p;
        d.Dni = t.Dni;
        d.P_22A = t.P_22A;
        d.Dopisek = t.Dopisek;
        // A paid amount other than zero, so that the test can tell that it comes back as 0 after
        // the document is parked and taken.
        d.Zaplacono = M("100.00");
        o().PokazDokument(d);
        // The sums are worked out before the document is read back, so that the totals returned
        // belong to the lines just shown.
        o().panelSum().PrzeliczSumy();
        return o().DokumentWToku();
    }

    // The handler is queued before the action is triggered, because the name dialog opens inside
    // trigger(). If the name is already in the room, the caller must also queue an answer to the
    // question about replacing it.
    void Parkuj(const QString& nazwa, int numer)
    {
        k().ObsluzOkno(Nazwij(nazwa, numer));
        Kontrolka<QAction>(o(), "miDodajDoPoczekalni")->trigger();
    }
    // The chooser's handler and the answer to the question that follows are both queued before the
    // click, because the click runs through the two of them.
    void Wez(int numer, const QString& nazwa)
    {
        k().ObsluzOkno(Wybierz(numer, nazwa));
        k().Odpowiedz(WynikTak);  // "Czy wywołać z Poczekalni ..."
        Kontrolka<QPushButton>(o(), "bbtnPoczekalnia")->click();
    }
    // Clears the window, with "yes" queued for its question. It also lets go of a document taken
    // from a waiting room, which trzymanyPrzezInneStanowisko() relies on.
    void NowyDokument()
    {
        k().Odpowiedz(WynikTak);
        Kontrolka<QPushButton>(o(), "SpeedButton1")->click();
    }

private slots:
    // The order matters: Przygotuj() provides the folder that start-up is given, start-up comes
    // before the window, and FormCreate() before FormShow(). A check that fails here makes Qt Test
    // skip the test function.
    void init()
    {
        Przygotuj();
        QCOMPARE(StartujProgram(*katalog_), WynikStartu::Dalej);
        // Set after start-up and before the window is built, so the window finds it in place.
        Ustawienia.Wspolne.RidozizWalutowe = true;
        okno_ = std::make_unique<TMainFrm>(okna_->uslugi);
        QVERIFY(okno_->FormCreate());
        QVERIFY(okno_->FormShow());
        // The position last chosen is a global and outlives the window; without this reset the
        // choice made in wybor() would carry over to the tests after it.
        IndeksPoczekalni = 0;
    }

    // Qt Test calls this after a failed test too, so the next init() does not meet a window left
    // open.
    void cleanup()
    {
        Zamknij();
    }

    // Parked in room 3, cleared, taken back: every line, carried header value
    // and note line as parked; the paid amount 0; the window's dates kept.
    void parkujWyczyscWezZPowrotem()
    {
        const Dokument d = PokazTestowy();
        // Fixes the sample at three lines; with none, the comparison of lines further down would
        // pass without comparing anything.
        QCOMPARE(d.Pozycje.size(), size_t(3));
        QCOMPARE(d.Waluta, QStringLiteral("EUR"));
        QVERIFY(Kontrolka<QAction>(o(), "miDodajDoPoczekalni")->isEnabled());
        // Something other than the full name to begin with, so the check at the end shows that the
        // global has been changed to the name of the document.
        NazwaWPoczekalni = QStringLiteral("Faktura dla ");
        Parkuj(QStringLiteral("Faktura dla Hurtowni"), 3);
        QCOMPARE(k().okna().last(), QStringLiteral("frmNazwaRidoziz"));
        QCOMPARE(OstatniKomunikat(), QStringLiteral("Dokument zapisano w poczekalni numer 3"));
        // The document's name is the whole file name, with no extension added.
        const fs::path plik = tessavo::KatalogPoczekalni(Dane(), 3) / "Faktura dla Hurtowni";
        QVERIFY(fs::exists(plik));
        QVERIFY(o().DokumentWToku() == d);  // parking leaves the window as it was

        NowyDokument();
        QCOMPARE(o().DokumentWToku().Pozycje.size(), size_t(0));
        QVERIFY(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text().isEmpty());
        // dates the file does not carry: the window's stay
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(QDate(2026, 11, 30));
        // One day before the date of issue, so that mixing up the two dates would show in the
        // comparisons below.
        Kontrolka<QDateEdit>(o(), "dtpDataSprze")->setDate(QDate(2026, 11, 29));
        // Read after the dates are set and before the document is taken: these are the dates the
        // window must still have afterwards.
        const Dokument pusty = o().DokumentWToku();

        Wez(3, QStringLiteral("Faktura dla Hurtowni"));
        // The question is still the last message recorded, so taking the document went through
        // without a further message.
        QVERIFY(k().wywolania().last().tekst.contains(QStringLiteral("o nazwie: *** Faktura dla Hurtowni *** ?")));
        const Dokument z = o().DokumentWToku();
        QCOMPARE(z.Pozycje.size(), d.Pozycje.size());
        // The sizes were compared just above, and a failed QCOMPARE leaves the function, so the
        // index stays in range. The goods name labels a line that differs.
        for (size_t i = 0; i < d.Pozycje.size(); ++i) QVERIFY2(z.Pozycje[i] == d.Pozycje[i], qPrintable(d.Pozycje[i].TOWAR1));
        QCOMPARE(z.Nabywca.Nazwa1, d.Nabywca.Nazwa1);
        QCOMPARE(z.Nabywca.Nazwa2, d.Nabywca.Nazwa2);
        QCOMPARE(z.Nabywca.Nazwa3, d.Nabywca.Nazwa3);
        QCOMPARE(z.Nabywca.Adres, d.Nabywca.Adres);
        QCOMPARE(z.Nabywca.NIP, d.Nabywca.NIP);
        QCOMPARE(z.Platnik.Nazwa1, d.Platnik.Nazwa1);
        QCOMPARE(z.Platnik.Nazwa3, d.Platnik.Nazwa3);
        QCOMPARE(z.Platnik.Adres, d.Platnik.Adres);
        QCOMPARE(z.Platnik.NIP, d.Platnik.NIP);
        // The fields of the first loop in PokazTestowy(), one by one, so a failure comes from a
        // single field and not from the document as a whole.
        for (auto p : {&Dokument::Znacznik, &Dokument::Waluta, &Dokument::Platnosc, &Dokument::OsobaUpowazniona,
                       &Dokument::P_19A, &Dokument::P_19B, &Dokument::P_19C, &Dokument::P_20A, &Dokument::P_20B,
                       &Dokument::P_21A, &Dokument::P_21B, &Dokument::P_21C, &Dokument::P_22B, &Dokument::P_22C,
                       &Dokument::P_106E_3A, &Dokument::RodzajRidoziz, &Dokument::PrzyczynaKorekty,
                       &Dokument::NrFaKorygowanej, &Dokument::OkresFaKorygowanej})
            QCOMPARE(z.*p, d.*p);
        for (auto p : {&Dokument::P_16, &Dokument::P_17, &Dokument::P_18, &Dokument::P_19, &Dokument::P_20,
                       &Dokument::P_21, &Dokument::P_23, &Dokument::P_106E_2, &Dokument::P_106E_3})
            QCOMPARE(z.*p, d.*p);
        QCOMPARE(z.Dni, d.Dni);
        QCOMPARE(z.P_22A, d.P_22A);
        QCOMPARE(z.Dopisek, d.Dopisek);
        // 100.00 was in the window when the document was parked; the amount paid does not travel
        // with it.
        QCOMPARE(z.Zaplacono, Money());
        QCOMPARE(z.DataWystawienia, pusty.DataWystawienia);
        QCOMPARE(z.DataSprzedazy, pusty.DataSprzedazy);
        // Without this, a total that stayed at zero on both sides would pass the next comparison.
        QVERIFY(d.Sumy.SumaBrutto != Money());
        QCOMPARE(z.Sumy.SumaBrutto, d.Sumy.SumaBrutto);  // the totals follow the lines
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text(), d.Nabywca.Nazwa1);
        QCOMPARE(NazwaWPoczekalni, QStringLiteral("Faktura dla Hurtowni"));
        QVERIFY(fs::exists(plik));  // the file stays in its room
    }

    // Room 1 is the folder start-up made, with no number in its name; the
    // messages name the room by its number all the same.
    void pokoj1()
    {
        PokazTestowy();
        Parkuj(QStringLiteral("pierwszy"), 1);
        QCOMPARE(OstatniKomunikat(), QStringLiteral("Dokument zapisano w poczekalni numer 1"));
        // The path is written out instead of being asked from KatalogPoczekalni(), so the folder
        // name without a number is itself checked.
        QVERIFY(fs::exists(Dane() / "poczekalnia" / "pierwszy"));
        // The second parking finds the name taken and asks. After "no" nothing more is said, so
        // the question is still the last message when it is compared.
        k().Odpowiedz(WynikNie);
        Parkuj(QStringLiteral("pierwszy"), 1);
        QCOMPARE(OstatniKomunikat(), QStringLiteral("UWAGA: w poczekalni nr 1 istnieje już dokument\r\n"
                                                    "o nazwie: pierwszy !\r\nCzy skasować go i zastąpić nowym ?"));
    }

    // An empty second column means that the name must be refused; otherwise it holds the file name
    // expected in the room.
    void nazwy_data()
    {
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<QString>("plik");
        QTest::newRow("slash") << "a/b" << "";
        QTest::newRow("dot") << "a.b" << "";
        QTest::newRow("blank") << "   " << "";
        // This fixes that 248 characters are refused, not where exactly the limit lies.
        QTest::newRow("too long") << QString(248, u'x') << "";
        // The outer blanks go and the inner ones stay, and Polish letters are accepted besides the
        // ones the message lists.
        QTest::newRow("Polish and blanks, trimmed") << "  Zażółć gęślą 12 " << "Zażółć gęślą 12";
    }
    void nazwy()
    {
        QFETCH(QString, nazwa);
        QFETCH(QString, plik);
        PokazTestowy();
        Parkuj(nazwa, 2);
        const fs::path pokoj = tessavo::KatalogPoczekalni(Dane(), 2);
        if (plik.isEmpty()) {
            QCOMPARE(OstatniKomunikat(), QStringLiteral("Wpisz poprawną nazwę. Tylko znaki A-Z, a-z oraz 0-9."));
            // A refused name must leave nothing behind. fs::is_empty throws for a missing folder,
            // so the room itself has to exist here.
            QVERIFY(fs::is_empty(pokoj));
        } else {
            QCOMPARE(OstatniKomunikat(), QStringLiteral("Dokument zapisano w poczekalni numer 2"));
            QVERIFY(fs::exists(pokoj / plik.toStdString()));
        }
    }

    // An existing document is replaced only when the user agrees.
    void nadpisanie()
    {
        PokazTestowy();
        Parkuj(QStringLiteral("X"), 4);
        const fs::path plik = tessavo::KatalogPoczekalni(Dane(), 4) / "X";
        // The file is compared byte by byte, so even a rewriting that kept the document's meaning
        // but changed its bytes would count as a change.
        const std::string przed = Bajty(plik);
        // The window now differs from the parked document. Without this a replacement could write
        // the same bytes, and the last comparison could not tell it from a refusal.
        Kontrolka<QLineEdit>(o(), "edtNazwa1")->setText(QStringLiteral("inny nabywca"));
        k().Odpowiedz(WynikNie);
        Parkuj(QStringLiteral("X"), 4);
        QCOMPARE(OstatniKomunikat(), QStringLiteral("UWAGA: w poczekalni nr 4 istnieje już dokument\r\n"
                                                    "o nazwie: X !\r\nCzy skasować go i zastąpić nowym ?"));
        QVERIFY(Bajty(plik) == przed);
        k().Odpowiedz(WynikTak);
        Parkuj(QStringLiteral("X"), 4);
        QCOMPARE(OstatniKomunikat(), QStringLiteral("Dokument zapisano w poczekalni numer 4"));
        QVERIFY(Bajty(plik) != przed);
        // A single entry in the room: replacing leaves neither a second document nor a working
        // file beside it.
        QCOMPARE(std::distance(fs::directory_iterator(plik.parent_path()), fs::directory_iterator{}), 1);
    }

    // A bad file is told, naming it and the fault; the window, the working
    // lines and the note stay as they were.
    void zlyPlikNicNieZmienia_data()
    {
        // A file begins with six digits giving the length of the table image, then comes the
        // image, then the text lines. "abcdef" has no length; "000100xyz" promises 100 bytes and
        // has 3; "000003xyz232" has the 3 bytes promised, but "xyz" is not a table.
        QTest::addColumn<QByteArray>("bajty");
        QTest::addColumn<QString>("blad");
        QTest::newRow("not digits") << QByteArray("abcdef") << "sześciu cyfr";
        QTest::newRow("past the end") << QByteArray("000100xyz") << "wykracza poza plik";
        QTest::newRow("no table") << QByteArray("000003xyz232\r\n") << "pozycji nie można odczytać";
    }
    void zlyPlikNicNieZmienia()
    {
        QFETCH(QByteArray, bajty);
        QFETCH(QString, blad);
        // Written straight into the room, because parking through the window would not produce
        // such a file.
        const fs::path plik = tessavo::KatalogPoczekalni(Dane(), 1) / "zly";
        {
            // The block closes the file before the window reads it, so the bytes are on disk by
            // then.
            QFile f(Q(plik));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bajty);
        }
        const Dokument przed = PokazTestowy();
        // The working files are read after the document is shown and before the bad file is taken,
        // so the comparison covers the disk as well as the window.
        const std::string pozycje = Bajty(Roboczy() / "Pozycje.dbf");
        const std::string dopisek = Bajty(Roboczy() / "Dopisz.txt");
        // Makes sure that there is a note to lose; two empty contents would compare equal and
        // prove nothing.
        QVERIFY(!dopisek.empty());
        Wez(1, QStringLiteral("zly"));
        QVERIFY2(OstatniKomunikat().contains(Q(plik)) && OstatniKomunikat().contains(blad), qPrintable(OstatniKomunikat()));
        QVERIFY(o().DokumentWToku() == przed);
        QVERIFY(Bajty(Roboczy() / "Pozycje.dbf") == pozycje);
        QVERIFY(Bajty(Roboczy() / "Dopisz.txt") == dopisek);
    }

    // Held by another workstation: told, nothing changes; once it lets go the
    // document comes. Held here: the other is told until "Nowy dokument".
    void trzymanyPrzezInneStanowisko()
    {
        PokazTestowy();
        Parkuj(QStringLiteral("wspolny"), 5);
        const fs::path plik = tessavo::KatalogPoczekalni(Dane(), 5) / "wspolny";
        // Leaves the window empty, so a document that came through in spite of the other
        // workstation would show in the comparison with the state read next.
        NowyDokument();
        const Dokument przed = o().DokumentWToku();

        // The second workstation shares the data folder through the document's path but has a
        // working folder of its own.
        Stanowisko inne(plik, *katalog_ / "rob2");
        QCOMPARE(inne.Polecenie("bierz"), QStringLiteral("WZIETY 3 Hurtownia Świętokrzyska"));
        Wez(5, QStringLiteral("wspolny"));
        QCOMPARE(OstatniKomunikat(),
                 QStringLiteral("Dokument o nazwie: wspolny jest w tej chwili otwarty na innym stanowisku."));
        QVERIFY(o().DokumentWToku() == przed);

        QCOMPARE(inne.Polecenie("zwolnij"), QStringLiteral("ZWOLNIONY"));
        Wez(5, QStringLiteral("wspolny"));
        QCOMPARE(o().DokumentWToku().Pozycje.size(), size_t(3));
        // Taking a document keeps it held as long as it is in the window, so the other process is
        // now the one refused.
        QCOMPARE(inne.Polecenie("bierz"), QStringLiteral("ZAJETY"));
        NowyDokument();
        QCOMPARE(inne.Polecenie("bierz"), QStringLiteral("WZIETY 3 Hurtownia Świętokrzyska"));
        QCOMPARE(inne.Polecenie("zwolnij"), QStringLiteral("ZWOLNIONY"));

        // parked again from here: free for the others too
        Wez(5, QStringLiteral("wspolny"));
        QCOMPARE(inne.Polecenie("bierz"), QStringLiteral("ZAJETY"));
        // The file is still in its room, so parking under the same name asks about replacing it,
        // and the "yes" has to be queued first.
        k().Odpowiedz(WynikTak);
        Parkuj(QStringLiteral("wspolny"), 5);
        QCOMPARE(inne.Polecenie("bierz"), QStringLiteral("WZIETY 3 Hurtownia Świętokrzyska"));
    }

    // A file of the earlier format: the header and the note come, the JPK_FA
    // data stay what the window holds.
    void format231()
    {
        // The older file is made from a current one, so the table image and the remaining lines
        // are what the program itself writes.
        const std::string nowy = tessavo::ZawartoscPoczekalni(DokumentTestowy(), katalog_->sciezka());
        // The number is read as decimal in spite of its leading zeros. The image takes the n bytes
        // from position 6, and the text starts at 6 + n.
        const size_t n = std::stoul(nowy.substr(0, 6));
        // Only the text is converted from code page 1250; the image before it is binary and has to
        // stay byte for byte.
        QStringList l = QString::fromStdString(tessavo::kodowanie::cp1250NaUtf8(nowy.substr(6 + n))).split("\r\n");
        // The text ends with a line end, so the split gives an empty last element; left in, it
        // would become an extra blank line when the lines are joined again.
        l.removeLast();
        l[0] = QStringLiteral("231");
        l.erase(l.begin() + 18, l.begin() + 43);
        {
            QFile f(Q(tessavo::KatalogPoczekalni(Dane(), 2) / "stary"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromStdString(nowy.substr(0, 6 + n)));
            f.write(QByteArray::fromStdString(tessavo::kodowanie::utf8NaCp1250((l.join("\r\n") + "\r\n").toStdString())));
        }
        Dokument okno = o().DokumentWToku();
        // Values put in the window by hand, so that it shows whether the older file, which does
        // not carry them, leaves them alone.
        okno.P_19 = true;
        okno.P_19A = QStringLiteral("okno 19A");
        okno.RodzajRidoziz = QStringLiteral("POZ");
        o().PokazDokument(okno);
        Wez(2, QStringLiteral("stary"));
        const Dokument z = o().DokumentWToku();
        QCOMPARE(z.Pozycje, DokumentTestowy().Pozycje);
        QCOMPARE(z.Nabywca.Nazwa1, DokumentTestowy().Nabywca.Nazwa1);
        QCOMPARE(z.OsobaUpowazniona, DokumentTestowy().OsobaUpowazniona);
        QCOMPARE(z.Dopisek, DokumentTestowy().Dopisek);
        QVERIFY(z.P_19);
        QCOMPARE(z.P_19A, QStringLiteral("okno 19A"));
        QCOMPARE(z.RodzajRidoziz, QStringLiteral("POZ"));
    }

    // No note: "0" and nothing after it; taken back, the window's note is gone
    // (an empty note is no "Dopisz.txt").
    void bezDopisku()
    {
        Dokument d = PokazTestowy();
        d.Dopisek.clear();
        o().PokazDokument(d);
        Parkuj(QStringLiteral("bez dopisku"), 1);
        const std::string b = Bajty(tessavo::KatalogPoczekalni(Dane(), 1) / "bez dopisku");
        // The lines before the "0" are the last header values of the sample document, so a change
        // to DokumentTestowy() may need a change here.
        QVERIFY(QByteArray::fromStdString(b).endsWith("\r\nKOREKTA\r\nzwrot towaru\r\n12/2026\r\n03.2026\r\n0\r\n"));
        // Gives the window a note, and with it a "Dopisz.txt", so that its absence after the
        // document is taken means that it was removed.
        d.Dopisek = {QStringLiteral("dopisek okna")};
        o().PokazDokument(d);
        QVERIFY(fs::exists(Roboczy() / "Dopisz.txt"));
        Wez(1, QStringLiteral("bez dopisku"));
        QVERIFY(o().DokumentWToku().Dopisek.isEmpty());
        QVERIFY(!fs::exists(Roboczy() / "Dopisz.txt"));
    }

    // Lines whose table image would not fit the six digits: told, nothing written.
    void zaDuzyObraz()
    {
        Dokument d = o().DokumentWToku();
        // Six digits reach 999999, which leaves about 309 bytes for each of 3235 lines. If the
        // record of a line gets shorter, the number of lines here has to grow.
        d.Pozycje.assign(3235, PozycjaTestowa(1));
        o().PokazDokument(d);
        Parkuj(QStringLiteral("duzy"), 7);
        QVERIFY2(OstatniKomunikat().contains(QStringLiteral("zbyt wiele pozycji")), qPrintable(OstatniKomunikat()));
        // The document is refused before a file appears, so not even a partly written one may be
        // left in the room.
        QVERIFY(fs::is_empty(tessavo::KatalogPoczekalni(Dane(), 7)));
    }

    // A workstation that holds the document and dies lets it go.
    void zabityTrzymajacyZwalnia()
    {
        PokazTestowy();
        Parkuj(QStringLiteral("porzucony"), 3);
        NowyDokument();
        const fs::path plik = tessavo::KatalogPoczekalni(Dane(), 3) / "porzucony";
        {
            // The block ends the other process through the destructor of Stanowisko. Before that,
            // the refused attempt shows that the document really was held.
            Stanowisko inne(plik, *katalog_ / "rob2");
            QCOMPARE(inne.Polecenie("bierz"), QStringLiteral("WZIETY 3 Hurtownia Świętokrzyska"));
            Wez(3, QStringLiteral("porzucony"));
            QVERIFY(OstatniKomunikat().contains(QStringLiteral("jest w tej chwili otwarty na innym stanowisku")));
        }  // killed
        Wez(3, QStringLiteral("porzucony"));
        QCOMPARE(o().DokumentWToku().Pozycje.size(), size_t(3));
    }

    // The chooser: the list of the room picked, hidden files left out, the
    // position chosen last selected again, deleting, nothing selected.
    void wybor()
    {
        // Parked in the order b, a, c, so that the list expected below, a, b, c, shows the sorting
        // and not the order of parking.
        PokazTestowy();
        Parkuj(QStringLiteral("b"), 1);
        Parkuj(QStringLiteral("a"), 1);
        Parkuj(QStringLiteral("c"), 1);
        Parkuj(QStringLiteral("w szóstej"), 6);
        { QFile f(Q(tessavo::KatalogPoczekalni(Dane(), 1) / ".c.XXXXXX")); QVERIFY(f.open(QIODevice::WriteOnly)); }
        QStringList lista, szosta;
        // Capturing by reference works here because the handler runs inside WybierzZPoczekalni(),
        // while the lists are still in scope.
        k().ObsluzOkno([&](QDialog& d) {
            auto& w = dynamic_cast<TfrmPoczekalnia&>(d);
            // Goes to room 6 first and then back to room 1, so the list has to be filled anew at
            // both clicks.
            w.P[5]->click();
            for (int i = 0; i < w.FileListBox1->count(); ++i) szosta << w.FileListBox1->item(i)->text();
            w.P[0]->click();
            for (int i = 0; i < w.FileListBox1->count(); ++i) lista << w.FileListBox1->item(i)->text();
            // Row 1 of a, b, c is "b", which the path and the remembered position are checked
            // against below.
            w.FileListBox1->setCurrentRow(1);
            w.bbtnWybierz->click();
        });
        QString plik;
        QVERIFY(WybierzZPoczekalni(plik));
        QCOMPARE(szosta, QStringList{"w szóstej"});
        QCOMPARE(lista, (QStringList{"a", "b", "c"}));
        QCOMPARE(plik, Q(tessavo::KatalogPoczekalni(Dane(), 1) / "b"));
        QCOMPARE(IndeksPoczekalni, 1);

        // opened again: the same position; nothing selected is told
        int wiersz = -1;
        k().ObsluzOkno([&](QDialog& d) {
            auto& w = dynamic_cast<TfrmPoczekalnia&>(d);
            // Read before the handler touches the list, so it is the row the dialog selected by
            // itself; the starting value of -1 would show that the handler did not run.
            wiersz = w.FileListBox1->currentRow();
            // Clears the selection but not the current row, so the dialog must go by what is
            // selected to notice that nothing is.
            w.FileListBox1->clearSelection();
            w.bbtnWybierz->click();
            QCOMPARE(k().wywolania().last().tekst, QStringLiteral("Proszę wybrać (zaznaczyć) dokument."));
            w.bbtnUsun->click();
            QCOMPARE(k().wywolania().last().tekst, QStringLiteral("Proszę wybrać (zaznaczyć) dokument do usunięcia."));
            w.FileListBox1->setCurrentRow(0);
            // The first "Usuń" is answered "no" and leaves three documents; the second is answered
            // "yes" and leaves two. Row 0 is "a", whose file must then be gone from the disk.
            k().Odpowiedz(WynikNie);
            w.bbtnUsun->click();
            QCOMPARE(w.FileListBox1->count(), 3);
            k().Odpowiedz(WynikTak);
            w.bbtnUsun->click();
            QCOMPARE(k().wywolania().last().tekst, QStringLiteral("Czy na pewno usunąć zaznaczony dokument ?"));
            QCOMPARE(w.FileListBox1->count(), 2);
        });
        // Deleting a document is not choosing one, so the call returns false.
        QVERIFY(!WybierzZPoczekalni(plik));
        QCOMPARE(wiersz, 1);
        QVERIFY(!fs::exists(tessavo::KatalogPoczekalni(Dane(), 1) / "a"));
    }

    // "Folder" opens the room shown in the desktop's file manager.
    void folderPoczekalni()
    {
        // Stands in for the desktop before the button is clicked, so the folder is recorded in its
        // list.
        PodstawionaPowloka powloka;
        {
            TfrmPoczekalnia w;
            // P[3] is room 4, the folder expected below.
            w.P[3]->click();
            w.bbtnFolder->click();
        }
        QCOMPARE(powloka.otwarte, QStringList{Q(tessavo::KatalogPoczekalni(Dane(), 4))});
    }

    // The chooser's placement is kept in the workstation's settings file.
    void polozenieWybieraka()
    {
        {
            // The dialog is not shown, just placed and destroyed; by the end of the block its
            // placement has to be in the settings file.
            TfrmPoczekalnia w;
            w.setGeometry(40, 50, 500, 380);
        }
        const PlikIni ini = PlikIni::Wczytaj(SciezkaPliku(PlikUstawienLokalnych()));
        QCOMPARE(ini.CzytajLiczbe("Poczekalnia", "Width", 0), 500);
        TfrmPoczekalnia w;
        QCOMPARE(w.size(), QSize(500, 380));
    }

    // Opened and closed again and again, shown with its frame, the chooser
    // stays where it was put.
    void polozenieStaleMiedzyOtwarciami()
    {
        // The starting place goes into the file first, so the first opening already has to read
        // it.
        ZmienPlikIni(SciezkaPliku(PlikUstawienLokalnych()), [](PlikIni& ini) {
            ini.ZapiszLiczbe("Poczekalnia", "Left", 60);
            ini.ZapiszLiczbe("Poczekalnia", "Top", 70);
        });
        // Three openings, because a placement saved without the window frame but restored with it
        // would move by the frame's size at each one; the frame's corner is compared for the same
        // reason.
        for (int i = 0; i < 3; ++i) {
            TfrmPoczekalnia w;
            w.show();
            // The size of the frame is known once the window system has shown the window, so the
            // position is not read earlier.
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.frameGeometry().topLeft(), QPoint(60, 70));
        }
        const PlikIni ini = PlikIni::Wczytaj(SciezkaPliku(PlikUstawienLokalnych()));
        QCOMPARE(ini.CzytajLiczbe("Poczekalnia", "Left", 0), 60);
        QCOMPARE(ini.CzytajLiczbe("Poczekalnia", "Top", 0), 70);
    }

    // "Zamknij" closes the chooser with nothing chosen.
    void zamknij()
    {
        PokazTestowy();
        Parkuj(QStringLiteral("a"), 1);
        k().ObsluzOkno([](QDialog& d) {
            auto& w = dynamic_cast<TfrmPoczekalnia&>(d);
            QCOMPARE(w.bbtnZamknij->text(), QStringLiteral("Zamknij"));
            // A document is selected on purpose: "Zamknij" must give nothing back even then.
            w.FileListBox1->setCurrentRow(0);
            w.bbtnZamknij->click();
        });
        QString plik;
        QVERIFY(!WybierzZPoczekalni(plik));
        QVERIFY(plik.isEmpty());
    }

    // Pictures of the two dialogs and of the main window with its new button.
    void zrzuty()
    {
        PokazTestowy();
        Parkuj(QStringLiteral("Faktura dla Hurtowni"), 1);
        Parkuj(QStringLiteral("Rachunek dla Kowalskiego"), 1);
        // The dialogs are built directly instead of through the functions that run them, so no
        // handler has to be queued to close them.
        TfrmPoczekalnia w;
        w.FileListBox1->setCurrentRow(0);
        w.show();
        QVERIFY(w.grab().save(SciezkaZrzutu("poczekalnia-wybor.png")));
        TfrmNazwaRidoziz n;
        n.edtNazwa->setText(QStringLiteral("Faktura dla Hurtowni"));
        n.rxseNumer->setValue(3);
        n.show();
        QVERIFY(n.grab().save(SciezkaZrzutu("poczekalnia-nazwa.png")));
        qInfo() << "pictures:" << SciezkaZrzutu("poczekalnia-wybor.png") << SciezkaZrzutu("poczekalnia-nazwa.png");
    }

    // The main window as a new document shows it, with the "Poczekalnia"
    // button; under a real display (Xvfb) the whole screen is taken.
    void zrzutOknaGlownego()
    {
        QVERIFY(Kontrolka<QPushButton>(o(), "bbtnPoczekalnia")->text() == QStringLiteral("Poczekalnia"));
        o().show();
        QVERIFY(QTest::qWaitForWindowExposed(&o()));
        QTest::qWait(200);
        // grabWindow(0) takes the whole screen, with the window's frame as a real display draws
        // it. On other platforms the window draws itself into the picture.
        const QPixmap obraz = QGuiApplication::platformName() == QStringLiteral("xcb")
                                  ? o().screen()->grabWindow(0)
                                  : o().grab();
        QVERIFY(obraz.save(SciezkaZrzutu("poczekalnia-okno-glowne.png")));
    }
};

// Provides main() with a QApplication, since the tests use widgets. The moc file has to be
// included after it because the class is defined in this source file.
QTEST_MAIN(TestPoczekalniaOkno)
#include "tst_poczekalnia_okno.moc"
