// The JpkV7M2 converter program.
#include "OknoKonwertera.h"

int main(int argc, char** argv)
{
    using namespace tessavo::konwertery;
    // UruchomKonwerter's result is handed back as the program's exit status.
    return UruchomKonwerter(argc, argv, UtworzZadanieJpkV7(RodzajFormularza::JpkV7M2));
}
