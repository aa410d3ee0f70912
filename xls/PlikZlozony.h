// The compound file (OLE2, version 3, 512-byte sectors) that holds the
// workbook stream of an Excel 97-2003 file.
#pragma once

#include <string>
#include <string_view>

namespace tessavo::xls {

// A compound file with one stream of that name under the root storage.
// Streams shorter than 4096 bytes would belong in the mini stream; they are
// padded with zeros to 4096 bytes instead (readers stop at the last record).
std::string PlikZlozony(std::string_view nazwaStrumienia, std::string dane);

// The same file in three parts, for a caller that writes them one after
// another without joining them: `dane` is padded in place and goes between
// the header sector and the rest (directory, FAT and DIFAT sectors).
struct OprawaPlikuZlozonego {
    std::string naglowek, koniec;
};
OprawaPlikuZlozonego OprawPlikZlozony(std::string_view nazwaStrumienia, std::string& dane);

}  // namespace tessavo::xls
