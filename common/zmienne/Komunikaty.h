// Message boxes of the program. Every box and every modal dialog that goes
// through an entry routine is shown by one service: QMessageBox in the
// program, a scripted fake in tests (no test ever waits on a modal loop).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class QDialog;
class QMessageBox;
class QWidget;

// Button codes returned by a box.
inline constexpr int WynikOK = 1;
inline constexpr int WynikAnuluj = 2;
inline constexpr int WynikPrzerwij = 3;
inline constexpr int WynikPonow = 4;
inline constexpr int WynikIgnoruj = 5;
inline constexpr int WynikTak = 6;
inline constexpr int WynikNie = 7;

// Bits of the flag word: buttons (low 4 bits), icon, default button.
inline constexpr int PrzyciskiOK = 0x0;
inline constexpr int PrzyciskiOKAnuluj = 0x1;
inline constexpr int PrzyciskiPrzerwijPonowIgnoruj = 0x2;
inline constexpr int PrzyciskiTakNieAnuluj = 0x3;
inline constexpr int PrzyciskiTakNie = 0x4;
inline constexpr int PrzyciskiPonowAnuluj = 0x5;
inline constexpr int IkonaStop = 0x10;
inline constexpr int IkonaPytanie = 0x20;
inline constexpr int IkonaWykrzyknik = 0x30;
inline constexpr int IkonaInformacja = 0x40;
inline constexpr int DomyslnyDrugi = 0x100;
inline constexpr int DomyslnyTrzeci = 0x200;

// The fixed convention of the five kinds.
inline constexpr int FlagiBledu = PrzyciskiOK | IkonaStop;                                  // 16
inline constexpr int FlagiInformacji = PrzyciskiOK | IkonaInformacja;                       // 64
inline constexpr int FlagiOstrzezenia = PrzyciskiOK | IkonaWykrzyknik;                      // 48
inline constexpr int FlagiPytania = PrzyciskiTakNie | IkonaPytanie;                         // 36
inline constexpr int FlagiPytaniaDomyslnieNie = PrzyciskiTakNie | IkonaPytanie | DomyslnyDrugi;  // 292

inline const QString TytulBledu = QStringLiteral(" BŁĄD !");
inline const QString TytulInformacji = QStringLiteral(" INFORMACJA");
inline const QString TytulOstrzezenia = QStringLiteral(" OSTRZEŻENIE");
inline const QString TytulPytania = QStringLiteral(" PYTANIE");

// What the flag word asks of a box.
struct OpisFlag {
    enum class Ikona { Brak, Stop, Pytanie, Wykrzyknik, Informacja };
    Ikona ikona = Ikona::Brak;
    QList<int> przyciski;       // button codes, left to right
    int domyslny = WynikOK;     // code of the default button
    int wynikZamkniecia = WynikOK;  // code when the box is closed (Escape, window close)
};
OpisFlag OpiszFlagi(int flagi);
// Polish text of a button code ("Tak", "Nie", "OK", ...).
QString TekstPrzycisku(int kod);

class SerwisKomunikatow {
public:
    virtual ~SerwisKomunikatow() = default;
    // Shows a modal box and returns the button code.
    virtual int PokazKomunikat(const QString& tekst, const QString& tytul, int flagi) = 0;
    // Runs a prepared dialog modally; returns its QDialog::DialogCode.
    virtual int WykonajOkno(QDialog& okno) = 0;
};

// The service in use; the QMessageBox one unless another was set.
SerwisKomunikatow& SerwisKomunikatowProgramu();
// Installs `serwis` (nullptr: back to QMessageBox) and returns the one it replaces.
std::unique_ptr<SerwisKomunikatow> UstawSerwisKomunikatow(std::unique_ptr<SerwisKomunikatow> serwis);

// The box owned by the active window, with Polish buttons. The text is plain
// (never read as HTML); CR LF breaks become line breaks.
std::unique_ptr<QMessageBox> UtworzOknoKomunikatu(const QString& tekst, const QString& tytul, int flagi,
                                                  QWidget* wlasciciel = nullptr);
// Button code of a box made by UtworzOknoKomunikatu after it was closed.
int KodWybranegoPrzycisku(const QMessageBox& okno, int flagi);

// The five kinds (see the flag constants above for the convention).
int PokazBlad(const QString& tekst, const QString& tytul = TytulBledu, int flagi = FlagiBledu);
int PokazInformacje(const QString& tekst, const QString& tytul = TytulInformacji, int flagi = FlagiInformacji);
int PokazOstrzezenie(const QString& tekst, const QString& tytul = TytulOstrzezenia, int flagi = FlagiOstrzezenia);
int Zapytaj(const QString& tekst, const QString& tytul = TytulPytania, int flagi = FlagiPytania);
int ZapytajDomyslnieNie(const QString& tekst, const QString& tytul = TytulPytania,
                        int flagi = FlagiPytaniaDomyslnieNie);
// The plain system box of start-up, exit and maintenance (own caption and flags).
int KomunikatSystemowy(const QString& tekst, const QString& tytul, int flagi);

// Hourglass while alive; does nothing without a QApplication or off its thread.
class KursorOczekiwania {
public:
    KursorOczekiwania();
    ~KursorOczekiwania();
    KursorOczekiwania(const KursorOczekiwania&) = delete;
    KursorOczekiwania& operator=(const KursorOczekiwania&) = delete;

private:
    bool ustawiony_ = false;
};

// ---- For tests ------------------------------------------------------------

// Records every box and dialog and answers from a script. With no scripted
// answer left a box is closed (Escape) and a dialog is rejected.
class NagrywaneKomunikaty : public SerwisKomunikatow {
public:
    struct Wywolanie {
        QString tekst, tytul;
        int flagi = 0;
        int wynik = 0;
    };
    // Answer for a box closed without a button (Escape, window close).
    static constexpr int Zamknij = 0;

    void Odpowiedz(int kod) { odpowiedzi_.push_back(kod); }
    // Action run on the next dialog instead of its modal loop, e.g. a click.
    void ObsluzOkno(std::function<void(QDialog&)> akcja) { akcjeOkien_.push_back(std::move(akcja)); }
    // Clicks the dialog's button of that objectName.
    void KliknijWOknie(const QString& nazwaPrzycisku);

    const QList<Wywolanie>& wywolania() const { return wywolania_; }
    // objectName of every dialog run, in order.
    const QStringList& okna() const { return okna_; }
    int pozostaleOdpowiedzi() const { return int(odpowiedzi_.size() + akcjeOkien_.size()); }

    int PokazKomunikat(const QString& tekst, const QString& tytul, int flagi) override;
    int WykonajOkno(QDialog& okno) override;

private:
    std::deque<int> odpowiedzi_;
    std::deque<std::function<void(QDialog&)>> akcjeOkien_;
    QList<Wywolanie> wywolania_;
    QStringList okna_;
};

// Installs a NagrywaneKomunikaty for its lifetime and puts back the previous service.
class PodstawioneKomunikaty {
public:
    PodstawioneKomunikaty();
    ~PodstawioneKomunikaty();
    PodstawioneKomunikaty(const PodstawioneKomunikaty&) = delete;
    PodstawioneKomunikaty& operator=(const PodstawioneKomunikaty&) = delete;

    NagrywaneKomunikaty* operator->() { return serwis_; }
    NagrywaneKomunikaty& operator*() { return *serwis_; }

private:
    NagrywaneKomunikaty* serwis_;
    std::unique_ptr<SerwisKomunikatow> poprzedni_;
};
