// A dBASE III table shared by several processes, with its index tags.
//
// Sharing: OFD byte-range locks on the .dbf. Shared opens hold a read lock on
// the open byte, an exclusive open a write lock; appends, posts and deletes
// hold the header lock while they write; an edit holds its record's lock from
// edytuj() to zatwierdz()/anuluj(). In shared mode every read, seek and move
// first re-reads the header, so what another process wrote is seen at once;
// a walk (in record order, or forward on a tag with the entries read ahead)
// re-reads it when the step leaves the block of records read with it, a tick
// of the coarse clock (a few milliseconds) after the last read, or after any
// handle of this process wrote to a shared table, dropping what it read ahead
// if anything changed. Held exclusively, only the handle itself writes.
//
// Durability: an appended record is written before the header count that makes
// it visible. pakuj(), zeruj() and kopiujDo() build the new file beside the old
// one and rename it into place only when it is complete.
#pragma once

#include "Bledy.h"
#include "Data.h"
#include "Money.h"
#include "OpisPola.h"
#include "Rekord.h"
#include "ZestawTagow.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo::xbase {

namespace fs = std::filesystem;

// Where the engine's byte-range locks (open file description locks) lie in a
// table's file, for a program that reads the file whole, like the archiver:
// far beyond any data. Shared opens read-lock the open byte, exclusive opens
// write-lock it; writers write-lock the header byte while they write.
inline constexpr int64_t BajtBlokadyOtwarcia = int64_t(1) << 40;
inline constexpr int64_t BajtBlokadyNaglowka = BajtBlokadyOtwarcia + 1;

enum class Tryb { Wspolny, Wylaczny };

// Whole records found past a table's count (what an append stopped between its
// record and its count leaves), kept in `kopia`, a table of the same layout
// beside it, before they were cut, written over by an append or left out of a
// rewrite. `ile` 0: there were none.
struct ZachowaneNiedopisane {
    fs::path tabela, kopia;
    uint32_t ile = 0;
};
// Told of every such copy (the program names its records in its log); by
// default no one is.
void UstawZglaszanieNiedopisanych(void (*zglos)(const ZachowaneNiedopisane&));
enum class Stan { Przegladanie, Edycja, Dopisywanie };

using Filtr = std::function<bool(const Rekord&)>;

struct Zakladka {
    uint32_t rekord = 0;
};

class Tabela {
public:
    Tabela();
    ~Tabela();
    Tabela(Tabela&&) noexcept;
    Tabela& operator=(Tabela&&) noexcept;

    // Opens <folder>/<nazwa> (".dbf" added when the name has no extension),
    // names resolved ignoring letter case. With `tagi` the index <table>.nsx is
    // kept with those tags (built when missing, rebuilt when foreign, damaged or
    // stale); without, an index whose set is known is kept too. `tag` becomes
    // the active tag. Positioned on the first record.
    // Throws BrakPliku, PlikUzywany ("in use"), PlikUszkodzony.
    static Tabela otworz(const fs::path& folder, std::string_view nazwa, Tryb tryb = Tryb::Wspolny,
                         const ZestawTagow* tagi = nullptr, std::string_view tag = {});
    static Tabela otworzPlik(const fs::path& sciezka, Tryb tryb = Tryb::Wspolny, const ZestawTagow* tagi = nullptr,
                             std::string_view tag = {});
    // A new empty table (dBASE III, code page 1250). An existing file is an
    // error unless `zastap`, and then it is replaced only when no one has it open.
    static void utworz(const fs::path& sciezka, const std::vector<OpisPola>& pola, bool zastap = false);

    // The index file of a table exists (<table>.nsx, any letter case).
    static bool indeksIstnieje(const fs::path& folder, std::string_view nazwa);
    // Rebuild: opens exclusively, packs and creates every tag of the set.
    static void przebudujIndeks(const fs::path& folder, std::string_view nazwa, const ZestawTagow& tagi);

    void zamknij();
    bool otwarta() const;
    const fs::path& sciezka() const;
    Tryb tryb() const;

    // Structure
    int liczbaPol() const;
    const std::vector<OpisPola>& pola() const;
    bool maPole(std::string_view nazwa) const;
    int szerokosc(std::string_view nazwa) const;
    int miejsca(std::string_view nazwa) const;

    // Records in the file, deleted ones included (as in the header).
    uint32_t liczbaRekordow();

    // Navigation: deleted records and those the filter rejects are skipped.
    void pierwszy();
    void ostatni();
    void nastepny();
    bool eof() const;
    // 0 at the end of file.
    uint32_t numerRekordu() const;
    // Goes to a record regardless of the filter; false (and end of file) when it
    // does not exist or is deleted.
    bool idzDo(uint32_t numer);
    Zakladka zakladka() const;
    bool idzDoZakladki(Zakladka z);

