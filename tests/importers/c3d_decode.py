#!/usr/bin/env python3
"""An independent C3D decoder for the importer tests (standard library only).

Usage: c3d_decode.py FILE [GROUP,GROUP,...] [values]
Prints one line per item, tab-separated:
  rate <point rate> <analog rate>
  frames <first> <last> <count>   (past 65535: from the TRIAL fields, else POINT:LONG_FRAMES)
  points <count> / analog <channels> <samples per frame>
  header_counts <points> <analog samples a frame>   (the header's words 2 and 3, unsigned)
  label <i> <point label> / channel <i> <analog label>
  events <count>   (EVENT:USED, where the file has an EVENT group)
  event <i> <label> <seconds> <context> <description> <subject> <icon id> <generic flag>
                   (EVENT:LABELS, LABELS2 ... and each list's own chain, TIMES as pairs of minutes
                    and seconds; a list that ends before the event leaves its field empty)
  header_event <i> <label> <seconds> <display flag>
                   (the header's event block, where word 150 holds 12345: at most 18 events)
  event_frame <kind> <label> <frame>   (kind "parameter" or "header": the frame of each event on
                   the file's own numbering, round(seconds x point rate) + 1, as the header's first
                   frame and TRIAL:ACTUAL_START_FIELD number the frames)
  p <frame> <point> <x> <y> <z> <residual>   (residual < 0: missing)
  a <frame> <sample> <channel> <raw value>   (as stored: integer counts or floats)
With "values" after the groups (which may be empty), each analog sample also as its value:
  v <frame> <sample> <channel> <value>   ((raw - offset) x scale x general scale, the scales and
                                          offsets of ANALOG:SCALE, SCALE2 ... and OFFSET, OFFSET2 ...)
With groups named, first:
  format <processor code> <point scale>
  group <id> <group name>   (every group record, by id)
  param <GROUP:NAME> <type> <dims joined by ','> <values...>   (texts: one value per row of dims[0];
                                                       bytes 0 to 255, words signed)
"""
import math
import struct
import sys


