// What the posting to the register and the hand-over to Sollix write alike:
// the date fields, the net per rate, the payment term, the log of a document
// added, and the removal of a half-written document.
#pragma once

#include "Data.h"
#include "Money.h"
#include "Rejestr.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <filesystem>

namespace tessavo::xbase {
class Tabela;
struct ZestawTagow;
}  // namespace tessavo::xbase

// The date of a D field; an invalid date gives the empty one.
tessavo::xbase::Data DoDaty(const QDate& d);

// Sum of the twelve net buckets: the net of the log line.
tessavo::Money NettoRazem(const SumyDokumentu& s);

// Date of the number text: the numbering date, else the issue date.
QDate DataNumeru(const DokumentDoRejestru& d);

// The document number by the numbering patterns of `u`.
QString NumerWgUstawien(const UstawieniaRejestru& u, int64_t numer, bool korekta, const QDate& data);

// NETTO_ZW, NETTO_NIEP (not subject together with "-" and "oo"), NETTO_0 ..
// NETTO_23; NETTO_6 only where the table has it.
void UstawNettoStawek(tessavo::xbase::Tabela& t, const SumyDokumentu& s, bool stawka6);

// TERMIN: the payment term rounded, only when strictly between -100 and 1000.
void UstawTermin(tessavo::xbase::Tabela& t, double dni);

// "<poczatek><number>", "dla <buyer>", "wartość netto: <net>".
void ZapiszLogDodania(const QString& poczatek, const QString& numer, const DokumentDoRejestru& d);

// Marks deleted every record whose `pole` holds `klucz`: what one posting
// appended (its key was free when it started). Never throws: the failure
// that led here is what the caller must see.
void UsunWpisane(const std::filesystem::path& plik, const tessavo::xbase::ZestawTagow& tagi, const char* pole,
                 int64_t klucz) noexcept;
