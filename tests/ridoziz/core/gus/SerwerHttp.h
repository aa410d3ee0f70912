// An HTTP/1.1 server on 127.0.0.1 for one test: it answers the given replies
// in order, one per connection, records each request and stops after the
// last; or, built with PoSciezce, it answers by the request's path, several
// connections at once, until it is destroyed (an unknown path gets 404).
// Every wait is bounded, so a misbehaving client cannot hang a test.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <strings.h>
#include <thread>
#include <utility>
#include <vector>

class SerwerHttp {
public:
    struct Odpowiedz {
        std::string Tresc;
        int Status = 200;
        // keeps the connection open without a word until the client gives up
        bool Milczy = false;
        // a Content-Length other than the body's (a cut reply); -1: the body's
        long long Dlugosc = -1;
        // further header lines, each ending in "\r\n"
        std::string Naglowki = {};
        // a slow reply: the body in pieces of `Kawalek` bytes, each after a
        // pause of `PrzerwaMs` (the headers go at once)
        int PrzerwaMs = 0;
        size_t Kawalek = 0;
    };
    struct PoSciezce {};
    struct Zadanie {
        std::string Linia;  // "POST /path HTTP/1.1"
        std::vector<std::pair<std::string, std::string>> Naglowki;
        std::string Tresc;
        std::vector<std::string> Wartosci(const char* nazwa) const
        {
            std::vector<std::string> w;
            for (const auto& [n, v] : Naglowki)
                if (strcasecmp(n.c_str(), nazwa) == 0) w.push_back(v);
            return w;
        }
    };

