#include "PozyReje.h"

#include "Formaty.h"
#include "Komunikaty.h"
#include "PolaRejestru.h"
#include "Rejestr.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "Ustawienia.h"

#include <QAction>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <filesystem>

namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

const std::array<const char*, 20> Pola = {"TOWAR1", "TOWAR2", "TOWAR3", "WartoscZakupu", "Zysk", "TLUSZCZ", "SWW",
                                         "ILOSC", "JM", "C_JEDN_NET", "UPUST", "VAT", "Netto", "Brutto", "KODJPK",
                                         "KODTOWARU", "EWIDENCJA", "KOREKBRUT", "ZAKUP", "WNETTO"};
const std::array<const char*, 20> Tytuly = {"Nazwa towaru lub usługi", "", "", "Wart.zakupu", "Zysk", "Tł %", "PKWiU",
                                           "Ilość", "JM", "Cena jedn.", "Up.[%]", "VAT", "Wartość netto",
                                           "Wartość brutto", "JPK VAT", "KODTOWARU", "EWIDENCJA", "KOREKBRUT",
                                           "ZAKUP", "WNETTO"};
const char* const Ukryte[] = {"WartoscZakupu", "Zysk", "SWW", "JM", "KODTOWARU", "EWIDENCJA", "KOREKBRUT", "ZAKUP",
                              "WNETTO"};
const QString SekcjaWidoku = QStringLiteral("Pozycje towarowe w rejestrze");

}  // namespace

TfrmPozRejestr::TfrmPozRejestr(const UstawieniaRejestru& u, bool fakturaRolnicza, QWidget* rodzic)
    : QDialog(rodzic), u_(std::make_unique<UstawieniaRejestru>(u)), plikWidoku_(u.KatalogRoboczy + QStringLiteral("/widok.ini"))
{
    setObjectName("frmPozRejestr");
    resize(900, 400);
    dbgPozRejestr = new QTableWidget(0, int(Pola.size()), this);
    dbgPozRejestr->setObjectName("dbgPozRejestr");
    dbgPozRejestr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPozRejestr->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPozRejestr->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPozRejestr->setContextMenuPolicy(Qt::ActionsContextMenu);
    QStringList t;
    for (const char* s : Tytuly) t << QString::fromUtf8(s);
    if (u.ZwolnionyzVAT) t[Kolumna("Brutto")] = QStringLiteral("Wartość");
    dbgPozRejestr->setHorizontalHeaderLabels(t);
    const int znak = dbgPozRejestr->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    dbgPozRejestr->setColumnWidth(Kolumna("TOWAR1"), (fakturaRolnicza ? 36 : 42) * znak);

    QList<int> szer;
    for (int i = 0; i < dbgPozRejestr->columnCount(); ++i) szer << dbgPozRejestr->columnWidth(i);
    CzytajSzerokosciKolumn(szer, SekcjaWidoku, plikWidoku_);
    for (int i = 0; i < szer.size(); ++i) dbgPozRejestr->setColumnWidth(i, szer[i]);
    // hidden only after the widths are set: a hidden column has none to keep
    for (const char* p : Ukryte) dbgPozRejestr->setColumnHidden(Kolumna(p), true);
    dbgPozRejestr->setColumnHidden(Kolumna("Netto"), u.ZwolnionyzVAT);
    dbgPozRejestr->setColumnHidden(Kolumna("TLUSZCZ"), !fakturaRolnicza);

    miZysk = new QAction(QStringLiteral("Zysk - pokaż/ukryj"), this);
    miZysk->setObjectName("miZysk");
    miZysk->setShortcut(Qt::Key_F3);
    connect(miZysk, &QAction::triggered, this, &TfrmPozRejestr::PokazUkryjZysk);
    dbgPozRejestr->addAction(miZysk);
    addAction(miZysk);

    auto* l = new QVBoxLayout(this);
    l->addWidget(dbgPozRejestr);
}

TfrmPozRejestr::~TfrmPozRejestr()
{
    QList<int> szer;
    for (int i = 0; i < dbgPozRejestr->columnCount(); ++i) szer << dbgPozRejestr->columnWidth(i);
    ZapiszSzerokosciKolumn(szer, SekcjaWidoku, plikWidoku_);
}

int TfrmPozRejestr::Kolumna(const char* pole) const
{
    const auto i = std::find_if(Pola.begin(), Pola.end(), [pole](const char* p) { return qstrcmp(p, pole) == 0; });
    return i == Pola.end() ? -1 : int(i - Pola.begin());
}

