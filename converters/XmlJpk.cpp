#include "XmlJpk.h"

#include "Pliki.h"

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <string>

namespace tessavo::konwertery {

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// C0 controls other than tab, LF and CR cannot stand in XML 1.0 text; the
// input tables can hold them, so they become blanks.
std::string tekstXml(std::string_view t)
{
    std::string s(t);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
    return s;
}

int cyfryCalosci(uint64_t v)
{
    int n = 0;
    while (v) {
        ++n;
        v /= 10;
    }
    return n;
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
    const Money z = wartosc.zaokraglij(2);
    const int64_t c = z.calosci();
    const uint64_t m = c < 0 ? uint64_t{0} - static_cast<uint64_t>(c) : static_cast<uint64_t>(c);
    return cyfryCalosci(m) <= cyfr - 2;
}

bool MiesciSieCalkowita(int64_t wartosc, int cyfr)
{
    const uint64_t m = wartosc < 0 ? uint64_t{0} - static_cast<uint64_t>(wartosc) : static_cast<uint64_t>(wartosc);
    return cyfryCalosci(m) <= cyfr;
}

DokumentJpk::DokumentJpk(const OpisFormularza& formularz) : f_(formularz)
{
    doc_ = xmlNewDoc(X("1.0"));
    korzen_ = xmlNewNode(nullptr, X("JPK"));
    xmlDocSetRootElement(doc_, korzen_);
    const std::string ns(f_.przestrzenFormularza);
    const std::string etd(f_.przestrzenDefinicji);
    if (f_.jpkV7) {
        etd_ = xmlNewNs(korzen_, X(etd.c_str()), X("etd"));
        ns_ = xmlNewNs(korzen_, X(ns.c_str()), X("tns"));
    } else {
        ns_ = xmlNewNs(korzen_, X(ns.c_str()), nullptr);
        if (f_.przestrzenEtd) etd_ = xmlNewNs(korzen_, X(etd.c_str()), X("etd"));
    }
    if (f_.atrybut == AtrybutKorzenia::SchemaLocation) {
        const std::string sl = etd + "StrukturyDanych_v8-0E.xsd";
        xmlNewNs(korzen_, X(sl.c_str()), X("schemaLocation"));
    } else if (f_.atrybut == AtrybutKorzenia::Xsi) {
        xmlNewNs(korzen_, X("http://www.w3.org/2001/XMLSchema-instance"), X("xsi"));
    }
    xmlSetNs(korzen_, ns_);
}

DokumentJpk::~DokumentJpk()
{
    if (doc_) xmlFreeDoc(doc_);
}

xmlNode* DokumentJpk::dodaj(xmlNode* rodzic, std::string_view nazwa, std::string_view tekst, bool zTekstem)
{
    const std::string n(nazwa);
    if (!zTekstem) return xmlNewChild(rodzic, ns_, X(n.c_str()), nullptr);
    const std::string t = tekstXml(tekst);
    return xmlNewTextChild(rodzic, ns_, X(n.c_str()), X(t.c_str()));
}

xmlNode* DokumentJpk::dodajEtd(xmlNode* rodzic, std::string_view nazwa, std::string_view tekst)
{
    const std::string n(nazwa);
    const std::string t = tekstXml(tekst);
    return xmlNewTextChild(rodzic, etd_ ? etd_ : ns_, X(n.c_str()), X(t.c_str()));
}

void DokumentJpk::atrybut(xmlNode* wezel, std::string_view nazwa, std::string_view wartosc)
{
    const std::string n(nazwa);
    const std::string w = tekstXml(wartosc);
    xmlNewProp(wezel, X(n.c_str()), X(w.c_str()));
}

void DokumentJpk::przeniesNaKoniec(xmlNode* wezel)
{
    xmlNode* rodzic = wezel->parent;
    xmlUnlinkNode(wezel);
    xmlAddChild(rodzic, wezel);
}

std::string DokumentJpk::tekst() const
{
    xmlChar* bufor = nullptr;
    int dlugosc = 0;
    xmlDocDumpFormatMemoryEnc(doc_, &bufor, &dlugosc, "UTF-8", 1);
    if (!bufor) throw BladKonwersji("Nie można utworzyć dokumentu XML.");
    std::string s(reinterpret_cast<const char*>(bufor), static_cast<size_t>(dlugosc));
    xmlFree(bufor);
    return s;
}

void DokumentJpk::zapisz(const fs::path& plik) const
{
    ZapiszPlikAtomowo(plik, tekst());
}

void ZapiszPlikAtomowo(const fs::path& plik, std::string_view tresc)
{
    try {
        pliki::zapiszAtomowo(plik, tresc);
    } catch (const std::exception& e) {
        throw BladKonwersji(e.what());
    }
}

}  // namespace tessavo::konwertery
