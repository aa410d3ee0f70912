#include "MainFrm.h"

#include "zmienne/Wersja.h"

TMainFrm::TMainFrm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("MainFrm");
    setWindowTitle(QStringLiteral("Tessavo ") + WersjaProgramu() + QStringLiteral(" rev.") + Rewizja());
    resize(1024, 700);
}
