// The yearly turnover statement of one contractor: the documents of the
// register year that name the contractor, with net, gross, due date and the
// unpaid rest.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tessavo::xbase {
class Tabela;
}

// One line per table row is 67 characters unless an amount needs more room:
// then that column widens, digits are never cut. A row in a currency other
// than złoty names it after the table; the totals are one line for złoty and
// one per other currency (the codes in the number column), never mixed.
inline constexpr int SzerokoscZestawienia = 67;

struct ZestawienieObrotow {
    QStringList linie;  // the whole text, without line ends
    int dokumentow = 0;
};

// The statement over the register `rejestr` (any order; the caller sets
// DATAWYST). A row belongs to the contractor when its trimmed NIP equals
// `nip` (trimmed; empty matches no row) or, unless `tylkoPoNIP`, when its
// trimmed upper-case NAZWA1 or PLATNAZWA1 equals the trimmed upper-case
// `nazwa1` (empty matches no row). `rok` is the register's year.
ZestawienieObrotow ZestawObroty(tessavo::xbase::Tabela& rejestr, const QString& nip, const QString& nazwa1,
                                int rok, bool tylkoPoNIP);

// The statement of `rok` over <katalogDanych>/N_reje<YY>.dbf, its index
// rebuilt when missing; nullopt when the year has no register.
std::optional<ZestawienieObrotow> ObrotyKontrahenta(const QString& katalogDanych, int rok, const QString& nip,
                                                    const QString& nazwa1, bool tylkoPoNIP);
