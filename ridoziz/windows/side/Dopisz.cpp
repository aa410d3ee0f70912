/*
 * Loads a text note from the working folder, lets the user edit it in a modal dialog and writes it
 * back whole on OK. EdytujDopisek drives everything: it finds the file, decodes it from CP1250,
 * normalises the line ends for the editor, and reverses both steps before saving. A missing file
 * just means an empty memo, but one that exists and cannot be read stops the edit.
 * FakturaZaliczkowa decides whether the button inserting the advance-invoice template is shown.
 */
#include "Dopisz.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "PomocniczeOkien.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

namespace fs = std::filesystem;

// Read each time EdytujDopisek builds its dialog, so it has to be set before that call.
bool FakturaZaliczkowa = false;

namespace {

const char* const NazwaPliku = "Dopisz.txt";

fs::path Sciezka(const QString& s) { return fs::path(s.toStdString()); }

// The file as it is spelled on disk when it exists, else the default spelling.
fs::path PlikDopisku(bool& istnieje)
{
    const fs::path katalog = Sciezka(KatalogRoboczy);
    const auto p = tessavo::pliki::znajdzWKatalogu(katalog, NazwaPliku);
    istnieje = p.has_value();
    return p ? *p : katalog / NazwaPliku;
}

}  // namespace

TfrmDopisz::TfrmDopisz(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmDopisz"));
    setWindowTitle(QStringLiteral("Dopisz pod fakturą"));
    resize(560, 320);
    auto* uklad = new QVBoxLayout(this);

    memDopisek = new QPlainTextEdit(this);
    memDopisek->setObjectName(QStringLiteral("memDopisek"));
    memDopisek->setLineWrapMode(QPlainTextEdit::NoWrap);
    uklad->addWidget(memDopisek, 1);

    btnDaneZaliczkowej =
        new QPushButton(QStringLiteral("Wstaw dane potrzebne do ridoziz zaliczkowej"), this);
    btnDaneZaliczkowej->setObjectName(QStringLiteral("btnDaneZaliczkowej"));
    btnDaneZaliczkowej->setAutoDefault(false);
    auto* wiersz = PrzyciskiOkAnuluj(this, QStringLiteral("OK"), bbtnOK, bbtnAnuluj);
    // Position 0 is ahead of the stretch that PrzyciskiOkAnuluj puts first, so this button sits at
    // the left edge and the other two stay on the right.
    wiersz->insertWidget(0, btnDaneZaliczkowej);
    uklad->addLayout(wiersz);

    connect(btnDaneZaliczkowej, &QPushButton::clicked, this, &TfrmDopisz::btnDaneZaliczkowejClick);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmDopisz::btnDaneZaliczkowejClick()
{
    // Each line its own paragraph; the last, empty one separates what is typed next.
    const char* const linie[] = {
        "Nazwa towaru lub usługi: ------------",
        "Cena jednostkowa netto: 0,00",
        "Ilość towarów/usług: 0",
        "Wartość towarów i usług: 0,00",
        "Stawka podatku: %",
        "Kwota podatku: 0,00",
        "Wartość zamówienia/umowy: 0,00",
        "",
    };
    // appendPlainText adds at the end of the memo wherever the cursor is, so text already typed is
    // kept. The Polish letters in the literals need fromUtf8.
    for (const char* l : linie) memDopisek->appendPlainText(QString::fromUtf8(l));
}

bool EdytujDopisek()
{
    // Held in an optional so that it can be ended early: each path resets it before a message or
    // the dialog waits for the user.
    std::optional<KursorOczekiwania> kursor;
    kursor.emplace();
    TfrmDopisz f;
    f.btnDaneZaliczkowej->setVisible(FakturaZaliczkowa);

    bool istnieje = false;
    // The same path is used for saving, so an existing file is replaced under the spelling it
    // already has.
    const fs::path plik = PlikDopisku(istnieje);
    if (istnieje) {
        const auto dane = tessavo::pliki::czytajCalosc(plik);
        if (!dane) {
            // Editing an empty memo would overwrite a note nobody has seen.
            kursor.reset();
            PokazBlad(QStringLiteral("Nie można odczytać pliku %1").arg(QString::fromStdString(plik.string())));
            return false;
        }
        QString tekst = ZCp1250(QByteArray(dane->data(), qsizetype(dane->size())));
        // Pairs go first, then lone carriage returns. In the opposite order "a\r\nb" would become
        // "a\n\nb", with an extra empty line.
        tekst.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        f.memDopisek->setPlainText(tekst);
    }

    kursor.reset();
    if (SerwisKomunikatowProgramu().WykonajOkno(f) != QDialog::Accepted) return false;

    // The raw text keeps no-break spaces, which plain text would turn into spaces.
    QString tekst = f.memDopisek->document()->toRawText();
    tekst.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    // Runs once all breaks are a single "\n", so each one becomes exactly one "\r\n": two
    // paragraphs "a" and "b" are saved as the 4 characters a, CR, LF, b.
    tekst.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    const QByteArray bajty = NaCp1250(tekst);
    try {
        // The view points into bajty without copying, so bajty must live until the call returns.
        tessavo::pliki::zapiszAtomowo(plik, std::string_view(bajty.constData(), size_t(bajty.size())));
    } catch (const std::exception&) {
        PokazBlad(QStringLiteral("Nie można zapisać pliku %1").arg(QString::fromStdString(plik.string())));
        return false;
    }
    return true;
}
