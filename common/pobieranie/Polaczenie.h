// The libcurl set-up every outgoing request shares: only http and https,
// TLS peer and host verified, bounded times, no signals, the chosen proxy.
#pragma once

#include <curl/curl.h>

#include <string>

struct TOpcjePolaczenia {
    long CzasPolaczeniaMs = 10000;
    // the whole transfer, connecting included
    long CzasCalkowityMs = 30000;
    // empty: libcurl's own choice (the proxy environment variables)
    std::string Proxy;
    // follow redirects; from https only to https
    bool Przekierowania = false;
};

// Once per process, before the first handle (not thread-safe inside libcurl).
void InicjujCurl();

// `url` must outlive the transfer.
void UstawPolaczenie(CURL* c, const char* url, const TOpcjePolaczenia& o);
