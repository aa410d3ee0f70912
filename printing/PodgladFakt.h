// The invoice interpreter's preview output: the document drawn in whole
// millimetres through the print engine, then shown in its preview window.
#pragma once

#include "PrintDrv.h"
#include "WidokDokumentu.h"
#include "Wyjscie.h"

namespace tessavo::wydruk {

class WyjsciePodgladu : public WyjscieWydruku {
public:
    WyjsciePodgladu(TMWPrintObject& podglad, bool LogoNaPodgladzie);

    const CechyWyjscia& cechy() const override { return cechy_; }
    void rozpocznij(bool pionowo) override;
    QSize rozmiarStrony() const override;
    std::optional<int64_t> dolnaGranica() const override { return std::nullopt; }
    void nowaStrona() override {}
    double szerokoscTekstu(const QString& tekst, const Czcionka& czcionka) override;
    void tekst(QPointF pozycja, const std::optional<QRectF>& obciecie, const QString& tekst, const Czcionka& czcionka,
               const QColor& kolor) override;
    void linia(const QLineF& odcinek, const Pioro& pioro) override;
    void prostokat(const QRectF& ramka, const Pioro& pioro) override;
    void obraz(const QRectF& ramka, const QImage& obraz) override;
    void zakoncz() override;
    void przerwij() override;

private:
    void ustawCzcionke(const Czcionka& c, bool zawsze);

    TMWPrintObject& p_;
    CechyWyjscia cechy_;
    bool zakonczone_ = false;
};

// Shows the document laid out by the template `Wzor` in the preview of
// `Podglad`; returns when the window is closed. Text-printer templates are
// not previewed; a failed run is reported in the error box.
void PodgladFakt(TMWPrintObject& Podglad, const WidokDokumentu& dokument, const QString& Wzor);

}  // namespace tessavo::wydruk
