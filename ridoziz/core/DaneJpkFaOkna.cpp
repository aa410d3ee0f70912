/*
 * Keeps the rules behind the two-part window of JPK_FA data: the table of goods and procedure
 * codes, the conversions between stored texts and values, and the checks and results of both
 * forms. In each form Sprawdz tells what is wrong with the entered data and Wynik returns a
 * cleaned copy, leaving the form's own data as it was. The two must agree on which fields count: a
 * text that Wynik drops is not checked for length. Errors carry the name of the field concerned
 * besides the message.
 */
#include "DaneJpkFaOkna.h"

namespace {

// Short names that keep the rows of kKody readable; each row ends with the panel its code belongs
// to.
constexpr PanelGTU T = PanelGTU::Towary;
constexpr PanelGTU P = PanelGTU::Procedury;
// Used for SW, EE and MPP, which keep their rows so that the places of the codes after them do not
// move.
constexpr PanelGTU N = PanelGTU::Nieaktualne;

// Each row holds the code, a caption that is often cut short, the full description and the panel.
// A flag text has as many places as this table and carries no code names, so the order matters:
// GTU_01 is at index 0, SW at 13, IED at 27. Inserting or moving a row would give the later places
// another meaning. Too many rows do not compile, but too few would leave empty ones at the end
// without an error.
const std::array<KodGTU, LiczbaKodowGTU> kKody = {{
    {"GTU_01", "GTU_01. Dostawa napojów alkoholowych - alkoholu etylowego, piwa, wina., napojów fermentowa ...",
     "Dostawa napojów alkoholowych - alkoholu etylowego, piwa, wina, napojów fermentowanych i wyrobów pośrednich, "
     "w rozumieniu przepisów o podatku akcyzowym.",
     T},
    {"GTU_02", "GTU_02. Dostawa towarów, o których mowa w.art. 103 ust. 5aa ustawy.",
     "Dostawa towarów, o których mowa w art. 103 ust. 5aa ustawy.", T},
    {"GTU_03", "GTU_03. Dostawa oleju opałowego w rozumieniu przepisów o podatku akcyzowym oraz olejów ...",
     "Dostawa oleju opałowego w rozumieniu przepisów o podatku akcyzowym oraz olejów smarowych, pozostałych olejów "
     "o kodach CN od 2710 19 71 do 2710 19 99, z wyłączeniem wyrobów o kodzie CN 2710 19 85 (oleje białe, parafina "
     "ciekła) oraz smarów plastycznych zaliczanych do kodu CN 2710 19 99, olejów smarowych o kodzie CN 2710 20 90, "
     "preparatów smarowych objętych pozycją CN 3403, z wyłączeniem smarów plastycznych objętych tą pozycją.",
     T},
    {"GTU_04", "GTU_04. Dostawa wyrobów tytoniowych, suszu tytoniowego, płynu do papierosów elektronicznych...",
     "Dostawa wyrobów tytoniowych, suszu tytoniowego, płynu do papierosów elektronicznych i wyrobów nowatorskich, "
     "w rozumieniu przepisów o podatku akcyzowym.",
     T},
    {"GTU_05", "GTU_05. Dostawa odpadów - wyłącznie określonych w poz. 79-91 załącznika nr 15 do ustawy.",
     "Dostawa odpadów - wyłącznie określonych w poz. 79-91 załącznika nr 15 do ustawy.", T},
    {"GTU_06", "GTU_06. Dostawa urządzeń elektronicznych oraz części i materiałów do nich, wyłącznie określon...",
     "Dostawa urządzeń elektronicznych oraz części i materiałów do nich, wyłącznie określonych w poz. 7-9, 59-63, "
     "65, 66, 69 i 94-96 załącznika nr 15 do ustawy.",
     T},
    {"GTU_07", "GTU_07. Dostawa pojazdów oraz części samochodowych o kodach wyłącznie CN 8701 - 8708  ...",
     "Dostawa pojazdów oraz części samochodowych o kodach wyłącznie CN 8701 - 8708 oraz CN 8708 10.", T},
    {"GTU_08", "GTU_08. Dostawa metali szlachetnych oraz nieszlachetnych - wyłącznie określonych w poz. 1-3  ...",
     "Dostawa metali szlachetnych oraz nieszlachetnych - wyłącznie określonych w poz. 1-3 załącznika nr 12 do "
     "ustawy oraz w poz. 12-25, 33-40, 45, 46, 56 i 78 załącznika nr 15 do ustawy.",
     T},
    {"GTU_09", "GTU_09. Dostawa leków oraz wyrobów medycznych - produktów leczniczych, środków spożyw ...",
     "Dostawa leków oraz wyrobów medycznych - produktów leczniczych, środków spożywczych specjalnego przeznaczenia "
     "żywieniowego oraz wyrobów medycznych, objętych obowiązkiem zgłoszenia, o którym mowa w art. 37av ust. 1 "
     "ustawy z dnia 6 września 2001 r. - Prawo farmaceutyczne.",
     T},
    {"GTU_10", "GTU_10. Dostawa budynków, budowli i gruntów.", "Dostawa budynków, budowli i gruntów.", T},
    {"GTU_11", "GTU_11. Świadczenie usług w zakresie przenoszenia uprawnień do emisji gazów cieplarnianych, ...",
     "Świadczenie usług w zakresie przenoszenia uprawnień do emisji gazów cieplarnianych, o których mowa w ustawie "
     "z dnia 12 czerwca 2015 r. o systemie handlu uprawnieniami do emisji gazów cieplarnianych.",
     T},
    {"GTU_12", "GTU_12. Świadczenie usług o charakterze niematerialnym - wyłącznie: doradczych, księgowych ...",
     "Świadczenie usług o charakterze niematerialnym - wyłącznie: doradczych, księgowych, prawnych, "
     "zarządczych, szkoleniowych, marketingowych, firm centralnych (head offices), reklamowych, badania rynku "
     "i opinii publicznej, w zakresie badań naukowych i prac rozwojowych.",
     T},
    {"GTU_13", "GTU_13. Świadczenie usług transportowych i gospodarki magazynowej - Sekcja H PKWiU 2015...",
     "Świadczenie usług transportowych i gospodarki magazynowej - Sekcja H PKWiU 2015 symbol ex 49.4, ex 52.1.", T},
    {"SW", "SW. Dostawa w ramach sprzedaży wysyłkowej z terytorium kraju, o której mowa w art. 23 ustawy.",
     "Dostawa w ramach sprzedaży wysyłkowej z terytorium kraju, o której mowa w art. 23 ustawy.", N},
    {"EE", "EE. Świadczenie usług telekomunikacyjnych, nadawczych i elektronicznych, o których mowa...",
     "Świadczenie usług telekomunikacyjnych, nadawczych i elektronicznych, o których mowa w art. 28k ustawy.", N},
    {"TP", "TP. Istniejące powiązania między nabywcą a dokonującym dostawy towarów lub usługodawcą ...",
     "Istniejące powiązania między nabywcą a dokonującym dostawy towarów lub usługodawcą, o których mowa "
     "w art. 32 ust. 2 pkt 1 ustawy.",
     P},
    {"TT_WNT",
     "TT_WNT. Wewnątrzwspólnotowe nabycie towarów dokonane przez drugiego w kolejności podatnika VAT w ramach "
     "transakcji trójstronnej w procedurze uproszczonej, o której mowa w dziale XII rozdział 8 ustawy.",
     "Wewnątrzwspólnotowe nabycie towarów dokonane przez drugiego w kolejności podatnika VAT w ramach transakcji "
     "trójstronnej w procedurze uproszczonej, o której mowa w dziale XII rozdział 8 ustawy.",
     P},
    {"TT_D", "TT_D. Dostawa towarów poza terytorium kraju dokonana przez drugiego w kolejności podatnika VAT ...",
     "Dostawa towarów poza terytorium kraju dokonana przez drugiego w kolejności podatnika VAT w ramach "
     "transakcji trójstronnej w procedurze uproszczonej, o której mowa w dziale XII rozdział 8 ustawy.",
     P},
    {"MR_T", "MR_T. Świadczenie usług turystyki opodatkowane na zasadach marży zgodnie z art. 119 ustawy.",
     "Świadczenie usług turystyki opodatkowane na zasadach marży zgodnie z art. 119 ustawy.", P},
    {"MR_UZ", "MR_UZ. Dostawa towarów używanych, dzieł sztuki, przedmiotów kolekcjonerskich i antyków ...",
     "Dostawa towarów używanych, dzieł sztuki, przedmiotów kolekcjonerskich i antyków, opodatkowana na zasadach "
     "marży zgodnie z art. 120 ustawy.",
     P},
    {"I_42", "I_42. Wewnątrzwspólnotowa dostawa towarów następująca po imporcie tych towarów w ramach ...",
     "Wewnątrzwspólnotowa dostawa towarów następująca po imporcie tych towarów w ramach procedury celnej 42 "
     "(import).",
     P},
    {"I_63", "I_63. Wewnątrzwspólnotowa dostawa towarów następująca po imporcie tych towarów w ramach ...",
     "Wewnątrzwspólnotowa dostawa towarów następująca po imporcie tych towarów w ramach procedury celnej 63 "
     "(import).",
     P},
    {"B_SPV", "B_SPV. Transfer bonu jednego przeznaczenia dokonany przez podatnika działającego we własnym ...",
     "Transfer bonu jednego przeznaczenia dokonany przez podatnika działającego we własnym imieniu, "
     "opodatkowany zgodnie z art. 8a ust. 1 ustawy.",
     P},
    {"B_SPV_DOSTAWA", "B_SPV_DOSTAWA. Dostawa towarów oraz świadczenie usług, których dotyczy bon jednego przezn",
     "Dostawa towarów oraz świadczenie usług, których dotyczy bon jednego przeznaczenia na rzecz podatnika, "
     "który wyemitował bon zgodnie z art. 8a ust. 4 ustawy.",
     P},
    {"B_MPV_PROWIZJA", "B_MPV_PROWIZJA. Świadczenie usług pośrednictwa oraz innych usług dotyczących transferu bonu ",
     "Świadczenie usług pośrednictwa oraz innych usług dotyczących transferu bonu różnego przeznaczenia, "
     "opodatkowane zgodnie z art. 8b ust. 2 ustawy.",
     P},
    {"MPP", "MPP. Transakcja objęta obowiązkiem stosowania mechanizmu podzielonej płatności.",
     "Transakcja objęta obowiązkiem stosowania mechanizmu podzielonej płatności.", N},
    {"WSTO_EE", "WSTO_EE. Wewnątrzwspólnotowa sprzedaż na odległość towarów, które w momencie rozpoczęcia",
     "Wewnątrzwspólnotowa sprzedaż na odległość towarów, które w momencie rozpoczęcia ich wysyłki lub transportu "
     "znajdują się na terytorium kraju, oraz świadczenie usług telekomunikacyjnych, nadawczych i elektronicznych, "
     "o których mowa w art. 28k ustawy, na rzecz podmiotów niebędących podatnikami.",
     P},
    {"IED", "IED. Obejmuje podmioty, które ułatwiają korzystanie z interfejsu elektronicznego (IE)",
     "Dostawa towarów, o której mowa w art. 7a ust. 1 i 2 ustawy, dokonana przez podatnika ułatwiającego tę "
     "dostawę przy użyciu interfejsu elektronicznego.",
     P},
}};

// A text of spaces alone counts as not filled in. The length check below does not trim, so there
// the same spaces are counted.
bool Puste(const QString& t) { return t.trimmed().isEmpty(); }

// " BŁĄD !" body for a text longer than its field takes.
std::optional<BladJpkFa> ZaDlugi(const QString& tekst, int maks, const QString& nazwa, const QString& pole)
{
    // A text of exactly maks characters passes, one more is refused. QString counts UTF-16 units,
    // so a character outside the basic plane takes two places; Polish letters take one.
    if (tekst.size() <= maks) return std::nullopt;
    // The placeholders take the name, the limit and the entered length in that order, so the user
    // sees how much has to go.
    return BladJpkFa{QStringLiteral("Pole %1 może mieć najwyżej %2 znaków (wprowadzono %3). Proszę je skrócić.")
                         .arg(nazwa)
                         .arg(maks)
                         .arg(tekst.size()),
                     pole};
}

}  // namespace

