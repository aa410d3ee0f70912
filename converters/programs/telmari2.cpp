// The JPK_VAT (2) converter program.
#include "JpkVat.h"
#include "OknoKonwertera.h"

int main(int argc, char** argv)
{
    using namespace tessavo::konwertery;
    // Whatever UruchomKonwerter returns becomes the exit status of the process.
    return UruchomKonwerter(argc, argv, UtworzZadanieJpkVat(RodzajFormularza::JpkVat2));
}
