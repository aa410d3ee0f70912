#!/usr/bin/env python3
"""Writes data/urzedy.txt, the tax-office pick list, from the schemas' office
code list: one "code: name" line per office, code page 1250, CR LF.

    scripts/urzedy_z_xsd.py ../shared/xsd/JPK_V7M_2/KodyUrzedowSkarbowych_v7-0E.xsd data/urzedy.txt
"""
import sys
import xml.etree.ElementTree as ET

XSD = '{http://www.w3.org/2001/XMLSchema}'

zrodlo, cel = sys.argv[1], sys.argv[2]
linie = []
for e in ET.parse(zrodlo).getroot().iter(XSD + 'enumeration'):
    opis = e.find(f'.//{XSD}documentation')
    linie.append(f"{e.get('value')}: {' '.join(opis.text.split())}")
with open(cel, 'wb') as f:
    f.write(''.join(l + '\r\n' for l in linie).encode('cp1250'))
