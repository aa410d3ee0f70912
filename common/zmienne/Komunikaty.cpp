/*
 * Routes messages and dialogs through one replaceable service, so callers need not know whether
 * windows exist. Until a service is set, a windowless one prints to stderr and answers as if the
 * user had closed the box. OpiszFlagi turns the flag bits into buttons, icon and default, and both
 * windowless services take their closing answer from it. The wait cursor uses a replaceable pair
 * of callbacks in the same way, and the recording service plays back queued answers and keeps a
 * list of the calls.
 */
#include "Komunikaty.h"

#include <cstdio>

OpisFlag OpiszFlagi(int flagi)
{
    OpisFlag o;
    // The flags pack three fields of four bits: buttons lowest, then the icon, then the default
    // button. An unknown button value is treated as a plain OK box.
    switch (flagi & 0xF) {
    case PrzyciskiOKAnuluj:
        o.przyciski = {WynikOK, WynikAnuluj};
        o.wynikZamkniecia = WynikAnuluj;
        break;
    case PrzyciskiPrzerwijPonowIgnoruj:
        o.przyciski = {WynikPrzerwij, WynikPonow, WynikIgnoruj};
        // This set has no Anuluj button, so closing the box counts as Przerwij.
        o.wynikZamkniecia = WynikPrzerwij;
        break;
    case PrzyciskiTakNieAnuluj:
        o.przyciski = {WynikTak, WynikNie, WynikAnuluj};
        o.wynikZamkniecia = WynikAnuluj;
        break;
    case PrzyciskiTakNie:
        o.przyciski = {WynikTak, WynikNie};
        o.wynikZamkniecia = WynikNie;
        break;
    case PrzyciskiPonowAnuluj:
        o.przyciski = {WynikPonow, WynikAnuluj};
        o.wynikZamkniecia = WynikAnuluj;
        break;
    default:
        o.przyciski = {WynikOK};
        o.wynikZamkniecia = WynikOK;
        break;
    }
    switch (flagi & 0xF0) {
    case IkonaStop: o.ikona = OpisFlag::Ikona::Stop; break;
    case IkonaPytanie: o.ikona = OpisFlag::Ikona::Pytanie; break;
    case IkonaWykrzyknik: o.ikona = OpisFlag::Ikona::Wykrzyknik; break;
    case IkonaInformacja: o.ikona = OpisFlag::Ikona::Informacja; break;
    default: break;
    }
    // A default beyond the last button falls back to the first.
    const int ktory = (flagi & 0xF00) >> 8;
    // With Tak and Nie, 0x100 shifts down to 1 and picks Nie; 0x200 gives 2, which is past the
    // end, and picks Tak.
    o.domyslny = o.przyciski.value(ktory, o.przyciski.first());
    return o;
}

QString TekstPrzycisku(int kod)
{
    switch (kod) {
    case WynikOK: return QStringLiteral("OK");
    case WynikAnuluj: return QStringLiteral("Anuluj");
    case WynikPrzerwij: return QStringLiteral("Przerwij");
    case WynikPonow: return QStringLiteral("Ponów próbę");
    case WynikIgnoruj: return QStringLiteral("Ignoruj");
    case WynikTak: return QStringLiteral("Tak");
    case WynikNie: return QStringLiteral("Nie");
    default: return QString();
    }
}

namespace {

// QDialog::Rejected, without the widgets.
constexpr int kOknoOdrzucone = 0;

SerwisKomunikatow& SerwisDomyslny()
{
    // Built on first use, so a message shown during static initialisation still finds its service.
    static SerwisKomunikatowBezOkien serwis;
    return serwis;
}

std::unique_ptr<SerwisKomunikatow>& SerwisUstawiony()
{
    static std::unique_ptr<SerwisKomunikatow> serwis;
    return serwis;
}

WskaznikOczekiwania& WskaznikUstawiony()
{
    static WskaznikOczekiwania wskaznik;
    return wskaznik;
}

}  // namespace