// Returns a reference to the constant table, which lives as long as the program, so callers may
// keep pointers to its rows.
const std::array<KodGTU, LiczbaKodowGTU>& TabelaKodowGTU() { return kKody; }

// Reads one character for each place, and only '1' means set; a space or any other sign is not.
// "101" sets places 0 and 2.
std::array<bool, LiczbaKodowGTU> FlagiGTU(const QString& kody)
{
    // The braces start all flags as false. This is needed because the loop stops at the shorter of
    // the two lengths: places missing from a short or empty text stay false, and characters past
    // the last place are ignored.
    std::array<bool, LiczbaKodowGTU> f{};
    for (int i = 0; i < LiczbaKodowGTU && i < kody.size(); ++i) f[i] = kody.at(i) == u'1';
    return f;
}

// The reverse of FlagiGTU, always of full length. "101" read and written back therefore becomes
// "101" followed by zeros up to LiczbaKodowGTU.
QString TekstFlagGTU(const std::array<bool, LiczbaKodowGTU>& flagi)
{
    QString t;
    t.reserve(LiczbaKodowGTU);
    for (bool b : flagi) t += b ? u'1' : u'0';
    return t;
}

// The day number counted from 30 December 1899, as in OLE dates: 1 January 1900 gives 2. Earlier
// days give negative numbers. An invalid date gives 0, the same as the base day itself.
int NumerDnia(const QDate& d)
{
    if (!d.isValid()) return 0;
    return static_cast<int>(QDate(1899, 12, 30).daysTo(d));
}

