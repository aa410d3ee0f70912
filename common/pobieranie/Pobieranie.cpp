#include "Pobieranie.h"

#include <QSaveFile>

#include <memory>
#include <new>

namespace {

struct TZapis {
    QSaveFile* Plik = nullptr;
    qint64 Zapisane = 0;
    qint64 Limit = 0;
    bool Przekroczony = false;
    bool BladZapisu = false;
};

size_t Zapisz(char* ptr, size_t rozmiar, size_t ile, void* dane)
{
    auto* z = static_cast<TZapis*>(dane);
    const size_t n = rozmiar * ile;
    if (qint64(n) > z->Limit - z->Zapisane) {
        z->Przekroczony = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    if (z->Plik->write(ptr, qint64(n)) != qint64(n)) {
        z->BladZapisu = true;
        return 0;
    }
    z->Zapisane += qint64(n);
    return n;
}

struct ZwolnijCurl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

}  // namespace

std::string ProxyPobierania(int metodaPobierania, const QString& proxyServer)
{
    if (metodaPobierania == 0 || proxyServer.trimmed().isEmpty()) return {};
    return proxyServer.trimmed().toStdString();
}

bool PobierzPlik(const QString& adres, const QString& cel, const TOpcjePobierania& opcje, QString* powod)
{
    auto blad = [&](const QString& p) {
        if (powod) *powod = adres + QStringLiteral(": ") + p;
        return false;
    };
    InicjujCurl();
    std::unique_ptr<CURL, ZwolnijCurl> c(curl_easy_init());
    if (!c) throw std::bad_alloc();

    QSaveFile plik(cel);
    if (!plik.open(QIODevice::WriteOnly)) return blad(plik.errorString());

    const QByteArray url = adres.toUtf8();
    TZapis zapis;
    zapis.Plik = &plik;
    zapis.Limit = opcje.MaksRozmiar;
    char tekst[CURL_ERROR_SIZE] = {};
    UstawPolaczenie(c.get(), url.constData(), opcje.Polaczenie);
    curl_easy_setopt(c.get(), CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c.get(), CURLOPT_MAXFILESIZE_LARGE, curl_off_t(opcje.MaksRozmiar));
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, Zapisz);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &zapis);
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, tekst);
    const CURLcode wynik = curl_easy_perform(c.get());

    // QSaveFile drops its temporary file unless committed
    if (zapis.Przekroczony || wynik == CURLE_FILESIZE_EXCEEDED)
        return blad(QStringLiteral("odpowiedź większa niż %1 bajtów").arg(opcje.MaksRozmiar));
    if (zapis.BladZapisu) return blad(plik.errorString());
    // the user's words for the common case of a slow or absent server
    if (wynik == CURLE_OPERATION_TIMEDOUT) return blad(QStringLiteral("przekroczony czas oczekiwania na serwer"));
    if (wynik != CURLE_OK)
        return blad(QString::fromUtf8(tekst[0] ? tekst : curl_easy_strerror(wynik)));
    long status = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return blad(QStringLiteral("HTTP %1").arg(status));
    if (!plik.commit()) return blad(plik.errorString());
    return true;
}
