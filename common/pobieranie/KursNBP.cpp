#include "KursNBP.h"

#include "Pliki.h"
#include "Pobieranie.h"
#include "TabelaNBP.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Zegar = std::chrono::steady_clock;

const char* const PlikTabeli = "plikkursow.xml";

fs::path Sciezka(const QString& s) { return fs::path(QFile::encodeName(s).toStdString()); }

// A folder of one fetch, removed with what it holds; why it could not be
// made is told in the user's words.
class FolderPobierania {
public:
    FolderPobierania()
    {
        // as QDir::tempPath, which gives nothing for a folder that is not there
        QString tymczasowe = qEnvironmentVariable("TMPDIR");
        if (tymczasowe.isEmpty()) tymczasowe = QStringLiteral("/tmp");
        std::string wzor = (Sciezka(tymczasowe) / "tessavo-kurs-XXXXXX").string();
        if (::mkdtemp(wzor.data()))
            folder_ = QFile::decodeName(QByteArray::fromStdString(wzor));
        else
            blad_ = QStringLiteral("Nie można utworzyć folderu tymczasowego w %1: %2")
                        .arg(tymczasowe, QString::fromStdString(tessavo::pliki::opisBledu(errno)));
    }
    ~FolderPobierania()
    {
        std::error_code ec;
        if (!folder_.isEmpty()) fs::remove_all(Sciezka(folder_), ec);
    }
    FolderPobierania(const FolderPobierania&) = delete;
    FolderPobierania& operator=(const FolderPobierania&) = delete;

    // empty when the folder could not be made
    const QString& blad() const { return blad_; }
    QString filePath(const QString& nazwa) const { return QDir(folder_).filePath(nazwa); }

private:
    QString folder_;
    QString blad_;
};

// Every request of one fetch shares one time budget: a silent server costs
// the user that budget once, not once per file.
class PobieranieKursu {
public:
    PobieranieKursu(const std::string& proxy, long czasMs) : Koniec(Zegar::now() + std::chrono::milliseconds(czasMs))
    {
        Opcje.Polaczenie.Proxy = proxy;
        Opcje.Polaczenie.Przekierowania = true;
        Opcje.MaksRozmiar = 2 * 1024 * 1024;
    }

    // The first failure is kept in `Pierwszy` (later ones often only follow
    // from it), this request's in `Ostatni`; each names the address.
    bool Pobierz(const QString& adres, const QString& cel)
    {
        const long zostalo = long(std::chrono::duration_cast<std::chrono::milliseconds>(Koniec - Zegar::now()).count());
        QString powod;
        bool ok = false;
        if (zostalo <= 0) {
            powod = adres + QStringLiteral(": ") + OpisBleduPolaczenia(CURLE_OPERATION_TIMEDOUT, nullptr);
        } else {
            Opcje.Polaczenie.CzasCalkowityMs = zostalo;
            Opcje.Polaczenie.CzasPolaczeniaMs = std::min(zostalo, 10000L);
            ok = PobierzPlik(adres, cel, Opcje, &powod);
        }
        if (!ok) Zawiodlo(powod);
        Ostatni = powod;
        return ok;
    }
    void Zawiodlo(const QString& powod)
    {
        if (Pierwszy.isEmpty()) Pierwszy = powod;
    }

    QString Pierwszy;
    QString Ostatni;

private:
    TOpcjePobierania Opcje;
    const Zegar::time_point Koniec;
};

QByteArray Czytaj(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A list names tables: a line with the date's six digits in characters 6 to 11.
bool JestListaTabel(const QByteArray& lista)
{
    for (QByteArray linia : lista.split('\n')) {
        if (linia.startsWith("\xEF\xBB\xBF")) linia.remove(0, 3);
        linia = linia.trimmed();
        if (linia.size() >= 11 && std::all_of(linia.begin() + 5, linia.begin() + 11, [](char z) { return z >= '0' && z <= '9'; }))
            return true;
    }
    return false;
}

}  // namespace