// Day 25000 is 11 June 1968, so dates from 12 June 1968 on count as set. Invalid dates, with
// number 0, and very old ones count as not set.
bool DataUstawiona(const QDate& d) { return NumerDnia(d) > 25000; }

// A valid date that stands for "none": its day number is 2, far below the limit in DataUstawiona.
// Unlike a null QDate it can be shown and compared like any other.
QDate DataNieustawiona() { return QDate(1900, 1, 1); }

// The part before the colon is the code that KodRodzajuZOpisu cuts out. The words ZAL and KOREKTA
// in capitals are also what PanelZaliczki and PanelKorekty search for, so a change of wording here
// must keep them.
QStringList OpisyRodzajowRidoziz()
{
    return {QStringLiteral("VAT: podstawowa"), QStringLiteral("KOREKTA: korygująca"),
            QStringLiteral("ZAL: otrzymanie zaliczki oraz faktura końcowa")};
}

// "KOREKTA: korygująca" gives "KOREKTA". A text with no colon comes back unchanged, so a bare code
// may be passed as well, and a second call does no harm.
QString KodRodzajuZOpisu(const QString& opis)
{
    const qsizetype i = opis.indexOf(u':');
    return i < 0 ? opis : opis.left(i);
}

// Builds a bare file name without a folder; placing it is left to the caller.
QString PlikOstatnichWartosci(const QString& pole) { return pole + QStringLiteral(".txt"); }

