// The contractors table kontrah.dbf: its record as the editor sees it, the
// tax-number split, new codes, the filters of the list and the texts of the
// correction note. No windows here.
#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>

namespace tessavo::xbase {
class Tabela;
class Rekord;
}  // namespace tessavo::xbase

// One contractor as the editor shows it.
struct DaneKontrahenta {
    QString Nazwa1, Nazwa2, Nazwa3, Nazwa4, Nazwa5;
    QString Adres;
    QString Uwagi;  // INFO
    // NIP + NIPCD joined
    QString NIP;
    QString Osoba;
    QString Platnosc;
    QString Bank;   // BANK1
    QString Konto;  // KONTO1
    QString Telefony;
    QString MiejsceWystawienia;  // MIEJWYSTAW
    // IDENTYFIKA; "_" in front for a kind other than the identity card ("N",
    // "R", "P", "2", written by the transfers program), which is never overwritten
    QString NrDowodu;
    QString Wydruk;
    QString Email;  // INNE
    int Termin = 0;
    double Upust = 0;
    bool Odbiorca = false;    // DLUZNIK
    bool Sprzedawca = false;  // WIERZYCIEL

    friend bool operator==(const DaneKontrahenta&, const DaneKontrahenta&) = default;
};

// The tax number is one text of up to 30 characters: characters 1-13 in NIP,
// the rest in NIPCD.
inline constexpr int DlugoscPolaNIP = 13;
struct CzesciNIP {
    QString nip, nipcd;
};
CzesciNIP PodzielNIP(const QString& nip);
QString PolaczNIP(const QString& nip, const QString& nipcd);
// The current record's NIP joined with NIPCD.
QString NIPKontrahenta(const tessavo::xbase::Tabela& t);

// The current record.
DaneKontrahenta CzytajKontrahenta(const tessavo::xbase::Tabela& t);
// Sets the fields of the record being appended (`nowy`) or edited. The
// identity number is written with kind "1" only when it is not empty and (when
// editing) does not begin with "_"; an identity card number cleared in the
// editor is cleared in the record. FILTR and fields not named stay as they are.
void UstawPolaKontrahenta(tessavo::xbase::Tabela& t, const DaneKontrahenta& d, bool nowy);

// Appends a contractor with the code "highest KOD + 1" (1 in an empty table),
// computed and appended under an exclusive lock on "<table>.lck" beside the
// table, so two workstations never get the same code. `filtr` is the list's
// filter, put back before the append. The table ends on the new record.
// `poOdczycieKodu` (tests) runs under the lock between reading the code and the append.
int64_t DodajKontrahenta(tessavo::xbase::Tabela& t, const DaneKontrahenta& d,
                         const std::function<bool(const tessavo::xbase::Rekord&)>& filtr,
                         const std::function<void(int64_t)>& poOdczycieKodu = {});
// Writes the editor's values into the current record (record lock held only
// while it is written). On failure nothing is changed and the error is thrown.
void PoprawKontrahenta(tessavo::xbase::Tabela& t, const DaneKontrahenta& d);

// Filter expressions of the list: "" (all), "DLUZNIK", "WIERZYCIEL".
inline const QString FiltrDluznik = QStringLiteral("DLUZNIK");
inline const QString FiltrWierzyciel = QStringLiteral("WIERZYCIEL");
// The expression of a kind 'A', 'D' or 'W' (buyers and sellers swap with `odwroc`).
QString KryteriumRodzaju(QChar rodzaj, bool odwroc);
// The predicate of an expression; empty for "".
std::function<bool(const tessavo::xbase::Rekord&)> FiltrKontrahentow(const QString& kryterium);

// Correction note: the seller's six parts joined with "#", and the
// contractor's non-empty name lines, address and tax number, each followed by "#".
QString TekstSprzedawcyNoty();
QString TekstKontrahentaNoty(const tessavo::xbase::Tabela& t);

// The buyer's own template (WYDRUK) of the contractor named `nazwa` in the
// contractors file of `katalog`; empty when there is none or the name is
// blank. A file that cannot be opened is thrown.
QString WydrukKontrahentaWgNazwy(const QString& katalog, const QString& nazwa);
