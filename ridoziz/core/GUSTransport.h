// The HTTP client of the company-register lookup: an interface, so that tests
// can put a fake in its place, and its libcurl implementation.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

// No connection, a time-out, a reply over the size limit. The callers show
// GUSBladPolaczenia for it.
class EGUSPolaczenie : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TGUSNaglowek {
    QByteArray Nazwa;
    QByteArray Wartosc;
};

class IGUSTransport {
public:
    virtual ~IGUSTransport() = default;
    // POSTs `dane` to `adres` and returns the reply body whatever the HTTP
    // status: the service sends its SOAP faults with status 500. Throws
    // EGUSPolaczenie when no complete reply came.
    virtual QByteArray Post(const QString& adres, const std::vector<TGUSNaglowek>& naglowki,
                            const QByteArray& dane) = 0;
};

struct TGUSOpcjeTransportu {
    long CzasPolaczeniaMs = 10000;
    // the reply must be complete this long after the connect time-out
    long CzasOdpowiedziMs = 10000;
    // empty: libcurl's own choice (the proxy environment variables)
    QString Proxy;
    // the service's replies are a few kilobytes
    qsizetype MaksOdpowiedz = 1024 * 1024;
};

// One libcurl handle for the client's life, so that a lookup's four requests
// may share a connection. TLS peer and host verification stay on; only http
// and https are allowed; redirects are not followed.
class TGUSCurlTransport : public IGUSTransport {
public:
    explicit TGUSCurlTransport(TGUSOpcjeTransportu opcje = {});
    ~TGUSCurlTransport() override;
    TGUSCurlTransport(const TGUSCurlTransport&) = delete;
    TGUSCurlTransport& operator=(const TGUSCurlTransport&) = delete;

    QByteArray Post(const QString& adres, const std::vector<TGUSNaglowek>& naglowki,
                    const QByteArray& dane) override;

private:
    TGUSOpcjeTransportu Opcje;
    void* Uchwyt = nullptr;  // CURL*
};
