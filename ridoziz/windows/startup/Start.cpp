/*
 * Prepares the program's global state before the first window and stores the style name at the
 * end. InicjalizujZmienne settles the folders in order, since later steps read from the earlier
 * ones, and may answer that the program has to end. The style name it reads is applied by
 * UstawStylProgramu, which corrects it when no such style exists, and FinalizujZmienne writes it
 * back. The remaining functions word and show start-up messages, or print the service code without
 * any window.
 */
#include "Start.h"

#include "Dane.h"
#include "Globalne.h"
#include "Haslo.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "PlikiTekstowe.h"
#include "Pomocnicze.h"
#include "Style.h"
#include "Ustawienia.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStandardPaths>

#include <cfenv>
#include <cstdio>

namespace {

const QString& DomyslnyStyl = StylIcebergClassico;

QString Bezwzgledna(const QString& sciezka)
{
    // Relative paths are resolved against the current directory at the time of the call. cleanPath
    // also drops "..", doubled separators and a trailing '/': "/opt/a/../b/" becomes "/opt/b".
    return QDir::cleanPath(QFileInfo(sciezka).absoluteFilePath());
}

}  // namespace

WynikStartu InicjalizujZmienne(const ParametryStartu& p)
{
    // Conversions of positions and sizes round halves to even.
    std::fesetround(FE_TONEAREST);
    // Registered before the folders and the style are worked out, so that a damaged settings file
    // met by a later read is reported in this box.
    UstawZgloszenieUszkodzonychUstawien(&PokazUszkodzoneUstawienia);
    DataSystemowa = QDate::currentDate();
    BiezacaDataKP = DataSystemowa;
    UruchomArchiwizator = true;
    KopiaDanychZrobiona = false;

    // value() gives an empty string for a missing parameter, so no check of the list's length is
    // needed.
    const QString parametr1 = p.parametry.value(0);
    const QString parametr2 = p.parametry.value(1);

    KatalogProgramu = Bezwzgledna(p.katalogProgramu);
    // Bezwzgledna strips the trailing '/' except from the root itself, hence the test before
    // adding one.
    if (!KatalogProgramu.endsWith(QLatin1Char('/'))) KatalogProgramu += QLatin1Char('/');
    // The data folder has no trailing '/'. With the program in "/opt/t/" it is "/opt/t/Dane"; with
    // a second parameter "/srv/x" it is "/srv/x/Dane".
    KatalogDanych = parametr2.isEmpty() ? KatalogProgramu + QStringLiteral("Dane")
                                        : Bezwzgledna(parametr2) + QStringLiteral("/Dane");
    KatalogFormularzy = UstalKatalogFormularzy(QDateTime::currentDateTime(), KatalogProgramu);

    // Matches anywhere in the path and in any letter case, so a parent folder whose name contains
    // the word stops the start too.
    if (KatalogProgramu.toUpper().contains(QStringLiteral("DYSTRYBUCJA"))) {
        KomunikatSystemowy(QStringLiteral("Nie można uruchamiac programu z katalogu DYSTRYBUCJA !"),
                           QStringLiteral("UWAGA"), PrzyciskiOK);
        return WynikStartu::Koniec;
    }

    UstalKatalogRoboczy(p.katalogDomowy);
    // Comes after the default is settled, so that a given parameter wins over it.
    if (!parametr1.isEmpty()) KatalogRoboczy = Bezwzgledna(parametr1);
    KatalogJPK = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    if (parametr1.toUpper() != QStringLiteral("NC")) {
        const QScreen* ekran = QGuiApplication::primaryScreen();
        // A depth of 8 bits is 256 colours. When no screen is reported the test is passed over.
        if (ekran && ekran->depth() < 8) {
            KomunikatSystemowy(QStringLiteral("Program może działać jedynie w trybie 256 kolorów (lub więcej).\r\n"
                                              "Proszę zmienić ustawienia karty graficznej i ponownie uruchomić program"),
                               QStringLiteral("Nieprawidłowe ustawienie dla karty graficznej"), IkonaInformacja);
            return WynikStartu::Koniec;
        }
    }

    // Only a warning: the start goes on after it.
    if (KatalogDanych.contains(QStringLiteral("Program Files"))) {
        PokazOstrzezenie(QStringLiteral("Prawdopodobnie program zainstalowany jest w niewłaściwym\r\nfolderze -> ")
                         + KatalogProgramu + QStringLiteral("\r\n")
                         + QStringLiteral("Może to w przyszłości skutkować nawet utratą danych !!!")
                         + QStringLiteral("\r\n") + QStringLiteral("Zalecane jest przeniesienie programu do innego folderu")
                         + QStringLiteral("\r\n") + QStringLiteral("poza \"Program Files\", np. -> C:\\Velmora\\Ridoziz")
                         + QStringLiteral("\r\n") + QStringLiteral("W razie wątpliwości proszę o kontakt z Velmora."));
    }

    Dystrybutor1.clear();
    Dystrybutor2.clear();
    // Without the file both lines stay empty, and a file of one line leaves the second empty.
    if (const auto linie = CzytajLinie(KatalogProgramu + QStringLiteral("Dystr.txt"))) {
        Dystrybutor1 = linie->value(0);
        Dystrybutor2 = linie->value(1);
    }

    // Needs the final working folder, so it must stay below the parameter's override.
    NazwaStylu = CzytajStyl(KatalogRoboczy);
    return WynikStartu::Dalej;
}

