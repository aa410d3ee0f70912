/*
 * Expands a form template, line by line, into the byte stream of a text printer and hands that
 * stream to a CUPS queue. Tags in angle brackets are replaced by document values, fitted to a
 * column width and then coded for the printer's Polish letters. Command tags switch between the
 * document's rows and a correction's, insert notes or blank out a section, so the order of
 * template lines matters. The result is saved in the working folder first, and sending that file
 * is a separate step for the caller.
 */
#include "DrukarkaTekstowa.h"

#include "InterpreterFaktur.h"

#include "Listy.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Szablon.h"
#include "Tabela.h"
#include "WartoscPola.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cups/cups.h>

#include <cmath>
#include <optional>
#include <vector>

namespace tessavo::wydruk {

namespace {

// Base letter and overstrike mark of a Polish letter.
std::optional<std::pair<QChar, QChar>> Nadpisanie(QChar z)
{
    // Capitals and small letters are listed separately, since no case folding is done. Ź and Ż
    // differ only in the mark, so they share a base letter.
    switch (z.unicode()) {
    case u'Ą': return std::pair{QChar(u'A'), QChar(u',')};
    case u'ą': return std::pair{QChar(u'a'), QChar(u',')};
    case u'Ę': return std::pair{QChar(u'E'), QChar(u',')};
    case u'ę': return std::pair{QChar(u'e'), QChar(u',')};
    case u'Ć': return std::pair{QChar(u'C'), QChar(u'\'')};
    case u'ć': return std::pair{QChar(u'c'), QChar(u'\'')};
    case u'Ń': return std::pair{QChar(u'N'), QChar(u'\'')};
    case u'ń': return std::pair{QChar(u'n'), QChar(u'\'')};
    case u'Ó': return std::pair{QChar(u'O'), QChar(u'\'')};
    case u'ó': return std::pair{QChar(u'o'), QChar(u'\'')};
    case u'Ś': return std::pair{QChar(u'S'), QChar(u'\'')};
    case u'ś': return std::pair{QChar(u's'), QChar(u'\'')};
    case u'Ź': return std::pair{QChar(u'Z'), QChar(u'\'')};
    case u'ź': return std::pair{QChar(u'z'), QChar(u'\'')};
    case u'Ł': return std::pair{QChar(u'L'), QChar(u'/')};
    case u'ł': return std::pair{QChar(u'l'), QChar(u'/')};
    case u'Ż': return std::pair{QChar(u'Z'), QChar(u'-')};
    case u'ż': return std::pair{QChar(u'z'), QChar(u'-')};
    default: return std::nullopt;
    }
}

bool Pusty(const QString& s) { return s.trimmed().isEmpty(); }
// Quantities count to three decimals and the rest is cut off: 0.0009 is zero, 0.001 is not.
bool IloscZerowa(double ilosc) { return std::trunc(ilosc * 1000.0) == 0; }

// A tag: "<", code, separator, two-digit width and one more character.
struct Znacznik {
    QString kod;
    // A comma aligns left, a semicolon aligns right, and another character leaves the value
    // unfitted.
    QChar separator;
    // 0 stands for the value's own length.
    int szerokosc = 0;
};

// Needs eight characters from poz on, which the caller checks. In "<TW1,25>" the code is TW1, the
// separator a comma and the width 25; the last character is not examined.
Znacznik CzytajZnacznik(const QString& linia, qsizetype poz, const QString& plik, int nrLinii)
{
    Znacznik z;
    z.kod = linia.mid(poz + 1, 3);
    z.separator = linia.at(poz + 4);
    const QString s = linia.mid(poz + 5, 2);
    // The digit test refuses forms such as "+5" that toInt alone would accept.
    bool ok = s.size() == 2 && s.at(0).isDigit() && s.at(1).isDigit();
    z.szerokosc = ok ? s.toInt(&ok) : 0;
    if (!ok)
        throw BladWydruku(QStringLiteral("Błędna szerokość \"%1\" w wierszu %2 pliku %3").arg(s).arg(nrLinii).arg(plik));
    return z;
}

// Pads or cuts to the width. Left alignment drops the end of a long value, right alignment its
// beginning: "12345" in width 3 gives "123" after a comma and "345" after a semicolon.
QString Dopasuj(const QString& wartosc, const Znacznik& z)
{
    const int w = z.szerokosc == 0 ? int(wartosc.size()) : z.szerokosc;
    if (z.separator == u',') return wartosc.leftJustified(w, u' ', true);
    if (z.separator == u';') return wartosc.size() > w ? wartosc.right(w) : wartosc.rightJustified(w, u' ');
    return wartosc;
}

}  // namespace

QByteArray KonwersjaMazowia(const QString& tekst) { return TablicaMazovia().koduj(tekst); }
QByteArray KonwersjaLatin(const QString& tekst) { return TablicaCP852().koduj(tekst); }

// A backspace (8) between letter and mark makes the printer strike both in one column, so "ó"
// becomes three characters but takes one place on paper.
QString KonwersjaNadpisanie(const QString& tekst)
{
    QString w;
    w.reserve(tekst.size());
    for (QChar z : tekst) {
        if (const auto n = Nadpisanie(z)) {
            w += n->first;
            w += QChar(8);
            w += n->second;
        } else {
            w += z;
        }
    }
    return w;
}

QString BezPolskichLiter(const QString& tekst)
{
    QString w = tekst;
    for (QChar& z : w)
        if (const auto n = Nadpisanie(z)) z = n->first;
    return w;
}

// The setting is compared without case or outer blanks. A value other than M, L or G, the empty
// one included, gives plain code page 1250.
QByteArray KonwertujPolskieZnaki(const QString& tekst, const QString& PolskieZnaki)
{
    const QString t = PolskieZnaki.trimmed().toUpper();
    if (t == u"M") return KonwersjaMazowia(tekst);
    if (t == u"L") return KonwersjaLatin(tekst);
    if (t == u"G") return NaCp1250(KonwersjaNadpisanie(tekst));
    return NaCp1250(tekst);
}

QByteArray RozwinSzablonTekstowy(const WidokDokumentu& dok, const QString& sciezkaSzablonu, const QStringList& dopiski)
{
    const Szablon szablon = Szablon::wczytaj(sciezkaSzablonu);
    const TUstawienia& ust = dok.Ustawienia;
    const QString& znaki = ust.Lokalne.PolskieZnaki;
    auto konwertuj = [&](const QString& s) { return KonwertujPolskieZnaki(s, znaki); };

    // The literal is split because "\x1b0" would be read as one longer hex escape.
    QByteArray wynik("\x1bO\x1b" "0");
    // Lives outside the loop because wiersze may point into it while later lines are expanded.
    std::optional<std::vector<WierszPozycji>> korekta;
    const std::vector<WierszPozycji>* wiersze = &dok.Pozycje;
    const WierszPozycji pustyWiersz{};
    int LpPozycji = 1;
    bool pomijaj = false;

    int nr = 0;
    for (QString linia : szablon.linie()) {
        ++nr;
        // lines outside the format are cut rather than read past
        if (linia.size() > 254) linia.truncate(254);
        // Leading blanks count here but not for komentarz below: an indented ";" line is printed,
        // yet its commands do not act.
        const bool sterujacy = !linia.trimmed().startsWith(u';');
        const QString male = linia.toLower();

        // Blanks everything from the <lof,00> line to the <lon,00> line, both included. The search
        // uses male, taken before clearing, or the closing command would never be found.
        if (ust.Lokalne.WylaczycPodpisy && sterujacy) {
            if (male.contains(u"<lof,00>")) pomijaj = true;
            if (pomijaj) linia.clear();
            if (male.contains(u"<lon,00>")) pomijaj = false;
        } else if (pomijaj) {
            linia.clear();
        }
        // a skipped line, comment or not, keeps its place as an empty line
        const bool komentarz = linia.startsWith(u';');
        // Taken again after clearing, so commands inside a blanked section have no effect.
        const QString sprawdzana = linia.toLower();
        if (sterujacy) {
            if (sprawdzana.contains(u"<k2p,00>")) {
                korekta = CzytajPozycjeZPliku(dok, "korekta.dbf");
                if (korekta) wiersze = &*korekta;
            }
            if (sprawdzana.contains(u"<p2p,00>")) wiersze = &dok.Pozycje;  // totals are those of Pozycje
            // notes reach the printer in its own letters, like the rest of the job
            if (sprawdzana.contains(u"<dop,00>"))
                for (const QString& d : dopiski) wynik += konwertuj(d) + "\r\n";
        }

        // Expands the line: `wartosc` gives a tag's text.
        auto rozwin = [&](auto&& wartosc, bool konwertujTekst) {
            // Literal text collects in tekst and is flushed before each tag, which keeps the bytes
            // in template order. Tag values always use the printer's letters, literal text only
            // when konwertujTekst is set.
            QByteArray wyj;
            QString tekst;
            auto oproznij = [&] {
                wyj += konwertujTekst ? konwertuj(tekst) : NaCp1250(tekst);
                tekst.clear();
            };
            for (qsizetype i = 0; i < linia.size();) {
                if (linia.at(i) != u'<') {
                    tekst += linia.at(i++);
                    continue;
                }
                if (i + 8 > linia.size()) break;  // an incomplete tag prints nothing
                const Znacznik z = CzytajZnacznik(linia, i, sciezkaSzablonu, nr);
                oproznij();
                // Fitting comes before coding: overstrikes add bytes without adding columns, so a
                // width measured afterwards would shift the layout.
                wyj += konwertuj(Dopasuj(TekstWJednejLinii(wartosc(z.kod)), z));
                i += 8;
            }
            oproznij();
            return wyj;
        };

        if (sprawdzana.contains(u"<lpo")) {
            // A copy, so the filler rows never reach the document. With 3 rows and a minimum of 5,
            // brak is 2; at zero or below nothing is added.
            std::vector<WierszPozycji> kolejka(wiersze->begin(), wiersze->end());
            const int brak = ust.Lokalne.MinLiczbaPozycji - int(kolejka.size());
            for (int k = 0; k < brak; ++k) {
                WierszPozycji w;
                if (k == 0) w.Pozycja.TOWAR1 = QString(50, u'=');
                kolejka.push_back(std::move(w));
            }
            // Each item line of the template numbers its rows from 1 again.
            LpPozycji = 1;
            for (const WierszPozycji& w : kolejka) {
                const PozycjaDokumentu& p = w.Pozycja;
                const bool zero = IloscZerowa(p.ILOSC);
                int linii = 1;
                // A filled TOWAR3 gives three lines even when TOWAR2 is blank, so each name keeps
                // its own line.
                if (ust.Wspolne.TowarywKolumnie) linii = !Pusty(p.TOWAR3) ? 3 : (!Pusty(p.TOWAR2) ? 2 : 1);
                for (int n = 1; n <= linii; ++n) {
                    const QByteArray b = rozwin(
                        [&](const QString& kod) -> QString {
                            // Continuation lines fill only the TW1 column, with the second or
                            // third name. Other tags get empty text, still padded to their width,
                            // so columns stay aligned.
                            if (n == 1) return zero ? QString() : WartoscPola(kod, dok, w, LpPozycji, true);
                            if (kod.toUpper() == u"TW1")
                                return WartoscPola(n == 2 ? QStringLiteral("TW2") : QStringLiteral("TW3"), dok, w,
                                                   LpPozycji, true);
                            return QString();
                        },
                        false);
                    if (!komentarz) wynik += b + "\r\n";
                }
                // Rows of zero quantity take no number.
                if (!zero) ++LpPozycji;
            }
        } else {
            const QByteArray b =
                rozwin([&](const QString& kod) { return WartoscPola(kod, dok, pustyWiersz, LpPozycji, true); }, true);
            if (!komentarz) wynik += b + "\r\n";
        }
    }
    return wynik;
}

QString ZapiszWydrukTekstowy(const WidokDokumentu& dok, const QString& sciezkaSzablonu)
{
    // A missing notes file simply means no notes.
    const QStringList dopiski =
        CzytajLinie(QDir(dok.KatalogRoboczy).filePath(QStringLiteral("Dopisz.txt"))).value_or(QStringList());
    const QByteArray bajty = RozwinSzablonTekstowy(dok, sciezkaSzablonu, dopiski);
    // in the working folder: a shared temp folder would let others swap the file
    const QString sciezka = QDir(dok.KatalogRoboczy).filePath(QStringLiteral("Wydruk.txt"));
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier Wydruk.txt
    // intact.
    QSaveFile plik(sciezka);
    if (!plik.open(QIODevice::WriteOnly) || plik.write(bajty) != bajty.size() || !plik.commit())
        throw BladWydruku(QStringLiteral("Nie można zapisać pliku %1").arg(sciezka));
    return sciezka;
}

bool KolejkaCups::Wyslij(const QString& kolejka, const QString& nazwaZadania, const QString& plik)
{
    // An empty queue name selects the CUPS default; without one the call fails.
    QByteArray cel = kolejka.toUtf8();
    if (cel.isEmpty()) {
        const char* domyslna = cupsGetDefault();
        if (!domyslna) return false;
        cel = domyslna;
    }
    cups_option_t* opcje = nullptr;
    // Raw mode keeps CUPS filters from altering the escape codes and coded letters.
    int ile = cupsAddOption("raw", "true", 0, &opcje);
    const int zadanie = cupsPrintFile(cel.constData(), QFile::encodeName(plik).constData(),
                                      nazwaZadania.toUtf8().constData(), ile, opcje);
    cupsFreeOptions(ile, opcje);
    // cupsPrintFile returns 0 on failure; a positive job number means the job was queued, not that
    // it has printed.
    return zadanie > 0;
}

bool DrukujPlikTekstowy(KolejkaSurowa& spooler, const QString& kolejka, const QString& plik)
{
    return spooler.Wyslij(kolejka, QStringLiteral("Ridoziz"), plik);
}

}  // namespace tessavo::wydruk
