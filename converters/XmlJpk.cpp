/*
 * Builds the XML text by appending to one string, with a stack of the open elements' names and a
 * flag for whether the innermost start tag has got its ">" yet. otworz leaves its tag unfinished,
 * so the next child or zamknij decides between ">" and "/>". With a file attached, zamknij hands
 * the string over once it has reached the piece size, and zakoncz closes what is open and hands
 * over the rest. A whole document starts with korzen; a part starts straight with elements,
 * indented from its given level, and joins another writer through wstaw.
 */
#include "XmlJpk.h"

#include <string>

namespace tessavo::konwertery {

namespace {

// Pieces of this size go to the file: few system calls, little memory.
constexpr size_t KawalekPliku = size_t(1) << 20;

// Decimal digits of v. 0 has none, so 0.50 asks for no whole digit at all in MiesciSieKwota.
int cyfryCalosci(uint64_t v)
{
    int n = 0;
    while (v) {
        ++n;
        v /= 10;
    }
    return n;
}

// Element text as libxml2 saves a text node: controls made blanks first, as
// the tree was given them.
void dopiszTekst(std::string& b, std::string_view t)
{
    // Start of the stretch not copied yet: plain text goes over in whole runs. For "a&b" the run
    // "a" is copied, the entity added, and "b" follows after the loop.
    size_t od = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        // Unsigned, because where char is signed the bytes of multi-byte UTF-8 characters are
        // negative and would pass for controls.
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c >= 0x20 && c != '&' && c != '<' && c != '>') continue;
        if (c == '\t' || c == '\n') continue;
        b.append(t.data() + od, i - od);
        od = i + 1;
        switch (c) {
        case '&': b += "&amp;"; break;
        case '<': b += "&lt;"; break;
        case '>': b += "&gt;"; break;
        case '\r': b += "&#13;"; break;
        default: b += ' '; break;
        }
    }
    b.append(t.data() + od, t.size() - od);
}

// An attribute value as libxml2 saves it.
void dopiszAtrybut(std::string& b, std::string_view t)
{
    for (const char ch : t) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Tab, LF and CR are spared here and become references below: written raw, a parser would
        // turn them into blanks when it normalises the attribute.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
        switch (c) {
        case '&': b += "&amp;"; break;
        case '<': b += "&lt;"; break;
        case '>': b += "&gt;"; break;
        case '"': b += "&quot;"; break;
        case '\n': b += "&#10;"; break;
        case '\r': b += "&#13;"; break;
        case '\t': b += "&#9;"; break;
        default: b += static_cast<char>(c); break;
        }
    }
}

}  // namespace

std::string KwotaXml(Money wartosc)
{
    return wartosc.zwykly(2, '.');
}

std::string CalkowiteXml(int64_t wartosc)
{
    return std::to_string(wartosc);
}

bool MiesciSieKwota(Money wartosc, int cyfr)
{
    // Rounding comes before counting because it can add a digit: with cyfr = 5, 999.99 has 3 whole
    // digits and fits, but 999.995 becomes 1000.00, needs 4 and does not.
    const Money z = wartosc.zaokraglij(2);
    const int64_t c = z.calosci();
    // Negated as unsigned, since the lowest int64 has no positive counterpart. The minus sign is
    // not counted as a digit.
    const uint64_t m = c < 0 ? uint64_t{0} - static_cast<uint64_t>(c) : static_cast<uint64_t>(c);
    return cyfryCalosci(m) <= cyfr - 2;
}

bool MiesciSieCalkowita(int64_t wartosc, int cyfr)
{
    const uint64_t m = wartosc < 0 ? uint64_t{0} - static_cast<uint64_t>(wartosc) : static_cast<uint64_t>(wartosc);
    return cyfryCalosci(m) <= cyfr;
}

// The prefixes go into every element name, so a part meant for wstaw has to be written with the
// same form as the writer that takes it.
ZapisXml::ZapisXml(const OpisFormularza& f, PlikWToku* plik, int poziom) : plik_(plik), poziom_(poziom)
{
    const std::string ns(f.przestrzenFormularza);
    const std::string etd(f.przestrzenDefinicji);
    // the declarations in the order the root has always carried them
    if (f.jpkV7) {
        prefiks_ = "tns:";
        prefiksEtd_ = "etd:";
        deklaracjeNs_ = " xmlns:etd=\"" + etd + "\" xmlns:tns=\"" + ns + "\"";
    } else {
        // With no definitions namespace the prefix is empty and tekstEtd falls into the default
        // namespace, the form's own.
        prefiksEtd_ = f.przestrzenEtd ? "etd:" : "";
        deklaracjeNs_ = " xmlns=\"" + ns + "\"";
        if (f.przestrzenEtd) deklaracjeNs_ += " xmlns:etd=\"" + etd + "\"";
    }
    if (f.atrybut == AtrybutKorzenia::SchemaLocation)
        deklaracjeNs_ += " xmlns:schemaLocation=\"" + etd + "StrukturyDanych_v8-0E.xsd\"";
    else if (f.atrybut == AtrybutKorzenia::Xsi)
        deklaracjeNs_ += " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
}

