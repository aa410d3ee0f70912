/*
 * Hands a register entry back to the main window, either for reuse or as the base of a correction.
 * Both commands follow one path: read the record, check and ask, narrow it to the kind of
 * hand-back, copy its items into the working folder, then pass the record to the callback and
 * close the register window. The working files are written first, so they are in place when the
 * callback runs. A false result means the register window was left open.
 */
#include "PowrotZRejestru.h"

#include "Komunikaty.h"
#include "Konwersje.h"
#include "Log.h"
#include "Pliki.h"
#include "PozycjeRejestru.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <system_error>

namespace fs = std::filesystem;
using konwersje::P;
using konwersje::Q;

namespace {

const QString TytulNiepoprawnej = QStringLiteral("Niepoprawna operacja");

void Zamknij(QWidget* okno)
{
    if (auto* d = qobject_cast<QDialog*>(okno)) d->accept();
}

void Usun(const fs::path& plik)
{
    // The error code overload does not throw on a file system error, so clean-up inside a catch
    // block raises no second one, and a file that is not there is no error.
    std::error_code ec;
    fs::remove(plik, ec);
}

// Turns a failed read into a message and an empty result, so both commands can stop with a plain
// test.
std::optional<DokumentZRejestru> Czytaj(const UstawieniaRejestru& u, int rok, int64_t klucz)
{
    try {
        return CzytajDokumentZRejestru(u, rok, klucz);
    } catch (const std::exception& e) {
        PokazBlad(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

}  // namespace

TfrmCzyKorekte::TfrmCzyKorekte(const QString& numer, QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName("frmCzyKorekte");
    setWindowTitle(QStringLiteral("Korekta do ") + numer);
    auto* uklad = new QVBoxLayout(this);
    lblTekst = new QLabel(QStringLiteral("Proszę wybrać rodzaj dokonywanej korekty lub anulować operację."), this);
    lblTekst->setObjectName("lblTekst");
    uklad->addWidget(lblTekst);
    auto* przyciski = new QHBoxLayout;
    auto przycisk = [&](const QString& tekst, const char* nazwa, const QString& wynik) {
        auto* b = new QPushButton(tekst, this);
        b->setObjectName(nazwa);
        przyciski->addWidget(b);
        // The letter is captured by value, since the lambda runs long after the constructor and
        // its argument are gone. It is stored before the dialog closes.
        connect(b, &QPushButton::clicked, this, [this, wynik] {
            Wynik = wynik;
            if (wynik == QStringLiteral("A"))
                reject();
            else
                accept();
        });
        return b;
    };
    btnZwrot = przycisk(QStringLiteral("Zwrot/dodanie pozycji"), "btnZwrot", QStringLiteral("Z"));
    btnKorektaCeny = przycisk(QStringLiteral("Korekta ceny"), "btnKorektaCeny", QStringLiteral("K"));
    btnAnuluj = przycisk(QStringLiteral("Anuluj"), "btnAnuluj", QStringLiteral("A"));
    uklad->addLayout(przyciski);
}

QString WybierzRodzajKorekty(const QString& numer, QWidget* rodzic)
{
    TfrmCzyKorekte okno(numer, rodzic);
    // Escape and the title bar's close button do not pass through the button lambdas, so anything
    // but Accepted is read as "A".
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return QStringLiteral("A");
    return okno.Wynik;
}

bool bbtnReUseClick(QWidget* okno, const UstawieniaRejestru& u, int rok, int64_t klucz, bool szybki,
                    const PrzejecieDokumentu& p)
{
    std::optional<DokumentZRejestru> d = Czytaj(u, rok, klucz);
    if (!d) return false;
    if (d->JestKorekta) {
        PokazOstrzezenie(QStringLiteral("Nie można uruchomić tej operacji dla dokumentu korygującego"), TytulNiepoprawnej);
        return false;
    }
    if (!szybki
        && ZapytajDomyslnieNie(QStringLiteral("Czy przepisać dokument ") + d->NrFakt
                                   + QStringLiteral(" do okna głównego ?\r\n\r\nDzięki temu możliwy będzie:\r\n"
                                                    "- ponowny wydruk\r\n- sporządzenie nowego, podobnego dokumentu"),
                               QStringLiteral("Przepisanie dokumentu"))
               != WynikTak)
        return false;
    // a reprint without its own issue date would print another document
    if (szybki && !d->DataWystawienia.isValid()) {
        PokazBlad(TekstBlednegoZapisu);
        return false;
    }
    // Kept for the next opening of the register, whose first show uses it to choose the starting
    // row.
    KluczPowrotu = klucz;
    ZapiszLog(QStringLiteral("Użyj ponownie:"), d->NrFakt, d->Nazwa1);
    OgraniczDoRodzaju(*d, rok, u'R');

    // the dates and numbers: the same document printed again, or a new one
    d->Daty = szybki
              || Zapytaj(QStringLiteral("Czy ustawić datę wystawienia i sprzedaży tak jak w dokumencie ") + d->NrFakt
                             + QStringLiteral(" - tak aby go ponownie wydrukować lub wysłać przez e-mail ?"),
                         QStringLiteral("Przepisanie daty"))
                     == WynikTak;
    // Only the full reuse can arrive here with an invalid date, as the quick reprint has already
    // stopped. The message does not end the hand-back.
    if (d->Daty && !d->DataWystawienia.isValid()) PokazBlad(TekstBlednegoZapisu);

    // The contractor file is searched only when the entry's seller differs from the current one,
    // blanks at the ends ignored. A failed search stops before any working file is written.
    if (p.NazwaSprzedawcy1.trimmed() != d->SprzNazwa1.trimmed()) {
        try {
            KursorOczekiwania kursor;
            d->Sprzedawca = ZnajdzSprzedawce(P(p.PlikKontrahentow), d->SprzNazwa1);
        } catch (const std::exception& e) {
            PokazBlad(QString::fromUtf8(e.what()));
            return false;
        }
    }

    const fs::path roboczy = P(p.KatalogRoboczy);
    const fs::path reuse = roboczy / "reuse.dbf";
    try {
        KopiujPozycje(u, rok, klucz, reuse, d->Upust);
    } catch (const std::exception& e) {
        PokazBlad(QString::fromUtf8(e.what()));
        return false;
    }
    try {
        const auto istniejacy = tessavo::pliki::znajdzWKatalogu(roboczy, "Dopisz.txt");
        ZapiszDopiszZRejestru(u, istniejacy ? *istniejacy : roboczy / "Dopisz.txt", rok, klucz, d->Dopis1, d->Dopis2);
    } catch (const std::exception& e) {
        // The items were already copied, so they are removed to leave no half of a hand-back
        // behind.
        Usun(reuse);
        PokazBlad(QStringLiteral("Nie udało się zapisać dopisku:\r\n") + QString::fromUtf8(e.what()));
        return false;
    }
    // A correction file left from earlier does not belong to a plain reuse.
    if (const auto korekta = tessavo::pliki::znajdzWKatalogu(roboczy, "korekta.dbf")) Usun(*korekta);
    if (p.PrzejmijDokumentZRejestru) p.PrzejmijDokumentZRejestru(*d);
    Zamknij(okno);
    return true;
}

bool actDirectPrintExecute(QWidget* okno, const UstawieniaRejestru& u, int rok, int64_t klucz,
                           const PrzejecieDokumentu& p)
{
    return bbtnReUseClick(okno, u, rok, klucz, true, p);
}

bool bbtnKorektaClick(QWidget* okno, const UstawieniaRejestru& u, int rok, int64_t klucz, const PrzejecieDokumentu& p)
{
    std::optional<DokumentZRejestru> d = Czytaj(u, rok, klucz);
    if (!d) return false;
    if (d->JestKorekta && !p.PozwalajNaKorekteDoKorekty) {
        PokazOstrzezenie(QStringLiteral("Nie można wystawić korekty do korekty."), TytulNiepoprawnej);
        return false;
    }
    // A correction of a correction, where permitted, is of kind "Z" without asking; for an
    // ordinary document the user chooses.
    const QString rodzaj = d->JestKorekta ? QStringLiteral("Z") : WybierzRodzajKorekty(d->NrFakt, okno);
    if (rodzaj != QStringLiteral("Z") && rodzaj != QStringLiteral("K")) return false;
    ZapiszLog(QStringLiteral("Korekta dokumentu:"), d->NrFakt, d->Nazwa1);
    OgraniczDoRodzaju(*d, rok, rodzaj[0]);
    if (!d->DataWystawienia.isValid()) PokazBlad(TekstBlednegoZapisu);

    const fs::path roboczy = P(p.KatalogRoboczy);
    const fs::path reuse = roboczy / "reuse.dbf";
    const fs::path korekta = roboczy / "korekta.dbf";
    try {
        // a correction without the corrected lines would correct nothing
        if (!KopiujPozycje(u, rok, klucz, reuse, d->Upust)) {
            PokazBlad(QStringLiteral("Nie można wystawić korekty dokumentu ") + d->NrFakt
                      + QStringLiteral(": brak pliku pozycji rejestru ") + Q(PlikPozycjiRejestru(u, rok)) + u'.');
            return false;
        }
        // The search may return another spelling of the name. That file is removed so that two
        // correction files do not stand side by side; the exact path is left to the copy below.
        if (const auto stary = tessavo::pliki::znajdzWKatalogu(roboczy, "korekta.dbf"); stary && *stary != korekta)
            Usun(*stary);
        // The correction starts from two copies of the same items, reuse.dbf and korekta.dbf.
        KopiujPozycje(u, rok, klucz, korekta, d->Upust);
    } catch (const std::exception& e) {
        // Either copy may have failed, so both are removed.
        Usun(reuse);
        Usun(korekta);
        PokazBlad(QString::fromUtf8(e.what()));
        return false;
    }
    if (p.PrzejmijDokumentZRejestru) p.PrzejmijDokumentZRejestru(*d);
    Zamknij(okno);
    return true;
}
