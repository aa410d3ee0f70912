/*
 * Prepares libcurl once for the process and gives a request handle its address, protocols,
 * redirect rule, time limits, TLS checks and proxy. Method, size limit and output are left to the
 * caller.
 */
#include "Polaczenie.h"

#include <cstring>
#include <mutex>

void InicjujCurl()
{
    static std::once_flag raz;
    std::call_once(raz, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void UstawPolaczenie(CURL* c, const char* url, const TOpcjePolaczenia& o)
{
    curl_easy_setopt(c, CURLOPT_URL, url);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    if (o.Przekierowania) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
        // a redirect must not drop an encrypted request to plain http
        const bool szyfrowany = strncasecmp(url, "https:", 6) == 0;
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, szyfrowany ? "https" : "http,https");
    } else {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, o.CzasPolaczeniaMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, o.CzasCalkowityMs);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps time-outs from relying on SIGALRM, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Setting an empty string would switch proxies off altogether, environment variables included.
    if (!o.Proxy.empty()) curl_easy_setopt(c, CURLOPT_PROXY, o.Proxy.c_str());
}
