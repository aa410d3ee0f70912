#!/usr/bin/env python3
"""Writes data/urzedy.txt, the tax-office pick list, from the schemas' office
code list: one "code: name" line per office, code page 1250, CR LF.

    scripts/urzedy_z_xsd.py [code-list.xsd [urzedy.txt]]

By default it reads the office code list of the project's JPK_V7M (2) schemas
(converters/xsd/JPK_V7M_2/KodyUrzedowSkarbowych_v7-0E.xsd) and writes
data/urzedy.txt, both in this project.
"""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

XSD = '{http://www.w3.org/2001/XMLSchema}'

PROJEKT = Path(__file__).resolve().parent.parent
zrodlo = sys.argv[1] if len(sys.argv) > 1 else PROJEKT / 'converters/xsd/JPK_V7M_2/KodyUrzedowSkarbowych_v7-0E.xsd'
cel = sys.argv[2] if len(sys.argv) > 2 else PROJEKT / 'data/urzedy.txt'
linie = []
for e in ET.parse(zrodlo).getroot().iter(XSD + 'enumeration'):
    opis = e.find(f'.//{XSD}documentation')
    linie.append(f"{e.get('value')}: {' '.join(opis.text.split())}")
with open(cel, 'wb') as f:
    f.write(''.join(l + '\r\n' for l in linie).encode('cp1250'))
