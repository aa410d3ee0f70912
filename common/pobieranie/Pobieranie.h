// Downloads of whole files over http/https.
#pragma once

#include "Polaczenie.h"

#include <QString>

struct TOpcjePobierania {
    TOpcjePolaczenia Polaczenie;
    qint64 MaksRozmiar = 2 * 1024 * 1024;
};

// Proxy from the settings: method 0 leaves it to the environment, any other
// uses `proxyServer` unless it is blank.
std::string ProxyPobierania(int metodaPobierania, const QString& proxyServer);

// Fetches `adres` into `cel`. Only a 2xx reply with its whole body (as long as
// its Content-Length says) within the time-outs and the size limit replaces
// `cel`; it is written beside it and renamed, so a failed download leaves the
// old file as it was. On failure `powod` gets the address and the reason.
bool PobierzPlik(const QString& adres, const QString& cel, const TOpcjePobierania& opcje, QString* powod = nullptr);

// The reason of a failed transfer in the user's words; `tekst` is libcurl's
// error buffer, used only for the rare failures.
QString OpisBleduPolaczenia(CURLcode wynik, const char* tekst);
