/*
 * Looks up a company by NIP with four SOAP requests in a fixed order: log in, search, fetch the
 * full report, log out. Each step puts its action and envelope into Akcja and Dane, then Wyslij
 * posts them and keeps the body in Response. The search and report replies carry XML escaped as
 * text, so it is cut out, unescaped, parsed and flattened to "Name=Value" pairs, which Apply and
 * then Apply2 read into the result. The steps share the controller's fields, SessionID above all,
 * so a controller can run only one lookup at a time.
 */
#include "GUS.h"

#include "Ustawienia.h"

#include <QStringList>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <utility>

namespace {

const QString kSoap = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString kWsa = QStringLiteral("http://www.w3.org/2005/08/addressing");

QString AkcjaOperacji(const char* operacja)
{
    return QString::fromLatin1(GUSPrzestrzenNazw) + QStringLiteral("/IUslugaBIRzewnPubl/") +
           QString::fromLatin1(operacja);
}

// Values go into the requests as element text.
QString Tekst(const QString& s)
{
    QString w;
    w.reserve(s.size());
    // One pass over the source, so an "&" that the escaping itself adds is not escaped again:
    // "A&B" becomes "A&amp;B". Quotes stay as they are, which suits element text but not attribute
    // values.
    for (QChar c : s) {
        if (c == u'&') w += QStringLiteral("&amp;");
        else if (c == u'<') w += QStringLiteral("&lt;");
        else if (c == u'>') w += QStringLiteral("&gt;");
        else w += c;
    }
    return w;
}

// `cialo` goes in as ready XML, so callers escape its values with Tekst unless they can hold no
// markup. zDataContract declares the "dat" prefix; a body that uses dat:Nip needs it.
QByteArray Koperta(const QString& adres, const QString& akcja, const QString& cialo, bool zDataContract = false)
{
    const QString ns = QString::fromLatin1(GUSPrzestrzenNazw);
    QString k = QStringLiteral("<soap:Envelope xmlns:soap=\"") + kSoap + QStringLiteral("\" xmlns:ns=\"") + ns + u'"';
    if (zDataContract) k += QStringLiteral(" xmlns:dat=\"") + ns + QStringLiteral("/DataContract\"");
    k += QStringLiteral("><soap:Header xmlns:wsa=\"") + kWsa + QStringLiteral("\"><wsa:To>") + Tekst(adres) +
         QStringLiteral("</wsa:To><wsa:Action>") + Tekst(akcja) +
         QStringLiteral("</wsa:Action></soap:Header><soap:Body>") + cialo +
         QStringLiteral("</soap:Body></soap:Envelope>");
    return k.toUtf8();
}

// One pass, so that "&amp;lt;" stays "&lt;" for the second parse. A carriage
// return given as a character reference ("&#xD;") is dropped.
QString OdwrocEscapeXml(const QString& s)
{
    QString w;
    w.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        // sr stays -1 for an ordinary character. An "&" whose next ";" is more than 12 positions
        // away starts no reference either; both are copied as plain text.
        const qsizetype sr = s[i] == u'&' ? s.indexOf(u';', i + 1) : -1;
        if (sr < 0 || sr - i > 12) {
            w += s[i++];
            continue;
        }
        const QStringView nazwa = QStringView(s).mid(i + 1, sr - i - 1);
        if (nazwa == u"lt") w += u'<';
        else if (nazwa == u"gt") w += u'>';
        else if (nazwa == u"amp") w += u'&';
        else if (nazwa == u"quot") w += u'"';
        else if (nazwa == u"apos") w += u'\'';
        else if (nazwa.size() > 1 && nazwa[0] == u'#') {
            bool ok = false;
            const bool szesnastkowo = nazwa[1] == u'x' || nazwa[1] == u'X';
            const uint kod = szesnastkowo ? nazwa.mid(2).toUInt(&ok, 16) : nazwa.mid(1).toUInt(&ok, 10);
            // A number that is no valid code point (zero, a surrogate half, above 0x10FFFF) is not
            // decoded: its "&" is copied here and later turns copy the rest, so the reference
            // stays as written.
            if (!ok || kod == 0 || kod > 0x10FFFF || (kod >= 0xD800 && kod <= 0xDFFF)) {
                w += s[i++];
                continue;
            }
            if (kod != 0xD) {
                const char32_t znak = kod;
                w += QString::fromUcs4(&znak, 1);
            }
        } else {
            w += s[i++];
            continue;
        }
        // Continues after the ";", so decoded output is not read again: for "&amp;lt;" sr is 4,
        // "&" is written, i becomes 5 and "lt;" follows as plain text.
        i = sr + 1;
    }
    return w;
}

