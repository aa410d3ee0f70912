// libFuzzer target of the company register's reply parser. The input is the
// replies of one lookup (log in, search, full report, log out) separated by
// Rozdzielacz; a fake client returns them in order (an empty reply when they
// run out). The whole lookup runs on them, then the parsers on the whole input.
// A crash, a sanitizer report or any exception is a finding: the lookup
// reports a refused or failed reply in TGUSData, it never throws for one.
#include "GUS.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view Rozdzielacz = "\n#ODPOWIEDZ#\n";

class Klient : public IGUSTransport {
public:
    explicit Klient(std::vector<QByteArray> odp) : odp_(std::move(odp)) {}
    QByteArray Post(const QString&, const std::vector<TGUSNaglowek>&, const QByteArray&) override
    {
        return i_ < odp_.size() ? odp_[i_++] : QByteArray();
    }

private:
    std::vector<QByteArray> odp_;
    size_t i_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const std::string_view b(reinterpret_cast<const char*>(dane), rozmiar);
    std::vector<QByteArray> odp;
    for (size_t p = 0;;) {
        const size_t k = b.find(Rozdzielacz, p);
        const std::string_view c = b.substr(p, k == std::string_view::npos ? std::string_view::npos : k - p);
        odp.emplace_back(c.data(), static_cast<qsizetype>(c.size()));
        if (k == std::string_view::npos) break;
        p = k + Rozdzielacz.size();
    }
    TGUSController k(QStringLiteral("http://localhost/"), [odp] { return std::make_unique<Klient>(odp); });
    const TGUSData d = k.Execute(QStringLiteral("526-104-08-28"));
    (void)d;

    const QString calosc = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    (void)SesjaGUS(calosc);
    TGUSData e;
    e.Apply(WynikOperacjiGUS(calosc, QStringLiteral("DaneSzukajPodmiotyResult")));
    e.Apply2(WynikOperacjiGUS(calosc, QStringLiteral("DanePobierzPelnyRaportResult")), QStringLiteral("PRAW"));
    (void)NazwaRaportuGUS(e.Typ, e.SilosID);
    return 0;
}
