/*
 * Feeds two read-only grids: the register entries of an opened year and the items of one entry.
 * ModelRejestru owns the settings, the year and the view over it; OtworzRok has to succeed once
 * before rows appear, because the view is created there and Filtruj and the row refreshes return
 * at once without it. Filtruj records the state of the two tables before it reads, and
 * ZmienionyNaDysku and OdswiezWpis compare that record with the files as they are now to choose
 * between one row and the whole view. ModelPozycjiRejestru keeps no view: it reads all items of a
 * key into ready texts, and its cells come from those.
 */
#include "ModeleRejestru.h"

#include "Formaty.h"
#include "Pomocnicze.h"
#include "StanPliku.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <chrono>

namespace xb = tessavo::xbase;

namespace {
// Calculated fields carry type 'x'; money columns show thousands and two decimals.
constexpr char Liczone = 'x';

// Anything but the four accepted spellings gives "Nie", a blank field included; " t " is trimmed
// and raised to "T", so it gives "Tak".
QString TakNie(const QString& t)
{
    const QString s = t.trimmed().toUpper();
    return (s == u"T" || s == u"Y" || s == u"TRUE" || s == u".T.") ? QStringLiteral("Tak") : QStringLiteral("Nie");
}
}  // namespace

QString WalutaKwot(const WpisRejestru& w)
{
    const QString waluta = WalutaLubPLN(w.WALUTA).trimmed();
    return waluta == u"PLN" ? QString() : waluta;
}

QString KwotaWpisu(tessavo::Money kwota, const WpisRejestru& w)
{
    const QString waluta = WalutaKwot(w);
    return waluta.isEmpty() ? FormatujLiczbe(kwota, 2, true) : FormatujLiczbe(kwota, 2, true) + u' ' + waluta;
}

// Members are initialised in the order the class declares them, so u_ already holds the settings
// when *u_ is read for rok_; that order in the header must stay. The pointer must not be null.
ModelRejestru::ModelRejestru(std::unique_ptr<UstawieniaRejestru> u, int biezacyRok)
    : u_(std::move(u)), rok_(std::make_unique<RokRejestru>(*u_, biezacyRok))
{
    auto kol = [this](const char* pole, const QString& tytul, char typ, bool ukryta = false) {
        // The position in kolumny_ is the grid's column number, so the order of the calls below is
        // the order of the columns.
        kolumny_.push_back({QByteArray(pole), tytul, typ, ukryta});
    };
    kol("NrFakt", QStringLiteral("Numer"), Liczone);
    kol("DZIEN", QStringLiteral("Dzień"), 'N');
    kol("NAZWA1", QStringLiteral("Kontrahent"), 'C');
    kol("PLATNAZWA1", QStringLiteral("Płatnik/odbiorca"), 'C');
    kol("Netto", QStringLiteral("Netto"), Liczone);
    kol("Brutto", QStringLiteral("Brutto"), Liczone);
    kol("WALUTA", QStringLiteral("WLT"), 'C');
    kol("CzyZaplacono", QStringLiteral("Zapł."), Liczone);
    kol("dTermin", QStringLiteral("Termin"), Liczone);
    kol("Pozostalo", QStringLiteral("Pozostało"), Liczone);
    kol("PLATNOSC", QStringLiteral("Płatność"), 'C');
    kol("ADRES", QStringLiteral("Adres"), 'C');
    kol("DTUPTK", QStringLiteral("Poza TK"), 'L');
    kol("TYPDOKUMEN", QStringLiteral("Typ"), 'C');
    kol("SPRZNAZWA1", QStringLiteral("Sprzedawca"), 'C', true);
    kol("TLUSZCZ", QStringLiteral("Tł.%"), 'N', true);
    kol("ILOSC", QStringLiteral("Ilość"), 'N', true);
    kol("ZNACZNIK", QStringLiteral("Znacz."), 'C', true);
    // The register's remaining fields follow as hidden columns titled by their own names.
    // KolumnaPola skips those listed above whatever their letter case. A numeric field with 2
    // decimal places becomes 'M', one with 0 stays 'N'.
    for (const xb::OpisPola& p : xb::ukladRejestru()) {
        const QByteArray nazwa = QByteArray::fromStdString(p.nazwa);
        if (KolumnaPola(QString::fromLatin1(nazwa)) < 0)
            kolumny_.push_back({nazwa, QString::fromLatin1(nazwa), p.typ == 'N' && p.miejsca >= 2 ? 'M' : p.typ, true});
    }
    // The columns listed by hand say only 'N'; their decimal places are known from the table
    // layout, so those with two or more turn into money here. Unlike KolumnaPola, this comparison
    // heeds letter case, so the names above must be spelt as in the layout.
    for (Kolumna& k : kolumny_)
        if (k.typ == 'N') {
            for (const xb::OpisPola& p : xb::ukladRejestru())
                if (QByteArray::fromStdString(p.nazwa) == k.pole && p.miejsca >= 2)
                    k.typ = 'M';
        }
}

