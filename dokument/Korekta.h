// A correcting document's arithmetic: the lines after the correction built
// from the corrected lines and the working (difference) lines, the totals of a
// correction as after minus before, and the lines of the synthetic invoice.
#pragma once

#include "PozycjaDokumentu.h"
#include "SumyDokumentu.h"

#include <QString>
#include <span>
#include <vector>

// A description ending in "_" marks a price correction; any other non-blank
// one a quantity correction.
enum class RodzajKorekty { Brak, Ilosc, Cena };
RodzajKorekty RodzajKorektyZOpisu(const QString& OpisDokumentuKorygowanego);

struct UstawieniaKorekty {
    bool WarunekRecnoKor = false;
    bool DrukujPozycjeZeroweWKorektach = false;
    UstawieniaPozycji Pozycji;  // values of a line with no stated net
};

// The lines after the correction. Each working line with a price changes one
// corrected line of its full name: the one at its own record number, else the
// first not changed yet, else the first; a working line whose full name
// matches no corrected line is appended. Price differences add up; a quantity
// correction adds quantities and nets. Lines whose quantity dropped to 0 are
// left out unless DrukujPozycjeZeroweWKorektach.
std::vector<PozycjaDokumentu> PozycjePoKorekcie(std::span<const PozycjaDokumentu> korygowane,
                                                std::span<const PozycjaDokumentu> robocze, RodzajKorekty rodzaj,
                                                const UstawieniaKorekty& u);

// Every money total of `po` minus the same total of `przed`, bucket by bucket.
SumyDokumentu RoznicaSum(const SumyDokumentu& po, const SumyDokumentu& przed);

// The totals of a correction: the after-correction lines and the corrected
// lines each summed as a document of its own, then after minus before. Taxing
// the difference lines instead would be a grosz off.
SumyDokumentu SumyKorekty(std::span<const PozycjaDokumentu> korygowane, std::span<const PozycjaDokumentu> poKorekcie,
                          const UstawieniaSum& u);

// Width of TOWAR1 in the lines layout.
inline constexpr int SzerokoscTowar1 = 50;

// The synthetic invoice: one line per bucket with a net sum, in bucket order,
// named `opis` (cut to TOWAR1), unit `jm`; the "-"/"oo" bucket takes
// `stawkaZl`. Each line carries in KOREKBRUT what keeps its rate's VAT and
// gross as `zrodlo` has them.
std::vector<PozycjaDokumentu> PozycjeSyntetyczne(const SumyDokumentu& zrodlo, const QString& opis, const QString& jm,
                                                 const QString& stawkaZl, const UstawieniaSum& u);
