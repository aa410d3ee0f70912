/*
 * Defines the record layouts of the application's tables as lists of field name, type, width and
 * decimals, and maps template names to them. Small helpers fix one width for each kind of value,
 * so fields that carry the same thing from table to table agree. Each layout is a function-local
 * static, built on the first call and unchanged afterwards, which lets szablony keep plain
 * pointers to the layouts and ukladSzablonu hand them out. The order within a list is the order of
 * the fields in the record, so moving or widening an entry makes a different table structure.
 */
#include "UkladyTabel.h"

namespace tessavo::xbase {

namespace {

// Widths the tables leave to us, the lines layout included: money N 16.4
// (11 integer digits and a sign); keys, numbers and codes N 10 (KLUCZ is at
// most 1231235959); small integers (month, day, term) N 4; quantities N 14.4;
// percentages N 7.2. Texts the JPK files carry whole get the widest C field.
OpisPola pieniadze(const char* n) { return {n, 'N', 16, 4}; }
// Ten digits reach 9999999999, more than a 32-bit integer holds, although the largest KLUCZ still
// fits one.
OpisPola klucz(const char* n) { return {n, 'N', 10, 0}; }
// The sign takes one of the four places: the range is -999 to 9999.
OpisPola mala(const char* n) { return {n, 'N', 4, 0}; }
// The point and four decimals take 5 of the 14 places, leaving 9 for the integer part and the
// sign, so the smallest value is -99999999.9999.
OpisPola ilosc(const char* n) { return {n, 'N', 14, 4}; }
// "-100.00" fills the seven places exactly.
OpisPola procent(const char* n) { return {n, 'N', 7, 2}; }
// The width is a count of bytes in the record, so a text in a multi-byte encoding would hold fewer
// letters than the number suggests.
OpisPola tekst(const char* n, int szer) { return {n, 'C', szer, 0}; }
// A DBF date is stored as eight digits, year first: 20161026.
OpisPola data(const char* n) { return {n, 'D', 8, 0}; }
OpisPola logiczne(const char* n) { return {n, 'L', 1, 0}; }

// A DBF field descriptor keeps the width of a C field in one byte, which is why a longer text
// cannot simply be given a larger number here.
constexpr int TekstJpk = 254;

}  // namespace

// The widths add up to 308 bytes, 309 with the deletion flag that starts each DBF record. DO_KLUCZ
// has the type and width of KLUCZ in ukladRejestru, and tagiPozycjiRejestru indexes it to find the
// lines of one document.
const std::vector<OpisPola>& ukladPozycji()
{
    static const std::vector<OpisPola> pola = {
        tekst("TOWAR1", 50),
        tekst("TOWAR2", 50),
        tekst("TOWAR3", 50),
        tekst("KATEGORIA", 3),
        tekst("SWW", 20),
        ilosc("ILOSC"),  // floating quantity, negative in corrections
        tekst("JM", 7),
        pieniadze("C_JEDN_NET"),
        tekst("VAT", 2),
        procent("UPUST"),
        pieniadze("TLUSZCZ"),
        klucz("KODTOWARU"),
        logiczne("EWIDENCJA"),
        pieniadze("KOREKBRUT"),
        klucz("DO_KLUCZ"),
        pieniadze("ZAKUP"),
        pieniadze("WNETTO"),
        tekst("KODJPK", 4),
    };
    return pola;
}

// MIESIAC, DZIEN, NUMER, NUMERPAR and KLUCZ are read by the tags of tagiRejestru, so renaming one
// of them breaks the index as well. The sale date is a full date in DATASPRZ, while month and day
// stand alone without a year: the table covers a single year.
const std::vector<OpisPola>& ukladRejestru()
{
    static const std::vector<OpisPola> pola = {
        klucz("KLUCZ"),
        klucz("NUMER"),
        klucz("NUMERPAR"),
        tekst("NUMERFAKT", 16),
        mala("MIESIAC"),
        mala("DZIEN"),
        data("DATASPRZ"),
        tekst("SPRZNAZWA1", 40),
        tekst("SPRZNIP", 30),
        tekst("NAZWA1", 40),
        tekst("NAZWA2", 40),
        tekst("NAZWA3", 40),
        tekst("ADRES", 50),
        tekst("NIP", 30),
        tekst("PLATNAZWA1", 40),
        tekst("PLATNAZWA2", 40),
        tekst("PLATNAZWA3", 40),
        tekst("PLATADRES", 50),
        tekst("PLATNIP", 30),
        logiczne("ODBIORCA"),
        pieniadze("NETTO_ZW"),
        pieniadze("NETTO_NIEP"),
        pieniadze("NETTO_0"),
        pieniadze("NETTO_3"),
        pieniadze("NETTO_5"),
        pieniadze("NETTO_6"),
        pieniadze("NETTO_7"),
        pieniadze("NETTO_8"),
        pieniadze("NETTO_12"),
        pieniadze("NETTO_22"),
        pieniadze("NETTO_23"),
        pieniadze("KOREKTA_3"),
        pieniadze("KOREKTA_5"),
        pieniadze("KOREKTA_6"),
        pieniadze("KOREKTA_7"),
        pieniadze("KOREKTA_8"),
        pieniadze("KOREKTA_12"),
        pieniadze("KOREKTA_22"),
        pieniadze("KOREKTA_23"),
        pieniadze("D_BRUTTO"),
        pieniadze("D_VAT_3"),
        pieniadze("D_VAT_5"),
        pieniadze("D_VAT_6"),
        pieniadze("D_VAT_7"),
        pieniadze("D_VAT_8"),
        pieniadze("D_VAT_12"),
        pieniadze("D_VAT_22"),
        pieniadze("D_VAT_23"),
        pieniadze("TLUSZCZ"),
        ilosc("ILOSC"),
        tekst("PLATNOSC", 15),
        pieniadze("ZAPLACONO"),
        pieniadze("OSTATWPLAT"),
        mala("TERMIN"),
        tekst("OSOBA", 30),
        tekst("DOPIS1", 100),
        tekst("DOPIS2", 100),
        tekst("ZNACZNIK", 3),
        tekst("WALUTA", 3),
        tekst("KOMENTARZ", 150),
        tekst("UWAGI", 30),
        tekst("TRANSPORT", 20),
        logiczne("P_16"),
        logiczne("P_17"),
        logiczne("P_18"),
        logiczne("P_18A"),
        logiczne("DTUPTK"),
        logiczne("P_19"),
        logiczne("P_20"),
        logiczne("P_21"),
        data("P_22A"),
        logiczne("P_23"),
        logiczne("P_106E_2"),
        logiczne("P_106E_3"),
        tekst("RODZAJFAKT", 10),
        tekst("NRFAZALICZ", 50),
        tekst("KODYGTU", 50),
        tekst("TYPDOKUMEN", 10),
        tekst("DOKUMENTZA", 10),
        tekst("REZERWA", 10),
    };
    return pola;
}

// Holds the long JPK texts apart from the register, tied to it by DO_KLUCZ. Fourteen texts of 254
// bytes make 3556 bytes a record, which the register would otherwise carry for every document.
// Their names and widths return unchanged in ukladJPKFA_FA.
const std::vector<OpisPola>& ukladJpkFA()
{
    static const std::vector<OpisPola> pola = {
        klucz("DO_KLUCZ"),
        tekst("P_19A", TekstJpk),
        tekst("P_19B", TekstJpk),
        tekst("P_19C", TekstJpk),
        tekst("P_20A", TekstJpk),
        tekst("P_20B", TekstJpk),
        tekst("P_21A", TekstJpk),
        tekst("P_21B", TekstJpk),
        tekst("P_21C", TekstJpk),
        tekst("P_22B", TekstJpk),
        tekst("P_22C", TekstJpk),
        tekst("P_106E_3A", TekstJpk),
        tekst("PRZYCZYNAK", TekstJpk),
        tekst("NRFAKORYGO", TekstJpk),
        tekst("OKRESFAKOR", TekstJpk),
        pieniadze("ZALZAPLATA"),
        pieniadze("ZALPODATEK"),
    };
    return pola;
}

// DO_KLUCZ, DATA and WALUTA feed the tags of tagiWltExt. KURS gets the money width for its four
// decimals, enough for a rate such as 4.3267.
const std::vector<OpisPola>& ukladWltExt()
{
    static const std::vector<OpisPola> pola = {
        klucz("DO_KLUCZ"),
        tekst("WALUTA", 3),
        pieniadze("KURS"),
        {"JEDNOSTKA", 'N', 6, 0},
        // "208/A/NBP/2016 z 2016-10-26": number and date of the table
        tekst("TABELA", 27),
        pieniadze("NETTO"),
        pieniadze("VAT"),
        data("DATA"),
    };
    return pola;
}

// The texts shared with the register (NAZWA1 to NAZWA3, ADRES, OSOBA, PLATNOSC) have the same
// widths there, and NIP is 13 here against 30, so copying a contractor into a document cuts
// nothing. The opposite direction can cut a long NIP. KOD, NAZWA1, FILTR, DLUZNIK and WIERZYCIEL
// are needed by tagiKontrahentow.
const std::vector<OpisPola>& ukladKontrahentow()
{
    static const std::vector<OpisPola> pola = {
        klucz("KOD"),
        tekst("NAZWA1", 40),
        tekst("NAZWA2", 40),
        tekst("NAZWA3", 40),
        tekst("NAZWA4", 40),
        tekst("NAZWA5", 40),
        tekst("ADRES", 50),
        tekst("NIP", 13),
        tekst("NIPCD", 17),
        tekst("OSOBA", 30),
        tekst("PLATNOSC", 15),
        mala("TERMIN"),
        procent("UPUST"),
        tekst("INFO", 100),
        tekst("BANK1", 60),
        tekst("KONTO1", 60),
        tekst("TELEFONY", 30),
        tekst("MIEJWYSTAW", 20),
        tekst("TYP_IDENTY", 1),
        tekst("IDENTYFIKA", 14),
        tekst("WYDRUK", 50),
        tekst("INNE", 30),
        logiczne("DLUZNIK"),
        logiczne("WIERZYCIEL"),
        // indexed by the transfers program that may share the file; never written here
        tekst("FILTR", 10),
        // room for the program sharing the file; carried along untouched
        tekst("REZERWA1", 50),
        tekst("REZERWA2", 50),
        tekst("REZERWA3", 50),
        tekst("REZERWA4", 50),
    };
    return pola;
}

// Fields that also occur in ukladPozycji, such as TOWAR1 to TOWAR3, SWW, JM, VAT, ZAKUP and
// KODJPK, keep the same type and width there, and KOD matches KODTOWARU. Widen them in both
// layouts, or goods data is cut on its way into a line.
const std::vector<OpisPola>& ukladTowarow()
{
    static const std::vector<OpisPola> pola = {
        klucz("KOD"),
        tekst("TOWAR1", 50),
        tekst("TOWAR2", 50),
        tekst("TOWAR3", 50),
        tekst("SWW", 20),
        tekst("JM", 7),
        pieniadze("JEDN_NETT1"),
        pieniadze("JEDN_NETT2"),
        tekst("VAT", 2),
        pieniadze("TLUSZCZ"),
        logiczne("EWIDENCJA"),
        ilosc("STAN"),
        pieniadze("ZAKUP"),
        tekst("KATEGORIA", 3),
        tekst("RODZAJ", 1),
        tekst("KODJPK", 4),
    };
    return pola;
}

// Built in a lambda, since most of the 79 fields come from lists of names: 7 written out, 41
// amounts K_10 to K_50, 28 one-letter marks and 3 at the end.
const std::vector<OpisPola>& ukladJPKVATSprzed()
{
    static const std::vector<OpisPola> pola = [] {
        std::vector<OpisPola> p = {
            data("DATASPRZ"),
            data("DATAWYST"),
            // the register's number as shown, never cut: room beyond NUMERFAKT
            // for what a numbering pattern makes
            tekst("NRDOKUM", 60),
            tekst("NAZWANAB", 122),  // three register name lines and two blanks
            tekst("ADRESNAB", 50),
            tekst("NRNAB", 30),
            tekst("KODKRAJUNA", 2),
        };
        static const char* const k[] = {
            "K_10", "K_11", "K_12", "K_13", "K_14", "K_15", "K_16", "K_17", "K_18", "K_19", "K_20",
            "K_21", "K_22", "K_23", "K_24", "K_25", "K_26", "K_27", "K_28", "K_29", "K_30", "K_31",
            "K_32", "K_33", "K_34", "K_35", "K_36", "K_37", "K_38", "K_39", "K_40", "K_41", "K_42",
            "K_43", "K_44", "K_45", "K_46", "K_47", "K_48", "K_49", "K_50"};
        for (const char* n : k) p.push_back(pieniadze(n));
        static const char* const flagi[] = {
            "GTU_01", "GTU_02", "GTU_03", "GTU_04", "GTU_05", "GTU_06", "GTU_07", "GTU_08", "GTU_09",
            "GTU_10", "GTU_11", "GTU_12", "GTU_13", "SW", "EE", "TP", "TT_WNT", "TT_D", "MR_T", "MR_UZ",
            "I_42", "I_63", "B_SPV", "B_SPV_DOST", "B_MPV_PROW", "MPP", "WSTO_EE", "IED"};
        // The marks are C 1 and not logical fields, so they hold a character and can be blank.
        for (const char* n : flagi) p.push_back(tekst(n, 1));
        p.push_back(tekst("TYPDOKUMEN", 10));
        p.push_back(tekst("DOKUMENTZA", 10));
        p.push_back(pieniadze("SPRZVAT_MA"));
        return p;
    }();
    return pola;
}

// P_16 to P_23 and both P_106E flags stay logical as in ukladRejestru, and the block from P_19A to
// ZALPODATEK repeats ukladJpkFA without its DO_KLUCZ. A width changed in one of these layouts has
// to follow in the other, or a text that fits the source is cut here.
const std::vector<OpisPola>& ukladJPKFA_FA()
{
    static const std::vector<OpisPola> pola = {
        tekst("KODWALUTY", 3),
        data("P_1"),
        // the register's number as shown, as NRDOKUM of the JPK_VAT input
        tekst("P_2A", 60),
        tekst("P_3A", 122),  // three register name lines and two blanks
        tekst("P_3B", 50),
        tekst("P_3C", TekstJpk),
        tekst("P_3D", TekstJpk),
        tekst("P_4A", 2),
        tekst("P_4B", 30),
        tekst("P_5A", 2),
        tekst("P_5B", 30),
        data("P_6"),
        pieniadze("P_13_1"),
        pieniadze("P_14_1"),
        pieniadze("P_13_2"),
        pieniadze("P_14_2"),
        pieniadze("P_13_3"),
        pieniadze("P_14_3"),
        pieniadze("P_13_4"),
        pieniadze("P_14_4"),
        pieniadze("P_13_5"),
        pieniadze("P_14_5"),
        pieniadze("P_13_6"),
        pieniadze("P_13_7"),
        pieniadze("P_14_1W"),
        pieniadze("P_14_2W"),
        pieniadze("P_14_3W"),
        pieniadze("P_14_4W"),
        pieniadze("P_15"),
        logiczne("P_16"),
        logiczne("P_17"),
        logiczne("P_18"),
        logiczne("P_18A"),
        logiczne("P_19"),
        logiczne("P_20"),
        logiczne("P_21"),
        logiczne("P_23"),
        logiczne("P_106E_2"),
        logiczne("P_106E_3"),
        logiczne("P_22"),
        data("P_22A"),
        tekst("P_19A", TekstJpk),
        tekst("P_19B", TekstJpk),
        tekst("P_19C", TekstJpk),
        tekst("P_20A", TekstJpk),
        tekst("P_20B", TekstJpk),
        tekst("P_21A", TekstJpk),
        tekst("P_21B", TekstJpk),
        tekst("P_21C", TekstJpk),
        tekst("P_22B", TekstJpk),
        tekst("P_22C", TekstJpk),
        tekst("P_106E_3A", TekstJpk),
        tekst("PRZYCZYNAK", TekstJpk),
        tekst("NRFAKORYGO", TekstJpk),
        tekst("OKRESFAKOR", TekstJpk),
        pieniadze("ZALZAPLATA"),
        pieniadze("ZALPODATEK"),
        tekst("RODZAJFAKT", 10),
        tekst("NRFAZALICZ", 50),
    };
    return pola;
}

// The widths follow ukladPozycji: P_7 is 3 x 50 + 2 = 152, P_8A equals JM, and P_8B has the
// quantity format of ILOSC. P_12 is wider than the two characters of VAT.
const std::vector<OpisPola>& ukladJPKFA_WI()
{
    static const std::vector<OpisPola> pola = {
        tekst("P_2B", 60),
        tekst("P_7", 152),  // three goods name lines and two blanks
        tekst("P_8A", 7),
        ilosc("P_8B"),
        pieniadze("P_9A"),
        pieniadze("P_9B"),
        pieniadze("P_10"),
        pieniadze("P_11"),
        pieniadze("P_11A"),
        tekst("P_12", 5),
    };
    return pola;
}

// Calling a layout function here builds that layout if it is not there yet; the address taken
// stays valid because the static behind it lasts until the program ends. Entries that differ only
// in letter case share one layout, so they cannot drift apart.
const std::vector<Szablon>& szablony()
{
    static const std::vector<Szablon> lista = {
        {"Rejestr", &ukladRejestru()},
        {"Pozycje", &ukladPozycji()},
        {"pozycje", &ukladPozycji()},
        {"kontrah", &ukladKontrahentow()},
        {"Towary", &ukladTowarow()},
        {"towary", &ukladTowarow()},
        {"wltext", &ukladWltExt()},
        {"JpkFA", &ukladJpkFA()},
        {"JPKVATSprzed", &ukladJPKVATSprzed()},
        {"JPKFA_FA", &ukladJPKFA_FA()},
        {"JPKFA_WI", &ukladJPKFA_WI()},
    };
    return lista;
}

// The net amounts start with NETTO_NIEP and NETTO_ZW, the reverse of ukladRejestru, so values have
// to be matched by field name and not by position. PLATNIK is 3 x 40 + 50 + 3 = 173.
const std::vector<OpisPola>& ukladEksportuRejestru()
{
    static const std::vector<OpisPola> pola = {
        tekst("NUMER", 60),        // the number as shown, never cut
        tekst("SPRZEDAWCA", 40),
        data("DATASPRZED"),
        data("DATAWYSTAW"),
        tekst("NAZWA", 122),       // three name lines and two blanks
        tekst("ADRES", 50),
        tekst("NIP", 30),
        pieniadze("NETTO_NIEP"),
        pieniadze("NETTO_ZW"),
        pieniadze("NETTO_0"),
        pieniadze("NETTO_3"),
        pieniadze("NETTO_5"),
        pieniadze("NETTO_6"),
        pieniadze("NETTO_7"),
        pieniadze("NETTO_8"),
        pieniadze("NETTO_12"),
        pieniadze("NETTO_22"),
        pieniadze("NETTO_23"),
        pieniadze("BRUTTO"),
        tekst("PLATNOSC", 15),
        pieniadze("ZAPLACONO"),
        mala("TERMIN"),
        tekst("PLATNIK", 173),     // three name lines, the address and three blanks
        tekst("WALUTA", 3),
        tekst("ZNACZNIK", 3),
    };
    return pola;
}

// Letter case counts: "wltext" is found, "WltExt" gives nullptr. The pointer belongs to the
// layout's static and must not be freed.
const std::vector<OpisPola>* ukladSzablonu(std::string_view nazwa)
{
    for (const Szablon& s : szablony())
        if (s.nazwa == nazwa) return s.uklad;
    return nullptr;
}

}  // namespace tessavo::xbase
