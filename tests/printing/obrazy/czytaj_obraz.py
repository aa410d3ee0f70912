# Reads the page images the program writes with PIL (python3-pil), a reader
# that is not ours. Prints one JSON value.
#   opis PLIK                  format, size, dpi (rounded), mode, colour count (up to 257)
#   rowne PLIK1 PLIK2          true when both have the same size and RGB pixels
#   kolory PLIK X1 Y1 X2 Y2    pixel count per colour "#rrggbb" in [X1, X2) x [Y1, Y2)
#   wiersze PLIK X1 X2         the rows y with a dark pixel (all channels < 128) in [X1, X2)
import json
import sys

from PIL import Image


def rgb(plik):
    return Image.open(plik).convert('RGB')


polecenie = sys.argv[1]
if polecenie == 'opis':
    im = Image.open(sys.argv[2])
    kolory = im.convert('RGB').getcolors(257)
    print(json.dumps({
        'format': im.format,
        'szerokosc': im.size[0],
        'wysokosc': im.size[1],
        'dpi': [round(d) for d in im.info.get('dpi', (0, 0))],
        'tryb': im.mode,
        'kolory': len(kolory) if kolory is not None else 257,
    }))
elif polecenie == 'rowne':
    a, b = rgb(sys.argv[2]), rgb(sys.argv[3])
    print(json.dumps(a.size == b.size and a.tobytes() == b.tobytes()))
elif polecenie == 'kolory':
    im = rgb(sys.argv[2])
    x1, y1, x2, y2 = (int(v) for v in sys.argv[3:7])
    wynik = {}
    for y in range(y1, y2):
        for x in range(x1, x2):
            k = '#%02x%02x%02x' % im.getpixel((x, y))
            wynik[k] = wynik.get(k, 0) + 1
    print(json.dumps(wynik))
elif polecenie == 'wiersze':
    im = rgb(sys.argv[2])
    x1, x2 = int(sys.argv[3]), int(sys.argv[4])
    px = im.load()
    print(json.dumps([y for y in range(im.size[1])
                      if any(max(px[x, y]) < 128 for x in range(x1, x2))]))
else:
    sys.exit('nieznane polecenie ' + polecenie)
