// A document to preview in a fresh working folder, and helpers to read what
// the engine recorded.
#pragma once

#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "PlikiTekstowe.h"
#include "PozycjaDokumentu.h"
#include "PrintDrv.h"
#include "SumyDokumentu.h"
#include "TymczasowyKatalog.h"
#include "WidokDokumentu.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <span>

using namespace tessavo::wydruk;

inline QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

inline PozycjaDokumentu Towar(const QString& nazwa, double ilosc, const char* cena, const QString& vat = "23")
{
    // TOWAR1, ILOSC, C_JEDN_NET, VAT and JM are set here; the other fields keep their defaults.
    // The price must be text that Money::parse accepts, as its result is dereferenced without a
    // check.
    PozycjaDokumentu p;
    p.TOWAR1 = nazwa;
    p.ILOSC = ilosc;
    p.C_JEDN_NET = *tessavo::Money::parse(cena);
    p.VAT = vat;
    p.JM = "szt.";
    return p;
}

// The folder is declared before the document, so it exists when the constructor stores its path
// and is destroyed after the document.
struct Dokument {
    TymczasowyKatalog kat;
    WidokDokumentu dok;

    Dokument()
    {
        dok.KatalogRoboczy = Q(kat.sciezka());
        // The same default settings serve here and in Pozycje, so a line recalculated through this
        // callback agrees with the values stored for it.
        dok.ObliczPozycje = [](const PozycjaDokumentu& p) { return ObliczPozycje(p, UstawieniaPozycji{}); };
        TUstawienia& u = dok.Ustawienia;
        // With zero margins the recorded positions depend on the template's coordinates alone. A
        // test that wants margins sets them after construction.
        u.Lokalne.MarginesGorny = 0;
        u.Lokalne.MarginesLewy = 0;
        u.Lokalne.MinLiczbaPozycji = 0;
        u.Wspolne.DrukujProducenta = false;
        u.Wspolne.DrukowacQRCode = false;
        u.Wspolne.DrukowacLogo = false;
        dok.dtpDataWyst = dok.dtpDataSprze = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    }

    // Replaces the previous lines and computes their values and the document's totals from the
    // same list, so a second call doesn't add up.
    void Pozycje(const std::vector<PozycjaDokumentu>& pozycje)
    {
        dok.Pozycje.clear();
        for (const auto& p : pozycje) {
            const WartosciPozycji v = ObliczPozycje(p, UstawieniaPozycji{});
            dok.Pozycje.push_back({p, v.Netto, v.Brutto});
        }
        dok.Sumy = PrzeliczSumy(std::span<const PozycjaDokumentu>(pozycje), UstawieniaSum{});
    }

    QString Szablon(const QStringList& linie, const QString& nazwa = "wzor.fkt")
    {
        const QString s = Q(kat / nazwa.toStdString());
        ZapiszLinie(s, linie);
        return s;
    }
};

// One recorded command as text, positions in millimetres to 0.01.
inline QString Opis(const TMWPrintCommand& c)
{
    // Positions are recorded in inches: 2 in becomes "50.80". Two decimals hide the rounding of
    // the float values, so the results can be compared as text.
    auto mm = [](float in) { return QString::number(double(in) * 25.4, 'f', 2); };
    switch (c.fCommand) {
    // All three values go into one arg call, which replaces them in a single pass; a "%1" inside
    // the printed text stays as it is.
    case CommandSet::commText: return QStringLiteral("TEXT %1,%2 \"%3\"").arg(mm(c.xTop), mm(c.yTop), c.sText);
    case CommandSet::commSetY: return QStringLiteral("SETY %1").arg(mm(c.yBottom));
    case CommandSet::commLine:
        return QStringLiteral("LINE %1,%2-%3,%4 w%5").arg(mm(c.xTop), mm(c.yTop), mm(c.xBottom), mm(c.yBottom)).arg(c.lWidth);
    case CommandSet::commFont:
        return QStringLiteral("FONT %1/%2/%3").arg(c.fFont.name).arg(c.fFont.size).arg(c.fFont.style);
    case CommandSet::commGraphic:
        return QStringLiteral("GRAPHIC %1,%2 %3x%4").arg(mm(c.xTop), mm(c.yTop), mm(c.xBottom), mm(c.yBottom));
    case CommandSet::commAutoPageFalse: return QStringLiteral("AUTOPAGE OFF");
    case CommandSet::commAutoPageTrue: return QStringLiteral("AUTOPAGE ON");
    case CommandSet::commDetailArea: return QStringLiteral("DETAIL %1-%2").arg(mm(c.xTop), mm(c.xBottom));
    case CommandSet::commNewLine: return QStringLiteral("NEWLINE");
    case CommandSet::commTopOfPage: return QStringLiteral("TOP");
    default: return QStringLiteral("CMD %1").arg(int(c.fCommand));
    }
}

// Commands are numbered from 1. A null page gives an empty list.
inline QStringList Polecenia(const TMWPageList* strona)
{
    QStringList w;
    for (int i = 1; strona && i <= strona->GetCount(); ++i) w << Opis(*strona->Get(i));
    return w;
}

// The box of the pixels darker than mid grey; empty for a blank image.
inline QRect Zaczernione(const QImage& obraz, const QRect& obszar = {})
{
    // A null area means the whole image. Any other area is cut to the image, so no pixel outside
    // it is read.
    const QRect r = obszar.isNull() ? obraz.rect() : obszar & obraz.rect();
    int l = INT_MAX, t = INT_MAX, p = -1, d = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(obraz.pixel(x, y)) < 128) {
                l = std::min(l, x), t = std::min(t, y), p = std::max(p, x), d = std::max(d, y);
            }
    // The right edge is still -1 when no dark pixel was found. Both corners belong to the box: a
    // single dark pixel at (7, 9) gives a box of 1 x 1.
    return p < 0 ? QRect() : QRect(QPoint(l, t), QPoint(p, d));
}
