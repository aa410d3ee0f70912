// Helpers of the company-register tests: the recorded replies, replies built
// around a payload the way the service escapes it, and a scripted fake client.
#pragma once

#include "GUS.h"

#include <QFile>
#include <QString>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

inline QByteArray Probka(const char* nazwa)
{
    QFile f(QStringLiteral(GUS_DANE) + QString::fromLatin1(nazwa));
    if (!f.open(QIODevice::ReadOnly)) return "missing fixture " + QByteArray(nazwa);
    return f.readAll();
}

inline QByteArray EscapeXml(QByteArray s)
{
    return s.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

// An MTOM reply of one operation whose result element holds `payload`
// escaped as the service does it: markup as entities, CR as "&#xD;".
inline QByteArray OdpowiedzZWynikiem(const QByteArray& operacja, QByteArray payload)
{
    payload.replace("\r", "");
    const QByteArray wynik = EscapeXml(payload).replace("\n", "&#xD;\n");
    return "\r\n--uuid:0+id=1\r\nContent-ID: <http://tempuri.org/0>\r\nContent-Transfer-Encoding: 8bit\r\n"
           "Content-Type: application/xop+xml;charset=utf-8;type=\"application/soap+xml\"\r\n\r\n"
           "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:a=\"http://www.w3.org/2005/08/addressing\"><s:Body><" +
           operacja + "Response xmlns=\"http://CIS/BIR/PUBL/2014/07\"><" + operacja + "Result>" + wynik + "</" +
           operacja + "Result></" + operacja + "Response></s:Body></s:Envelope>\r\n--uuid:0+id=1--\r\n";
}

// The same with an empty result element.
inline QByteArray OdpowiedzPusta(const QByteArray& operacja)
{
    return "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><" + operacja +
           "Response xmlns=\"http://CIS/BIR/PUBL/2014/07\"><" + operacja + "Result/></" + operacja +
           "Response></s:Body></s:Envelope>";
}

inline QByteArray Zalogowano(const QByteArray& sesja)
{
    return "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><ZalogujResponse "
           "xmlns=\"http://CIS/BIR/PUBL/2014/07\"><ZalogujResult>" +
           sesja + "</ZalogujResult></ZalogujResponse></s:Body></s:Envelope>";
}

// <root><dane> with one element per pair, values escaped.
inline QByteArray Jednostka(const std::vector<std::pair<QByteArray, QByteArray>>& pola)
{
    QByteArray x = "<root>\r\n  <dane>\r\n";
    for (const auto& [n, w] : pola) x += "    <" + n + ">" + EscapeXml(w) + "</" + n + ">\r\n";
    return x + "  </dane>\r\n</root>";
}

struct TStanKlienta {
    struct Zadanie {
        QString Adres;
        std::vector<TGUSNaglowek> Naglowki;
        QByteArray Dane;
        // values of a header, in order
        QList<QByteArray> Naglowek(const QByteArray& nazwa) const
        {
            QList<QByteArray> w;
            for (const TGUSNaglowek& n : Naglowki)
                if (n.Nazwa.compare(nazwa, Qt::CaseInsensitive) == 0) w << n.Wartosc;
            return w;
        }
    };
    struct Odpowiedz {
        QByteArray Tresc;
        bool Zerwane = false;  // the client throws instead
    };
    std::vector<Zadanie> Zadania;
    std::deque<Odpowiedz> Odpowiedzi;
    int Zniszczone = 0;
};

// Answers the scripted replies in order; throws like a lost connection when
// told to or when the script has run out.
class TFalszywyKlient : public IGUSTransport {
public:
    explicit TFalszywyKlient(std::shared_ptr<TStanKlienta> s) : Stan(std::move(s)) {}
    ~TFalszywyKlient() override { ++Stan->Zniszczone; }
    QByteArray Post(const QString& adres, const std::vector<TGUSNaglowek>& naglowki, const QByteArray& dane) override
    {
        Stan->Zadania.push_back({adres, naglowki, dane});
        if (Stan->Odpowiedzi.empty()) throw EGUSPolaczenie("no reply scripted");
        const TStanKlienta::Odpowiedz o = Stan->Odpowiedzi.front();
        Stan->Odpowiedzi.pop_front();
        if (o.Zerwane) throw EGUSPolaczenie("connection lost");
        return o.Tresc;
    }

private:
    std::shared_ptr<TStanKlienta> Stan;
};

inline TGUSController::TFabrykaKlienta FabrykaFalszywek(std::shared_ptr<TStanKlienta> s)
{
    return [s] { return std::make_unique<TFalszywyKlient>(s); };
}

inline const char* const kAdresTestowy = "http://127.0.0.1:9/wsBIR/UslugaBIRzewnPubl.svc";
