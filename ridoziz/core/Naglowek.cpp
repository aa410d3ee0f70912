#include "Naglowek.h"
#include "Konwersje.h"

#include "Dane.h"
#include "Log.h"
#include "Pliki.h"
#include "Tabela.h"
#include "Tagi.h"
#include "UkladyTabel.h"

#include <QStringList>

#include <cmath>
#include <fstream>

#include <unistd.h>

using tessavo::Money;
namespace xb = tessavo::xbase;
namespace pl = tessavo::pliki;
namespace fs = std::filesystem;

namespace {

using konwersje::P;
QString Q(const std::string& s) { return QString::fromStdString(s); }

EdycjaKursuWaluty& KursSeam()
{
    static EdycjaKursuWaluty f = [](const QString&, KursWaluty&) { return false; };
    return f;
}
EdycjaDanychDokumentu& Seam(int i)
{
    static EdycjaDanychDokumentu f[4] = {[] { return false; }, [] { return false; }, [] { return false; },
                                         [] { return false; }};
    return f[i];
}
EdycjaDanychDokumentu Zamien(int i, EdycjaDanychDokumentu f)
{
    if (!f) f = [] { return false; };
    std::swap(Seam(i), f);
    return f;
}

QString Kwota4(Money m) { return QString::fromStdString(m.format(4)); }

xb::Data DataDbf(const QDate& d) { return d.isValid() ? xb::Data(d.year(), d.month(), d.day()) : xb::Data(); }
QDate DataQt(const xb::Data& d) { return d.pusta() ? QDate() : QDate(d.rok, d.miesiac, d.dzien); }

// Puts `zrodlo` (a finished file) at `cel` only when no file of that name
// exists: another workstation may have just created the table.
void PolozJesliBrak(const fs::path& zrodlo, const fs::path& cel)
{
    const bool ok = ::link(zrodlo.c_str(), cel.c_str()) == 0 || errno == EEXIST;
    ::unlink(zrodlo.c_str());
    if (!ok) throw std::runtime_error("Nie można utworzyć pliku " + cel.string());
}

}  // namespace

EdycjaKursuWaluty UstawEdytujKursWaluty(EdycjaKursuWaluty f)
{
    if (!f) f = [](const QString&, KursWaluty&) { return false; };
    std::swap(KursSeam(), f);
    return f;
}
bool EdytujKursWaluty(const QString& waluta, KursWaluty& kurs) { return KursSeam()(waluta, kurs); }
EdycjaDanychDokumentu UstawEdytujDaneJpkFA1(EdycjaDanychDokumentu f) { return Zamien(0, std::move(f)); }
EdycjaDanychDokumentu UstawEdytujDaneJpkFA2(EdycjaDanychDokumentu f) { return Zamien(1, std::move(f)); }
EdycjaDanychDokumentu UstawEdytujPlatnika(EdycjaDanychDokumentu f) { return Zamien(2, std::move(f)); }
EdycjaDanychDokumentu UstawEdytujKodyGTU(EdycjaDanychDokumentu f) { return Zamien(3, std::move(f)); }
bool EdytujKodyGTU() { return Seam(3)(); }
bool EdytujDaneJpkFA1() { return Seam(0)(); }
bool EdytujDaneJpkFA2() { return Seam(1)(); }
bool EdytujPlatnika() { return Seam(2)(); }

// ---- PLN conversion ------------------------------------------------------------------

bool DokumentDoPrzeliczenia(bool walutowe, bool przeliczajNaPLN, const QString& waluta)
{
    const QString w = waluta.trimmed();
    return walutowe && przeliczajNaPLN && !w.isEmpty() && w != u"PLN";
}