int SerwisKomunikatowBezOkien::PokazKomunikat(const QString& tekst, const QString& tytul, int flagi)
{
    // No windows to show it in: the text still reaches someone.
    std::fprintf(stderr, "%s: %s\n", qPrintable(tytul.trimmed()), qPrintable(tekst));
    return OpiszFlagi(flagi).wynikZamkniecia;
}

int SerwisKomunikatowBezOkien::WykonajOkno(QDialog&) { return kOknoOdrzucone; }

SerwisKomunikatow& SerwisKomunikatowProgramu()
{
    // An empty pointer means the default service. The reference must not be kept across
    // UstawSerwisKomunikatow, as the owner of the replaced service may destroy it.
    auto& s = SerwisUstawiony();
    return s ? *s : SerwisDomyslny();
}

std::unique_ptr<SerwisKomunikatow> UstawSerwisKomunikatow(std::unique_ptr<SerwisKomunikatow> serwis)
{
    // The caller receives the previous service and can put it back later. Passing null returns to
    // the default one, and null comes back if none was set.
    std::swap(SerwisUstawiony(), serwis);
    return serwis;
}

int PokazBlad(const QString& tekst, const QString& tytul, int flagi)
{
    // The named calls from here down to KomunikatSystemowy do the same thing; what sets a message
    // apart is its flags and title.
    return SerwisKomunikatowProgramu().PokazKomunikat(tekst, tytul, flagi);
}

int PokazInformacje(const QString& tekst, const QString& tytul, int flagi)
{
    return SerwisKomunikatowProgramu().PokazKomunikat(tekst, tytul, flagi);
}

int PokazOstrzezenie(const QString& tekst, const QString& tytul, int flagi)
{
    return SerwisKomunikatowProgramu().PokazKomunikat(tekst, tytul, flagi);
}

int Zapytaj(const QString& tekst, const QString& tytul, int flagi)
{
    return SerwisKomunikatowProgramu().PokazKomunikat(tekst, tytul, flagi);
}

int ZapytajDomyslnieNie(const QString& tekst, const QString& tytul, int flagi)
{
    return SerwisKomunikatowProgramu().PokazKomunikat(tekst, tytul, flagi);
}

int KomunikatSystemowy(const QString& tekst, const QString& tytul, int flagi)
{
    return SerwisKomunikatowProgramu().PokazKomunikat(tekst, tytul, flagi);
}

WskaznikOczekiwania UstawWskaznikOczekiwania(WskaznikOczekiwania wskaznik)
{
    std::swap(WskaznikUstawiony(), wskaznik);
    return wskaznik;
}

KursorOczekiwania::KursorOczekiwania()
{
    const WskaznikOczekiwania w = WskaznikUstawiony();
    // Both callbacks must be present, and ukryj_ is set only if pokaz reports success, so the
    // destructor hides just what this object showed. The hide callback is kept here, so replacing
    // the indicator meanwhile does no harm.
    if (w.pokaz && w.ukryj && w.pokaz()) ukryj_ = w.ukryj;
}

KursorOczekiwania::~KursorOczekiwania()
{
    if (ukryj_) ukryj_();
}

// ---- NagrywaneKomunikatyBezOkien ------------------------------------------

int NagrywaneKomunikatyBezOkien::PokazKomunikat(const QString& tekst, const QString& tytul, int flagi)
{
    // Zamknij stands for closing the box. It applies when no answer is queued and can also be
    // queued itself; either way it becomes the closing result of the given flags.
    int kod = Zamknij;
    if (!odpowiedzi_.empty()) {
        kod = odpowiedzi_.front();
        odpowiedzi_.pop_front();
    }
    if (kod == Zamknij) kod = OpiszFlagi(flagi).wynikZamkniecia;
    // Recorded after that replacement, so the list holds the code the caller really got.
    wywolania_.append({tekst, tytul, flagi, kod});
    return kod;
}

// A dialog is rejected without using up a queued answer or being recorded.
int NagrywaneKomunikatyBezOkien::WykonajOkno(QDialog&) { return kOknoOdrzucone; }
