/*
 * Supplies fixed choice lists and the character tables that encode text for a printer. Each list
 * and ready-made table is a local static, built on the first call and then shared by reference, so
 * callers must not expect a copy of their own. A character table keeps code points below 0x100 in
 * a directly indexed array and the others in a short list searched in order; koduj looks up every
 * character of a text through operator[].
 */
#include "Listy.h"

#include <stdexcept>
#include <utility>

const QStringList& ListaStawekVAT()
{
    // Given to TekstStawkiVAT, "oo" and "np" stay as they are, while "-" has no digits and becomes
    // "zw". WartoscStawkiVAT gives 0 for all four codes without digits.
    static const QStringList lista{QStringLiteral("-"), QStringLiteral("oo"), QStringLiteral("zw"), QStringLiteral("np"), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("5"),
                                   QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("12"), QStringLiteral("22"), QStringLiteral("23")};
    return lista;
}

const QStringList& ListaPlatnosci()
{
    static const QStringList lista{
        QStringLiteral("gotówką"), QStringLiteral("przelewem"), QStringLiteral("czekiem"), QStringLiteral("kredyt bankowy"),
        QStringLiteral("kartą kredytową"), QStringLiteral("za pobraniem"), QStringLiteral("kompensata"), QStringLiteral("według umowy"),
        QStringLiteral("przedpłata - przelew"), QStringLiteral("przedpłata - gotówka"), QStringLiteral("bank transfer"), QStringLiteral("cash"),
        QStringLiteral("Uberweisung aufs Konto")};
    return lista;
}

const QStringList& ListaJednostek()
{
    static const QStringList lista{QStringLiteral("m"),    QStringLiteral("szt."), QStringLiteral("kg"),      QStringLiteral("m2"),   QStringLiteral("m3"),
                                   QStringLiteral("h"),    QStringLiteral("godz."), QStringLiteral("mb"),     QStringLiteral("litr"), QStringLiteral("miesiąc"),
                                   QStringLiteral("doba"), QStringLiteral("kpl."), QStringLiteral("t")};
    return lista;
}

const QStringList& ListaKrajow()
{
    // Every entry has its code in the first two characters and its name from the eighth on. The
    // last entry keeps these columns with a blank code, so code that cuts out the first two
    // characters gets spaces there.
    static const QStringList lista{
        QStringLiteral("AT  -  AUSTRIA"),     QStringLiteral("BE  -  BELGIA"),     QStringLiteral("BG  -  BUŁGARIA"),
        QStringLiteral("CY  -  CYPR"),        QStringLiteral("CZ  -  CZECHY"),     QStringLiteral("DK  -  DANIA"),
        QStringLiteral("EE  -  ESTONIA"),     QStringLiteral("FI  -  FINLANDIA"),  QStringLiteral("FR  -  FRANCJA"),
        QStringLiteral("DE  -  NIEMCY"),      QStringLiteral("EL  -  GRECJA"),     QStringLiteral("HR  -  CHORWACJA"),
        QStringLiteral("HU  -  WĘGRY"),       QStringLiteral("IE  -  IRLANDIA"),   QStringLiteral("IT  -  WŁOCHY"),
        QStringLiteral("LV  -  ŁOTWA"),       QStringLiteral("LT  -  LITWA"),      QStringLiteral("LU  -  LUKSEMBURG"),
        QStringLiteral("MC  -  MONAKO"),      QStringLiteral("MT  -  MALTA"),      QStringLiteral("NL  -  HOLANDIA"),
        QStringLiteral("PL  -  POLSKA"),      QStringLiteral("PT  -  PORTUGALIA"), QStringLiteral("RO  -  RUMUNIA"),
        QStringLiteral("SK  -  SŁOWACJA"),    QStringLiteral("SI  -  SŁOWENIA"),   QStringLiteral("ES  -  HISZPANIA"),
        QStringLiteral("SE  -  SZWECJA"),     QStringLiteral("GB  -  WIELKA BRYTANIA"),
        QStringLiteral("XI  -  IRLANDIA PÓŁNOCNA"),
        QStringLiteral("    -  KRAJ POZA WYMIENIONYMI")};
    return lista;
}

