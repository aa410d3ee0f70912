// libFuzzer target of the converter update's signature check: the input is a
// signature (its first 64 bytes) and the downloaded file (the rest), checked
// by a fixed key, by a key in hex that the input gives, and as files. A crash,
// a sanitizer report, an exception, a signature accepted that the key did not
// make over these bytes, the key's own signature refused, or the files judged
// otherwise than the bytes is a finding.
#include "PodpisAktualizacji.h"
#include "Wspolne.h"

#include <QByteArray>
#include <QString>

#include <sodium.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

fuzz::fs::path katalog;
QString klucz;
unsigned char tajny[crypto_sign_SECRETKEYBYTES];

[[noreturn]] void blad(const char* co)
{
    std::fprintf(stderr, "fuzz_podpis: %s\n", co);
    std::abort();
}

QByteArray podpisz(const QByteArray& dane)
{
    QByteArray p(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(p.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(dane.constData()),
                         static_cast<unsigned long long>(dane.size()), tajny);
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    katalog = fuzz::katalogProcesu("podpis");
    if (sodium_init() < 0) std::abort();
    unsigned char jawny[crypto_sign_PUBLICKEYBYTES];
    unsigned char ziarno[crypto_sign_SEEDBYTES] = {7};
    crypto_sign_seed_keypair(jawny, tajny, ziarno);
    klucz = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(jawny), sizeof jawny).toHex());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const QByteArray b(reinterpret_cast<const char*>(dane), qsizetype(rozmiar));
    const QByteArray podpis = b.left(crypto_sign_BYTES);
    const QByteArray plik = b.mid(crypto_sign_BYTES);
    const QByteArray wlasny = podpisz(plik);

    const bool przyjety = PodpisPoprawny(plik, podpis, klucz);
    if (przyjety != (podpis == wlasny)) blad("przyjęty podpis, którego klucz nie złożył");
    if (!PodpisPoprawny(plik, wlasny, klucz)) blad("odrzucony podpis klucza");
    if (!PodpisPoprawny(plik, wlasny, klucz.toUpper())) blad("klucz wielkimi literami odrzucony");
    // the key as the settings may hold it: anything typed there
    (void)PodpisPoprawny(plik, podpis, QString::fromLatin1(b.left(64)));

    if (rozmiar % 4 == 0) {
        // a signature file with a byte more than the signature is no signature
        const QString p = QString::fromStdString((katalog / "konwerter").string());
        const QString sig = p + QStringLiteral(".sig");
        fuzz::zapiszPlik(katalog / "konwerter", std::string_view(plik.constData(), size_t(plik.size())));
        fuzz::zapiszPlik(katalog / "konwerter.sig", std::string_view(podpis.constData(), size_t(podpis.size())));
        if (PodpisPlikuPoprawny(p, sig, klucz) != przyjety) blad("pliki ocenione inaczej niż bajty");
        fuzz::zapiszPlik(katalog / "konwerter.sig", std::string(wlasny.constData(), size_t(wlasny.size())) + "\n");
        if (PodpisPlikuPoprawny(p, sig, klucz)) blad("przyjęty plik podpisu dłuższy niż podpis");
    }
    return 0;
}