bool PobierzKursNBP(const QString& adres, QChar litera, const QString& waluta, QDate dzien, QDate dzis,
                    TKursNBP& wynik, QString& blad, const std::string& proxy, long czasMs)
{
    const FolderPobierania kat;
    if (!kat.blad().isEmpty()) {
        blad = kat.blad();
        return false;
    }
    QString baza = adres.trimmed();
    while (baza.endsWith(u'/')) baza.chop(1);
    baza += QStringLiteral("/dane/kursy/xml/");
    PobieranieKursu pob(proxy, czasMs);

    const QString bladListy = QStringLiteral("Pobieranie zestawienia plików kursów walut zakończone niepowodzeniem.\n");
    // a week back may reach into last year's list
    QByteArray lista;
    std::vector<int> lata{dzien.year()};
    if (dzien.addDays(-7).year() != dzien.year()) lata.insert(lata.begin(), dzien.addDays(-7).year());
    bool jestBiezaca = false;
    for (int rok : lata) {
        if (rok != dzis.year()) {
            const QString nazwa = QStringLiteral("dir%1.txt").arg(rok);
            if (pob.Pobierz(baza + nazwa, kat.filePath(nazwa))) {
                const QByteArray roku = Czytaj(kat.filePath(nazwa));
                if (JestListaTabel(roku)) {
                    lista += roku + '\n';
                    continue;
                }
                pob.Zawiodlo(baza + nazwa + QStringLiteral(": brak listy tabel"));
            }
            // an earlier year's list missing or no list: at the turn of the
            // year this year's list may still hold last year's tables
        }
        if (jestBiezaca) continue;
        if (!pob.Pobierz(baza + QStringLiteral("dir.txt"), kat.filePath(QStringLiteral("dir.txt")))) {
            blad = bladListy + pob.Pierwszy;
            return false;
        }
        lista += Czytaj(kat.filePath(QStringLiteral("dir.txt"))) + '\n';
        jestBiezaca = true;
    }
    if (!JestListaTabel(lista)) {
        // every year without a list of its own came to this year's
        pob.Zawiodlo(baza + QStringLiteral("dir.txt: brak listy tabel"));
        blad = bladListy + pob.Pierwszy;
        return false;
    }
    const QString tabela = WybierzTabele(lista, litera, dzien);
    if (tabela.isEmpty()) {
        blad = QStringLiteral("Próba odszukania numeru tabeli zakończyła się niepowodzeniem.\r\n\r\nProszę wprowadzić \"ręcznie\" kurs oraz numer tabeli.");
        return false;
    }
    const QString nieudane = QStringLiteral("Nieudane pobranie tabeli kursów ") + litera.toUpper() + u'\n';
    const QString adresTabeli = baza + tabela + QStringLiteral(".xml");
    const QString plik = kat.filePath(QStringLiteral("tabela.xml"));
    if (!pob.Pobierz(adresTabeli, plik)) {
        blad = nieudane + pob.Ostatni;
        return false;
    }
    const QByteArray xml = Czytaj(plik);
    QString bladTabeli;
    BladTabeliNBP rodzaj{};
    const auto k = CzytajKursZTabeli(xml, waluta, &bladTabeli, &rodzaj);
    if (!k) {
        if (rodzaj == BladTabeliNBP::BrakWaluty)
            blad = bladTabeli;
        else if (rodzaj == BladTabeliNBP::NieTabela)
            blad = nieudane + adresTabeli + QStringLiteral(": odpowiedź nie jest tabelą kursów");
        else
            blad = nieudane + adresTabeli + QStringLiteral(": ") + bladTabeli;
        return false;
    }
    // a table dated otherwise than listed is not the one asked for
    const QDate oczekiwana = QDate::fromString(tabela.right(6), u"yyMMdd").addYears(100);
    if (k->Data != oczekiwana) {
        blad = nieudane + adresTabeli + QStringLiteral(": tabela z dnia %1 zamiast %2")
                              .arg(k->Data.toString(Qt::ISODate), oczekiwana.toString(Qt::ISODate));
        return false;
    }
    wynik.Przelicznik = k->Przelicznik;
    wynik.Kurs = k->Kurs;
    wynik.Tabela = k->Numer + QStringLiteral(" z ") + k->Data.toString(Qt::ISODate);
    wynik.TabelaXml = xml;
    return true;
}

void ZachowajTabeleNBP(const QString& katalogDanych, const QByteArray& xml)
{
    tessavo::pliki::zapiszAtomowo(Sciezka(katalogDanych) / PlikTabeli, std::string_view(xml.constData(), size_t(xml.size())));
}

std::optional<int> PrzelicznikWalutyNBP(const QString& katalogDanych, const QString& waluta)
{
    // another workstation's table is as good: the units are the bank's
    if (const auto xml = tessavo::pliki::czytajCalosc(Sciezka(katalogDanych) / PlikTabeli))
        if (const auto k = CzytajKursZTabeli(QByteArray::fromStdString(*xml), waluta.trimmed(), nullptr))
            return k->Przelicznik;
    return ZnanyPrzelicznikNBP(waluta);
}
