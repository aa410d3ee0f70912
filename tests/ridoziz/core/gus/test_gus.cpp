// The lookup's parsing and its request sequence, on recorded replies through a
// scripted fake client.
#include "PomocGUS.h"
#include "Ustawienia.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>

namespace {

// The session test expects this id from zaloguj.txt, and the full lookup expects it again in the
// Sid header and in the logout body. The logout check spells the id out, so the two literals must
// change together.
const QString kSesja = QStringLiteral("4mw4u9zd5pf29z8rf263");

// The service's two replies of one recorded search of a legal entity.
const QString kParySzukaj = QStringLiteral(
    "Regon=18085317700000||"
    "RegonLink=<a href='javascript:danePobierzPelnyRaport(\"18085317700000\",\"DaneRaportPrawnaPubl\", "
    "0);'>180853177</a>||"
    "Nazwa=PRZYKŁADOWA SPÓŁKA AKCYJNA||Wojewodztwo=PODKARPACKIE||Powiat=m. Rzeszów||Gmina=M. Rzeszów||"
    "Miejscowosc=Rzeszów||KodPocztowy=35-322||Ulica=ul. Test-Krucza||Typ=P||SilosID=6");

// Well-formedness is the whole test here: no schema is applied. NONET keeps the parser off the
// network, and the other two flags stop libxml from printing, so a bad body shows up only as a
// failed expectation.
bool PoprawnyXml(const QByteArray& b)
{
    xmlDoc* d = xmlReadMemory(b.constData(), int(b.size()), nullptr, "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // xmlFreeDoc accepts null, so a failed parse needs no branch of its own.
    xmlFreeDoc(d);
    return d != nullptr;
}

// The lookup sends this address twice, as the "action" header and as the wsa:Action element of the
// body. The tests build both expectations here, so a change of the service address is made in one
// place.
QString Akcja(const char* op) { return QStringLiteral("http://CIS/BIR/PUBL/2014/07/IUslugaBIRzewnPubl/") + op; }

// The test and the controller's fake client share one TStanKlienta: the test queues replies, the
// client takes them from the front and records what it was asked. GoogleTest builds a new fixture
// for each TEST_F, so nothing recorded leaks between tests, but a loop inside one test has to
// clear the records itself.
class GUSKontroler : public ::testing::Test {
protected:
    // The key lives in global settings that outlast the fixture. Setting it before each test
    // undoes the change made by the escaping test, whatever order the tests run in.
    void SetUp() override { Ustawienia.Wspolne.KluczUzytkownikaGUS = QStringLiteral("0a1b2c3d4e5f60718293"); }

    // Appends to the script and does not replace it, so replies left over from an earlier lookup
    // would be answered first. A caller that may have left some must empty the queue beforehand.
    void Odpowiedzi(std::initializer_list<QByteArray> o)
    {
        // Only the body is given, so Zerwane keeps its default of false and the reply is delivered
        // normally.
        for (const QByteArray& t : o) stan->Odpowiedzi.push_back({t});
    }
    TGUSData Szukaj(const QString& nip) { return kontroler.DanePodmiotu(nip); }
    // at() throws for a request that was never sent, where [] would be undefined. The reference
    // points into the vector, so it must not be kept across another lookup or a clear().
    const TStanKlienta::Zadanie& Zadanie(size_t i) { return stan->Zadania.at(i); }

    // Must stay declared before the controller: members are initialised in declaration order, and
    // the factory given to the controller copies this pointer.
    std::shared_ptr<TStanKlienta> stan = std::make_shared<TStanKlienta>();
    TGUSController kontroler{QString::fromLatin1(kAdresTestowy), FabrykaFalszywek(stan)};
};

// ---- parts of the replies --------------------------------------------------

TEST(GUSSesja, ZOdpowiedziLogowania)
{
    // An empty expectation means that no session is accepted. A reply with a bad character in the
    // id is refused as a whole, not shortened: "S1 S2" gives nothing, not "S1". An element without
    // its closing tag is refused too.
    const struct {
        QByteArray odpowiedz;
        QString sesja;
    } przypadki[] = {
        {Probka("zaloguj.txt"), kSesja},
        {Probka("zaloguj_wciete.txt"), QStringLiteral("c47xb5n78ppgc9hks85f")},
        {Probka("blad_500.txt"), QString()},
        {Probka("getvalue.txt"), QString()},
        {OdpowiedzPusta("Zaloguj"), QString()},
        {Zalogowano(""), QString()},
        {"<ZalogujResult>abc", QString()},
        // a session id must not be able to add HTTP headers
        {Zalogowano("S1\r\nX-Zle: 1"), QString()},
        {Zalogowano("S1 S2"), QString()},
        {Zalogowano("S1;x"), QString()},
        {Zalogowano("S1\"x"), QString()},
        {Zalogowano("S1"), QStringLiteral("S1")},
    };
    // The rows carry no label, so a failure prints the reply itself to show which row it was.
    for (const auto& p : przypadki) EXPECT_EQ(SesjaGUS(QString::fromUtf8(p.odpowiedz)), p.sesja) << p.odpowiedz.constData();
}

TEST(GUSWynik, RecordedReplies)
{
    // The entity's fields come back as "name=value" joined by "||", in document order. RegonLink
    // holds quotes, "<" and a further "=", which must all pass through unchanged.
    EXPECT_EQ(WynikOperacjiGUS(QString::fromUtf8(Probka("szukaj.txt")), QStringLiteral("DaneSzukajResult")), kParySzukaj);

    const QString podmioty =
        WynikOperacjiGUS(QString::fromUtf8(Probka("szukaj_podmioty.txt")), QStringLiteral("DaneSzukajPodmiotyResult"));
    // Fields without a value stay in the list as "StatusNip=" or "NrLokalu="; dropping them would
    // make this comparison fail.
    EXPECT_EQ(podmioty,
              QStringLiteral("Regon=123456785||Nip=1234567890||StatusNip=||"
                             "Nazwa=PPHU PRZYKŁADOWA S.C. JAN NOWAK, ANNA KOWALSKA, EWA ZIELIŃSKA||"
                             "Wojewodztwo=PODKARPACKIE||Powiat=stalowowolski||Gmina=Zaklików||Miejscowosc=Zaklików||"
                             "KodPocztowy=37-470||Ulica=ul. Przykładowa||NrNieruchomosci=1B||NrLokalu=||Typ=P||"
                             "SilosID=6||DataZakonczeniaDzialalnosci=||MiejscowoscPoczty=Zaklików"));

    const QString raport = WynikOperacjiGUS(QString::fromUtf8(Probka("raport_prawna.txt")),
                                            QStringLiteral("DanePobierzPelnyRaportResult"));
    // Splitting gives one item per field, so the count reveals a field that was lost or merged
    // with its neighbour, and the first and last items pin both ends.
    const QStringList pary = raport.split(QStringLiteral("||"));
    // Has to be an ASSERT: first() and last() below need a list that is not empty.
    ASSERT_EQ(pary.size(), 71);
    EXPECT_EQ(pary.first(), QStringLiteral("praw_regon14=18085317700000"));
    EXPECT_EQ(pary.last(), QStringLiteral("praw_jednostekLokalnych=0"));
    // padded by the service with blanks
    EXPECT_TRUE(pary.contains(QStringLiteral("praw_adSiedzNumerNieruchomosci=14")));
    // A field with nothing in it keeps its pair, with an empty right side.
    EXPECT_TRUE(pary.contains(QStringLiteral("praw_adSiedzNumerLokalu=")));
    EXPECT_TRUE(pary.contains(QStringLiteral("praw_adSiedzMiejscowoscPoczty_Nazwa=Rzeszów")));
    EXPECT_FALSE(raport.contains(u'\r'));
}

TEST(GUSWynik, Table)
{
    // The same element name is asked for in every row. The name must match in full: the recorded
    // DaneSzukajPodmiotyResult begins with the same operation name, yet must yield nothing here.
    const QString R = QStringLiteral("DaneSzukajResult");
    // The payload is escaped twice and has to be decoded twice. In the "ampersand" row the value A
    // & B <C> becomes "A &amp; B &lt;C&gt;" in the inner XML and "A &amp;amp; B &amp;lt;C&amp;gt;"
    // in the reply; undoing one level only would leave entities in the result. Both DOCTYPE rows
    // expect nothing at all, even the external one, whose field is plain text and uses no entity.
    const struct {
        const char* co;
        QByteArray odpowiedz;
        QString pary;
    } przypadki[] = {
        {"empty element", OdpowiedzPusta("DaneSzukaj"), QString()},
        {"no closing tag", "<DaneSzukajResult>&lt;root&gt;&lt;dane&gt;&lt;Nazwa&gt;X&lt;/Nazwa&gt;", QString()},
        {"another operation", Probka("szukaj_podmioty.txt"), QString()},
        {"another service operation", Probka("getvalue.txt"), QString()},
        {"SOAP fault", Probka("blad_500.txt"), QString()},
        {"root without entities", OdpowiedzZWynikiem("DaneSzukaj", "<root/>"), QString()},
        {"entity without fields", OdpowiedzZWynikiem("DaneSzukaj", "<root><dane/></root>"), QStringLiteral("")},
        {"not well-formed", OdpowiedzZWynikiem("DaneSzukaj", "<root><dane><Nazwa>X</dane></root>"), QString()},
        {"internal DTD",
         OdpowiedzZWynikiem("DaneSzukaj", "<!DOCTYPE root [<!ENTITY e \"ZLE\">]><root><dane><Nazwa>&e;</Nazwa></dane></root>"),
         QString()},
        {"external DTD",
         OdpowiedzZWynikiem("DaneSzukaj", "<!DOCTYPE root SYSTEM \"file:///etc/passwd\"><root><dane><Nazwa>X</Nazwa></dane></root>"),
         QString()},
        {"ampersand", OdpowiedzZWynikiem("DaneSzukaj", Jednostka({{"Nazwa", "A & B <C>"}})),
         QStringLiteral("Nazwa=A & B <C>")},
        {"CR references dropped", "<DaneSzukajResult>&lt;root&gt;&#xD;\n&lt;dane&gt;&lt;Nazwa&gt;A&#xD;B&lt;/Nazwa&gt;"
                                  "&lt;/dane&gt;&lt;/root&gt;</DaneSzukajResult>",
         QStringLiteral("Nazwa=AB")},
        {"character references", "<DaneSzukajResult>&lt;root&gt;&lt;dane&gt;&lt;Nazwa&gt;&#x141;&#243;d&#x17A;"
                                 "&lt;/Nazwa&gt;&lt;/dane&gt;&lt;/root&gt;</DaneSzukajResult>",
         QStringLiteral("Nazwa=Łódź")},
        {"padding trimmed", OdpowiedzZWynikiem("DaneSzukaj", Jednostka({{"Ulica", "  Polna  "}, {"Typ", "P"}})),
         QStringLiteral("Ulica=Polna||Typ=P")},
        {"first of two entities", OdpowiedzZWynikiem("DaneSzukaj", Probka("dane_dwie.xml")),
         QStringLiteral("Regon=02092251199990||Nip=0099112233||StatusNip=||Nazwa=ZAKŁAD MALARSKI TEST||"
                        "Wojewodztwo=DOLNOŚLĄSKIE||Powiat=m. Wrocław||Gmina=Wrocław-Stare Miasto||Miejscowosc=Wrocław||"
                        "KodPocztowy=50-038||Ulica=ul. Test-Krucza||NrNieruchomosci=208||NrLokalu=||Typ=P||SilosID=6||"
                        "DataZakonczeniaDzialalnosci=")},
    };
    // Qt treats a null and an empty QString as equal, so these rows do not tell "no result" from
    // "an entity without fields"; both count as empty.
    for (const auto& p : przypadki) EXPECT_EQ(WynikOperacjiGUS(QString::fromUtf8(p.odpowiedz), R), p.pary) << p.co;
}

TEST(GUSRaport, NameAndPrefixByTypeAndSilo)
{
    // The silo picks the report for type F alone, where an empty silo has a report of its own. For
    // LF and P the name stays the same with or without a silo, and an unknown or empty type gives
    // an empty name.
    const struct {
        const char* typ;
        const char* silos;
        const char* raport;
    } przypadki[] = {
        {"F", "", "PublDaneRaportFizycznaOsoba"},
        {"F", "1", "PublDaneRaportDzialalnoscFizycznejCeidg"},
        {"F", "2", "PublDaneRaportDzialalnoscFizycznejRolnicza"},
        {"F", "3", "PublDaneRaportDzialalnoscFizycznejPozostala"},
        {"F", "4", "PublDaneRaportDzialalnoscFizycznejWKrupgn"},
        {"LF", "", "PublDaneRaportLokalnaFizycznej"},
        {"LF", "1", "PublDaneRaportLokalnaFizycznej"},
        {"P", "6", "PublDaneRaportPrawna"},
        {"P", "", "PublDaneRaportPrawna"},
        {"LP", "6", "PublDaneRaportLokalnaPrawnej"},
        {"X", "1", ""},
        {"", "", ""},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(NazwaRaportuGUS(QString::fromLatin1(p.typ), QString::fromLatin1(p.silos)), QString::fromLatin1(p.raport))
            << p.typ << "/" << p.silos;
}

TEST(GUSData, ApplyKeysAnyCaseAndDerivedFields)
{
    TGUSData d;
    // One line gathers the awkward cases: keys in other letter cases, a value containing "=", a
    // piece with no "=" that must be skipped, and MiejscowoscPoczty ahead of Miejscowosc, so that
    // a key which begins with the other is not mistaken for it.
    d.Apply(QStringLiteral("regon=123456789012||NAZWA=Firma=X||Nip=1||Typ=LF||SILOSID=1||"
                           "MiejscowoscPoczty=Poczta||Miejscowosc=Wieś||bez rownosci"));
    EXPECT_EQ(d.Regon, QStringLiteral("123456789012"));
    // Regon14 takes the number as it came, without padding: twelve digits stay twelve.
    EXPECT_EQ(d.Regon14, QStringLiteral("123456789012"));
    // Regon9 is the first nine digits, so 123456789012 gives 123456789.
    EXPECT_EQ(d.Regon9, QStringLiteral("123456789"));
    // split at the first "=" only
    EXPECT_EQ(d.Nazwa, QStringLiteral("Firma=X"));
    EXPECT_EQ(d.MiejscowoscPoczty, QStringLiteral("Poczta"));
    EXPECT_EQ(d.Miejscowosc, QStringLiteral("Wieś"));
    EXPECT_EQ(d.Rodzaj, QStringLiteral("jednostka lokalna jednostki fizycznej"));
    EXPECT_EQ(d.SilosID, QStringLiteral("1"));
    // The "Nip" pair does not fill NIP. In a lookup that field holds the digits that were searched
    // for, even when nothing was found.
    EXPECT_TRUE(d.NIP.isEmpty());

    const struct {
        const char* typ;
        QString rodzaj;
    } rodzaje[] = {
        {"F", QStringLiteral("jednostka fizyczna (os. fizyczna prowadząca działalność gospodarczą)")},
        {"P", QStringLiteral("jednostka prawna")},
        {"LF", QStringLiteral("jednostka lokalna jednostki fizycznej")},
        {"LP", QStringLiteral("jednostka lokalna jednostki prawnej")},
        {"Q", QString()},
    };
    // A fresh object for each type, so that a description left from the previous round cannot hide
    // a missing one. The unknown type Q must leave Rodzaj empty.
    for (const auto& r : rodzaje) {
        TGUSData e;
        e.Apply(QStringLiteral("Typ=") + QString::fromLatin1(r.typ));
        EXPECT_EQ(e.Rodzaj, r.rodzaj) << r.typ;
    }
}

// ---- the whole lookup --------------------------------------------------------

TEST_F(GUSKontroler, LegalEntityFromRecordedReplies)
{
    // The fake client does not look at which operation is asked; it hands out replies purely by
    // position. The script must therefore follow the lookup's order: login, search, report,
    // logout.
    Odpowiedzi({Probka("zaloguj.txt"), Probka("szukaj.txt"), Probka("raport_prawna.txt"), Probka("wyloguj.txt")});
    const TGUSData d = Szukaj(QStringLiteral("517-035-94-58"));

    EXPECT_FALSE(d.Error);
    EXPECT_TRUE(d.ErrorInfo.isEmpty());
    EXPECT_EQ(d.Regon, QStringLiteral("18085317700000"));
    EXPECT_EQ(d.Regon14, QStringLiteral("18085317700000"));
    // The first nine digits of 18085317700000.
    EXPECT_EQ(d.Regon9, QStringLiteral("180853177"));
    EXPECT_EQ(d.RegonLink, QStringLiteral("<a href='javascript:danePobierzPelnyRaport(\"18085317700000\",\"DaneRaportPrawnaPubl\", "
                                          "0);'>180853177</a>"));
    EXPECT_EQ(d.Nazwa, QStringLiteral("PRZYKŁADOWA SPÓŁKA AKCYJNA"));
    EXPECT_EQ(d.Wojewodztwo, QStringLiteral("PODKARPACKIE"));
    EXPECT_EQ(d.Powiat, QStringLiteral("m. Rzeszów"));
    EXPECT_EQ(d.Gmina, QStringLiteral("M. Rzeszów"));
    EXPECT_EQ(d.Miejscowosc, QStringLiteral("Rzeszów"));
    EXPECT_EQ(d.KodPocztowy, QStringLiteral("35-322"));
    EXPECT_EQ(d.Ulica, QStringLiteral("ul. Test-Krucza"));
    // The search reply has no building number. It comes from the report's
    // praw_adSiedzNumerNieruchomosci, so this also shows that the report was merged into the
    // result.
    EXPECT_EQ(d.Budynek, QStringLiteral("14"));
    EXPECT_EQ(d.Lokal, QString());
    // Street, a blank, then the building. The "/" and flat number are left out because Lokal is
    // empty.
    EXPECT_EQ(d.Adres, QStringLiteral("ul. Test-Krucza 14"));
    EXPECT_EQ(d.Typ, QStringLiteral("P"));
    EXPECT_EQ(d.SilosID, QStringLiteral("6"));
    EXPECT_EQ(d.MiejscowoscPoczty, QStringLiteral("Rzeszów"));
    EXPECT_EQ(d.Rodzaj, QStringLiteral("jednostka prawna"));
    EXPECT_EQ(d.NIP, QStringLiteral("5170359458"));
    const QString raport = WynikOperacjiGUS(QString::fromUtf8(Probka("raport_prawna.txt")),
                                            QStringLiteral("DanePobierzPelnyRaportResult"));
    // Raw keeps both decoded results, search first, with one "||" between them, while
    // SearchResponse holds just the later one, the report.
    EXPECT_EQ(d.Raw, kParySzukaj + QStringLiteral("||") + raport);
    EXPECT_EQ(kontroler.SearchResponse, raport);
    EXPECT_EQ(kontroler.Raport, QStringLiteral("PublDaneRaportPrawna"));
    EXPECT_EQ(kontroler.prefix, QStringLiteral("PRAW"));
    EXPECT_EQ(kontroler.REGON, QStringLiteral("18085317700000"));
    // The id is forgotten after logout, so a later lookup cannot send a closed session.
    EXPECT_TRUE(kontroler.SessionID.isEmpty());

    // Stops the test here if a request is missing, before the loop reads them by index.
    ASSERT_EQ(stan->Zadania.size(), 4u);
    const char* operacje[] = {"Zaloguj", "DaneSzukaj", "DanePobierzPelnyRaport", "Wyloguj"};
    for (size_t i = 0; i < 4; ++i) {
        const auto& z = Zadanie(i);
        EXPECT_EQ(z.Adres, QString::fromLatin1(kAdresTestowy));
        // Naglowek returns the values of all headers with that name, so comparing with a list of
        // one also proves that the header was not sent twice.
        EXPECT_EQ(z.Naglowek("action"), QList<QByteArray>{Akcja(operacje[i]).toUtf8()}) << i;
        EXPECT_EQ(z.Naglowek("Content-Type"), QList<QByteArray>{"application/soap+xml"}) << i;
        // Login goes out before a session exists and must have no Sid header at all; the three
        // later requests carry the id from the login reply.
        EXPECT_EQ(z.Naglowek("Sid"), i == 0 ? QList<QByteArray>{} : QList<QByteArray>{kSesja.toUtf8()}) << i;
        EXPECT_TRUE(z.Dane.contains("<wsa:Action>" + Akcja(operacje[i]).toUtf8() + "</wsa:Action>")) << i;
        EXPECT_TRUE(PoprawnyXml(z.Dane)) << i;
    }
    EXPECT_TRUE(Zadanie(0).Dane.contains("<ns:pKluczUzytkownika>0a1b2c3d4e5f60718293</ns:pKluczUzytkownika>"));
    EXPECT_TRUE(Zadanie(1).Dane.contains("<dat:Nip>5170359458</dat:Nip>"));
    EXPECT_TRUE(Zadanie(2).Dane.contains("<ns:pRegon>18085317700000</ns:pRegon>"
                                         "<ns:pNazwaRaportu>PublDaneRaportPrawna</ns:pNazwaRaportu>"));
    // Logout names the session in its body as well as in the Sid header.
    EXPECT_TRUE(Zadanie(3).Dane.contains("<ns:pIdentyfikatorSesji>4mw4u9zd5pf29z8rf263</ns:pIdentyfikatorSesji>"));
}

TEST_F(GUSKontroler, OnlyTheDigitsOfTheNipAreSent)
{
    // All of these reduce to 5261040828, whatever the country prefix, blanks, tab or position of
    // the dashes.
    const char* wejscia[] = {"5261040828", "526-104-08-28", " 526 104 08 28 ", "PL5261040828", "526-10-40-828\t"};
    for (const char* w : wejscia) {
        // Only the record of requests needs clearing: four requests have already used up the four
        // replies of the previous round.
        stan->Zadania.clear();
        Odpowiedzi({Zalogowano("S1"), OdpowiedzPusta("DaneSzukaj"), OdpowiedzPusta("DanePobierzPelnyRaport"),
                    Probka("wyloguj.txt")});
        const TGUSData d = Szukaj(QString::fromLatin1(w));
        ASSERT_EQ(stan->Zadania.size(), 4u) << w;
        EXPECT_TRUE(Zadanie(1).Dane.contains("<dat:Nip>5261040828</dat:Nip>")) << w;
        // The search reply was empty, yet NIP is filled, because it comes from the input and not
        // from the service.
        EXPECT_EQ(d.NIP, QStringLiteral("5261040828")) << w;
    }
    // The Arabic digits are digits to Unicode too, and a check such as QChar::isDigit would let
    // them through. Only 0-9 may remain, so the result is the "123" of "12-3".
    EXPECT_EQ(CyfryNIP(QStringLiteral("١٢٣ 12-3")), QStringLiteral("123"));
}

TEST_F(GUSKontroler, ReportNameAndPrefixFollowTheSearch)
{
    // The expected building shows which prefix was used to read the report: F1 sits under "fiz",
    // P1 under "praw". F and LF read the first; P, LP and the unknown type X read the second.
    const struct {
        const char* typ;
        const char* silos;
        const char* raport;
        const char* budynek;
    } przypadki[] = {
        {"F", "", "PublDaneRaportFizycznaOsoba", "F1"},
        {"F", "1", "PublDaneRaportDzialalnoscFizycznejCeidg", "F1"},
        {"F", "4", "PublDaneRaportDzialalnoscFizycznejWKrupgn", "F1"},
        {"LF", "2", "PublDaneRaportLokalnaFizycznej", "F1"},
        {"P", "6", "PublDaneRaportPrawna", "P1"},
        {"LP", "6", "PublDaneRaportLokalnaPrawnej", "P1"},
        {"X", "", "", "P1"},
    };
    // both prefixes in one report, in letter cases the service does not use
    const QByteArray raport = OdpowiedzZWynikiem(
        "DanePobierzPelnyRaport", Jednostka({{"FIZ_adSiedzNumerNieruchomosci", "F1"}, {"praw_ADSIEDZNUMERNIERUCHOMOSCI", "P1"}}));
    for (const auto& p : przypadki) {
        stan->Zadania.clear();
        Odpowiedzi({Zalogowano("S1"),
                    OdpowiedzZWynikiem("DaneSzukaj", Jednostka({{"Regon", "123456785"}, {"Nazwa", "N"}, {"Typ", p.typ},
                                                                {"SilosID", p.silos}, {"Ulica", "Polna"}})),
                    raport, Probka("wyloguj.txt")});
        const TGUSData d = Szukaj(QStringLiteral("1234563218"));
        ASSERT_EQ(stan->Zadania.size(), 4u) << p.typ;
        // Matching the two elements side by side proves that the number and the type found by the
        // search were carried into the report request. For type X the report name is empty, but
        // the request is still sent.
        EXPECT_TRUE(Zadanie(2).Dane.contains("<ns:pRegon>123456785</ns:pRegon><ns:pNazwaRaportu>" + QByteArray(p.raport) +
                                             "</ns:pNazwaRaportu>"))
            << p.typ << "/" << p.silos;
        EXPECT_EQ(d.Budynek, QString::fromLatin1(p.budynek)) << p.typ;
        EXPECT_EQ(d.Adres, QStringLiteral("Polna ") + QString::fromLatin1(p.budynek)) << p.typ;
        // An unknown type is not an error: the entity was found, so the lookup counts as
        // successful.
        EXPECT_FALSE(d.Error) << p.typ;
    }
}

TEST_F(GUSKontroler, AddressAndPostTown)
{
    // Without a street the town takes its place, giving "Wólka 12". The post town has three
    // outcomes: a value is used as it is, a blank or empty one is replaced by the Gmina of the
    // search reply, and a field missing from the report leaves it empty.
    const struct {
        const char* co;
        QByteArray ulica, miejscowosc, budynek, lokal, poczta;
        bool zPoczta;
        QString adres, miejscowoscPoczty;
    } przypadki[] = {
        {"street", "Polna", "Wólka", "5", "", "Lublin", true, QStringLiteral("Polna 5"), QStringLiteral("Lublin")},
        {"flat", "Polna", "Wólka", "5", "2", "Lublin", true, QStringLiteral("Polna 5/2"), QStringLiteral("Lublin")},
        {"village", "", "Wólka", "12", "", "Lublin", true, QStringLiteral("Wólka 12"), QStringLiteral("Lublin")},
        {"blank post town", "Polna", "Wólka", "5", "", "   ", true, QStringLiteral("Polna 5"), QStringLiteral("Gmina W")},
        {"empty post town", "Polna", "Wólka", "5", "", "", true, QStringLiteral("Polna 5"), QStringLiteral("Gmina W")},
        {"no post town in report", "Polna", "Wólka", "5", "", "", false, QStringLiteral("Polna 5"), QString()},
    };
    for (const auto& p : przypadki) {
        std::vector<std::pair<QByteArray, QByteArray>> pola = {{"fiz_adSiedzNumerNieruchomosci", p.budynek},
                                                               {"fiz_adSiedzNumerLokalu", p.lokal}};
        // Leaving the field out is not the same as sending it empty, and the last row depends on
        // that difference.
        if (p.zPoczta) pola.push_back({"fiz_adSiedzMiejscowoscPoczty_Nazwa", p.poczta});
        // Four replies are queued and four requests use them, so each round starts with an empty
        // script. The recorded requests pile up, which does no harm because this test does not
        // read them.
        Odpowiedzi({Zalogowano("S1"),
                    OdpowiedzZWynikiem("DaneSzukaj",
                                       Jednostka({{"Regon", "123456785"}, {"Gmina", "Gmina W"}, {"Miejscowosc", p.miejscowosc},
                                                  {"Ulica", p.ulica}, {"Typ", "F"}, {"SilosID", "1"}})),
                    OdpowiedzZWynikiem("DanePobierzPelnyRaport", Jednostka(pola)), Probka("wyloguj.txt")});
        const TGUSData d = Szukaj(QStringLiteral("1234563218"));
        EXPECT_EQ(d.Adres, p.adres) << p.co;
        EXPECT_EQ(d.MiejscowoscPoczty, p.miejscowoscPoczty) << p.co;
        EXPECT_EQ(d.Lokal, QString::fromUtf8(p.lokal)) << p.co;
    }
}

TEST_F(GUSKontroler, FirstOfSeveralEntitiesAndTheServiceLayout)
{
    // Two entities in the search reply must not mix: the fields checked below belong to the first
    // one.
    Odpowiedzi({Probka("zaloguj_wciete.txt"), OdpowiedzZWynikiem("DaneSzukaj", Probka("dane_dwie.xml")),
                OdpowiedzPusta("DanePobierzPelnyRaport"), Probka("wyloguj.txt")});
    const TGUSData d = Szukaj(QStringLiteral("0099112233"));
    EXPECT_FALSE(d.Error);
    EXPECT_EQ(d.Nazwa, QStringLiteral("ZAKŁAD MALARSKI TEST"));
    EXPECT_EQ(d.Wojewodztwo, QStringLiteral("DOLNOŚLĄSKIE"));
    EXPECT_EQ(d.Typ, QStringLiteral("P"));
    // The first nine digits of 02092251199990, leading zero included, which is why the number is
    // kept as text.
    EXPECT_EQ(d.Regon9, QStringLiteral("020922511"));
    // no report: the address from the search alone, the building unknown
    EXPECT_EQ(d.Adres, QStringLiteral("ul. Test-Krucza "));
    // The separator is added even when the report gives nothing, so Raw ends with it.
    EXPECT_EQ(d.Raw.right(2), QStringLiteral("||"));
    ASSERT_EQ(stan->Zadania.size(), 4u);
    EXPECT_EQ(Zadanie(1).Naglowek("Sid"), QList<QByteArray>{"c47xb5n78ppgc9hks85f"});
    EXPECT_TRUE(Zadanie(3).Dane.contains("<ns:pIdentyfikatorSesji>c47xb5n78ppgc9hks85f</ns:pIdentyfikatorSesji>"));

    // A second lookup on the same controller, with another session, must not show fields of the
    // first.
    stan->Zadania.clear();
    Odpowiedzi({Zalogowano("S1"), OdpowiedzZWynikiem("DaneSzukaj", Probka("dane_prawna.xml")),
                OdpowiedzPusta("DanePobierzPelnyRaport"), Probka("wyloguj.txt")});
    EXPECT_EQ(Szukaj(QStringLiteral("0099112233")).Gmina, QStringLiteral("Wrocław-Stare Miasto"));
}

TEST_F(GUSKontroler, NotFoundStillAsksForTheReportAndLogsOut)
{
    // Four different replies, one outcome: an empty result, an error record, a fault and a foreign
    // reply all count as "not found" and do not cut the sequence short.
    const struct {
        const char* co;
        QByteArray odpowiedz;
    } przypadki[] = {
        {"empty result", OdpowiedzPusta("DaneSzukaj")},
        {"error record", OdpowiedzZWynikiem("DaneSzukaj", Probka("dane_blad4.xml"))},
        {"SOAP fault", Probka("blad_500.txt")},
        {"reply of another operation", Probka("getvalue.txt")},
    };
    for (const auto& p : przypadki) {
        stan->Zadania.clear();
        Odpowiedzi({Zalogowano("S1"), p.odpowiedz, OdpowiedzPusta("DanePobierzPelnyRaport"), Probka("wyloguj.txt")});
        // A number of four digits is sent as well; the lookup does not stop on its length.
        const TGUSData d = Szukaj(QStringLiteral("1234"));
        EXPECT_TRUE(d.Error) << p.co;
        EXPECT_EQ(d.ErrorInfo, QStringLiteral("Nie znaleziono NIP")) << p.co;
        EXPECT_TRUE(d.Nazwa.isEmpty()) << p.co;
        ASSERT_EQ(stan->Zadania.size(), 4u) << p.co;
        // With no entity there is neither a number nor a type to derive a report name from, so
        // both parameters go out empty.
        EXPECT_TRUE(Zadanie(2).Dane.contains("<ns:pRegon></ns:pRegon><ns:pNazwaRaportu></ns:pNazwaRaportu>")) << p.co;
        EXPECT_EQ(Zadanie(3).Naglowek("action"), QList<QByteArray>{Akcja("Wyloguj").toUtf8()}) << p.co;
        EXPECT_TRUE(Zadanie(3).Dane.contains("<ns:pIdentyfikatorSesji>S1</ns:pIdentyfikatorSesji>")) << p.co;
        // The session was opened, so it has to be closed and forgotten even though the search
        // failed.
        EXPECT_TRUE(kontroler.SessionID.isEmpty()) << p.co;
    }
}

TEST_F(GUSKontroler, RefusedLoginSendsNothingElse)
{
    const struct {
        const char* co;
        QByteArray odpowiedz;
    } przypadki[] = {
        {"SOAP fault", Probka("blad_500.txt")},
        {"empty result", OdpowiedzPusta("Zaloguj")},
        {"empty body", ""},
        {"header injection", Zalogowano("S1\r\nX-Zle: 1")},
    };
    for (const auto& p : przypadki) {
        stan->Zadania.clear();
        // A single reply is scripted. If the lookup went on after the refused login, the fake
        // client would throw for want of a second one and the test would fail.
        Odpowiedzi({p.odpowiedz});
        const TGUSData d = Szukaj(QStringLiteral("5261040828"));
        EXPECT_TRUE(d.Error) << p.co;
        EXPECT_EQ(d.ErrorInfo, QStringLiteral("Błąd logowania do serwisu GUS")) << p.co;
        // Unlike a search without a result, a refused login leaves even NIP empty.
        EXPECT_TRUE(d.NIP.isEmpty() && d.Raw.isEmpty() && d.Adres.isEmpty()) << p.co;
        EXPECT_EQ(stan->Zadania.size(), 1u) << p.co;
        EXPECT_TRUE(kontroler.SessionID.isEmpty()) << p.co;
    }
}

TEST_F(GUSKontroler, ValuesAreEscapedInRequests)
{
    // Set after the controller was built, so the key has to be read at login, not stored at
    // construction.
    Ustawienia.Wspolne.KluczUzytkownikaGUS = QStringLiteral("a<b&c>");
    // The number makes a full circle: Jednostka escapes it, the parser turns it back into 12<3&,
    // and the report request must escape it again. Pasting the decoded text straight into the body
    // would break the XML.
    Odpowiedzi({Zalogowano("S1"), OdpowiedzZWynikiem("DaneSzukaj", Jednostka({{"Regon", "12<3&"}, {"Typ", "P"}})),
                OdpowiedzPusta("DanePobierzPelnyRaport"), Probka("wyloguj.txt")});
    Szukaj(QStringLiteral("5261040828"));
    ASSERT_EQ(stan->Zadania.size(), 4u);
    EXPECT_TRUE(Zadanie(0).Dane.contains("<ns:pKluczUzytkownika>a&lt;b&amp;c&gt;</ns:pKluczUzytkownika>"));
    EXPECT_TRUE(Zadanie(2).Dane.contains("<ns:pRegon>12&lt;3&amp;</ns:pRegon>"));
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(PoprawnyXml(Zadanie(i).Dane)) << i;
}

TEST_F(GUSKontroler, ExactRequestBodies)
{
    Odpowiedzi({Zalogowano("S1"), OdpowiedzZWynikiem("DaneSzukaj", Jednostka({{"Regon", "123456785"}, {"Typ", "P"}})),
                OdpowiedzPusta("DanePobierzPelnyRaport"), Probka("wyloguj.txt")});
    Szukaj(QStringLiteral("5261040828"));
    ASSERT_EQ(stan->Zadania.size(), 4u);
    // Left without its closing ">" because the search request adds the xmlns:dat declaration to
    // the same element; the other three close it at once.
    const QByteArray poczatek =
        "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:ns=\"http://CIS/BIR/PUBL/2014/07\"";
    // Ends right after the last slash of the action address, so each expectation below continues
    // with its operation name.
    const QByteArray naglowek = "<soap:Header xmlns:wsa=\"http://www.w3.org/2005/08/addressing\"><wsa:To>" +
                                QByteArray(kAdresTestowy) + "</wsa:To><wsa:Action>http://CIS/BIR/PUBL/2014/07/IUslugaBIRzewnPubl/";
    EXPECT_EQ(Zadanie(0).Dane, poczatek + ">" + naglowek +
                                   "Zaloguj</wsa:Action></soap:Header><soap:Body><ns:Zaloguj><ns:pKluczUzytkownika>"
                                   "0a1b2c3d4e5f60718293</ns:pKluczUzytkownika></ns:Zaloguj></soap:Body></soap:Envelope>");
    EXPECT_EQ(Zadanie(1).Dane, poczatek + " xmlns:dat=\"http://CIS/BIR/PUBL/2014/07/DataContract\">" + naglowek +
                                   "DaneSzukaj</wsa:Action></soap:Header><soap:Body><ns:DaneSzukaj><ns:pParametryWyszukiwania>"
                                   "<dat:Nip>5261040828</dat:Nip></ns:pParametryWyszukiwania></ns:DaneSzukaj></soap:Body>"
                                   "</soap:Envelope>");
    EXPECT_EQ(Zadanie(2).Dane, poczatek + ">" + naglowek +
                                   "DanePobierzPelnyRaport</wsa:Action></soap:Header><soap:Body><ns:DanePobierzPelnyRaport>"
                                   "<ns:pRegon>123456785</ns:pRegon><ns:pNazwaRaportu>PublDaneRaportPrawna</ns:pNazwaRaportu>"
                                   "</ns:DanePobierzPelnyRaport></soap:Body></soap:Envelope>");
    EXPECT_EQ(Zadanie(3).Dane, poczatek + ">" + naglowek +
                                   "Wyloguj</wsa:Action></soap:Header><soap:Body><ns:Wyloguj><ns:pIdentyfikatorSesji>S1"
                                   "</ns:pIdentyfikatorSesji></ns:Wyloguj></soap:Body></soap:Envelope>");
}

TEST_F(GUSKontroler, ConnectionFailurePassesToTheCallerAndTheNextLookupLogsInAfresh)
{
    // The index of the request that loses its connection: 0 is login, 1 search, 2 report, 3
    // logout.
    for (size_t ktore = 0; ktore < 4; ++ktore) {
        stan->Zadania.clear();
        stan->Odpowiedzi.clear();
        const QByteArray skrypt[] = {Zalogowano("S1"), OdpowiedzZWynikiem("DaneSzukaj", Jednostka({{"Typ", "P"}})),
                                     OdpowiedzPusta("DanePobierzPelnyRaport"), Probka("wyloguj.txt")};
        // Only the entry at position ktore is marked as broken; the ones before it are answered
        // normally.
        for (size_t i = 0; i < 4; ++i) stan->Odpowiedzi.push_back({skrypt[i], i == ktore});
        // The exception must arrive with its own type, even from logout, when the data has already
        // been collected.
        EXPECT_THROW(Szukaj(QStringLiteral("5261040828")), EGUSPolaczenie) << ktore;
        // The fake client records a request before it throws, so the failing one is counted: a
        // break at the search, ktore = 1, gives two requests.
        EXPECT_EQ(stan->Zadania.size(), ktore + 1);

        stan->Zadania.clear();
        // A break leaves the later replies unused, and without this the next login would be
        // answered by one of them.
        stan->Odpowiedzi.clear();
        Odpowiedzi({Zalogowano("S2"), OdpowiedzPusta("DaneSzukaj"), OdpowiedzPusta("DanePobierzPelnyRaport"),
                    Probka("wyloguj.txt")});
        EXPECT_NO_THROW(Szukaj(QStringLiteral("5261040828")));
        ASSERT_EQ(stan->Zadania.size(), 4u);
        EXPECT_EQ(Zadanie(0).Naglowek("action"), QList<QByteArray>{Akcja("Zaloguj").toUtf8()});
        // After a break past the login the controller had held S1. Sending it with the new login
        // would tie the lookup to the old session.
        EXPECT_TRUE(Zadanie(0).Naglowek("Sid").isEmpty()) << ktore;
        EXPECT_EQ(Zadanie(1).Naglowek("Sid"), QList<QByteArray>{"S2"}) << ktore;
    }
}

TEST(GUSExecute, UsesATemporaryClient)
{
    // This test does not use the fixture, so it has to set the key itself.
    Ustawienia.Wspolne.KluczUzytkownikaGUS = QStringLiteral("0a1b2c3d4e5f60718293");
    auto staly = std::make_shared<TStanKlienta>();
    auto tymczasowy = std::make_shared<TStanKlienta>();
    int utworzone = 0;
    // The first client made reports to staly and the later ones to tymczasowy, which lets the test
    // tell the controller's own client from the one made for Execute. The lambda captures local
    // variables by reference, so they must be declared before the controller and outlive it.
    TGUSController k(QString::fromLatin1(kAdresTestowy), [&]() -> std::unique_ptr<IGUSTransport> {
        return std::make_unique<TFalszywyKlient>(utworzone++ == 0 ? staly : tymczasowy);
    });
    tymczasowy->Odpowiedzi = {{Zalogowano("S1")}, {OdpowiedzPusta("DaneSzukaj")}, {OdpowiedzPusta("DanePobierzPelnyRaport")},
                              {Probka("wyloguj.txt")}};
    const TGUSData d = k.Execute(QStringLiteral("5261040828"));
    EXPECT_TRUE(d.Error);
    EXPECT_EQ(tymczasowy->Zadania.size(), 4u);
    // The count rises in the fake client's destructor, so 1 means that the temporary client was
    // already gone when Execute returned.
    EXPECT_EQ(tymczasowy->Zniszczone, 1);
    EXPECT_TRUE(staly->Zadania.empty());

    // DanePodmiotu goes through the lasting client, so its reply is queued in the other state. A
    // refused login is enough to show that, with one request.
    staly->Odpowiedzi = {{Probka("blad_500.txt")}};
    EXPECT_EQ(k.DanePodmiotu(QStringLiteral("5261040828")).ErrorInfo, QStringLiteral("Błąd logowania do serwisu GUS"));
    EXPECT_EQ(staly->Zadania.size(), 1u);
    EXPECT_EQ(staly->Zniszczone, 0);

    // freed also when the lookup throws
    EXPECT_THROW(k.Execute(QStringLiteral("5261040828")), EGUSPolaczenie);
    // The four replies were used up by the first Execute, so the second throws at its login. The
    // count of 2 shows that the temporary client is destroyed while the exception passes through.
    EXPECT_EQ(tymczasowy->Zniszczone, 2);
    EXPECT_EQ(staly->Zniszczone, 0);
}

}  // namespace
