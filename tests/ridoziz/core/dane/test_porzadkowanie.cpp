// The periodic data maintenance.
#include "Srodowisko.h"

#include <stdexcept>

namespace {

const QString Tytul = QStringLiteral("Porządkowanie danych");
const QString Pytanie1 = QStringLiteral(
    "Porządkowanie (indeksowanie) danych. Powinno być wykonywane systematycznie (np. raz w tygodniu).\r\nJeżeli "
    "program działa w sieci, to wszyscy inni użytkownicy programu \"Tessavo\" powinni zakończyć pracę.\r\n\r\nCzy "
    "rozpocząć porządkowanie ?");
const QString Pytanie2 = QStringLiteral("Czy na pewno wszyscy użytkownicy opuścili program ?");

// Index files of the data folder in the spellings other programs use.
const std::vector<const char*> IndeksyDanych = {"N_reje23.nsx", "N_reje24.NSX", "P_reje24.nsx", "JpkFA24.nsx",
                                                "WltExt24.nsx", "Towary.nsx"};

}  // namespace

// Each test starts with a data folder holding the index files the maintenance should delete, plus
// two whose fate is checked separately. The files hold one byte, as only their presence matters.
class Porzadkowanie : public Srodowisko {
protected:
    void SetUp() override
    {
        Srodowisko::SetUp();
        fs::create_directories(dane);
        for (const char* n : IndeksyDanych) std::ofstream(dane / n) << "x";
        std::ofstream(dane / "Kontrah.nsx") << "x";
        // not an index of the maintenance
        std::ofstream(dane / "Inny.nsx") << "x";
        // Not zero, so that a reset to 0 can be told from a counter left alone.
        Ustawienia.Wspolne.LicznikUruchomien = 104;
    }

    // As the main window's start runs it: questions and what it tells shown.
    bool Uruchom()
    {
        // Starts again at zero, so the count covers this run alone even when a test calls it
        // several times.
        pakowan = 0;
        // The first callback hands back the code of the answer, on which the step decides whether
        // to go on; the second stands in for packing and only counts.
        const PrzebiegPorzadkowania p =
            PorzadkowanieDanych([](const KomunikatKroku& k) { return Pokaz(k); }, [this] { ++pakowan; });
        // Shown after the step has returned, so the recorded order is the questions first, then
        // the closing messages.
        Pokaz(p.komunikaty);
        return p.wykonane;
    }

    int pakowan = 0;
};

TEST_F(Porzadkowanie, BezDwochTakNicNieRobi)
{
    // The empty list stands for a question with no answer queued, which has to count as a refusal.
    // The two longer lists accept the first question and turn down the second, by No or by closing
    // the window.
    const std::vector<std::vector<int>> odpowiedzi = {
        {}, {WynikNie}, {NagrywaneKomunikatyBezOkien::Zamknij}, {WynikTak, WynikNie}, {WynikTak, NagrywaneKomunikatyBezOkien::Zamknij},
    };
    for (const auto& o : odpowiedzi) {
        SCOPED_TRACE(o.size());
        // A new recorder in each round keeps queued answers and recorded calls from leaking into
        // the next one.
        PodstawioneKomunikatyBezOkien k;
        for (int kod : o) k->Odpowiedz(kod);

        EXPECT_FALSE(Uruchom());

        EXPECT_EQ(pakowan, 0);
        EXPECT_EQ(Ustawienia.Wspolne.LicznikUruchomien, 104);
        for (const char* n : IndeksyDanych) EXPECT_TRUE(fs::exists(dane / n)) << n;
        EXPECT_TRUE(fs::exists(dane / "Kontrah.nsx"));
        // Even the entry about starting must be missing: it belongs to a run that got both
        // confirmations.
        EXPECT_TRUE(WpisyLogu().isEmpty());
        // at most the two questions, nothing after them
        for (const auto& w : k->wywolania()) {
            EXPECT_EQ(w.tytul, Tytul);
            EXPECT_EQ(w.flagi, 292);
        }
    }
}