void FinalizujZmienne()
{
    // The working folder may never have been settled, or may be gone by now; then there is nowhere
    // to write.
    if (KatalogRoboczy.isEmpty() || !QFileInfo(KatalogRoboczy).isDir()) return;
    try {
        ZapiszStyl(NazwaStylu, KatalogRoboczy);
    } catch (const std::exception&) {
        // the style name is not worth a message at exit
    }
}

QString TekstUszkodzonychUstawien(const UszkodzonyPlikUstawien& u)
{
    const QString nl = QStringLiteral("\r\n");
    QString t = (u.wspolny ? QStringLiteral("Plik ustawień wspólnych") : QStringLiteral("Plik ustawień stanowiska")) + nl
                + u.plik + nl + QStringLiteral("jest uszkodzony (") + u.powod
                + QStringLiteral(") i nie można z niego odczytać ustawień.") + nl;
    // An empty `odlozony` means the file could not be moved aside, so the text gives the reason
    // and ends here.
    if (u.odlozony.isEmpty())
        return t + QStringLiteral("Nie udało się go przenieść: ") + u.bladPrzeniesienia + nl
               + QStringLiteral("Program nie zapisze w nim ustawień i przyjmie ustawienia domyślne.");
    t += QStringLiteral("Zachowano go bez zmian jako") + nl + u.odlozony + nl;
    // A restored backup is told first, for shared and workstation files alike; the two texts about
    // defaults apply only without one.
    if (!u.kopia.isEmpty()) return t + QStringLiteral("Ustawienia odtworzono z kopii zapasowej ") + u.kopia + u'.';
    if (u.wspolny) return t + QStringLiteral("Ustawienia wspólne przyjmą wartości domyślne.");
    return t + QStringLiteral("Proszę ponownie wprowadzić dane sprzedawcy i inne ustawienia.");
}

void PokazUszkodzoneUstawienia(const UszkodzonyPlikUstawien& u)
{
    KomunikatSystemowy(TekstUszkodzonychUstawien(u), QStringLiteral("UWAGA"), FlagiOstrzezenia);
}

int PokazKomunikatStartu(const KomunikatKroku& k)
{
    return KomunikatSystemowy(k.tekst, k.tytul.isEmpty() ? QStringLiteral("Tessavo") : k.tytul, k.flagi);
}

int WypiszKodSerwisowy(const QString& katalogProgramu)
{
    try {
        const QString kod =
            KodSerwisowyInstalacji(QDir(Bezwzgledna(katalogProgramu)).filePath(QStringLiteral("CONFIG.INI")),
                                   QDate::currentDate());
        std::fputs(qPrintable(kod + u'\n'), stdout);
        // Output is buffered, so a failed write may show only at the flush; its result becomes the
        // exit code.
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

bool ZastosujStyl(const QString& nazwa)
{
    if (!qApp) return false;
    OpisStylu opis = UtworzStyl(nazwa);
    if (!opis.styl) return false;
    // QApplication takes ownership of the style, hence release(). The palette is set afterwards,
    // because a style may adjust the palette while it is being installed.
    QApplication::setStyle(opis.styl.release());
    QApplication::setPalette(opis.paleta);
    return true;
}

void UstawStylProgramu()
{
    if (!ZastosujStyl(NazwaStylu)) {
        // The global itself is changed, so FinalizujZmienne later stores the name of the default
        // style and not the one that failed.
        NazwaStylu = DomyslnyStyl;
        ZastosujStyl(NazwaStylu);
    }
}
