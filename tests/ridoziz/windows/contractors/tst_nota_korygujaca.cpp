// The correction note dialog: filling from the contractors window's texts,
// the five-line limit, the swap, the ".nota" file, printing and the preview.
#include "NotaKorygujaca.h"

#include "Katalogi.h"
#include "NagrywaneKomunikaty.h"
#include "Podglad.h"
#include "PrintDrv.h"
#include "Ustawienia.h"
#include "UslugiProgramu.h"
#include "Zrzuty.h"

#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Empty lines survive the split, so "a\n" counts as two lines and an empty editor as one empty
// string. The checks on padded texts depend on that.
QStringList Linie(const QPlainTextEdit* m) { return m->toPlainText().split(u'\n'); }

// Sends the release of Ctrl+V with no press before it, so nothing is pasted and the test sees just
// the reaction to the release. The event has been handled when this returns, so the text can be
// checked at once.
void PuscKlawisz(QPlainTextEdit* m)
{
    QKeyEvent e(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(m, &e);
}

// The scripted file dialog chooses `plik`.
void WybierzWOknie(PodstawioneKomunikaty& k, const QString& plik, QString* nazwaOkna = nullptr)
{
    // The handler runs later, when a click opens the dialog, so it has to be queued before that
    // click. It keeps its own copy of the path, but nazwaOkna is a bare pointer whose target must
    // live until then.
    k->ObsluzOkno([plik, nazwaOkna](QDialog& d) {
        auto& f = static_cast<QFileDialog&>(d);
        if (nazwaOkna) *nazwaOkna = f.objectName() + u'|' + f.windowTitle() + u'|' + f.nameFilters().join(u';');
        f.selectFile(plik);
        // QFileDialog makes done protected while QDialog has it public. The call goes through the
        // base class, and since done is virtual the file dialog's own version still runs.
        static_cast<QDialog&>(f).done(QDialog::Accepted);
    });
}

// The two dates differ and the issuer has one line more than the seller, so a value taken from the
// wrong field shows up in the checks.
void Wypelnij(TfrmNotaKorygujaca& f)
{
    f.edtNumerNoty->setText("NK/3/2026");
    f.edtMiejscowosc->setText("Zielonka");
    f.dtpDataWystaw->setDate(QDate(2026, 12, 15));
    f.memWystawca->setPlainText("Alfa Handel\nul. Długa 5\nNIP 1234563218");
    f.memOdbiorca->setPlainText("Beta Serwis\nul. Żółta 2");
    f.edtNumerRidoziz->setText("FV 12/2026");
    f.dtpDataRidoziz->setDate(QDate(2026, 12, 1));
    f.memSprzedawca->setPlainText("Alfa Handel\nul. Długa 5");
    f.memNabywca->setPlainText("Beta Serwis\nul. Żółta 2");
    f.memKorygowana->setPlainText("Nabywca: Beta SA");
    f.memPrawidlowa->setPlainText("Nabywca: Beta Serwis");
}

// The "-" makes pdftotext write to standard output. Line breaks and runs of spaces are folded into
// single spaces, so a phrase is found even where the page wraps it. If the tool cannot start, the
// result is empty and the checks on it fail.
QString PdfNaTekst(const QString& pdf)
{
    QProcess p;
    p.start("/usr/bin/pdftotext", {pdf, "-"});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

}  // namespace

// The slots keep their dialogs and message recorders as locals. The usual order is to queue a
// window handler or an answer, then click or call the entry routine that needs it, then check what
// the recorder saw.
class TestNotaKorygujaca : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each slot, so the form directory is set before a dialog is built.
    // The macro must expand to a string literal for QStringLiteral to take it.
    void init() { KatalogFormularzy = QStringLiteral(TESSAVO_FORMULARZE) + u'/'; }

    // Issuer: five parts and the place; recipient: only its first five parts.
    void wypelnienieZTekstowKontrahentow()
    {
        PodstawioneKomunikaty k;
        // A failed QCOMPARE inside the handler returns from the lambda alone. The flag is set on
        // the handler's last line, so checking it afterwards proves that the handler ran to its
        // end.
        bool sprawdzone = false;
        k->ObsluzOkno([&](QDialog& d) {
            auto& f = static_cast<TfrmNotaKorygujaca&>(d);
            QCOMPARE(f.windowTitle(), QStringLiteral("Nota korygująca"));
            // The text splits at "#" into " Moja Firma ", "ul. Długa 5", "", "  ", "5261040828"
            // and "Zielonka". The first five are trimmed and the blank ones dropped, which leaves
            // three lines; the sixth is the place.
            QCOMPARE(f.memWystawca->toPlainText(), QStringLiteral("Moja Firma\nul. Długa 5\n5261040828"));
            QCOMPARE(f.edtMiejscowosc->text(), QStringLiteral("Zielonka"));
            QCOMPARE(Linie(f.memOdbiorca), (QStringList{"Kowalski", "Oddział", "Leśna 2", "Dział B", "Piętro 3"}));
            QCOMPARE(f.memSprzedawca->toPlainText(), f.memWystawca->toPlainText());
            QCOMPARE(f.memNabywca->toPlainText(), f.memOdbiorca->toPlainText());
            QCOMPARE(f.dtpDataWystaw->date(), QDate::currentDate());
            QCOMPARE(f.dtpDataRidoziz->date(), QDate::currentDate());
            QVERIFY(f.Podglad);
            QCOMPARE(f.Podglad->PaperSize, tessavo::wydruk::PaperSizes::PAPER_LETTER);
            f.edtNumerNoty->setText("NK/3/2026");
            f.edtNumerRidoziz->setText("FV 12/2026");
            f.memKorygowana->setPlainText("Nabywca: Kowalski SA");
            f.memPrawidlowa->setPlainText("Nabywca: Kowalski Sp. z o.o.");
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QVERIFY(f.grab().save(SciezkaZrzutu("nota.png")));
            sprawdzone = true;
        });
        EdytujNoteKorygujaca(" Moja Firma #ul. Długa 5##  #5261040828#Zielonka",
                             "Kowalski#Oddział#Leśna 2#Dział B#Piętro 3#5261040828#Inne#");
        QVERIFY(sprawdzone);
        QCOMPARE(k->okna(), QStringList{"frmNotaKorygujaca"});
    }

    // The program's services open the dialog for the contractors window.
    void uslugiProgramuOtwierajaNote()
    {
        UslugiProgramu u;
        u.Podlacz();
        QVERIFY(u.uslugi().NotaKorygujaca);
        PodstawioneKomunikaty k;
        QString miejsce;
        k->ObsluzOkno([&](QDialog& d) { miejsce = static_cast<TfrmNotaKorygujaca&>(d).edtMiejscowosc->text(); });
        // Empty parts still count when the place is looked up: after "Moja", three empty parts and
        // the number, "Radom" is the sixth part.
        u.uslugi().NotaKorygujaca("Moja####5261040828#Radom", "Kowalski#");
        QCOMPARE(k->okna(), QStringList{"frmNotaKorygujaca"});
        QCOMPARE(miejsce, QStringLiteral("Radom"));
    }

    // Eight pasted lines: each key release removes one and tells, until five remain.
    void ograniczenieDoPieciuWierszy()
    {
        PodstawioneKomunikaty k;
        TfrmNotaKorygujaca f;
        f.memKorygowana->setPlainText("1\n2\n3\n4\n5\n6\n7\n8");
        // The count goes 8, 7, 6, 5. The fourth release finds five lines and does nothing, hence
        // three messages below and not four.
        for (int i = 0; i < 4; ++i) PuscKlawisz(f.memKorygowana);
        QCOMPARE(Linie(f.memKorygowana), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(k->wywolania().size(), 3);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("W tym polu można wpisać maksymalnie 5 wierszy"));
        QCOMPARE(k->wywolania()[0].tytul, QStringLiteral(" INFORMACJA"));
        QCOMPARE(f.memKorygowana->textCursor().position(), 0);
    }

    void zamianaDwaRazyPrzywraca()
    {
        TfrmNotaKorygujaca f;
        f.memSprzedawca->setPlainText("Alfa\nDługa 5");
        f.memNabywca->setPlainText("Beta");
        // The texts have two lines and one line, so a click that copied one side over the other,
        // or lost a line, would be seen here or after the second click.
        f.SpeedButton1->click();
        QCOMPARE(f.memSprzedawca->toPlainText(), QStringLiteral("Beta"));
        QCOMPARE(f.memNabywca->toPlainText(), QStringLiteral("Alfa\nDługa 5"));
        f.SpeedButton1->click();
        QCOMPARE(f.memSprzedawca->toPlainText(), QStringLiteral("Alfa\nDługa 5"));
        QCOMPARE(f.memNabywca->toPlainText(), QStringLiteral("Beta"));
    }

    // A three-line issuer is saved with lines 7 and 8 empty and comes back
    // with five lines; the place comes from the second line.
    void zapisIOdczyt()
    {
        QTemporaryDir dir;
        const QString plik = dir.filePath("a.nota");
        PodstawioneKomunikaty k;
        TfrmNotaKorygujaca f;
        Wypelnij(f);
        QString okno;
        WybierzWOknie(k, plik, &okno);
        f.bbtnZapisz->click();
        QCOMPARE(okno, QStringLiteral("SaveDialog1|Zapisz plik noty korygującej|Nota korygująca (*.nota)"));
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Plik noty korygującej został poprawnie zapisany"));
        QFile p(plik);
        QVERIFY(p.open(QIODevice::ReadOnly));
        const QList<QByteArray> linie = p.readAll().split('\n');
        // Five single-line fields and six texts of five lines each give 35 lines. Splitting at the
        // line feed adds the empty piece after the last one, and leaves the carriage return on the
        // lines before it.
        QCOMPARE(linie.size(), 36);
        QCOMPARE(linie[1], QByteArray("Zielonka\r"));
        // The issuer takes indexes 3 to 7. Padding it to five lines keeps the fields after it at
        // fixed positions, whatever the number of lines typed.
        QCOMPARE(linie[6], QByteArray("\r"));
        QCOMPARE(linie[7], QByteArray("\r"));

        // A second, unfilled dialog reads the file, so the values found in it can have come from
        // nowhere but the file.
        TfrmNotaKorygujaca g;
        WybierzWOknie(k, plik, &okno);
        g.bbtnOtworz->click();
        QCOMPARE(okno, QStringLiteral("OpenDialog1|Otwórz plik noty korygującej|Nota korygująca (*.nota)"));
        QCOMPARE(g.edtMiejscowosc->text(), QStringLiteral("Zielonka"));
        QCOMPARE(g.dtpDataRidoziz->date(), QDate(2026, 12, 1));
        QCOMPARE(Linie(g.memWystawca), (QStringList{"Alfa Handel", "ul. Długa 5", "NIP 1234563218", "", ""}));
        QCOMPARE(Linie(g.memPrawidlowa), (QStringList{"Nabywca: Beta Serwis", "", "", "", ""}));
    }

    // A damaged file: an error naming it, and no field changes.
    void uszkodzonyPlikNicNieZmienia()
    {
        QTemporaryDir dir;
        const QString plik = dir.filePath("zly.nota");
        QFile p(plik);
        QVERIFY(p.open(QIODevice::WriteOnly));
        // The first two lines are usable and differ from the form, and the third is no date. A
        // reader that filled fields as it went would have changed the number and the place before
        // failing.
        p.write("NK/9\r\nInne Miasto\r\nwczoraj\r\n");
        p.close();
        PodstawioneKomunikaty k;
        TfrmNotaKorygujaca f;
        Wypelnij(f);
        const tessavo::Nota przed = f.Nota();
        WybierzWOknie(k, plik);
        f.bbtnOtworz->click();
        QCOMPARE(k->wywolania().size(), 1);
        QVERIFY(k->wywolania()[0].tekst.contains("zly.nota"));
        QVERIFY(k->wywolania()[0].tekst.contains("wiersz 3"));
        QVERIFY(f.Nota() == przed);
    }

    // Closing asks; only "Tak" closes. A cancelled file dialog does nothing.
    void zamykanieIAnulowanie()
    {
        PodstawioneKomunikaty k;
        TfrmNotaKorygujaca f;
        f.show();
        // The answer must be queued before the key press, because the question is asked while the
        // key is being handled.
        k->Odpowiedz(WynikNie);
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(f.isVisible());
        QCOMPARE(k->wywolania().last().tekst, QStringLiteral("Czy na pewno opuścić edycję noty ?"));
        QCOMPARE(k->wywolania().last().tytul, QStringLiteral(" PYTANIE"));
        k->ObsluzOkno([](QDialog& d) { d.done(QDialog::Rejected); });
        f.bbtnOtworz->click();
        // Still one message, the question from Escape: cancelling the file dialog reports nothing.
        QCOMPARE(k->wywolania().size(), 1);
        k->Odpowiedz(WynikTak);
        f.bbtnZamknij->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    // "&Drukuj" asks, then prints the form into the PDF file.
    void drukDoPdf()
    {
        QTemporaryDir dir;
        PodstawioneKomunikaty k;
        TfrmNotaKorygujaca f;
        Wypelnij(f);
        // The PDF path must be set before the click. It is also how the test tells a refusal from
        // a printout, by whether the file exists.
        f.PlikPDF = dir.filePath("nota.pdf");
        k->Odpowiedz(WynikNie);
        f.bbtnDrukuj->click();
        QVERIFY(!QFile::exists(f.PlikPDF));
        k->Odpowiedz(WynikTak);
        f.bbtnDrukuj->click();
        // One question for each click, and no further message after the successful print.
        QCOMPARE(k->wywolania().size(), 2);
        QCOMPARE(k->wywolania()[1].tekst, QStringLiteral("Czy wydrukować notę korygującą ?"));
        const QString t = PdfNaTekst(f.PlikPDF);
        for (const char* e : {"NOTA KORYGUJĄCA", "NK/3/2026", "Zielonka", "15.12.2026", "Alfa Handel", "Beta Serwis",
                              "FV 12/2026", "01.12.2026", "Treść korygowana", "Nabywca: Beta SA", "Treść prawidłowa",
                              "Nabywca: Beta Serwis"})
            QVERIFY2(t.contains(QString::fromUtf8(e)), e);
    }

    // The preview on the dialog's own engine.
    void podglad()
    {
        PodstawioneKomunikaty k;
        TfrmNotaKorygujaca f;
        Wypelnij(f);
        // Progress display is switched off, and the window list checked below expects the preview
        // form alone.
        f.Podglad->ShowProgress = false;
        QImage strona;
        QStringList teksty;
        k->ObsluzOkno([&](QDialog& okno) {
            // Pages and their objects are counted from 1. If there is no first page, the loop is
            // skipped and the empty text list fails the checks at the end.
            const auto* s = f.Podglad->Pages()->Get(1);
            for (int i = 1; s && i <= s->GetCount(); ++i)
                if (s->Get(i)->fCommand == tessavo::wydruk::CommandSet::commText) teksty << s->Get(i)->sText;
            // The page image is copied out here because the preview form is at hand only while the
            // handler runs.
            strona = static_cast<tessavo::wydruk::TPreviewForm&>(okno).GetCurrentPage();
            okno.resize(1000, 1200);
            okno.show();
            QTest::qWait(50);
            okno.grab().save(SciezkaZrzutu("nota-podglad.png"));
        });
        f.bbtnPodglad->click();
        QCOMPARE(k->okna(), QStringList{"TPreviewForm"});
        // The text of the first message is reported on failure; the condition keeps index 0 from
        // being read in an empty list.
        QVERIFY2(k->wywolania().isEmpty(), k->wywolania().isEmpty() ? "" : qPrintable(k->wywolania()[0].tekst));
        QVERIFY(!strona.isNull());
        // Here contains looks for a whole list entry, not a part of one as in the PDF check, so
        // each of these must be a text object of its own on the page.
        for (const char* t : {"NOTA KORYGUJĄCA", "NK/3/2026", "Zielonka", "15.12.2026", "FV 12/2026", "01.12.2026",
                              "Alfa Handel", "Beta Serwis", "Nabywca: Beta SA", "Nabywca: Beta Serwis"})
            QVERIFY2(teksty.contains(QString::fromUtf8(t)), t);
    }
};

QTEST_MAIN(TestNotaKorygujaca)
#include "tst_nota_korygujaca.moc"
