/*
 * Carries out the register window's two statement commands: printing to paper or PDF, and sending
 * page images by e-mail. UstawZestawienia puts both into the window's services. Each command then
 * fixes the current entry with Stan, gets a template and marker through Wybierz, wraps the view in
 * a ZrodloWidokuRejestru and passes it with a Kontekst to the tessavo::wydruk functions, which
 * read the data through that source. State shared between runs is the global KatalogFormularzy,
 * set before the chooser is called, and the category last given.
 */
#include "ZestawieniaOkna.h"

#include "EksportOkna.h"
#include "EksportRejestru.h"
#include "Email.h"
#include "Formaty.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Kwoty.h"
#include "ModeleRejestru.h"
#include "OknoPlikuPDF.h"
#include "PolaRejestru.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"
#include "Szablon.h"
#include "UslugiRejestru.h"
#include "Ustawienia.h"
#include "Zaokraglanie.h"
#include "Zestawienie.h"
#include "Tabela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPrinter>
#include <QTableView>

#include <cmath>
#include <stdexcept>

using tessavo::Money;
namespace wd = tessavo::wydruk;

namespace {

// The category of "KAT", kept from one statement to the next.
QString KategoriaZestawienia;

// Strips white space from the right end only; leading blanks stay, and a text of blanks alone
// becomes empty.
QString BezKoncowychSpacji(QString s)
{
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

// Rate index of StawkiRejestru for the last character of SN?/SV?/SB?.
int IndeksStawki(QChar c)
{
    // The digits are codes, not positions: SN3 reads NETTO[0] and SV1 reads VAT_r[5]. The order
    // must match the rate arrays of the entry. -1 tells Kwota that the code is no rate; 0 is not
    // listed because Kwota takes it earlier.
    switch (c.unicode()) {
    case u'3': return 0;
    case u'5': return 1;
    case u'6': return 2;
    case u'7': return 3;
    case u'8': return 4;
    case u'1': return 5;
    case u'2': return 6;
    case u'4': return 7;
    default: return -1;
    }
}

// Adapter from a register view to the statement's codes. Outside a run biezacy_ is null and codes
// read the entry at start_; between Pierwszy and Przywroc they read row i_ of the view being
// walked. The settings and the window's view are held by reference, so both must outlive the
// source.
class ZrodloWidokuRejestru : public wd::ZrodloZestawienia {
public:
    // The fallback for an empty nazwaMiesiaca reads the member miesiac_, since the parameter has
    // been moved from by then. That works because miesiac_ is declared before nazwaMiesiaca_;
    // swapping the two fields would break it.
    ZrodloWidokuRejestru(const UstawieniaRejestru& u, WidokRejestru& widok, size_t wiersz, int rok, QString miesiac,
                         QString nazwaMiesiaca)
        : u_(u), widok_(widok), start_(wiersz), rok_(rok), miesiac_(std::move(miesiac)),
          nazwaMiesiaca_(nazwaMiesiaca.isEmpty() ? miesiac_ : std::move(nazwaMiesiaca))
    {
    }

    // Text of one code. Codes are matched without regard to case or outer blanks, and an unknown
    // code gives an empty text.
    QString Pole(const QString& kod) override
    {
        // Reading a row past the end must be avoided: an empty view, a run that has ended or a key
        // not found all come out as empty text.
        if (!jest()) return {};
        const QString c = kod.trimmed().toUpper();
        // Amounts are tried first, so each code known to Kwota prints here with two decimals and
        // needs no line below.
        if (const auto m = Kwota(c)) return FormatujLiczbe(*m, 2);
        const WierszRejestru& r = wiersz();
        const WpisRejestru& w = r.Wpis;
        const PolaRejestru& p = r.Pola;
        if (c == u"WAL") return tekst("WALUTA");
        // An entry with a blank currency shows "(zł)"; one with EUR shows "(EUR)".
        if (c == u"SWR") {
            const QString wal = w.WALUTA.trimmed();
            return wal.isEmpty() ? QStringLiteral("(zł)") : u'(' + wal + u')';
        }
        if (c == u"DN1") return tekst("NAZWA1");
        if (c == u"DN2") return tekst("NAZWA2");
        if (c == u"DN3") return tekst("NAZWA3");
        if (c == u"DAD") return tekst("ADRES");
        // a NIP typed or imported with blanks before it prints as the number
        if (c == u"DNP") return tekst("NIP").trimmed();
        if (c == u"DOS") return tekst("OSOBA");
        if (c == u"NRF") return p.NrFakt;
        if (c == u"DAS") return FormatujDate(w.DATASPRZ);
        if (c == u"DZW") return QString::number(w.DZIEN);
        if (c == u"PLA") return tekst("PLATNOSC");
        if (c == u"TPL") return FormatujDate(p.dTermin);
        if (c == u"MSC") return miesiac_;
        if (c == u"ROK") return QString::number(rok_);
        if (c == u"DWS") return QString::number(w.DZIEN) + u' ' + nazwaMiesiaca_ + u' ' + QString::number(rok_);
        // The title turns on the last payment against the gross, both rounded to two places so
        // that smaller fractions do not make a payment partial. With 100.00 last paid on a gross
        // of 123.00 the title starts with "częściowa zapłata za"; with 123.00 it starts with
        // "zapłata za".
        if (c == u"TYT") {
            const Money ost = ostatnia();
            const bool czesciowa = ost.zaokraglij(2) < p.Brutto.zaokraglij(2);
            return (czesciowa ? QStringLiteral("częściowa ") : QString()) + QStringLiteral("zapłata za ") + p.NrFakt;
        }
        if (c == u"OST") return FormatujLiczbe(ostatnia(), 2) + u' ' + tekst("WALUTA");
        if (c == u"OSS") return KwotaSlownie(ostatnia());
        if (c == u"PSS") return KwotaSlownie(p.Brutto - w.ZAPLACONO);
        return {};
    }

    // Amount behind a code, or nullopt when the code is not an amount, which Pole relies on to go
    // on to its texts. The whole-entry codes come first; the rest must be S, then N, V or B, then
    // a rate character.
    std::optional<Money> Kwota(const QString& kod) override
    {
        if (!jest()) return std::nullopt;
        const WierszRejestru& r = wiersz();
        const WpisRejestru& w = r.Wpis;
        const PolaRejestru& p = r.Pola;
        const QString c = kod.trimmed().toUpper();
        if (c == u"SNR") return p.Netto;
        if (c == u"SVR") return p.VAT;
        if (c == u"SBR") return p.Brutto;
        if (c == u"ZAP") return w.ZAPLACONO;
        if (c == u"PZS") return p.Brutto - w.ZAPLACONO;
        if (c.size() != 3 || !c.startsWith(u'S')) return std::nullopt;
        const QChar rodzaj = c[1], s = c[2];
        if (rodzaj != u'N' && rodzaj != u'V' && rodzaj != u'B') return std::nullopt;
        // These three have a net amount only. V gives zero, and N and B both give the same net, so
        // SNZ and SBZ are equal. SNN is read here as kind N with rate character N.
        if (s == u'Z' || s == u'N' || s == u'0') {
            if (rodzaj == u'V') return Money();
            return s == u'Z' ? w.NETTO_ZW : s == u'N' ? w.NETTO_NIEP : w.NETTO_0;
        }
        const int i = IndeksStawki(s);
        if (i < 0) return std::nullopt;
        if (rodzaj == u'N') return w.NETTO[size_t(i)];
        if (rodzaj == u'V') return p.VAT_r[size_t(i)];
        return p.Brutto_r[size_t(i)];
    }

    // Facts about the current row; without a row they keep their defaults. The marker loses its
    // trailing blanks here, as it does in Wybierz before it is proposed to the chooser, so the two
    // have the same form.
    wd::FaktyWpisu Fakty() override
    {
        wd::FaktyWpisu f;
        if (!jest()) return f;
        const WierszRejestru& r = wiersz();
        f.Zaplacono = r.Pola.CzyZaplacono;
        f.Termin = r.Pola.dTermin;
        f.NIP = r.Wpis.NIP;
        f.Znacznik = tekst("ZNACZNIK");
        f.Waluta = r.Wpis.WALUTA;
        return f;
    }

    // "NRP" walks a view of its own over the whole year: the window's view,
    // filter and current entry stay as they are.
    void Pierwszy(bool calyRok) override
    {
        // The second view is built on the same open year, and its whole-year flag is set, so the
        // month 1 is only a filler argument. The source owns this view and biezacy_ merely points
        // to it.
        if (calyRok) {
            rokCaly_ = std::make_unique<WidokRejestru>(widok_.Rok());
            rokCaly_->FiltrujMiesiac(1, true);
            biezacy_ = rokCaly_.get();
        } else {
            biezacy_ = &widok_;
        }
        // The walk must start on a readable row, so unreadable ones at the top are skipped at
        // once; Nastepny does the same after each step.
        i_ = 0;
        pomijajBledne();
    }
    // Also true when no run is open, which keeps pomijajBledne from using a null biezacy_.
    bool Koniec() override { return !biezacy_ || i_ >= biezacy_->LiczbaWierszy(); }
    void Nastepny() override
    {
        ++i_;
        pomijajBledne();
    }
    // After a table the codes read the entry that was current before it.
    void Przywroc() override
    {
        // The pointer is cleared before the view it may point to is destroyed; from here on the
        // codes read start_ in the window's view again.
        biezacy_ = nullptr;
        rokCaly_.reset();
    }

    // Opens the items table of the year in shared mode for SumaKategorii. A table left open is
    // closed first, and a failure to open becomes BladWydruku, the type both commands catch and
    // show.
    void OtworzPozycje() override
    {
        pozycje_.reset();
        try {
            pozycje_ = std::make_unique<tessavo::xbase::Tabela>(
                tessavo::xbase::Tabela::otworzPlik(widok_.Rok().PlikPozycji(), tessavo::xbase::Tryb::Wspolny));
        } catch (const std::exception& e) {
            throw wd::BladWydruku(QString::fromUtf8(e.what()));
        }
    }
    void ZamknijPozycje() override { pozycje_.reset(); }
    // Sums quantity times net unit price over the current entry's items of one category, scanning
    // the whole items table on each call. The result is nullopt when the table is not open or
    // there is no current row, but zero when no item matches. The category is compared exactly,
    // including case.
    std::optional<Money> SumaKategorii(const QString& kategoria) override
    {
        if (!pozycje_ || !jest()) return std::nullopt;
        const int64_t klucz = wiersz().Wpis.KLUCZ;
        Money suma;
        try {
            tessavo::xbase::Tabela& t = *pozycje_;
            for (t.pierwszy(); !t.eof(); t.nastepny()) {
                if (t.calkowita("DO_KLUCZ") != klucz) continue;
                if (QString::fromStdString(t.tekst("KATEGORIA")) != kategoria) continue;
                // quantity times unit net to 1/10000, halves to even (0.5 x 0.0001 is 0)
                const int64_t ilosc = std::llround(t.liczba("ILOSC") * double(Money::Skala));
                suma += Money::zSurowej(wd::ZaokraglijDoParzystej(
                    __int128(t.pieniadze("C_JEDN_NET").surowa()) * ilosc, Money::Skala));
            }
        } catch (const std::exception& e) {
            throw wd::BladWydruku(QString::fromUtf8(e.what()));
        }
        return suma;
    }

private:
    const UstawieniaRejestru& u_;
    WidokRejestru& widok_;
    // Fixed when the source is made, so a run over other rows cannot change which entry the codes
    // read afterwards.
    const size_t start_;
    const int rok_;
    const QString miesiac_;
    const QString nazwaMiesiaca_;  // of the month list, also while the whole year shows
    std::unique_ptr<WidokRejestru> rokCaly_;
    WidokRejestru* biezacy_ = nullptr;  // null: the entry current before the run
    // Row in biezacy_; without a run it is ignored in favour of start_.
    size_t i_ = 0;
    std::unique_ptr<tessavo::xbase::Tabela> pozycje_;

    // widok() and indeks() switch on the same pointer, so a row number is always used with the
    // view it belongs to. jest() must hold before wiersz() or tekst() is called.
    WidokRejestru& widok() { return biezacy_ ? *biezacy_ : widok_; }
    size_t indeks() const { return biezacy_ ? i_ : start_; }
    bool jest() { return indeks() < widok().LiczbaWierszy(); }
    const WierszRejestru& wiersz() { return widok().Wiersz(indeks()); }
    QString tekst(const char* pole) { return BezKoncowychSpacji(widok().TekstPola(indeks(), pole)); }
    // The last payment is kept as text; one that cannot be read as an amount counts as zero.
    Money ostatnia() { return CzytajKwote(tekst("OSTATWPLAT")).value_or(Money()); }
    // An unreadable entry is out of the totals, and out of a statement too.
    void pomijajBledne()
    {
        while (!Koniec() && biezacy_->Wiersz(i_).Bledny) ++i_;
    }
};

// What a command needs from the window at its start. The pointers are borrowed from the window and
// its table, so this must not be kept after the command.
struct StanOkna {
    ModelRejestru* model = nullptr;
    WidokRejestru* widok = nullptr;
    size_t wiersz = 0;
};

// Finds the model, the view and the current row; nullopt when the table has no register model or
// the model has no view, and the command then ends silently.
std::optional<StanOkna> Stan(TfrmRejestrFaktur& okno)
{
    StanOkna s;
    s.model = dynamic_cast<ModelRejestru*>(okno.dbgRejestr->model());
    if (!s.model || !s.model->widok()) return std::nullopt;
    s.widok = s.model->widok();
    const auto w = s.widok->ZnajdzKlucz(okno.BiezacyKlucz());
    // A key that is not in the view gives the row count, one past the last row, which the source
    // treats as no current entry.
    s.wiersz = w.value_or(s.widok->LiczbaWierszy());
    return s;
}

// The month as the window shows it. The month list keeps its own choice while the whole year is
// ticked, so the callers pass that name separately.
QString MiesiacOkna(TfrmRejestrFaktur& okno)
{
    return okno.cbCalyRok->isChecked() ? QStringLiteral("I - XII") : okno.cbMiesiac->currentText();
}

// Gathers the settings, marker and callbacks of one run. The category callback keeps the window
// pointer, so the context must not outlive the window.
wd::KontekstZestawienia Kontekst(QWidget* okno, const QString& znacznik)
{
    wd::KontekstZestawienia k;
    k.Ustawienia = Ustawienia;
    k.ZnacznikZestawienia = znacznik;
    // A pointer to the file's variable, so a category stored by one run is there for the next.
    k.KategoriaZestawienia = &KategoriaZestawienia;
    k.PodajKategorie = [okno](const QString& obecna) -> std::optional<QString> {
        QInputDialog d(okno);
        d.setObjectName(QStringLiteral("dlgKategoria"));
        d.setWindowTitle(QStringLiteral("Wybór kategorii towarów do zestawienia"));
        d.setLabelText(QStringLiteral("Proszę podać kategorię (maks. 3 litery):"));
        // Polish also where Qt's own translations are not installed
        d.setOkButtonText(QStringLiteral("OK"));
        d.setCancelButtonText(QStringLiteral("Anuluj"));
        d.setTextValue(obecna);
        // Cancelling gives nullopt, which differs from confirming an empty text.
        if (SerwisKomunikatowProgramu().WykonajOkno(d) != QDialog::Accepted) return std::nullopt;
        return d.textValue();
    };
    k.PokazInformacje = [](const QString& t) { PokazInformacje(t); };
    return k;
}

// Kind, proposed marker: steps shared by both commands.
std::optional<WybranyFormularz> Wybierz(TfrmRejestrFaktur& okno, const StanOkna& s, bool email,
                                        const WybierzZestawienie& wybierz)
{
    if (!wybierz) {
        PokazInformacje(TekstNiedostepne);
        return std::nullopt;
    }
    // The forms folder follows the year of the open tables, not today's date, and must be set
    // before the chooser is called, which also receives it.
    KatalogFormularzy = KatalogFormularzyRoku(KatalogProgramu, okno.Rok());
    const QString znacznik = Ustawienia.Wspolne.OznaczanieDokumentow
                                 ? BezKoncowychSpacji(s.widok->TekstPola(s.wiersz, "ZNACZNIK"))
                                 : QString();
    // A seller exempt from VAT gets "zsr", others "zsv"; the e-mail command puts "@" in front, for
    // example "@zsv".
    QString rodzaj = Ustawienia.Sprzedawca.ZwolnionyzVAT ? QStringLiteral("zsr") : QStringLiteral("zsv");
    if (email) rodzaj.prepend(u'@');
    return wybierz(&okno, rodzaj, KatalogFormularzy, znacznik);
}

}  // namespace

QString PodajPlikPDFZestawienia(QWidget* okno, const QString& proponowany)
{
    // the receipt's caller names only its file
    const bool kp = proponowany.compare(NazwaPlikuPDFKP, Qt::CaseInsensitive) == 0;
    QFileDialog d(okno, kp ? TytulPlikuPDFKP : TytulPlikuPDFZestawienia);
    UstawOknoPlikuPDF(d, KatalogDokumentow(), proponowany);
    // the dialog's own question would bypass the message service: asked below
    d.setOption(QFileDialog::DontConfirmOverwrite);
    // Answering no to the overwrite question shows the same dialog again instead of ending the
    // command; only Cancel leaves with an empty name.
    for (;;) {
        if (SerwisKomunikatowProgramu().WykonajOkno(d) != QDialog::Accepted) return {};
        const QString plik = d.selectedFiles().value(0);
        // another statement or receipt saved under this name is not lost unasked
        if (!QFileInfo::exists(plik)
            || Zapytaj(QStringLiteral("Plik ") + QDir::toNativeSeparators(plik)
                           + QStringLiteral(" już istnieje.\r\nCzy chcesz go zastąpić ?"),
                       d.windowTitle())
                   == WynikTak)
            return plik;
    }
}

// Must be asked before printing starts, since DrukujZestawienieDoPDF does not check the folder
// itself.
QString OdmowaPlikuPDF(const UstawieniaRejestru& u, const QString& plik)
{
    if (!CelWKataloguProgramu(u, std::filesystem::path(plik.toStdString()))) return {};
    return QStringLiteral("Plik %1 leżałby w folderze danych lub programu. Wydruk nie zapisuje tam plików.")
        .arg(QDir::toNativeSeparators(plik));
}

QString KatalogFormularzyRoku(const QString& katalogProgramu, int rok)
{
    const QDir program(katalogProgramu);
    // The later limit has to be tested first: 2013 gives form2013, 2011 and 2012 give form2011,
    // and 2010 or earlier gives the program folder. Each result ends with a slash, so a file name
    // can be appended directly.
    if (rok > 2012) return program.filePath(QStringLiteral("form2013")) + u'/';
    if (rok > 2010) return program.filePath(QStringLiteral("form2011")) + u'/';
    return katalogProgramu.endsWith(u'/') ? katalogProgramu : katalogProgramu + u'/';
}

std::unique_ptr<wd::ZrodloZestawienia> ZrodloZWidoku(const UstawieniaRejestru& u, WidokRejestru& widok, size_t wiersz,
                                                     int rok, const QString& miesiac, const QString& nazwaMiesiaca)
{
    return std::make_unique<ZrodloWidokuRejestru>(u, widok, wiersz, rok, miesiac, nazwaMiesiaca);
}

void DrukujZestawienieDoPDF(const QString& plikPDF, const wd::KontekstZestawienia& k, const QString& wzor,
                            wd::ZrodloZestawienia& zrodlo)
{
    // An empty name means paper: the default printer is used and no file is touched.
    if (plikPDF.isEmpty()) {
        QPrinter drukarka(QPrinter::HighResolution);
        wd::DrukujZestawienie(drukarka, k, wzor, zrodlo);
        return;
    }
    const QString tymczasowy = plikPDF + QStringLiteral(".tmp");
    // Clears a temporary file left by an interrupted run, so the new one starts fresh.
    QFile::remove(tymczasowy);
    {
        // The inner block destroys the printer object before the rename, so that it no longer
        // holds the file.
        QPrinter drukarka(QPrinter::HighResolution);
        drukarka.setOutputFormat(QPrinter::PdfFormat);
        drukarka.setOutputFileName(tymczasowy);
        try {
            wd::DrukujZestawienie(drukarka, k, wzor, zrodlo);
        } catch (...) {
            // A half-written file is removed, and the same exception goes on to the caller, with
            // plikPDF not yet touched.
            QFile::remove(tymczasowy);
            throw;
        }
    }
    // QFile::rename does not replace an existing file, so the target has to be gone first.
    QFile::remove(plikPDF);
    if (!QFile::rename(tymczasowy, plikPDF)) {
        QFile::remove(tymczasowy);
        throw std::runtime_error(
            QStringLiteral("Nie można zapisać pliku %1.").arg(QDir::toNativeSeparators(plikPDF)).toStdString());
    }
}

// Each step that can end the command comes before any output: the state, the chooser, the file
// name and the refusal. The source borrows the window's view, so it lives only inside this call.
void bbtnDrukujClick(TfrmRejestrFaktur& okno, const WybierzZestawienie& wybierz)
{
    const auto s = Stan(okno);
    if (!s) return;
    const auto wybor = Wybierz(okno, *s, false, wybierz);
    if (!wybor) return;
    // Two month texts are passed: the one shown, which may be "I - XII", and the list's own month
    // name for DWS.
    auto zrodlo = ZrodloZWidoku(s->model->Ustawienia(), *s->widok, s->wiersz, okno.Rok(), MiesiacOkna(okno),
                                okno.cbMiesiac->currentText());
    QString plikPDF;
    // Without the PDF button plikPDF stays empty, which sends the statement to the printer.
    if (wybor->DrukDoPDF) {
        plikPDF = PodajPlikPDFZestawienia(&okno);
        if (plikPDF.isEmpty()) return;
        if (const QString odmowa = OdmowaPlikuPDF(s->model->Ustawienia(), plikPDF); !odmowa.isEmpty()) {
            PokazBlad(odmowa);
            okno.dbgRejestr->setFocus();
            return;
        }
    }
    const wd::KontekstZestawienia k = Kontekst(&okno, wybor->ZnacznikZestawienia);
    try {
        DrukujZestawienieDoPDF(plikPDF, k, wybor->Wzor, *zrodlo);
    } catch (const wd::BladWydruku& e) {
        PokazBlad(e.tekst());
    } catch (const std::runtime_error& e) {
        PokazBlad(QString::fromStdString(e.what()));
    }
    okno.dbgRejestr->setFocus();
}

// Makes the page images first and asks for confirmation after, so a statement that fails is
// reported without the user being asked to send it.
void bbtnEmailClick(TfrmRejestrFaktur& okno, const WybierzZestawienie& wybierz)
{
    const auto s = Stan(okno);
    if (!s) return;
    const auto wybor = Wybierz(okno, *s, true, wybierz);
    if (!wybor) return;
    auto zrodlo = ZrodloZWidoku(s->model->Ustawienia(), *s->widok, s->wiersz, okno.Rok(), MiesiacOkna(okno),
                                okno.cbMiesiac->currentText());
    const wd::KontekstZestawienia k = Kontekst(&okno, wybor->ZnacznikZestawienia);
    QStringList gify;
    try {
        // Lives only in the try block, so it is gone before the error box or the question opens.
        KursorOczekiwania kursor;
        gify = wd::ObrazyZestawienia(k, wybor->Wzor, *zrodlo, KatalogRoboczy);
    } catch (const wd::BladWydruku& e) {
        PokazBlad(e.tekst());
        okno.dbgRejestr->setFocus();
        return;
    }
    if (Zapytaj(QStringLiteral("Czy na pewno wysłać dokument przez e-mail ?")) == WynikTak) {
        QString strony;
        // Builds the list of pages for the message: three images give "strona1, strona2, strona3".
        for (qsizetype i = 0; i < gify.size(); ++i)
            strony += (i ? QStringLiteral(", strona") : QStringLiteral("strona")) + QString::number(i + 1);
        const TUstawieniaSprzedawca& sp = Ustawienia.Sprzedawca;
        const QString tresc = QStringLiteral("Treść dokumentu zawarta jest w plikach: ") + strony +
                              QStringLiteral("\r\n\r\n") + sp.NazwaSprzedawcy1 + QStringLiteral("\r\n") +
                              sp.NazwaSprzedawcy2 + QStringLiteral("\r\n") + sp.NazwaSprzedawcy3;
        const int wynik = WyslijEmail(QStringList{QString()}, QStringList{QString()}, QStringList{QString()}, gify,
                                      tresc, QStringLiteral("Dokument"));
        // A result other than EmailPrzekazany is shown only if it has a text; one without a text
        // passes silently.
        if (wynik != EmailPrzekazany && !TekstBleduEmail(wynik).isEmpty()) PokazBlad(TekstBleduEmail(wynik));
    }
    okno.dbgRejestr->setFocus();
}

// Both commands hold their own copy of the chooser, so the caller's may go away. The year and key
// they are handed are ignored, because Stan and Rok read them from the window, and a window of
// another type is left alone. With an empty chooser the commands are still set, and Wybierz tells
// the user.
void UstawZestawienia(UslugiRejestru& uslugi, WybierzZestawienie wybierz)
{
    uslugi.Wydruki = [wybierz](QWidget* okno, int, int64_t) {
        if (auto* o = dynamic_cast<TfrmRejestrFaktur*>(okno)) bbtnDrukujClick(*o, wybierz);
    };
    uslugi.Email = [wybierz](QWidget* okno, int, int64_t) {
        if (auto* o = dynamic_cast<TfrmRejestrFaktur*>(okno)) bbtnEmailClick(*o, wybierz);
    };
}
