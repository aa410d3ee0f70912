// What a write stopped part-way (a killed process, a lost workstation) leaves
// in a year's register, finished by the next holder of that year's register
// lock before it does anything else (BlokadaRejestru calls DokonczPrzerwane):
// - a document's journal (its stock moves and its note file, which live
//   outside the register tables): the operation is finished when its header
//   went as it meant (posted, or deleted), and undone otherwise;
// - a record an append wrote past a table's count: kept aside, cut and named;
// - a claimed staging table: appended when its records are not in the
//   register, removed when they are, named when that cannot be told.
#pragma once

#include "Money.h"
#include "PozycjaDokumentu.h"
#include "Rejestr.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <vector>

// One good's stock before and after the document's move.
struct ZmianaStanu {
    int64_t Kod = 0;
    tessavo::Money Przed, Po;
};

// One header renumbering gives a new number (by record, checked by key).
struct NowyNumer {
    uint32_t Rekord = 0;
    int64_t Klucz = 0;
    int64_t Stary = 0, Nowy = 0;
};

// Written whole before the first change of an operation that changes more
// than one record in a way a stop must not leave half done, removed after its
// last. A posting or a delete is finished when its header went as it meant
// (posted, deleted) and undone otherwise; a renumbering and a staging append
// are always finished.
struct DziennikDokumentu {
    enum class Operacja { Dodanie, Usuniecie, Przenumerowanie, Dolaczenie };
    Operacja Rodzaj = Operacja::Dodanie;
    int64_t Klucz = 0;
    std::filesystem::path Dopisek;  // the note file of the document ("dopisz"), empty: none
    std::vector<ZmianaStanu> Stany;
    std::vector<NowyNumer> Numery;
    // A staging table appended to a yearly table that held `Przed` records
    // (indexed by the tag set named `Zestaw`, active tag `Tag`): finished.
    std::filesystem::path Tabela, Poczekalnia;
    uint32_t Przed = 0;
    std::string Zestaw, Tag;

    // A posting's or a delete's journal.
    static DziennikDokumentu Dokumentu(Operacja rodzaj, int64_t klucz, std::filesystem::path dopisek,
                                       std::vector<ZmianaStanu> stany)
    {
        DziennikDokumentu d;
        d.Rodzaj = rodzaj;
        d.Klucz = klucz;
        d.Dopisek = std::move(dopisek);
        d.Stany = std::move(stany);
        return d;
    }
};

// The journal file of a year: N_reje<YY>.dzn in the data folder.
std::filesystem::path PlikDziennika(const UstawieniaRejestru& u, int rok);

// The journal of the operation in progress under `blokada`: written (whole,
// synced) by the constructor, removed by Zakoncz(). Destroyed without
// Zakoncz() it stays, for the next holder of the lock to finish.
class Dziennik {
public:
    Dziennik(const UstawieniaRejestru& u, const BlokadaRejestru& blokada, const DziennikDokumentu& d);
    Dziennik(const Dziennik&) = delete;
    Dziennik& operator=(const Dziennik&) = delete;
    // The operation is finished (or undone) whole: the journal goes.
    void Zakoncz();

private:
    std::filesystem::path plik_;
};

// The stock moves of stock-kept lines (KODTOWARU not 0, EWIDENCJA), one per
// good with the quantities of its lines added up: taken off stock, or for an
// incoming document put on it. `przychod` reverses the sign. The goods not in
// "towary.dbf" are left out; Przed is the stock now.
struct RuchTowaru {
    int64_t Kod = 0;
    tessavo::Money Ilosc;  // added to the stock
};
std::vector<ZmianaStanu> PlanStanow(const UstawieniaRejestru& u, const std::vector<RuchTowaru>& ruchy);
// The moves of a document's lines: taken off stock, put on it for a purchase form.
std::vector<RuchTowaru> RuchyTowarow(const std::vector<PozycjaDokumentu>& pozycje, bool formularzZakupu);
// Applies the moves: each good's stock becomes Po. A good whose stock is
// already Po is left (a move finished before a stop); one whose stock is
// neither Przed nor Po gets the difference added (another workstation moved
// it meanwhile). Throws what the table throws.
void ZastosujStany(const UstawieniaRejestru& u, const std::vector<ZmianaStanu>& stany);
// The reverse: each good back to Przed the same way.
void CofnijStany(const UstawieniaRejestru& u, const std::vector<ZmianaStanu>& stany);

// Finishes what stopped writes left in the year (see above) under the lock
// the caller holds; never throws. Returns what was done or could not be told,
// for the log (already written) and for the user where a caller shows it.
QStringList DokonczPrzerwane(const UstawieniaRejestru& u, int rok);
