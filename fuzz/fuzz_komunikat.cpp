// libFuzzer target of the maker's message feed: the input is a reply, read as
// the list of messages (the id chosen names a file) and as a message (whether
// it is shown, and the bytes the shown file keeps). A list may choose nothing;
// a crash, a sanitizer report, an exception, an id that is not 16 to 64
// letters, digits, "_" or "-" or whose span does not hold the day, or a shown
// message other than the reply itself or the reply after a UTF-8 BOM when it
// is valid UTF-8 is a finding.
#include "KanalKomunikatow.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void blad(const char* co)
{
    std::fprintf(stderr, "fuzz_komunikat: %s\n", co);
    std::abort();
}

// UTF-8 as the standard has it: no overlong form, no surrogate, nothing past
// U+10FFFF, no sequence cut short.
bool poprawnyUtf8(const QByteArray& b)
{
    for (qsizetype i = 0; i < b.size();) {
        const auto u = [&](qsizetype k) { return static_cast<unsigned char>(b[k]); };
        const unsigned c = u(i);
        int n = 0;
        unsigned min = 0, z = 0;
        if (c < 0x80) n = 0, z = c;
        else if ((c & 0xE0) == 0xC0) n = 1, z = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0) n = 2, z = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0) n = 3, z = c & 0x07, min = 0x10000;
        else return false;
        if (i + n >= b.size()) return false;
        for (int k = 1; k <= n; ++k) {
            if ((u(i + k) & 0xC0) != 0x80) return false;
            z = z << 6 | (u(i + k) & 0x3F);
        }
        if (z < min || z > 0x10FFFF || (z >= 0xD800 && z <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const QByteArray b = QByteArray::fromRawData(reinterpret_cast<const char*>(dane), qsizetype(rozmiar));
    const QDate dzis(2026, 12, 17);
    const QString id = WybierzKomunikat(b, dzis);
    if (!id.isEmpty()) {
        if (id.size() < 16 || id.size() > 64) blad("id za krótkie lub za długie");
        for (QChar z : id)
            if (!(z.isDigit() || (z >= u'a' && z <= u'z') || (z >= u'A' && z <= u'Z') || z == u'_' || z == u'-'))
                blad("id z innym znakiem");
        const QDate koniec = QDate::fromString(id.left(8), u"yyyyMMdd");
        const QDate poczatek = QDate::fromString(id.mid(8, 8), u"yyyyMMdd");
        if (!(poczatek <= dzis && dzis <= koniec)) blad("id spoza dnia");
    }

    (void)ZaznaczonyDoPokazania(b);
    const QByteArray pokazana = TrescDoPokazania(b);
    const bool ascii = std::all_of(b.begin(), b.end(), [](char z) { return static_cast<unsigned char>(z) < 0x80; });
    const bool dodacBom = !b.startsWith("\xEF\xBB\xBF") && !ascii && poprawnyUtf8(b);
    if (pokazana != (dodacBom ? QByteArray("\xEF\xBB\xBF") + b : b)) blad("pokazana treść inna niż odebrana");
    return 0;
}
