// The lookup through libcurl against a server on 127.0.0.1.
#include "PomocGUS.h"
#include "SerwerHttp.h"
#include "Ustawienia.h"

#include <gtest/gtest.h>

namespace {

std::string Tekst(const QByteArray& b) { return b.toStdString(); }

// The tests expect this URI twice for a request: in the wsa:Action element that Koperta writes,
// and among the recorded request's "action" values.
std::string Akcja(const char* op) { return std::string("http://CIS/BIR/PUBL/2014/07/IUslugaBIRzewnPubl/") + op; }

// Builds the expected request body as one string, without line breaks or indentation. The first
// test compares it for equality, so attribute order, prefixes and spacing all count. Pass dat =
// true when cialo uses the dat: prefix, as the search body does; otherwise the declaration must be
// absent.
std::string Koperta(const std::string& adres, const char* op, const std::string& cialo, bool dat = false)
{
    return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:ns=\"http://CIS/BIR/PUBL/2014/07\"" +
           std::string(dat ? " xmlns:dat=\"http://CIS/BIR/PUBL/2014/07/DataContract\"" : "") +
           "><soap:Header xmlns:wsa=\"http://www.w3.org/2005/08/addressing\"><wsa:To>" + adres +
           "</wsa:To><wsa:Action>" + Akcja(op) + "</wsa:Action></soap:Header><soap:Body>" + cialo +
           "</soap:Body></soap:Envelope>";
}

// Short time-outs: the server is on this machine.
TGUSController::TFabrykaKlienta Curl(qsizetype maks = 1024 * 1024)
{
    // The lambda holds its own copy of maks, so the factory stays usable after Curl has returned.
    // A call to it builds a new transport with its own options.
    return [maks] {
        TGUSOpcjeTransportu o;
        o.CzasPolaczeniaMs = 500;
        // Bounds the wait for a reply. The time-out test lets a search go unanswered, so this
        // value also sets how long that test stalls.
        o.CzasOdpowiedziMs = 300;
        o.MaksOdpowiedz = maks;
        return std::make_unique<TGUSCurlTransport>(o);
    };
}

class GUSHttp : public ::testing::Test {
protected:
    // The settings object is shared by the whole program, so the key is set again before each
    // test. The first test expects the same key text in the login body.
    void SetUp() override { Ustawienia.Wspolne.KluczUzytkownikaGUS = QStringLiteral("0a1b2c3d4e5f60718293"); }
};

TEST_F(GUSHttp, LoginSearchReportLogout)
{
    // The replies are listed in the order in which one lookup asks for them: login, search,
    // report, logout. Changing the order of calls in the controller means changing this list and
    // the arrays below.
    SerwerHttp serwer({{Tekst(Probka("zaloguj.txt"))},
                       {Tekst(Probka("szukaj.txt"))},
                       {Tekst(Probka("raport_prawna.txt"))},
                       {Tekst(Probka("wyloguj.txt"))}});
    TGUSController k(QString::fromStdString(serwer.Adres()), Curl());
    // The number is given with dashes, while the expected search body carries the ten digits
    // alone: 517-035-94-58 becomes 5170359458.
    const TGUSData d = k.DanePodmiotu(QStringLiteral("517-035-94-58"));

    EXPECT_FALSE(d.Error);
    EXPECT_EQ(d.Nazwa, QStringLiteral("PRZYKŁADOWA SPÓŁKA AKCYJNA"));
    EXPECT_EQ(d.Adres, QStringLiteral("ul. Test-Krucza 14"));
    EXPECT_EQ(d.KodPocztowy, QStringLiteral("35-322"));
    EXPECT_EQ(d.MiejscowoscPoczty, QStringLiteral("Rzeszów"));
    EXPECT_EQ(d.Regon9, QStringLiteral("180853177"));
    // The logout at the end of the lookup must also clear the session held by the controller.
    EXPECT_TRUE(k.SessionID.isEmpty());

    const auto z = serwer.Zadania();
    // An ASSERT, because the loop below indexes four requests and would read past the end of a
    // shorter list.
    ASSERT_EQ(z.size(), 4u);
    // The session identifier expected from the sample login reply. It has to come back in the Sid
    // header of the three later requests and in the body of the logout.
    const std::string sesja = "4mw4u9zd5pf29z8rf263";
    const std::string adres = serwer.Adres();
    const std::string tresci[] = {
        Koperta(adres, "Zaloguj",
                "<ns:Zaloguj><ns:pKluczUzytkownika>0a1b2c3d4e5f60718293</ns:pKluczUzytkownika></ns:Zaloguj>"),
        Koperta(adres, "DaneSzukaj",
                "<ns:DaneSzukaj><ns:pParametryWyszukiwania><dat:Nip>5170359458</dat:Nip></ns:pParametryWyszukiwania>"
                "</ns:DaneSzukaj>",
                true),
        Koperta(adres, "DanePobierzPelnyRaport",
                "<ns:DanePobierzPelnyRaport><ns:pRegon>18085317700000</ns:pRegon><ns:pNazwaRaportu>PublDaneRaportPrawna"
                "</ns:pNazwaRaportu></ns:DanePobierzPelnyRaport>"),
        Koperta(adres, "Wyloguj",
                "<ns:Wyloguj><ns:pIdentyfikatorSesji>" + sesja + "</ns:pIdentyfikatorSesji></ns:Wyloguj>"),
    };
    const char* operacje[] = {"Zaloguj", "DaneSzukaj", "DanePobierzPelnyRaport", "Wyloguj"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(z[i].Linia, "POST /wsBIR/UslugaBIRzewnPubl.svc HTTP/1.1") << i;
        EXPECT_EQ(z[i].Tresc, tresci[i]) << i;
        EXPECT_EQ(z[i].Wartosci("action"), std::vector<std::string>{Akcja(operacje[i])}) << i;
        EXPECT_EQ(z[i].Wartosci("Content-Type"), std::vector<std::string>{"application/soap+xml"}) << i;
        // Login comes before any session exists, so it must carry no Sid. Comparing whole vectors
        // also fails when the header is sent twice.
        EXPECT_EQ(z[i].Wartosci("Sid"), i == 0 ? std::vector<std::string>{} : std::vector<std::string>{sesja}) << i;
        // libcurl can add "Expect: 100-continue" to larger POST bodies by itself. The transport
        // must keep that header out of the request.
        EXPECT_TRUE(z[i].Wartosci("Expect").empty()) << i;
    }
    // the header names as sent
    bool sid = false;
    // This compares the recorded name exactly, so "sid" or "SID" would not pass.
    for (const auto& [n, w] : z[1].Naglowki) sid = sid || n == "Sid";
    EXPECT_TRUE(sid);
}

TEST_F(GUSHttp, FaultWithStatus500IsAReplyNotAnException)
{
    // A single scripted reply is enough: a login answered with a fault gives no session, so no
    // search, report or logout may follow. The request count at the end checks this.
    SerwerHttp serwer({{Tekst(Probka("blad_500.txt")), 500}});
    TGUSController k(QString::fromStdString(serwer.Adres()), Curl());
    const TGUSData d = k.DanePodmiotu(QStringLiteral("5261040828"));
    EXPECT_TRUE(d.Error);
    EXPECT_EQ(d.ErrorInfo, QStringLiteral("Błąd logowania do serwisu GUS"));
    // The body of a status 500 reply must still reach Response, since the fault's details are
    // found only there.
    EXPECT_TRUE(k.Response.contains(QStringLiteral("DeserializationFailed")));
    EXPECT_EQ(serwer.Zadania().size(), 1u);
}

TEST_F(GUSHttp, NoReplyInTimeThrowsAndTheNextLookupLogsInWithoutTheOldSession)
{
    // The first lookup uses two entries, a login and a search that gets no reply in time. The
    // second lookup uses the other four, starting with a fresh login.
    SerwerHttp serwer({{Tekst(Zalogowano("S1"))},
                       {"", 200, true},
                       {Tekst(Zalogowano("S2"))},
                       {Tekst(OdpowiedzPusta("DaneSzukaj"))},
                       {Tekst(OdpowiedzPusta("DanePobierzPelnyRaport"))},
                       {Tekst(Probka("wyloguj.txt"))}});
    TGUSController k(QString::fromStdString(serwer.Adres()), Curl());
    EXPECT_THROW(k.DanePodmiotu(QStringLiteral("5261040828")), EGUSPolaczenie);

    const TGUSData d = k.DanePodmiotu(QStringLiteral("5261040828"));
    EXPECT_EQ(d.ErrorInfo, QStringLiteral("Nie znaleziono NIP"));
    const auto z = serwer.Zadania();
    // Two requests from the failed lookup plus four from the next make six, so no logout is sent
    // for S1 after the time-out.
    ASSERT_EQ(z.size(), 6u);
    EXPECT_EQ(z[1].Wartosci("Sid"), std::vector<std::string>{"S1"});
    EXPECT_EQ(z[2].Wartosci("action"), std::vector<std::string>{Akcja("Zaloguj")});
    EXPECT_TRUE(z[2].Wartosci("Sid").empty());
    EXPECT_EQ(z[3].Wartosci("Sid"), std::vector<std::string>{"S2"});
}

TEST_F(GUSHttp, RefusedConnectionThrows)
{
    // a bound socket that does not listen refuses connections
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves the port at 0, which makes bind pick a free one. getsockname then
    // reads the chosen port back for the URL.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t d = sizeof a;
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&a), &d), 0);
    TGUSController k(QStringLiteral("http://127.0.0.1:%1/wsBIR/UslugaBIRzewnPubl.svc").arg(ntohs(a.sin_port)), Curl());
    EXPECT_THROW(k.DanePodmiotu(QStringLiteral("5261040828")), EGUSPolaczenie);
    // The socket stays open until the lookup is over. Closing it sooner would free the port for
    // another process, which might accept the connection.
    close(s);
}

TEST_F(GUSHttp, OversizedReplyThrows)
{
    std::string duza = Tekst(Zalogowano("S1"));
    // The padding alone exceeds the 4096 byte limit set below, so the test does not depend on the
    // length of the login reply.
    duza += std::string(5000, ' ');
    SerwerHttp serwer({{duza}});
    TGUSController k(QString::fromStdString(serwer.Adres()), Curl(4096));
    EXPECT_THROW(k.DanePodmiotu(QStringLiteral("5261040828")), EGUSPolaczenie);
}

TEST_F(GUSHttp, OnlyHttpAndHttpsAreSpoken)
{
    TGUSController k(QStringLiteral("file:///etc/passwd"), Curl());
    EXPECT_THROW(k.DanePodmiotu(QStringLiteral("5261040828")), EGUSPolaczenie);
    // An empty Response shows that no content of the local file was taken as a reply.
    EXPECT_TRUE(k.Response.isEmpty());
}

}  // namespace
