"""Recordings for the import benchmark: the sample FIT recordings of tests/import/data
copied with their times shifted by whole days (so that every copy is a ride of its own),
as plain files in a folder and as a training site's bulk export (gzipped members and an
activities.csv):  import_bench.py DATA_DIR OUT_DIR COUNT"""
import gzip
import os
import struct
import sys
import zipfile

# Fields that hold a FIT time: every message's timestamp, a lap's and a session's start,
# the file's creation time.
TIME_FIELDS = {253: None, 2: (18, 19), 4: (0,)}
DAY = 86400  # a multiple of 32: compressed timestamps stay right


def crc16(data, crc=0):
    table = [0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
             0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400]
    for b in data:
        t = table[crc & 0xF]
        crc = ((crc >> 4) & 0x0FFF) ^ t ^ table[b & 0xF]
        t = table[crc & 0xF]
        crc = ((crc >> 4) & 0x0FFF) ^ t ^ table[(b >> 4) & 0xF]
    return crc


def shifted(fit, seconds):
    """The FIT file with every time field moved on by seconds, its CRC made again."""
    data = bytearray(fit)
    header = data[0]
    end = header + struct.unpack_from("<I", data, 4)[0]
    defs = {}
    p = header
    while p < end:
        h = data[p]
        p += 1
        if h & 0x80:
            local = (h >> 5) & 3
        elif h & 0x40:
            local = h & 0x0F
            big = data[p + 1] == 1
            glob = struct.unpack_from(">H" if big else "<H", data, p + 2)[0]
            n = data[p + 4]
            p += 5
            fields = [(data[p + 3 * i], data[p + 3 * i + 1]) for i in range(n)]
            p += 3 * n
            dev = 0
            if h & 0x20:
                m = data[p]
                p += 1
                dev = sum(data[p + 3 * i + 1] for i in range(m))
                p += 3 * m
            defs[local] = (big, glob, fields, dev)
            continue
        else:
            local = h & 0x0F
        big, glob, fields, dev = defs[local]
        for num, size in fields:
            which = TIME_FIELDS.get(num, ())
            if size == 4 and (which is None or glob in which):
                fmt = ">I" if big else "<I"
                v = struct.unpack_from(fmt, data, p)[0]
                if v not in (0, 0xFFFFFFFF) and v >= 0x10000000:
                    struct.pack_into(fmt, data, p, v + seconds)
            p += size
        p += dev
    struct.pack_into("<H", data, end, crc16(data[:end]))
    return bytes(data)


def main():
    data_dir, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    samples = sorted(f for f in os.listdir(data_dir) if f.endswith(".fit"))
    fits = [open(os.path.join(data_dir, f), "rb").read() for f in samples]
    folder = os.path.join(out, "fit")
    os.makedirs(folder, exist_ok=True)
    rows = ["Activity ID,Activity Date,Activity Name,Activity Type,Filename"]
    with zipfile.ZipFile(os.path.join(out, "export.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(count):
            fit = shifted(fits[i % len(fits)], (i // len(fits) + 1) * DAY)
            name = f"{1000 + i}.fit"
            with open(os.path.join(folder, name), "wb") as f:
                f.write(fit)
            z.writestr(f"activities/{name}.gz", gzip.compress(fit, mtime=0))
            rows.append(f'{1000 + i},"Jan 1, 2020",Ride {i},Ride,activities/{name}.gz')
        z.writestr("activities.csv", "\r\n".join(rows) + "\r\n")


if __name__ == "__main__":
    main()
