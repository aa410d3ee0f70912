// The preview window (one page at a time at five zoom steps) and the progress
// window of the print engine.
#pragma once

#include "PrintDrv.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace tessavo::wydruk {

// Window over a recorded job. It reads the engine's pages and lends it page_ to draw on, but owns
// neither the engine nor the records.
class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TPreviewForm(TMWPrintObject* engine);
    ~TPreviewForm() override;

    void SetOrient(TPrinterOrientation o) { CanvasOrient = o; }
    const QImage& GetCurrentPage() const { return page_; }
    int GetPageNumber() const { return CurrentPage; }
    // Page size in pixels at 100 %.
    int GetWidth() const;
    int GetHeight() const;
    void CopyCurrentCanvas();
    void Abort();
    // Applies the zoom step selected in ZoomFactor.
    void ApplyZoom();
    void ShowPage(int number);

    // Counted from 1; 0 after Abort. The engine reads it as the page number when it is not
    // recording.
    int CurrentPage = 1;
    int NormalPixelsPerInch = 96;
    TPrinterOrientation CanvasOrient = TPrinterOrientation::poPortrait;
    // Index into the zoom list, applied at the next showing; values outside 0 to 4 are held to the
    // nearest end.
    int StartPercent = int(Percentages::P6_Full);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // Shared by the form's own key handler and the filter on its children; true means the key is
    // used up.
    bool key(QKeyEvent* e);
    void pageNumberEntered();
    void updateButtons();
    void layoutPage();
    float paperW() const;
    float paperH() const;

    TMWPrintObject* engine_;
    // Drawn by the engine at the present zoom. No painter may be active on it when ApplyZoom
    // replaces it.
    QImage page_;
    QFrame* Panel2;
    QPushButton* CloseBtn;
    QLabel* ZoomLabel;
    QComboBox* ZoomFactor;
    QToolButton *FirstPage, *PrevPage, *NextPage, *LastPage;
    QLineEdit* PgNumb;
    QPushButton* PrintBtn;
    QScrollArea* PreviewPane;
    QLabel* DisplayPage;
};

// Runs the preview modally through the message service.
int PokazPodglad(TPreviewForm& okno);

// Frameless window with a caption, a bar and an optional cancel button. Przygotuj has to come
// before show, since the constructor leaves the caption empty and the button hidden.
class TPrintBarForm : public QWidget {
    Q_OBJECT
public:
    explicit TPrintBarForm(TMWPrintObject* engine);

    void Przygotuj(const QColor& panel, const QColor& tekst, bool przerwij, const QString& napis, int max);
    // Sets the bar to a value, while IncBar adds to it; both repaint at once and let waiting
    // events run.
    void UpdateBar(int x);
    void IncBar(int x);
    void SetMax(int max);
    void SetDisplayText(const QString& s);
    void CancelBtnClick();

private:
    void odswiez();

    TMWPrintObject* engine_;
    QFrame* PrintPanel;
    QLabel* PrintCaption;
    QProgressBar* PrintBar;
    QPushButton* CancelBtn;
};

}  // namespace tessavo::wydruk