ModelRejestru::~ModelRejestru()
{
    // The view was built over *rok_ and the year from *u_, so they are released in that order,
    // with the settings still alive.
    widok_.reset();
    rok_.reset();
}

bool ModelRejestru::OtworzRok(int rok)
{
    beginResetModel();
    bool ok = false;
    // Nothing of this year has been read yet. Until Filtruj records a state, ZmienionyNaDysku
    // answers true and OdswiezWpis reads the whole view.
    stanPewny_ = false;
    try {
        // The view is made at the first successful opening and kept for later years, since it
        // stands over the same rok_ object. Opening alone does not filter or read it again; the
        // caller does that through Filtruj.
        ok = rok_->OtworzRok(rok);
        if (ok && !widok_)
            widok_ = std::make_unique<WidokRejestru>(*rok_);
    } catch (...) {
        // The reset must be closed before the exception leaves, or the attached grids would stay
        // in the middle of it.
        endResetModel();
        throw;
    }
    endResetModel();
    return ok;
}

const QStringList& ModelRejestru::Dokonczone() const { return rok_->Dokonczone(); }

std::filesystem::path ModelRejestru::PlikPozycji() const
{
    return rok_->Otwarty() ? rok_->PlikPozycji() : std::filesystem::path();
}

ModelRejestru::StanTabel ModelRejestru::StanPlikow() const
{
    StanTabel s;
    if (!rok_->Otwarty())
        return s;
    // The register comes first and the items second; OdswiezWpis relies on index 0 being the
    // register. With no year open the list is empty.
    for (const std::filesystem::path& p : {rok_->PlikRejestru(), rok_->PlikPozycji()})
        s.push_back(xb::stanPliku(p));
    return s;
}

bool ModelRejestru::ZmienionyNaDysku() const
{
    // A doubtful state counts as changed: that costs one more read, while the opposite could leave
    // old rows on screen.
    return !stanPewny_ || StanPlikow() != stan_;
}

void ModelRejestru::Filtruj(const std::function<void(WidokRejestru&)>& zmiana)
{
    if (!widok_)
        return;
    // taken before the read: a write during it shows as a change next time
    stan_ = StanPlikow();
    // the engine's change counter tells every write; a file without it has
    // only its change time, and one this recent may be shared by a write that
    // follows at once (coarse clocks, whole seconds on some shares)
    using namespace std::chrono;
    const auto teraz = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
    stanPewny_ = true;
    // A table without a readable header, changed 1.5 s before this moment, leaves the state
    // doubtful; one changed 3 s before does not. A change time ahead of this clock gives a
    // negative age, which is also below 2 s and so doubtful.
    for (const xb::StanPliku& z : stan_)
        if (z.jest && !z.naglowek && teraz - seconds(z.czasSekundy) - nanoseconds(z.czasNanosekundy) < seconds(2))
            stanPewny_ = false;
    beginResetModel();
    try {
        zmiana(*widok_);
    } catch (...) {
        // The change may have stopped halfway, so the recorded state no longer vouches for what
        // the view holds.
        stanPewny_ = false;
        endResetModel();
        throw;
    }
    endResetModel();
}

void ModelRejestru::OdswiezWpis(uint32_t rekord, uint64_t zmianyRejestru)
{
    if (!widok_)
        return;
    const StanTabel po = StanPlikow();
    // The size test guards both [0] accesses. If this window wrote 1 change and the counter moved
    // by 1, the row alone is enough; if it moved by 2, someone else wrote too and the whole view
    // is read. With 0 changes the register's state has to be identical.
    const bool tylkoWlasny = stanPewny_ && !po.empty() && po.size() == stan_.size()
                             && (zmianyRejestru == 0 ? po[0] == stan_[0]
                                                     : xb::zmianyMiedzy(stan_[0], po[0]) == zmianyRejestru);
    if (!tylkoWlasny) {
        // Filtruj records a fresh state itself, so `po` is not needed on this path.
        Filtruj([](WidokRejestru& w) { w.Odswiez(); });
        return;
    }
    // With nothing written and the register unchanged the row is already right. If ZmienWiersz
    // throws, the old state stays and is marked doubtful, because the assignment below is not
    // reached.
    if (zmianyRejestru > 0)
        ZmienWiersz(rekord);
    // what the view shows is what the register now holds
    stan_ = po;
}

