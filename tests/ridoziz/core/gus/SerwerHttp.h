// An HTTP/1.1 server on 127.0.0.1 for one test: it answers the given replies
// in order, one per connection, records each request and stops after the
// last. Every wait is bounded, so a misbehaving client cannot hang a test.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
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
    };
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

    void Obsluz(int fd, const Odpowiedz& o)
    {
        Zadanie z;
        if (!CzytajZadanie(fd, z)) return;
        {
            std::lock_guard<std::mutex> l(Blokada);
            Zapisane.push_back(z);
        }
        if (o.Milczy) {
            char buf[256];
            while (Czekaj(fd) && read(fd, buf, sizeof buf) > 0) {
            }
            return;
        }
        const std::string r = "HTTP/1.1 " + std::to_string(o.Status) + (o.Status == 200 ? " OK" : " Error") +
                              "\r\nContent-Type: multipart/related; type=\"application/xop+xml\"\r\nContent-Length: " +
                              std::to_string(o.Dlugosc < 0 ? (long long)o.Tresc.size() : o.Dlugosc) + "\r\n" +
                              o.Naglowki + "Connection: close\r\n\r\n" + o.Tresc;
        for (size_t wyslane = 0; wyslane < r.size();) {
            const ssize_t n = send(fd, r.data() + wyslane, r.size() - wyslane, MSG_NOSIGNAL);
            if (n <= 0) return;
            wyslane += size_t(n);
        }
        shutdown(fd, SHUT_WR);
    }

    void Praca()
    {
        for (const Odpowiedz& o : Odpowiedzi) {
            if (!Czekaj(Gniazdo)) return;
            const int fd = accept4(Gniazdo, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            Obsluz(fd, o);
            close(fd);
        }
    }

    const std::vector<Odpowiedz> Odpowiedzi;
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