PrzeliczenieNaPLN PrzeliczNaPLN(bool walutowe, bool przeliczajNaPLN, const QString& waluta,
                                const QDate& dataWystawienia, Money sumaNetto, Money sumaVAT,
                                const std::optional<DokumentKorygowany>& korygowany,
                                const EdycjaKursuWaluty& edycja)
{
    PrzeliczenieNaPLN w;
    if (!DokumentDoPrzeliczenia(walutowe, przeliczajNaPLN, waluta)) return w;
    w.Kurs.Data = dataWystawienia;
    // a cancelled dialog leaves nothing converted, not a zero rate
    KursWaluty k = w.Kurs;
    if (!edycja || !edycja(waluta, k)) return w;
    w.Kurs = k;
    if (w.Kurs.Jednostka > 0) {
        w.NettoPLN = (sumaNetto * w.Kurs.Kurs).podziel(int64_t{w.Kurs.Jednostka});
        w.VATPLN = (sumaVAT * w.Kurs.Kurs).podziel(int64_t{w.Kurs.Jednostka});
    }
    if (korygowany && korygowany->Waluta) {
        if (korygowany->Waluta->trimmed() != waluta.trimmed()) {
            w.Blad = QStringLiteral("Niezgodność waluty ridoziz korygującej i korygowanej !");
        } else if (w.Kurs.Jednostka > 0) {
            const Money roznica = w.Kurs.Kurs - korygowany->Kurs;
            w.NettoPLN += (roznica * korygowany->Netto).podziel(int64_t{w.Kurs.Jednostka});
            w.VATPLN += (roznica * korygowany->VAT).podziel(int64_t{w.Kurs.Jednostka});
            w.Informacja = QStringLiteral(" (kurs f.korygowanej: ") + Kwota4(korygowany->Kurs) + u')';
        }
    }
    w.Przeliczono = true;
    return w;
}

QString LiniaWartosciWaluty(Money nettoPLN, Money vatPLN, bool tylkoVAT)
{
    auto k = [](Money m) { return QString::fromStdString(m.format(2)); };
    if (tylkoVAT) return QStringLiteral("+ VAT (PLN): ") + k(vatPLN);
    return QStringLiteral("Wartości NETTO: ") + k(nettoPLN) + QStringLiteral(" PLN    Wartość VAT: ") + k(vatPLN)
           + QStringLiteral(" PLN");
}

QString LiniaTabeliWaluty(const KursWaluty& kurs, const QString& waluta, const QString& informacja, bool wydruk)
{
    QString s = QStringLiteral("Kurs: ") + Kwota4(kurs.Kurs) + QStringLiteral(" PLN/") + QString::number(kurs.Jednostka)
                + u' ' + waluta + QStringLiteral("     Tabela kursów: ") + kurs.Tabela;
    if (wydruk && !informacja.trimmed().isEmpty()) s += QStringLiteral("\r\n") + informacja;
    return s;
}

// ---- WltExt<YY>.dbf ----------------------------------------------------------------

QString NazwaPlikuWltExt(int rok)
{
    return QStringLiteral("WltExt%1.dbf").arg(((rok % 100) + 100) % 100, 2, 10, QChar(u'0'));
}

