/*
 * Picks the template to propose for a print by walking a list of candidates in order of
 * preference. A candidate must be on the given list and must not change the kind of a document
 * that is not marked for it. The answer uses the list's own spelling.
 */
#include "WyborFormularza.h"

#include "Pliki.h"

namespace {

// The list's spelling of `nazwa`; empty when the list has no such template.
QString NaLiscie(const QStringList& wzory, const QString& nazwa)
{
    if (nazwa.isEmpty()) return {};
    // An exact match wins over an entry differing only in letter case.
    if (wzory.contains(nazwa)) return nazwa;
    const std::string szukana = nazwa.toStdString();
    for (const QString& w : wzory)
        if (tessavo::pliki::rowneBezWielkosci(w.toStdString(), szukana)) return w;
    return {};
}

}  // namespace

RodzajFormularza RodzajWzoru(const QString& rodzaj, const QString& plik)
{
    if (rodzaj != u"fkt") return {};
    const QString n = plik.toUpper();
    return {n.contains(u"RR"), n.contains(u"SAMOFAKTUROWANIE")};
}

QString ProponowanyWzor(const ZadanieWyboru& zadanie, const QStringList& wzory, const QString& zapamietany,
                        const QString& glowny)
{
    // The e-mail kinds share the rules of the printed ones: "@fkt" is treated as "fkt".
    const QString rodzaj = zadanie.Rodzaj.startsWith(u'@') ? zadanie.Rodzaj.mid(1) : zadanie.Rodzaj;
    const auto dlaDokumentu = [&](const QString& nazwa) {
        const QString w = NaLiscie(wzory, nazwa);
        if (w.isEmpty()) return w;
        const RodzajFormularza r = RodzajWzoru(rodzaj, w);
        if ((r.RR && !zadanie.FakturaVATRR) || (r.Samofakturowanie && !zadanie.P_17)) return QString();
        return w;
    };
    QStringList kolejno;
    if (rodzaj == u"fkt" || rodzaj == u"rch") kolejno << zadanie.WydrukKontrahenta.trimmed() << glowny.trimmed();
    kolejno << zapamietany;
    if (rodzaj == u"fkt") kolejno << QStringLiteral("Faktura.fkt");
    if (rodzaj == u"rch") kolejno << QStringLiteral("Rachunek.rch");
    // The whole list comes last and passes the same filter, so the result can still be empty.
    kolejno << wzory;
    for (const QString& nazwa : kolejno)
        if (const QString w = dlaDokumentu(nazwa); !w.isEmpty()) return w;
    return {};
}