// Adds neither indentation nor the end of an earlier tag, so it has to come before any other
// output of the writer.
void ZapisXml::korzen(std::initializer_list<Atrybut> a)
{
    bufor_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    bufor_ += prefiks_;
    bufor_ += "JPK";
    bufor_ += deklaracjeNs_;
    atrybuty(a);
    otwarte_.push_back(prefiks_ + "JPK");
    dzieci_ = false;
}

void ZapisXml::wciecie()
{
    // The first child ends the parent's start tag. The indentation counts the open elements: with
    // poziom_ 0 and two of them open, the child gets 4 blanks.
    if (!dzieci_) bufor_ += ">\n";
    dzieci_ = true;
    bufor_.append(static_cast<size_t>(2 * (poziom_ + static_cast<int>(otwarte_.size()))), ' ');
}

// Only the values are escaped; the names must already be valid XML names.
void ZapisXml::atrybuty(std::initializer_list<Atrybut> atrybuty)
{
    for (const auto& a : atrybuty) {
        bufor_ += ' ';
        bufor_ += a.nazwa;
        bufor_ += "=\"";
        dopiszAtrybut(bufor_, a.wartosc);
        bufor_ += '"';
    }
}

void ZapisXml::otworz(std::string_view nazwa, std::initializer_list<Atrybut> a)
{
    // Runs before the name is pushed, so the tag is indented as a child of the element open until
    // now.
    wciecie();
    bufor_ += '<';
    otwarte_.push_back(prefiks_ + std::string(nazwa));
    bufor_ += otwarte_.back();
    atrybuty(a);
    dzieci_ = false;
}

void ZapisXml::zamknij()
{
    if (otwarte_.empty()) return;
    // No child came, so the start tag still lacks its end and becomes the whole element.
    if (!dzieci_) {
        bufor_ += "/>\n";
    } else {
        // The element is still on the stack, hence the 1 taken off: the end tag lines up with its
        // start tag.
        bufor_.append(static_cast<size_t>(2 * (poziom_ + static_cast<int>(otwarte_.size()) - 1)), ' ');
        bufor_ += "</";
        bufor_ += otwarte_.back();
        bufor_ += ">\n";
    }
    otwarte_.pop_back();
    // For the parent this element was a child, so the parent closes with an end tag of its own.
    dzieci_ = true;
    // The size is looked at when an element closes; tekst only appends, so a long run of text
    // elements stays in memory until the next zamknij.
    if (bufor_.size() >= KawalekPliku) oddaj();
}

void ZapisXml::element(std::string_view prefiks, std::string_view nazwa, std::string_view tekst,
                       std::initializer_list<Atrybut> a)
{
    // The element is finished within this call, so it is not pushed, and the flag stays as wciecie
    // set it.
    wciecie();
    bufor_ += '<';
    bufor_ += prefiks;
    bufor_ += nazwa;
    atrybuty(a);
    bufor_ += '>';
    dopiszTekst(bufor_, tekst);
    bufor_ += "</";
    bufor_ += prefiks;
    bufor_ += nazwa;
    bufor_ += ">\n";
}

void ZapisXml::tekst(std::string_view nazwa, std::string_view tekst, std::initializer_list<Atrybut> a)
{
    element(prefiks_, nazwa, tekst, a);
}

void ZapisXml::tekstEtd(std::string_view nazwa, std::string_view tekst)
{
    element(prefiksEtd_, nazwa, tekst, {});
}

void ZapisXml::kontrola(std::string_view nazwa, std::string_view elementLiczby, int64_t liczba,
                        std::string_view elementSumy, Money suma)
{
    otworz(nazwa);
    tekst(elementLiczby, std::to_string(liczba));
    tekst(elementSumy, KwotaXml(suma));
    zamknij();
}

void ZapisXml::wstaw(std::string_view czesc)
{
    // Returns before the parent's start tag is ended, so a parent given only empty parts still
    // closes as "/>".
    if (czesc.empty()) return;
    if (!dzieci_) bufor_ += ">\n";
    dzieci_ = true;
    if (!plik_) {
        bufor_ += czesc;
        return;
    }
    // The buffer goes out first to keep the order of the text; the part then follows without being
    // copied into it. It is taken as it stands, neither escaped nor indented anew, so its writer
    // needs the level it will have here.
    oddaj();
    plik_->pisz(czesc);
}

// Needed as the last call when a file is attached: the text gathered since the last hand-over
// would otherwise stay in the buffer, as no destructor passes it on.
void ZapisXml::zakoncz()
{
    while (!otwarte_.empty()) zamknij();
    oddaj();
}

void ZapisXml::oddaj()
{
    // Without a file nothing is emptied, whatever the size, and the whole text remains for
    // tekst().
    if (!plik_) return;
    plik_->pisz(bufor_);
    bufor_.clear();
}

}  // namespace tessavo::konwertery