void UtworzPlikWltExt(const QString& folderDanych, const QString& folderProgramu, int rok)
{
    const fs::path folder = P(folderDanych);
    const QString nazwa = QStringLiteral("wltext%1.dbf").arg(((rok % 100) + 100) % 100, 2, 10, QChar(u'0'));
    if (!pl::znajdzWKatalogu(folder, nazwa.toStdString())) {
        const fs::path cel = folder / nazwa.toStdString();
        ZapiszLog(QStringLiteral("Tworzenie pliku "), Q(cel.string()), QString());
        const fs::path tymczasowy = folder / (nazwa.toStdString() + ".nowy" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove(tymczasowy, ec);
        if (const auto szablon = pl::znajdzWKatalogu(P(folderProgramu), "wltext.dbf")) {
            if (!fs::copy_file(*szablon, tymczasowy, ec) || ec)
                throw std::runtime_error("Nie można skopiować wzorca " + szablon->string());
        } else {
            xb::Tabela::utworz(tymczasowy, xb::ukladWltExt());
        }
        PolozJesliBrak(tymczasowy, cel);
    }
    IndeksujGdyBrak(folder / nazwa.toStdString(), xb::tagiWltExt(), IndeksujWltExt);
}

void DopiszKursWaluty(const QString& folderDanych, const QString& folderProgramu, int rokRejestru,
                      const RekordKursu& r)
{
    UtworzPlikWltExt(folderDanych, folderProgramu, rokRejestru);
    xb::Tabela t = xb::Tabela::otworz(P(folderDanych), NazwaPlikuWltExt(rokRejestru).toStdString(),
                                      xb::Tryb::Wspolny, &xb::tagiWltExt(), "DO_KLUCZ");
    t.dopisz();
    try {
        t.ustawCalkowita("DO_KLUCZ", r.Klucz);
        t.ustawTekst("WALUTA", r.Waluta.toStdString());
        t.ustawPieniadze("KURS", r.Kurs);
        t.ustawCalkowita("JEDNOSTKA", r.Jednostka);
        t.ustawTekst("TABELA", r.Tabela.toStdString());
        t.ustawPieniadze("NETTO", r.NettoPLN);
        t.ustawPieniadze("VAT", r.VATPLN);
        t.ustawDate("DATA", DataDbf(r.Data));
        t.zatwierdz();
    } catch (...) {
        t.anuluj();
        throw;
    }
    t.zamknij();
}

std::optional<RekordKursu> CzytajKursWltExt(const QString& folderDanych, int rok, int klucz)
{
    xb::Tabela t = xb::Tabela::otworz(P(folderDanych), NazwaPlikuWltExt(rok).toStdString(), xb::Tryb::Wspolny,
                                      &xb::tagiWltExt(), "DO_KLUCZ");
    t.ustawFiltr([klucz](const xb::Rekord& r) { return r.calkowita("DO_KLUCZ") == klucz; });
    t.ostatni();
    std::optional<RekordKursu> wynik;
    if (!t.eof() && t.calkowita("DO_KLUCZ") == klucz) {
        // equal keys keep their record order under the tag, so the last is the newest
        RekordKursu r;
        r.Klucz = klucz;
        r.Waluta = Q(t.tekst("WALUTA"));
        r.Kurs = t.pieniadze("KURS");
        r.Jednostka = static_cast<int>(t.calkowita("JEDNOSTKA"));
        r.Tabela = Q(t.tekst("TABELA"));
        r.NettoPLN = t.pieniadze("NETTO");
        r.VATPLN = t.pieniadze("VAT");
        r.Data = DataQt(t.data("DATA"));
        wynik = r;
    }
    t.zamknij();
    return wynik;
}

// ---- Texts of the header -------------------------------------------------------------

LinieWystawcy PrzygotujLinieWystawcy(const QStringList& nazwy, const QString& adres, const QString& nip,
                                     int szerokosc)
{
    LinieWystawcy l;
    const QString t = nazwy.join(u' ');
    if (t.size() > szerokosc) {
        const int p = t.lastIndexOf(u' ', szerokosc - 1) + 1;  // 1-based; 0 when none
        if (p > 0) {
            l.Linia1 = t.left(p - 1);
            l.Linia2 = t.mid(p);
        } else {
            // no blank: the cut falls after W characters, none repeated
            l.Linia1 = t.left(szerokosc);
            l.Linia2 = t.mid(szerokosc);
        }
    } else {
        l.Linia1 = t;
    }
    l.Linia3 = nip.trimmed().isEmpty() ? adres : adres + QStringLiteral(",  NIP: ") + nip;
    return l;
}

bool SplitPaymentWFlagach(const QString& flagi) { return flagi.size() >= PozycjaMPP && flagi[PozycjaMPP - 1] == u'1'; }

QString UstawSplitPaymentWFlagach(QString flagi, bool zaznaczony)
{
    if (flagi.size() >= PozycjaMPP) flagi[PozycjaMPP - 1] = zaznaczony ? u'1' : u'0';
    return flagi;
}

QString TekstUpustu(double upust)
{
    if (std::trunc(upust * 100) == 0) return QString();
    return QStringLiteral("Upust: ") + QString::number(upust, 'g', 15).replace(u'.', u',') + QStringLiteral(" %");
}

QString NapisPrzyciskuPlatnika(const QString& nazwa1, bool odbiorca)
{
    if (nazwa1.trimmed().isEmpty()) return QStringLiteral(">>>>>>>   PŁATNIK LUB ODBIORCA   <<<<<<<");
    return (odbiorca ? QStringLiteral("Odbiorca: ") : QStringLiteral("Płatnik: ")) + nazwa1;
}

QString RodzajZOpisu(const QString& opis)
{
    const int i = opis.indexOf(u':');
    return i < 0 ? opis : opis.left(i);
}
