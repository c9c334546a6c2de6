#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2027 The Quillmark developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes the hand-made seed inputs of the fuzz targets into corpus/<target>/.

The inputs that the fuzzers found stay beside them under names of their own; this script only
writes the seeds. The JPEG seeds were made with libjpeg and are kept as they are."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    os.makedirs(os.path.join(HERE, target), exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(HERE, target, name), "wb") as f:
        f.write(data)


# INI files and the language files.
put("inifile", "plain.ini", "[Options]\r\nFontSize=10\r\nName = \"  quoted  \"\r\n; comment\r\n[Tabs]\r\n0-1=0x1F\r\n")
put("inifile", "utf8.ini", "[Sekci\u00f3n]\nclave=valor \u00e9\n".encode("utf-8"))
put("inifile", "odd.ini", "no section=1\r\n[]\r\n=empty key\r\n[A]\r\nkey\r\n[a]\r\nKEY='x'\r\n")
put("language", "deutsch.ini", "[MainMenu]\r\nFile=&Datei\r\nOpen=\u00d6&ffnen...\r\n[Messages]\r\nYes=&Ja\r\n")
put("language", "utf8.ini", "[Dialogs]\nAddNewTab=\u65b0\u3057\u3044\u30bf\u30d6\n[HintButtons]\nMoveLeft=left|status\n".encode("utf-8"))
put("language", "options.ini", "[MainMenu]\r\nOptions=&Optionen\r\n[OptionsWin]\r\nCaption=Optionen\r\n")

# List files.
put("listfile", "tabs.tbs", "note1\r\nnote2\r\n...\r\n")
put("listfile", "widths.tbs", "Work%40\r\nHome%\r\nBoth%1%2\nSpare%201\r\n\r\n")
put("listfile", "utf8.tbs", "caf\u00e9\nna\u00efve\n".encode("utf-8"))
put("listfile", "cp1252.tbs", b"caf\xe9\r\n\x80uro\r")

# The position file: three choice bytes, then CursPos.ini.
put("positionfile", "positions.ini", b"\x01\x02\x03[Tabs]\r\n1-2=15\r\n1-3=0x10\r\n[Categories]\r\n1=2\r\n[Category]\r\nCategory=1\r\n")
put("positionfile", "bad-values.ini", b"\x00\x00\x01[Tabs]\r\n0-0=abc\r\n0-1=-5\r\n0-2=99999999999\r\n")

# The text codec.
put("textcodec", "ascii.txt", "line one\r\nline two\nline three\r")
put("textcodec", "utf8.txt", "\ufeffcaf\u00e9 \u20ac \U0001F600\r\n".encode("utf-8"))
put("textcodec", "cp1252.txt", b"caf\xe9 \x80 \x81\x8d\x8f\x90\x9d\r\n")
put("textcodec", "mojibake.txt", "\u00c3\u00a9".encode("cp1252"))

# The table text: column, row, command, then the note.
table = "Name\r\nPhone\r\n__________\r\nAnna\r\n555\r\n__________\r\n\r\nBob\r\n"
for command in range(10):
    put("tabletext", f"table-{command}.txt", bytes([2, 1, command]) + table.encode("latin-1"))

# Locked files: key word, NUL, bytes.
put("cipher", "plain.bin", b"secret\x00Some note text\r\n")
put("cipher", "locked.bin", b"k\x00#locked\rabcdefgh\x01\x02")
put("cipher", "empty-word.bin", b"\x00#locked\r")

# Encoded text: password, NUL, lines.
put("encodedtext", "encoded.txt", b"pw\x00#ENCODED=1234\r\nqwerty\r\n\r\nzz\r\n")
put("encodedtext", "marker1.txt", b"abc\x00 #ENCODED=x\r\n\xff\xfe\r\n")
put("encodedtext", "plain.txt", b"\x00line\r\n")

# Link rules: caret column, then lines.
put("linkrules", "web.txt", b"\x05see http://example.org/page?a=1 here\r\nnext\r\n")
put("linkrules", "mail.txt", b"\x03<anna@example.org>\r\nSubject: Hello there\r\n\r\n")
put("linkrules", "mailto.txt", b"\x00mailto:bob@example.org?Subject=Re: lunch\r\n")

# SubTab rules: mode, n, break, edit start (two bytes), removed, inserted text, NUL, the text.
subtab = "intro\n__________\nFirst part\nbody\n __________ \nSecond one\n__________\n"
put("subtabrules", "subtabs.txt", bytes([2, 10, 1, 0, 20, 3]) + b"xy\x00" + subtab.encode())
put("subtabrules", "fixed.txt", bytes([1, 4, 0, 0, 0, 0]) + b"__________\x00" + subtab.encode())
put("subtabrules", "whole.txt", bytes([3, 0, 1, 0, 7, 30]) + b"\x00" + subtab.encode())

