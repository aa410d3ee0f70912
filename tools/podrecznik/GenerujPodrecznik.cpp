// Build-time tool: turns a help text of the program folder (Markdown, UTF-8) into
// its PDF: the user guide that F1 opens, the corrections help.
// Usage: generuj_podrecznik <guide.md> <output.pdf>
// Images are looked up beside the guide; wide ones are scaled down to the page width.
// The PDF's title is the guide's first top-level heading.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <cstdio>

namespace {

// Page margins of the PDF, in millimetres.
constexpr double kMarginesMm = 18.0;
// Width of the printed text in image units (1/96 inch): A4 less the page margins and
// the 2 cm that QTextDocument::print adds on each side. A wider image would be cut off.
constexpr double kSzerokoscStrony = (210.0 - 2 * kMarginesMm - 2 * 20.0) / 25.4 * 96.0;

bool DopasujObrazy(QTextDocument& doc, const QString& katalog)
{
    bool wszystkie = true;
    for (QTextBlock blok = doc.begin(); blok.isValid(); blok = blok.next()) {
        for (auto it = blok.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QImage obraz(katalog + QLatin1Char('/') + format.name());
            if (obraz.isNull()) {
                std::fprintf(stderr, "Brak obrazu %s\n", qPrintable(format.name()));
                wszystkie = false;
                continue;
            }
            // kept in the document itself: printing works on a copy that loads nothing
            doc.addResource(QTextDocument::ImageResource, QUrl(format.name()), obraz);
            const double skala = obraz.width() > kSzerokoscStrony ? kSzerokoscStrony / obraz.width() : 1.0;
            format.setWidth(obraz.width() * skala);
            format.setHeight(obraz.height() * skala);
            QTextCursor kursor(&doc);
            kursor.setPosition(fragment.position());
            kursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            kursor.setCharFormat(format);
        }
    }
    return wszystkie;
}

// The text of the first top-level heading; empty when there is none.
QString Tytul(const QTextDocument& doc)
{
    for (QTextBlock blok = doc.begin(); blok.isValid(); blok = blok.next())
        if (blok.blockFormat().headingLevel() == 1) return blok.text().trimmed();
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "użycie: generuj_podrecznik <plik.md> <plik.pdf>\n");
        return 2;
    }
    const QString wejscie = QString::fromLocal8Bit(argv[1]);
    const QString wyjscie = QString::fromLocal8Bit(argv[2]);

    QFile plik(wejscie);
    if (!plik.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Nie można odczytać %s\n", argv[1]);
        return 1;
    }
    const QString tekst = QString::fromUtf8(plik.readAll());
    const QString katalog = QFileInfo(wejscie).absolutePath();

    QTextDocument doc;
    // the sans font the install script puts on every machine
    QFont czcionka(QStringLiteral("Liberation Sans"));
    czcionka.setPointSizeF(10.0);
    doc.setDefaultFont(czcionka);
    doc.setBaseUrl(QUrl::fromLocalFile(katalog + QLatin1Char('/')));
    doc.setMarkdown(tekst);
    if (!DopasujObrazy(doc, katalog)) return 1;

    // Written beside and renamed: a failed run keeps the earlier PDF.
    QSaveFile cel(wyjscie);
    if (!cel.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "Nie można zapisać %s\n", argv[2]);
        return 1;
    }
    {
        QPdfWriter pdf(&cel);
        const QString tytul = Tytul(doc);
        pdf.setTitle(tytul.isEmpty() ? QStringLiteral("Tessavo") : tytul);
        pdf.setCreator(QStringLiteral("Tessavo"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(kMarginesMm, kMarginesMm, kMarginesMm, kMarginesMm), QPageLayout::Millimeter);
        pdf.setResolution(300);
        doc.print(&pdf);
    }
    if (!cel.commit()) {
        std::fprintf(stderr, "Nie można zapisać %s\n", argv[2]);
        return 1;
    }
    return 0;
}
