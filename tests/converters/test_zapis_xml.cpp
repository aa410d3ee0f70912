// The converters' XML stream against libxml2's save of the same tree, byte for
// byte; and the files of one run put in place together or not at all.
#include "Formularze.h"
#include "PlikWToku.h"
#include "TymczasowyKatalog.h"
#include "XmlJpk.h"

#include <gtest/gtest.h>

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <chrono>
#include <fstream>
#include <sstream>

using namespace tessavo::konwertery;

namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// What the converters have always given the tree: controls made blanks.
std::string bezKontrolnych(std::string s)
{
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
    return s;
}

// The same document built as a libxml2 tree and saved indented, as UTF-8.
class Drzewo {
public:
    explicit Drzewo(const OpisFormularza& f)
    {
        doc_ = xmlNewDoc(X("1.0"));
        korzen_ = xmlNewNode(nullptr, X("JPK"));
        xmlDocSetRootElement(doc_, korzen_);
        const std::string ns(f.przestrzenFormularza), etd(f.przestrzenDefinicji);
        if (f.jpkV7) {
            etd_ = xmlNewNs(korzen_, X(etd), X("etd"));
            ns_ = xmlNewNs(korzen_, X(ns), X("tns"));
        } else {
            ns_ = xmlNewNs(korzen_, X(ns), nullptr);
            if (f.przestrzenEtd) etd_ = xmlNewNs(korzen_, X(etd), X("etd"));
        }
        if (f.atrybut == AtrybutKorzenia::SchemaLocation)
            xmlNewNs(korzen_, X(etd + "StrukturyDanych_v8-0E.xsd"), X("schemaLocation"));
        else if (f.atrybut == AtrybutKorzenia::Xsi)
            xmlNewNs(korzen_, X("http://www.w3.org/2001/XMLSchema-instance"), X("xsi"));
        xmlSetNs(korzen_, ns_);
    }
    ~Drzewo() { xmlFreeDoc(doc_); }
    xmlNode* korzen() const { return korzen_; }
    xmlNode* dodaj(xmlNode* r, const std::string& n) { return xmlNewChild(r, ns_, X(n), nullptr); }
    xmlNode* tekst(xmlNode* r, const std::string& n, const std::string& t, bool etd = false)
    {
        return xmlNewTextChild(r, etd && etd_ ? etd_ : ns_, X(n), X(bezKontrolnych(t)));
    }
    void atrybut(xmlNode* w, const std::string& n, const std::string& v) { xmlNewProp(w, X(n), X(bezKontrolnych(v))); }
    std::string zapis() const
    {
        xmlChar* b = nullptr;
        int n = 0;
        xmlDocDumpFormatMemoryEnc(doc_, &b, &n, "UTF-8", 1);
        std::string s(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
        xmlFree(b);
        return s;
    }

private:
    xmlDoc* doc_;
    xmlNode* korzen_;
    xmlNs* ns_ = nullptr;
    xmlNs* etd_ = nullptr;
};

const std::vector<std::string>& teksty()
{
    static const std::vector<std::string> t = {
        "Zażółć gęślą jaźń", "A & B <c> > \"q\" 'a'", "wiersz\r\ndrugi\ttab", std::string("\x01\x1f|\x7f", 4),
        "", " blanki na brzegach ", "&amp; już", "€ ß ÿ", "zły \xC3\x28 bajt"};
    return t;
}

}  // namespace

