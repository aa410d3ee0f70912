#include "OknaDodatkowe.h"
#include "Konwersje.h"

#include "Dopisz.h"
#include "Katalogi.h"
#include "Liczniki.h"
#include "Log.h"
#include "Pliki.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "Uslugi.h"

namespace fs = std::filesystem;
namespace pl = tessavo::pliki;

namespace {


using konwersje::P;

}  // namespace

OknaDodatkowe& OknaDodatkoweProgramu(const Uslugi& uslugi)
{
    // stateless, so one shared instance serves every context without its own
    static OknaDodatkoweWstepne wstepne;
    return uslugi.Okna ? *uslugi.Okna : wstepne;
}

qint64 OknaDodatkoweWstepne::OtworzTowary(bool, const QString&) { return 0; }

tessavo::Money OknaDodatkoweWstepne::WybierzCene(tessavo::Money, tessavo::Money) { return {}; }

void OknaDodatkoweWstepne::PrzygotujTowary(const QString& gdzie)
{
    const fs::path dane = P(KatalogDanych);
    if (!pl::istnieje(dane / "Towary.dbf")) {
        const auto szablon = pl::znajdzWKatalogu(P(KatalogProgramu), "towary");
        if (!szablon || !KopiujPlik(QString::fromStdString(szablon->string()),
                                    QString::fromStdString((dane / "Towary.dbf").string())))
            throw std::runtime_error("Nie można utworzyć pliku Towary.dbf z pustego wzorca");
        ZapiszLog(QString(), QStringLiteral("Tworzenie pliku towarów"), gdzie);
    }
    ZbudujBrakujacyIndeks(
        dane / "Towary.dbf", tessavo::xbase::tagiTowarow(), [&] { IndeksujTowary(nullptr, gdzie); },
        [&] { return !tessavo::xbase::Tabela::indeksIstnieje(dane, "Towary") || !pl::istnieje(dane / "OstTowar.txt"); });
}

QString OknaDodatkoweWstepne::WybierzZListy(const QString&, const QString&, int, int) { return {}; }

void OknaDodatkoweWstepne::PokazInfoZwolnienie() {}

bool OknaDodatkoweWstepne::EdytujFundusz(QString&, tessavo::Money&) { return false; }

bool OknaDodatkoweWstepne::EdytujDopisek() { return ::EdytujDopisek(); }
