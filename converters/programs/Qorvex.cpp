// The JPK_FA (3) converter program.
#include "JpkFa.h"
#include "OknoKonwertera.h"

// Only the form is chosen here; UruchomKonwerter's result becomes the exit status.
int main(int argc, char** argv)
{
    using namespace tessavo::konwertery;
    return UruchomKonwerter(argc, argv, UtworzZadanieJpkFa(RodzajFormularza::JpkFa3));
}
