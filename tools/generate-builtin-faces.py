#!/usr/bin/env python3
"""Writes src/faces/builtinartwork.cpp: the SVG texts of the "honeycomb" and
"spiral" built-in faces, whose point lists are computed here.

    python3 tools/generate-builtin-faces.py > src/faces/builtinartwork.cpp

Both faces share the frame of every built-in face: a 100 x 100 user space
(width and height 100, no view box) and a dial of radius 40 centred on
(50, 50). They are drawn in greys so that the tone split of "Recolor" mode
turns their light parts into the face colour and their dark parts into the
wire colour.

The output depends only on this script; running it twice gives the same
bytes.
"""

import math
import sys

CX = 50.0
CY = 50.0
DIAL = 40.0
HEADER = '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">'


# --- honeycomb -------------------------------------------------------------
#
# A honeycomb of pointed-top hexagons (circumradius 7.6, so 13.16 across and
# 11.4 from row to row, odd rows shifted by half a cell) with one cell on the
# dial centre. Every cell is clipped to the dial: the dial is approximated by
# a 96-sided polygon, so a clipped cell's outer side follows the circle in
# straight steps of about 2.6 units. The dark layer is the cells, the light
# layer a smaller hexagon inside each cell moved towards the bottom right,
# which leaves a bevel lit from the top left. Both darken from the top left to
# the bottom right.

CELL_RADIUS = 7.6
CELL_STEP_X = 13.16
CELL_STEP_Y = 11.4
FACET_RADIUS = 5.45
FACET_SHIFT = (0.53, 0.75)
DIAL_SIDES = 96


def hexagon(cx, cy, r):
    """A pointed-top hexagon, clockwise on screen from its top corner."""
    return [(cx + r * math.cos(math.radians(-90 + 60 * k)),
             cy + r * math.sin(math.radians(-90 + 60 * k))) for k in range(6)]


def clip_to_dial(polygon):
    """Sutherland-Hodgman clipping against the 96-sided dial polygon."""
    dial = [(CX + DIAL * math.cos(2 * math.pi * k / DIAL_SIDES),
             CY + DIAL * math.sin(2 * math.pi * k / DIAL_SIDES)) for k in range(DIAL_SIDES)]
    result = polygon
    for i in range(DIAL_SIDES):
        if not result:
            break
        a = dial[i]
        b = dial[(i + 1) % DIAL_SIDES]

        def inside(p):
            return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

        def crossing(p, q):
            d = (p[0] - q[0]) * (a[1] - b[1]) - (p[1] - q[1]) * (a[0] - b[0])
            t = ((p[0] - a[0]) * (a[1] - b[1]) - (p[1] - a[1]) * (a[0] - b[0])) / d
            return (p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]))

        source = result
        result = []
        for j, current in enumerate(source):
            previous = source[j - 1]
            if inside(current):
                if not inside(previous):
                    result.append(crossing(previous, current))
                result.append(current)
            elif inside(previous):
                result.append(crossing(previous, current))
    return result


def polygon_points(polygon):
    """Pairs "x,y" with one decimal, without repeats after rounding."""
    pairs = []
    for x, y in polygon:
        pair = '%.1f,%.1f' % (x, y)
        if not pairs or pairs[-1] != pair:
            pairs.append(pair)
    while len(pairs) > 1 and pairs[0] == pairs[-1]:
        pairs.pop()
    return pairs


def grey(level, darkest, lightest):
    level = min(max(int(math.floor(level + 0.5)), darkest), lightest)
    return '#%02x%02x%02x' % (level, level, level)


def honeycomb():
    cells = []
    facets = []
    for row in range(-4, 5):
        cy = CY + row * CELL_STEP_Y
        shift = CELL_STEP_X / 2 if row % 2 else 0.0
        for column in range(-4, 5):
            cx = CX + column * CELL_STEP_X + shift
            cell = polygon_points(clip_to_dial(hexagon(cx, cy, CELL_RADIUS)))
            if len(cell) < 3:
                continue
            # Darker towards the bottom right, from #232323 to #030303.
            cells.append((cell, grey(19 - 0.267 * (cx + cy - 100), 0x03, 0x23)))
            fx = cx + FACET_SHIFT[0]
            fy = cy + FACET_SHIFT[1]
            facet = polygon_points(clip_to_dial(hexagon(fx, fy, FACET_RADIUS)))
            if len(facet) < 3:
                continue
            # Lit from the top left, from #fcfcfc to #757575.
            facets.append((facet, grey(182 - 1.18 * (fx + fy - 100), 0x75, 0xfc)))

    lines = [HEADER, '  <circle cx="50" cy="50" r="40.0" fill="#000000" />']
    for points, fill in cells + facets:
        lines.append('  <polygon points="%s" fill="%s" />' % (' '.join(points), fill))
    lines.append('  <circle cx="50" cy="50" r="40" fill="none" stroke="#000000" stroke-width="3" />')
    lines.append('</svg>')
    # The honeycomb text ends right after its closing tag.
    return '\n'.join(lines), len(cells), len(facets)


# --- spiral ----------------------------------------------------------------
#
# One dark band winding out from the centre, clockwise on screen (y grows
# downwards), bounded by a single closed outline. Positions along the band
# are measured in turns T from the start of the inner edge, straight below
# the centre; a point at T lies at the angle 90 degrees + T x 360 degrees.
# The inner and outer edges are smooth monotone curves through the radii
# below; the outer edge reaches a radius a little more than half a turn after
# the inner edge, so the band grows from about 2.3 units wide near the
# centre to about 5.7 near the rim.

STEPS_PER_TURN = 200  # 1.8 degrees a step
INNER_KNOTS = [(0, 0.87), (1, 3.91), (2, 8.81), (3, 14.95), (4, 22.66), (5, 32.22),
               (6, 43.6)]