struct ZwolnijDokument {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// The search starts at n itself, so a caller stepping through siblings passes n->next. Whitespace
// text between elements is passed over, and null is accepted.
const xmlNode* PierwszyElement(const xmlNode* n)
{
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) return n;
    return nullptr;
}

// The first entity under the root as "Name=Value" pairs joined with "||".
QString ParyPierwszejJednostki(const QString& xml)
{
    const QByteArray b = xml.toUtf8();
    if (b.isEmpty() || b.size() > INT_MAX) return {};
    // no network, no entity substitution, no DTD loading
    std::unique_ptr<xmlDoc, ZwolnijDokument> dok(xmlReadMemory(
        b.constData(), int(b.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!dok || dok->intSubset || dok->extSubset) return {};
    const xmlNode* korzen = xmlDocGetRootElement(dok.get());
    const xmlNode* jednostka = korzen ? PierwszyElement(korzen->children) : nullptr;
    if (!jednostka) return {};
    QStringList pary;
    for (const xmlNode* pole = PierwszyElement(jednostka->children); pole; pole = PierwszyElement(pole->next)) {
        xmlChar* t = xmlNodeGetContent(pole);
        // the service pads some columns with blanks ("14        ")
        const QString wartosc = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
        xmlFree(t);
        pary << QString::fromUtf8(reinterpret_cast<const char*>(pole->name)) + u'=' + wartosc;
    }
    return pary.join(QStringLiteral("||"));
}

struct TPara {
    QString Klucz;  // upper case
    QString Wartosc;
};

QList<TPara> Pary(const QString& tekst)
{
    QList<TPara> w;
    // Only the first "=" divides, so "Nazwa=A=B" gives the key "NAZWA" and the value "A=B". A part
    // without "=" becomes a key with an empty value; empty text gives one pair with an empty key.
    for (const QString& czesc : tekst.split(QStringLiteral("||"))) {
        const qsizetype r = czesc.indexOf(u'=');
        if (r < 0) w.append({czesc.toUpper(), QString()});
        else w.append({czesc.left(r).toUpper(), czesc.mid(r + 1)});
    }
    return w;
}

// A search the service answered with an error record (ErrorCode 4: no entity)
bool ZawieraBlad(const QString& wynik)
{
    for (const TPara& p : Pary(wynik))
        if (p.Klucz == u"ERRORCODE") return true;
    return false;
}

}  // namespace

QString CyfryNIP(const QString& tekst)
{
    QString w;
    for (QChar c : tekst)
        if (c >= u'0' && c <= u'9') w += c;
    return w;
}

QString SesjaGUS(const QString& odpowiedz)
{
    static const QString otw = QStringLiteral("<ZalogujResult>");
    const qsizetype k = odpowiedz.indexOf(QStringLiteral("</ZalogujResult>"));
    if (k < 0) return {};
    const qsizetype p = odpowiedz.indexOf(otw);
    // The opening tag must end no later than the closing one starts, otherwise the length computed
    // below would be negative.
    if (p < 0 || p + otw.size() > k) return {};
    const QString s = odpowiedz.mid(p + otw.size(), k - p - otw.size());
    // it goes into the "sid" header: letters and digits only
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return {};
    return s;
}

QString WynikOperacjiGUS(const QString& odpowiedz, const QString& r)
{
    const QString otw = u'<' + r + u'>';
    const QString zamk = QStringLiteral("</") + r + u'>';
    if (odpowiedz.contains(u'<' + r + QStringLiteral("/>")) || !odpowiedz.contains(zamk)) return {};
    qsizetype p = odpowiedz.indexOf(otw);
    if (p < 0) return {};
    p += otw.size();
    // Tags inside an escaped payload do not match this plain search, so the first closing tag
    // after p ends the result element.
    const qsizetype k = odpowiedz.indexOf(zamk, p);
    if (k < 0) return {};
    return ParyPierwszejJednostki(OdwrocEscapeXml(odpowiedz.mid(p, k - p)));
}

QString NazwaRaportuGUS(const QString& typ, const QString& silosID)
{
    // The silo counts only for type "F". A silo not listed gives an empty name, not the report
    // used when there is no silo.
    if (typ == u"F") {
        if (silosID.isEmpty()) return QStringLiteral("PublDaneRaportFizycznaOsoba");
        if (silosID == u"1") return QStringLiteral("PublDaneRaportDzialalnoscFizycznejCeidg");
        if (silosID == u"2") return QStringLiteral("PublDaneRaportDzialalnoscFizycznejRolnicza");
        if (silosID == u"3") return QStringLiteral("PublDaneRaportDzialalnoscFizycznejPozostala");
        if (silosID == u"4") return QStringLiteral("PublDaneRaportDzialalnoscFizycznejWKrupgn");
        return {};
    }
    if (typ == u"LF") return QStringLiteral("PublDaneRaportLokalnaFizycznej");
    if (typ == u"P") return QStringLiteral("PublDaneRaportPrawna");
    if (typ == u"LP") return QStringLiteral("PublDaneRaportLokalnaPrawnej");
    return {};
}

void TGUSData::Apply(const QString& wynik)
{
    Raw = wynik;
    // Pary has raised the keys to upper case, so the names here must be too. Unknown keys are
    // skipped, missing ones leave their fields as they were, and the last value of a repeated key
    // wins.
    for (const TPara& p : Pary(wynik)) {
        const QString& k = p.Klucz;
        if (k == u"REGON") Regon = p.Wartosc;
        else if (k == u"REGONLINK") RegonLink = p.Wartosc;
        else if (k == u"NAZWA") Nazwa = p.Wartosc;
        else if (k == u"WOJEWODZTWO") Wojewodztwo = p.Wartosc;
        else if (k == u"POWIAT") Powiat = p.Wartosc;
        else if (k == u"GMINA") Gmina = p.Wartosc;
        else if (k == u"MIEJSCOWOSCPOCZTY") MiejscowoscPoczty = p.Wartosc;
        else if (k == u"MIEJSCOWOSC") Miejscowosc = p.Wartosc;
        else if (k == u"KODPOCZTOWY") KodPocztowy = p.Wartosc;
        else if (k == u"ULICA") Ulica = p.Wartosc;
        else if (k == u"TYP") Typ = p.Wartosc;
        else if (k == u"SILOSID") SilosID = p.Wartosc;
    }
    if (Typ == u"F") Rodzaj = QStringLiteral("jednostka fizyczna (os. fizyczna prowadząca działalność gospodarczą)");
    else if (Typ == u"P") Rodzaj = QStringLiteral("jednostka prawna");
    else if (Typ == u"LF") Rodzaj = QStringLiteral("jednostka lokalna jednostki fizycznej");
    else if (Typ == u"LP") Rodzaj = QStringLiteral("jednostka lokalna jednostki prawnej");
    // With Regon "12345678500012" Regon14 takes all of it and Regon9 "123456785"; a nine-digit
    // number goes into both unchanged.
    Regon14 = Regon;
    Regon9 = Regon.left(9);
}

// Call it after Apply, which fills the Gmina, Ulica and Miejscowosc read here.
void TGUSData::Apply2(const QString& raport, const QString& prefix)
{
    Raw += QStringLiteral("||") + raport;
    const QString p = prefix.toUpper() + QStringLiteral("_ADSIEDZ");
    for (const TPara& para : Pary(raport)) {
        if (para.Klucz == p + QStringLiteral("NUMERNIERUCHOMOSCI")) Budynek = para.Wartosc;
        else if (para.Klucz == p + QStringLiteral("NUMERLOKALU")) Lokal = para.Wartosc;
        else if (para.Klucz == p + QStringLiteral("MIEJSCOWOSCPOCZTY_NAZWA"))
            MiejscowoscPoczty = para.Wartosc.trimmed().isEmpty() ? Gmina : para.Wartosc;
    }
    // "Polna", "5" and "2" give "Polna 5/2". Without a street the locality takes its place, as in
    // "Zalesie 5".
    Adres = (Ulica.isEmpty() ? Miejscowosc : Ulica) + u' ' + Budynek;
    if (!Lokal.isEmpty()) Adres += u'/' + Lokal;
}

TGUSController::TGUSController(QString adres, TFabrykaKlienta fabryka)
    : Adres(std::move(adres)), Fabryka(std::move(fabryka))
{
    // Fabryka must not stay empty, because Execute calls it again for each lookup.
    if (!Fabryka) Fabryka = [] { return std::make_unique<TGUSCurlTransport>(); };
    Cli = Fabryka();
}

void TGUSController::Wyslij()
{
    // Cleared before the request, so that if Post throws, Response does not still show the
    // previous reply.
    Response.clear();
    std::vector<TGUSNaglowek> naglowki;
    naglowki.push_back({"Content-Type", "application/soap+xml"});
    if (!SessionID.isEmpty()) naglowki.push_back({"Sid", SessionID.toUtf8()});
    naglowki.push_back({"action", Akcja.toUtf8()});
    Response = QString::fromUtf8(Cli->Post(Adres, naglowki, Dane));
}

void TGUSController::Zaloguj()
{
    // Emptied before sending, since Wyslij adds a "Sid" header for whatever id is held. A refused
    // login leaves it empty, which is what DanePodmiotu tests.
    SessionID.clear();
    Akcja = AkcjaOperacji("Zaloguj");
    Dane = Koperta(Adres, Akcja,
                   QStringLiteral("<ns:Zaloguj><ns:pKluczUzytkownika>") + Tekst(Ustawienia.Wspolne.KluczUzytkownikaGUS) +
                       QStringLiteral("</ns:pKluczUzytkownika></ns:Zaloguj>"));
    Wyslij();
    SessionID = SesjaGUS(Response);
}

// Needs SessionID still set, as it goes into both the header and the body. The reply is not looked
// at.
void TGUSController::Wyloguj()
{
    Akcja = AkcjaOperacji("Wyloguj");
    Dane = Koperta(Adres, Akcja,
                   QStringLiteral("<ns:Wyloguj><ns:pIdentyfikatorSesji>") + Tekst(SessionID) +
                       QStringLiteral("</ns:pIdentyfikatorSesji></ns:Wyloguj>"));
    Wyslij();
}

TGUSData TGUSController::DanePodmiotu(const QString& ANIP)
{
    TGUSData d;
    Zaloguj();
    if (SessionID.isEmpty()) {
        d.Error = true;
        d.ErrorInfo = GUSBladLogowania;
        return d;
    }
    const QString nip = CyfryNIP(ANIP);
    d.Error = false;
    d.ErrorInfo.clear();

    Akcja = AkcjaOperacji("DaneSzukaj");
    Dane = Koperta(Adres, Akcja,
                   QStringLiteral("<ns:DaneSzukaj><ns:pParametryWyszukiwania><dat:Nip>") + nip +
                       QStringLiteral("</dat:Nip></ns:pParametryWyszukiwania></ns:DaneSzukaj>"),
                   true);
    Wyslij();
    const QString wynik = WynikOperacjiGUS(Response, QStringLiteral("DaneSzukajResult"));
    // A reply without the result element counts as not found too. The run does not end here: the
    // later steps use whatever Apply found, the session is still logged out, and d.Raw keeps any
    // error record.
    if (wynik.isEmpty() || ZawieraBlad(wynik)) {
        d.Error = true;
        d.ErrorInfo = GUSNieZnalezionoNIP;
    }
    d.Apply(wynik);
    d.NIP = nip;

    Raport = NazwaRaportuGUS(d.Typ, d.SilosID);
    // Types other than "F" and "LF", an empty one included, take "PRAW". Apply2 builds the
    // report's key names from this prefix.
    prefix = (d.Typ == u"F" || d.Typ == u"LF") ? QStringLiteral("FIZ") : QStringLiteral("PRAW");
    REGON = d.Regon;
    Akcja = AkcjaOperacji("DanePobierzPelnyRaport");
    Dane = Koperta(Adres, Akcja,
                   QStringLiteral("<ns:DanePobierzPelnyRaport><ns:pRegon>") + Tekst(REGON) +
                       QStringLiteral("</ns:pRegon><ns:pNazwaRaportu>") + Tekst(Raport) +
                       QStringLiteral("</ns:pNazwaRaportu></ns:DanePobierzPelnyRaport>"));
    Wyslij();
    const QString raport = WynikOperacjiGUS(Response, QStringLiteral("DanePobierzPelnyRaportResult"));
    d.Apply2(raport, prefix);
    SearchResponse = raport;

    Wyloguj();
    SessionID.clear();
    return d;
}

TGUSData TGUSController::Execute(const QString& ANIP)
{
    // Fabryka runs before the swap, so if it throws, Cli keeps its client.
    std::unique_ptr<IGUSTransport> staly = std::exchange(Cli, Fabryka());
    struct Przywroc {
        TGUSController& k;
        std::unique_ptr<IGUSTransport>& staly;
        // Runs on return and on an exception alike: the assignment frees the temporary client and
        // puts the lasting one back. staly is declared earlier, so it still exists at this point.
        ~Przywroc() { k.Cli = std::move(staly); }
    } przywroc{*this, staly};
    return DanePodmiotu(ANIP);
}
