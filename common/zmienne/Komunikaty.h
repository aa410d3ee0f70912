// Message boxes of the program. Every box and every modal dialog that goes
// through an entry routine is shown by one service: QMessageBox in a window
// program (installed at start, UslugiPulpitu.h), a scripted fake in tests (no
// test ever waits on a modal loop), and without either a windowless one.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class QDialog;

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

// No windows: the text of a box goes to stderr and the box answers as if it
// were closed (Escape); a dialog is not run and counts as rejected.
class SerwisKomunikatowBezOkien : public SerwisKomunikatow {
public:
    int PokazKomunikat(const QString& tekst, const QString& tytul, int flagi) override;
    int WykonajOkno(QDialog& okno) override;
};

// The service in use; the windowless one unless another was set.
SerwisKomunikatow& SerwisKomunikatowProgramu();
// Installs `serwis` (nullptr: back to the windowless one) and returns the one it replaces.
std::unique_ptr<SerwisKomunikatow> UstawSerwisKomunikatow(std::unique_ptr<SerwisKomunikatow> serwis);

// The five kinds (see the flag constants above for the convention).
int PokazBlad(const QString& tekst, const QString& tytul = TytulBledu, int flagi = FlagiBledu);
int PokazInformacje(const QString& tekst, const QString& tytul = TytulInformacji, int flagi = FlagiInformacji);
int PokazOstrzezenie(const QString& tekst, const QString& tytul = TytulOstrzezenia, int flagi = FlagiOstrzezenia);
int Zapytaj(const QString& tekst, const QString& tytul = TytulPytania, int flagi = FlagiPytania);
int ZapytajDomyslnieNie(const QString& tekst, const QString& tytul = TytulPytania,
                        int flagi = FlagiPytaniaDomyslnieNie);
// The plain system box of start-up, exit and maintenance (own caption and flags).
int KomunikatSystemowy(const QString& tekst, const QString& tytul, int flagi);

// How the windows show the hourglass: `pokaz` returns true when it showed it,
// and then `ukryj` is called once when the wait ends. Set once at start.
struct WskaznikOczekiwania {
    bool (*pokaz)() = nullptr;
    void (*ukryj)() = nullptr;
};
// Installs `wskaznik` (empty: none) and returns the one it replaces.
WskaznikOczekiwania UstawWskaznikOczekiwania(WskaznikOczekiwania wskaznik);

// Hourglass while alive; nothing when no windows show one.
class KursorOczekiwania {
public:
    KursorOczekiwania();
    ~KursorOczekiwania();
    KursorOczekiwania(const KursorOczekiwania&) = delete;
    KursorOczekiwania& operator=(const KursorOczekiwania&) = delete;

private:
    // Hides what this one showed, even if another indicator was set meanwhile.
    void (*ukryj_)() = nullptr;
};

// ---- For tests ------------------------------------------------------------

// Records every box and answers from a script; with no scripted answer left a
// box is closed (Escape). Dialogs are not run (rejected): the window tests'
// NagrywaneKomunikaty (NagrywaneKomunikaty.h) builds on this and runs them.
class NagrywaneKomunikatyBezOkien : public SerwisKomunikatow {
public:
    struct Wywolanie {
        QString tekst, tytul;
        int flagi = 0;
        int wynik = 0;
    };
    // Answer for a box closed without a button (Escape, window close).
    static constexpr int Zamknij = 0;

    void Odpowiedz(int kod) { odpowiedzi_.push_back(kod); }
    const QList<Wywolanie>& wywolania() const { return wywolania_; }
    virtual int pozostaleOdpowiedzi() const { return int(odpowiedzi_.size()); }

    int PokazKomunikat(const QString& tekst, const QString& tytul, int flagi) override;
    int WykonajOkno(QDialog& okno) override;

private:
    std::deque<int> odpowiedzi_;
    QList<Wywolanie> wywolania_;
};

// Installs a fresh fake of type N for its lifetime and puts back the previous service.
template <class N>
class PodstawionySerwisKomunikatow {
public:
    PodstawionySerwisKomunikatow()
    {
        auto serwis = std::make_unique<N>();
        serwis_ = serwis.get();
        poprzedni_ = UstawSerwisKomunikatow(std::move(serwis));
    }
    ~PodstawionySerwisKomunikatow() { UstawSerwisKomunikatow(std::move(poprzedni_)); }
    PodstawionySerwisKomunikatow(const PodstawionySerwisKomunikatow&) = delete;
    PodstawionySerwisKomunikatow& operator=(const PodstawionySerwisKomunikatow&) = delete;

    N* operator->() { return serwis_; }
    N& operator*() { return *serwis_; }

private:
    N* serwis_;
    std::unique_ptr<SerwisKomunikatow> poprzedni_;
};

using PodstawioneKomunikatyBezOkien = PodstawionySerwisKomunikatow<NagrywaneKomunikatyBezOkien>;