// ---- part 1 -------------------------------------------------------------------

bool FormularzJpkFaCzesc1::PanelZaliczki() const { return d_.RodzajRidoziz.contains(u"ZAL"); }
// The search minds the letter case and works on the whole description as well as on the bare code.
// None of the offered descriptions contains both words, so the two panels exclude each other for
// them.
bool FormularzJpkFaCzesc1::PanelKorekty() const { return d_.RodzajRidoziz.contains(u"KOREKTA"); }

// Returns the first error found, or nothing when the data may be accepted. Missing data is looked
// for before lengths, so a user with both problems hears about the missing field first.
std::optional<BladJpkFa> FormularzJpkFaCzesc1::Sprawdz() const
{
    // The defaults are a pattern for later documents, so nothing is required of them.
    if (!domyslne_) {
        if (PanelKorekty() && Puste(d_.PrzyczynaKorekty))
            return BladJpkFa{QStringLiteral("Proszę uzupełnić dane: PRZYCZYNA KOREKTY"), QStringLiteral("cbPrzyczyna")};
        if (PanelKorekty() && Puste(d_.NrFaKorygowanej))
            return BladJpkFa{QStringLiteral("Proszę uzupełnić dane: NUMER KORYGOWANEJ RIDOZIZ"),
                             QStringLiteral("edtNrFaKorygowanej")};
        // One of the two values is enough: a mileage with no hours passes, and so does the
        // reverse. Only when both are blank is the user asked to fill one in or to remove the
        // date.
        if (PolaP22() && Puste(d_.P_22B) && Puste(d_.P_22C))
            return BladJpkFa{QStringLiteral("Proszę uzupełnić dane: PRZEBIEG POJAZDU\r\nlub LICZBA GODZIN UŻYWANIA lub\r\n"
                                            "usunąć (krzyżykiem) DATĘ DOPUSZCZENIA\r\nŚRODKA TRANSPORTU DO UŻYTKU."),
                             QStringLiteral("edtP_22B")};
    }
    // only what OK returns is checked: a text that would be dropped cannot be refused
    if (PanelKorekty() && !domyslne_) {
        // The three correction texts have limits of their own, and the first one exceeded ends the
        // check.
        if (auto b = ZaDlugi(d_.PrzyczynaKorekty, MaksPrzyczynaKorekty, QStringLiteral("PRZYCZYNA KOREKTY"),
                             QStringLiteral("cbPrzyczyna")))
            return b;
        if (auto b = ZaDlugi(d_.NrFaKorygowanej, MaksNrFaKorygowanej, QStringLiteral("NUMER KORYGOWANEJ RIDOZIZ"),
                             QStringLiteral("edtNrFaKorygowanej")))
            return b;
        if (auto b = ZaDlugi(d_.OkresFaKorygowanej, MaksOkresFaKorygowanej,
                             QStringLiteral("OKRES KORYGOWANEJ RIDOZIZ"), QStringLiteral("edtOkresFaKorygowanej")))
            return b;
    }
    // Not tied to domyslne_, because Wynik keeps these two texts for the defaults as well.
    if (PolaP22()) {
        if (auto b = ZaDlugi(d_.P_22B, MaksP_22BC, QStringLiteral("PRZEBIEG POJAZDU"), QStringLiteral("edtP_22B")))
            return b;
        if (auto b = ZaDlugi(d_.P_22C, MaksP_22BC, QStringLiteral("LICZBA GODZIN UŻYWANIA"),
                             QStringLiteral("edtP_22C")))
            return b;
    }
    return std::nullopt;
}

