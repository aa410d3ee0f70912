"""Zip archives seen and made by a tool that is not ours.

  sprawdz <zip>       one line per entry: name|flag bits|method|extra ids|level 1,
                      then "zip64=0/1" and "odczyt=ok" when every entry reads back
  wrogie <folder>     hostile archives, one per case, and an old-style archive
  rekordy <dbf>       python3-dbfread: every record's fields, "|"-joined
"""
import struct
import sys
import zipfile
import zlib
import os


def sprawdz(sciezka):
    with zipfile.ZipFile(sciezka) as z:
        for i in z.infolist():
            extra, ids = i.extra, []
            while len(extra) >= 4:
                ident, dl = struct.unpack("<HH", extra[:4])
                ids.append("%04x" % ident)
                extra = extra[4 + dl:]
            # 1 when the stored bytes are exactly zlib's level 1 deflate of the data
            poziom1 = 0
            if i.compress_type == zipfile.ZIP_DEFLATED:
                k = zlib.compressobj(1, zlib.DEFLATED, -15, 9)
                poziom1 = int(len(k.compress(z.read(i)) + k.flush()) == i.compress_size)
            print("%s|%d|%d|%s|%d" % (i.filename, i.flag_bits, i.compress_type, ",".join(ids), poziom1))
        surowe = open(sciezka, "rb").read()
        print("zip64=%d" % (1 if b"PK\x06\x06" in surowe or b"PK\x06\x07" in surowe else 0))
        print("odczyt=%s" % ("ok" if z.testzip() is None else "zle"))


def surowy(wpisy):
    """A zip from raw entries: name (bytes), data, and what to falsify."""
    lokalne, centralny = b"", b""
    for w in wpisy:
        dane = w.get("dane", b"")
        metoda = w.get("metoda", 0)
        skompresowane = dane
        if metoda == 8:
            k = zlib.compressobj(1, zlib.DEFLATED, -15)
            skompresowane = k.compress(dane) + k.flush()
        crc = w.get("crc", zlib.crc32(dane) & 0xFFFFFFFF)
        rozmiar = w.get("rozmiar", len(dane))
        dl_skomp = len(skompresowane)
        extra = w.get("extra", b"")
        r32, s32 = rozmiar, dl_skomp
        if rozmiar >= 0xFFFFFFFF:
            extra = struct.pack("<HHQQ", 1, 16, rozmiar, dl_skomp) + extra
            r32 = s32 = 0xFFFFFFFF
        nazwa, flagi = w["nazwa"], w.get("flagi", 0)
        przesuniecie = len(lokalne)
        lokalne += struct.pack("<IHHHHHIIIHH", 0x04034B50, 45, flagi, metoda, 0, 0x5821, crc, s32, r32,
                               len(nazwa), len(extra)) + nazwa + extra + skompresowane
        centralny += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, (w.get("system", 0) << 8) | 45, 45, flagi,
                                 metoda, 0, 0x5821, crc, s32, r32, len(nazwa), len(extra), 0, 0, 0,
                                 w.get("atrybuty", 0), przesuniecie) + nazwa + extra
    koniec = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(wpisy), len(wpisy), len(centralny), len(lokalne), 0)
    return lokalne + centralny + koniec


def unicode_nazwa(nazwa_utf8, surowa):
    tresc = struct.pack("<BI", 1, zlib.crc32(surowa) & 0xFFFFFFFF) + nazwa_utf8
    return struct.pack("<HH", 0x7075, len(tresc)) + tresc


def wrogie(folder):
    dobry = {"nazwa": b"dobry.txt", "dane": b"dobre dane\r\n"}
    przypadki = {
        "kropki": [dobry, {"nazwa": b"../poza.txt", "dane": b"x"}],
        "bezwzgledna": [dobry, {"nazwa": b"/poza_tessavo.txt", "dane": b"x"}],
        "dysk": [dobry, {"nazwa": b"C:/poza.txt", "dane": b"x"}],
        "ukosnik": [dobry, {"nazwa": b"podfolder\\..\\..\\poza.txt", "dane": b"x"}],
        "dowiazanie": [dobry, {"nazwa": b"link", "dane": b"/etc/passwd", "system": 3,
                               "atrybuty": 0o120777 << 16}],
        "specjalny": [dobry, {"nazwa": b"fifo", "system": 3, "atrybuty": 0o010644 << 16}],
        "wielkosc_liter": [dobry, {"nazwa": b"Towary.dbf", "dane": b"a"}, {"nazwa": b"TOWARY.DBF", "dane": b"b"}],
        "zle_crc": [dobry, {"nazwa": b"zle_crc.txt", "dane": b"dane z bledna suma" * 50, "metoda": 8,
                            "crc": 0x12345678}],
        "zly_rozmiar": [dobry, {"nazwa": b"zly_rozmiar.txt", "dane": b"dane z blednym rozmiarem" * 50,
                                "metoda": 8, "rozmiar": 1203}],
        "za_duzy": [dobry, {"nazwa": b"za_duzy.bin", "dane": b"", "metoda": 0, "rozmiar": 1 << 52}],
    }
    for nazwa, wpisy in przypadki.items():
        with open(os.path.join(folder, nazwa + ".zip"), "wb") as f:
            f.write(surowy(wpisy))
    with open(os.path.join(folder, "nie_zip.zip"), "wb") as f:
        f.write(b"to nie jest archiwum zip\r\n" * 20)
    caly = surowy([dobry, {"nazwa": b"obciete.txt", "dane": os.urandom(4000), "metoda": 0}])
    with open(os.path.join(folder, "obciete.zip"), "wb") as f:
        f.write(caly[: len(caly) // 2])

    # as an old Windows archiver wrote: code page 852, "\" between folders,
    # and one name given again as UTF-8 in the 0x7075 field
    pierwsza = "poczekalnia2\\Zamówienie łódź.pozc".encode("cp852")
    druga_surowa = "Faktury\\Księżyc.txt".encode("cp852")
    stare = surowy([
        {"nazwa": pierwsza, "dane": b"stare zamowienie", "metoda": 8},
        {"nazwa": druga_surowa, "dane": b"ksiezyc", "metoda": 8,
         "extra": unicode_nazwa("Faktury\\Księżyc.txt".encode("utf-8"), druga_surowa)},
    ])
    with open(os.path.join(folder, "stare.zip"), "wb") as f:
        f.write(stare)


def rekordy(sciezka):
    from dbfread import DBF
    for r in DBF(sciezka, load=True, char_decode_errors="replace"):
        print("|".join(str(v) for v in r.values()))


if __name__ == "__main__":
    {"sprawdz": sprawdz, "wrogie": wrogie, "rekordy": rekordy}[sys.argv[1]](*sys.argv[2:])
