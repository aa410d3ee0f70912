// The index rebuilders.
#include "Srodowisko.h"

#include "Liczniki.h"

namespace {

// KLUCZ is the first 'N' field in both layouts, so TrzyRekordyJedenUsuniety writes its numbers 1
// to 3 there. Tag names need not be field names: the test expects a DATADOK tag, and no field here
// is called that.
const std::vector<xb::OpisPola> RejestrSollix = {
    {"KLUCZ", 'N', 10, 0}, {"NUMER", 'C', 30, 0}, {"MIESIAC", 'N', 4, 0}, {"DZIEN", 'N', 4, 0},
    {"NIP", 'C', 30, 0},   {"ZAKUP", 'L', 1, 0},  {"CZYZAPLACO", 'L', 1, 0}, {"TERMIN", 'N', 4, 0},
};
const std::vector<xb::OpisPola> PlatnosciSollix = {
    {"KLUCZ", 'N', 10, 0}, {"DATA", 'D', 8, 0},    {"KWOTA", 'N', 16, 4},
    {"NUMERKP", 'N', 10, 0}, {"NUMERKW", 'N', 10, 0}, {"ZAKUP", 'L', 1, 0},
};

// Three records, the second deleted (the rebuild packs it away).
void TrzyRekordyJedenUsuniety(xb::Tabela& t)
{
    // Taking the first numeric field lets one filler serve every layout in this file, whatever its
    // key is called.
    const auto liczbowe = std::find_if(t.pola().begin(), t.pola().end(), [](const xb::OpisPola& p) { return p.typ == 'N'; });
    // Must stand before the dereference below, since end() has no name to read. A failed ASSERT
    // leaves just this helper; the calling test runs on.
    ASSERT_NE(liczbowe, t.pola().end());
    const std::string pole = liczbowe->nazwa;
    for (int i = 1; i <= 3; ++i) {
        t.dopisz();
        t.ustawCalkowita(pole, i);
        t.zatwierdz();
    }
    // Records are numbered from 1 and usun() acts on the current one, so the move has to come
    // first. Values 1 and 3 survive a pack, which is where the expected count of 2 comes from.
    ASSERT_TRUE(t.idzDo(2));
    t.usun();
}

}  // namespace

using Indeksy = Srodowisko;

TEST_F(Indeksy, KazdyRebuilderPakujeTworzyTagiILoguje)
{
    struct Przypadek {
        const char* opis;
        fs::path folder;
        const char* plik;
        std::vector<xb::OpisPola> pola;
        std::function<void(const QString&, xb::Tabela*)> indeksuj;
        QString log;  // empty: no log entry
        // Compared as a vector, so the order of the tags counts as well as their names.
        std::vector<std::string> tagi;
    };
    const fs::path sollix = tmp / "Sollix" / "Dane";
    const std::vector<Przypadek> przypadki = {
        {"rejestr", dane, "N_reje24", xb::ukladRejestru(), IndeksujRejestr, "Indeksowanie pliku rejestru",
         {"DATAWYST", "NUMER", "NUMERPAR", "KLUCZ"}},
        {"pozycje rejestru", dane, "P_reje24", xb::ukladPozycji(), IndeksujPozycjeRejestru,
         "Indeksowanie pliku pozycji rejestru", {"DO_KLUCZ"}},
        {"JpkFA", dane, "JpkFA24", xb::ukladJpkFA(), IndeksujJpkFA, "Indeksowanie pliku JpkFA ", {"DO_KLUCZ"}},
        {"WltExt", dane, "WltExt24", xb::ukladWltExt(), IndeksujWltExt, "Indeksowanie pliku WltExt ", {"DO_KLUCZ", "DATA"}},
        {"rejestr Sollix", sollix, "N_reje24", RejestrSollix, IndeksujRejestrSollix, {},
         {"DATADOK", "ZAKUP", "NIP", "CZYZAPLACO", "TERMIN"}},
        {"płatności Sollix", sollix, "P_reje24", PlatnosciSollix, IndeksujPlatnosciSollix, {},
         {"KLUCZ", "DATA", "NUMERKP", "NUMERKW"}},
    };
    fs::create_directories(dane);
    fs::create_directories(sollix);
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        const fs::path tabela = p.folder / (std::string(p.plik) + ".dbf");
        UtworzTabele(tabela, p.pola, TrzyRekordyJedenUsuniety);
        // a foreign index file in the way
        std::ofstream(p.folder / (std::string(p.plik) + ".nsx")) << "obcy indeks";
        // The rebuilders take the path without an extension; the log entry shows the same path
        // with ".nsx" added.
        const QString bezRozszerzenia = Q(p.folder / p.plik);
        // the component that had the table open
        xb::Tabela skladnik = xb::Tabela::otworzPlik(tabela);
        // The log keeps growing from case to case. The count taken here lets mid() cut out just
        // the entries of this rebuild.
        const qsizetype wpisow = WpisyLogu().size();

        // The open table is handed over so that the rebuilder can close it. Left open and not
        // passed, it would stop the rebuild with PlikUzywany, as TabelaOtwartaGdzieIndziejToBlad
        // shows.
        p.indeksuj(bezRozszerzenia, &skladnik);

        EXPECT_FALSE(skladnik.otwarta());
        const QStringList log = WpisyLogu().mid(wpisow);
        if (p.log.isEmpty()) EXPECT_TRUE(log.isEmpty());
        else EXPECT_EQ(log, QStringList{W("", p.log, bezRozszerzenia + QStringLiteral(".nsx"))});
        // Reopened from disk, so the count and the tags come from the files and not from the
        // closed object. Two records prove the pack, and the tags prove that the foreign index was
        // replaced.
        xb::Tabela t = xb::Tabela::otworzPlik(tabela);
        EXPECT_EQ(t.liczbaRekordow(), 2u);
        EXPECT_EQ(t.tagi(), p.tagi);
    }
}

