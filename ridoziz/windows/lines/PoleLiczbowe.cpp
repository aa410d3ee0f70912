/*
 * Holds one value in two forms, kwota_ and liczba_, with rodzaj_ deciding which of them is shown
 * and checked against the range. Typing passes through wpisano, which parses the text, sets both
 * forms and emits zmieniono; values set by code end in pokaz, which rewrites the text. czytelne_
 * tells whether the last text could be parsed.
 */
#include "PoleLiczbowe.h"

#include "Formaty.h"

#include <QRegularExpressionValidator>

#include <cmath>

using tessavo::Money;

PoleLiczbowe::PoleLiczbowe(Rodzaj rodzaj, QWidget* parent) : QLineEdit(parent), rodzaj_(rodzaj)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // textEdited, unlike textChanged, is not emitted by setText, so pokaz cannot lead back into
    // wpisano.
    connect(this, &QLineEdit::textEdited, this, &PoleLiczbowe::wpisano);
    ustawFormat(2, true);
}

void PoleLiczbowe::ustawFormat(int miejsc, bool tysiace, bool staleMiejsca)
{
    miejsc_ = miejsc < 0 ? 0 : miejsc;
    tysiace_ = tysiace;
    staleMiejsca_ = staleMiejsca;
    // digits, blanks between thousands, one decimal mark and at most `miejsc` decimals
    const QString ulamek = zaokraglaj_ ? QStringLiteral("([.,][0-9]*)?")
                           : miejsc_ > 0 ? QStringLiteral("([.,][0-9]{0,%1})?").arg(miejsc_)
                                         : QString();
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9 \u00A0]*") + ulamek), this));
    pokaz();
}

void PoleLiczbowe::ustawZakres(double min, double max)
{
    min_ = min;
    max_ = max;
}

void PoleLiczbowe::zaokraglajWpisane()
{
    zaokraglaj_ = true;
    // The flag must be set first, because ustawFormat builds the validator from it.
    ustawFormat(miejsc_, tysiace_, staleMiejsca_);
    // what was typed shows as it counts once the field is left
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // Unreadable text is left for the user to correct instead of being replaced by 0.
        if (czytelne_) pokaz();
    });
}

namespace {

// The amount with the decimals beyond `miejsc` rounded half away from zero,
// done on the digits so that no binary fraction tips a 5.
std::optional<Money> KwotaZaokraglona(const QString& t, int miejsc)
{
    const qsizetype znak = t.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    if (znak < 0 || t.size() - znak - 1 <= miejsc) return CzytajKwote(t);
    // Only the first dropped digit decides. With 2 decimals "2,345" is read as 2,34, the 5 adds
    // one step of 0,01 (100 raw units of 1/10000) and the result is 2,35.
    const QChar nastepna = t.at(znak + 1 + miejsc);
    auto m = CzytajKwote(t.left(znak + 1 + miejsc));
    if (!m || nastepna < u'5') return m;
    int64_t jednostka = 1;
    for (int i = miejsc; i < Money::MaksMiejsc; ++i) jednostka *= 10;
    const Money krok = Money::zSurowej(jednostka);
    try {
        // The sign comes from the text, because the cut amount may have lost it: "-0,005" is cut
        // to zero and must still become -0,01.
        return t.startsWith(u'-') ? *m - krok : *m + krok;
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

}  // namespace

void PoleLiczbowe::ustawKwote(Money m)
{
    kwota_ = m;
    liczba_ = m.toDouble();
    czytelne_ = true;
    pokaz();
}

void PoleLiczbowe::ustawLiczbe(double x)
{
    liczba_ = x;
    try {
        kwota_ = Money::zDouble(x);
    } catch (const std::overflow_error&) {
        kwota_ = Money();
    }
    czytelne_ = true;
    pokaz();
}

bool PoleLiczbowe::poprawne() const
{
    if (!czytelne_) return false;
    const double x = rodzaj_ == Rodzaj::Kwota ? kwota_.toDouble() : liczba_;
    return x >= min_ && x <= max_;
}

void PoleLiczbowe::wpisano(const QString& tekst)
{
    QString t = tekst.trimmed();
    // "12," while typing is 12
    if (t.endsWith(u',') || t.endsWith(u'.')) t.chop(1);
    // blank or a sign alone is 0 while typing
    const bool pusty = t.isEmpty() || t == u"-";
    czytelne_ = true;
    if (rodzaj_ == Rodzaj::Kwota) {
        const auto m = pusty         ? std::optional<Money>(Money())
                       : zaokraglaj_ ? KwotaZaokraglona(t, std::min(miejsc_, Money::MaksMiejsc))
                                     : CzytajKwote(t);
        // Unreadable text leaves 0 in both forms and makes poprawne() false until the next
        // readable input.
        czytelne_ = m.has_value();
        kwota_ = m.value_or(Money());
        liczba_ = kwota_.toDouble();
    } else {
        const auto x = pusty ? std::optional<double>(0.0) : CzytajLiczbe(t);
        czytelne_ = x.has_value();
        liczba_ = x.value_or(0.0);
        try {
            kwota_ = Money::zDouble(liczba_);
        } catch (const std::overflow_error&) {
            kwota_ = Money();
            czytelne_ = false;
        }
    }
    // Emitted for unreadable text too, so a listener that needs a real value has to ask
    // poprawne().
    emit zmieniono();
}

void PoleLiczbowe::pokaz()
{
    QString t = rodzaj_ == Rodzaj::Kwota ? FormatujLiczbe(kwota_, std::min(miejsc_, Money::MaksMiejsc), tysiace_)
                                         : FormatujLiczbe(liczba_, miejsc_, tysiace_);
    if (!staleMiejsca_ && t.contains(SeparatorDziesietny)) {
        while (t.endsWith(u'0')) t.chop(1);
        if (t.endsWith(SeparatorDziesietny)) t.chop(1);
    }
    setText(t);
}
