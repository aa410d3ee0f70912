// Printing one copy of the document in progress with an invoice-family
// template: drawn on a QPrinter at its own resolution, or, for an "igłowa"
// template, expanded into "Wydruk.txt" and sent as a raw job.
#pragma once

#include "DrukarkaTekstowa.h"
#include "WidokDokumentu.h"
#include "Wyjscie.h"

#include <QPainter>
#include <QPrinter>
#include <functional>

namespace tessavo::wydruk {

// What the printer and the page images draw alike: the Qt font and pen of a
// template's, a painter made ready for a page, and a text placed by its top
// edge with the metrics of `miara` (the device drawn on).
QFont CzcionkaQt(const Czcionka& c);
QPen PioroQt(const Pioro& p);
void PrzygotujMalarza(QPainter& malarz);
void RysujTekst(QPainter& malarz, QPaintDevice* miara, QPointF pozycja, const std::optional<QRectF>& obciecie,
                const QString& tekst, const Czcionka& c, const QColor& kolor);

// Runs the template `Wzor` on the document into `wyjscie` under the wait
// cursor, its warnings in the error box. A failure stops the output (what was
// drawn stays) and is shown in the error box; false then.
bool WykonajWzor(const WidokDokumentu& dokument, WyjscieWydruku& wyjscie, const QString& Wzor);

class WyjscieDrukarki : public WyjscieWydruku {
public:
    // The printer must outlive the output; `ust` gives ForceNewPage and
    // pktMarginesDolny.
    WyjscieDrukarki(QPrinter& drukarka, const TUstawienia& ust);
    ~WyjscieDrukarki() override;

    const CechyWyjscia& cechy() const override { return cechy_; }
    void rozpocznij(bool pionowo) override;
    QSize rozmiarStrony() const override;
    std::optional<int64_t> dolnaGranica() const override;
    void nowaStrona() override;
    double szerokoscTekstu(const QString& tekst, const Czcionka& czcionka) override;
    void tekst(QPointF pozycja, const std::optional<QRectF>& obciecie, const QString& tekst, const Czcionka& czcionka,
               const QColor& kolor) override;
    void linia(const QLineF& odcinek, const Pioro& pioro) override;
    void prostokat(const QRectF& ramka, const Pioro& pioro) override;
    void obraz(const QRectF& ramka, const QImage& obraz) override;
    void zakoncz() override;
    void przerwij() override;

    // Printer jobs begun so far (more than one with ForceNewPage on a
    // printer; a file takes every page in one job).
    int zadania() const { return zadania_; }

private:
    void rozpocznijZadanie();

    QPrinter& drukarka_;
    QPainter malarz_;
    CechyWyjscia cechy_;
    bool ForceNewPage_;
    int pktMarginesDolny_;
    int zadania_ = 0;
};

// What printing needs from the program around it.
struct OtoczenieDruku {
    QPrinter* drukarka = nullptr;      // graphic templates
    KolejkaSurowa* spooler = nullptr;  // text-printer templates
    // CUPS queue of text printers; empty: the default destination.
    QString kolejkaTekstowa;
    // The text-printer settings dialog; false: nothing is printed.
    std::function<bool(TUstawienia&)> UstawWydrukTekstowy;
};

// Prints one copy. Errors are reported in the error box; the pages drawn so
// far are printed.
void DrukujFakt(const WidokDokumentu& dokument, const QString& Wzor, const OtoczenieDruku& otoczenie);

}  // namespace tessavo::wydruk
