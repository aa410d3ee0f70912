/*
 * Sends one POST over a libcurl handle that is kept between calls and returns the body, or throws
 * EGUSPolaczenie. Each Post resets the handle, sets all options anew and collects the reply
 * through DopiszOdpowiedz into a local buffer with a size limit. The shared handle means that
 * calls on one object must not overlap.
 */
#include "GUSTransport.h"

#include "Polaczenie.h"

#include <memory>
#include <new>
#include <string>
#include <utility>

namespace {

struct TBufor {
    QByteArray Dane;
    qsizetype Limit = 0;
    bool Przekroczony = false;
};

size_t DopiszOdpowiedz(char* ptr, size_t rozmiar, size_t ile, void* dane)
{
    auto* b = static_cast<TBufor*>(dane);
    const size_t n = rozmiar * ile;
    // Compares with the room left, so nothing is added that could overflow. With a limit of
    // 1048576 and 1048000 bytes held, 576 more still fit, while a block of 1000 is refused whole.
    if (qsizetype(n) > b->Limit - b->Dane.size()) {
        b->Przekroczony = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    b->Dane.append(ptr, qsizetype(n));
    return n;
}

struct ZwolnijListe {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

TGUSCurlTransport::TGUSCurlTransport(TGUSOpcjeTransportu opcje) : Opcje(std::move(opcje))
{
    InicjujCurl();
    Uchwyt = curl_easy_init();
    if (!Uchwyt) throw std::bad_alloc();
}

TGUSCurlTransport::~TGUSCurlTransport() { curl_easy_cleanup(static_cast<CURL*>(Uchwyt)); }

QByteArray TGUSCurlTransport::Post(const QString& adres, const std::vector<TGUSNaglowek>& naglowki,
                                   const QByteArray& dane)
{
    CURL* c = static_cast<CURL*>(Uchwyt);
    // drops the previous request's options (its "Sid" above all), keeps the connections
    curl_easy_reset(c);

    std::unique_ptr<curl_slist, ZwolnijListe> lista;
    auto dodaj = [&lista](const QByteArray& linia) {
        // libcurl copies the line, so a temporary will do. On failure it returns null and leaves
        // the old list alone, which `lista` then frees.
        curl_slist* nowa = curl_slist_append(lista.get(), linia.constData());
        if (!nowa) throw std::bad_alloc();
        // the head stays the same after the first line: no double free
        (void)lista.release();
        lista.reset(nowa);
    };
    for (const TGUSNaglowek& n : naglowki) dodaj(n.Nazwa + ": " + n.Wartosc);
    // no "100 Continue" round trip
    dodaj("Expect:");

    const QByteArray url = adres.toUtf8();
    TOpcjePolaczenia polaczenie;
    polaczenie.CzasPolaczeniaMs = Opcje.CzasPolaczeniaMs;
    // This limit covers the whole transfer, connecting included: 10000 + 10000 gives 20000 ms by
    // default.
    polaczenie.CzasCalkowityMs = Opcje.CzasPolaczeniaMs + Opcje.CzasOdpowiedziMs;
    polaczenie.Proxy = Opcje.Proxy.toStdString();
    TBufor bufor;
    bufor.Limit = Opcje.MaksOdpowiedz;
    char blad[CURL_ERROR_SIZE] = {};

    UstawPolaczenie(c, url.constData(), polaczenie);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so `dane` must live until the transfer ends. The explicit
    // size below lets the body hold zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, dane.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(dane.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, DopiszOdpowiedz);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &bufor);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, blad);

    const CURLcode wynik = curl_easy_perform(c);
    // the handle outlives the list and the buffers
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    // Tested before the result code, because a refused block also ends as a general write error,
    // which would hide the real cause.
    if (bufor.Przekroczony)
        throw EGUSPolaczenie("GUS: reply larger than " + std::to_string(Opcje.MaksOdpowiedz) + " bytes");
    if (wynik != CURLE_OK)
        throw EGUSPolaczenie(std::string("GUS: ") + (blad[0] ? blad : curl_easy_strerror(wynik)));
    return bufor.Dane;
}
