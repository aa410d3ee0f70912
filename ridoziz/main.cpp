#include "MainFrm.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TMainFrm okno;
    okno.show();
    return app.exec();
}
