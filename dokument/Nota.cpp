/*
 * Converts a correction note to and from its fixed-line text file and checks the data both ways.
 * ZapiszNote builds the bytes with TekstPlikuNoty before touching the disk, replaces the file and
 * compares what it reads back; CzytajNote decodes the lines and picks the fields by position. The
 * order of lines written in TekstPlikuNoty and the indexes read in CzytajNote must therefore
 * change together. Failures detected here are thrown as BladNoty with a text for the user.
 */
#include "Nota.h"

#include "Cp1250.h"
#include "Formaty.h"
#include "Pliki.h"

#include <QFileInfo>

namespace tessavo {

using namespace tessavo::kodowanie;
using namespace tessavo::pliki;

namespace {

// C0 and C1 controls (bytes code page 1250 leaves undefined decode to C1)
// have no place in a note; a tab may come from a memo.
bool Sterujacy(char32_t z) { return (z < 0x20 && z != U'\t') || (z >= 0x7F && z < 0xA0); }

// A note is a few hundred bytes; anything far larger is not one.
constexpr qint64 NajwiekszyPlikNoty = 64 * 1024;

QString Nazwa(const QString& sciezka) { return QFileInfo(sciezka).fileName(); }

// Adds exactly WierszyPolaNoty lines, padding a short memo with empty ones and leaving out what
// lies beyond the fifth, so the fields after it keep their places.
void DopiszPole(QStringList& linie, const QStringList& pole)
{
    for (int i = 0; i < WierszyPolaNoty; ++i) linie << (i < pole.size() ? pole[i] : QString());
}

QStringList PiecLinii(const QStringList& linie, int od)
{
    QStringList w;
    for (int i = od; i < od + WierszyPolaNoty; ++i) w << (i < linie.size() ? linie[i] : QString());
    return w;
}

}  // namespace

QByteArray TekstPlikuNoty(const Nota& nota)
{
    QStringList linie;
    // The total comes to 3 + 2 x 5 + 2 + 4 x 5 = 35 lines, which is LiniiPlikuNoty.
    linie << nota.NumerNoty << nota.Miejscowosc << FormatujDate(nota.DataWystawienia);
    DopiszPole(linie, nota.Wystawca);
    DopiszPole(linie, nota.Odbiorca);
    linie << nota.NumerFaktury << FormatujDate(nota.DataFaktury);
    DopiszPole(linie, nota.Sprzedawca);
    DopiszPole(linie, nota.Nabywca);
    DopiszPole(linie, nota.Korygowana);
    DopiszPole(linie, nota.Prawidlowa);

    QByteArray wynik;
    for (int i = 0; i < linie.size(); ++i) {
        // A line break inside a field counts as a control character and is refused here; written
        // out, it would shift the lines after it.
        for (const char32_t z : linie[i].toUcs4()) {
            if (Sterujacy(z) || bajtCp1250(z) < 0)
                throw BladNoty(QStringLiteral("Wiersz %1 noty zawiera znak „%2”, którego nie można zapisać w pliku noty")
                                   .arg(i + 1)
                                   .arg(QString::fromUcs4(&z, 1)));
        }
        const std::string b = utf8NaCp1250(linie[i].toStdString());
        wynik.append(b.data(), qsizetype(b.size()));
        wynik.append("\r\n");
    }
    return wynik;
}

void ZapiszNote(const QString& sciezka, const Nota& nota)
{
    const QByteArray tresc = TekstPlikuNoty(nota);
    const fs::path p(sciezka.toStdString());
    try {
        zapiszAtomowo(p, std::string_view(tresc.constData(), size_t(tresc.size())));
    } catch (const std::exception&) {
        throw BladNoty(QStringLiteral("Nie można zapisać pliku noty korygującej %1").arg(sciezka));
    }
    const auto odczyt = czytajCalosc(p);
    if (!odczyt || *odczyt != std::string_view(tresc.constData(), size_t(tresc.size())))
        throw BladNoty(QStringLiteral("Plik noty korygującej %1 nie został zapisany poprawnie").arg(sciezka));
}

Nota CzytajNote(const QString& sciezka)
{
    const fs::path p(sciezka.toStdString());
    // Checked before the file is read into memory. A file that does not exist has size 0 here and
    // goes on to the read below.
    if (QFileInfo(sciezka).size() > NajwiekszyPlikNoty)
        throw BladNoty(QStringLiteral("Plik %1 nie jest plikiem noty korygującej").arg(Nazwa(sciezka)));
    const auto bajty = czytajCalosc(p);
    if (!bajty) throw BladNoty(QStringLiteral("Nie można odczytać pliku noty korygującej %1").arg(sciezka));

    // lines end at CR LF; a lone LF is taken as an end too
    QStringList linie;
    std::string_view reszta(*bajty);
    while (!reszta.empty()) {
        // Without a final LF find returns npos, and the rest of the file becomes the last line; a
        // file ending in LF yields no extra empty line.
        const size_t lf = reszta.find('\n');
        std::string_view linia = reszta.substr(0, lf);
        reszta = lf == std::string_view::npos ? std::string_view() : reszta.substr(lf + 1);
        if (!linia.empty() && linia.back() == '\r') linia.remove_suffix(1);
        const int nr = int(linie.size()) + 1;
        for (const unsigned char b : linia) {
            if (Sterujacy(znakCp1250(b)) || bajtCp1250(znakCp1250(b)) != b)
                throw BladNoty(QStringLiteral("Plik %1 nie jest plikiem noty korygującej (wiersz %2)")
                                   .arg(Nazwa(sciezka))
                                   .arg(nr));
        }
        linie << QString::fromStdString(cp1250NaUtf8(linia));
    }
    while (linie.size() > LiniiPlikuNoty && linie.back().isEmpty()) linie.removeLast();
    // Empty lines at the end past the 35th are gone by now: 37 lines with the last two empty pass,
    // 36 with text in the last do not.
    if (linie.size() > LiniiPlikuNoty)
        throw BladNoty(QStringLiteral("Plik %1 nie jest plikiem noty korygującej: ma więcej niż %2 wierszy")
                           .arg(Nazwa(sciezka))
                           .arg(LiniiPlikuNoty));
    while (linie.size() < LiniiPlikuNoty) linie << QString();

    // nr counts from 1, as the user sees it, while PiecLinii and linie count from 0: data(15)
    // reads linie[14].
    auto data = [&](int nr) {
        const auto d = CzytajDate(linie[nr - 1]);
        if (!d)
            throw BladNoty(QStringLiteral("Plik %1, wiersz %2: „%3” nie jest datą")
                               .arg(Nazwa(sciezka))
                               .arg(nr)
                               .arg(linie[nr - 1]));
        return *d;
    };

    Nota n;
    n.NumerNoty = linie[0];
    n.Miejscowosc = linie[1];
    n.DataWystawienia = data(3);
    n.Wystawca = PiecLinii(linie, 3);
    n.Odbiorca = PiecLinii(linie, 8);
    n.NumerFaktury = linie[13];
    n.DataFaktury = data(15);
    n.Sprzedawca = PiecLinii(linie, 15);
    n.Nabywca = PiecLinii(linie, 20);
    n.Korygowana = PiecLinii(linie, 25);
    n.Prawidlowa = PiecLinii(linie, 30);
    return n;
}

}  // namespace tessavo
