// The texts of the JPK_FA input in code page 1250: every character the code
// page has goes in as its byte, any other ends the run naming the document,
// the field and the text.
#include "KatalogiRejestru.h"
#include "jpkfa/RokJpkFa24.h"
#include "CzytajDbf.h"
#include "JpkFaWejscie.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace jpkfa24;

class JpkFaZnaki : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        KatalogiRejestru::SetUp();
        UtworzTabele(dane);
        u.KatalogRoboczy = KatalogRoboczy;
        p.Podatnik = jpkfa24::Podatnik();
        p.Rok = 2024;
        p.Miesiac = 3;
        p.CelZlozeniaFa = 1;
        p.PlikJPKFA = QStringLiteral("/tmp/JPKFA032024.xml");
        jpkfa24::Dodaj(dane, {.klucz = 301100000, .numerfakt = "FV 1/03/2024", .pola = Netto("NETTO_23", "100"), .pozycje = {{}}});
    }
    WynikJPKFA Utworz()
    {
        return UtworzWejscieJPKFA(u, p, [](const QString&) { return QStringLiteral("CZ"); });
    }
    ParametryJPKFA p;
};

TEST_F(JpkFaZnaki, ZnakiStrony1250ZapisaneInneKoncza)
{
    // letters, the upper half's signs up to its last (™), an ASCII tail
    const QString dobra = QStringLiteral("Żółw ĄĆĘŁŃŚŹ ąćęłńśźż € „cudzysłów” – ™ Sp. z o.o.");
    p.Podatnik.PelnaNazwa = dobra;
    Utworz();
    const QJsonArray faktury = CzytajPrzezDbfread(dane / "JPKFA_FA.dbf");
    ASSERT_EQ(faktury.size(), 1);
    EXPECT_EQ(faktury[0].toObject().value(QStringLiteral("P_3C")).toString(), dobra);

    for (const QString& zla : {QStringLiteral("Żółw Ω"), QStringLiteral("Firma 中"), QStringLiteral("Łódź\r\nul. Długa"),
                               QStringLiteral("Żółw \U0001F600")}) {
        p.Podatnik.PelnaNazwa = zla;
        try {
            Utworz();
            ADD_FAILURE() << "accepted: " << zla.toStdString();
        } catch (const BladWejsciaJPKFA& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Dokument FV 1/03/2024, pole P_3C: znaki, których nie można zapisać w pliku JPK FA (")
                          + zla + QStringLiteral(")."));
        }
    }
}

}  // namespace
