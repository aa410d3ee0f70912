// Random months (values, signs, codes on either side, gaps, huge amounts; fixed
// seed): every run gives a file the schema accepts or a failure naming a
// document and field (or the declaration's field).
#include "Formularze.h"
#include "TymczasowyKatalog.h"
#include "WejscieTestowe.h"
#include "Zadanie.h"

#include <gtest/gtest.h>

#include <random>

using namespace tessavo::konwertery;
using namespace testy_konwerterow;

namespace {

// One draw from 0 to 9 picks the kind of amount: 0, 1 and 3 give fixed texts, 2 gives -5000.00 to
// 5000.00, and the other six values give 0.00 to 100000.00.
std::string losowaKwota(std::mt19937& los)
{
    std::uniform_int_distribution<int> rodzaj(0, 9);
    const int r = rodzaj(los);
    int64_t grosze = 0;
    switch (r) {
    case 0:
        return "99999999999.9999";  // the widest the input field holds
    case 1:
        return "-9999999999.9999";
    case 2:
        grosze = std::uniform_int_distribution<int64_t>(-500000, 500000)(los);
        break;
    case 3:
        return "0.0050";
    default:
        grosze = std::uniform_int_distribution<int64_t>(0, 10000000)(los);
    }
    // The sign comes off before the split, since / and % both truncate toward zero: -5 would print
    // as "0.-5", while this way it becomes "-0.05".
    const bool ujemna = grosze < 0;
    if (ujemna) grosze = -grosze;
    char b[64];
    std::snprintf(b, sizeof b, "%s%lld.%02lld", ujemna ? "-" : "", static_cast<long long>(grosze / 100),
                  static_cast<long long>(grosze % 100));
    return b;
}

// Every draw advances the caller's generator, so adding, dropping or reordering one changes the
// rows and months that follow.
WierszTestowy losowyWiersz(std::mt19937& los, int lp, bool zakup)
{
    auto k = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(los); };
    WierszTestowy w;
    w.nr = k(0, 20) == 0 ? "" : (zakup ? "Z " : "FV ") + std::to_string(lp);
    w.wystawienie = k(0, 20) == 0 ? Data() : Data(2022, 3, k(1, 31));
    // Days stop at 28 so that any drawn month, February included, gives a real date.
    w.sprzedaz = k(0, 20) == 0 ? Data() : Data(k(0, 30) == 0 ? 2004 : 2022, k(1, 12), k(1, 28));
    w.nazwa = k(0, 5) == 0 ? "" : "Kontrahent <&> \"" + std::to_string(lp) + "\" Źródło";
    w.nrNab = k(0, 5) == 0 ? "" : std::to_string(k(100000000, 999999999));
    // The empty text stands twice to raise its chance to 2 in 8.
    const char* kraje[] = {"", "", "DE", "de", "GR", "XI", "Q1", "PL"};
    w.kraj = kraje[k(0, 7)];
    const int ile = k(0, 4);
    // A code drawn twice overwrites its earlier amount, so the row can end up with fewer than ile
    // amounts.
    for (int i = 0; i < ile; ++i) {
        // mostly codes of the row's own side, sometimes of the other or none of the form's
        const int n = k(0, 6) == 0 ? k(10, 50) : (zakup ? k(40, 47) : k(10, 36));
        w.k[n] = losowaKwota(los);
    }
    const char* typy[] = {"", "", "RO", "WEW", "FP", "XX"};
    w.typ = zakup ? "" : typy[k(0, 5)];
    const char* rodzaje[] = {"", "", "MK", "VAT_RR", "WEW", "XX"};
    w.dokumentZa = zakup ? rodzaje[k(0, 5)] : "";
    // A flag has three states here: absent (3 in 4), "1" or "0".
    for (const char* f : {"GTU_01", "GTU_07", "GTU_13", "SW", "TP", "MPP", "B_SPV_DOST", "IED"})
        if (k(0, 3) == 0) w.znaki[f] = k(0, 1) ? "1" : "0";
    if (k(0, 4) == 0) w.marza = losowaKwota(los);
    return w;
}

}  // namespace

TEST(LosoweWejscieJpkV7, PlikPoprawnyAlboBladNazywaDokument)
{
    // The standard fixes the engine's sequence but not the distributions' results, so another
    // standard library may produce different months from this seed.
    std::mt19937 los(20220315);
    const RodzajFormularza formularze[] = {RodzajFormularza::JpkV7M2, RodzajFormularza::JpkV7K2,
                                           RodzajFormularza::JpkV7M1, RodzajFormularza::JpkV7K1};
    // Counted so that the test cannot pass with only one branch of the check exercised.
    int zapisane = 0;
    int odrzucone = 0;
    for (int przebieg = 0; przebieg < 60; ++przebieg) {
        SCOPED_TRACE(przebieg);
        TymczasowyKatalog k;
        const RodzajFormularza r = formularze[przebieg % 4];
        WejscieTestowe w = WejscieTestowe::domyslne(k / "JPK.xml");
        const int sprzedaz = std::uniform_int_distribution<int>(0, 6)(los);
        const int zakupy = std::uniform_int_distribution<int>(0, 3)(los);
        for (int i = 0; i < sprzedaz; ++i) w.sprzedaz.push_back(losowyWiersz(los, i + 1, false));
        for (int i = 0; i < zakupy; ++i) w.zakupy.push_back(losowyWiersz(los, i + 1, true));
        // Runs 3, 10, 17 and so on to 59 get a carry-over from the month before; as 7 and 4 share
        // no factor, these runs reach all four forms.
        if (przebieg % 7 == 3) std::ofstream(k / "202202.zwr") << std::uniform_int_distribution<int>(0, 100000)(los);
        w.zapisz(k.sciezka());

        const WynikZadania wynik = UtworzZadanieJpkV7(r)->Wykonaj(k.sciezka());
        if (wynik.zapisany) {
            ++zapisane;
            EXPECT_EQ(bledySchematu(k / "JPK.xml", Formularz(r)), "");
        } else {
            ++odrzucone;
            // Must be an ASSERT: it leaves the test before powody[0] is read from an empty list.
            ASSERT_FALSE(wynik.powody.empty());
            const std::string& p = wynik.powody[0];
            const bool dokument = p.find(", rekord ") != std::string::npos && p.find(", pole ") != std::string::npos;
            const bool deklaracja = p.rfind("Deklaracja, pole P_", 0) == 0;
            EXPECT_TRUE(dokument || deklaracja) << p;
            // The folder is new in each run, so a file found here could only come from the failed
            // run.
            EXPECT_FALSE(fs::exists(k / "JPK.xml"));
        }
    }
    // the seed gives both outcomes
    EXPECT_GT(zapisane, 10);
    EXPECT_GT(odrzucone, 10);
}