OUTER_KNOTS = [(0.5, 0.87), (1, 6.24), (2, 11.72), (3, 18.59), (4, 27.18), (5, 37.91),
               (6, 50.6)]
INNER_LIMIT = 38.31  # the inner edge runs along this circle for its last part
OUTER_LIMIT = 40.5  # the outline's way back along the rim
RIM_RUN_DEGREES = 350.0


def monotone_curve(knots):
    """Piecewise cubic Hermite curve through the knots (Fritsch-Carlson)."""
    xs = [k[0] for k in knots]
    ys = [k[1] for k in knots]
    n = len(knots)
    slopes = [(ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) for i in range(n - 1)]
    tangents = [slopes[0]] + [0.0] * (n - 2) + [slopes[-1]]
    for i in range(1, n - 1):
        if slopes[i - 1] * slopes[i] <= 0:
            tangents[i] = 0.0
        else:
            w1 = 2 * (xs[i + 1] - xs[i]) + (xs[i] - xs[i - 1])
            w2 = (xs[i + 1] - xs[i]) + 2 * (xs[i] - xs[i - 1])
            tangents[i] = (w1 + w2) / (w1 / slopes[i - 1] + w2 / slopes[i])

    def curve(x):
        i = 0
        while i < n - 2 and x > xs[i + 1]:
            i += 1
        h = xs[i + 1] - xs[i]
        s = (x - xs[i]) / h
        h00 = (1 + 2 * s) * (1 - s) ** 2
        h10 = s * (1 - s) ** 2
        h01 = s * s * (3 - 2 * s)
        h11 = s * s * (s - 1)
        return (h00 * ys[i] + h10 * h * tangents[i] + h01 * ys[i + 1]
                + h11 * h * tangents[i + 1])

    return curve


def spiral_point(turns, radius):
    angle = math.pi / 2 + 2 * math.pi * turns
    return (CX + radius * math.cos(angle), CY + radius * math.sin(angle))


def spiral():
    inner = monotone_curve(INNER_KNOTS)
    outer = monotone_curve(OUTER_KNOTS)

    # The outer edge meets the rim circle; from there the outline runs
    # backwards along the rim, so the inner edge ends that much further on.
    step = 1.0 / STEPS_PER_TURN
    meet = OUTER_KNOTS[0][0]
    while outer(meet + step) < OUTER_LIMIT:
        meet += step
    end_step = round((meet + RIM_RUN_DEGREES / 360.0) * STEPS_PER_TURN)
    start_of_outer = round(OUTER_KNOTS[0][0] * STEPS_PER_TURN)

    points = []
    for i in range(0, end_step + 1):
        t = i * step
        points.append(spiral_point(t, min(inner(t), INNER_LIMIT)))
    for i in range(end_step, start_of_outer - 1, -1):
        t = i * step
        points.append(spiral_point(t, min(outer(t), OUTER_LIMIT)))

    words = []
    for index, (x, y) in enumerate(points):
        words.append('M' if index == 0 else 'L')
        words.append('%.2f' % x)
        words.append('%.2f' % y)
    words.append('Z')

    lines = [
        HEADER,
        '  <circle cx="50" cy="50" r="40" fill="#e8e8e8" />',
        '  <path d="%s" fill="#141414"/>' % ' '.join(words),
        '  <circle cx="50" cy="50" r="40" stroke="#171717" stroke-width="1" fill="none" />',
        '</svg>',
    ]
    return '\n'.join(lines) + '\n', len(points), end_step / STEPS_PER_TURN


# --- C++ output ------------------------------------------------------------

PIECE = 80  # characters of SVG text per string literal


def cpp_literal_lines(text):
    """The text as adjacent string literals, split after each newline and
    every PIECE characters, so that no literal line is long."""
    pieces = []
    for line in text.splitlines(keepends=True):
        while len(line) > PIECE:
            cut = line.rfind(' ', 0, PIECE) + 1 or PIECE
            pieces.append(line[:cut])
            line = line[cut:]
        pieces.append(line)
    out = []
    for piece in pieces:
        escaped = piece.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n')
        out.append('    "%s"' % escaped)
    return out


def main():
    honey, cells, facets = honeycomb()
    spiral_text, spiral_points, inner_turns = spiral()
    out = sys.stdout
    out.write('// Generated by tools/generate-builtin-faces.py; do not edit by hand.\n')
    out.write('// Regenerate from the top of the source tree with\n')
    out.write('//     python3 tools/generate-builtin-faces.py > src/faces/builtinartwork.cpp\n')
    out.write('//\n')
    out.write('// honeycomb: %d bytes, %d cells, %d facets.\n' % (len(honey), cells, facets))
    out.write('// spiral: %d bytes, an outline of %d points, inner edge %.2f turns.\n'
              % (len(spiral_text), spiral_points, inner_turns))
    out.write('\n#include "faces/builtinartwork.h"\n\nnamespace {\n\n')
    for name, text in (('kHoneycomb', honey), ('kSpiral', spiral_text)):
        out.write('constexpr char %s[] =\n' % name)
        out.write('\n'.join(cpp_literal_lines(text)))
        out.write(';\n\n')
    out.write('} // namespace\n\n')
    for function, name in (('honeycombFaceSvg', 'kHoneycomb'), ('spiralFaceSvg', 'kSpiral')):
        out.write('QByteArray %s()\n{\n' % function)
        out.write('    return QByteArray::fromRawData(%s, sizeof(%s) - 1);\n}\n' % (name, name))
        if function == 'honeycombFaceSvg':
            out.write('\n')


if __name__ == '__main__':
    main()