TEST_F(Indeksy, TabelaOtwartaGdzieIndziejToBlad)
{
    fs::create_directories(dane);
    UtworzTabele(dane / "P_reje24.dbf", xb::ukladPozycji(), TrzyRekordyJedenUsuniety);
    // A named object, because the table must stay open through the next line. No pointer to it is
    // passed, so the rebuilder has no way to close it and throws.
    const xb::Tabela inna = xb::Tabela::otworzPlik(dane / "P_reje24.dbf");
    EXPECT_THROW(IndeksujPozycjeRejestru(Q(dane / "P_reje24")), xb::PlikUzywany);
}

// Only a missing index is built; with the table open elsewhere the engine
// builds it on a shared open (no pack) instead of failing.
TEST_F(Indeksy, BrakujacyIndeksBudowanyRaz)
{
    fs::create_directories(dane);
    UtworzTabele(dane / "P_reje24.dbf", xb::ukladPozycji(), TrzyRekordyJedenUsuniety);
    int wywolan = 0;
    const auto indeksuj = [&] {
        // Counted before the rebuild, so an attempt that ends in an exception is counted too.
        ++wywolan;
        IndeksujPozycjeRejestru(Q(dane / "P_reje24"));
    };
    ZbudujBrakujacyIndeks(dane / "P_reje24.dbf", xb::tagiPozycjiRejestru(), indeksuj);
    // The first call has left an index, so this one must not run the callback: the count stays at
    // 1.
    ZbudujBrakujacyIndeks(dane / "P_reje24.dbf", xb::tagiPozycjiRejestru(), indeksuj);
    EXPECT_EQ(wywolan, 1);
    EXPECT_EQ(xb::Tabela::otworzPlik(dane / "P_reje24.dbf").liczbaRekordow(), 2u);  // packed

    // Without the index the next call has something to build again.
    fs::remove(dane / "P_reje24.nsx");
    {
        // With this handle open the callback throws PlikUzywany after raising the count to 2.
        // ZbudujBrakujacyIndeks has to catch that and build the index itself, which is why the
        // file exists afterwards.
        const xb::Tabela inna = xb::Tabela::otworzPlik(dane / "P_reje24.dbf");
        ZbudujBrakujacyIndeks(dane / "P_reje24.dbf", xb::tagiPozycjiRejestru(), indeksuj);
    }
    EXPECT_EQ(wywolan, 2);
    EXPECT_TRUE(xb::Tabela::indeksIstnieje(dane, "P_reje24"));
    // a missing table is nobody's to index
    ZbudujBrakujacyIndeks(dane / "N_reje24.dbf", xb::tagiRejestru(), indeksuj);
    EXPECT_EQ(wywolan, 2);
}

TEST_F(Indeksy, KontrahenciWPodanymKatalogu)
{
    const fs::path folder = tmp / "Druvane" / "dane";
    fs::create_directories(folder);
    UtworzTabele(folder / "kontrah.dbf", xb::ukladKontrahentow(), TrzyRekordyJedenUsuniety);

    // Takes the folder, not the table path: the name kontrah is added inside.
    IndeksujKontrahentow(Q(folder));

    EXPECT_EQ(WpisyLogu(), QStringList{W("", "Indeksowanie kontrahentów")});
    xb::Tabela t = xb::Tabela::otworzPlik(folder / "kontrah.dbf");
    EXPECT_EQ(t.liczbaRekordow(), 2u);
    EXPECT_EQ(t.tagi(), (std::vector<std::string>{"KOD", "NAZWA1", "FILTR", "DLUZNIK", "WIERZYCIEL"}));
    // Guards against a rebuild that ignores its argument and works in the usual data folder.
    EXPECT_FALSE(fs::exists(dane / "kontrah.nsx"));
}

TEST_F(Indeksy, TowaryZapisujaNajwyzszyKod)
{
    fs::create_directories(dane);
    UtworzTabele(dane / "Towary.dbf", xb::ukladTowarow(), [](xb::Tabela& t) {
        // The codes are out of order on purpose. After 99 is packed away the last record holds 7,
        // so an answer of 12 shows that the highest value is taken and not the last one written.
        for (int kod : {5, 99, 12, 7}) {
            t.dopisz();
            t.ustawCalkowita("KOD", kod);
            t.zatwierdz();
        }
        // the highest code deleted: it is packed away before the last code is read
        ASSERT_TRUE(t.idzDo(2));
        t.usun();
    });

    IndeksujTowary();

    EXPECT_EQ(OstatniTowar(), 12);
    // Called without arguments, the rebuild logs browsing as its reason; the second call below
    // replaces that text through its second argument.
    EXPECT_EQ(WpisyLogu(), QStringList{W("", "Indeksowanie pliku towarów", "podczas przeglądania kartoteki")});
    EXPECT_TRUE(fs::exists(dane / "Towary.nsx"));

    IndeksujTowary(nullptr, QStringLiteral("podczas dodawania do kartoteki"));
    EXPECT_EQ(WpisyLogu().last(), W("", "Indeksowanie pliku towarów", "podczas dodawania do kartoteki"));
}