TEST_F(Porzadkowanie, DwaTakUsuwaIndeksyIPakujePozycje)
{
    // Answers are used up in the order of the questions, so both must be queued before the run.
    komunikaty->Odpowiedz(WynikTak);
    komunikaty->Odpowiedz(WynikTak);

    EXPECT_TRUE(Uruchom());

    const auto w = Komunikaty();
    // ASSERT rather than EXPECT, because the lines below index three entries.
    ASSERT_EQ(w.size(), 3);
    EXPECT_EQ(w[0].tekst, Pytanie1);
    EXPECT_EQ(w[1].tekst, Pytanie2);
    for (int i : {0, 1}) {
        EXPECT_EQ(w[i].tytul, Tytul);
        EXPECT_EQ(w[i].flagi, 292);
    }
    EXPECT_EQ(w[2].tekst, QStringLiteral("Porządkowanie danych zakończone."));
    EXPECT_EQ(w[2].tytul, Tytul);
    EXPECT_EQ(w[2].flagi, 64);

    for (const char* n : IndeksyDanych) EXPECT_FALSE(fs::exists(dane / n)) << n;
    EXPECT_TRUE(fs::exists(dane / "Inny.nsx"));
    // shared with Druvane (the default): its index stays
    EXPECT_TRUE(fs::exists(dane / "Kontrah.nsx"));
    // Falls from the 104 set in SetUp to 0.
    EXPECT_EQ(Ustawienia.Wspolne.LicznikUruchomien, 0);
    EXPECT_EQ(pakowan, 1);
    // The list is compared in order: the start is logged before the pack.
    EXPECT_EQ(WpisyLogu(), (QStringList{W("", "Uruchomiono porządkowanie danych"), W("", "Pakowanie tablicy Pozycje.dbf")}));
}

TEST_F(Porzadkowanie, WlasnyPlikKontrahentowTraciIndeks)
{
    // With the contractors file no longer shared, its index is deleted like the others; compare
    // the previous test, where the default keeps it.
    Ustawienia.Wspolne.KontrahzDruvane = false;
    komunikaty->Odpowiedz(WynikTak);
    komunikaty->Odpowiedz(WynikTak);
    EXPECT_TRUE(Uruchom());
    EXPECT_FALSE(fs::exists(dane / "Kontrah.nsx"));
}

TEST_F(Porzadkowanie, PodczasKorektyPozycjeNiePakowane)
{
    // A description of a corrected document is what holds back the pack here. The rest of the
    // maintenance still runs: indexes go and the counter returns to 0.
    Ustawienia.Nabywca.OpisDokumentuKorygowanego = QStringLiteral("Korekta faktury 12/2024 z dnia 03.12.2024");
    komunikaty->Odpowiedz(WynikTak);
    komunikaty->Odpowiedz(WynikTak);

    EXPECT_TRUE(Uruchom());

    EXPECT_EQ(pakowan, 0);
    // One entry alone, so a skipped pack must not be logged as if it had run.
    EXPECT_EQ(WpisyLogu(), QStringList{W("", "Uruchomiono porządkowanie danych")});
    for (const char* n : IndeksyDanych) EXPECT_FALSE(fs::exists(dane / n)) << n;
    EXPECT_EQ(Ustawienia.Wspolne.LicznikUruchomien, 0);
}

// The step shows nothing itself: questions go to its caller, a failed pack and
// the closing message come back in order.
TEST_F(Porzadkowanie, KomunikatyOddawaneWolajacemu)
{
    KomunikatyKroku pytania;
    const PrzebiegPorzadkowania p = PorzadkowanieDanych(
        [&](const KomunikatKroku& k) {
            pytania.push_back(k);
            return WynikTak;
        },
        [] { throw std::runtime_error("Pozycje.dbf: zepsute"); });
    // The exception thrown by the pack is turned into a message and does not escape; the run still
    // counts as done.
    EXPECT_TRUE(p.wykonane);
    // Proves that the questions went to the callback alone and that the returned messages were not
    // shown as well.
    EXPECT_TRUE(Komunikaty().isEmpty());
    const KomunikatyKroku oczekiwanePytania = {{Pytanie1, Tytul, 292}, {Pytanie2, Tytul, 292}};
    EXPECT_TRUE(pytania == oczekiwanePytania);
    // The error text is the exception's what() unchanged, placed before the closing message.
    const KomunikatyKroku oczekiwane = {{QStringLiteral("Pozycje.dbf: zepsute"), TytulBledu, FlagiBledu},
                                        {QStringLiteral("Porządkowanie danych zakończone."), Tytul, 64}};
    EXPECT_TRUE(p.komunikaty == oczekiwane);
}

// The maintenance button's form asks and tells through the message service.
TEST_F(Porzadkowanie, PrzyciskPytaIMowiPrzezSerwis)
{
    komunikaty->Odpowiedz(WynikTak);
    komunikaty->Odpowiedz(WynikTak);
    // This overload takes only the pack action, so the two queued answers have to be reached
    // through the message service.
    EXPECT_TRUE(PorzadkowanieDanych([this] { ++pakowan; }));
    EXPECT_EQ(pakowan, 1);
    EXPECT_EQ(TekstyKomunikatow(),
              (QStringList{Pytanie1, Pytanie2, QStringLiteral("Porządkowanie danych zakończone.")}));
}
