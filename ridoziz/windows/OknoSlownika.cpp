/*
 * Supplies the building blocks shared by the dictionary windows. The widget makers return children
 * of the given window, named so they can be found by object name, and the caller places them in
 * its layout. Commands pass through Wykonaj, which turns an exception into a message box.
 */
#include "OknoSlownika.h"

#include "Komunikaty.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <exception>

QTableView* SiatkaSlownika(QWidget* okno, const char* nazwa, QAbstractItemModel* model)
{
    auto* siatka = new QTableView(okno);
    siatka->setObjectName(nazwa);
    // The view does not take ownership of the model, so the caller must keep it alive as long as
    // the grid.
    siatka->setModel(model);
    siatka->setSelectionBehavior(QAbstractItemView::SelectRows);
    siatka->setSelectionMode(QAbstractItemView::SingleSelection);
    siatka->setEditTriggers(QAbstractItemView::NoEditTriggers);
    siatka->verticalHeader()->setVisible(false);
    siatka->verticalHeader()->setDefaultSectionSize(siatka->fontMetrics().height() + 6);
    siatka->setContextMenuPolicy(Qt::CustomContextMenu);
    return siatka;
}

QLineEdit* PoleSzukania(QWidget* okno, int dlugosc, QLabel*& etykieta,
                        const std::function<void(const QString&)>& szukaj)
{
    auto* pole = new QLineEdit(okno);
    pole->setObjectName("edtSzukaj");
    pole->setMaxLength(dlugosc);
    etykieta = new QLabel(QStringLiteral("Szukaj:"), okno);
    etykieta->setBuddy(pole);
    // textEdited fires for the user's typing but not for setText, so the correction below does not
    // start the search again. setText moves the cursor to the end, hence the saved position: "aBc"
    // with the cursor after "B" becomes "abc" with the cursor still there.
    QObject::connect(pole, &QLineEdit::textEdited, okno, [pole, szukaj](const QString& t) {
        const QString male = t.toLower();
        if (male != t) {
            const int kursor = pole->cursorPosition();
            pole->setText(male);
            pole->setCursorPosition(kursor);
        }
        szukaj(male);
    });
    return pole;
}

QPushButton* PrzyciskSlownika(QWidget* okno, const char* nazwa, const QString& tekst)
{
    auto* p = new QPushButton(tekst, okno);
    p->setObjectName(nazwa);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press the
    // focused one.
    p->setAutoDefault(false);
    return p;
}

QAction* AkcjaSlownika(QMenu* menu, QTableView* siatka, const char* nazwa, const QString& tekst,
                       const QKeySequence& klawisz)
{
    auto* a = menu->addAction(tekst);
    a->setObjectName(nazwa);
    if (!klawisz.isEmpty()) {
        a->setShortcut(klawisz);
        // The key works only while the focus is in the grid, so it does not disturb typing in the
        // search field.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        siatka->addAction(a);
    }
    return a;
}

// The grid must already have its model. Widths are put back only after `czytaj` returns; if it
// throws, they are left as they are.
void CzytajZSzerokosciami(QTableView* siatka, const std::function<void()>& czytaj)
{
    QList<int> szerokosci;
    for (int k = 0; k < siatka->model()->columnCount(); ++k) szerokosci << siatka->columnWidth(k);
    czytaj();
    for (int k = 0; k < szerokosci.size(); ++k) siatka->setColumnWidth(k, szerokosci[k]);
}

void Wykonaj(const std::function<void()>& polecenie)
{
    try {
        polecenie();
    } catch (const std::exception& e) {
        PokazBlad(QString::fromStdString(e.what()));
    }
}