    // Tags: "" is record order. Setting a tag positions on its first record.
    void ustawTag(std::string_view nazwa);
    std::string tag() const;
    std::vector<std::string> tagi() const;
    // Seek on the active tag. Character keys match by prefix (a shorter text
    // finds the first key beginning with it); other keys by value. Found: on
    // the first matching record that passes the filter. Not found: szukaj goes
    // to end of file, szukajMiekko to the next greater key (or end of file).
    bool szukaj(const WartoscKlucza& wartosc);
    bool szukajMiekko(const WartoscKlucza& wartosc);
    bool znaleziono() const;

    // Filter; an empty function removes it. Positions on the first record.
    void ustawFiltr(Filtr filtr);

    // Record changes. dopisz() starts a new empty record, edytuj() locks and
    // re-reads the current one; zatwierdz() writes it, anuluj() drops it.
    // Fields not set keep their bytes. usun() marks the current record deleted
    // and moves to the next record.
    void dopisz();
    void dopiszPusty();
    void edytuj();
    void zatwierdz();
    void anuluj();
    void usun();
    Stan stan() const;

    // The current record (an empty one at end of file).
    const Rekord& rekord() const;
    std::string tekst(std::string_view pole) const;
    Money pieniadze(std::string_view pole) const;
    double liczba(std::string_view pole) const;
    int64_t calkowita(std::string_view pole) const;
    Data data(std::string_view pole) const;
    bool logiczna(std::string_view pole) const;

    // Setters (in Edycja or Dopisywanie). Text: UTF-8, a character with no byte in
    // the table's code page becomes "?", cut to the width in bytes. Numbers: a value
    // that does not fit throws BladWartosci; money keeps its digits exactly, with
    // fewer decimals rounded half away from zero; doubles are rounded likewise
    // from their shortest decimal form.
    void ustawTekst(std::string_view pole, std::string_view wartosc);
    void ustawPieniadze(std::string_view pole, Money wartosc);
    void ustawLiczbe(std::string_view pole, double wartosc);
    void ustawCalkowita(std::string_view pole, int64_t wartosc);
    void ustawDate(std::string_view pole, Data wartosc);
    void ustawLogiczna(std::string_view pole, bool wartosc);
    void wyczysc(std::string_view pole);
    // Raw bytes of one field, exactly its width (for copying between tables).
    void ustawSurowe(std::string_view pole, std::string_view bajty);

    // A batch of appends, for one who appends many records to a table held
    // exclusively: appended records are written a megabyte at a time and the
    // count that makes them visible once, at zatwierdzPartie(); the bytes are
    // those of appending them one by one. zatwierdzPartie() throws when
    // anything failed to be written; a failed batch, or one abandoned (the
    // Tabela destroyed before it ends), leaves the table as before the batch.
    // Within a batch dopisz(), the setters, zatwierdz(), anuluj(), the current
    // record's getters and liczbaRekordow() work; reading, moving, editing,
    // deleting, utrwal() and zamknij() throw BladXbase.
    void zacznijPartie();
    void zatwierdzPartie();

    // What was written reaches the disk (the table and its index).
    void utrwal();
    // Whole records past the count: 0, or 1 left by an append stopped before
    // its count (more make the table damaged: opening it throws PlikUszkodzony).
    uint32_t ponadLiczbe();
    // The same read from a file's header and size alone, without opening it as
    // a table (0 when it cannot be read): cheap enough to ask often.
    static uint32_t ponadLiczbePliku(const fs::path& sciezka);
    // Cuts what an append stopped before its count left past the counted
    // records (never visible here, but tools that read up to the end mark show
    // it) and puts the end mark back; under the header lock that appends hold.
    // The whole records cut are kept aside first (see ZachowaneNiedopisane).
    // An append, a pack or an emptying keeps them aside the same way before
    // it writes over them or leaves them out.
    ZachowaneNiedopisane utnijNiedopisane();

    // Whole table (exclusive mode): drops deleted records / every record.
    void pakuj();
    void zeruj();
    // Appends every record of another table, fields matched by name; fields the
    // source lacks stay empty; the first `pominPierwsze` live ones are left
    // out. Returns how many records were appended.
    uint32_t dopiszZ(const fs::path& zrodlo, uint32_t pominPierwsze = 0);
    // The record dopiszZ would append for `zrodlo`, a record of another table.
    std::string przepisany(const Rekord& zrodlo) const;
    // Shows `odwiedz` every record the table's filter passes, in the active
    // order, where the walk meets it: nothing is copied out, and the record is
    // valid only during the call. The position and the filter stay as they were.
    void przegladaj(const std::function<void(const Rekord&)>& odwiedz);
    // A new table of this structure with the records the filter (and the table's
    // own filter) passes, in the active order. Replaces an existing file only
    // when no one has it open.
    void kopiujDo(const fs::path& cel, const Filtr& filtr = {});

private:
    static Tabela otworzWewn(const fs::path& sciezka, Tryb tryb, const ZestawTagow* tagi, std::string_view tag,
                             bool bezIndeksu);
    struct Impl;
    std::unique_ptr<Impl> d_;
    Impl& d() const;
    Impl& dBezPartii() const;
};

}  // namespace tessavo::xbase