TablicaZnakowDrukarki::TablicaZnakowDrukarki(
    std::initializer_list<std::pair<char32_t, unsigned char>> wyjatki)
{
    // Every character below 0x100 starts out as its own number, so ASCII needs no entries and the
    // exceptions must be applied after this loop.
    for (int i = 0; i < 256; ++i) latin_[i] = static_cast<unsigned char>(i);
    // A character listed twice keeps the last byte given, because ustaw overwrites.
    for (const auto& [znak, bajt] : wyjatki) ustaw(znak, bajt);
}

void TablicaZnakowDrukarki::ustaw(char32_t znak, unsigned char bajt)
{
    if (znak < 0x100) {
        latin_[znak] = bajt;
        return;
    }
    // Replacing an existing entry uses no new slot, so it still works when the list is full.
    for (int i = 0; i < ile_; ++i)
        if (znaki_[i] == znak) {
            bajty_[i] = bajt;
            return;
        }
    // Checked before writing, as the arrays have a fixed size. Since the constructor calls this
    // too, a table with too many exceptions throws while it is being built.
    if (ile_ == static_cast<int>(znaki_.size())) throw std::length_error("Za dużo wyjątków tablicy znaków");
    znaki_[ile_] = znak;
    bajty_[ile_] = bajt;
    ++ile_;
}

unsigned char TablicaZnakowDrukarki::operator[](char32_t znak) const
{
    if (znak < 0x100) return latin_[znak];
    for (int i = 0; i < ile_; ++i)
        if (znaki_[i] == znak) return bajty_[i];
    // A character above 0xFF with no entry becomes byte 0, not a question mark or a space.
    return 0;
}

QByteArray TablicaZnakowDrukarki::koduj(const QString& tekst) const
{
    QByteArray wynik;
    wynik.reserve(tekst.size());
    // Goes by code points, so a surrogate pair gives one byte, not two. With TablicaMazovia "Łódź"
    // becomes 9C A2 64 A6. Unknown characters leave zero bytes inside the result, so its length
    // must come from size(), not from a search for the terminator.
    for (char32_t znak : tekst.toUcs4()) wynik += static_cast<char>((*this)[znak]);
    return wynik;
}

const TablicaZnakowDrukarki& TablicaMazovia()
{
    // Ó, ó and the no-break space lie below 0x100 and replace entries of the direct array; the
    // other 16 letters take slots in the searched list, which must have room for them.
    static const TablicaZnakowDrukarki tablica{
        {U'Ą', 0x8F}, {U'ą', 0x86}, {U'Ć', 0x95}, {U'ć', 0x8D}, {U'Ę', 0x90}, {U'ę', 0x91},
        {U'Ł', 0x9C}, {U'ł', 0x92}, {U'Ń', 0xA5}, {U'ń', 0xA4}, {U'Ó', 0xA3}, {U'ó', 0xA2},
        {U'Ś', 0x98}, {U'ś', 0x9E}, {U'Ź', 0xA0}, {U'ź', 0xA6}, {U'Ż', 0xA1}, {U'ż', 0xA7},
        {0x00A0, ' '}};
    return tablica;
}

// Uses the same 16 list slots as TablicaMazovia but different bytes for nearly every letter, so
// the table must match the code page set in the printer.
const TablicaZnakowDrukarki& TablicaCP852()
{
    // The no-break space stays 0xA0 here, as the Mazovia table alone blanks it.
    static const TablicaZnakowDrukarki tablica{
        {U'Ą', 0xA4}, {U'ą', 0xA5}, {U'Ć', 0x8F}, {U'ć', 0x86}, {U'Ę', 0xA8}, {U'ę', 0xA9},
        {U'Ł', 0x9D}, {U'ł', 0x88}, {U'Ń', 0xE3}, {U'ń', 0xE4}, {U'Ó', 0xE0}, {U'ó', 0xA2},
        {U'Ś', 0x97}, {U'ś', 0x98}, {U'Ź', 0x8D}, {U'ź', 0xAB}, {U'Ż', 0xBD}, {U'ż', 0xBE}};
    return tablica;
}
