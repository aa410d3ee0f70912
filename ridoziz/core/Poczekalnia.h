// The waiting rooms: unfinished documents parked in the shared data folder and
// taken back on any workstation. A parked document is one file: six digits
// with the length N of a lines table image, the image (a whole DBF file of
// the lines layout), then the header as text lines in code page 1250, CR LF.
// No window: the main window names the file, asks, and shows what comes back.
#pragma once

#include "Dokument.h"

#include <QString>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessavo {

inline constexpr int LiczbaPoczekalni = 7;
// The format this program writes; the earlier 231 lacks the JPK_FA lines.
inline constexpr int FormatPoczekalni = 232;
// The six-digit length field holds no more.
inline constexpr int64_t NajwiekszyObrazPozycji = 999999;
// A name's bytes (UTF-8) the rooms take, within the 255 bytes of a file name.
inline constexpr int NajdluzszaNazwaWPoczekalni = 247;

// A parked document that cannot be written or read: the message names the file
// and the fault (Polish, shown as it stands).
class BladPoczekalni : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The document is held by another workstation right now.
class DokumentZajety : public BladPoczekalni {
public:
    using BladPoczekalni::BladPoczekalni;
};

// "" for room 1, else its number: the folder's suffix and the messages' room text.
QString TekstPoczekalni(int numer);
// The folder of room `numer` (1..7) in the data folder, letter case as found.
std::filesystem::path KatalogPoczekalni(const std::filesystem::path& dane, int numer);
// The name trimmed, when it may name a parked document: PoprawnaNazwa and short
// enough for a file name; empty otherwise.
QString NazwaWPoczekalniPoprawiona(const QString& nazwa);

// The whole waiting-room file of `d` (its lines, the carried header, JPK_FA
// data and note). `roboczy`: the working folder, where the lines table image is
// built ("pozycje.bfr", removed afterwards). An image of 1 000 000 bytes or
// more is refused (BladPoczekalni): its length would not fit the six digits.
std::string ZawartoscPoczekalni(const Dokument& d, const std::filesystem::path& roboczy);
// Parks `d` as `cel`: the file is written whole as a hidden temporary file in
// the same room (".poczekalnia.tmp…", held locked while it is written) and
// renamed over `cel`, so a failure keeps the earlier document and no reader
// ever sees half a file. What a park stopped part-way left in the room, no
// live writer holds and unchanged for a minute, is removed first. Throws
// BladPoczekalni.
void ZapiszDoPoczekalni(const Dokument& d, const std::filesystem::path& cel, const std::filesystem::path& roboczy);

// A parked document read back: the values the file carries (the rest of
// `Dane` stays default) and its format.
struct DokumentZPoczekalni {
    int Format = 0;
    Dokument Dane;
};
// Reads and checks the whole file content before anything is used: six digits,
// N within the file, the image a readable lines table (fields by name, numbers
// numeric), enough text lines for the format, the numeric lines numeric.
// `plik` names the file in the messages; the image goes through the working
// folder's "pozycje.bfr", which stays. Throws BladPoczekalni.
DokumentZPoczekalni CzytajZawartoscPoczekalni(std::string_view bajty, const std::filesystem::path& plik,
                                              const std::filesystem::path& roboczy);
// `cel` (the document in progress) takes what the file carries: lines, note,
// the buyer's and payer's three name lines, address and NIP, marker, currency,
// payment and its term, the authorised person, and from format 232 on the JPK
// marker boxes, JPK_FA data, kind and the corrected invoice's data. The paid
// amount becomes 0 and a correction in progress ends; everything else (dates,
// comment, discount, rate...) stays as it was.
void PrzeniesZPoczekalni(const DokumentZPoczekalni& z, Dokument& cel);

// The lock a workstation holds on the document it took from a waiting room, so
// that no other workstation takes it at the same time. It is a lock on the
// open file, released when this object lets it go or the process ends.
class TrzymanieDokumentu {
public:
    TrzymanieDokumentu() = default;
    ~TrzymanieDokumentu();
    TrzymanieDokumentu(TrzymanieDokumentu&& o) noexcept;
    TrzymanieDokumentu& operator=(TrzymanieDokumentu&& o) noexcept;
    TrzymanieDokumentu(const TrzymanieDokumentu&) = delete;
    TrzymanieDokumentu& operator=(const TrzymanieDokumentu&) = delete;

    bool Trzyma() const { return fd_ >= 0; }
    const std::filesystem::path& Plik() const { return plik_; }
    void Zwolnij();

private:
    friend DokumentZPoczekalni PobierzZPoczekalni(const std::filesystem::path&, const std::filesystem::path&,
                                                  TrzymanieDokumentu&);
    int fd_ = -1;
    std::filesystem::path plik_;
};

// Takes the parked document `plik`: locks it (DokumentZajety naming it when
// another workstation holds it), reads it whole through the lock and checks it
// (BladPoczekalni). On success `trzymane` holds this file and lets go of the
// one it held; on failure it is unchanged. The file stays in its room.
DokumentZPoczekalni PobierzZPoczekalni(const std::filesystem::path& plik, const std::filesystem::path& roboczy,
                                       TrzymanieDokumentu& trzymane);

}  // namespace tessavo