TEST(ZapisXml, TakiSamJakZapisDrzewaLibxml2)
{
    for (auto r : {RodzajFormularza::JpkV7M2, RodzajFormularza::JpkV7K1, RodzajFormularza::JpkVat3,
                   RodzajFormularza::JpkVat2, RodzajFormularza::JpkFa4, RodzajFormularza::JpkFa3}) {
        const OpisFormularza& f = Formularz(r);
        SCOPED_TRACE(f.kodSystemowy);
        Drzewo d(f);
        ZapisXml z(f);
        const std::string polozenie = "adres \"schematu\" <a&b>\t\n";
        d.atrybut(d.korzen(), "xsi:schemaLocation", polozenie);
        z.korzen({{"xsi:schemaLocation", polozenie}});

        xmlNode* nag = d.dodaj(d.korzen(), "Naglowek");
        z.otworz("Naglowek");
        d.atrybut(d.tekst(nag, "KodFormularza", "JPK_VAT"), "kodSystemowy", std::string(f.kodSystemowy));
        z.tekst("KodFormularza", "JPK_VAT", {{"kodSystemowy", f.kodSystemowy}});
        // an element left without children, and one of the definitions
        d.dodaj(nag, "Pusty");
        z.otworz("Pusty");
        z.zamknij();
        d.tekst(nag, "NIP", "5260250274", true);
        z.tekstEtd("NIP", "5260250274");
        z.zamknij();

        // the rest written apart, one level down, and put in afterwards
        ZapisXml czesc(f, nullptr, 1);
        xmlNode* w = d.dodaj(d.korzen(), "Wiersz");
        d.atrybut(w, "typ", "G");
        czesc.otworz("Wiersz", {{"typ", "G"}});
        xmlNode* g = d.dodaj(w, "Glebiej");
        czesc.otworz("Glebiej");
        for (const auto& t : teksty()) {
            d.tekst(g, "T", t);
            czesc.tekst("T", t);
            d.tekst(g, "E", t, true);
            czesc.tekstEtd("E", t);
            d.atrybut(d.tekst(g, "A", "x"), "a", t);
            czesc.tekst("A", "x", {{"a", t}});
        }
        czesc.zakoncz();
        z.wstaw(czesc.tekst());
        z.zakoncz();
        EXPECT_EQ(z.tekst(), d.zapis());
    }
}

TEST(PlikWToku, PlikiRazemNaSwoimMiejscu)
{
    TymczasowyKatalog k;
    fs::create_directories(k / "a");
    fs::create_directories(k / "b");
    std::ofstream(k / "a" / "jpk.xml") << "stary";
    {
        PlikWToku x(k / "a" / "jpk.xml");
        PlikWToku z(k / "b" / "202203.zwr");
        x.pisz("nowy");
        z.pisz("12\r\n");
        UmiescRazem({&x, &z});
    }
    std::stringstream sx, sz;
    sx << std::ifstream(k / "a" / "jpk.xml").rdbuf();
    sz << std::ifstream(k / "b" / "202203.zwr").rdbuf();
    EXPECT_EQ(sx.str(), "nowy");
    EXPECT_EQ(sz.str(), "12\r\n");
    size_t plikow = 0;
    for ([[maybe_unused]] const auto& p : fs::recursive_directory_iterator(k.sciezka())) ++plikow;
    EXPECT_EQ(plikow, 4u);  // two folders, two files: nothing temporary left
}

// A run still writing holds its temporary file: another run starting beside
// it takes it for no leftover, however long it has not changed.
TEST(PlikWToku, PlikWTrakcieZapisuNieJestPozostawionym)
{
    TymczasowyKatalog k;
    PlikWToku pierwszy(k / "jpk.xml");
    pierwszy.pisz("pierwszy");
    for (const auto& e : fs::directory_iterator(k.sciezka()))
        fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::minutes(5));
    {
        PlikWToku drugi(k / "jpk.xml");
        drugi.pisz("drugi");
    }
    UmiescRazem({&pierwszy});
    std::stringstream s;
    s << std::ifstream(k / "jpk.xml").rdbuf();
    EXPECT_EQ(s.str(), "pierwszy");
}

// The second file cannot take its place: the first goes back to what it was,
// a new one that had no earlier file goes, and nothing temporary stays.
TEST(PlikWToku, NieudaneUmieszczenieCofaWczesniejsze)
{
    for (bool wczesniejszy : {true, false}) {
        SCOPED_TRACE(wczesniejszy);
        TymczasowyKatalog k;
        if (wczesniejszy) std::ofstream(k / "jpk.xml") << "stary";
        fs::create_directories(k / "202203.zwr" / "zajete");
        {
            PlikWToku x(k / "jpk.xml");
            PlikWToku z(k / "202203.zwr");
            x.pisz("nowy");
            z.pisz("12\r\n");
            try {
                UmiescRazem({&x, &z});
                ADD_FAILURE() << "umieszczone";
            } catch (const BladKonwersji& e) {
                EXPECT_NE(std::string(e.what()).find((k / "202203.zwr").string()), std::string::npos) << e.what();
            }
        }
        if (wczesniejszy) {
            std::stringstream s;
            s << std::ifstream(k / "jpk.xml").rdbuf();
            EXPECT_EQ(s.str(), "stary");
        } else {
            EXPECT_FALSE(fs::exists(k / "jpk.xml"));
        }
        size_t plikow = 0;
        for ([[maybe_unused]] const auto& p : fs::directory_iterator(k.sciezka())) ++plikow;
        EXPECT_EQ(plikow, wczesniejszy ? 2u : 1u);
    }
}
