// An output that draws nothing and logs every call in output units; text
// widths come from an injectable metric. The tests drive the interpreter on it.
#pragma once

#include "Wyjscie.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace tessavo::wydruk {

class WyjscieRejestrujace : public WyjscieWydruku {
public:
    enum class Rodzaj { Start, Strona, Tekst, Linia, Prostokat, Obraz, Koniec, Przerwanie };

    struct Wpis {
        Rodzaj rodzaj = Rodzaj::Start;
        int strona = 1;                   // page the call was made on
        bool pionowo = true;              // Start
        QPointF pozycja;                  // Tekst
        std::optional<QRectF> obciecie;   // Tekst
        QString tekst;                    // Tekst
        Czcionka czcionka;                // Tekst
        QColor kolor;                     // Tekst
        QLineF odcinek;                   // Linia
        QRectF ramka;                     // Prostokat, Obraz (corners as given)
        Pioro pioro;                      // Linia, Prostokat
        QSize rozmiarObrazu;              // Obraz: the picture's own size

        // One line such as TEKST 10,20 [10,20-300,80] ARI/BOL/9 #000000 "Razem"
        QString opis() const;
    };

    // Width of a text in output units.
    using Miara = std::function<double(const QString&, const Czcionka&)>;

    // `stronaPionowa`: the printable page in portrait (landscape swaps it);
    // `marginesDolny`: distance of the lower limit from the page bottom, none
    // for an output without page breaks; `miara`: default 10 units a character.
    WyjscieRejestrujace(CechyWyjscia cechy, QSize stronaPionowa, std::optional<int64_t> marginesDolny,
                        Miara miara = {});

    const QList<Wpis>& wpisy() const { return wpisy_; }
    QStringList dziennik() const;
    // Only the calls of one kind, in order.
    QList<Wpis> wpisy(Rodzaj rodzaj) const;
    // The texts drawn, in order.
    QStringList teksty() const;
    // The first text call with exactly this text; nullptr when there is none.
    const Wpis* znajdzTekst(const QString& tekst) const;
    int liczbaStron() const { return strona_; }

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

private:
    CechyWyjscia cechy_;
    QSize stronaPionowa_;
    std::optional<int64_t> marginesDolny_;
    Miara miara_;
    bool pionowo_ = true;
    int strona_ = 0;
    QList<Wpis> wpisy_;
};

}  // namespace tessavo::wydruk
