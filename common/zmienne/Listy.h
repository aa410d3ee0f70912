// Fixed lists offered in combo boxes, and the character tables of text printers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <utility>

// Each list is built once and never changes.
const QStringList& ListaStawekVAT();
const QStringList& ListaPlatnosci();
const QStringList& ListaJednostek();
// "PL  -  POLSKA" ...; the last entry has four blanks in place of a code.
const QStringList& ListaKrajow();

// Unicode character -> byte of a text printer's code page. U+0000..U+00FF pass
// as their own byte, other characters give 0, the Polish letters give their
// bytes in the printer's code page.
class TablicaZnakowDrukarki {
public:
    // Identity for U+0000..U+00FF, 0 elsewhere, then the given exceptions.
    TablicaZnakowDrukarki(std::initializer_list<std::pair<char32_t, unsigned char>> wyjatki);
    unsigned char operator[](char32_t znak) const;
    // One byte per character of the text.
    QByteArray koduj(const QString& tekst) const;

private:
    void ustaw(char32_t znak, unsigned char bajt);

    std::array<unsigned char, 256> latin_{};
    // Exceptions above U+00FF (the Polish letters but Ó ó).
    std::array<char32_t, 32> znaki_{};
    std::array<unsigned char, 32> bajty_{};
    int ile_ = 0;
};

// Mazovia; the no-break space becomes a plain blank.
const TablicaZnakowDrukarki& TablicaMazovia();
// Code page 852 (Latin II).
const TablicaZnakowDrukarki& TablicaCP852();