void ModelRejestru::PokazZmianeWpisu(uint32_t rekord)
{
    if (!widok_)
        return;
    ZmienWiersz(rekord);
}

// The one row changed as one move, removal or insertion of the grid.
ZmianaWiersza ModelRejestru::ZmienWiersz(uint32_t rekord)
{
    // Remembers which begin call was made, so that `koniec` makes the matching end call, both on
    // the normal path and after an exception. Brak remains when the row keeps its place or is
    // shown neither before nor after.
    enum class Zmiana { Brak, Calosc, Przeniesienie, Usuniecie, Wstawienie } zmiana = Zmiana::Brak;
    const auto koniec = [&] {
        switch (zmiana) {
        case Zmiana::Brak: break;
        case Zmiana::Calosc: endResetModel(); break;
        case Zmiana::Przeniesienie: endMoveRows(); break;
        case Zmiana::Usuniecie: endRemoveRows(); break;
        case Zmiana::Wstawienie: endInsertRows(); break;
        }
    };
    ZmianaWiersza z;
    try {
        // Qt needs the begin call before the rows change and the end call after, so the begin is
        // made inside the callback and the end once the view has returned.
        z = widok_->OdswiezWpis(rekord, [&](const ZmianaWiersza& p) {
            if (p.Calosc) {
                zmiana = Zmiana::Calosc;
                beginResetModel();
            } else if (p.Bylo && p.Jest && *p.Bylo != *p.Jest) {
                // the row index before which it goes, counted with it still in place
                const int b = int(*p.Bylo), j = int(*p.Jest);
                zmiana = Zmiana::Przeniesienie;
                // A move from row 2 to row 5 passes 6, and from 5 to 2 passes 2. When Qt refuses
                // the move no move has begun, so a full reset takes its place.
                if (!beginMoveRows({}, b, b, {}, j > b ? j + 1 : j)) {
                    zmiana = Zmiana::Calosc;
                    beginResetModel();
                }
            } else if (p.Bylo && !p.Jest) {
                zmiana = Zmiana::Usuniecie;
                beginRemoveRows({}, int(*p.Bylo), int(*p.Bylo));
            } else if (!p.Bylo && p.Jest) {
                zmiana = Zmiana::Wstawienie;
                beginInsertRows({}, int(*p.Jest), int(*p.Jest));
            }
        });
    } catch (...) {
        // It is unknown how far the view got, so the next check must read everything; the begun
        // change is still closed before rethrowing.
        stanPewny_ = false;
        koniec();
        throw;
    }
    koniec();
    // A row that moved or stayed may hold new values too, so its cells are announced at the new
    // position. After a full reset the grid asks for everything anyway.
    if (z.Jest && !z.Calosc)
        emit dataChanged(index(int(*z.Jest), 0), index(int(*z.Jest), columnCount() - 1));
    return z;
}

int ModelRejestru::KolumnaPola(const QString& pole) const
{
    for (size_t k = 0; k < kolumny_.size(); ++k)
        if (QString::fromLatin1(kolumny_[k].pole).compare(pole, Qt::CaseInsensitive) == 0)
            return int(k);
    return -1;
}

// A column outside the list throws std::out_of_range; that includes the -1 KolumnaPola returns for
// an unknown field.
bool ModelRejestru::DomyslnieUkryta(int kolumna) const { return kolumny_.at(size_t(kolumna)).ukryta; }

void ModelRejestru::UstawTytul(const QString& pole, const QString& tytul)
{
    const int k = KolumnaPola(pole);
    if (k < 0)
        return;
    kolumny_[size_t(k)].tytul = tytul;
    emit headerDataChanged(Qt::Horizontal, k, k);
}

int ModelRejestru::rowCount(const QModelIndex& rodzic) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return rodzic.isValid() || !widok_ ? 0 : int(widok_->LiczbaWierszy());
}