    explicit SerwerHttp(std::vector<Odpowiedz> odpowiedzi) : Odpowiedzi(std::move(odpowiedzi))
    {
        Gniazdo = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t d = sizeof a;
        if (Gniazdo < 0 || bind(Gniazdo, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(Gniazdo, 8) != 0 ||
            getsockname(Gniazdo, reinterpret_cast<sockaddr*>(&a), &d) != 0)
            throw std::runtime_error("test server: no socket on 127.0.0.1");
        NrPortu = ntohs(a.sin_port);
        Watek = std::thread([this] { Praca(); });
    }
    // Keys are the targets as asked: a path ("/dane/kursy/xml/dir.txt"), or the
    // whole address when the server stands for a proxy. A reply may be asked many times.
    SerwerHttp(PoSciezce, std::map<std::string, Odpowiedz> odpowiedzi)
        : SerwerHttp(std::vector<Odpowiedz>{})
    {
        // the delegated constructor's thread ended at once: no replies in order
        Watek.join();
        Sciezki = std::move(odpowiedzi);
        Watek = std::thread([this] { PracaPoSciezce(); });
    }
    ~SerwerHttp()
    {
        Stop = true;
        Watek.join();
        close(Gniazdo);
    }

    int Port() const { return NrPortu; }
    std::string Adres() const
    {
        return "http://127.0.0.1:" + std::to_string(NrPortu) + "/wsBIR/UslugaBIRzewnPubl.svc";
    }
    std::vector<Zadanie> Zadania() const
    {
        std::lock_guard<std::mutex> l(Blokada);
        return Zapisane;
    }
    // The request lines only, in the order they came.
    std::vector<std::string> Linie() const
    {
        std::vector<std::string> w;
        for (const Zadanie& z : Zadania()) w.push_back(z.Linia);
        return w;
    }
    // The most connections served at one moment.
    int NajwiecejNaraz() const { return Najwiecej; }

private:
    using Zegar = std::chrono::steady_clock;

    bool Czas() const { return !Stop && Zegar::now() < Koniec; }

    // Waits in short slices for `fd` to be readable; false when time is up.
    bool Czekaj(int fd) const
    {
        while (Czas()) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) return true;
        }
        return false;
    }

    bool CzytajZadanie(int fd, Zadanie& z) const
    {
        std::string b;
        size_t koniecNaglowkow = std::string::npos;
        size_t dlugosc = 0;
        char buf[4096];
        while (b.size() < (1u << 20)) {
            if (koniecNaglowkow != std::string::npos && b.size() >= koniecNaglowkow + 4 + dlugosc) break;
            if (!Czekaj(fd)) return false;
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) return false;
            b.append(buf, size_t(n));
            if (koniecNaglowkow == std::string::npos && (koniecNaglowkow = b.find("\r\n\r\n")) != std::string::npos) {
                size_t p = b.find("\r\n");
                z.Linia = b.substr(0, p);
                while (p < koniecNaglowkow) {
                    const size_t e = b.find("\r\n", p + 2);
                    const std::string linia = b.substr(p + 2, e - p - 2);
                    const size_t dw = linia.find(':');
                    std::string wartosc = dw == std::string::npos ? std::string() : linia.substr(dw + 1);
                    wartosc.erase(0, wartosc.find_first_not_of(' '));
                    z.Naglowki.emplace_back(linia.substr(0, dw), wartosc);
                    if (strcasecmp(linia.substr(0, dw).c_str(), "Content-Length") == 0) dlugosc = std::stoul(wartosc);
                    p = e;
                }
            }
        }
        if (koniecNaglowkow == std::string::npos) return false;
        z.Tresc = b.substr(koniecNaglowkow + 4, dlugosc);
        return true;
    }

    // Sleeps in short slices; false when the server stops meanwhile.
    bool Przerwa(int ms) const
    {
        const auto koniec = Zegar::now() + std::chrono::milliseconds(ms);
        while (Zegar::now() < koniec) {
            if (!Czas()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    bool Wyslij(int fd, const char* d, size_t n) const
    {
        for (size_t wyslane = 0; wyslane < n;) {
            const ssize_t k = send(fd, d + wyslane, n - wyslane, MSG_NOSIGNAL);
            if (k <= 0) return false;
            wyslane += size_t(k);
        }
        return true;
    }

    bool CzytajIZapisz(int fd, Zadanie& z)
    {
        if (!CzytajZadanie(fd, z)) return false;
        std::lock_guard<std::mutex> l(Blokada);
        Zapisane.push_back(z);
        return true;
    }

    void Obsluz(int fd, const Odpowiedz& o)
    {
        Zadanie z;
        if (!CzytajIZapisz(fd, z)) return;
        WyslijOdpowiedz(fd, o);
    }

    void WyslijOdpowiedz(int fd, const Odpowiedz& o)
    {
        if (o.Milczy) {
            char buf[256];
            while (Czekaj(fd) && read(fd, buf, sizeof buf) > 0) {
            }
            return;
        }
        const std::string r = "HTTP/1.1 " + std::to_string(o.Status) + (o.Status == 200 ? " OK" : " Error") +
                              "\r\nContent-Type: multipart/related; type=\"application/xop+xml\"\r\nContent-Length: " +
                              std::to_string(o.Dlugosc < 0 ? (long long)o.Tresc.size() : o.Dlugosc) + "\r\n" +
                              o.Naglowki + "Connection: close\r\n\r\n";
        if (!Wyslij(fd, r.data(), r.size())) return;
        const size_t kawalek = o.PrzerwaMs > 0 ? std::max<size_t>(o.Kawalek, 1) : std::max<size_t>(o.Tresc.size(), 1);
        for (size_t od = 0; od < o.Tresc.size(); od += kawalek) {
            if (o.PrzerwaMs > 0 && !Przerwa(o.PrzerwaMs)) return;
            if (!Wyslij(fd, o.Tresc.data() + od, std::min(kawalek, o.Tresc.size() - od))) return;
        }
        shutdown(fd, SHUT_WR);
    }

    // Counts the connection as served for its lifetime.
    struct Polaczenie {
        SerwerHttp& S;
        explicit Polaczenie(SerwerHttp& s) : S(s)
        {
            const int n = ++S.Naraz;
            for (int m = S.Najwiecej; n > m && !S.Najwiecej.compare_exchange_weak(m, n);) {
            }
        }
        ~Polaczenie() { --S.Naraz; }
    };

    void Praca()
    {
        for (const Odpowiedz& o : Odpowiedzi) {
            if (!Czekaj(Gniazdo)) return;
            const int fd = accept4(Gniazdo, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            {
                Polaczenie p(*this);
                Obsluz(fd, o);
            }
            close(fd);
        }
    }

    void PracaPoSciezce()
    {
        std::vector<std::thread> watki;
        while (Czekaj(Gniazdo)) {
            const int fd = accept4(Gniazdo, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) break;
            watki.emplace_back([this, fd] {
                {
                    Polaczenie p(*this);
                    Zadanie z;
                    if (CzytajIZapisz(fd, z)) {
                        // "GET /path?query HTTP/1.1"
                        const size_t a = z.Linia.find(' ') + 1;
                        const std::string sciezka = z.Linia.substr(a, z.Linia.find_first_of(" ?", a) - a);
                        const auto i = Sciezki.find(sciezka);
                        WyslijOdpowiedz(fd, i != Sciezki.end() ? i->second : Odpowiedz{"brak", 404});
                    }
                }
                close(fd);
            });
        }
        for (std::thread& w : watki) w.join();
    }

    const std::vector<Odpowiedz> Odpowiedzi;
    std::map<std::string, Odpowiedz> Sciezki;
    std::atomic<int> Naraz{0};
    std::atomic<int> Najwiecej{0};
    int Gniazdo = -1;
    int NrPortu = 0;
    std::atomic<bool> Stop{false};
    // a safety bound for the whole test
    const Zegar::time_point Koniec = Zegar::now() + std::chrono::seconds(30);
    mutable std::mutex Blokada;
    std::vector<Zadanie> Zapisane;
    std::thread Watek;
};

// A reply of the server: the body, its status and, for the hostile replies,
// a declared length, extra headers or silence.
inline SerwerHttp::Odpowiedz Odp(std::string tresc, int status = 200, long long dlugosc = -1, std::string naglowki = {},
                         bool milczy = false)
{
    SerwerHttp::Odpowiedz o;
    o.Tresc = std::move(tresc);
    o.Status = status;
    o.Dlugosc = dlugosc;
    o.Naglowki = std::move(naglowki);
    o.Milczy = milczy;
    return o;
}

// A reply sent slowly: its body in `kawalki` pieces, one every `przerwaMs`.
inline SerwerHttp::Odpowiedz Powoli(std::string tresc, int kawalki, int przerwaMs)
{
    SerwerHttp::Odpowiedz o = Odp(std::move(tresc));
    o.PrzerwaMs = przerwaMs;
    o.Kawalek = std::max<size_t>(1, (o.Tresc.size() + size_t(kawalki) - 1) / size_t(std::max(kawalki, 1)));
    return o;
}