// Works on a copy, so the form can go on being edited after the result has been taken. Fields of
// panels that do not apply are emptied; this way a correction reason typed before the kind was
// changed does not get out.
DaneJpkFaCzesc1 FormularzJpkFaCzesc1::Wynik() const
{
    DaneJpkFaCzesc1 w = d_;
    // The copy gets the bare code, while the panel tests below still read the full description in
    // d_.
    w.RodzajRidoziz = KodRodzajuZOpisu(d_.RodzajRidoziz);
    // the defaults hold no correction or advance data
    if (!PanelKorekty() || domyslne_) {
        w.PrzyczynaKorekty.clear();
        w.NrFaKorygowanej.clear();
        w.OkresFaKorygowanej.clear();
    }
    // Advance amounts survive only for an advance document that is not the defaults; otherwise
    // both are reset to their initial values.
    if (!PanelZaliczki() || domyslne_) {
        w.ZALZaplata = {};
        w.ZALPodatek = {};
    }
    // Without the P_22 fields in use, mileage and hours left over from earlier typing are dropped.
    if (!PolaP22()) {
        w.P_22B.clear();
        w.P_22C.clear();
    }
    return w;
}

// ---- part 2 -------------------------------------------------------------------

std::vector<BladJpkFa> FormularzJpkFaCzesc2::Sprawdz() const
{
    // Unlike part 1, every error is gathered, so the window can tell them together. An empty list
    // means the data may be accepted.
    std::vector<BladJpkFa> b;
    if (!domyslne_) {
        // A ticked group needs at least one of its texts: P_19 with only P_19B filled passes, with
        // all three blank it gives one error. The error names the first field of the group. The
        // groups below follow the same rule.
        if (d_.P_19 && Puste(d_.P_19A) && Puste(d_.P_19B) && Puste(d_.P_19C))
            b.push_back({QStringLiteral("Proszę uzupełnić pola dotyczące zwolnień"), QStringLiteral("cbP_19A")});
        if (d_.P_21 && Puste(d_.P_21A) && Puste(d_.P_21B) && Puste(d_.P_21C))
            b.push_back(
                {QStringLiteral("Proszę uzupełnić pola dotyczące przedstawiciela podatkowego"), QStringLiteral("cbP_21A")});
        if (d_.P_20 && Puste(d_.P_20A) && Puste(d_.P_20B))
            b.push_back({QStringLiteral("Proszę uzupełnić pola dotyczące organu egzekucyjnego lub komornika"),
                         QStringLiteral("cbP_20A")});
        // This group has a single text, so that one must be filled.
        if (d_.P_106E_3 && Puste(d_.P_106E_3A))
            b.push_back({QStringLiteral("Proszę uzupełnić pole rodzaju procedury marży"), QStringLiteral("cbP_106E_3A")});
    }
    // Checks one text against the common limit. The texts of an unticked group are skipped, since
    // Wynik empties them. The short name serves twice: "P_19A" appears in the message, and with
    // "cb" in front it becomes the field name "cbP_19A".
    const auto limit = [&](bool grupa, const QString& tekst, const char* nazwa) {
        if (!grupa) return;
        const QString n = QString::fromLatin1(nazwa);
        if (auto z = ZaDlugi(tekst, MaksTekstuCzesci2, n, QStringLiteral("cb") + n)) b.push_back(*z);
    };
    // These checks run for the defaults too, because Wynik in this part does not look at domyslne_
    // and would return the texts. Each one is checked on its own, so three long texts in one group
    // give three errors. A new text field needs a line here and a matching clear in Wynik.
    limit(d_.P_19, d_.P_19A, "P_19A");
    limit(d_.P_19, d_.P_19B, "P_19B");
    limit(d_.P_19, d_.P_19C, "P_19C");
    limit(d_.P_20, d_.P_20A, "P_20A");
    limit(d_.P_20, d_.P_20B, "P_20B");
    limit(d_.P_21, d_.P_21A, "P_21A");
    limit(d_.P_21, d_.P_21B, "P_21B");
    limit(d_.P_21, d_.P_21C, "P_21C");
    limit(d_.P_106E_3, d_.P_106E_3A, "P_106E_3A");
    return b;
}

// Returns a copy in which an unticked group has no texts, whatever was typed before the tick was
// removed. The form's own data keeps them, so ticking the group again can bring them back.
DaneJpkFaCzesc2 FormularzJpkFaCzesc2::Wynik() const
{
    DaneJpkFaCzesc2 w = d_;
    // The commas join the clears into one statement, so all of them depend on the condition; with
    // semicolons only the first would.
    if (!w.P_19) w.P_19A.clear(), w.P_19B.clear(), w.P_19C.clear();
    if (!w.P_20) w.P_20A.clear(), w.P_20B.clear();
    if (!w.P_21) w.P_21A.clear(), w.P_21B.clear(), w.P_21C.clear();
    if (!w.P_106E_3) w.P_106E_3A.clear();
    // The result never has both marks set: when P_106E_3 is ticked, it wins and P_106E_2 is
    // switched off. With P_106E_3 off, P_106E_2 stays as entered.
    if (w.P_106E_3) w.P_106E_2 = false;
    return w;
}
