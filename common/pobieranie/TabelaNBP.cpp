/*
 * Picks a rate table's name from a list and reads one currency's rate out of such a table's XML.
 * WybierzTabele works on the plain list and gives the name a caller needs to fetch the XML, which
 * CzytajKursZTabeli then parses with libxml2. ZnanyPrzelicznikNBP is a fixed fallback for units
 * when no table is at hand. The functions share no changing state.
 */
#include "TabelaNBP.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

struct ZwolnijDokument {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// xmlNodeGetContent returns a copy the caller owns, hence the xmlFree once the QString has been
// made.
QString Tekst(xmlNode* n)
{
    xmlChar* t = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
    xmlFree(t);
    return s;
}

// Looks at direct children only and returns the first match; the type test passes over the
// whitespace text between elements.
xmlNode* Dziecko(xmlNode* rodzic, const char* nazwa)
{
    for (xmlNode* n = rodzic->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST nazwa) == 0) return n;
    return nullptr;
}

}  // namespace

std::optional<TKursZTabeli> CzytajKursZTabeli(const QByteArray& xml, const QString& waluta, QString* blad,
                                              BladTabeliNBP* rodzaj)
{
    // `zle` captures `r` by reference, so it reports the kind current at the moment of failure;
    // `r` has to be changed before the call.
    BladTabeliNBP r = BladTabeliNBP::Uszkodzona;
    auto zle = [&](const QString& p) {
        if (blad) *blad = p;
        if (rodzaj) *rodzaj = r;
        return std::nullopt;
    };
    const QString konwersja = QStringLiteral("Błąd podczas konwersji pliku XML.");
    // no network, no entity expansion: the table is data only
    std::unique_ptr<xmlDoc, ZwolnijDokument> dok(
        xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    xmlNode* korzen = dok ? xmlDocGetRootElement(dok.get()) : nullptr;
    if (!korzen || xmlStrcmp(korzen->name, BAD_CAST "tabela_kursow") != 0) {
        r = BladTabeliNBP::NieTabela;
        return zle(konwersja);
    }
    xmlNode* numer = Dziecko(korzen, "numer_tabeli");
    xmlNode* data = Dziecko(korzen, "data_publikacji");
    if (!numer || !data) return zle(konwersja);
    TKursZTabeli k;
    k.Numer = Tekst(numer);
    k.Data = QDate::fromString(Tekst(data), Qt::ISODate);
    if (k.Numer.isEmpty() || !k.Data.isValid()) return zle(konwersja);
    bool jest = false;
    // The loop runs on after a match, so of two entries for one currency the last counts. Only
    // entries of the wanted currency are validated; damage in another goes unnoticed.
    for (xmlNode* p = korzen->children; p; p = p->next) {
        if (p->type != XML_ELEMENT_NODE || xmlStrcmp(p->name, BAD_CAST "pozycja") != 0) continue;
        xmlNode* kod = Dziecko(p, "kod_waluty");
        if (!kod || Tekst(kod).compare(waluta, Qt::CaseInsensitive) != 0) continue;
        xmlNode* przel = Dziecko(p, "przelicznik");
        xmlNode* kurs = Dziecko(p, "kurs_sredni");
        if (!przel || !kurs) return zle(konwersja);
        bool ok = false;
        k.Przelicznik = Tekst(przel).toInt(&ok);
        const QString ks = Tekst(kurs);
        // exactly four places at most, decimal comma
        const auto m = ks.contains(u'.') ? std::nullopt : tessavo::Money::parse(ks.toStdString());
        if (!ok || k.Przelicznik <= 0 || !m || *m <= tessavo::Money()) return zle(konwersja);
        k.Kurs = *m;
        jest = true;
    }
    // Past the loop the table itself is sound, so the one failure left is a missing currency.
    r = BladTabeliNBP::BrakWaluty;
    if (!jest) return zle(QStringLiteral("Brak waluty %1 w tabeli %2").arg(waluta, k.Numer));
    return k;
}

std::optional<int> ZnanyPrzelicznikNBP(const QString& waluta)
{
    // as table A publishes them (its "przelicznik")
    static const struct {
        const char* kod;
        int przelicznik;
    } znane[] = {
        {"CLP", 100}, {"HUF", 100}, {"IDR", 10000}, {"INR", 100}, {"ISK", 100}, {"JPY", 100}, {"KRW", 100},
    };
    const QString kod = waluta.trimmed();
    for (const auto& z : znane)
        if (kod.compare(QLatin1String(z.kod), Qt::CaseInsensitive) == 0) return z.przelicznik;
    return std::nullopt;
}

QString WybierzTabele(const QByteArray& lista, QChar litera, QDate dzien)
{
    QString wynik;
    QDate najlepsza;
    for (QByteArray linia : lista.split('\n')) {
        if (linia.startsWith("\xEF\xBB\xBF")) linia.remove(0, 3);
        linia = linia.trimmed();
        // Eleven characters guarantee that both the letter and the six date digits exist.
        if (linia.size() < 11 || QChar(linia[0]).toLower() != litera.toLower()) continue;
        // the name goes into the table's address
        if (!std::all_of(linia.begin(), linia.end(), [](char z) { return std::isalnum(static_cast<unsigned char>(z)); }))
            continue;
        // Qt reads "yy" as 19yy, hence the added century: "a208z161026" gives "161026", read as
        // 1916-10-26 and moved to 2016-10-26.
        const QDate d = QDate::fromString(QString::fromLatin1(linia.mid(5, 6)), u"yyMMdd").addYears(100);
        // Both ends count: for 2016-10-26 the dates from 2016-10-19 to 2016-10-26 qualify.
        if (!d.isValid() || d > dzien || d < dzien.addDays(-7)) continue;
        // The list need not be sorted; with equal dates the later line wins.
        if (!najlepsza.isValid() || d >= najlepsza) {
            najlepsza = d;
            wynik = QString::fromLatin1(linia);
        }
    }
    return wynik;
}
