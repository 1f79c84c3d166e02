"""Measures the DOS face's art on a capture of the text viewer.

The viewer shows a file that begins (code page 437) with three lines of
twelve full blocks, a line of twenty horizontal box lines, five lines of a
vertical box line, then a line of plain text. On the capture, at the
screen's scale, the blocks must be one solid area, the lines continuous, and
at whole-number scales each glyph pixel of the text a square of device
pixels exactly as the face's bitmap has it.

    python3 viewer_art.py CAPTURE.ppm SCALE FACE.bdf TEXT

Prints what it measured, one line each, and exits 1 when any falls short.
"""
import math
import sys

CELL_WIDTH, CELL_HEIGHT = 8, 12


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("not an 8-bit binary PPM: " + path)
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    # White text on the viewer's dark red: every channel high.
    return width, height, [[all(c >= 200 for c in pixels[3 * (y * width + x):3 * (y * width + x) + 3])
                            for x in range(width)] for y in range(height)]


def read_face(path):
    glyphs, code, rows = {}, None, None
    for line in open(path, encoding="ascii"):
        word = line.split()
        if not word:
            continue
        if word[0] == "ENCODING":
            code = int(word[1])
        elif word[0] == "BITMAP":
            rows = []
        elif word[0] == "ENDCHAR":
            glyphs[code] = rows
            rows = None
        elif rows is not None:
            rows.append(int(word[0], 16))
    return glyphs


def longest_run(values):
    best = run = 0
    for v in values:
        run = run + 1 if v else 0
        best = max(best, run)
    return best


def main():
    capture, scale, face, text = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
    width, height, white = read_ppm(capture)
    lit_pixels = [(x, y) for y in range(height) for x in range(width) if white[y][x]]
    if not lit_pixels:
        print("no text on the capture")
        return 1
    # The first cell's top left: the caret may stand over the blocks' first
    # column of pixels, but not the lines below.
    ax, ay = min(x for x, _ in lit_pixels), min(y for _, y in lit_pixels)
    caret = math.ceil(scale)
    failed = False

    def report(ok, what):
        nonlocal failed
        failed |= not ok
        print(("ok: " if ok else "FAIL: ") + what)

    def cells(count):  # device pixels of COUNT cells' widths or heights, as placed
        return int(count * scale)

    # The blocks, less their last row and column of device pixels, which may
    # round either way, and the caret's column.
    block_w, block_h = cells(12 * CELL_WIDTH) - 1 - caret, cells(3 * CELL_HEIGHT) - 1
    lit = sum(white[y][x] for y in range(ay, min(ay + block_h, height))
              for x in range(ax + caret, min(ax + caret + block_w, width)))
    solid = 100.0 * lit / (block_w * block_h)
    report(solid == 100.0, "12x3 blocks %.1f%% solid (%dx%d device pixels)" % (solid, block_w, block_h))

    line_top, line_bottom = ay + cells(3 * CELL_HEIGHT), ay + cells(4 * CELL_HEIGHT)
    across = max(longest_run(white[y][ax:]) for y in range(line_top, min(line_bottom, height)))
    report(across >= cells(20 * CELL_WIDTH) - 1,
           "a line of 20 box lines runs %d device pixels unbroken (of %d)" % (across, cells(20 * CELL_WIDTH)))

    column_top, column_bottom = line_bottom, ay + cells(9 * CELL_HEIGHT)
    down = max(longest_run(white[y][x] for y in range(column_top, min(column_bottom, height)))
               for x in range(ax, min(ax + cells(CELL_WIDTH), width)))
    report(down >= cells(5 * CELL_HEIGHT) - 1,
           "a column of 5 box lines runs %d device pixels unbroken (of %d)" % (down, cells(5 * CELL_HEIGHT)))

    if scale == int(scale):
        s = int(scale)
        glyphs = read_face(face)
        text_top = ay + 9 * CELL_HEIGHT * s
        wrong = 0
        for column, character in enumerate(text):
            rows = glyphs[ord(character)]
            for gy in range(CELL_HEIGHT):
                for gx in range(CELL_WIDTH):
                    expected = bool(rows[gy] & (0x80 >> gx))
                    left, top = ax + (column * CELL_WIDTH + gx) * s, text_top + gy * s
                    wrong += sum(white[y][x] != expected for y in range(top, top + s) for x in range(left, left + s))
        report(wrong == 0, "%r drawn as the face's bitmap in %dx%d squares (%d device pixels off)"
               % (text, s, s, wrong))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
