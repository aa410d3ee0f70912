// libFuzzer target of the central bank's replies: the input is one reply,
// read as a rate table (XML in its declared encoding) for a currency of unit
// 1, of unit 100 and one it may lack, and as a list of table names. A reply
// may give no rate (with a reason) and no table; a crash, a sanitizer report,
// an exception, a rate without a positive rate, unit, number and date, or a
// table name that is not letters and digits (it goes into an address) is a
// finding.
#include "TabelaNBP.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void blad(const char* co)
{
    std::fprintf(stderr, "fuzz_nbp: %s\n", co);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const QByteArray b = QByteArray::fromRawData(reinterpret_cast<const char*>(dane), qsizetype(rozmiar));
    for (const char* waluta : {"EUR", "HUF", "XYZ"}) {
        QString powod;
        BladTabeliNBP rodzaj{};
        const auto k = CzytajKursZTabeli(b, QString::fromLatin1(waluta), &powod, &rodzaj);
        if (k) {
            if (k->Przelicznik <= 0 || k->Kurs <= tessavo::Money() || k->Numer.isEmpty() || !k->Data.isValid())
                blad("kurs bez kursu, przelicznika, numeru lub daty");
        } else if (powod.isEmpty()) {
            blad("brak kursu bez powodu");
        }
    }
    for (const QDate dzien : {QDate(2016, 10, 27), QDate(2021, 1, 4)}) {
        const QString t = WybierzTabele(b, u'A', dzien);
        if (t.isEmpty()) continue;
        if (t.size() < 11 || t.at(0).toLower() != u'a') blad("nazwa tabeli innej litery lub za krótka");
        for (QChar z : t)
            if (!(z.isDigit() || (z >= u'a' && z <= u'z') || (z >= u'A' && z <= u'Z'))) blad("nazwa tabeli spoza liter i cyfr");
        const QDate d = QDate::fromString(t.mid(5, 6), u"yyMMdd").addYears(100);
        if (!d.isValid() || d > dzien || d < dzien.addDays(-7)) blad("tabela spoza tygodnia przed dniem");
    }
    return 0;
}
