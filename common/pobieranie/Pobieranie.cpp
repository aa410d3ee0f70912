/*
 * Fetches one reply over http or https and stores it as a file, streaming the body through libcurl
 * so it is never held whole in memory. PobierzPlik prepares the output file and the handle, and
 * libcurl hands each piece of the body to Zapisz. The two share a TZapis, where Zapisz counts
 * bytes and leaves its reason when it stops. After the transfer the outcomes are examined in a
 * fixed order, and only a reply that passes them all is committed.
 */
#include "Pobieranie.h"

#include "Pliki.h"

#include <QFile>

#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

struct TZapis {
    tessavo::pliki::ZapisAtomowy* Plik = nullptr;
    qint64 Zapisane = 0;
    qint64 Limit = 0;
    bool Przekroczony = false;
    // why the file could not be written, in the user's words
    QString BladZapisu;
};

// libcurl calls this for each piece of the body and goes on only when the returned count equals
// the piece's size. The piece is compared with the room left before anything is written: with a
// limit of 2097152 and 2097000 bytes stored, 152 more fit and 153 end the transfer.
size_t Zapisz(char* ptr, size_t rozmiar, size_t ile, void* dane)
{
    auto* z = static_cast<TZapis*>(dane);
    const size_t n = rozmiar * ile;
    if (qint64(n) > z->Limit - z->Zapisane) {
        z->Przekroczony = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    try {
        z->Plik->dopisz(std::string_view(ptr, n));
    } catch (const std::exception& e) {
        z->BladZapisu = QString::fromStdString(e.what());
        return 0;  // nothing may be thrown through libcurl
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

// The user's words for the failures a bookkeeper meets (no network, a server
// away or slow, a proxy); anything rarer keeps libcurl's text with its code.
QString OpisBleduPolaczenia(CURLcode wynik, const char* tekst)
{
    switch (wynik) {
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("przekroczony czas oczekiwania na serwer");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("nie można odnaleźć serwera (brak połączenia z internetem lub błędny adres)");
    case CURLE_COULDNT_RESOLVE_PROXY: return QStringLiteral("nie można odnaleźć serwera pośredniczącego (proxy)");
    case CURLE_COULDNT_CONNECT: return QStringLiteral("nie można połączyć się z serwerem");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("nie można nawiązać bezpiecznego połączenia z serwerem (certyfikat)");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("połączenie z serwerem zostało przerwane");
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("błędny adres");
    default:
        // The buffer may stay empty even on failure, so the library's general text for the code
        // stands in.
        return QStringLiteral("błąd połączenia %1: ").arg(int(wynik))
               + QString::fromUtf8(tekst && tekst[0] ? tekst : curl_easy_strerror(wynik));
    }
}

bool PobierzPlik(const QString& adres, const QString& cel, const TOpcjePobierania& opcje, QString* powod)
{
    // Returns false so that each failing step can report and leave in one statement; `powod` is
    // untouched on success.
    auto blad = [&](const QString& p) {
        if (powod) *powod = adres + QStringLiteral(": ") + p;
        return false;
    };
    InicjujCurl();
    std::unique_ptr<CURL, ZwolnijCurl> c(curl_easy_init());
    if (!c) throw std::bad_alloc();

    // written beside `cel` and renamed into place only when whole
    std::optional<tessavo::pliki::ZapisAtomowy> plik;
    // Done before the request, so a folder that cannot be written costs no network traffic.
    try {
        plik.emplace(std::filesystem::path(QFile::encodeName(cel).toStdString()));
    } catch (const std::exception& e) {
        return blad(QString::fromStdString(e.what()));
    }

    const QByteArray url = adres.toUtf8();
    TZapis zapis;
    zapis.Plik = &*plik;
    zapis.Limit = opcje.MaksRozmiar;
    char tekst[CURL_ERROR_SIZE] = {};
    UstawPolaczenie(c.get(), url.constData(), opcje.Polaczenie);
    curl_easy_setopt(c.get(), CURLOPT_HTTPGET, 1L);
    // This refuses a reply whose announced length is too big; the count in Zapisz catches one that
    // announces none.
    curl_easy_setopt(c.get(), CURLOPT_MAXFILESIZE_LARGE, curl_off_t(opcje.MaksRozmiar));
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, Zapisz);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &zapis);
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, tekst);
    const CURLcode wynik = curl_easy_perform(c.get());

    // the temporary file goes unless committed
    if (zapis.Przekroczony || wynik == CURLE_FILESIZE_EXCEEDED)
        return blad(QStringLiteral("odpowiedź większa niż %1 bajtów").arg(opcje.MaksRozmiar));
    // Must come before the test of `wynik`: a stop by Zapisz reaches libcurl as a mere write
    // error, which would hide the real reason.
    if (!zapis.BladZapisu.isEmpty()) return blad(zapis.BladZapisu);
    if (wynik != CURLE_OK) return blad(OpisBleduPolaczenia(wynik, tekst));
    // To libcurl a 404 is a completed transfer, so the status is tested here; its error page went
    // into the temporary file only. An unfollowed redirect ends here too, as "HTTP 302" for
    // example.
    long status = 0;
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) return blad(QStringLiteral("HTTP %1").arg(status));
    try {
        plik->zatwierdz();
    } catch (const std::exception& e) {
        return blad(QString::fromStdString(e.what()));
    }
    return true;
}
