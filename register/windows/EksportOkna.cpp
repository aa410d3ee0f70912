/*
 * Runs the two spreadsheet exports of the register window, which UstawEksporty hangs on the
 * service hooks. Both take the view from the table's model, turn it into an export source with
 * ZrodloZWidoku and write it while OknoPostepu counts the entries and offers a cancel. The DBF
 * export first asks for the program and the letters; WybierzAplikacje leaves the answers in
 * Ustawienia.Lokalne, so they must be read after it returns. The finished file is then handed to
 * the shell service to be opened. A cancelled export ends without a message, while other failures
 * are shown to the user.
 */
#include "EksportOkna.h"

#include "DrukarkaTekstowa.h"
#include "EksportRejestru.h"
#include "Komunikaty.h"
#include "ModeleRejestru.h"
#include "Pliki.h"
#include "Powloka.h"
#include "RejestrFaktur.h"
#include "UslugiRejestru.h"
#include "Ustawienia.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace fs = std::filesystem;

TfrmWyborAplikacji::TfrmWyborAplikacji(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName("frmWyborAplikacji");
    setWindowTitle(QStringLiteral("Wybór aplikacji"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    rbExcel = new QRadioButton(QStringLiteral("MS EXCEL"), this);
    rbExcel->setObjectName("rbExcel");
    // Both radio buttons have the same parent, so Qt makes them exclude each other;
    // WybierzAplikacje can therefore read rbExcel alone to learn the choice.
    rbOpen = new QRadioButton(QStringLiteral("Open Office"), this);
    rbOpen->setObjectName("rbOpen");
    cbBezPolskichZnakow = new QCheckBox(QStringLiteral("bez polskich znaków"), this);
    cbBezPolskichZnakow->setObjectName("cbBezPolskichZnakow");
    lblProsze = new QLabel(QStringLiteral("Po uruchomieniu Open Office proszę wybrać:\nEuropa Wschodnia (DOS/OS2-852)"), this);
    lblProsze->setObjectName("lblProsze");
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName("bbtnOK");
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName("bbtnAnuluj");

    auto* uklad = new QVBoxLayout(this);
    uklad->addWidget(rbExcel);
    uklad->addWidget(rbOpen);
    uklad->addSpacing(6);
    uklad->addWidget(cbBezPolskichZnakow);
    uklad->addWidget(lblProsze);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);
    uklad->addLayout(przyciski);
    // the label's room is kept while it is hidden, so the dialog keeps its size
    QSizePolicy p = lblProsze->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    lblProsze->setSizePolicy(p);
    // The window is held at the layout's size hint, so a change of that hint would resize it; this
    // is why the hidden label has to keep its room.
    uklad->setSizeConstraint(QLayout::SetFixedSize);

    // The clicked signal comes from the user's clicks and not from setChecked, so code that sets
    // these controls must call UstawPodpowiedz itself.
    connect(rbExcel, &QRadioButton::clicked, this, &TfrmWyborAplikacji::UstawPodpowiedz);
    connect(rbOpen, &QRadioButton::clicked, this, &TfrmWyborAplikacji::UstawPodpowiedz);
    connect(cbBezPolskichZnakow, &QCheckBox::clicked, this, &TfrmWyborAplikacji::UstawPodpowiedz);
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmWyborAplikacji::UstawPodpowiedz()
{
    lblProsze->setVisible(rbOpen->isChecked() && !cbBezPolskichZnakow->isChecked());
}

bool WybierzAplikacje(QWidget* rodzic)
{
    TfrmWyborAplikacji okno(rodzic);
    TUstawieniaLokalne& l = Ustawienia.Lokalne;
    (l.CzyExcel ? okno.rbExcel : okno.rbOpen)->setChecked(true);
    okno.cbBezPolskichZnakow->setChecked(l.KonwertujEksport);
    // The setChecked calls above emit no clicked signal; without this call the hint would stay
    // visible even with Excel chosen.
    okno.UstawPodpowiedz();
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return false;
    l.CzyExcel = okno.rbExcel->isChecked();
    l.KonwertujEksport = okno.cbBezPolskichZnakow->isChecked();
    return true;
}

// Gives the path without checking that the folder exists; FolderEksportuDbf is the one that looks
// and creates it.
QString KatalogDokumentow()
{
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return d.isEmpty() ? QDir::homePath() : d;
}

namespace {

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

FolderEksportu FolderEksportuDbf()
{
    const QString dokumenty = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dokumenty.isEmpty())
        return {QDir::homePath(), QStringLiteral("Nie ustalono folderu Dokumenty: plik zapisano w folderze domowym.")};
    std::error_code ec;
    const fs::path d = dokumenty.toStdString();
    // An existing folder is the plain case: the note stays empty and EksportDoDbf shows no extra
    // message.
    if (fs::is_directory(d, ec)) return {dokumenty, {}};
    // a fresh account may have no Documents folder yet
    std::error_code e2;
    // create_directories also returns false when it had nothing to create, so the folder is looked
    // for once more. That second look uses e2, so that ec still holds the reason of the failed
    // creation for the message below.
    if (fs::create_directories(d, ec) || fs::is_directory(d, e2))
        return {dokumenty, QStringLiteral("Folder Dokumenty (%1) nie istniał: został utworzony.").arg(dokumenty)};
    return {QDir::homePath(), QStringLiteral("Nie można utworzyć folderu Dokumenty (%1): %2.\nPlik zapisano w folderze domowym.")
                                  .arg(dokumenty, QString::fromStdString(tessavo::pliki::opisBledu(ec)))};
}

namespace {

// Counts the entries written; Cancel stops the export.
class OknoPostepu {
public:
    OknoPostepu(QWidget* rodzic, size_t liczba)
        : okno_(QStringLiteral("Eksport: 0 z %1").arg(liczba), QStringLiteral("Anuluj"), 0, int(liczba), rodzic),
          liczba_(liczba)
    {
        okno_.setObjectName("frmPostepEksportu");
        okno_.setWindowTitle(QStringLiteral("Eksport"));
        okno_.setWindowModality(Qt::WindowModal);
        okno_.setMinimumDuration(500);
        // Reaching the last entry must not reset or hide the window, as the writer may still be at
        // work then; it goes away when the OknoPostepu object is destroyed.
        okno_.setAutoReset(false);
        okno_.setAutoClose(false);
    }
    PostepEksportu postep()
    {
        // The returned function keeps a pointer to this object, so the object must outlive the
        // export it is passed to. Its result tells the writer whether to go on: false once the
        // user has cancelled.
        return [this](size_t n) {
            // every hundredth entry: repainting each one would cost more than the export
            if (n % 100 == 0 || n == liczba_) {
                okno_.setValue(int(n));
                okno_.setLabelText(QStringLiteral("Eksport: %1 z %2").arg(n).arg(liczba_));
                // Comes after the new label is set, so that the text gets painted, and before
                // wasCanceled is read, so that a waiting click on "Anuluj" counts at once. With
                // 250 entries this happens at 100, 200 and 250, so a click may wait for up to a
                // hundred entries.
                QApplication::processEvents();
            }
            return !okno_.wasCanceled();
        };
    }

private:
    QProgressDialog okno_;
    size_t liczba_;
};

struct WidokOkna {
    ModelRejestru* model = nullptr;
    WidokRejestru* widok = nullptr;
};

// Both pointers stay null when the table shows some other model or none; the exports then return
// without a message.
WidokOkna Widok(TfrmRejestrFaktur& okno)
{
    WidokOkna w;
    w.model = dynamic_cast<ModelRejestru*>(okno.dbgRejestr->model());
    if (w.model) w.widok = w.model->widok();
    return w;
}

// The entry is ignored, so the message is the same whichever one has the bad date.
void BlednaData(const WierszEksportu&) { PokazBlad(TekstBlednejDatyEksportu); }

}  // namespace

void EksportDoDbf(TfrmRejestrFaktur& okno, int rok)
{
    const WidokOkna w = Widok(okno);
    if (!w.widok) return;
    if (!WybierzAplikacje(&okno)) return;
    const UstawieniaRejestru& u = w.model->Ustawienia();
    // Read after WybierzAplikacje, which has just stored the user's answer in this setting.
    const bool bezPolskich = Ustawienia.Lokalne.KonwertujEksport;
    const FolderEksportu folder = FolderEksportuDbf();
    const fs::path cel =
        fs::path(folder.sciezka.toStdString()) / NazwaEksportuDbf(okno.cbMiesiac->currentText(), rok).toStdString();
    // Checked before anything is written: the Documents or home folder may itself lie within the
    // data or program folder.
    if (CelWKataloguProgramu(u, cel)) {
        PokazBlad(QStringLiteral("Plik %1 leżałby w folderze danych lub programu. Eksport nie zapisuje tam plików.").arg(Q(cel)));
        return;
    }
    const ZrodloEksportu z = ZrodloZWidoku(u, *w.widok, rok);
    try {
        OknoPostepu postep(&okno, z.liczba);
        ZapiszEksportDbf(u, z, cel, bezPolskich, [](const QString& s) { return tessavo::wydruk::BezPolskichLiter(s); },
                         postep.postep(), BlednaData);
    } catch (const EksportPrzerwany&) {
        // Cancelling is the user's own choice, so it gets no message, and the file is not opened.
        return;
    } catch (const std::exception& e) {
        PokazBlad(QString::fromUtf8(e.what()));
        return;
    }
    // Told only after a successful write, because the note says that the file was saved.
    if (!folder.uwaga.isEmpty()) PokazInformacje(folder.uwaga + QStringLiteral("\nPlik eksportu: ") + Q(cel));
    if (Ustawienia.Lokalne.CzyExcel) {
        if (!SerwisPowloki().Otworz(Q(cel)))
            PokazBlad(QStringLiteral("Nie udało się otworzyć pliku %1 w arkuszu kalkulacyjnym.").arg(Q(cel)));
        return;
    }
    // Looks for soffice on the PATH; an empty result is reported with the same message as a failed
    // start.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || !SerwisPowloki().Uruchom(soffice, {Q(cel)}))
        PokazBlad(QStringLiteral("Nie udało się uruchomić programu soffice z plikiem %1.").arg(Q(cel)));
}

void bbtnDoArkuszaClick(TfrmRejestrFaktur& okno, int rok)
{
    const WidokOkna w = Widok(okno);
    if (!w.widok) return;
    if (ZapytajDomyslnieNie(QStringLiteral("Czy wykonać eksport do arkusza kalkulacyjnego ?")) != WynikTak) return;
    const UstawieniaRejestru& u = w.model->Ustawienia();
    const ZrodloEksportu z = ZrodloZWidoku(u, *w.widok, rok);
    // Refused before the progress window opens and before the target is touched, so an earlier
    // eksport.xls stays as it was.
    if (z.liczba > NajwiecejWpisowArkusza) {
        PokazBlad(TekstZaDuzoDoArkusza(z.liczba));
        return;
    }
    // The name is fixed, so each export aims at the same file as the one before.
    const fs::path cel = fs::path(u.KatalogRoboczy.toStdString()) / NazwaEksportuXls.toStdString();
    try {
        OknoPostepu postep(&okno, z.liczba);
        ZapiszEksportXls(u, z, cel, postep.postep(), BlednaData);
    } catch (const EksportPrzerwany&) {
        return;
    } catch (const std::exception& e) {
        PokazBlad(TekstZamknijArkusz + QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
    }
    // also after a failed save: the older file shows
    if (fs::is_regular_file(cel)) SerwisPowloki().Otworz(Q(cel));
}

void UstawEksporty(UslugiRejestru& uslugi)
{
    // The window comes with each call rather than being captured, so one set of hooks serves
    // whichever register window is open; for another kind of window the cast gives null and
    // nothing happens. The entry key is not used, as the export covers the whole view.
    uslugi.Eksport = [](QWidget* okno, int rok, int64_t) {
        if (auto* r = dynamic_cast<TfrmRejestrFaktur*>(okno)) EksportDoDbf(*r, rok);
    };
    uslugi.DoArkusza = [](QWidget* okno, int rok, int64_t) {
        if (auto* r = dynamic_cast<TfrmRejestrFaktur*>(okno)) bbtnDoArkuszaClick(*r, rok);
    };
}
