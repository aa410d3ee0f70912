// The documents the waiting-room tests park: one with every carried value
// set, and small ones told apart by their line count.
#pragma once

#include "Dokument.h"
#include "Money.h"

#include <QDate>

inline PozycjaDokumentu PozycjaTestowa(int i)
{
    PozycjaDokumentu p;
    p.TOWAR1 = QStringLiteral("Żółta łódź nr %1").arg(i);
    p.TOWAR2 = QStringLiteral("opis \"drugi\" %1").arg(i);
    p.TOWAR3 = i == 2 ? QStringLiteral("ąęśćńó ĄĘŚĆŃÓ") : QString();
    p.KATEGORIA = i == 3 ? QStringLiteral("U") : QStringLiteral("T");
    p.SWW = QStringLiteral("62.01.1%1").arg(i);
    p.ILOSC = 1.5 * i;
    p.JM = QStringLiteral("szt.");
    p.C_JEDN_NET = tessavo::Money::zSurowej(123456 * i);  // 12.3456 x i
    p.VAT = i == 3 ? QStringLiteral("zw") : QStringLiteral("23");
    p.UPUST = i == 1 ? 2.5 : 0;
    p.TLUSZCZ = tessavo::Money::zSurowej(0);
    p.KODTOWARU = 100 + i;
    p.EWIDENCJA = i == 2;
    p.KOREKBRUT = tessavo::Money();
    p.DO_KLUCZ = 0;
    p.ZAKUP = tessavo::Money::zSurowej(50000 * i);
    p.WNETTO = tessavo::Money();
    p.KODJPK = i == 3 ? QStringLiteral("K_10") : QStringLiteral("K_19");
    return p;
}

// Three lines, a payer, the JPK_FA data and a note of two lines.
inline tessavo::Dokument DokumentTestowy()
{
    tessavo::Dokument d;
    for (int i = 1; i <= 3; ++i) d.Pozycje.push_back(PozycjaTestowa(i));
    // The fourth name row is filled to prove it is not carried: after a take the window's own
    // Nazwa4 must still be there.
    d.Nabywca = {QStringLiteral("Hurtownia Świętokrzyska"), QStringLiteral("spółka z o.o."), QStringLiteral("oddział 2"),
                 QStringLiteral("nazwa 4 nie jedzie"), QString(), QStringLiteral("ul. Źródlana 5, 25-001 Kielce"),
                 QStringLiteral("657-000-11-22")};
    d.Platnik = {QStringLiteral("Płatnik Łukasz"), QStringLiteral("Gęba"), QStringLiteral("trzeci wiersz"),
                 QStringLiteral("czwarty"), QString(), QStringLiteral("ul. Krótka 1, 00-950 Warszawa"),
                 QStringLiteral("5260250995")};
    d.Znacznik = QStringLiteral("ZN/7");
    d.Waluta = QStringLiteral("EUR");
    d.Platnosc = QStringLiteral("przelew");
    d.Dni = 14;
    d.OsobaUpowazniona = QStringLiteral("Józef Kęsik");
    // P_17 differs from its neighbours, so the four flags are written as 1, 0, 1, 1 and a shifted
    // order would show in the text part.
    d.P_16 = true;
    d.P_17 = false;
    d.P_18 = true;
    d.P_19 = true;
    d.P_19A = QStringLiteral("art. 43 ust. 1 pkt 37");
    d.P_19B = QStringLiteral("dyrektywa B");
    d.P_19C = QStringLiteral("inna C");
    d.P_20 = true;
    d.P_20A = QStringLiteral("komornik A");
    d.P_20B = QStringLiteral("adres B");
    d.P_21 = true;
    d.P_21A = QStringLiteral("przedstawiciel");
    d.P_21B = QStringLiteral("adres przedstawiciela");
    d.P_21C = QStringLiteral("1234567890");
    d.P_22A = QDate(2026, 3, 15);
    d.P_22B = QStringLiteral("1500");
    d.P_22C = QStringLiteral("12");
    d.P_23 = true;
    d.P_106E_2 = false;
    d.P_106E_3 = true;
    d.P_106E_3A = QStringLiteral("procedura marży");
    d.RodzajRidoziz = QStringLiteral("KOREKTA");
    d.PrzyczynaKorekty = QStringLiteral("zwrot towaru");
    d.NrFaKorygowanej = QStringLiteral("12/2026");
    d.OkresFaKorygowanej = QStringLiteral("03.2026");
    // Two entries make the text part 46 lines long: 43 fixed ones, the count "2" and the note
    // itself.
    d.Dopisek = {QStringLiteral("Dziękujemy za zakupy."), QStringLiteral("Termin dostawy: 3 dni")};
    // not carried: these stay what the taking window holds
    d.DataWystawienia = QDate(2026, 12, 1);
    d.Komentarz = QStringLiteral("komentarz");
    // After a take the amount is zero, neither this 100.0000 nor what the window held.
    d.Zaplacono = tessavo::Money::zSurowej(1000000);
    return d;
}

// A document told apart by its line count: buyer "Wersja <n>", n lines, n note lines.
inline tessavo::Dokument DokumentWersji(int n)
{
    // The whole content follows from n, so a reader that counts the lines can rebuild the expected
    // document and compare. Each note line also names n: for 3 the first is "linia 1 z 3", which
    // gives away a mix of two versions.
    tessavo::Dokument d;
    for (int i = 1; i <= n; ++i) d.Pozycje.push_back(PozycjaTestowa(i));
    d.Nabywca.Nazwa1 = QStringLiteral("Wersja %1").arg(n);
    for (int i = 1; i <= n; ++i) d.Dopisek << QStringLiteral("linia %1 z %2").arg(i).arg(n);
    return d;
}
