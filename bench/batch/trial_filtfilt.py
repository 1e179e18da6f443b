"""The peer of the batch filter benchmark: a fresh python that reads a C3D trial with numpy (the
header, the ANALOG scales and offsets from the parameter section, the point and analog data) and,
unless --read-only, runs scipy's filtfilt over every analog channel, as bw.kss runs Lowpass_Filter
(second-order Butterworth, FREQUENCY_CUTOFF 20 Hz, 6 reflected samples at each end). Reads the
Intel float files the benchmarks write. Usage: trial_filtfilt.py FILE.c3d [--read-only]
"""
import os
import sys

os.environ["OPENBLAS_NUM_THREADS"] = "1"

import numpy as np
from scipy import signal

CUTOFF = 20.0
REFLECTED = 6


def parameters(data, first_block):
    """The ANALOG parameters SCALE, OFFSET and GEN_SCALE of the section."""
    at = (first_block - 1) * 512 + 4
    groups, found = {}, {}
    while at + 2 <= len(data):
        length = abs(int(np.int8(data[at])))
        ident = int(np.int8(data[at + 1]))
        if length == 0:
            break
        name = bytes(data[at + 2:at + 2 + length]).decode("ascii", "replace").upper()
        offset_at = at + 2 + length
        step = int(np.frombuffer(data, "<u2", 1, offset_at)[0])
        if ident < 0:
            groups[-ident] = name
        else:
            kind = int(np.int8(data[offset_at + 2]))
            dims = data[offset_at + 3]
            shape = [int(d) for d in data[offset_at + 4:offset_at + 4 + dims]]
            start = offset_at + 4 + dims
            count = int(np.prod(shape)) if shape else 1
            if kind in (2, 4):
                found[(ident, name)] = np.frombuffer(data, "<i2" if kind == 2 else "<f4", count, start)
        if step == 0:
            break
        at = offset_at + step
    analog = [g for g, n in groups.items() if n == "ANALOG"][0]
    return (found[(analog, "SCALE")].astype(np.float32), found[(analog, "OFFSET")].astype(np.float32),
            float(found[(analog, "GEN_SCALE")][0]))


def main():
    path = sys.argv[1]
    data = np.fromfile(path, np.uint8)
    header = np.frombuffer(data, "<i2", 12, 0)
    points, analog_words = int(header[1]), int(header[2])
    first, last = int(header[3]), int(header[4])
    scale = float(np.frombuffer(data, "<f4", 1, 12)[0])
    data_start, spf = int(np.frombuffer(data, "<u2", 1, 16)[0]), int(header[9])
    rate = float(np.frombuffer(data, "<f4", 1, 20)[0])
    if data[1] != 0x50 or scale >= 0 or data[(data[0] - 1) * 512 + 3] != 84:
        sys.exit("%s: not an Intel float C3D file" % path)
    scales, offsets, general = parameters(data, int(data[0]))
    frames, channels = last - first + 1, analog_words // spf
    words = np.frombuffer(data, "<f4", frames * (4 * points + analog_words), (data_start - 1) * 512)
    words = words.reshape(frames, 4 * points + analog_words)
    targets = words[:, :4 * points].reshape(frames, points, 4).transpose(1, 0, 2).copy()
    raw = words[:, 4 * points:].reshape(frames * spf, channels).T
    analog = (raw - offsets[:channels, None]) * (scales[:channels, None] * general)
    if "--read-only" not in sys.argv:
        b, a = signal.butter(2, CUTOFF / (rate * spf / 2))
        filtered = signal.filtfilt(b, a, analog, axis=1, padlen=REFLECTED)
        assert filtered.shape == analog.shape
    assert targets.shape[0] == points


main()
