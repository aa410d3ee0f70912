/*
 * Converts between QString and code page 1250 bytes by way of UTF-8, and reads or writes whole
 * line files through those conversions. Both file functions hold the complete content in memory.
 */
#include "PlikiTekstowe.h"

#include "Cp1250.h"
#include "Pliki.h"

#include <filesystem>

namespace kod = tessavo::kodowanie;

QByteArray NaCp1250(const QString& tekst)
{
    const QByteArray utf8 = tekst.toUtf8();
    const std::string b = kod::utf8NaCp1250(std::string_view(utf8.constData(), size_t(utf8.size())));
    return QByteArray(b.data(), qsizetype(b.size()));
}

QString ZCp1250(const QByteArray& bajty)
{
    const std::string u = kod::cp1250NaUtf8(std::string_view(bajty.constData(), size_t(bajty.size())));
    return QString::fromUtf8(u.data(), qsizetype(u.size()));
}

std::optional<QStringList> CzytajLinie(const QString& sciezka)
{
    const auto dane = tessavo::pliki::czytajCalosc(std::filesystem::path(sciezka.toStdString()));
    if (!dane) return std::nullopt;
    QString tekst;
    // The BOM chooses the decoder; the length test comes first, so a file of one or two bytes goes
    // to the code page 1250 branch.
    if (dane->size() >= 3 && dane->compare(0, 3, "\xEF\xBB\xBF") == 0)
        tekst = QString::fromUtf8(dane->data() + 3, qsizetype(dane->size() - 3));
    else
        tekst = ZCp1250(QByteArray(dane->data(), qsizetype(dane->size())));

    QStringList linie;
    qsizetype poczatek = 0;
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const QChar z = tekst.at(i);
        if (z != QLatin1Char('\r') && z != QLatin1Char('\n')) continue;
        linie.append(tekst.mid(poczatek, i - poczatek));
        // CR LF is one break: the LF is stepped over here, or it would add an empty line of its
        // own.
        if (z == QLatin1Char('\r') && i + 1 < tekst.size() && tekst.at(i + 1) == QLatin1Char('\n')) ++i;
        poczatek = i + 1;
    }
    // After a closing break poczatek equals the size, so this adds just a last line that has no
    // break.
    if (poczatek < tekst.size()) linie.append(tekst.mid(poczatek));
    return linie;
}

void ZapiszLinie(const QString& sciezka, const QStringList& linie)
{
    QByteArray dane;
    for (const QString& l : linie) {
        dane += NaCp1250(l);
        dane += "\r\n";
    }
    tessavo::pliki::zapiszAtomowo(std::filesystem::path(sciezka.toStdString()),
                                  std::string_view(dane.constData(), size_t(dane.size())));
}
