// What the small side dialogs decide, without windows: the record search's
// text of a record, the pick list's values and search, the list files, and
// which links of a feed message may open.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QUrl;
namespace tessavo::xbase {
class Rekord;
}

// The last text searched for in the contractors or goods window.
extern QString SzukanyTekst;

// Every field of the record as text, each preceded by one blank, in field
// order: character fields without trailing blanks, numbers as stored with ","
// for the decimal point, dates dd.MM.yyyy, logicals T or F.
QString TekstRekordu(const tessavo::xbase::Rekord& rekord);
// The text occurs in the record's text, letter case ignored; an empty text
// matches nothing.
bool RekordZawiera(const tessavo::xbase::Rekord& rekord, const QString& szukany);

// The value of a pick-list line: its text before the first ":", empty when
// the line has none.
QString WartoscPozycjiListy(const QString& linia);
// The line the pick list's search stops on: from the line after `zaznaczony`
// (from the first when none, -1, or the last is selected) the first one
// holding `fraza` (letter case ignored), else the last line; -1 for an empty
// list.
int SzukajWLiscie(const QStringList& linie, int zaznaczony, const QString& fraza);

// The lines of a list file (code page 1250, or UTF-8 after a BOM); nullopt
// when it is missing or cannot be read.
std::optional<QStringList> CzytajPlikListy(const QString& sciezka);

// A link of a feed message may be opened: web and mail addresses only.
bool OdnosnikDoOtwarcia(const QUrl& adres);

// The promotion-fund percentage is a share of the amount: 0 to 100.
bool PoprawnyProcentFunduszu(double procent);

// A feed message's plain text as HTML: escaped, line breaks kept, web and
// mail addresses made links.
QString HtmlKomunikatu(const QString& tekst);
