// libFuzzer target of the INI store. The input is the bytes of an INI file.
// It is read from bytes, every section and key it seems to hold is read as
// each type, a key is written and the result read back; then the file on disk
// goes through the read-modify-write the settings use. ZmienPlikIni may refuse
// the file (std::runtime_error: damaged, unreadable); a crash, a sanitizer
// report, another exception or a written key that does not read back is a
// finding (for code page 1250 input, which reads back byte for byte).
#include "Ini.h"
#include "Wspolne.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

fuzz::fs::path plik;

// At most this many names of each kind are tried, so that lookups stay linear.
constexpr qsizetype MaksNazw = 16;

[[noreturn]] void blad(const char* co, const QString& s, const QString& k)
{
    std::fprintf(stderr, "fuzz_ini: %s [%s] %s\n", co, s.toUtf8().constData(), k.toUtf8().constData());
    std::abort();
}

// Names as a reader of the text would take them (the store may trim otherwise:
// a name it does not know is simply a lookup that finds nothing).
void nazwy(std::string_view b, QStringList& sekcje, QStringList& klucze)
{
    const QStringList linie = QString::fromLatin1(b.data(), static_cast<qsizetype>(b.size())).split(u'\n');
    for (const QString& l : linie) {
        const QString t = l.trimmed();
        if (t.startsWith(u'[') && t.contains(u']')) {
            if (sekcje.size() < MaksNazw) sekcje << t.mid(1, t.lastIndexOf(u']') - 1).trimmed();
        } else if (t.indexOf(u'=') > 0) {
            if (klucze.size() < MaksNazw) klucze << t.left(t.indexOf(u'=')).trimmed();
        }
    }
}

void czytajWszystko(const PlikIni& ini, const QStringList& sekcje, const QStringList& klucze)
{
    for (const QString& s : sekcje) {
        (void)ini.IstniejeSekcja(s);
        for (const QString& k : klucze) {
            if (!ini.IstniejeKlucz(s, k)) continue;
            (void)ini.Wartosc(s, k);
            (void)ini.CzytajTekst(s, k, QString());
            (void)ini.CzytajLiczbe(s, k, -1);
            (void)ini.CzytajLiczbe64(s, k, -1);
            (void)ini.CzytajLogiczna(s, k, false);
            (void)ini.CzytajDate(s, k, QDate());
            (void)ini.CzytajZmiennoprzecinkowa(s, k, 0.5);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plik = fuzz::katalogProcesu("ini") / "CONFIG.INI";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const std::string_view b(reinterpret_cast<const char*>(dane), rozmiar);
    QStringList sekcje{QStringLiteral("Ustawienia")}, klucze{QStringLiteral("Klucz")};
    nazwy(b, sekcje, klucze);

    // code page 1250 reads back byte for byte; text after a byte-order mark is
    // saved in code page 1250 and may lose characters, names among them
    const bool cp1250 = b.substr(0, 3) != "\xEF\xBB\xBF" && b.substr(0, 2) != "\xFF\xFE" && b.substr(0, 2) != "\xFE\xFF";
    const PlikIni ini = PlikIni::ZBajtow(b);
    (void)ini.Uszkodzenie();
    czytajWszystko(ini, sekcje, klucze);

    // a write changes the key it names, and the saved bytes read back the same
    PlikIni kopia = ini;
    const QString nowa = QStringLiteral("Zażółć 1");
    for (const QString& s : sekcje)
        for (const QString& k : klucze) {
            if (!kopia.IstniejeKlucz(s, k)) continue;
            kopia.ZapiszTekst(s, k, nowa);
            if (kopia.Wartosc(s, k) != nowa) blad("zapisany klucz czyta inną wartość", s, k);
            const PlikIni po = PlikIni::ZBajtow(kopia.DoBajtow());
            if (cp1250 && po.Wartosc(s, k) != nowa) blad("zapisany klucz czyta po zapisie inną wartość", s, k);
            goto dalej;
        }
dalej:
    kopia.ZapiszLiczbe(QStringLiteral("Nowa sekcja"), QStringLiteral("Liczba"), -42);
    kopia.ZapiszTekst(sekcje.value(1, QStringLiteral("Ustawienia")), QStringLiteral("Wiersz"),
                      QString::fromLatin1(b.substr(0, 64).data(), static_cast<qsizetype>(std::min<size_t>(b.size(), 64))));
    (void)PlikIni::ZBajtow(kopia.DoBajtow());

    // read-modify-write of the file
    fuzz::zapiszPlik(plik, b);
    bool zapisany = false;
    try {
        ZmienPlikIni(plik, [](PlikIni& i) { i.ZapiszTekst(QStringLiteral("Fuzz"), QStringLiteral("Klucz"), QStringLiteral("1")); });
        zapisany = true;
    } catch (const std::runtime_error&) {
    }
    if (zapisany && cp1250 && PlikIni::Wczytaj(plik).Wartosc(QStringLiteral("Fuzz"), QStringLiteral("Klucz")) != QStringLiteral("1"))
        blad("ZmienPlikIni nie zapisał klucza", QStringLiteral("Fuzz"), QStringLiteral("Klucz"));
    return 0;
}
