#!/usr/bin/python3
"""Lists a compound file as olefile sees it, refusing any defect it can detect.

One line per element, sorted: "path/" for a storage, "path size sha1" for a stream.
"""
import hashlib
import sys

import olefile


def main(path):
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    lines = []
    for entry in ole.listdir(streams=True, storages=True):
        name = "/".join(entry)
        if ole.get_type(entry) == olefile.STGTY_STORAGE:
            lines.append(name + "/")
        else:
            data = ole.openstream(entry).read()
            if len(data) != ole.get_size(entry):
                raise SystemExit("short stream " + name)
            lines.append("%s %d %s" % (name, len(data), hashlib.sha1(data).hexdigest()))
    ole.close()
    for line in sorted(lines):
        print(line)


if __name__ == "__main__":
    main(sys.argv[1])