def main(path, shown=(), scaled=False):
    data = open(path, "rb").read()
    parameter_block = data[0]
    start = (parameter_block - 1) * 512
    processor = data[start + 3]
    little = processor in (84, 85)
    end = "<" if little else ">"

    def word(b, o):
        return struct.unpack_from(end + "H", b, o)[0]

    def sword(b, o):
        return struct.unpack_from(end + "h", b, o)[0]

    def real(b, o):
        if processor == 85:  # DEC: swap the 16-bit halves, then divide by 4
            raw = b[o:o + 4]
            v = struct.unpack("<f", raw[2:4] + raw[0:2])[0]
            return v / 4.0
        return struct.unpack_from(end + "f", b, o)[0]

    points = word(data, 2)
    analog_per_frame = word(data, 4)
    first = word(data, 6)
    last = word(data, 8)
    scale = real(data, 12)
    data_start = word(data, 16)
    spf = word(data, 18)
    rate = real(data, 20)

    params = {}
    groups = {}
    o = start + 4
    while o < len(data) - 4:
        n = struct.unpack_from("b", data, o)[0]
        if n == 0:
            break
        gid = struct.unpack_from("b", data, o + 1)[0]
        name = data[o + 2:o + 2 + abs(n)].decode("latin-1")
        nxt = o + 2 + abs(n)
        offset = word(data, nxt)  # an unsigned word: a record may reach 65535 bytes on
        if gid < 0:
            groups[-gid] = name
        else:
            t = struct.unpack_from("b", data, nxt + 2)[0]
            nd = data[nxt + 3]
            dims = list(data[nxt + 4:nxt + 4 + nd])
            p = nxt + 4 + nd
            count = 1
            for d in dims:
                count *= d
            size = abs(t) if t != -1 else 1
            raw = data[p:p + count * size]
            params[(gid, name)] = (t, dims, raw)
        if offset == 0:
            break
        o = nxt + offset

    def get(group, name):
        for gid, gname in groups.items():
            if gname == group and (gid, name) in params:
                return params[(gid, name)]
        return None

    def parts(group, name):
        # A list of more than 255 entries (fewer, where they are wide) goes on in NAME2, NAME3 ...
        for k in range(1, 1000):
            p = get(group, name if k == 1 else name + str(k))
            if p is None:
                return
            yield p

    def texts(group, name):
        out = []
        for t, dims, raw in parts(group, name):
            width = dims[0] if dims else len(raw)
            rows = len(raw) // width if width else 0
            out += [raw[i * width:(i + 1) * width].decode("latin-1").rstrip() for i in range(rows)]
        return out

    def numbers(group, name):
        out = []
        for t, dims, raw in parts(group, name):
            if t == 4:
                out += [real(raw, 4 * i) for i in range(len(raw) // 4)]
            elif t == 2:
                out += [sword(raw, 2 * i) for i in range(len(raw) // 2)]
            elif t == 1:
                out += list(raw)
        return out

    def number(group, name, fallback):
        p = get(group, name)
        if p is None:
            return fallback
        t, dims, raw = p
        if t == 4:
            return real(raw, 0)
        if t == 2:
            return sword(raw, 0)
        return raw[0]

    if shown:
        print("format\t%d\t%g" % (processor, scale))
        for gid in sorted(groups):
            print("group\t%d\t%s" % (gid, groups[gid]))
        for (gid, name), (t, dims, raw) in sorted(params.items(), key=lambda kv: (groups.get(kv[0][0], ""), kv[0][1])):
            group = groups.get(gid, "")
            if group not in shown:
                continue
            if t == -1:
                width = dims[0] if dims else len(raw)
                rows = len(raw) // width if width else 0
                values = [raw[i * width:(i + 1) * width].decode("latin-1") for i in range(rows)]
            elif t == 1:
                values = [str(v) for v in raw]
            elif t == 2:
                values = [str(sword(raw, 2 * i)) for i in range(len(raw) // 2)]
            else:
                values = ["%.9g" % real(raw, 4 * i) for i in range(len(raw) // 4)]
            print("\t".join(["param", group + ":" + name, str(t), ",".join(str(d) for d in dims)] + values))

    # A header word holds no frame past 65535: a longer trial gives its count as a float
    # POINT:FRAMES, its numbers in the TRIAL fields (two words, base 65535), or its count in
    # POINT:LONG_FRAMES (a float: exact to 2^24 only).
    frames_param = get("POINT", "FRAMES")
    if frames_param is not None and frames_param[0] == 4:
        last = first + int(real(frames_param[2], 0)) - 1
    elif last == 65535:
        def field(name):
            words = [w & 0xFFFF for w in numbers("TRIAL", name)]
            return words[0] + 65535 * words[1] if len(words) >= 2 else None
        start_field, end_field = field("ACTUAL_START_FIELD"), field("ACTUAL_END_FIELD")
        if start_field is not None and end_field is not None and end_field > 65535 and start_field <= end_field:
            first, last = start_field, end_field
        else:
            long_frames = get("POINT", "LONG_FRAMES")
            if long_frames is not None and long_frames[0] == 4:
                last = first + int(real(long_frames[2], 0)) - 1

    # A count is never negative: a word above 32767 is unsigned.
    def count(group, name, fallback):
        v = int(number(group, name, fallback))
        return v + 65536 if -32768 <= v < 0 else v

    used = count("POINT", "USED", points)
    channels = count("ANALOG", "USED", 0)
    analog_rate = float(number("ANALOG", "RATE", rate * spf))
    print("rate\t%g\t%g" % (rate, analog_rate))
    print("frames\t%d\t%d\t%d" % (first, last, last - first + 1))
    print("points\t%d" % used)
    print("analog\t%d\t%d" % (channels, spf if channels else 0))
    print("header_counts\t%d\t%d" % (points, analog_per_frame))
    for i, label in enumerate(texts("POINT", "LABELS")[:used]):
        print("label\t%d\t%s" % (i, label))
    for i, label in enumerate(texts("ANALOG", "LABELS")[:channels]):
        print("channel\t%d\t%s" % (i, label))

    def event_frame(seconds):
        return math.floor(seconds * rate + 0.5) + 1

    header_events = []
    if word(data, 298) == 12345:
        for i in range(min(word(data, 300), 18)):
            label = data[396 + 4 * i:400 + 4 * i].decode("latin-1").rstrip()
            seconds = real(data, 304 + 4 * i)
            header_events.append((label, seconds))
            print("header_event\t%d\t%s\t%.9g\t%d" % (i, label, seconds, data[376 + i]))
    event_frames = [("header", label, event_frame(seconds)) for label, seconds in header_events]

    if "EVENT" in groups.values():
        count = int(number("EVENT", "USED", 0)) & 0xFFFF
        print("events\t%d" % count)
        labels = texts("EVENT", "LABELS")
        pairs = numbers("EVENT", "TIMES")
        lists = [texts("EVENT", n) for n in ("CONTEXTS", "DESCRIPTIONS", "SUBJECTS")]
        lists += [numbers("EVENT", n) for n in ("ICON_IDS", "GENERIC_FLAGS")]
        for i in range(min(count, len(labels))):
            seconds = "%.9g" % (pairs[2 * i] * 60 + pairs[2 * i + 1]) if 2 * i + 1 < len(pairs) else ""
            fields = [str(values[i]) if i < len(values) else "" for values in lists]
            print("\t".join(["event", str(i), labels[i], seconds] + fields))
            if seconds:
                event_frames.append(("parameter", labels[i], event_frame(float(seconds))))
    for kind, label, frame in event_frames:
        print("event_frame\t%s\t%s\t%d" % (kind, label, frame))

    scales = numbers("ANALOG", "SCALE")
    offsets = numbers("ANALOG", "OFFSET")
    general = float(number("ANALOG", "GEN_SCALE", 1.0))

    floating = scale < 0
    size = 4 if floating else 2
    o = (data_start - 1) * 512
    for f in range(last - first + 1):
        for p in range(points):
            if floating:
                x, y, z, r = (real(data, o + 4 * k) for k in range(4))
                residual = -1 if r < 0 else (int(r) & 0xFF) * abs(scale)
            else:
                x, y, z = (sword(data, o + 2 * k) * scale for k in range(3))
                r = sword(data, o + 6)
                residual = -1 if r < 0 else (r & 0xFF) * abs(scale)
            o += 4 * size
            print("p\t%d\t%d\t%.9g\t%.9g\t%.9g\t%g" % (f + 1, p, x, y, z, residual))
        for s in range(spf if channels else 0):
            for c in range(channels):
                v = real(data, o) if floating else sword(data, o)
                o += size
                print("a\t%d\t%d\t%d\t%.9g" % (f + 1, s, c, v))
                if scaled:
                    sc = scales[c] if c < len(scales) else 1.0
                    off = offsets[c] if c < len(offsets) else 0
                    print("v\t%d\t%d\t%d\t%.9g" % (f + 1, s, c, (v - off) * sc * general))

    # The ROTATION section: ROTATION:USED records of 17 words a frame, in the point data's format,
    # from the block ROTATION:DATA_START names.
    rotations = int(number("ROTATION", "USED", 0)) if "ROTATION" in groups.values() else 0
    rotation_start = int(number("ROTATION", "DATA_START", 0)) if rotations else 0
    if rotations > 0 and rotation_start > 0:
        o = (rotation_start - 1) * 512
        for f in range(last - first + 1):
            for r in range(rotations):
                for i in range(17):
                    if o + size > len(data):
                        break
                    v = real(data, o) if floating else sword(data, o)
                    o += size
                    print("rot\t%d\t%d\t%d\t%.9g" % (f + 1, r, i, v))


if __name__ == "__main__":
    main(sys.argv[1], tuple(g for g in sys.argv[2].split(",") if g) if len(sys.argv) > 2 else (),
         len(sys.argv) > 3 and sys.argv[3] == "values")
