/*
 * Turns the current record of a table into one fixed-width text line, and writes such a line back
 * into a record being edited. Both directions walk the table's own field list in order, and the
 * line carries no names or separators, so writer and reader must agree on each width. Cutting and
 * padding happen in code page 1250, where a character is one byte; UTF-8 is used only at the
 * edges.
 */
#include "RekordLinia.h"

#include "Cp1250.h"
#include "Tabela.h"

namespace tessavo::xbase {

namespace {

std::string wPrawo(std::string_view s, size_t w)
{
    // A longer text keeps its last w characters, so the fields after it stay in place.
    if (s.size() >= w) return std::string(s.substr(s.size() - w));
    return std::string(w - s.size(), ' ') + std::string(s);
}

std::string przytnij(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

[[noreturn]] void zlaLinia(const Tabela& t, const std::string& pole)
{
    throw BladWartosci("Linia rekordu nie pasuje do tabeli " + t.sciezka().string() + " (pole " + pole + ")");
}

}  // namespace

std::string RekordDoLinii(const Tabela& t)
{
    // built in code page 1250, one byte per character, so widths are exact
    std::string linia;
    const Rekord& r = t.rekord();
    for (const OpisPola& p : t.pola()) {
        const size_t w = static_cast<size_t>(p.szerokosc);
        switch (p.typ) {
        case 'C': {
            const std::string v = kodowanie::utf8NaCp1250(r.tekst(p.nazwa));
            linia += wPrawo(przytnij(v), w);
            break;
        }
        case 'L': linia += r.logiczna(p.nazwa) ? "1" : "0"; break;
        case 'N': {
            const auto d = rozbierzLiczbe(r.surowe(p.nazwa));
            if (!d) r.uszkodzone(t.rekord().struktura().indeks(p.nazwa), "to nie jest liczba");
            const std::string calosci = (d->ujemna ? "-" : "") + (d->calosci.empty() ? std::string("0") : d->calosci);
            linia += wPrawo(calosci, w);
            if (p.miejsca > 0) {
                // The stored fraction has no trailing zeros, so it is padded before it is treated
                // as an integer: with 2 decimals "5" becomes "50", and "05" stays.
                std::string u = d->ulamek.substr(0, static_cast<size_t>(p.miejsca));
                u.resize(static_cast<size_t>(p.miejsca), '0');
                // Leading zeros go but one digit stays: "05" gives "5", and "00", where the search
                // finds nothing, gives "0".
                u.erase(0, std::min(u.find_first_not_of('0'), u.size() - 1));
                linia += wPrawo(u, static_cast<size_t>(p.miejsca));
            }
            break;
        }
        case 'D': {
            const Data d = r.data(p.nazwa);
            linia += d.pusta() ? std::string("18991230") : d.tekst();
            break;
        }
        default: break;
        }
    }
    return kodowanie::cp1250NaUtf8(linia);
}

// Fields are set one by one in the edit buffer, so a line that fails part way leaves the earlier
// ones changed until anuluj() restores them.
void LiniaDoRekordu(Tabela& t, std::string_view liniaUtf8)
{
    const std::string linia = kodowanie::utf8NaCp1250(liniaUtf8);
    size_t poz = 0;
    auto wez = [&](size_t n, const std::string& pole) {
        if (poz + n > linia.size()) zlaLinia(t, pole);
        const std::string_view s = std::string_view(linia).substr(poz, n);
        poz += n;
        return s;
    };
    for (const OpisPola& p : t.pola()) {
        const size_t w = static_cast<size_t>(p.szerokosc);
        switch (p.typ) {
        case 'C': t.ustawTekst(p.nazwa, kodowanie::cp1250NaUtf8(przytnij(wez(w, p.nazwa)))); break;
        case 'L': t.ustawLogiczna(p.nazwa, wez(1, p.nazwa) == "1"); break;
        case 'N': {
            auto c = rozbierzLiczbe(wez(w, p.nazwa));
            if (!c || !c->ulamek.empty()) zlaLinia(t, p.nazwa);
            // poz already stands past the whole part, hence poz - w. The minus is looked for in
            // the characters, since "-0" must give its sign to the fraction.
            bool ujemna = przytnij(linia.substr(poz - w, w)).starts_with('-');
            Dziesietna d;
            d.ujemna = ujemna;
            d.calosci = c->calosci;
            if (p.miejsca > 0) {
                const auto u = rozbierzLiczbe(wez(static_cast<size_t>(p.miejsca), p.nazwa));
                if (!u || u->ujemna || !u->ulamek.empty() || u->calosci.size() > static_cast<size_t>(p.miejsca))
                    zlaLinia(t, p.nazwa);
                // Puts back the leading zeros: with 2 decimals " 5" becomes "05", while "50" ends
                // as "5" below. The size check above keeps the subtraction from wrapping.
                std::string f = std::string(static_cast<size_t>(p.miejsca) - u->calosci.size(), '0') + u->calosci;
                while (!f.empty() && f.back() == '0') f.pop_back();
                d.ulamek = f;
            }
            if (d.zero()) d.ujemna = false;
            const auto tekst = formatujLiczbe(d, p.szerokosc, p.miejsca);
            if (!tekst) zlaLinia(t, p.nazwa);
            t.ustawSurowe(p.nazwa, *tekst);
            break;
        }
        case 'D': {
            const std::string_view s = wez(8, p.nazwa);
            if (s == "18991230") {
                t.ustawDate(p.nazwa, Data{});
            } else {
                const auto d = Data::zTekstu(s);
                if (!d) zlaLinia(t, p.nazwa);
                t.ustawDate(p.nazwa, *d);
            }
            break;
        }
        default: break;
        }
    }
}

}  // namespace tessavo::xbase