bool TfrmPozRejestr::Wczytaj(const QString& plik, int64_t klucz)
{
    // 0 places gives ",##0", more than four still four
    const int miejscaCeny = std::clamp(u_->CenaIloscMiejsc, 0, 4);
    sumaZysku_ = Money();
    dbgPozRejestr->setRowCount(0);
    try {
        xb::Tabela t = xb::Tabela::otworzPlik(std::filesystem::path(plik.toStdString()), xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(), "DO_KLUCZ");
        if (!t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)))) return true;
        for (; !t.eof() && t.calkowita("DO_KLUCZ") == klucz; t.nastepny()) {
            const PozycjaRejestru p = CzytajPozycjeRejestru(t.rekord());
            const WartosciPozycjiRejestru v = LiczPozycjeRejestru(*u_, p);
            const Money zakup = t.pieniadze("ZAKUP");
            const Money wartoscZakupu = zakup.razy(p.ILOSC).zaokraglij(2);
            const Money zysk = v.Netto - wartoscZakupu;
            sumaZysku_ = sumaZysku_ + zysk;
            const int w = dbgPozRejestr->rowCount();
            dbgPozRejestr->insertRow(w);
            auto ustaw = [&](const char* pole, const QString& tekst, bool liczba) {
                auto* k = new QTableWidgetItem(tekst);
                if (liczba) k->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                dbgPozRejestr->setItem(w, Kolumna(pole), k);
            };
            // the shown-as-stored fields: characters trimmed, numbers with their own decimals
            for (const char* pole : {"TOWAR1", "TOWAR2", "TOWAR3", "TLUSZCZ", "SWW", "JM", "VAT", "KODJPK",
                                     "KODTOWARU", "EWIDENCJA"}) {
                const auto opis = std::find_if(t.pola().begin(), t.pola().end(),
                                               [pole](const xb::OpisPola& o) { return o.nazwa == pole; });
                if (opis == t.pola().end()) continue;
                if (opis->typ == 'N' || opis->typ == 'F')
                    ustaw(pole, FormatujLiczbe(t.liczba(pole), opis->miejsca, false), true);
                else if (opis->typ == 'L')
                    ustaw(pole, t.logiczna(pole) ? QStringLiteral("T") : QStringLiteral("N"), false);
                else if (opis->typ == 'C')
                    ustaw(pole, QString::fromStdString(t.tekst(pole)).trimmed(), false);
            }
            ustaw("ILOSC", FormatujLiczbe(p.ILOSC, 2, true), true);
            ustaw("C_JEDN_NET", FormatujLiczbe(p.C_JEDN_NET, miejscaCeny, true), true);
            ustaw("UPUST", FormatujLiczbe(p.UPUST, 2, true), true);
            ustaw("Netto", FormatujLiczbe(v.Netto, 2, true), true);
            ustaw("Brutto", FormatujLiczbe(v.Brutto, 2, true), true);
            ustaw("WartoscZakupu", FormatujLiczbe(wartoscZakupu, 2, true), true);
            ustaw("Zysk", FormatujLiczbe(zysk, 2, true), true);
            ustaw("ZAKUP", FormatujLiczbe(zakup, 4, true), true);
            ustaw("KOREKBRUT", FormatujLiczbe(p.KOREKBRUT, 2, true), true);
            ustaw("WNETTO", FormatujLiczbe(p.WNETTO, 2, true), true);
        }
    } catch (const std::exception& e) {
        PokazBlad(QString::fromStdString(e.what()));
        return false;
    }
    if (dbgPozRejestr->rowCount() > 0) dbgPozRejestr->selectRow(0);
    return true;
}

void TfrmPozRejestr::PokazUkryjZysk()
{
    const int wz = Kolumna("WartoscZakupu");
    if (!dbgPozRejestr->isColumnHidden(wz)) {
        dbgPozRejestr->setColumnHidden(wz, true);
        dbgPozRejestr->setColumnHidden(Kolumna("Zysk"), true);
        return;
    }
    dbgPozRejestr->setColumnHidden(wz, false);
    dbgPozRejestr->setColumnHidden(Kolumna("Zysk"), false);
    PokazInformacje(QStringLiteral("Suma zysku dla tego dokumentu to: ") + FormatujLiczbe(sumaZysku_, 2, true),
                    QStringLiteral(" INFORMACJA"));
}

bool PokazPozycje(const UstawieniaRejestru& u, bool fakturaRolnicza, int rok, int64_t klucz, const QString& opis,
                  QWidget* rodzic)
{
    const QString yy = QStringLiteral("%1").arg(rok % 100, 2, 10, QLatin1Char('0'));
    const std::filesystem::path plik =
        std::filesystem::path(u.KatalogDanych.toStdString()) / ("P_reje" + yy.toStdString() + ".dbf");
    if (!std::filesystem::exists(plik)) {
        PokazBlad(QStringLiteral("Brak zbioru pozycji towarowych"));
        return false;
    }
    TfrmPozRejestr okno(u, fakturaRolnicza, rodzic);
    okno.setWindowTitle(QStringLiteral("Towary/usługi --> ") + opis);
    if (!okno.Wczytaj(QString::fromStdString(plik.string()), klucz)) return true;
    SerwisKomunikatowProgramu().WykonajOkno(okno);
    return true;
}