# Search: flags, from, [span], the search text, NUL, the note.
put("search", "case.txt", bytes([0, 2]) + b"Note\x00A note, another NOTE.\r\nnotebook\r\n")
put("search", "whole-word.txt", bytes([3, 2]) + b"note\x00notebook note_ note.\r\n")
put("search", "span.txt", bytes([4, 2, 10]) + b"b\x00aaaaaaaaaaaab\r\n")

# HTML export: categories, NUL, tabs of category 0.
put("htmlexport", "names.txt", b"Work\r\nHome & <garden>\r\n\x00note1\r\n\"quoted\"\r\n")
put("htmlexport", "utf8.txt", "caf\u00e9\n\x00\u00fcber\n".encode("utf-8"))


# Metafiles: a placeable header, the header, then records.
def record(function, *words):
    return struct.pack("<IH", 3 + len(words), function) + struct.pack(f"<{len(words)}h", *words)


def metafile(records, placeable=True):
    body = b"".join(records) + record(0x0000)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 2, 16, 0)
    data = header + body
    if placeable:
        words = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 64, 48, 96, 0)
        checksum = 0
        for (w,) in struct.iter_unpack("<H", words):
            checksum ^= w
        data = words + struct.pack("<H", checksum) + data
    return data


text = b"Hi"
shapes = [
    record(0x020C, 48, 64),  # window extent
    record(0x02FC, 0, 0x00FF, 0x0000, 0),  # solid blue brush
    record(0x012D, 0),  # select it
    record(0x041B, 40, 60, 4, 4),  # rectangle
    record(0x0418, 30, 30, 10, 10),  # ellipse
    record(0x0521, len(text), *struct.unpack("<h", text), 20, 8),  # text out
]
put("metafile", "shapes.wmf", metafile(shapes))
put("metafile", "no-placeable.wmf", metafile(shapes, placeable=False))
put("metafile", "polygon.wmf", metafile([record(0x0324, 3, 0, 0, 30, 0, 15, 20)]))
# The header's table holds two objects: selecting and deleting index 2 reaches one past it.
put("metafile", "object-table-edge.wmf", metafile([
    record(0x02FC, 0, 0x00FF, 0x0000, 0),  # red brush: slot 0
    record(0x02FA, 5, 0, 0, 0, 0),  # null pen: slot 1, the table is full
    record(0x012D, 2),  # select one past the table
    record(0x01F0, 2),  # delete one past the table
    record(0x02FC, 0, 0x0000, 0x00FF, 0),  # blue brush: a new slot 2
    record(0x012D, 2),
    record(0x041B, 40, 60, 4, 4),
]))
# Records that claim one point more than they hold: the play stops at the first.
put("metafile", "polyline-past-record.wmf", metafile([record(0x0325, 3, 0, 0, 30, 0)]))
put("metafile", "polypolygon-past-record.wmf", metafile([record(0x0538, 2, 2, 2, 0, 0, 10, 10, 20, 20, 30)]))


# Packed bitmaps: a 2 x 2, 24-bit one and a 4-bit one with a palette.
def dib(width, height, bits, palette, rows):
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(rows), 0, 0, len(palette) // 4, 0)
    return header + palette + rows


put("dib", "rgb24.dib", dib(2, 2, 24, b"", b"\x00\x00\xff\x00\xff\x00\x00\x00" + b"\xff\x00\x00\xff\xff\xff\x00\x00"))
put("dib", "pal4.dib", dib(3, -2, 4, b"\x00\x00\x00\x00\xff\xff\xff\x00", b"\x01\x00\x00\x00\x10\x10\x00\x00"))
put("dib", "core.dib", struct.pack("<IHHHH", 12, 1, 1, 1, 1) + b"\x00\x00\x00\xff\xff\xff" + b"\x80\x00\x00\x00")
put("metafile", "bitblt.wmf", metafile([record(0x0940, *struct.unpack("<9h", struct.pack("<I7h", 0x00CC0020, 0, 0, 2, 2, 0, 0, 0)))]
                                        + [struct.pack("<IH", 3 + (22 + 56) // 2, 0x0F43) + struct.pack("<I9h", 0x00CC0020, 0, 2, 2, 0, 0, 2, 2, 0, 0)[:22] + dib(2, 2, 24, b"", b"\x00" * 16)]))

# Files of the strong locked form: a choice of byte to change (two bytes), a mask, a key word
# ended by NUL, then the file. A header at the least cost with zeros for salt, key check, nonce
# and sum; one stating an absurd cost; a plain note; nothing.
def strong_header(ops, mem):
    return b"#locked2\r\n" + bytes([1]) + struct.pack("<QQ", ops, mem) + bytes(16 + 16 + 24 + 16)


put("strongcipher", "header.bin", b"\x10\x00\x03k\x00" + strong_header(1, 8192) + b"x" * 20)
put("strongcipher", "absurd.bin", b"\x01\x00\x01k\x00" + strong_header(99, 1 << 40))
put("strongcipher", "plain.bin", b"\x05\x00\x01secret\x00a note\r\nwith two lines\r\n")
put("strongcipher", "empty.bin", b"\x00\x00\x01\x00")