int ModelRejestru::columnCount(const QModelIndex& rodzic) const { return rodzic.isValid() ? 0 : int(kolumny_.size()); }

QVariant ModelRejestru::data(const QModelIndex& i, int rola) const
{
    if (!widok_ || !i.isValid() || i.row() >= rowCount())
        return {};
    const size_t r = size_t(i.row());
    const WierszRejestru& w = widok_->Wiersz(r);
    const Kolumna& k = kolumny_[size_t(i.column())];
    // the number's date cannot be read: the number alone, the row marked
    const QString bezRoku = w.Pola.Policzone ? NumerBezRoku(*u_, w.Wpis, widok_->Rok().Rok()) : QString();
    // An empty text means either a readable date or an entry without calculated fields, so only a
    // non-empty one marks the row.
    const bool bezDaty = !bezRoku.isEmpty();
    if (rola == Qt::ToolTipRole)
        return bezDaty ? QVariant(TekstNieczytelnejDaty) : QVariant();
    if (rola == Qt::ForegroundRole || rola == Qt::FontRole) {
        // Grey takes precedence: for such a row OznaczenieWiersza is not asked, so it gets neither
        // red, green nor bold.
        if (w.Bledny || bezDaty)
            return rola == Qt::ForegroundRole ? QVariant(QBrush(QColor(0x80, 0x80, 0x80))) : QVariant();
        const WygladWiersza wyglad = OznaczenieWiersza(*u_, w.Pola);
        if (rola == Qt::FontRole) {
            if (!wyglad.Pogrubiony)
                return {};
            QFont f;
            f.setBold(true);
            return f;
        }
        switch (wyglad.Kolor) {
        case KolorWiersza::Czerwony: return QBrush(QColor(0xc0, 0x00, 0x00));
        case KolorWiersza::Zielony: return QBrush(QColor(0x00, 0x80, 0x00));
        case KolorWiersza::Zwykly: return {};
        }
        return {};
    }
    // Calculated columns share the type 'x', so those to be right-aligned are picked by name;
    // "CzyZaplacono" and "dTermin" keep the default alignment.
    if (rola == Qt::TextAlignmentRole) {
        // the number as printed stands right-aligned under "Numer"
        if (k.typ == 'M' || k.typ == 'N' || k.pole == "Netto" || k.pole == "Brutto" || k.pole == "Pozostalo"
            || k.pole == "NrFakt")
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (rola != Qt::DisplayRole)
        return {};
    if (k.typ == Liczone) {
        // Without calculated fields only the stored number is shown. The amounts stay blank, so
        // that they are not taken for zeros.
        if (w.Bledny || !w.Pola.Policzone)
            return k.pole == "NrFakt" ? QVariant(w.Wpis.NUMERFAKT.trimmed()) : QVariant();
        if (k.pole == "NrFakt") return bezDaty ? bezRoku : w.Pola.NrFakt;
        // a foreign currency's amounts are never read as złoty: the totals leave them out
        if (k.pole == "Netto") return KwotaWpisu(w.Pola.Netto, w.Wpis);
        if (k.pole == "Brutto") return KwotaWpisu(w.Pola.Brutto, w.Wpis);
        if (k.pole == "Pozostalo") return KwotaWpisu(w.Pola.Pozostalo, w.Wpis);
        if (k.pole == "CzyZaplacono") return w.Pola.CzyZaplacono ? QStringLiteral("Tak") : QStringLiteral("Nie");
        if (k.pole == "dTermin") return w.Pola.dTermin.isValid() ? FormatujDate(w.Pola.dTermin) : QString();
        return {};
    }
    const QString t = widok_->TekstPola(r, k.pole.constData());
    if (k.typ == 'L')
        return TakNie(t);
    // A text that does not read as an amount falls through and is shown as stored.
    if (k.typ == 'M') {
        if (auto m = CzytajKwote(t.trimmed()))
            return FormatujLiczbe(*m, 2, true);
    }
    return t.trimmed();
}

QVariant ModelRejestru::headerData(int sekcja, Qt::Orientation o, int rola) const
{
    if (o != Qt::Horizontal || rola != Qt::DisplayRole || sekcja < 0 || sekcja >= columnCount())
        return QAbstractTableModel::headerData(sekcja, o, rola);
    return kolumny_[size_t(sekcja)].tytul;
}

// ---- items ------------------------------------------------------------------------

namespace {
// The order here must match the first seven titles below; UstawKlucz appends the last three texts,
// net, gross and KODJPK, after them.
const char* const PolaPozycji[] = {"TOWAR1", "TOWAR2", "TOWAR3", "ILOSC", "JM", "C_JEDN_NET", "VAT"};
const QStringList TytulyPozycji = {
    QStringLiteral("TOWAR1"), QStringLiteral("TOWAR2"), QStringLiteral("TOWAR3"), QStringLiteral("ILOSC"),
    QStringLiteral("JM"),     QStringLiteral("C_JEDN_NET"), QStringLiteral("VAT"), QStringLiteral("W. netto"),
    QStringLiteral("W. brutto"), QStringLiteral("JPK VAT"),
};
}  // namespace

// The settings are held by reference, so they must outlive this model.
ModelPozycjiRejestru::ModelPozycjiRejestru(const UstawieniaRejestru& u, std::filesystem::path plik) : u_(u), plik_(std::move(plik)) {}

ModelPozycjiRejestru::~ModelPozycjiRejestru() = default;

void ModelPozycjiRejestru::Odswiez()
{
    const int64_t klucz = klucz_;
    // UstawKlucz ignores a key equal to the current one, so the key is first set to -1 to force
    // the read. If no key was ever set, it is -1 already and nothing is read.
    klucz_ = -1;
    UstawKlucz(klucz);
}

void ModelPozycjiRejestru::UstawKlucz(int64_t klucz)
{
    if (klucz == klucz_)
        return;
    beginResetModel();
    // Stored before the read, so after a failed read the same key is not tried again until Odswiez
    // is called or another key comes between. Key 0 just empties the grid.
    klucz_ = klucz;
    wiersze_.clear();
    if (klucz != 0) {
        try {
            xb::Tabela t = xb::Tabela::otworzPlik(plik_, xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(), "DO_KLUCZ");
            if (t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)))) {
                // The DO_KLUCZ index keeps items of one entry together, so the loop can stop at
                // the first other key: with 5, 5, 7 and key 5 it takes two rows and stops at 7.
                for (; !t.eof() && t.calkowita("DO_KLUCZ") == klucz; t.nastepny()) {
                    Wiersz w;
                    for (const char* p : PolaPozycji) {
                        const std::string_view pole(p);
                        if (pole == "ILOSC")
                            w.teksty << FormatujLiczbe(t.liczba(p), 2, true);
                        else if (pole == "C_JEDN_NET")
                            w.teksty << FormatujLiczbe(t.pieniadze(p), u_.CenaIloscMiejsc, true);
                        else
                            w.teksty << QString::fromStdString(t.tekst(p)).trimmed();
                    }
                    // Net and gross are calculated from the record and the settings, so these
                    // columns have no entry in PolaPozycji.
                    const WartosciPozycjiRejestru v = LiczPozycjeRejestru(u_, CzytajPozycjeRejestru(t.rekord()));
                    w.teksty << FormatujLiczbe(v.Netto, 2, true) << FormatujLiczbe(v.Brutto, 2, true)
                             << QString::fromStdString(t.tekst("KODJPK")).trimmed();
                    wiersze_.push_back(std::move(w));
                }
            }
        } catch (const std::exception&) {
            // the preview is a help only: an unreadable items table shows nothing
            wiersze_.clear();
        }
    }
    endResetModel();
}

int ModelPozycjiRejestru::rowCount(const QModelIndex& rodzic) const { return rodzic.isValid() ? 0 : int(wiersze_.size()); }
int ModelPozycjiRejestru::columnCount(const QModelIndex& rodzic) const { return rodzic.isValid() ? 0 : int(TytulyPozycji.size()); }

QVariant ModelPozycjiRejestru::data(const QModelIndex& i, int rola) const
{
    if (rola != Qt::DisplayRole || !i.isValid() || i.row() >= rowCount())
        return {};
    // QStringList::value gives an empty text for a column out of range, where operator[] would
    // require a valid index.
    return wiersze_[size_t(i.row())].teksty.value(i.column());
}

QVariant ModelPozycjiRejestru::headerData(int sekcja, Qt::Orientation o, int rola) const
{
    if (o != Qt::Horizontal || rola != Qt::DisplayRole)
        return QAbstractTableModel::headerData(sekcja, o, rola);
    return TytulyPozycji.value(sekcja);
}
