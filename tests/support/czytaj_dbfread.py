"""Prints every record of a DBF table as dbfread sees it, one line per record.

Deleted records come last, marked "*". Numbers with decimals are printed with
4 decimals, so the text compares exactly.
"""
import sys

from dbfread import DBF


def wartosc(v):
    if v is None:
        return "None"
    if isinstance(v, bool):
        return "T" if v else "F"
    if isinstance(v, float):
        return "%.4f" % v
    return str(v)


def main():
    tabela = DBF(sys.argv[1], load=True)
    print("kodowanie=" + tabela.encoding)
    for rekord in tabela.records:
        print("|".join("%s=%s" % (k, wartosc(v)) for k, v in rekord.items()))
    for rekord in tabela.deleted:
        print("*" + "|".join("%s=%s" % (k, wartosc(v)) for k, v in rekord.items()))


if __name__ == "__main__":
    main()
