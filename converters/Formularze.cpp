/*
 * Describes the eight JPK forms in one static table and answers lookups in it by form, by program
 * name and by K field. The builders v7, vat and fa set what a family of forms shares and take the
 * differences as arguments. The table is built on first use and is never changed or freed, so
 * references and pointers into it stay valid. It copies the vectors defined above it, so its first
 * use must not come from a static initialiser of another file.
 */
#include "Formularze.h"

#include "KodyKrajow.h"
#include "KodyUrzedow.h"

#include <algorithm>
#include <array>

namespace tessavo::konwertery {

namespace {

// Also serves as a mark of the form's generation: ZnanyKodKraju compares przestrzenDefinicji with
// this text, so the 2021 forms must be built from this constant.
constexpr std::string_view Definicje2021 = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2021/06/08/eD/DefinicjeTypy/";
constexpr std::string_view Definicje2020 = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2020/03/11/eD/DefinicjeTypy/";
constexpr std::string_view Definicje2018 = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2018/08/24/eD/DefinicjeTypy/";
constexpr std::string_view Definicje2016 = "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/2016/01/25/eD/DefinicjeTypy/";

// JPK_V7: tax into n + 1 beside these net fields, on both sides.
const std::vector<ParaPodatku> ParyV7 = {{15, 16}, {17, 18}, {19, 20}, {23, 24}, {25, 26},
                                         {27, 28}, {29, 30}, {31, 32}, {40, 41}, {42, 43}};
// The row pairs of ParyV7 with (11, 12) and (13, 14) in front, which only the declaration pairs.
const std::vector<ParaPodatku> ParyDeklaracjiV7 = {{11, 12}, {13, 14}, {15, 16}, {17, 18}, {19, 20}, {23, 24},
                                                   {25, 26}, {27, 28}, {29, 30}, {31, 32}, {40, 41}, {42, 43}};
// Due tax is the sum of the first list less the second: K_16 = 230, K_33 = 20 and K_35 = 50 give
// 200. Fields 33 to 36 have no net partner in ParyV7.
const WzorKontrolny NaleznyV7 = {{16, 18, 20, 24, 26, 28, 30, 32, 33, 34}, {35, 36}};
// 41 and 43 are the tax halves of the purchase pairs, 44 to 47 stand alone; nothing is subtracted.
const WzorKontrolny NaliczonyV7 = {{41, 43, 44, 45, 46, 47}, {}};

// Numbers differ in meaning from JPK_V7: 32 is a tax field there and a net field here, so the two
// families' lists cannot be mixed.
const std::vector<ParaPodatku> ParyVat = {{15, 16}, {17, 18}, {19, 20}, {23, 24}, {25, 26}, {27, 28},
                                          {29, 30}, {32, 33}, {34, 35}, {43, 44}, {45, 46}};
const WzorKontrolny NaleznyVat = {{16, 18, 20, 24, 26, 28, 30, 33, 35, 36, 37}, {38, 39}};
const WzorKontrolny NaliczonyVat = {{44, 46, 47, 48, 49, 50}, {}};

using Flaga = OpisFormularza::Flaga;
// Element name first, input field second. They differ in two entries, where the field name is cut
// to the ten characters an xBase field name can have: B_SPV_DOSTAWA is read from B_SPV_DOST.
const std::vector<Flaga> FlagiV7_2 = {
    {"WSTO_EE", "WSTO_EE"}, {"IED", "IED"},     {"TP", "TP"},       {"TT_WNT", "TT_WNT"},
    {"TT_D", "TT_D"},       {"MR_T", "MR_T"},   {"MR_UZ", "MR_UZ"}, {"I_42", "I_42"},
    {"I_63", "I_63"},       {"B_SPV", "B_SPV"}, {"B_SPV_DOSTAWA", "B_SPV_DOST"},
    {"B_MPV_PROWIZJA", "B_MPV_PROW"}};
// Differs from FlagiV7_2 in having SW and EE where that has WSTO_EE and IED, and in MPP at the
// end.
const std::vector<Flaga> FlagiV7_1 = {
    {"SW", "SW"},       {"EE", "EE"},       {"TP", "TP"},       {"TT_WNT", "TT_WNT"},
    {"TT_D", "TT_D"},   {"MR_T", "MR_T"},   {"MR_UZ", "MR_UZ"}, {"I_42", "I_42"},
    {"I_63", "I_63"},   {"B_SPV", "B_SPV"}, {"B_SPV_DOSTAWA", "B_SPV_DOST"},
    {"B_MPV_PROWIZJA", "B_MPV_PROW"}, {"MPP", "MPP"}};

// Besides being the first year, rokOd picks the schema generation: from 2022 on the later end
// dates apply. The flag list is copied into the result.
OpisFormularza v7(RodzajFormularza rodzaj, std::string_view program, std::string_view kod, std::string_view wersja,
                  std::string_view wariant, std::string_view litera, std::string_view ns, std::string_view etd,
                  AtrybutKorzenia atrybut, bool deklaracja, std::string_view kodDekl, std::string_view wariantDekl,
                  const std::vector<Flaga>& flagi, bool mpp, int rokOd, std::string_view katalog,
                  std::string_view plik)
{
    // The braces zero the members that have no default of their own, so whatever is not set below
    // is 0, false or empty; here that leaves polozenieSchematu empty.
    OpisFormularza f{};
    f.rodzaj = rodzaj;
    f.program = program;
    f.kodSystemowy = kod;
    f.wersjaSchemy = wersja;
    f.wariant = wariant;
    f.literaTytulu = litera;
    f.przestrzenFormularza = ns;
    f.przestrzenDefinicji = etd;
    f.atrybut = atrybut;
    f.przestrzenEtd = true;
    f.jpkV7 = true;
    f.deklaracja = deklaracja;
    // The deklaracja switch alone decides: without it the three declaration texts are blank
    // whatever the caller passed. The declaration's version is the schema's own.
    f.kodDeklaracji = deklaracja ? kodDekl : std::string_view{};
    f.wersjaDeklaracji = deklaracja ? wersja : std::string_view{};
    f.wariantDeklaracji = deklaracja ? wariantDekl : std::string_view{};
    f.sprzedaz = {10, 36};
    f.zakupy = {40, 47};
    f.pary = ParyV7;
    // Filled for the quarterly forms too, so test deklaracja and not this list to learn whether a
    // declaration part exists.
    f.paryDeklaracji = ParyDeklaracjiV7;
    f.podatekNalezny = NaleznyV7;
    f.podatekNaliczony = NaliczonyV7;
    f.flagiSprzedazy = flagi;
    f.mppZakupu = mpp;
    f.rokOd = rokOd;
    // schema 1 bounds Rok at 2030, as its definitions' dates; schema 2 takes the definitions' 2050
    f.rokDo = rokOd >= 2022 ? 2050 : 2030;
    f.dataWierszaOd = 20060101;
    // Dates are held as YYYYMMDD numbers, so comparing numbers compares dates; rokOd 2020 gives
    // 20300101, 2022 gives 20501231.
    f.dataWierszaDo = rokOd >= 2022 ? 20501231 : 20300101;
    f.nieujemneDeklaracji = {33, 34, 35, 36, 39, 47, 51, 53, 62};
    f.niedodatnieDeklaracji = {46};
    f.cyfryKwoty = 18;
    f.cyfryDeklaracji = 14;
    f.katalogXsd = katalog;
    f.plikXsd = plik;
    return f;
}

OpisFormularza vat(RodzajFormularza rodzaj, std::string_view program, std::string_view kod, std::string_view wersja,
                   std::string_view wariant, std::string_view litera, std::string_view ns, bool zakupy,
                   std::string_view katalog, std::string_view plik)
{
    OpisFormularza f{};
    f.rodzaj = rodzaj;
    f.program = program;
    f.kodSystemowy = kod;
    f.wersjaSchemy = wersja;
    f.wariant = wariant;
    f.literaTytulu = litera;
    f.przestrzenFormularza = ns;
    f.przestrzenDefinicji = Definicje2016;
    f.atrybut = AtrybutKorzenia::Brak;
    // Of the two JPK_VAT forms only JPK_VAT (2) declares xmlns:etd, though przestrzenDefinicji is
    // set for both.
    f.przestrzenEtd = rodzaj == RodzajFormularza::JpkVat2;
    f.jpkV7 = false;
    f.deklaracja = false;
    f.sprzedaz = {10, 39};
    // A default ZakresK runs from 0 to -1, so zawiera is false for any number: even 0 fails the
    // test 0 <= -1.
    f.zakupy = zakupy ? ZakresK{43, 50} : ZakresK{};
    f.pary = ParyVat;
    f.podatekNalezny = NaleznyVat;
    f.podatekNaliczony = NaliczonyVat;
    f.mppZakupu = false;
    f.rokOd = 2016;
    f.rokDo = 2030;
    f.dataWierszaOd = 19000101;
    f.dataWierszaDo = 20301231;
    f.cyfryKwoty = 18;
    f.cyfryDeklaracji = 0;
    f.katalogXsd = katalog;
    f.plikXsd = plik;
    return f;
}

// JPK_FA: invoices; both forms use the 2018 definitions set.
OpisFormularza fa(RodzajFormularza rodzaj, std::string_view program, std::string_view kod, std::string_view wariant,
                  std::string_view litera, std::string_view ns, std::string_view polozenie, std::string_view katalog,
                  std::string_view plik)
{
    // No K fields here: both ranges stay empty, as do the pairs, so parujeNetto and parujePodatek
    // answer false for any number.
    OpisFormularza f{};
    f.rodzaj = rodzaj;
    f.program = program;
    f.kodSystemowy = kod;
    f.wersjaSchemy = "1-0";
    f.wariant = wariant;
    f.literaTytulu = litera;
    f.przestrzenFormularza = ns;
    f.przestrzenDefinicji = Definicje2018;
    f.atrybut = AtrybutKorzenia::Xsi;
    f.przestrzenEtd = true;
    f.jpkV7 = false;
    f.deklaracja = false;
    f.rokOd = 2016;
    f.rokDo = 2030;
    f.dataWierszaOd = 20060101;
    f.dataWierszaDo = 20300101;
    f.cyfryKwoty = 18;
    f.katalogXsd = katalog;
    f.plikXsd = plik;
    f.polozenieSchematu = polozenie;
    return f;
}

const std::array<OpisFormularza, 8>& tabela()
{
    // The builders take many string_views in a row, so two swapped arguments still compile; check
    // a new row against the parameter list. The first row is also what Formularz falls back to.
    static const std::array<OpisFormularza, 8> t = {
        v7(RodzajFormularza::JpkV7M2, "telmarim2", "JPK_V7M (2)", "1-0E", "2", "a",
           "http://crd.gov.pl/wzor/2021/12/27/11148/", Definicje2021, AtrybutKorzenia::SchemaLocation, true,
           "VAT-7 (22)", "22", FlagiV7_2, false, 2022, "JPK_V7M_2", "Schemat_JPK_V7M(2)_v1-0E.xsd"),
        v7(RodzajFormularza::JpkV7K2, "telmarik2", "JPK_V7K (2)", "1-0E", "2", "a",
           "http://crd.gov.pl/wzor/2021/12/27/11149/", Definicje2021, AtrybutKorzenia::SchemaLocation, false, {},
           {}, FlagiV7_2, false, 2022, "JPK_V7K_2", "Schemat_JPK_V7K(2)_v1-0E.xsd"),
        v7(RodzajFormularza::JpkV7M1, "telmarim1", "JPK_V7M (1)", "1-2E", "1", "c",
           "http://crd.gov.pl/wzor/2020/05/08/9393/", Definicje2020, AtrybutKorzenia::Xsi, true, "VAT-7 (21)",
           "21", FlagiV7_1, true, 2020, "JPK_V7M_1", "Schemat_JPK_V7M(1)_v1-2E.xsd"),
        v7(RodzajFormularza::JpkV7K1, "telmarik1", "JPK_V7K (1)", "1-2E", "1", "c",
           "http://crd.gov.pl/wzor/2020/05/08/9394/", Definicje2020, AtrybutKorzenia::Xsi, false, {}, {},
           FlagiV7_1, true, 2020, "JPK_V7K_1", "Schemat_JPK_V7K(1)_v1-2E.xsd"),
        vat(RodzajFormularza::JpkVat3, "telmari3", "JPK_VAT (3)", "1-1", "3", "e",
            "http://jpk.mf.gov.pl/wzor/2017/11/13/1113/", true, "JPK_VAT_3", "Schemat_JPK_VAT(3)_v1-1.xsd"),
        vat(RodzajFormularza::JpkVat2, "telmari2", "JPK_VAT (2)", "1-0", "2", "a",
            "http://jpk.mf.gov.pl/wzor/2016/10/26/10261/", false, "JPK_VAT_2", "Schemat_JPK_VAT(2)_v1-0.xsd"),
        fa(RodzajFormularza::JpkFa4, "qorvex4", "JPK_FA (4)", "4", "a", "http://jpk.mf.gov.pl/wzor/2022/02/17/02171/",
           "https://www.gov.pl/attachment/aaa27be2-3663-46cd-bf53-f8925f0170b3", "JPK_FA_4",
           "Schemat_JPK_FA(4)_v1-0.xsd"),
        fa(RodzajFormularza::JpkFa3, "Qorvex", "JPK_FA (3)", "3", "d", "http://jpk.mf.gov.pl/wzor/2019/09/27/09271/",
           "https://www.gov.pl/attachment/1abeab45-4e71-4616-b8d5-6b71699e86f8", "JPK_FA_3",
           "Schemat_JPK_FA(3)_v1-0.xsd"),
    };
    return t;
}

}  // namespace

// On false podatek keeps its old value, so test the result first. In JPK_V7 15 gives 16, while 33
// gives false.
bool OpisFormularza::parujeNetto(int netto, int& podatek) const
{
    for (const auto& p : pary)
        if (p.netto == netto) {
            podatek = p.podatek;
            return true;
        }
    return false;
}

// The reverse search, with the same rule for netto: in JPK_V7 16 gives 15, while 33, a tax without
// a net, gives false.
bool OpisFormularza::parujePodatek(int podatek, int& netto) const
{
    for (const auto& p : pary)
        if (p.podatek == podatek) {
            netto = p.netto;
            return true;
        }
    return false;
}

// The eight enum values all have a row; a value without one would get the first, JPK_V7M (2), and
// no error.
const OpisFormularza& Formularz(RodzajFormularza rodzaj)
{
    for (const auto& f : tabela())
        if (f.rodzaj == rodzaj) return f;
    return tabela().front();
}

// The match is exact, upper and lower case included. The pointer leads into the static table and
// must not be deleted.
const OpisFormularza* FormularzProgramu(std::string_view program)
{
    for (const auto& f : tabela())
        if (f.program == program) return &f;
    return nullptr;
}

// Kept by hand in the order of the table; a form added to one must be added to the other.
const std::vector<RodzajFormularza>& WszystkieFormularze()
{
    static const std::vector<RodzajFormularza> w = {RodzajFormularza::JpkV7M2, RodzajFormularza::JpkV7K2,
                                                    RodzajFormularza::JpkV7M1, RodzajFormularza::JpkV7K1,
                                                    RodzajFormularza::JpkVat3, RodzajFormularza::JpkVat2,
                                                    RodzajFormularza::JpkFa4,  RodzajFormularza::JpkFa3};
    return w;
}

// One office list serves all the forms, hence the unnamed parameter. Halving needs that list
// sorted.
bool ZnanyKodUrzedu(const OpisFormularza&, std::string_view kod)
{
    return std::binary_search(KodyUrzedowSkarbowych.begin(), KodyUrzedowSkarbowych.end(), kod);
}

// The two exceptions come before the search, so they hold even for codes the shared list contains:
// GR is refused for any form, KodKrajuTylko2021 for forms not built on the 2021 definitions. The
// code must already be in upper case.
bool ZnanyKodKraju(const OpisFormularza& formularz, std::string_view kod)
{
    if (kod == "GR") return false;
    if (kod == KodKrajuTylko2021 && formularz.przestrzenDefinicji != Definicje2021) return false;
    return std::binary_search(KodyKrajow.begin(), KodyKrajow.end(), kod);
}

}  // namespace tessavo::konwertery
