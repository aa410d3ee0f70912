// The one table of the JPK forms the converters write: per form its codes,
// namespaces, which K fields each side carries, the net/tax pairs, the
// control formulas and the declaration's constants. Both the JPK_V7 and the
// JPK_VAT converters take everything form-specific from here.
#pragma once

#include <string_view>
#include <vector>

namespace tessavo::konwertery {

enum class RodzajFormularza { JpkV7M2, JpkV7K2, JpkV7M1, JpkV7K1, JpkVat3, JpkVat2, JpkFa4, JpkFa3 };

// How the root element carries its extra attribute.
enum class AtrybutKorzenia {
    Brak,             // only the form's (and definitions') namespaces
    SchemaLocation,   // xmlns:schemaLocation = definitions namespace + "StrukturyDanych_v8-0E.xsd"
    Xsi,              // xmlns:xsi = the XML Schema instance namespace
};

// A net field and the tax field beside it.
struct ParaPodatku {
    int netto;
    int podatek;
};

// A range of K numbers one side of the form carries.
struct ZakresK {
    int od = 0;
    int doK = -1;  // inclusive; empty when doK < od
    bool zawiera(int n) const { return n >= od && n <= doK; }
};

// The control sum of a side: plus the listed K, minus the others.
struct WzorKontrolny {
    std::vector<int> plus;
    std::vector<int> minus;
};

struct OpisFormularza {
    RodzajFormularza rodzaj;
    std::string_view program;       // executable name: "telmarim2"
    std::string_view kodSystemowy;  // "JPK_V7M (2)"
    std::string_view wersjaSchemy;  // "1-0E"
    std::string_view wariant;       // "2"
    std::string_view literaTytulu;  // caption letter
    std::string_view przestrzenFormularza;  // full URI of the form (tns / default)
    std::string_view przestrzenDefinicji;   // full URI of the definitions (etd)
    AtrybutKorzenia atrybut;
    bool przestrzenEtd;             // the root declares xmlns:etd
    bool jpkV7;                     // JPK_V7 (tns: prefix, GTU, flags) or JPK_VAT

    // Declaration part (JPK_V7M only).
    bool deklaracja;
    std::string_view kodDeklaracji;     // "VAT-7 (22)"
    std::string_view wersjaDeklaracji;  // "1-0E"
    std::string_view wariantDeklaracji; // "22"

    ZakresK sprzedaz;   // K numbers of sales rows
    ZakresK zakupy;     // K numbers of purchase rows (empty: no purchase records)
    std::vector<ParaPodatku> pary;  // rows: net -> tax; either written, both written
    std::vector<ParaPodatku> paryDeklaracji;  // declaration P pairs (JPK_V7M)
    WzorKontrolny podatekNalezny;   // SprzedazCtrl/PodatekNalezny from the rows
    WzorKontrolny podatekNaliczony; // ZakupCtrl/PodatekNaliczony from the rows

    // Row flags after GTU_01..GTU_13 in sales rows: element name and input field.
    struct Flaga {
        std::string_view element;
        std::string_view pole;
    };
    std::vector<Flaga> flagiSprzedazy;
    bool mppZakupu;   // purchase rows carry MPP

    int rokOd;        // earliest year the form takes (Rok / DataOd)
    int rokDo;        // latest year the definitions' types take
    int dataWierszaOd;  // row dates the form takes, YYYYMMDD inclusive
    int dataWierszaDo;
    std::vector<int> nieujemneDeklaracji;  // declaration P fields that cannot be negative
    std::vector<int> niedodatnieDeklaracji;  // ... nor positive

    // Amounts: TKwotowy of the rows and controls (digits in all, two of them
    // decimals); TKwotaC of the declaration (whole złoty, digits in all).
    int cyfryKwoty;
    int cyfryDeklaracji;

    // The schema to validate with: folder under the xsd root and main file.
    std::string_view katalogXsd;
    std::string_view plikXsd;
    // The schema's address for xsi:schemaLocation (JPK_FA); empty when not written.
    std::string_view polozenieSchematu;

    bool parujeNetto(int netto, int& podatek) const;
    bool parujePodatek(int podatek, int& netto) const;
};

const OpisFormularza& Formularz(RodzajFormularza rodzaj);
// By executable name; nullptr when unknown.
const OpisFormularza* FormularzProgramu(std::string_view program);
const std::vector<RodzajFormularza>& WszystkieFormularze();

// Whether the definitions set of the form lists the tax office code.
bool ZnanyKodUrzedu(const OpisFormularza& formularz, std::string_view kod);
// Whether the form's country list has the code (a TIN prefix: "GR" is never one).
bool ZnanyKodKraju(const OpisFormularza& formularz, std::string_view kod);

}  // namespace tessavo::konwertery
