// A statement of the register's view into a PDF file with the shipped
// "Zestawienie faktur.zsv" (form2013) for years of 1 000 and 10 000 entries.
// The year is opened and its view read before the clock starts; only the
// print is measured. Prints time in total and per entry (it should stay flat)
// and the PDF's size.
//   bench_zestawienia [--sprawdz]   (--sprawdz: fail above 10 s for 10 000 entries)
#include "Katalogi.h"
#include "RokRejestru.h"
#include "Ustawienia.h"
#include "Zestawienie.h"
#include "ZestawieniaOkna.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "KatalogBenchmarku.h"
#include "RokBenchmarku.h"

namespace {

namespace fs = std::filesystem;
namespace wd = tessavo::wydruk;

}  // namespace

int main(int argc, char** argv)
{
    const bool sprawdz = argc > 1 && std::strcmp(argv[1], "--sprawdz") == 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    const QString wzor = QStringLiteral(TESSAVO_DANE_PROGRAMU "/form2013/Zestawienie faktur.zsv");
    KatalogBenchmarku katalog("bench-zestawienia");
    std::printf("%8s %10s %12s %12s\n", "wpisow", "czas [s]", "us/wpis", "PDF [kB]");
    int status = 0;
    for (const int n : {1000, 10000}) {
        const fs::path folder = katalog.uzyj() / std::to_string(n);
        const UstawieniaRejestru u = RokBenchmarku(folder, n);
        KatalogRoboczy = u.KatalogRoboczy;  // the program log's folder
        RokRejestru rok(u, 2024);
        if (!rok.OtworzRok(2024)) return 3;
        WidokRejestru widok(rok);
        widok.FiltrujMiesiac(1, true);
        auto zrodlo = ZrodloZWidoku(u, widok, 0, 2024, QStringLiteral("I - XII"));
        wd::KontekstZestawienia k;
        k.Ustawienia = Ustawienia;
        const QString pdf = QString::fromStdString((folder / "rob" / "zestawienie.pdf").string());
        const auto t0 = std::chrono::steady_clock::now();
        try {
            QPrinter drukarka(QPrinter::HighResolution);
            drukarka.setOutputFormat(QPrinter::PdfFormat);
            drukarka.setOutputFileName(pdf);
            wd::DrukujZestawienie(drukarka, k, wzor, *zrodlo);
        } catch (const wd::BladWydruku& e) {
            std::printf("%8d  failed: %s\n", n, qPrintable(e.tekst()));
            status = 1;
            continue;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%8d %10.3f %12.1f %12.0f\n", n, s, s * 1e6 / n, double(fs::file_size(pdf.toStdString())) / 1024);
        if (sprawdz && n == 10000 && s > 10) {
            std::printf("  above the limit of 10 s\n");
            status = 1;
        }
    }
    katalog.usun();
    return status;
}
