// Company-register lookup: a small SOAP 1.2 client of the register service
// (BIR) that finds an entity by NIP and returns its name and address.
// GUI thread only; every request blocks for at most the client's time-outs.
#pragma once

#include "GUSTransport.h"

#include <QString>

#include <functional>
#include <memory>

// The production service; the controller takes the address as a parameter.
inline constexpr char GUSAdresDomyslny[] = "https://wyszukiwarkaregon.stat.gov.pl/wsBIR/UslugaBIRzewnPubl.svc";
// The service's published namespace.
inline constexpr char GUSPrzestrzenNazw[] = "http://CIS/BIR/PUBL/2014/07";

inline const QString GUSBladLogowania = QStringLiteral("Błąd logowania do serwisu GUS");
inline const QString GUSNieZnalezionoNIP = QStringLiteral("Nie znaleziono NIP");
// What the callers show when DanePodmiotu throws EGUSPolaczenie.
inline const QString GUSBladPolaczenia = QStringLiteral("Błąd połączenia z serwerem GUS.");

struct TGUSData {
    bool Error = false;
    QString ErrorInfo;
    QString Regon;
    QString Regon9;
    QString Regon14;
    QString RegonLink;
    QString Nazwa;
    QString Wojewodztwo;
    QString Powiat;
    QString Gmina;
    QString Miejscowosc;
    QString KodPocztowy;
    QString Ulica;
    QString Budynek;
    QString Lokal;
    QString Adres;
    QString Typ;
    QString SilosID;
    QString MiejscowoscPoczty;
    QString Rodzaj;
    QString NIP;
    QString Raw;

    // The search result ("Name=Value" pairs joined with "||"): Raw, the
    // fields of the known keys (any letter case), Rodzaj, Regon14, Regon9.
    void Apply(const QString& wynik);
    // The full report's pairs: appended to Raw after "||"; prefix ("FIZ" or
    // "PRAW") + "_ADSIEDZ..." keys give Budynek, Lokal, MiejscowoscPoczty
    // (blank: Gmina); then Adres.
    void Apply2(const QString& raport, const QString& prefix);
};

// Only the characters 0-9 of the text.
QString CyfryNIP(const QString& tekst);
// The session id of a Zaloguj reply; empty when refused, missing, or when it
// holds anything but visible ASCII (it goes into an HTTP header).
QString SesjaGUS(const QString& odpowiedz);
// The payload of operation result element `r` (e.g. "DaneSzukajResult"),
// found by plain text search in the reply, unescaped, parsed as XML: the
// first entity's child elements as "Name=Value" pairs (values trimmed) joined
// with "||". Empty when the element is empty or missing, or the payload is not
// well-formed XML or carries a DTD.
QString WynikOperacjiGUS(const QString& odpowiedz, const QString& r);
// The full report's name for an entity type and silo; empty for another type.
QString NazwaRaportuGUS(const QString& typ, const QString& silosID);

class TGUSController {
public:
    using TFabrykaKlienta = std::function<std::unique_ptr<IGUSTransport>()>;

    // `adres`: the service address, both the POST target and wsa:To.
    // `fabryka` makes the HTTP client; by default libcurl with the 10 s time-outs.
    explicit TGUSController(QString adres = QString::fromLatin1(GUSAdresDomyslny), TFabrykaKlienta fabryka = {});
    TGUSController(const TGUSController&) = delete;
    TGUSController& operator=(const TGUSController&) = delete;

    // Log in with Ustawienia.Wspolne.KluczUzytkownikaGUS, search by the digits
    // of ANIP, fetch the full report, log out. Error/ErrorInfo tell a refused
    // login or an unknown NIP; EGUSPolaczenie passes to the caller.
    TGUSData DanePodmiotu(const QString& ANIP);
    // The same lookup on a client made and freed around the call.
    TGUSData Execute(const QString& ANIP);

    QString Adres;
    std::unique_ptr<IGUSTransport> Cli;
    QString Akcja;
    QByteArray Dane;
    // empty: not logged in
    QString SessionID;
    QString REGON;
    QString Raport;
    // body of the last reply
    QString Response;
    // the last full-report pairs
    QString SearchResponse;
    QString prefix;

private:
    void Wyslij();
    void Zaloguj();
    void Wyloguj();

    TFabrykaKlienta Fabryka;
};

