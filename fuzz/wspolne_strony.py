#!/usr/bin/env python3
"""Writes a fuzz_tabela input whose index has internal pages that all point to
the same child page (valid checksums and binding, fitted by the harness).
A search that finds nothing visits 255^poziomy leaves, so a 5-page index keeps
the first seek busy for seconds and a 6-page one for many minutes.

    fuzz/wspolne_strony.py <out> [poziomy=3]
    build-fuzz/fuzz-bin/fuzz_tabela -timeout=10 <out>
"""
import pathlib
import struct
import sys

TABELA = pathlib.Path(__file__).with_name("korpus") / "pozycje.dbf"  # P_reje: one tag, DO_KLUCZ
ZNACZNIK = b"\n#NSX#\n"
POJ_WEZLA = 254  # separators of an internal page with 12-byte entries


def strona(b: bytes) -> bytes:
    return struct.pack("<H", len(b)) + b


def naglowek() -> bytes:
    b = bytearray(176)
    b[72:78] = b"P_reje"
    struct.pack_into("<I", b, 112, 1)  # one tag
    struct.pack_into("<I", b, 128 + 32, 1)  # its root: page 1
    return bytes(b)


def wezel(dziecko: int) -> bytes:
    b = bytearray(8 + (POJ_WEZLA + 1) * 4 + POJ_WEZLA * 12)
    b[0], b[1] = 2, 0
    struct.pack_into("<H", b, 2, POJ_WEZLA)
    for k in range(POJ_WEZLA + 1):
        struct.pack_into("<I", b, 8 + k * 4, dziecko)
    sep = 8 + (POJ_WEZLA + 1) * 4
    b[sep:] = b"\xff" * (POJ_WEZLA * 12)  # every separator above any key: every child is tried
    return bytes(b)


def main() -> None:
    poziomy = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    strony = [strona(naglowek())] + [strona(wezel(p + 2)) for p in range(poziomy)] + [strona(bytes([1, 0, 0, 0]))]
    pathlib.Path(sys.argv[1]).write_bytes(TABELA.read_bytes() + ZNACZNIK + b"\x01" + b"".join(strony))


if __name__ == "__main__":
    main()
